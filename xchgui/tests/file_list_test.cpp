// The exchange wizard's file list page.
#include "xchgui/IEVLXWizardFileList.h"
#include "baseutil/zul_texts.h"
#include "xchgui_test_env.h"

namespace {

using zul_text::CZulString;
using xguitest::ScreenTest;

TEST(FileListColumns, PathIsHalfTheWidthUpTo80) {
    struct Case {
        int width, path, file;
    } const cases[] = {{300, 80, 216}, {100, 48, 48}, {168, 80, 84}, {4, 0, 0}};
    for (const Case& c : cases) {
        int path = -1, file = -1;
        zul_xchgui::FileListColumns(c.width, path, file);
        EXPECT_EQ(path, c.path) << c.width;
        EXPECT_EQ(file, c.file) << c.width;
    }
}

TEST(FileListKey, LetterCaseDoesNotMatterButTheTextDoes) {
    EXPECT_EQ(zul_xchgui::FileListKey(L"/data/Field/A.PT1"), zul_xchgui::FileListKey(L"/data/field/a.pt1"));
    EXPECT_NE(zul_xchgui::FileListKey(L"/data/field/a.pt1"), zul_xchgui::FileListKey(L"/data/field/b.pts"));
    // One code unit: 0 ^ ('a' + 0x9E3779B9).
    EXPECT_EQ(zul_xchgui::FileListKey(L"A"), 0x61u + 0x9E3779B9u);
}

class FileListPage : public ScreenTest {
protected:
    // Runs the page with the files under `script`; the page is closed by the script's last step.
    unsigned run(zul_list<CZulString>& files, const std::function<void(zul_uitest::CUiScript&)>& script,
                 bool* advanced = nullptr) {
        CIEVLXWizardFileListDlg page(nullptr, files);
        zul_uitest::CUiScript s;
        s.ExpectDialog(16505);
        script(s);
        zul_uitest::CUiRun r(std::move(s));
        const auto result = static_cast<unsigned>(page.DoModal());
        EXPECT_TRUE(r.Finish());
        if (advanced) *advanced = page.IsAdvancedMode();
        return result;
    }
    static CListCtrl* List(HWND d) {
        return static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(d, CIEVLXWizardFileListDlg::IDC_FILE_LIST)));
    }
    static bool Enabled(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)); }
    static bool Checked(HWND d, int id) { return ::IsDlgButtonChecked(d, id) == BST_CHECKED; }
};

TEST_F(FileListPage, OneRowPerFileWhateverTheLetterCase) {
    const CZulString a = writeFile("a.pt1", "1,1,2,3\n");
    CZulString upper = a;
    upper.MakeUpper();
    zul_list<CZulString> files{a, a, upper, writeFile("b.pt2", "2,1,2,3\n")};
    bool advanced = true;
    const unsigned result = run(files, [&](zul_uitest::CUiScript& s) {
        s.Check("two rows, simple mode", [](HWND d) {
            return List(d)->GetItemCount() == 2 && !Checked(d, 18959) && Enabled(d, 18959) && Enabled(d, 18652);
        });
        s.Check("the rows split at the last separator", [a](HWND d) -> bool {
            return CZulString(List(d)->GetItemText(0, 1).c_str()) == L"a.pt1" &&
                   CZulString(List(d)->GetItemText(0, 0).c_str()) + L"a.pt1" == zul_util::NormalizePath(a);
        });
        s.Tap(18652);
    }, &advanced);
    EXPECT_EQ(result, 2u);
    EXPECT_FALSE(advanced);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files.front(), zul_util::NormalizePath(a));
}

TEST_F(FileListPage, SharedExtensionLocksAdvancedModeUntilRemoved) {
    // ".txt" is read by several import formats.
    zul_list<CZulString> files{writeFile("a.pt1", "1,1,2,3\n"), writeFile("points.txt", "1,1,2,3\n")};
    bool advanced = false;
    const unsigned result = run(files, [&](zul_uitest::CUiScript& s) {
        s.Check("checked and locked", [](HWND d) {
            return Checked(d, 18959) && !Enabled(d, 18959) && !Enabled(d, 30001);
        });
        s.Check("select the shared one", [](HWND d) {
            return List(d)->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED) != FALSE;
        });
        s.Check("remove the selected", [](HWND d) {
            return ::SendMessage(d, WM_COMMAND, CIEVLXWizardFileListDlg::ID_REMOVE_SELECTED, 0) == 0;
        });
        s.Check("unlocked again", [](HWND d) {
            return List(d)->GetItemCount() == 1 && !Checked(d, 18959) && Enabled(d, 18959);
        });
        s.Tap(18959);
        s.Key(VK_ESCAPE);
    }, &advanced);
    EXPECT_EQ(result, 1u);
    EXPECT_TRUE(advanced);
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(FileListPage, RemovingAllDisablesConvert) {
    zul_list<CZulString> files{writeFile("points.txt", "1,1,2,3\n")};
    run(files, [&](zul_uitest::CUiScript& s) {
        s.Check("remove all", [](HWND d) {
            return ::SendMessage(d, WM_COMMAND, CIEVLXWizardFileListDlg::ID_REMOVE_ALL, 0) == 0;
        });
        s.Check("empty and unlocked", [](HWND d) {
            return List(d)->GetItemCount() == 0 && !Enabled(d, 18652) && Enabled(d, 18959) && !Checked(d, 18959);
        });
        s.Key(VK_ESCAPE);
    });
    EXPECT_TRUE(files.empty());
}

TEST_F(FileListPage, FilterListsEachExtensionOnceAndFallsBackToAllFiles) {
    CZulString filter;
    int index = -2;
    zul_xchgui::BuildWizardFilter(L"No longer there", filter, index);
    EXPECT_TRUE(filter.Find(L"Supportable Files (*.") >= 0);
    EXPECT_TRUE(filter.Find(L"; *.nop; ") >= 0 && filter.Find(L"; *.pt1; *.pt2; ") >= 0 && filter.Find(L"||") < 0) << zul_text::ToUtf8(filter).str();
    EXPECT_EQ(filter.Right(16), L"All Files (*.*)|");
    // Each entry ends with a bar.
    int entries = 0;
    for (int i = 0; i < filter.GetLength(); ++i) entries += filter[i] == L'|';
    EXPECT_EQ(index, entries - 1);
    int own = -2;
    zul_xchgui::BuildWizardFilter(L"Point lines two", filter, own);
    const std::vector<CZulString> parts = zul_text::Split(filter, L'|');
    ASSERT_GT(parts.size(), static_cast<size_t>(own));
    EXPECT_EQ(parts[static_cast<size_t>(own)], L"Point lines two (*.pt2)");
    int supportable = -2;
    zul_xchgui::BuildWizardFilter(L"Supportable Files", filter, supportable);
    EXPECT_EQ(supportable, entries - 2);
}

} // namespace
