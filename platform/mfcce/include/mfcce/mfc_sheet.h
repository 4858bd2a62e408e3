// Property sheets and pages. A sheet is a modal dialog with a tab control and OK / Cancel;
// its pages are child dialogs made when first shown. Leaving a page asks it (OnKillActive),
// and a page that answers FALSE keeps the sheet where it is. A page's template comes from
// the resource library in force when the page object was made, so a library's pages find
// their own templates.
#pragma once

#include <vector>

#include "mfcce/mfc_wnd.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);

    virtual BOOL OnSetActive();
    // Validates and stores the page's data; FALSE keeps the page.
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;
    void SetModified(BOOL changed = TRUE);
    BOOL IsModified() const { return m_bModified; }
    CPropertySheet* GetSheet() const { return m_pSheet; }

    HINSTANCE m_hPageResource = nullptr;
    CString m_strCaption;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    friend class CPropertySheet;
    CPropertySheet* m_pSheet = nullptr;
    BOOL m_bModified = FALSE;
};

class CPropertySheet : public CDialog {
public:
    explicit CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    void RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Leaves the active page (which may refuse) and shows another.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    // -1 without pages or when a page has no template.
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    CString m_strCaption;

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    BOOL LeaveActive();
    BOOL Enter(int index);
    std::vector<CPropertyPage*> m_pages;
    std::vector<std::vector<uint8_t>> m_pageTemplates;
    std::vector<uint8_t> m_template;
    int m_active = -1;
    UINT m_startPage = 0;
    RECT m_pageArea{};
};
