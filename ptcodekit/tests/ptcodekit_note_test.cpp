// The note dialog: the note and the caller's check box go back only with OK.
#include "ptcodekit/NoteDlg.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;
using zul_text::CZulString;

namespace {

class NoteDialog : public UiTest {
protected:
    // Runs ShowNoteDialog under the script, then closes it with `close` (IDOK or IDCANCEL).
    int Run(CZulString& note, bool showCheck, bool& checked,
            const std::function<void(zul_uitest::CUiScript&)>& script, int close) {
        zul_uitest::CUiScript s;
        s.ExpectDialog(10010);
        script(s);
        s.Check("close", [close](HWND d) { return ::PostMessage(d, WM_COMMAND, static_cast<WPARAM>(close), 0); });
        zul_uitest::CUiRun run(std::move(s));
        const int result = ShowNoteDialog(&m_parent, note, showCheck, checked);
        EXPECT_TRUE(run.Finish());
        return result;
    }
    static bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
};

TEST_F(NoteDialog, OkTakesTheTextAndLeavesAHiddenCheckAlone) {
    CZulString note = L"old";
    bool checked = true;
    const int result = Run(note, false, checked, [](zul_uitest::CUiScript& s) {
        s.Check("check box hidden", [](HWND d) { return !Visible(d, IDC_NOTE_CHECK); })
            .Check("shows the note", [](HWND d) { return uitestsupport::TextOf(::GetDlgItem(d, IDC_NOTE_TEXT)) == L"old"; })
            .SetText(IDC_NOTE_TEXT, L"Gate post leaning");
    }, IDOK);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(note, CZulString(L"Gate post leaning"));
    EXPECT_TRUE(checked) << "a hidden check box keeps the caller's value";
}

TEST_F(NoteDialog, CancelChangesNothing) {
    CZulString note = L"kept";
    bool checked = false;
    const int result = Run(note, true, checked, [](zul_uitest::CUiScript& s) {
        s.SetText(IDC_NOTE_TEXT, L"thrown away").Tap(IDC_NOTE_CHECK);
    }, IDCANCEL);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(note, CZulString(L"kept"));
    EXPECT_FALSE(checked);
}

TEST_F(NoteDialog, TheCheckBoxAndTheLimit) {
    CZulString note;
    bool checked = false;
    const std::wstring typed(kNoteMaxLength + 5, L'n');
    Run(note, true, checked, [&typed](zul_uitest::CUiScript& s) {
        s.Check("check box shown", [](HWND d) { return Visible(d, IDC_NOTE_CHECK); })
            .Type(IDC_NOTE_TEXT, typed)
            .Tap(IDC_NOTE_CHECK);
    }, IDOK);
    EXPECT_EQ(note.GetLength(), kNoteMaxLength) << "no more can be typed";
    EXPECT_TRUE(checked);
}

} // namespace
