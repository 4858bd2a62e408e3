// The list control with a check box in front of every row, the saved column layout of a
// list ("/columns.ini" in the program data folder), and two small helpers of the screens.
#pragma once

#include <set>
#include <vector>

#include "baseutil/zul_ini.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_menu.h"

// Sent to the parent before a check changes: wParam the new check (0 or 1), lParam the
// row's item data; zero refuses the change.
constexpr UINT ZUL_WM_CHECK_CHANGING = 0x8AF2;
// Commands of the context menu.
constexpr UINT ZUL_CMD_CHECK_SELECTED = 14;
constexpr UINT ZUL_CMD_UNCHECK_SELECTED = 15;

class CCheckListCtrl : public CListCtrl {
public:
    ~CCheckListCtrl() override;
    // Full-row selection and check boxes.
    void SetCheckBoxStyle();
    void AddGridLines();
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool IsReadOnly() const { return m_readOnly; }
    CCheckListCtrl& SetAskParent(bool ask);
    CCheckListCtrl& SetRowToggle(bool toggle);
    // A click on this row changes nothing (the index stays locked while the control lives).
    void AddLockedItem(int item) { m_locked.insert(item); }
    int InsertItem(int item, LPCWSTR text);
    int InsertCheckedItem(int item, LPCWSTR text, BOOL check, LPARAM data);
    void CheckAll();
    void UncheckAll();
    // The check of every selected row; the last result, -1 when nothing is selected.
    int SetCheckSelected(BOOL check);
    // Right edge of the check box in a row; 0 while it is not known.
    int GetCheckBoxWidth();
    // Several rows picked at once: a tap on a check box then keeps the selection.
    void SetMultiSelectMode(bool on) { m_multiSelect = on; }
    bool IsMultiSelectMode() const { return m_multiSelect; }

    // The context menu's entries for the selection: "Check" and "Uncheck" as they apply.
    void PrepareContextMenu(HMENU popup);
    void OnContextCommand(UINT id);
    // A click on the list; TRUE keeps it from the parent.
    virtual BOOL OnItemClick(NMHDR* header, LRESULT* result);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    BOOL OnItemChanging(const NMLISTVIEW* change, LRESULT* result);
    void CancelMultiSelect();

    bool m_readOnly = false;
    bool m_askParent = false;
    bool m_rowToggle = true;
    int m_checkBoxWidth = 0;
    bool m_multiSelect = false;
    std::set<int> m_locked;
};

// One list's column layout: read at construction, written at destruction.
class CColumnSettings {
public:
    explicit CColumnSettings(const zul_text::CZulString& section);
    ~CColumnSettings();
    CColumnSettings(const CColumnSettings&) = delete;
    CColumnSettings& operator=(const CColumnSettings&) = delete;

    int GetCount() const { return static_cast<int>(m_columns.size()); }
    // Null for an index out of range.
    const wchar_t* GetId(int index) const;
    bool IsShown(int index) const;
    int GetWidth(int index) const;
    void Clear() { m_columns.clear(); }
    void Add(const zul_text::CZulString& id, bool shown, int width);
    bool ReadFailed() const { return m_readFailed; }

private:
    struct ColumnSetting {
        zul_text::CZulString id, shown, width;
    };
    zul_text::CZulString GetValue(const zul_text::CZulString& key) const;
    zul_text::CZulString m_path;
    zul_util::IniTree m_tree;
    zul_text::CZulString m_section;
    bool m_readFailed = false;
    std::vector<ColumnSetting> m_columns;
};

// Selects the first entry whose item data is `data` (TRUE); otherwise the last entry before
// it carrying `fallbackData`, or entry 0 (FALSE).
BOOL SelectComboByItemData(CComboBox* combo, int data, int fallbackData);
// "Prism", "Non-Prism", "Long Non-Prism", "Tape" or "Sheet" (type 4), translated; empty
// for other types.
zul_text::CZulString GetReflectorTypeText(int type, int unused, bool tape);
