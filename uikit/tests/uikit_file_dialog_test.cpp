// The framework's file dialog: started in the given folder and name, both given back on OK,
// and only the separators mended on Cancel.
#include <fstream>

#include "mfcce/mfc_filedlg.h"
#include "uikit/dlgutils.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
namespace fs = std::filesystem;

class FileDialog : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_dir = zultest::FreshDir("uikit_filedlg");
        fs::create_directories(m_dir / "Jobs 2026");
        for (const char* f : {"base.dez", "Jobs 2026/road.dez", "Jobs 2026/road.txt"}) std::ofstream(m_dir / f) << "x";
        m_root = m_dir.wstring();
    }
    // The root with the device's separators.
    std::wstring Backslashed(const std::wstring& tail) const {
        std::wstring s = m_root + tail;
        std::replace(s.begin(), s.end(), L'/', L'\\');
        return s;
    }
    fs::path m_dir;
    std::wstring m_root;
};

std::wstring Text(HWND dlg, int id) { return MfcWindowText(GetDlgItem(dlg, id)); }

} // namespace

TEST_F(FileDialog, OkGivesTheChosenFolderAndNameInEveryProfile) {
    for (const TProfile& p : PictureProfiles()) {
        SCOPED_TRACE(p.name);
        SelectProfile(p.id);
        zul_text::CZulString folder(Backslashed(L"")), name(L"base.dez");
        const fs::path png = PictureDir() / (std::string("file-dialog-") + p.name + ".png");
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Open job")
            .Check("started in the folder with the name",
                   [this](HWND d) { return Text(d, kFileDlgFolder) == m_root && Text(d, kFileDlgName) == L"base.dez"; })
            .TapRow(kFileDlgList, 0)
            .SetText(kFileDlgName, L"")
            .Tap(IDOK)
            .Check("in the sub-folder, every file listed",
                   [this](HWND d) {
                       HWND list = GetDlgItem(d, kFileDlgList);
                       return Text(d, kFileDlgFolder) == m_root + L"/Jobs 2026" &&
                              SendMessage(list, LB_GETCOUNT, 0, 0) == 2;
                   })
            .TapRow(kFileDlgList, 1)
            .SavePng(png.wstring())
            .Tap(IDOK);
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(ShowFileDialog(nullptr, zul_text::CZulString(L"Open job"), folder, name, nullptr, nullptr), IDOK);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(folder.str(), m_root + L"/Jobs 2026");
        EXPECT_EQ(name.str(), L"road.txt");
        EXPECT_GT(fs::file_size(png), 100u);
    }
}

TEST_F(FileDialog, ATypedNameTakesTheDefaultExtensionAndTheFilterIsTheCallers) {
    struct Case {
        const wchar_t* defExt;
        const wchar_t* filter;
        int rows; // in the sub-folder
        const wchar_t* typed;
        const wchar_t* result;
    };
    const Case cases[] = {{nullptr, nullptr, 2, L"stake", L"stake.dez"},
                          {L"txt", L"Notes (*.txt)|*.txt||", 1, L"stake", L"stake.txt"},
                          {nullptr, nullptr, 2, L"stake.csv", L"stake.csv"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        zul_text::CZulString folder(m_root + L"/Jobs 2026"), name;
        zul_uitest::CUiScript s;
        s.ExpectDialogCaption(L"Save points")
            .Check("rows", [&c](HWND d) { return SendDlgItemMessage(d, kFileDlgList, LB_GETCOUNT, 0, 0) == c.rows; })
            .Type(kFileDlgName, c.typed)
            .Tap(IDOK);
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(ShowFileDialog(nullptr, zul_text::CZulString(L"Save points"), folder, name, c.defExt, c.filter),
                  IDOK);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(folder.str(), m_root + L"/Jobs 2026");
        EXPECT_EQ(name.str(), c.result);
    }
}

TEST_F(FileDialog, CancelOnlyMendsTheFolderSeparators) {
    zul_text::CZulString folder(Backslashed(L"/Jobs 2026")), name(L"road.dez");
    zul_uitest::CUiScript s;
    s.ExpectDialogCaption(L"Open job").TapRow(kFileDlgList, 1).Tap(IDCANCEL);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(ShowFileDialog(nullptr, zul_text::CZulString(L"Open job"), folder, name, nullptr, nullptr), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(folder.str(), m_root + L"/Jobs 2026");
    EXPECT_EQ(name.str(), L"road.dez");
}

TEST_F(FileDialog, AStartPathTooLongForTheDialogStartsInTheFolder) {
    zul_text::CZulString folder(m_root), name(std::wstring(300, L'n') + L".dez");
    zul_uitest::CUiScript s;
    s.ExpectDialogCaption(L"Open job")
        .Check("the folder, no name",
               [this](HWND d) { return Text(d, kFileDlgFolder) == m_root && Text(d, kFileDlgName).empty(); })
        .Tap(IDCANCEL);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(ShowFileDialog(nullptr, zul_text::CZulString(L"Open job"), folder, name, nullptr, nullptr), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(name.GetLength(), 304);
}
