// The framework's file and folder chooser: construction, filters, places, folders and the
// checks of OK. The list, scanning, sorting and the file operations are in file_list.cpp.
#include <cstdlib>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "uikit/dlgdef.h"
#include "uikit/dlgfonts.h"
#include "uikit/dlgutils.h"
#include "uikit/help.h"
#include "uikit/msgbox.h"
#include "uikit/openfiledlg.h"
#include "uikit/resslots.h"
#include "uikit_private.h"

using zul_text::CZulString;
using zul_text::Translate;

namespace {
constexpr int kList = 20094, kFilter = 20076, kFolderLabel = 20077, kName = 20085;
constexpr int kPlaces = 20000, kView = 20001, kNewFolder = 20002, kUp = 20003;

// The pieces before each '|'; text after the last '|' is not a piece.
std::vector<CZulString> SplitAtBars(CZulString text) {
    std::vector<CZulString> pieces;
    for (int bar = text.Find(L'|'); bar >= 0; bar = text.Find(L'|')) {
        CZulString piece = text.Left(bar);
        pieces.push_back(piece.Trim());
        text = text.Mid(bar + 1);
    }
    return pieces;
}

// The default and the initial folder: an existing folder, or the folder of an existing file.
CZulString FolderOrParent(CZulString folder) {
    if (folder != L"\\" && folder != L"/" && !zul_util::IsFolderPath(folder)) folder = zul_util::GetParentFolder(folder);
    return zul_util::NormalizePath(folder);
}
} // namespace

COpenFileDlgBase::COpenFileDlgBase() : COpenFileDlgBase(true, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, true, nullptr, false) {}

COpenFileDlgBase::COpenFileDlgBase(bool open, CWnd* parent, const wchar_t* title, const wchar_t* filter,
                                   int filterIndex, const wchar_t* initialFolder, const wchar_t* defaultFolder,
                                   const wchar_t* fileName, bool addAllFiles, const wchar_t* hiddenPaths,
                                   bool folderMode)
    : CDlgBase(ResDefSet(13642, 29001, 13641, 13643), parent, true), m_open(open), m_folderMode(folderMode) {
    UseOkButton();
    UseCancelButton();
    if (title && *title) m_title = title;
    else m_title = Translate(folderMode ? L"Open Folder" : open ? L"Open File" : L"Save File");
    m_filterIndex = filterIndex;
    CZulString filterText;
    if (filter) {
        filterText = filter;
    } else {
        filterText = Translate(L"Text Files (*.txt)|");
        m_filterIndex = 0;
    }
    for (const CZulString& piece : SplitAtBars(filterText)) {
        const int open = piece.Find(L'('), close = piece.Find(L')');
        CZulString name = open < 0 ? piece : piece.Left(open);
        CZulString pattern = open < 0 ? CZulString() : piece.Mid(open + 1, (close > open ? close : piece.GetLength()) - open - 1);
        m_filterNames.push_back(name.Trim());
        m_filterPatterns.push_back(pattern.Trim());
    }
    if (folderMode || addAllFiles) {
        m_filterNames.push_back(Translate(L"All Files"));
        m_filterPatterns.push_back(L"*.*");
        if (folderMode) m_filterIndex = static_cast<int>(m_filterNames.size()) - 1;
    }
    m_addAllFiles = addAllFiles;
    // An index past the filters would read no pattern at all: the first filter is taken.
    if (m_filterIndex < 0 || m_filterIndex >= static_cast<int>(m_filterPatterns.size())) {
        if (!m_filterPatterns.empty()) zul_Trace("COpenFileDlgBase: filter index %d out of range", m_filterIndex);
        m_filterIndex = 0;
    }
    m_hiddenPaths = SplitAtBars(hiddenPaths ? hiddenPaths : L"");
    if (!m_filterPatterns.empty()) m_currentPattern = m_filterPatterns[static_cast<size_t>(m_filterIndex)];

    CZulString def = defaultFolder ? defaultFolder : L"";
    if (def.IsEmpty() || !Exists(def)) def = zul_util::GetDocumentsDir();
    m_defaultFolder = FolderOrParent(def);
    CZulString initial = initialFolder ? initialFolder : L"";
    if (initial.IsEmpty() || !Exists(initial)) initial = m_defaultFolder;
    m_initialFolder = FolderOrParent(initial);
    CZulString start = m_initialFolder.IsEmpty() ? CZulString(L"/") : m_initialFolder;
    SetFolder(start.Trim());
    m_fileName = fileName ? fileName : L"";
}

COpenFileDlgBase::~COpenFileDlgBase() = default;

COpenFileDlgBase& COpenFileDlgBase::SetBoldOption(bool bold) {
    m_boldList = bold;
    return *this;
}

COpenFileDlgBase& COpenFileDlgBase::SkipNameChecks() {
    m_skipNameChecks = true;
    return *this;
}

COpenFileDlgBase& COpenFileDlgBase::SetMultiSelect(bool multi) {
    m_multiSelect = multi;
    return *this;
}

INT_PTR COpenFileDlgBase::DoModal() {
    zul_ui_detail::CFrameworkResourceScope resources;
    return CDlgBase::DoModal();
}

bool COpenFileDlgBase::Exists(const CZulString& path) const { return zul_util::IsFileExists(path); }

bool COpenFileDlgBase::IsRootFolder(const CZulString& path) { return path == L"\\" || path == L"/"; }

void COpenFileDlgBase::SetFolder(const CZulString& path) {
    m_currentFolder = zul_util::NormalizePath(path);
    if (m_currentFolder.IsEmpty() || IsRootFolder(m_currentFolder)) return;
    const wchar_t last = m_currentFolder[m_currentFolder.GetLength() - 1];
    if (last != L'\\' && last != L'/') m_currentFolder += L"/";
}

// Paths are stored with '/', so the current folder serves as the prefix of its entries.
CZulString COpenFileDlgBase::GetFolderPrefix() const { return m_currentFolder; }

// A pattern such as "*.txt" adds ".txt" to a name without a dot; "*.*" adds nothing. Of a
// list of patterns ("*.txt;*.csv") the first one gives the extension.
CZulString COpenFileDlgBase::NameWithExt() const {
    if (m_fileName.Find(L'.') >= 0) return m_fileName;
    CZulString pattern = m_currentPattern;
    if (const int semicolon = pattern.Find(L';'); semicolon >= 0) pattern = pattern.Left(semicolon).Trim();
    CZulString ext = pattern.GetLength() > 0 ? pattern.Mid(1) : CZulString();
    if (ext.Find(L".*") >= 0) ext.Empty();
    return m_fileName + ext;
}

void COpenFileDlgBase::GetFileExt(CZulString& out) const {
    const int dot = m_fileName.Find(L'.');
    out = dot < 0 ? CZulString() : m_fileName.Mid(dot + 1);
}

void COpenFileDlgBase::GetFileTitle(CZulString& out) const {
    const int dot = m_fileName.Find(L'.');
    out = dot < 0 ? m_fileName : m_fileName.Left(dot);
}

void COpenFileDlgBase::GetPathName(CZulString& out) const { out = zul_util::NormalizePath(m_currentFolder + m_fileName); }

void COpenFileDlgBase::GetPathNameWithExt(CZulString& out) const { out = m_currentFolder + NameWithExt(); }

int COpenFileDlgBase::GetFilterIndex() const {
    if (m_addAllFiles && m_filterIndex == static_cast<int>(m_filterNames.size()) - 1) return -1;
    return m_filterIndex;
}

void COpenFileDlgBase::GetFilterName(CZulString& out) const {
    out = m_filterIndex >= 0 && m_filterIndex < static_cast<int>(m_filterNames.size())
              ? m_filterNames[static_cast<size_t>(m_filterIndex)]
              : CZulString();
}

bool COpenFileDlgBase::GetNextPathName(int& position, CZulString& out) const {
    if (position < 0 || position >= static_cast<int>(m_selectedIndexes.size())) return false;
    const int index = m_selectedIndexes[static_cast<size_t>(position++)];
    if (index < 0 || index >= static_cast<int>(m_items.size())) return false;
    out = m_currentFolder + m_items[static_cast<size_t>(index)]->name;
    return true;
}

bool COpenFileDlgBase::FindStorageCard() {
    // The device's card folder under the device root stands for the first flash card.
    const CZulString card = zul_util::MapDevicePath(L"\\Storage Card");
    if (!card.IsEmpty() && zul_util::IsDirectory(card)) m_storageCard = zul_util::NormalizePath(card);
    return !m_storageCard.IsEmpty();
}

void COpenFileDlgBase::Report(const wchar_t* text, const wchar_t* caption, UINT type) {
    ShowWndMessageBox(this, Translate(text), Translate(caption), type, MsgBoxOptions());
}

BOOL COpenFileDlgBase::OnInitDialog() {
    CDlgBase::OnInitDialog();
    SetWindowText(m_title.c_str());
    m_list.SubclassDlgItem(kList, this);
    m_filterCombo.SubclassDlgItem(kFilter, this);
    if (m_folderMode) {
        const int hidden[] = {20111, kFilter, 20096, kName};
        EnableDlgItems(this, hidden, 4, 2);
    }
    m_listView = true;
    m_list.ModifyStyle(m_multiSelect ? LVS_SINGLESEL : 0, LVS_SHOWSELALWAYS | WS_CLIPSIBLINGS);
    HINSTANCE res = GetFrameworkResources();
    m_placesButton.SubclassWithBitmap(kPlaces, this, ResDefSet(15668, 15668, 13659, 13668).GetResId(), res, -1);
    m_upButton.SubclassWithBitmap(kUp, this, ResDefSet(15667, 15667, 13663, 13667).GetResId(), res, -1);
    m_newFolderButton.SubclassWithBitmap(kNewFolder, this, ResDefSet(15666, 15666, 13662, 13666).GetResId(), res, -1);
    m_viewButton.SubclassWithBitmap(kView, this, ResDefSet(15665, 15665, 13661, 13665).GetResId(), res, -1);

    m_placesButton.AppendMenu(ZUL_CMD_PLACE_DEFAULT, Translate(L"Default").c_str(), MF_STRING);
    m_placesButton.AppendMenu(ZUL_CMD_PLACE_RECENT, Translate(L"Recent").c_str(),
                              m_initialFolder.CompareNoCase(m_defaultFolder.c_str()) == 0 ? MF_GRAYED : MF_STRING);
    m_placesButton.AppendSeparator();
    m_placesButton.AppendMenu(ZUL_CMD_PLACE_DOCUMENTS, Translate(L"Veltra Documents").c_str(), MF_STRING);
    if (FindStorageCard()) {
        m_placesButton.AppendMenu(ZUL_CMD_PLACE_CARD, m_storageCard.c_str(), MF_STRING);
        m_placesButton.AppendSeparator();
    }
    m_placesButton.AppendMenu(ZUL_CMD_PLACE_DEVICE, Translate(L"My Device").c_str(), MF_STRING);
    m_placesButton.AppendMenu(ZUL_CMD_PLACE_PICTURES, Translate(L"My Pictures").c_str(), MF_STRING);

    for (size_t i = 0; i < m_filterNames.size(); ++i) {
        CZulString entry = m_filterNames[i];
        if (!m_filterPatterns[i].IsEmpty()) entry += L" (" + m_filterPatterns[i] + L")";
        m_filterCombo.AddString(entry.c_str());
    }
    m_filterCombo.SetCurSel(m_filterIndex);

    if (CFont* bold = GetBoldDialogFont()) {
        for (int id : {kName, kFolderLabel})
            if (CWnd* w = GetDlgItem(id)) w->SetFont(static_cast<HFONT>(bold->m_hObject));
        if (m_boldList) m_list.SetFont(static_cast<HFONT>(bold->m_hObject));
    }
    Navigate();
    UpdateData(FALSE);
    if (CWnd* name = GetDlgItem(kName)) name->SetFocus();
    return FALSE; // the focus is on the name field
}

void COpenFileDlgBase::DoDataExchange(CDataExchange* dx) {
    CDlgBase::DoDataExchange(dx);
    if (!m_folderMode) DDX_Text(dx, kName, m_fileName);
}

void COpenFileDlgBase::GoUp() {
    const CZulString trimmed = m_currentFolder.Left(m_currentFolder.GetLength() - 1);
    int cut = -1;
    for (int i = trimmed.GetLength() - 1; i >= 0 && cut < 0; --i)
        if (trimmed[i] == L'/' || trimmed[i] == L'\\') cut = i;
    if (cut <= 0) m_currentFolder = L"/";
    else SetFolder(trimmed.Left(cut + 1));
    Navigate();
}

void COpenFileDlgBase::GoToPlace(UINT command) {
    CZulString target;
    switch (command) {
    case ZUL_CMD_PLACE_DEFAULT: target = m_defaultFolder; break;
    case ZUL_CMD_PLACE_RECENT: target = m_initialFolder; break;
    case ZUL_CMD_PLACE_DEVICE: target = L"/"; break;
    case ZUL_CMD_PLACE_DOCUMENTS: target = zul_util::GetDocumentsDir(); break;
    case ZUL_CMD_PLACE_PICTURES: {
        // The user's pictures folder, when there is one.
        const char* home = std::getenv("HOME");
        if (!home) return;
        target = zul_text::ToWide(home, zul_text::CP_UTF8) + L"/Pictures";
        if (!zul_util::IsDirectory(target)) return;
        break;
    }
    case ZUL_CMD_PLACE_CARD:
        if (m_storageCard.IsEmpty()) return;
        target = m_storageCard;
        break;
    default: return;
    }
    SetFolder(target);
    Navigate();
}

void COpenFileDlgBase::Navigate() {
    RefreshItems();
    FillList();
    if (CWnd* label = GetDlgItem(kFolderLabel)) {
        // As many characters as the label's font fits, counted at the widest usual width.
        RECT r{};
        label->GetClientRect(&r);
        HDC dc = ::GetDC(label->m_hWnd);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(label->SendMessage(WM_GETFONT)));
        SIZE w{};
        ::GetTextExtentPoint32(dc, L"W", 1, &w);
        ::SelectObject(dc, old);
        ::ReleaseDC(label->m_hWnd, dc);
        const int chars = std::max(8, static_cast<int>((r.right - r.left) / std::max<LONG>(w.cx, 1)));
        // Without its closing separator the last folder name counts as the name kept whole.
        label->SetWindowText(zul_util::CompactPath(zul_util::NormalizePath(m_currentFolder), chars).c_str());
    }
    if (CWnd* up = GetDlgItem(kUp)) up->EnableWindow(!IsRootFolder(m_currentFolder));
}

BOOL COpenFileDlgBase::OnKeyEnter() {
    OnOK();
    return TRUE;
}

void COpenFileDlgBase::OnOK() {
    UpdateData(TRUE);
    if (!m_folderMode && !m_multiSelect) {
        if (!m_skipNameChecks && m_fileName.IsEmpty()) {
            Report(L"No file was selected", L"Warning", MB_ICONEXCLAMATION);
            return;
        }
        const CZulString withExt = NameWithExt();
        if (m_open) {
            if (withExt.CompareNoCase(m_fileName.c_str()) != 0) m_fileName = withExt;
            if (!Exists(m_currentFolder + m_fileName)) {
                Report(L"There is no such file", L"Warning", MB_ICONEXCLAMATION);
                return;
            }
        } else if (!m_skipNameChecks) {
            CZulString path;
            GetPathName(path);
            const bool exists = Exists(path) || (withExt != m_fileName && Exists(m_currentFolder + withExt));
            if (exists && ShowWndMessageBox(this, Translate(L"This file already exists. Rewrite?"),
                                            Translate(L"Confirm"), MB_YESNO | MB_ICONQUESTION,
                                            MsgBoxOptions()) != IDYES)
                return;
        }
    }
    CDlgBase::OnOK();
    if (m_open && !m_folderMode) m_fileName = NameWithExt();
}

void COpenFileDlgBase::OnCancel() {
    m_remembered = nullptr;
    if (m_list.m_hWnd) m_list.DeleteAllItems();
    m_items.clear();
    CDlgBase::OnCancel();
}

BOOL COpenFileDlgBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kFilter && code == CBN_SELCHANGE) {
        const int sel = m_filterCombo.GetCurSel();
        if (sel >= 0 && sel < static_cast<int>(m_filterPatterns.size())) {
            m_filterIndex = sel;
            m_currentPattern = m_filterPatterns[static_cast<size_t>(sel)];
            Navigate();
        }
        return TRUE;
    }
    if (code == 0) {
        switch (id) {
        case ZUL_CMD_FILE_DELETE: DeleteSelected(); return TRUE;
        case ZUL_CMD_FILE_OPEN: OpenItem(SelectedItem()); return TRUE;
        case ZUL_CMD_FILE_RENAME: RenameItem(SelectedItem(), CZulString()); return TRUE;
        case kUp: GoUp(); return TRUE;
        case kNewFolder: NewFolder(); return TRUE;
        case kView: ToggleView(); return TRUE;
        case kPlaces: return TRUE;
        case 50000: ShowHelpTopic(L"vdhJobManaging.htm#OpenFileDlg"); return TRUE;
        default:
            if (id >= ZUL_CMD_PLACE_DEFAULT && id <= ZUL_CMD_PLACE_CARD) {
                GoToPlace(id);
                return TRUE;
            }
        }
    }
    return CDlgBase::OnCommand(wParam, lParam);
}
