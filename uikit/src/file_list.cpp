// The file dialog's list: scanning the current folder, sorting, the list and details views,
// the selection that fills the name field, and the file operations of the list.
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "uikit/dlgdef.h"
#include "uikit/msgbox.h"
#include "uikit/nameentrydlg.h"
#include "uikit/openfiledlg.h"
#include "uikit/resslots.h"
#include "uikit/zulmenu.h"
#include "uikit_private.h"

using zul_text::CZulString;
using zul_text::Translate;

namespace {
constexpr const char* kSource = "OpenFileDlgBase";
constexpr int kList = 20094, kName = 20085;
constexpr size_t kMaxName = 260;
// Seconds from 1601 to 1970, the start of FILETIME ticks.
constexpr uint64_t kEpochDelta = 11644473600ULL;

CZulString TypeNameOf(const FileListItem& item) {
    if (item.IsFolder()) return Translate(L"File Folder");
    CZulString ext = zul_util::GetExtension(item.name);
    if (ext.IsEmpty()) return Translate(L"File");
    ext.MakeUpper();
    return ext + L" " + Translate(L"File");
}

int CompareNoCase(const CZulString& a, const CZulString& b) { return a.CompareNoCase(b.c_str()); }

// The part of the order after "folders first", for an ascending column.
int CompareItems(const FileListItem& a, const FileListItem& b, int column) {
    switch (column) {
    case 1:
        if (!a.IsFolder() && a.size != b.size) return a.size < b.size ? -1 : 1;
        return CompareNoCase(a.name, b.name);
    case 2:
        if (int c = CompareNoCase(a.typeName, b.typeName)) return c;
        return CompareNoCase(a.name, b.name);
    case 3:
        if (a.lastWrite != b.lastWrite) return a.lastWrite > b.lastWrite ? -1 : 1; // newest first
        return CompareNoCase(a.name, b.name);
    default: return CompareNoCase(a.name, b.name);
    }
}
} // namespace

// ---- the list control ----

void CFileListCtrl::PrepareContextMenu(CZulMenu& menu) {
    if (!menu.m_hMenu) menu.CreatePopupMenu();
    const UINT selected = GetSelectedCount();
    if (selected == 0) return;
    struct TEntry {
        UINT id;
        const wchar_t* text;
    };
    static const TEntry entries[] = {
        {ZUL_CMD_FILE_OPEN, L"Open"}, {ZUL_CMD_FILE_RENAME, L"Rename"}, {0, nullptr}, {ZUL_CMD_FILE_DELETE, L"Delete"}};
    for (const TEntry& e : entries) {
        if (!e.id) {
            menu.AppendItem(MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const bool single = e.id == ZUL_CMD_FILE_OPEN || e.id == ZUL_CMD_FILE_RENAME;
        menu.AppendItem(single && selected > 1 ? MF_GRAYED : MF_STRING, e.id, Translate(e.text).c_str());
    }
}

void CFileListCtrl::OnContextCommand(UINT id) {
    if (CWnd* parent = GetParent()) ::PostMessage(parent->m_hWnd, WM_COMMAND, id, 0);
}

LRESULT CFileListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CONTEXTMENU) return CListCtrl::WindowProc(message, wParam, lParam);
    // A long press: the entries for the selection at the pressed point.
    CZulMenu menu;
    PrepareContextMenu(menu);
    if (menu.GetMenuItemCount() <= 0) return 0;
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopup(TPM_RETURNCMD, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), this, nullptr));
    if (chosen) OnContextCommand(chosen);
    return 0;
}

// ---- scanning and sorting ----

void COpenFileDlgBase::RefreshItems() {
    // The rows point at the records: they go first.
    if (m_list.m_hWnd) m_list.DeleteAllItems();
    m_items.clear();
    m_remembered = nullptr;
    ScanFolder(GetFolderPrefix(), L"*.*", true);
    ScanFolder(GetFolderPrefix(), m_currentPattern, false);
    SortItems(m_sortColumn, m_ascending[m_sortColumn]);
}

void COpenFileDlgBase::ScanFolder(const CZulString& folder, const CZulString& patterns, bool wantFolders) {
    std::vector<CZulString> subPatterns;
    CZulString rest = patterns;
    for (int semicolon = rest.Find(L';'); semicolon >= 0; semicolon = rest.Find(L';')) {
        CZulString piece = rest.Left(semicolon);
        subPatterns.push_back(piece.Trim());
        rest = rest.Mid(semicolon + 1);
    }
    subPatterns.push_back(rest.Trim());
    for (const CZulString& pattern : subPatterns) {
        const int kind = wantFolders ? zul_util::ZUL_LIST_FOLDERS : zul_util::ZUL_LIST_FILES;
        for (zul_util::TZulFileEntry& entry : zul_util::GetFileList(folder, pattern, kind)) {
            if (entry.isHidden) continue;
            if (!wantFolders) {
                const CZulString ext = zul_util::GetExtension(pattern);
                if (ext != L"*" && zul_util::GetExtension(entry.name).CompareNoCase(ext.c_str()) != 0) continue;
            }
            FileListItem item;
            item.attributes = entry.isDirectory ? FileListItem::kDirectory : 0;
            item.name = entry.name.GetLength() > static_cast<int>(kMaxName) ? entry.name.Left(kMaxName) : entry.name;
            item.size = static_cast<uint64_t>(entry.size);
            item.lastWrite = (static_cast<uint64_t>(entry.modifiedTime) + kEpochDelta) * 10000000ULL;
            AddItem(folder.IsEmpty() ? entry.name : folder + entry.name, std::move(item));
        }
    }
}

void COpenFileDlgBase::AddItem(const CZulString& path, FileListItem item) {
    item.typeName = TypeNameOf(item);
    if (item.typeName.IsEmpty()) zul_AssertFailed(kSource, __LINE__, L"an entry without a type name");
    if (!item.IsFolder() && std::find(m_hiddenPaths.begin(), m_hiddenPaths.end(), path) != m_hiddenPaths.end())
        return;
    m_items.push_back(std::make_unique<FileListItem>(std::move(item)));
}

void COpenFileDlgBase::SortItems(int column, bool ascending) {
    if (column < 0 || column > 3) {
        zul_AssertFailed(kSource, __LINE__, L"sort column out of range");
        column = 0;
    }
    std::sort(m_items.begin(), m_items.end(), [column, ascending](const auto& a, const auto& b) {
        if (a->IsFolder() != b->IsFolder()) return a->IsFolder();
        const int c = CompareItems(*a, *b, column);
        return ascending ? c < 0 : c > 0;
    });
}

void COpenFileDlgBase::SortByColumn(int column) {
    if (column < 0 || column > 3) return;
    if (column == m_sortColumn) m_ascending[column] = !m_ascending[column];
    else m_sortColumn = column;
    SortItems(m_sortColumn, m_ascending[m_sortColumn]);
    FillList();
}

// ---- the two views ----

void COpenFileDlgBase::FillList() {
    if (!m_list.m_hWnd) return;
    FillListView(!m_listView);
    if (!m_remembered) return;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        if (reinterpret_cast<const FileListItem*>(m_list.GetItemData(i)) != m_remembered) continue;
        m_list.SetFocus();
        m_list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(i, FALSE);
        break;
    }
}

void COpenFileDlgBase::FillListView(bool details) {
    m_list.DeleteAllItems();
    const CZulString bytes = Translate(L"Bytes"), kb = Translate(L"KB");
    for (size_t i = 0; i < m_items.size(); ++i) {
        const FileListItem& item = *m_items[i];
        const int row = m_list.InsertItem(static_cast<int>(i), item.name.c_str());
        m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&item));
        if (!details) continue;
        m_list.SetItemText(row, 2, item.typeName.c_str());
        m_list.SetItemText(row, 3, FormatFileTime(item.lastWrite).c_str());
        if (item.IsFolder()) continue;
        CZulString size;
        if (item.size <= 1024) size.Format(L"%I64d %s", static_cast<long long>(item.size), bytes.c_str());
        else size.Format(L"%I64d %s", static_cast<long long>(item.size / 1024), kb.c_str());
        m_list.SetItemText(row, 1, size.c_str());
    }
    const ResDefSet bitmaps = details ? ResDefSet(15664, 15664, 13660, 13664) : ResDefSet(15665, 15665, 13661, 13665);
    if (m_viewButton.m_hWnd) m_viewButton.SetBitmap(bitmaps.GetResId(), GetFrameworkResources(), -1);
}

CZulString COpenFileDlgBase::FormatFileTime(uint64_t fileTime) {
    const auto seconds = static_cast<time_t>(fileTime / 10000000ULL - kEpochDelta);
    struct tm local {};
    localtime_r(&seconds, &local);
    const bool am = local.tm_hour < 12;
    const int hour = local.tm_hour == 0 ? 12 : local.tm_hour > 12 ? local.tm_hour - 12 : local.tm_hour;
    CZulString text;
    text.Format(L"%02d/%02d/%02d %d:%02d %s", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 100, hour,
                local.tm_min, Translate(am ? L"AM" : L"PM").c_str());
    return text;
}

void COpenFileDlgBase::ToggleView() {
    m_listView = !m_listView;
    m_remembered = nullptr;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
        if (m_list.GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED) {
            m_remembered = reinterpret_cast<const FileListItem*>(m_list.GetItemData(i));
            break;
        }
    m_list.DeleteAllItems();
    if (!m_listView) {
        m_list.ModifyStyle(LVS_TYPEMASK | LVS_NOCOLUMNHEADER, LVS_REPORT);
        RECT r{};
        m_list.GetClientRect(&r);
        const int w = (r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL);
        m_list.InsertColumn(0, Translate(L"Name").c_str(), LVCFMT_LEFT, w * 40 / 100);
        m_list.InsertColumn(1, Translate(L"Size").c_str(), LVCFMT_RIGHT, w * 30 / 100);
        m_list.InsertColumn(2, Translate(L"Type").c_str(), LVCFMT_LEFT, w * 20 / 100);
        m_list.InsertColumn(3, Translate(L"Modified").c_str(), LVCFMT_LEFT, w * 45 / 100);
    } else {
        while (m_list.DeleteColumn(0)) {
        }
        m_list.ModifyStyle(LVS_TYPEMASK, LVS_LIST | LVS_NOCOLUMNHEADER);
    }
    FillList();
}

// ---- selection and the file operations ----

int COpenFileDlgBase::SelectedItem() const { return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1; }

void COpenFileDlgBase::UpdateNameField() { SetDlgItemText(kName, m_fileName.c_str()); }

void COpenFileDlgBase::OnSelectionChanged() {
    if (!m_multiSelect) {
        const int row = SelectedItem();
        const auto* item = row >= 0 ? reinterpret_cast<const FileListItem*>(m_list.GetItemData(row)) : nullptr;
        if (item && !item->IsFolder()) m_fileName = item->name;
        UpdateNameField();
        return;
    }
    m_selectedIndexes.clear();
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        const auto* item = reinterpret_cast<const FileListItem*>(m_list.GetItemData(i));
        if (item && !item->IsFolder()) m_selectedIndexes.push_back(i);
    }
    std::sort(m_selectedIndexes.begin(), m_selectedIndexes.end());
    m_fileName.Empty();
    if (m_selectedIndexes.size() == 1) {
        m_fileName = m_items[static_cast<size_t>(m_selectedIndexes[0])]->name;
    } else {
        for (int index : m_selectedIndexes) {
            if (!m_fileName.IsEmpty()) m_fileName += L" ";
            m_fileName += L"\"" + m_items[static_cast<size_t>(index)]->name + L"\"";
        }
    }
    UpdateNameField();
}

void COpenFileDlgBase::OpenItem(int index) {
    if (index < 0 || index >= m_list.GetItemCount()) return;
    const auto* item = reinterpret_cast<const FileListItem*>(m_list.GetItemData(index));
    if (!item) return;
    if (item->IsFolder()) {
        if (m_currentFolder.IsEmpty()) SetFolder(item->name);
        else m_currentFolder += item->name + L"/";
        Navigate();
        return;
    }
    if (!m_folderMode) OnOK();
}

void COpenFileDlgBase::NewFolder() {
    const CZulString base = GetFolderPrefix() + Translate(L"New Folder");
    CZulString created;
    // "New Folder0", "New Folder1" and so on, up to the last digit.
    for (wchar_t digit = L'0'; digit <= L'9' && created.IsEmpty(); ++digit) {
        const CZulString path = base + CZulString(digit, 1);
        std::error_code ec;
        if (std::filesystem::create_directory(zul_util::ToUtf8Path(path), ec)) created = path;
        else if (ec || digit == L'9') break;
    }
    if (created.IsEmpty()) {
        Report(L"Cannot create new folder.", L"Warning", MB_ICONEXCLAMATION);
        return;
    }
    RefreshItems();
    FillList();
    const CZulString name = zul_util::GetFileName(created);
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        if (m_list.GetItemText(i, 0) != name) continue;
        m_list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(i, FALSE);
        RenameItem(i, Translate(L"New Folder"));
        break;
    }
}

void COpenFileDlgBase::RenameItem(int index, const CZulString& title) {
    if (index < 0 || index >= m_list.GetItemCount()) return;
    auto* item = reinterpret_cast<FileListItem*>(m_list.GetItemData(index));
    if (!item) return;
    CZulString name = item->name;
    CNameEntryDlg dlg(this, &name, title);
    if (dlg.DoModal() != IDOK) return;
    if (name.IsEmpty()) {
        Report(L"You should type a filename.", L"Rename", MB_ICONHAND);
        return;
    }
    // A separator would move the entry into another folder.
    if (name.Find(L'/') >= 0 || name.Find(L'\\') >= 0 || name == L"." || name == L"..") {
        Report(L"A name cannot contain / or \\.", L"Rename", MB_ICONHAND);
        return;
    }
    const CZulString oldPath = GetFolderPrefix() + item->name, newPath = GetFolderPrefix() + name;
    if (oldPath != newPath) {
        // Renaming must never replace another entry, as a move onto an existing name would.
        const bool sameEntry = oldPath.CompareNoCase(newPath.c_str()) == 0;
        std::error_code ec;
        if ((!sameEntry && Exists(newPath)) || name.GetLength() > static_cast<int>(kMaxName)) {
            ec = std::make_error_code(std::errc::file_exists);
        } else {
            std::filesystem::rename(zul_util::ToUtf8Path(oldPath), zul_util::ToUtf8Path(newPath), ec);
        }
        if (ec) {
            Report(L"Cannot rename folder.", L"Warning", MB_ICONEXCLAMATION);
        } else {
            m_list.SetItemText(index, 0, name.c_str());
            item->name = name;
        }
    }
    m_list.SetItemState(index, LVIS_SELECTED, LVIS_SELECTED);
}

void COpenFileDlgBase::DeleteSelected() {
    if (SelectedItem() < 0) return;
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED)) {
        const auto* item = reinterpret_cast<const FileListItem*>(m_list.GetItemData(i));
        if (!item) continue;
        const CZulString path = GetFolderPrefix() + item->name;
        if (item->IsFolder()) zul_util::RemoveDirectory(path);
        else zul_util::DeleteFile(path);
    }
    Navigate();
}

BOOL COpenFileDlgBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->idFrom != kList) return CDlgBase::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case NM_DBLCLK: OpenItem(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem); return TRUE;
    case LVN_COLUMNCLICK: SortByColumn(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem); return TRUE;
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if ((change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
            OnSelectionChanged();
        return TRUE;
    }
    default: return CDlgBase::OnNotify(wParam, lParam, result);
    }
}
