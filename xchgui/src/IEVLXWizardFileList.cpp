// The exchange wizard's file list page.
#include "xchgui/IEVLXWizardFileList.h"

#include <algorithm>
#include <set>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_texts.h"
#include "corekit/zul_folders.h"
#include "corekit/zul_last_paths.h"
#include "jobexchange/IEFormatLookup.h"
#include "uikit/help.h"
#include "uikit/openfiledlg.h"
#include "uikit/zulbutton.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchgui_private.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "IEVLXWizardFileListDlg";
constexpr int kSupportedDataTypeMultiple = 22;

// The "Remove" button: "Selected" only while a row is selected.
class CIEVLXWizardRemoveButton : public CMenuButton {
public:
    explicit CIEVLXWizardRemoveButton(CListCtrl* list) : m_list(list) { SetButtonMode(3); }
    void PrepareMenu() override {
        EnableItem(CIEVLXWizardFileListDlg::ID_REMOVE_SELECTED, 0, m_list && m_list->GetSelectionMark() >= 0);
    }

private:
    CListCtrl* m_list;
};
} // namespace

namespace zul_xchgui {

uint32_t FileListKey(const CZulString& path) {
    CZulString lower(path);
    lower.MakeLower();
    uint32_t hash = 0;
    for (char16_t c : zul_text::ToUtf16(lower)) hash ^= c + 0x9E3779B9u + (hash << 6) + (hash >> 2);
    return hash;
}

void FileListColumns(int clientWidth, int& pathWidth, int& fileWidth) {
    pathWidth = std::min((clientWidth - 4) / 2, 80);
    fileWidth = clientWidth - 4 - pathWidth;
}

void BuildWizardFilter(const CZulString& remembered, CZulString& filter, int& index) {
    filter.Empty();
    index = -1;
    int k = 0;
    std::set<std::wstring> extensions;
    std::vector<int> formats;
    IEGetSupportedFormats(true, formats);
    for (int i : formats) {
        const CIEFormat* format = GetSupportedFormatByInd(i, IE_OP_IMPORT);
        if (!format) continue;
        if (format->GetDataTypes() & (uint64_t{1} << kSupportedDataTypeMultiple)) {
            CZulString own = format->GetFilter();
            // Filter texts of the format table may end with their own bar already.
            own.TrimRight(L'|');
            filter += own + L"|";
            const int open = own.Find(L" (");
            if (index == -1 && remembered == (open >= 0 ? own.Left(open) : own)) index = k;
            // A format may offer more than one entry ("SHP Files (*.shp)|Zip Files (*.zip)"):
            // the index counts entries, or a later remembered filter would open on the wrong one.
            for (int i = 0; i < own.GetLength(); ++i) k += own[i] == L'|';
            ++k;
        }
        CZulString extension;
        format->GetExtension(extension, false);
        if (!extension.IsEmpty()) {
            extension.MakeLower();
            extensions.insert(extension.c_str());
        }
    }
    if (!extensions.empty()) {
        std::wstring pattern = L" (*.";
        bool first = true;
        for (const std::wstring& e : extensions) {
            if (!first) pattern += L"; *.";
            pattern += e;
            first = false;
        }
        pattern += L")";
        if (index == -1 && remembered == L"Supportable Files") index = k;
        filter += CZulString(L"Supportable Files") + pattern.c_str() + L"|";
        ++k;
    }
    if (index == -1) index = k;
    filter += L"All Files (*.*)|";
}

} // namespace zul_xchgui

CIEVLXWizardFileListDlg::CIEVLXWizardFileListDlg(CWnd* parent, zul_list<CZulString>& files)
    : CDlgBase(ResDefSet(16505, 29016, 16504, 16506), parent, true), m_files(files) {
    UseOkCloseAllButton();
}

INT_PTR CIEVLXWizardFileListDlg::DoModal() {
    zul_xchgui::CResourceScope resources;
    return CDlgBase::DoModal();
}

BOOL CIEVLXWizardFileListDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    m_list.SubclassDlgItem(IDC_FILE_LIST, this);
    m_removeButton = std::make_unique<CIEVLXWizardRemoveButton>(&m_list);
    m_removeButton->SubclassDlgItem(IDC_REMOVE, this);
    m_removeButton->AppendMenu(ID_REMOVE_ALL, zul_text::Translate(L"All").c_str(), MF_STRING);
    m_removeButton->AppendMenu(ID_REMOVE_SELECTED, zul_text::Translate(L"Selected").c_str(), MF_STRING);

    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    RECT client{};
    m_list.GetClientRect(&client);
    int pathWidth = 0, fileWidth = 0;
    zul_xchgui::FileListColumns(client.right - client.left, pathWidth, fileWidth);
    m_list.InsertColumn(0, zul_text::Translate(L"Path").c_str(), LVCFMT_LEFT, pathWidth);
    m_list.InsertColumn(1, zul_text::Translate(L"File").c_str(), LVCFMT_LEFT, fileWidth);

    if (!m_localization.IsEmpty()) {
        CZulString text;
        GetDlgItemText(IDC_LOCALIZATION, text);
        SetDlgItemText(IDC_LOCALIZATION, (text + m_localization).c_str());
        if (CWnd* line = GetDlgItem(IDC_LOCALIZATION)) line->ShowWindow(SW_SHOW);
    }
    for (const CZulString& file : m_files) {
        const CZulString path = zul_util::NormalizePath(file);
        AddRow(path);
        UpdateForced(path);
    }
    CZulString typeName;
    zul_xchgui::BuildWizardFilter(GetVlxImportWizardRecentTypeName(typeName), m_filter, m_filterIndex);
    UpdateControls();
    return FALSE;
}

void CIEVLXWizardFileListDlg::AddRow(const CZulString& path) {
    const uint32_t key = zul_xchgui::FileListKey(path);
    const int rows = m_list.GetItemCount();
    for (int i = 0; i < rows; ++i)
        if (static_cast<uint32_t>(m_list.GetItemData(i)) == key) return;
    const int cut = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    if (cut < 0) zul_AssertFailed(kSource, __LINE__, path.c_str());
    const int row = m_list.InsertItem(rows, cut < 0 ? L"" : path.Left(cut + 1).c_str());
    m_list.SetItemText(row, 1, path.Mid(cut + 1).c_str());
    m_list.SetItemData(row, key);
}

void CIEVLXWizardFileListDlg::UpdateForced(const CZulString& path) {
    if (IEGetUniqueFormatByFilename(path).IsEmpty()) m_forced = true;
}

void CIEVLXWizardFileListDlg::RecomputeForced() {
    m_forced = false;
    const int rows = m_list.GetItemCount();
    for (int i = 0; i < rows && !m_forced; ++i)
        UpdateForced(CZulString(m_list.GetItemText(i, 0).c_str()) + m_list.GetItemText(i, 1).c_str());
}

void CIEVLXWizardFileListDlg::UpdateControls() {
    CheckDlgButton(IDC_ADVANCED, (m_advanced || m_forced) ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {int(IDC_ADVANCED), int(IDC_ADVANCED_NOTE)})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!m_forced);
    if (CWnd* convert = GetDlgItem(IDC_CONVERT)) convert->EnableWindow(m_list.GetItemCount() > 0);
}

void CIEVLXWizardFileListDlg::AddPaths(const std::vector<CZulString>& paths) {
    for (const CZulString& chosen : paths) {
        const CZulString path = zul_util::NormalizePath(chosen);
        AddRow(path);
        if (!m_forced) UpdateForced(path);
    }
    UpdateControls();
}

void CIEVLXWizardFileListDlg::OnAddFile() {
    CZulString folder, jobs;
    GetVlxImportWizardRecentPath(folder);
    GetJobsFolder(jobs);
    COpenFileDlgBase dialog(true, this, zul_text::Translate(L"Select files").c_str(), m_filter.c_str(), m_filterIndex,
                            folder.c_str(), jobs.c_str(), nullptr, false, nullptr, false);
    dialog.SetMultiSelect(true);
    if (dialog.DoModal() != IDOK) return;
    std::vector<CZulString> paths;
    CZulString path;
    for (int position = dialog.GetStartPosition(); dialog.GetNextPathName(position, path);) paths.push_back(path);
    AddPaths(paths);
    m_filterIndex = dialog.GetFilterIndex();
    CZulString chosenFolder, typeName;
    dialog.GetFolder(chosenFolder);
    dialog.GetFilterName(typeName);
    SetVlxImportWizardRecent(chosenFolder, typeName);
}

BOOL CIEVLXWizardFileListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_ADD_FILE:
        OnAddFile();
        return TRUE;
    case IDC_ADVANCED:
        if (!m_forced) m_advanced = IsDlgButtonChecked(IDC_ADVANCED) == BST_CHECKED;
        return TRUE;
    case ID_REMOVE_ALL:
        m_list.DeleteAllItems();
        m_forced = false;
        UpdateControls();
        return TRUE;
    case ID_REMOVE_SELECTED:
        for (int i = m_list.GetItemCount() - 1; i >= 0; --i)
            if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) m_list.DeleteItem(i);
        RecomputeForced();
        UpdateControls();
        return TRUE;
    case IDC_CONVERT:
        OnOK();
        return TRUE;
    case 50000:
        ShowHelpTopic(L"vdhImportExport.htm#IEVLXWizardImportFiles");
        return TRUE;
    default:
        return CDlgBase::OnCommand(wParam, lParam);
    }
}

void CIEVLXWizardFileListDlg::Accept() {
    m_files.clear();
    const int rows = m_list.GetItemCount();
    for (int i = 0; i < rows; ++i)
        m_files.push_back(CZulString(m_list.GetItemText(i, 0).c_str()) + m_list.GetItemText(i, 1).c_str());
}

void CIEVLXWizardFileListDlg::OnOK() {
    Accept();
    EndDialog(2);
}

void CIEVLXWizardFileListDlg::OnCancel() {
    Accept();
    EndDialog(1);
}
