#include "uikit/checklist.h"

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = ".\\CheckListCtrl";
// The platform's list draws a row's check box from x 3, 11 wide, with 2 pixels after it.
constexpr int kPlatformCheckBoxRight = 3 + 11 + 2;

bool StateImageChanges(const NMLISTVIEW* change) {
    return (change->uChanged & LVIF_STATE) && ((change->uOldState ^ change->uNewState) & LVIS_STATEIMAGEMASK) != 0;
}

std::vector<CZulString> SplitAtBlanks(const CZulString& text) {
    std::vector<CZulString> out;
    int pos = 0;
    for (CZulString token = text.Tokenize(L" ", pos); pos >= 0; token = text.Tokenize(L" ", pos)) out.push_back(token);
    return out;
}

} // namespace

// ---- the check list ----

CCheckListCtrl::~CCheckListCtrl() { m_locked.clear(); }

void CCheckListCtrl::SetCheckBoxStyle() {
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
}

void CCheckListCtrl::AddGridLines() { SetExtendedStyle(GetExtendedStyle() | LVS_EX_GRIDLINES); }

CCheckListCtrl& CCheckListCtrl::SetAskParent(bool ask) {
    m_askParent = ask;
    return *this;
}

CCheckListCtrl& CCheckListCtrl::SetRowToggle(bool toggle) {
    m_rowToggle = toggle;
    return *this;
}

int CCheckListCtrl::InsertItem(int item, LPCWSTR text) { return CListCtrl::InsertItem(item, text); }

int CCheckListCtrl::InsertCheckedItem(int item, LPCWSTR text, BOOL check, LPARAM data) {
    const int index = InsertItem(item, text);
    if (index < 0) return index;
    SetItemData(index, static_cast<DWORD_PTR>(data));
    SetCheck(index, check);
    return index;
}

void CCheckListCtrl::CheckAll() {
    for (int i = 0; i < GetItemCount(); ++i) SetCheck(i, TRUE);
}

void CCheckListCtrl::UncheckAll() {
    for (int i = 0; i < GetItemCount(); ++i) SetCheck(i, FALSE);
}

int CCheckListCtrl::SetCheckSelected(BOOL check) {
    int result = -1;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) result = SetCheck(i, check);
    return result;
}

int CCheckListCtrl::GetCheckBoxWidth() {
    if (m_checkBoxWidth == 0 && (GetExtendedStyle() & LVS_EX_CHECKBOXES)) m_checkBoxWidth = kPlatformCheckBoxRight;
    return m_checkBoxWidth;
}

void CCheckListCtrl::CancelMultiSelect() {
    m_multiSelect = false;
    for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
}

BOOL CCheckListCtrl::OnItemClick(NMHDR* header, LRESULT*) {
    if (m_readOnly) return TRUE;
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    const int item = click ? click->iItem : -1;
    if (item >= 0) {
        if (m_locked.count(item)) return FALSE;
        if (click->ptAction.x < GetCheckBoxWidth()) {
            // A tap on the check box picks this row alone.
            if (!m_multiSelect) CancelMultiSelect();
            SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        } else if (m_rowToggle) {
            SetCheck(item, !GetCheck(item));
        }
    }
    return m_locked.empty() ? TRUE : FALSE;
}

BOOL CCheckListCtrl::OnItemChanging(const NMLISTVIEW* change, LRESULT* result) {
    *result = 0;
    const bool imageChanges = StateImageChanges(change);
    if (m_readOnly) {
        if (!imageChanges) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (!m_askParent || !imageChanges) return FALSE;
    HWND parent = ::GetParent(GetSafeHwnd());
    if (!parent) return FALSE;
    const WPARAM newCheck = ((change->uNewState & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (::SendMessage(parent, ZUL_WM_CHECK_CHANGING, newCheck, change->lParam) != 0) return FALSE;
    *result = 1;
    return TRUE;
}

BOOL CCheckListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT local = 0;
        LRESULT* out = result ? result : &local;
        if (header->code == static_cast<UINT>(NM_CLICK)) return OnItemClick(header, out);
        if (header->code == static_cast<UINT>(LVN_ITEMCHANGING))
            return OnItemChanging(reinterpret_cast<const NMLISTVIEW*>(header), out);
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

void CCheckListCtrl::PrepareContextMenu(HMENU popup) {
    bool unchecked = false, checked = false, any = false;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
        any = true;
        (GetCheck(i) ? checked : unchecked) = true;
    }
    if (!any || !popup) return;
    if (unchecked) AppendMenu(popup, MF_STRING, ZUL_CMD_CHECK_SELECTED, zul_text::Translate(L"Check").c_str());
    if (checked) AppendMenu(popup, MF_STRING, ZUL_CMD_UNCHECK_SELECTED, zul_text::Translate(L"Uncheck").c_str());
}

void CCheckListCtrl::OnContextCommand(UINT id) {
    switch (id) {
    case ZUL_CMD_CHECK_SELECTED: SetCheckSelected(TRUE); break;
    case ZUL_CMD_UNCHECK_SELECTED: SetCheckSelected(FALSE); break;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown context command");
    }
}

// ---- column settings ----

CColumnSettings::CColumnSettings(const CZulString& section)
    : m_path(zul_util::GetProgramDataDir() + L"/columns.ini"), m_section(section) {
    if (!zul_util::ReadIniFile(m_path, m_tree, 2)) {
        m_readFailed = true;
        return;
    }
    for (const CZulString& id : SplitAtBlanks(GetValue(L"order"))) m_columns.push_back({id, L"1", L"0"});
    const std::vector<CZulString> shown = SplitAtBlanks(GetValue(L"show"));
    for (size_t i = 0; i < shown.size() && i < m_columns.size(); ++i) m_columns[i].shown = shown[i];
    const std::vector<CZulString> widths = SplitAtBlanks(GetValue(L"width"));
    for (size_t i = 0; i < widths.size() && i < m_columns.size(); ++i) m_columns[i].width = widths[i];
}

CColumnSettings::~CColumnSettings() {
    // A file that is there but could not be read keeps the other lists' sections: not written.
    if (m_readFailed && zul_util::FileExists(m_path)) {
        zul_LogW(1, L"column settings %s cannot be read; the layout of %s is not saved", m_path.c_str(),
                 m_section.c_str());
        return;
    }
    CZulString order, shown, widths;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const wchar_t* gap = i ? L" " : L"";
        order += gap + m_columns[i].id;
        shown += gap + m_columns[i].shown;
        widths += gap + m_columns[i].width;
    }
    zul_util::SetIniText(m_tree, m_section, L"order", order);
    zul_util::SetIniText(m_tree, m_section, L"show", shown);
    zul_util::SetIniText(m_tree, m_section, L"width", widths);
    if (!zul_util::WriteIniFile(m_path, m_tree, 2))
        zul_LogW(1, L"column settings %s cannot be written", m_path.c_str());
}

CZulString CColumnSettings::GetValue(const CZulString& key) const {
    return zul_util::GetIniTextOr(m_tree, m_section, key, L"");
}

const wchar_t* CColumnSettings::GetId(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return m_columns[static_cast<size_t>(index)].id.c_str();
}

bool CColumnSettings::IsShown(int index) const {
    return index >= 0 && index < GetCount() && m_columns[static_cast<size_t>(index)].shown == L"1";
}

int CColumnSettings::GetWidth(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    const CZulString& w = m_columns[static_cast<size_t>(index)].width;
    return w.IsEmpty() ? 0 : static_cast<int>(wcstol(w.c_str(), nullptr, 10));
}

void CColumnSettings::Add(const CZulString& id, bool shown, int width) {
    // Ids are separated by blanks in the file: a blank inside one would split it.
    if (id.IsEmpty() || id.Find(L' ') >= 0) {
        zul_AssertFailed(kSource, __LINE__, L"a column id must be one word");
        return;
    }
    m_columns.push_back({id, shown ? L"1" : L"0", CZulString(std::to_wstring(width).c_str())});
}

// ---- helpers ----

BOOL SelectComboByItemData(CComboBox* combo, int data, int fallbackData) {
    if (!combo) return FALSE;
    int fallback = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        const int value = static_cast<int>(combo->GetItemData(i));
        if (value == data) {
            combo->SetCurSel(i);
            return TRUE;
        }
        if (value == fallbackData) fallback = i;
    }
    combo->SetCurSel(fallback);
    return FALSE;
}

CZulString GetReflectorTypeText(int type, int, bool tape) {
    switch (type) {
    case 0: return zul_text::Translate(L"Prism");
    case 1: return zul_text::Translate(L"Non-Prism");
    case 2: return zul_text::Translate(L"Long Non-Prism");
    case 4: return zul_text::Translate(tape ? L"Tape" : L"Sheet");
    default: return {};
    }
}
