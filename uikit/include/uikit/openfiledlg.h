// The framework's own file and folder chooser: open a file, save a file or choose a folder,
// with filters, a list and a details view, sorting by column, well-known places, and the
// new-folder, rename and delete operations of its list. Paths use '/'; a folder ends in '/'
// unless it is the root.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mfcce/mfc_commctrl.h"
#include "uikit/dlgbase.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcombo.h"

class CZulMenu;

// Commands of the list's context menu and of the places menu.
constexpr UINT ZUL_CMD_FILE_DELETE = 33700;
constexpr UINT ZUL_CMD_FILE_OPEN = 33701;
constexpr UINT ZUL_CMD_FILE_RENAME = 33702;
constexpr UINT ZUL_CMD_PLACE_DEFAULT = 33715;
constexpr UINT ZUL_CMD_PLACE_RECENT = 33716;
constexpr UINT ZUL_CMD_PLACE_DEVICE = 33717;
constexpr UINT ZUL_CMD_PLACE_DOCUMENTS = 33718;
constexpr UINT ZUL_CMD_PLACE_PICTURES = 33719;
constexpr UINT ZUL_CMD_PLACE_CARD = 33720;

// One listed entry of the current folder.
struct FileListItem {
    static constexpr DWORD kDirectory = 0x10;
    DWORD attributes = 0;
    uint64_t lastWrite = 0; // FILETIME ticks: 100 ns since 1601, UTC
    uint64_t size = 0;
    zul_text::CZulString name; // at most 260 characters
    zul_text::CZulString typeName;
    int iconIndex = -1;
    bool IsFolder() const { return (attributes & kDirectory) != 0; }
};

// The file list: its context menu offers Open, Rename and Delete for the selection.
class CFileListCtrl : public CListCtrl {
public:
    // Fills `menu` (an empty popup) with the entries for the selection; nothing without one.
    void PrepareContextMenu(CZulMenu& menu);
    // The chosen entry goes to the dialog as a command.
    void OnContextCommand(UINT id);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class COpenFileDlgBase : public CDlgBase {
public:
    COpenFileDlgBase(bool open, CWnd* parent, const wchar_t* title, const wchar_t* filter, int filterIndex,
                     const wchar_t* initialFolder, const wchar_t* defaultFolder, const wchar_t* fileName,
                     bool addAllFiles, const wchar_t* hiddenPaths, bool folderMode);
    COpenFileDlgBase();
    ~COpenFileDlgBase() override;

    COpenFileDlgBase& SetBoldOption(bool bold);
    // OK no longer refuses an empty name, and saving no longer asks before overwriting.
    COpenFileDlgBase& SkipNameChecks();
    COpenFileDlgBase& SetMultiSelect(bool multi);

    INT_PTR DoModal() override;
    INT_PTR Execute() { return DoModal(); }

    void GetFolder(zul_text::CZulString& out) const { out = m_currentFolder; }
    void GetFileName(zul_text::CZulString& out) const { out = m_fileName; }
    void GetFileExt(zul_text::CZulString& out) const;
    void GetFileTitle(zul_text::CZulString& out) const;
    void GetPathName(zul_text::CZulString& out) const;
    void GetPathNameWithExt(zul_text::CZulString& out) const;
    // -1 for the "All Files" entry the dialog appended itself.
    int GetFilterIndex() const;
    void GetFilterName(zul_text::CZulString& out) const;
    int GetStartPosition() const { return 0; }
    bool GetNextPathName(int& position, zul_text::CZulString& out) const;

    // The state the screens and tests look at.
    const std::vector<zul_text::CZulString>& GetFilterNames() const { return m_filterNames; }
    const std::vector<zul_text::CZulString>& GetFilterPatterns() const { return m_filterPatterns; }
    const std::vector<zul_text::CZulString>& GetHiddenPaths() const { return m_hiddenPaths; }
    const zul_text::CZulString& GetDefaultFolder() const { return m_defaultFolder; }
    const zul_text::CZulString& GetInitialFolder() const { return m_initialFolder; }
    const zul_text::CZulString& GetTitle() const { return m_title; }
    const std::vector<std::unique_ptr<FileListItem>>& GetItems() const { return m_items; }
    bool IsListView() const { return m_listView; }
    int GetSortColumn() const { return m_sortColumn; }
    bool IsSortAscending(int column) const { return column >= 0 && column < 4 && m_ascending[column]; }

    void SetFolder(const zul_text::CZulString& path);
    static bool IsRootFolder(const zul_text::CZulString& path);
    void Navigate();
    void GoUp();
    void GoToPlace(UINT command);
    void RefreshItems();
    void SortItems(int column, bool ascending);
    void SortByColumn(int column);
    void FillList();
    void ToggleView();
    void OpenItem(int index);
    void NewFolder();
    void RenameItem(int index, const zul_text::CZulString& title);
    void DeleteSelected();
    static zul_text::CZulString FormatFileTime(uint64_t fileTime);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnKeyEnter() override;

private:
    zul_text::CZulString GetFolderPrefix() const;
    zul_text::CZulString NameWithExt() const;
    bool Exists(const zul_text::CZulString& path) const;
    bool FindStorageCard();
    void ScanFolder(const zul_text::CZulString& folder, const zul_text::CZulString& patterns, bool wantFolders);
    void AddItem(const zul_text::CZulString& path, FileListItem item);
    void FillListView(bool details);
    void OnSelectionChanged();
    void UpdateNameField();
    int SelectedItem() const;
    void Report(const wchar_t* text, const wchar_t* caption, UINT type);

    bool m_ascending[4] = {true, true, true, true};
    int m_sortColumn = 0;
    zul_text::CZulString m_storageCard;
    std::vector<std::unique_ptr<FileListItem>> m_items;
    bool m_skipNameChecks = false;
    CZulButton m_upButton, m_newFolderButton, m_viewButton;
    CMenuButton m_placesButton;
    zul_text::CZulString m_defaultFolder, m_initialFolder, m_currentFolder, m_title;
    std::vector<zul_text::CZulString> m_filterNames, m_filterPatterns;
    zul_text::CZulString m_currentPattern;
    bool m_listView = true, m_addAllFiles = true, m_open = true, m_folderMode = false, m_boldList = false,
         m_multiSelect = false;
    std::vector<int> m_selectedIndexes;
    int m_filterIndex = 0;
    const FileListItem* m_remembered = nullptr;
    std::vector<zul_text::CZulString> m_hiddenPaths;
    CWnd m_folderLabel;
    CFileListCtrl m_list;
    CZulComboBox m_filterCombo;
    zul_text::CZulString m_fileName;
};
