#include "MenuSel/XmlMenuSelDlg.h"

#include "MenuSel/MenuEditItemDlg.h"
#include "MenuSel/MenuPassword.h"
#include "MenuSel/MenuRules.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "uikit/help.h"
#include "uikit/msgbox.h"
#include "uikit/openfiledlg.h"
#include "uikit/sounds.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = ".\\MenuSel\\XmlMenuSelDlg";
constexpr int kErrorSound = 13;
} // namespace

CXmlMenuSelDlg::CXmlMenuSelDlg(CWnd* parent, XmlMenuFile& file)
    : CDlgBase(ResDefSet(14908, 29003, 14906, 14910), parent, true), m_file(file) {
    // The password is kept: the command asked for it before opening, the lock button
    // defines a new one.
}

bool CXmlMenuSelDlg::IsShown(const XmlMenuNode* node) const {
    return node && node->GetState() != MENU_STATE_HIDDEN && IsNodeVisible(node, true);
}

BOOL CXmlMenuSelDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    UseCancelButton();
    HMENU menu = GetTitleBar().GetButtonMenu('A');
    if (menu) {
        // Inserted before Help, in this order.
        int at = 0;
        GetTitleBar().InsertMenuItem('A', zul_text::Translate(L"Load...").c_str(), CMD_MENU_LOAD, at++, MF_BYPOSITION);
        GetTitleBar().InsertMenuItem('A', zul_text::Translate(L"Save As...").c_str(), CMD_MENU_SAVE_AS, at++,
                                     MF_BYPOSITION);
        GetTitleBar().InsertMenuSeparator('A', at++);
        GetTitleBar().InsertMenuItem('A', zul_text::Translate(L"Reset To Default").c_str(), CMD_MENU_RESET, at++,
                                     MF_BYPOSITION);
    }
    m_list.SubclassDlgItem(IDC_MENU_LIST, this);
    m_tree.SubclassDlgItem(IDC_MENU_TREE, this);
    m_list.SetCheckBoxStyle();
    // The list asks before a check changes; a click never toggles row 0's check box.
    m_list.SetAskParent(true);
    m_list.AddLockedItem(0);
    RECT r{};
    m_list.GetClientRect(&r);
    m_list.InsertColumn(0, zul_text::Translate(L"Menu").c_str(), LVCFMT_LEFT,
                        r.right - r.left - GetSystemMetrics(SM_CXVSCROLL) - 4);
    FillList(-1);
    return TRUE;
}

int CXmlMenuSelDlg::GetRowCount() const { return m_list.GetSafeHwnd() ? m_list.GetItemCount() : 0; }

XmlMenuNode* CXmlMenuSelDlg::GetRowNode(int row) const {
    if (row < 0 || row >= GetRowCount()) return nullptr;
    return reinterpret_cast<XmlMenuNode*>(m_list.GetItemData(row));
}

int CXmlMenuSelDlg::GetSelectedRow() const { return m_selected; }

bool CXmlMenuSelDlg::IsRowChecked(int row) const { return m_list.GetCheck(row); }

int CXmlMenuSelDlg::GetTreeItemCount() const { return m_tree.GetSafeHwnd() ? static_cast<int>(m_tree.GetCount()) : 0; }

void CXmlMenuSelDlg::FillList(int select) {
    m_filling = true;
    m_list.DeleteAllItems();
    XmlMenu& root = m_file.GetRoot();
    int row = 0;
    for (int i = 0; i < root.GetChildCount(); ++i) {
        XmlMenuNode* node = root.GetChild(i);
        if (!IsShown(node)) continue;
        const int state = node->GetState();
        m_list.InsertCheckedItem(row, node->GetDisplayName().c_str(),
                                 state == MENU_STATE_ENABLED || state == MENU_STATE_ALWAYS_ON,
                                 reinterpret_cast<LPARAM>(node));
        ++row;
    }
    m_filling = false;
    m_selected = -1;
    SelectRow(select >= 0 && select < row ? select : (row > 0 ? 0 : -1));
}

void CXmlMenuSelDlg::FillTreeLevel(XmlMenuNode* menu, HTREEITEM parent) {
    for (int i = 0; i < menu->GetChildCount(); ++i) {
        XmlMenuNode* child = menu->GetChild(i);
        if (!IsShown(child) || child->GetDisplayName().IsEmpty()) continue;
        HTREEITEM item = m_tree.InsertItem(child->GetDisplayName().c_str(), parent);
        m_tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(child));
        if (child->GetChildCount() > 0) FillTreeLevel(child, item);
    }
}

void CXmlMenuSelDlg::FillTree(XmlMenuNode* menu) {
    m_tree.DeleteAllItems();
    if (menu) FillTreeLevel(menu, TVI_ROOT);
}

void CXmlMenuSelDlg::SelectRow(int row) {
    if (row >= 0) {
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(row, FALSE);
    }
    if (row != m_selected) FillTree(GetRowNode(row));
    m_selected = row;
    UpdateButtons();
}

void CXmlMenuSelDlg::UpdateButtons() {
    const int count = GetRowCount();
    EnableDlgItem(IDC_MENU_UP, m_selected > 0);
    EnableDlgItem(IDC_MENU_DOWN, m_selected >= 0 && m_selected < count - 1);
    EnableDlgItem(IDC_MENU_CUT, FocusedNode() != nullptr);
    EnableDlgItem(IDC_MENU_EDIT, FocusedNode() != nullptr);
    EnableDlgItem(IDC_MENU_PASTE, m_pending != nullptr);
}

void CXmlMenuSelDlg::Edited() {
    if (m_resetPending) m_editedAfterReset = true;
}

void CXmlMenuSelDlg::MoveRow(int delta) {
    const int other = m_selected + delta;
    XmlMenuNode* a = GetRowNode(m_selected);
    XmlMenuNode* b = GetRowNode(other);
    // The first row cannot go up, the last one not down.
    if (!a || !b) return;
    if (!SwapNodes(m_file, a, b)) {
        PlaySoundById(kErrorSound);
        return;
    }
    Edited();
    FillList(other);
}

bool CXmlMenuSelDlg::SetChecked(XmlMenuNode* node, bool checked) {
    // A node that is always on keeps its check box as it is.
    if (!node || node->GetState() == MENU_STATE_ALWAYS_ON) return false;
    node->SetState(checked ? MENU_STATE_ENABLED : MENU_STATE_DISABLED);
    m_file.SetModified();
    Edited();
    return true;
}

void CXmlMenuSelDlg::Report(const wchar_t* text) {
    CZulString caption;
    GetProductName(caption);
    ShowMessageBox(GetSafeHwnd(), zul_text::Translate(text).c_str(), caption.c_str(), MB_ICONWARNING, MsgBoxOptions());
}

void CXmlMenuSelDlg::ResetToDefault() {
    // Only the document changes now; Cancel still finds the user's file.
    if (!LoadDefaultMenu(m_file)) {
        Report(L"The default menu cannot be loaded.");
        return;
    }
    m_file.SetModified();
    m_resetPending = true;
    m_editedAfterReset = false;
    FillList(0);
}

XmlMenuNode* CXmlMenuSelDlg::FocusedNode() const {
    if (m_treeFocus) {
        HTREEITEM item = m_tree.GetSelectedItem();
        return item ? reinterpret_cast<XmlMenuNode*>(m_tree.GetItemData(item)) : nullptr;
    }
    return GetRowNode(m_selected);
}

void CXmlMenuSelDlg::EditNode() {
    XmlMenuNode* node = FocusedNode();
    if (!node) {
        PlaySoundById(kErrorSound);
        return;
    }
    CMenuEditItemDlg dialog(this, node, m_file);
    if (dialog.DoModal() != IDOK) return;
    Edited();
    const int row = m_selected;
    m_selected = -1;
    FillList(row);
}

void CXmlMenuSelDlg::Cut() {
    XmlMenuNode* node = FocusedNode();
    if (!node) {
        zul_AssertFailed(kSource, 452, L"nothing selected to cut");
        return;
    }
    m_pending = node;
    m_pendingFromTree = m_treeFocus;
    UpdateButtons();
}

void CXmlMenuSelDlg::Paste() {
    if (!m_pending) {
        zul_AssertFailed(kSource, m_treeFocus ? 563 : 526, L"nothing cut to paste");
        PlaySoundById(kErrorSound);
        return;
    }
    XmlMenuNode* target = nullptr;
    if (m_treeFocus) {
        HTREEITEM item = m_tree.GetSelectedItem();
        target = item ? reinterpret_cast<XmlMenuNode*>(m_tree.GetItemData(item)) : nullptr;
    } else {
        target = GetRowNode(m_selected);
        if (!target) target = &m_file.GetRoot();
    }
    // Into a menu before its first child; an item takes the pasted node before itself.
    if (target && target->GetChildCount() > 0) target = target->GetChild(0);
    XmlMenuNode* moved = m_pending;
    m_pending = nullptr;
    if (!target || !MoveNode(m_file, moved, target)) {
        PlaySoundById(kErrorSound);
        UpdateButtons();
        return;
    }
    Edited();
    const int row = m_selected;
    m_selected = -1;
    FillList(row);
}

CZulString CXmlMenuSelDlg::AskMenuPath(bool open) {
    CZulString folder;
    GetFieldSettingsFolder(folder);
    const CZulString title = zul_text::Translate(open ? L"Load Menu" : L"Save Menu");
    const CZulString filter = zul_text::Translate(L"VELTRA Terra Menu (*.xml)|");
    COpenFileDlgBase dialog(open, this, title.c_str(), filter.c_str(), 0, folder.c_str(), folder.c_str(), nullptr,
                            false, nullptr, false);
    if (dialog.DoModal() != IDOK) return {};
    // A name typed without ".xml" gets it, as the filter says.
    CZulString path;
    dialog.GetPathNameWithExt(path);
    return path;
}

void CXmlMenuSelDlg::LoadMenu() {
    const CZulString path = AskMenuPath(true);
    // A file that does not load leaves the document as it was.
    if (path.IsEmpty() || !m_file.Load(path)) return;
    m_file.SetModified();
    Edited();
    FillList(0);
}

void CXmlMenuSelDlg::SaveMenuAs() {
    const CZulString path = AskMenuPath(false);
    if (!path.IsEmpty() && !m_file.SaveAs(path)) Report(L"The menu cannot be saved.");
}

void CXmlMenuSelDlg::Lock() {
    // The lock defines the password; with one set the dialog closes as with OK.
    if (AskMenuPassword(GetSafeHwnd(), kPasswordDefine) == 1 && IsMenuPasswordSet()) OnOK();
}

void CXmlMenuSelDlg::OnOK() {
    if (m_resetPending && !m_editedAfterReset) {
        // The default menu as it stands: the user's file goes, so the default is read next time.
        if (!DeleteUserMenu()) {
            Report(L"The menu cannot be saved.");
            return;
        }
        m_file.SetModified(false);
    } else if (!m_file.SaveIfModified()) {
        // Nothing is lost: the dialog stays open with the user's changes.
        Report(L"The menu cannot be saved.");
        return;
    }
    m_resetPending = false;
    CDlgBase::OnOK();
}

void CXmlMenuSelDlg::OnCancel() {
    if (m_file.IsModified() && !LoadUserOrDefaultMenu(m_file))
        zul_AssertFailed(kSource, __LINE__, L"neither the user's nor the default menu loads");
    m_file.SetModified(false);
    CDlgBase::OnCancel();
}

BOOL CXmlMenuSelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_MENU_UP: MoveRow(-1); return TRUE;
    case IDC_MENU_DOWN: MoveRow(1); return TRUE;
    case IDC_MENU_LOCK: Lock(); return TRUE;
    case CMD_MENU_RESET: ResetToDefault(); return TRUE;
    case ZUL_CMD_HELP: ShowHelpTopic(L"vdhHelpMenu.htm#MenuDisplay"); return TRUE;
    case IDC_MENU_CUT: Cut(); return TRUE;
    case IDC_MENU_PASTE: Paste(); return TRUE;
    case IDC_MENU_EDIT: EditNode(); return TRUE;
    case CMD_MENU_LOAD: LoadMenu(); return TRUE;
    case CMD_MENU_SAVE_AS: SaveMenuAs(); return TRUE;
    default: return CDlgBase::OnCommand(wParam, lParam);
    }
}

LRESULT CXmlMenuSelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case MSG_MENU_CHECK:
    case MSG_MENU_CHECK_TREE:
        // The list's own filling sets the checks the nodes already have.
        if (m_filling) return 1;
        return SetChecked(reinterpret_cast<XmlMenuNode*>(lParam), wParam != 0) ? 1 : 0;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!m_filling && hdr && hdr->idFrom == IDC_MENU_LIST && hdr->code == LVN_ITEMCHANGED) {
            const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
            if (row != m_selected) {
                m_treeFocus = false;
                SelectRow(row);
            }
        }
        if (hdr && hdr->idFrom == IDC_MENU_TREE && (hdr->code == TVN_SELCHANGED || hdr->code == NM_CLICK))
            m_treeFocus = true;
        // A double tap renames, as the edit button does.
        if (hdr && (hdr->idFrom == IDC_MENU_LIST || hdr->idFrom == IDC_MENU_TREE) && hdr->code == NM_DBLCLK) {
            m_treeFocus = hdr->idFrom == IDC_MENU_TREE;
            EditNode();
        }
        break;
    }
    default: break;
    }
    return CDlgBase::WindowProc(message, wParam, lParam);
}
