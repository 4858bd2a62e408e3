// The note page in another screen's property sheet: what leaving, Escape and Enter do.
#include "ptcodekit/NoteDlg.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;
using zul_text::CZulString;

namespace {

class NotePage : public UiTest {
protected:
    void TearDown() override {
        SetAutoKeyboardEnabled(m_keyboard);
        UiTest::TearDown();
    }
    // Runs a sheet holding only the page under the script; the sheet's result.
    int Run(CNotePage& page, const std::function<void(zul_uitest::CUiScript&)>& script) {
        CPropertySheet sheet(L"Photo", &m_parent);
        sheet.AddPage(&page);
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Photo");
        script(s);
        zul_uitest::CUiRun run(std::move(s));
        const int result = static_cast<int>(sheet.DoModal());
        EXPECT_TRUE(run.Finish());
        return result;
    }
    static HWND Item(CNotePage& page, int id) { return ::GetDlgItem(page.GetSafeHwnd(), id); }
    static bool Command(CNotePage& page, int id, int code = 0) {
        ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(page, id)));
        return true;
    }
    bool m_keyboard = IsAutoKeyboardEnabled();
};

TEST_F(NotePage, LeavingTakesTheTextAndTheShownCheckBox) {
    CNotePage page(&m_parent);
    page.SetNote(L"old");
    page.SetShowCheck(true);
    const int result = Run(page, [&page](zul_uitest::CUiScript& s) {
        s.Check("the page shows the note", [&page](HWND) {
             return uitestsupport::TextOf(Item(page, IDC_NOTE_TEXT)) == L"old" &&
                    ::IsWindowVisible(Item(page, IDC_NOTE_CHECK)) &&
                    ::IsDlgButtonChecked(page.GetSafeHwnd(), IDC_NOTE_CHECK) == BST_UNCHECKED;
         })
            .Check("type and check", [&page](HWND) {
                ::SetWindowText(Item(page, IDC_NOTE_TEXT), L"Photo of the gate");
                ::CheckDlgButton(page.GetSafeHwnd(), IDC_NOTE_CHECK, BST_CHECKED);
                return page.GetNote() == CZulString(L"old");
            })
            .Check("OK", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(page.GetNote(), CZulString(L"Photo of the gate"));
    EXPECT_TRUE(page.GetChecked());
}

TEST_F(NotePage, AHiddenCheckBoxKeepsTheCallersValueAndTheFieldItsLimit) {
    CNotePage page(&m_parent);
    page.SetNote(CZulString(std::wstring(kNoteMaxLength + 10, L'x').c_str()));
    page.SetChecked(true);
    const int result = Run(page, [&page](zul_uitest::CUiScript& s) {
        s.Check("check box hidden, text limited", [&page](HWND) {
             return !::IsWindowVisible(Item(page, IDC_NOTE_CHECK)) &&
                    ::SendMessage(Item(page, IDC_NOTE_TEXT), EM_GETLIMITTEXT, 0, 0) == kNoteMaxLength;
         })
            .Check("losing the focus takes the text", [&page](HWND) {
                ::SetWindowText(Item(page, IDC_NOTE_TEXT), L"Kerb stone");
                return Command(page, IDC_NOTE_TEXT, EN_KILLFOCUS) && page.GetNote() == CZulString(L"Kerb stone");
            })
            .Check("OK", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0); });
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(page.GetNote(), CZulString(L"Kerb stone"));
    EXPECT_TRUE(page.GetChecked()) << "a hidden check box keeps the caller's value";
}

TEST_F(NotePage, EscapeCancelsTheSheet) {
    CNotePage page(&m_parent);
    page.SetNote(L"kept");
    const int result = Run(page, [&page](zul_uitest::CUiScript& s) {
        s.Check("Escape on the page", [&page](HWND) {
            ::SetWindowText(Item(page, IDC_NOTE_TEXT), L"thrown away");
            return Command(page, IDCANCEL);
        });
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(page.GetNote(), CZulString(L"kept"));
}

TEST_F(NotePage, EnterFinishesTheSheetOnlyWithThePopUpKeyboard) {
    SetAutoKeyboardEnabled(false);
    CNotePage page(&m_parent);
    const int result = Run(page, [&page](zul_uitest::CUiScript& s) {
        s.Check("Enter without the keyboard", [&page](HWND) {
             ::SetWindowText(Item(page, IDC_NOTE_TEXT), L"first");
             return Command(page, IDOK);
         })
            .Check("the sheet stays, the text is not taken",
                   [&page](HWND d) { return ::IsWindow(d) && page.GetNote().IsEmpty(); })
            .Check("Enter with the keyboard", [&page](HWND) {
                SetAutoKeyboardEnabled(true);
                ::SetWindowText(Item(page, IDC_NOTE_TEXT), L"second");
                return Command(page, IDOK) && page.GetNote() == CZulString(L"second");
            });
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(page.GetNote(), CZulString(L"second"));
}

} // namespace
