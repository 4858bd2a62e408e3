// The framework's file dialog: filters, folders and name completion, the scan and its order,
// the checks of OK, and the list's file operations driven through the dialog.
#include <sys/stat.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>

#include "baseutil/zul_paths.h"
#include "uikit/openfiledlg.h"
#include "uikit/zulmenu.h"
#include "uikit_test_support.h"

using namespace uitestsupport;
using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {
constexpr int kTemplate = 13642, kNameEntry = 13646;
constexpr int kList = 20094, kName = 20085, kView = 20001, kNewFolder = 20002, kUp = 20003;

void Touch(const fs::path& p, size_t bytes, time_t mtime) {
    if (!fs::exists(p)) zultest::WriteFileBytes(p, std::string(bytes, 'x'));
    struct timeval times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(utimes(p.c_str(), times), 0);
}

zul_uitest::CUiScript& Press(zul_uitest::CUiScript& s, UINT command) {
    return s.Check("press " + std::to_string(command),
                   [command](HWND d) { return ::PostMessage(d, WM_COMMAND, command, 0) != FALSE; });
}

CListCtrl* ListOf(HWND dialog) {
    return static_cast<CListCtrl*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, kList)));
}

std::vector<std::wstring> Rows(HWND dialog, int column = 0) {
    std::vector<std::wstring> rows;
    CListCtrl* list = ListOf(dialog);
    for (int i = 0; list && i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, column).str());
    return rows;
}

int RowOf(HWND dialog, const std::wstring& name) {
    std::vector<std::wstring> rows = Rows(dialog);
    auto it = std::find(rows.begin(), rows.end(), name);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

zul_uitest::CUiScript& Select(zul_uitest::CUiScript& s, std::vector<std::wstring> names) {
    return s.Check("select", [names](HWND d) {
        CListCtrl* list = ListOf(d);
        for (int i = 0; i < list->GetItemCount(); ++i) list->SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (const std::wstring& n : names) {
            const int row = RowOf(d, n);
            if (row < 0 || !list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED))
                return false;
        }
        return true;
    });
}

std::wstring NameField(HWND d) {
    wchar_t text[300] = {};
    GetDlgItemText(d, kName, text, 300);
    return text;
}

// alpha/ (older) and Zeta/ (newer); A.txt 10 bytes newest, b.txt 2000 bytes, c.csv 500
// bytes oldest; and a hidden file.
class OpenFile : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = zultest::FreshDir("openfile");
        zultest::PointBaseFoldersAt(root / "base");
        dir = root / "jobs";
        fs::create_directories(dir / "alpha");
        fs::create_directories(dir / "Zeta");
        Touch(dir / "A.txt", 10, 1700000300);
        Touch(dir / "b.txt", 2000, 1700000200);
        Touch(dir / "c.csv", 500, 1700000100);
        Touch(dir / ".hidden.txt", 1, 1700000000);
        Touch(dir / "alpha", 0, 1600000000);
        Touch(dir / "Zeta", 0, 1650000000);
        folder = Wide(dir.string()) + L"/";
    }
    static std::wstring Wide(const std::string& s) { return zul_text::ToWide(s.c_str(), zul_text::CP_UTF8).str(); }
    // Runs a dialog under a script that starts once it shows; the script ends it itself.
    INT_PTR Run(COpenFileDlgBase& dlg, const std::function<void(zul_uitest::CUiScript&)>& script) {
        zul_uitest::CUiScript s;
        s.ExpectDialog(kTemplate);
        script(s);
        zul_uitest::CUiRun r(std::move(s));
        const INT_PTR result = dlg.DoModal();
        EXPECT_TRUE(r.Finish());
        return result;
    }
    fs::path root, dir;
    std::wstring folder;
};
} // namespace

TEST_F(OpenFile, FiltersTitlesAndTheFilterIndex) {
    struct TCase {
        const char* what;
        bool open, folderMode, addAll;
        const wchar_t* filter;
        int index;
        std::vector<std::wstring> names, patterns;
        int filterIndex;
        std::wstring title;
    } cases[] = {
        {"no filter", true, false, false, nullptr, 5, {L"Text Files"}, {L"*.txt"}, 0, L"Open File"},
        {"a piece without its bar is ignored", false, false, true, L" CSV (*.csv) |Text (*.txt)", 0,
         {L"CSV", L"All Files"}, {L"*.csv", L"*.*"}, 0, L"Save File"},
        {"all files chosen", true, false, true, L"Jobs (*.dez)|", 1, {L"Jobs", L"All Files"}, {L"*.dez", L"*.*"}, -1,
         L"Open File"},
        {"no bar at all", true, false, false, L"Jobs (*.dez)", 0, {}, {}, 0, L"Open File"},
        {"folder mode selects all files", true, true, false, L"Jobs (*.dez)|", 0, {L"Jobs", L"All Files"},
         {L"*.dez", L"*.*"}, 1, L"Open Folder"},
        {"folder mode with add-all", true, true, true, nullptr, 0, {L"Text Files", L"All Files"}, {L"*.txt", L"*.*"},
         -1, L"Open Folder"},
        {"an index past the filters", true, false, false, L"A (*.a)|B (*.b)|", 7, {L"A", L"B"}, {L"*.a", L"*.b"}, 0,
         L"Open File"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        COpenFileDlgBase dlg(c.open, nullptr, nullptr, c.filter, c.index, folder.c_str(), folder.c_str(), nullptr,
                             c.addAll, L" /x/a.txt |/x/b.txt|/x/c.txt", c.folderMode);
        std::vector<std::wstring> names, patterns;
        for (auto& n : dlg.GetFilterNames()) names.push_back(n.str());
        for (auto& p : dlg.GetFilterPatterns()) patterns.push_back(p.str());
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(patterns, c.patterns);
        EXPECT_EQ(dlg.GetFilterIndex(), c.filterIndex);
        EXPECT_EQ(dlg.GetTitle().str(), c.title);
        ASSERT_EQ(dlg.GetHiddenPaths().size(), 2u);
        EXPECT_EQ(dlg.GetHiddenPaths()[0].str(), L"/x/a.txt");
    }
    COpenFileDlgBase titled(true, nullptr, L"Import", nullptr, 0, nullptr, nullptr, nullptr, true, nullptr, false);
    EXPECT_EQ(titled.GetTitle().str(), L"Import");
}

TEST_F(OpenFile, FoldersFallBackAndNamesTakeThePatternsExtension) {
    const std::wstring docs = zul_util::GetDocumentsDir().str();
    struct TCase {
        const char* what;
        std::wstring initial, def, folder, defaultFolder;
    } cases[] = {
        {"both exist", folder + L"alpha", folder, folder + L"alpha/", folder.substr(0, folder.size() - 1)},
        {"a missing default", folder, folder + L"gone", folder, docs},
        {"a missing initial", folder + L"gone", folder + L"Zeta", folder + L"Zeta/", folder + L"Zeta"},
        {"a file names its folder", folder + L"b.txt", L"", folder, docs},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(zul_util::ToUtf8Path(docs.c_str()));
        COpenFileDlgBase dlg(true, nullptr, nullptr, nullptr, 0, c.initial.c_str(), c.def.c_str(), nullptr, true,
                             nullptr, false);
        CZulString got;
        dlg.GetFolder(got);
        EXPECT_EQ(got.str(), c.folder);
        EXPECT_EQ(dlg.GetDefaultFolder().str(), c.defaultFolder);
    }
    struct TName {
        const wchar_t* filter;
        const wchar_t* name;
        std::wstring withExt, ext, title;
    } names[] = {
        {L"Points (*.csv)|", L"pts", L"pts.csv", L"", L"pts"},
        {L"Points (*.csv)|", L"pts.v2.txt", L"pts.v2.txt", L"v2.txt", L"pts"},
        {L"Any (*.*)|", L"pts", L"pts", L"", L"pts"},
        {L"Points (*.csv;*.txt)|", L"pts", L"pts.csv", L"", L"pts"},
    };
    for (const TName& n : names) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(n.name)).str());
        COpenFileDlgBase dlg(false, nullptr, nullptr, n.filter, 0, folder.c_str(), folder.c_str(), n.name, false,
                             nullptr, false);
        CZulString withExt, ext, title;
        dlg.GetPathNameWithExt(withExt);
        dlg.GetFileExt(ext);
        dlg.GetFileTitle(title);
        EXPECT_EQ(withExt.str(), folder + n.withExt);
        EXPECT_EQ(ext.str(), n.ext);
        EXPECT_EQ(title.str(), n.title);
    }
}

TEST_F(OpenFile, UpLeadsToTheParentAndEndsAtTheRoot) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"/alpha/", L"/"}, {L"\\alpha\\", L"/"}, {L"/", L"/"}, {folder + L"alpha/", folder}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(from.c_str())).str());
        COpenFileDlgBase dlg;
        dlg.SetFolder(from.c_str());
        dlg.GoUp();
        CZulString got;
        dlg.GetFolder(got);
        EXPECT_EQ(got.str(), to);
    }
}

TEST_F(OpenFile, TheScanListsFoldersFirstAndSortsByEachColumn) {
    struct TCase {
        const wchar_t* filter;
        int column;
        bool ascending;
        std::vector<std::wstring> order;
    } cases[] = {
        {L"All (*.*)|", 0, true, {L"alpha", L"Zeta", L"A.txt", L"b.txt", L"c.csv"}},
        {L"All (*.*)|", 0, false, {L"Zeta", L"alpha", L"c.csv", L"b.txt", L"A.txt"}},
        {L"All (*.*)|", 1, true, {L"alpha", L"Zeta", L"A.txt", L"c.csv", L"b.txt"}},
        {L"All (*.*)|", 1, false, {L"Zeta", L"alpha", L"b.txt", L"c.csv", L"A.txt"}},
        {L"All (*.*)|", 2, true, {L"alpha", L"Zeta", L"c.csv", L"A.txt", L"b.txt"}},
        {L"All (*.*)|", 3, true, {L"Zeta", L"alpha", L"A.txt", L"b.txt", L"c.csv"}},
        {L"All (*.*)|", 3, false, {L"alpha", L"Zeta", L"c.csv", L"b.txt", L"A.txt"}},
        {L"Text (*.TXT)|", 0, true, {L"alpha", L"Zeta", L"A.txt", L"b.txt"}},
        {L"Both (*.csv; *.txt)|", 0, true, {L"alpha", L"Zeta", L"A.txt", L"b.txt", L"c.csv"}},
        {L"Twice (*.txt;A*.txt)|", 0, true, {L"alpha", L"Zeta", L"A.txt", L"A.txt", L"b.txt"}},
    };
    Touch(dir / "secret.txt", 1, 1700000000);
    const std::wstring hidden = folder + L"secret.txt";
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << zul_text::ToUtf8(CZulString(c.filter)).str() << " column " << c.column
                                        << (c.ascending ? " up" : " down"));
        COpenFileDlgBase dlg(true, nullptr, nullptr, c.filter, 0, folder.c_str(), folder.c_str(), nullptr, false,
                             (hidden + L"|").c_str(), false);
        dlg.RefreshItems();
        dlg.SortItems(c.column, c.ascending);
        std::vector<std::wstring> order;
        for (const auto& item : dlg.GetItems()) order.push_back(item->name.str());
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(OpenFile, FileTimesShowInTwelveHourForm) {
    const char* tz = std::getenv("TZ");
    const std::string oldTz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    const uint64_t epoch = 116444736000000000ULL; // 1970-01-01 in FILETIME ticks
    struct TCase {
        time_t unix;
        std::wstring text;
    } cases[] = {
        {1709597220, L"03/05/24 12:07 AM"}, // 00:07
        {1709640000, L"03/05/24 12:00 PM"}, // noon
        {1709645400, L"03/05/24 1:30 PM"},
        {946684799, L"12/31/99 11:59 PM"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(COpenFileDlgBase::FormatFileTime(epoch + static_cast<uint64_t>(c.unix) * 10000000ULL).str(), c.text);
    if (tz) setenv("TZ", oldTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(OpenFile, OpenChecksTheNameAndCompletesItsExtension) {
    COpenFileDlgBase dlg(true, nullptr, nullptr, L"Text (*.txt)|", 0, folder.c_str(), folder.c_str(), nullptr, false,
                         nullptr, false);
    std::vector<std::wstring> rows;
    std::wstring label;
    const INT_PTR result = Run(dlg, [&](zul_uitest::CUiScript& s) {
        s.ExpectDialogCaption(L"Open File").Check("listed", [&](HWND d) {
            rows = Rows(d);
            wchar_t text[300] = {};
            GetDlgItemText(d, 20077, text, 300);
            label = text;
            return true;
        });
        Press(s, IDOK).AnswerMessageBox(IDOK, L"No file was selected");
        s.SetText(kName, L"missing");
        Press(s, IDOK).AnswerMessageBox(IDOK, L"There is no such file");
        Select(s, {L"b.txt"}).Check("the selection names the file", [](HWND d) { return NameField(d) == L"b.txt"; });
        Select(s, {L"alpha"}).Check("a folder leaves the name", [](HWND d) { return NameField(d) == L"b.txt"; });
        s.SetText(kName, L"A");
        Press(s, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"alpha", L"Zeta", L"A.txt", L"b.txt"}));
    EXPECT_FALSE(label.empty());
    CZulString name, path;
    dlg.GetFileName(name);
    dlg.GetPathName(path);
    EXPECT_EQ(name.str(), L"A.txt");
    EXPECT_EQ(path.str(), folder + L"A.txt");
}

TEST_F(OpenFile, SaveAsksBeforeReplacingAFile) {
    COpenFileDlgBase dlg(false, nullptr, nullptr, L"Text (*.txt)|", 0, folder.c_str(), folder.c_str(), nullptr, false,
                         nullptr, false);
    const INT_PTR result = Run(dlg, [&](zul_uitest::CUiScript& s) {
        s.ExpectDialogCaption(L"Save File").SetText(kName, L"b");
        Press(s, IDOK).AnswerMessageBox(IDNO, L"This file already exists. Rewrite?").ExpectDialog(kTemplate);
        Press(s, IDOK).AnswerMessageBox(IDYES, L"This file already exists. Rewrite?");
    });
    EXPECT_EQ(result, IDOK);
    CZulString path;
    dlg.GetPathNameWithExt(path);
    EXPECT_EQ(path.str(), folder + L"b.txt");
}

TEST_F(OpenFile, FolderModeOpensFoldersAndTakesTheCurrentOne) {
    COpenFileDlgBase dlg(true, nullptr, nullptr, nullptr, 0, folder.c_str(), folder.c_str(), nullptr, false, nullptr,
                         true);
    bool nameHidden = false, upEnabled = false;
    const INT_PTR result = Run(dlg, [&](zul_uitest::CUiScript& s) {
        s.ExpectDialogCaption(L"Open Folder").Check("double tap on alpha", [&](HWND d) {
            nameHidden = !IsWindowVisible(GetDlgItem(d, kName));
            upEnabled = IsWindowEnabled(GetDlgItem(d, kUp));
            const int row = RowOf(d, L"alpha");
            RECT r{};
            if (row < 0 || !ListOf(d)->GetItemRect(row, &r, 0)) return false;
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            return ::PostMessage(GetDlgItem(d, kList), WM_LBUTTONDBLCLK, MK_LBUTTON, at) != FALSE;
        });
        s.Check("inside alpha", [](HWND d) { return Rows(d).empty(); });
        Press(s, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(nameHidden);
    EXPECT_TRUE(upEnabled);
    CZulString got;
    dlg.GetFolder(got);
    EXPECT_EQ(got.str(), folder + L"alpha/");
}

TEST_F(OpenFile, NewFolderIsNamedInTheNameDialog) {
    fs::create_directories(dir / "New Folder0");
    COpenFileDlgBase dlg(true, nullptr, nullptr, nullptr, 0, folder.c_str(), folder.c_str(), nullptr, false, nullptr,
                         false);
    std::wstring offered;
    Run(dlg, [&](zul_uitest::CUiScript& s) {
        Press(s, kNewFolder).ExpectDialog(kNameEntry).ExpectDialogCaption(L"New Folder").Check("offered", [&](HWND d) {
            offered = NameField(d);
            return true;
        });
        s.SetText(kName, L"Survey 2");
        Press(s, IDOK).ExpectDialog(kTemplate).Check("renamed in the list", [](HWND d) {
            return RowOf(d, L"Survey 2") >= 0 && RowOf(d, L"New Folder1") < 0;
        });
        Press(s, IDCANCEL);
    });
    EXPECT_EQ(offered, L"New Folder1") << "the first free number";
    EXPECT_TRUE(fs::is_directory(dir / "Survey 2"));
    EXPECT_FALSE(fs::exists(dir / "New Folder1"));
    EXPECT_TRUE(fs::is_directory(dir / "New Folder0"));
}

TEST_F(OpenFile, RenameRefusesEmptyNamesSeparatorsAndExistingEntries) {
    COpenFileDlgBase dlg(true, nullptr, nullptr, nullptr, 0, folder.c_str(), folder.c_str(), nullptr, false, nullptr,
                         false);
    struct TCase {
        std::wstring typed, message;
    } cases[] = {
        {L"", L"You should type a filename."},
        {L"../b.txt", L"A name cannot contain / or \\."},
        {L"A.txt", L"Cannot rename folder."}, // would replace A.txt
    };
    Run(dlg, [&](zul_uitest::CUiScript& s) {
        for (const TCase& c : cases) {
            Select(s, {L"b.txt"});
            Press(s, ZUL_CMD_FILE_RENAME).ExpectDialog(kNameEntry).ExpectDialogCaption(L"Name").Check("old name", [](HWND d) {
                return NameField(d) == L"b.txt";
            });
            s.SetText(kName, c.typed);
            Press(s, IDOK).AnswerMessageBox(IDOK, c.message).ExpectDialog(kTemplate);
        }
        Select(s, {L"b.txt"});
        Press(s, ZUL_CMD_FILE_RENAME).ExpectDialog(kNameEntry).SetText(kName, L"cancelled.txt");
        Press(s, IDCANCEL).ExpectDialog(kTemplate).Check("unchanged", [](HWND d) { return RowOf(d, L"b.txt") == 3; });
        Select(s, {L"b.txt"});
        Press(s, ZUL_CMD_FILE_RENAME).ExpectDialog(kNameEntry).SetText(kName, L"d.txt");
        Press(s, IDOK).ExpectDialog(kTemplate).Check("renamed in place", [](HWND d) {
            return RowOf(d, L"d.txt") == 3 && RowOf(d, L"b.txt") < 0;
        });
        Press(s, IDCANCEL);
    });
    EXPECT_EQ(zultest::ReadFileBytes(dir / "A.txt"), std::string(10, 'x'));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "d.txt"), std::string(2000, 'x'));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_FALSE(fs::exists(root / "b.txt"));
    EXPECT_FALSE(fs::exists(dir / "cancelled.txt"));
}

TEST_F(OpenFile, TheContextMenuDeletesTheSelection) {
    COpenFileDlgBase dlg(true, nullptr, nullptr, L"All (*.*)|", 0, folder.c_str(), folder.c_str(), nullptr, false, nullptr,
                         false);
    dlg.SetMultiSelect(true);
    std::vector<std::pair<UINT, UINT>> entries; // command, greyed
    std::wstring names;
    std::vector<std::wstring> paths;
    Run(dlg, [&](zul_uitest::CUiScript& s) {
        Select(s, {L"b.txt", L"alpha", L"A.txt"}).Check("menu for three", [&](HWND d) {
            names = NameField(d);
            CZulString path;
            for (int at = dlg.GetStartPosition(); dlg.GetNextPathName(at, path);) paths.push_back(path.str());
            CZulMenu menu;
            static_cast<CFileListCtrl*>(ListOf(d))->PrepareContextMenu(menu);
            for (int i = 0; i < menu.GetMenuItemCount(); ++i)
                entries.push_back({menu.GetMenuItemID(i), menu.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED});
            return true;
        });
        s.Check("long press", [](HWND d) {
            return ::PostMessage(GetDlgItem(d, kList), WM_CONTEXTMENU, 0, MAKELPARAM(40, 200)) != FALSE;
        });
        s.ChooseMenuItem(ZUL_CMD_FILE_DELETE).Check("deleted", [](HWND d) {
            return Rows(d) == std::vector<std::wstring>{L"Zeta", L"c.csv"};
        });
        Press(s, IDCANCEL);
    });
    EXPECT_EQ(names, L"\"A.txt\" \"b.txt\"") << "folders are left out of the names";
    EXPECT_EQ(paths, (std::vector<std::wstring>{folder + L"A.txt", folder + L"b.txt"}));
    EXPECT_EQ(entries, (std::vector<std::pair<UINT, UINT>>{
                           {ZUL_CMD_FILE_OPEN, MF_GRAYED}, {ZUL_CMD_FILE_RENAME, MF_GRAYED}, {0, 0}, {ZUL_CMD_FILE_DELETE, 0}}));
    EXPECT_FALSE(fs::exists(dir / "alpha"));
    EXPECT_FALSE(fs::exists(dir / "b.txt"));
    EXPECT_TRUE(fs::exists(dir / "c.csv"));
}

TEST_F(OpenFile, TheDetailsViewShowsSizesTypesAndSortsByTheTappedColumn) {
    COpenFileDlgBase dlg(true, nullptr, nullptr, L"All (*.*)|", 0, folder.c_str(), folder.c_str(), nullptr, false, nullptr,
                         false);
    std::vector<std::wstring> sizes, types, bySize, backToList;
    const std::wstring list = (PictureDir() / "open-file-list.png").wstring(),
                       details = (PictureDir() / "open-file-details.png").wstring();
    Run(dlg, [&](zul_uitest::CUiScript& s) {
        s.SavePng(list);
        Press(s, kView).Check("details", [&](HWND d) {
            sizes = Rows(d, 1);
            types = Rows(d, 2);
            return !dlg.IsListView();
        });
        s.SavePng(details).Check("tap the size header", [&](HWND d) {
            NMLISTVIEW nm{};
            nm.hdr = NMHDR{GetDlgItem(d, kList), kList, LVN_COLUMNCLICK};
            nm.iSubItem = 1;
            ::SendMessage(d, WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&nm));
            bySize = Rows(d);
            return true;
        });
        Press(s, kView).Check("list again", [&](HWND d) {
            backToList = Rows(d);
            return dlg.IsListView();
        });
        Press(s, IDCANCEL);
    });
    EXPECT_EQ(sizes, (std::vector<std::wstring>{L"", L"", L"10 Bytes", L"1 KB", L"500 Bytes"}));
    EXPECT_EQ(types, (std::vector<std::wstring>{L"File Folder", L"File Folder", L"TXT File", L"TXT File", L"CSV File"}));
    EXPECT_EQ(bySize, (std::vector<std::wstring>{L"alpha", L"Zeta", L"A.txt", L"c.csv", L"b.txt"}));
    EXPECT_EQ(backToList, bySize) << "the order survives the view switch";
    EXPECT_EQ(dlg.GetSortColumn(), 1);
    EXPECT_TRUE(fs::exists(list));
    EXPECT_TRUE(fs::exists(details));
}

TEST_F(OpenFile, ThePlacesMenuLeadsToTheDeviceAndBack) {
    COpenFileDlgBase dlg(true, nullptr, nullptr, nullptr, 0, (folder + L"alpha").c_str(), folder.c_str(), nullptr,
                         false, nullptr, false);
    std::vector<std::wstring> visited;
    bool upAtRoot = true;
    auto where = [&](HWND) {
        CZulString f;
        dlg.GetFolder(f);
        visited.push_back(f.str());
        return true;
    };
    Run(dlg, [&](zul_uitest::CUiScript& s) {
        s.Check("start", where).Tap(20000).ChooseMenuItem(ZUL_CMD_PLACE_DEVICE).Check("device", [&](HWND d) {
            upAtRoot = IsWindowEnabled(GetDlgItem(d, kUp));
            return where(d);
        });
        s.Tap(20000).ChooseMenuItem(ZUL_CMD_PLACE_DEFAULT).Check("default", where);
        s.Tap(20000).ChooseMenuItem(ZUL_CMD_PLACE_RECENT).Check("recent", where);
        Press(s, kUp).Check("up", where);
        Press(s, IDCANCEL);
    });
    EXPECT_EQ(visited, (std::vector<std::wstring>{folder + L"alpha/", L"/", folder, folder + L"alpha/", folder}));
    EXPECT_FALSE(upAtRoot);
}

TEST_F(OpenFile, AStorageCardUnderTheDeviceRootIsAPlace) {
    const fs::path card = root / "base" / "device" / "Storage Card";
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "with a card" : "without");
        if (present) fs::create_directories(card);
        COpenFileDlgBase dlg(true, nullptr, nullptr, nullptr, 0, folder.c_str(), folder.c_str(), nullptr, false,
                             nullptr, false);
        std::vector<UINT> commands;
        std::wstring reached;
        Run(dlg, [&](zul_uitest::CUiScript& s) {
            s.Check("places", [&](HWND d) {
                auto* places = static_cast<CMenuButton*>(CWnd::FromHandlePermanent(GetDlgItem(d, 20000)));
                for (int i = 0; places && i < places->GetMenu().GetMenuItemCount(); ++i)
                    commands.push_back(places->GetMenu().GetMenuItemID(i));
                return places != nullptr;
            });
            if (present) {
                s.Tap(20000).ChooseMenuItem(ZUL_CMD_PLACE_CARD).Check("card", [&](HWND) {
                    CZulString f;
                    dlg.GetFolder(f);
                    reached = f.str();
                    return true;
                });
            }
            Press(s, IDCANCEL);
        });
        std::vector<UINT> want{ZUL_CMD_PLACE_DEFAULT, ZUL_CMD_PLACE_RECENT, 0, ZUL_CMD_PLACE_DOCUMENTS};
        if (present) want.insert(want.end(), {ZUL_CMD_PLACE_CARD, 0});
        want.insert(want.end(), {ZUL_CMD_PLACE_DEVICE, ZUL_CMD_PLACE_PICTURES});
        EXPECT_EQ(commands, want);
        if (present) {
            EXPECT_EQ(reached, Wide(card.string()) + L"/");
        }
    }
}
