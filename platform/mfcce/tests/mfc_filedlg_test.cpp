// The file dialogs driven by a scripted user: what a folder lists under each filter, moving
// between folders, the chosen path and its parts, the questions before a choice, and the
// failures that must not pass for a choice.
#include <filesystem>
#include <fstream>

#include "mfcce/mfc_filedlg.h"
#include "mfc_test_support.h"
#include "zultest/zultest.h"

using namespace mfctest;

namespace {
namespace fs = std::filesystem;

const wchar_t kJobFilter[] = L"Job Files (*.dez)|*.dez|All Files (*.*)|*.*||";

std::vector<std::wstring> Rows(HWND dlg) {
    HWND list = GetDlgItem(dlg, kFileDlgList);
    std::vector<std::wstring> rows;
    int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        std::vector<wchar_t> b(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(b.data()));
        rows.emplace_back(b.data());
    }
    return rows;
}

std::wstring Text(HWND dlg, int id) { return MfcWindowText(GetDlgItem(dlg, id)); }

class FileDialogs : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        m_dir = zultest::FreshDir("filedlg");
        fs::create_directories(m_dir / "alpha");
        fs::create_directories(m_dir / "Beta");
        for (const char* f : {"b.dez", "A.DEZ", "notes.txt", ".hidden.dez", "alpha/inner.dez"})
            std::ofstream(m_dir / f) << "x";
        m_folder = m_dir.wstring();
    }
    fs::path m_dir;
    std::wstring m_folder;
};

// Row lists of the dialog, checked by a script step.
zul_uitest::CUiScript& ExpectRows(zul_uitest::CUiScript& s, std::vector<std::wstring> rows) {
    return s.Check("rows", [rows](HWND d) { return Rows(d) == rows; });
}

// A caller's buffer exactly as long as its starting path, and the dialog's record on it.
struct TExactBuffer {
    explicit TExactBuffer(const std::wstring& start) : chars(start.begin(), start.end()) {
        chars.push_back(0);
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = chars.data();
        ofn.nMaxFile = static_cast<DWORD>(chars.size());
    }
    std::vector<wchar_t> chars;
    OPENFILENAME ofn{};
};

} // namespace

TEST_F(FileDialogs, ListsFoldersThenMatchingFilesAndReturnsTheChosenPath) {
    CFileDialog dlg(TRUE, L"dez", (m_folder + L"/").c_str(), OFN_HIDEREADONLY, kJobFilter);
    dlg.m_ofn.lpstrTitle = L"Open job";
    zul_uitest::CUiScript s;
    s.ExpectDialogCaption(L"Open job").Check("folder shown", [this](HWND d) {
        return Text(d, kFileDlgFolder) == m_folder;
    });
    // Hidden files never show; names sort without case, folders first.
    ExpectRows(s, {L"[alpha]", L"[Beta]", L"A.DEZ", L"b.dez"});
    s.TapRow(kFileDlgType, 1);
    ExpectRows(s, {L"[alpha]", L"[Beta]", L"A.DEZ", L"b.dez", L"notes.txt"});
    s.TapRow(kFileDlgList, 4)
        .Check("name from the row", [](HWND d) { return Text(d, kFileDlgName) == L"notes.txt"; })
        .Tap(IDOK);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.GetPathName().str(), m_folder + L"/notes.txt");
    EXPECT_EQ(dlg.GetFileName().str(), L"notes.txt");
    EXPECT_EQ(dlg.GetFileExt().str(), L"txt");
    EXPECT_EQ(dlg.GetFileTitle().str(), L"notes");
    EXPECT_EQ(std::wstring(dlg.m_ofn.lpstrFileTitle), L"notes.txt");
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    EXPECT_EQ(dlg.m_ofn.nFileOffset, m_folder.size() + 1);
    EXPECT_EQ(dlg.m_ofn.nFileExtension, m_folder.size() + 7);
}

TEST_F(FileDialogs, OkOnAFolderOpensItAndUpGoesBack) {
    // A start name with backslashes opens its folder with the name filled in.
    std::wstring start = m_folder + L"\\Beta\\new";
    CFileDialog dlg(FALSE, L"dez", start.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kJobFilter);
    zul_uitest::CUiScript s;
    s.ExpectDialogCaption(L"Save As").Check("start folder", [this](HWND d) {
        return Text(d, kFileDlgFolder) == m_folder + L"/Beta" && Text(d, kFileDlgName) == L"new";
    });
    ExpectRows(s, {});
    s.Tap(kFileDlgUp);
    ExpectRows(s, {L"[alpha]", L"[Beta]", L"A.DEZ", L"b.dez"});
    s.TapRow(kFileDlgList, 0).SetText(kFileDlgName, L"").Tap(IDOK).Check("in alpha", [this](HWND d) {
        return Text(d, kFileDlgFolder) == m_folder + L"/alpha";
    });
    ExpectRows(s, {L"inner.dez"});
    // A typed name without extension takes the default one.
    s.Type(kFileDlgName, L"stake").Tap(IDOK);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.GetPathName().str(), m_folder + L"/alpha/stake.dez");
}

TEST_F(FileDialogs, QuestionsBeforeAChoice) {
    {
        // Opening a file that must exist: a missing name is refused and the dialog stays.
        CFileDialog dlg(TRUE, nullptr, (m_folder + L"/").c_str(), OFN_FILEMUSTEXIST, kJobFilter);
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Open")
            .Type(kFileDlgName, L"missing.dez")
            .Tap(IDOK)
            .AnswerMessageBox(IDOK, L"File not found")
            .ExpectDialogCaption(L"Open")
            .SetText(kFileDlgName, L"b.dez")
            .Tap(IDOK);
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(dlg.GetFileName().str(), L"b.dez");
    }
    {
        // Saving over an existing file: No keeps the dialog, Yes takes the file.
        CFileDialog dlg(FALSE, L"dez", (m_folder + L"/b").c_str(), OFN_OVERWRITEPROMPT, kJobFilter);
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Save As")
            .Tap(IDOK)
            .AnswerMessageBox(IDNO, L"b.dez already exists")
            .ExpectDialogCaption(L"Save As")
            .Tap(IDOK)
            .AnswerMessageBox(IDYES, L"b.dez already exists");
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(dlg.GetPathName().str(), m_folder + L"/b.dez");
    }
}

TEST_F(FileDialogs, CancelAndAShortBufferAreNoChoice) {
    {
        CFileDialog dlg(TRUE, nullptr, (m_folder + L"/b.dez").c_str(), OFN_HIDEREADONLY, kJobFilter);
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Open").TapRow(kFileDlgList, 2).Tap(IDCANCEL);
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(dlg.GetPathName().str(), m_folder + L"/b.dez");
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
    {
        // A path longer than the caller's buffer fails; nothing cut short is returned.
        struct Case {
            const wchar_t* name;
            BOOL chosen;
            DWORD error;
            std::wstring after;
        };
        const std::wstring start = m_folder + L"/b.dez";
        const Case cases[] = {{L"A.DEZ", TRUE, 0, m_folder + L"/A.DEZ"},
                              {L"notes.txt", FALSE, FNERR_BUFFERTOOSMALL, start}};
        for (const Case& c : cases) {
            SCOPED_TRACE(Narrow(c.name));
            TExactBuffer b(start);
            zul_uitest::CUiScript s;
            s.ExpectDialogCaption(L"Open").SetText(kFileDlgName, c.name).Tap(IDOK);
            zul_uitest::CUiRun run(std::move(s));
            EXPECT_EQ(GetOpenFileName(&b.ofn), c.chosen);
            EXPECT_TRUE(run.Finish());
            EXPECT_EQ(CommDlgExtendedError(), c.error);
            EXPECT_EQ(std::wstring(b.chars.data()), c.after);
        }
    }
    OPENFILENAME none{};
    EXPECT_FALSE(GetOpenFileName(&none));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
}

TEST_F(FileDialogs, FilterPatternsAreListsWithWildcards) {
    struct Case {
        const wchar_t* filter;
        std::vector<std::wstring> files;
    };
    const Case cases[] = {
        {L"Jobs and notes| *.dez ; *.TXT ||", {L"A.DEZ", L"b.dez", L"notes.txt"}},
        {L"One letter|?.dez||", {L"A.DEZ", L"b.dez"}},
        {L"Notes|n*s.*||", {L"notes.txt"}},
        {L"Nothing|*.csv||", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.filter));
        CFileDialog dlg(TRUE, nullptr, (m_folder + L"/").c_str(), OFN_HIDEREADONLY, c.filter);
        std::vector<std::wstring> rows{L"[alpha]", L"[Beta]"};
        rows.insert(rows.end(), c.files.begin(), c.files.end());
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Open");
        ExpectRows(s, rows).Tap(IDCANCEL);
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(run.Finish());
    }
}
