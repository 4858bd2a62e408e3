// Property sheets and pages.
#include "mfcce/mfc_sheet.h"

#include <algorithm>

#include "baseutil/zul_trace.h"

namespace {

const int kTabDlu = 14;
const int kButtonDlu = 14;
const int kMargin = 4;

LRESULT NotifyPage(CPropertyPage* page, UINT code) {
    NMHDR hdr{page->GetParent() ? page->GetParent()->m_hWnd : nullptr, 0, code};
    return ::SendMessage(page->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
}

// A page's template as a child of the sheet: no caption, no frame, not a popup.
void MakeChildTemplate(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4) return;
    DWORD style = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
    style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | WS_BORDER);
    style |= WS_CHILD | DS_CONTROL;
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>((style >> (8 * i)) & 0xFF);
}

} // namespace

// Pages -------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT) : CDialog(templateId) {
    m_hPageResource = AfxFindResourceHandle(m_lpszTemplateName, nullptr);
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
// A page ends nothing: the sheet does.
void CPropertyPage::OnOK() { m_bModified = FALSE; }
void CPropertyPage::OnCancel() {}
void CPropertyPage::SetModified(BOOL changed) { m_bModified = changed; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom && m_pSheet && hdr->hwndFrom == m_pSheet->m_hWnd) {
        switch (hdr->code) {
        case PSN_SETACTIVE: *result = OnSetActive() ? 0 : -1; return TRUE;
        case PSN_KILLACTIVE: *result = OnKillActive() ? FALSE : TRUE; return TRUE;
        case PSN_APPLY: *result = OnApply() ? 0 : 1; return TRUE;
        case PSN_RESET:
            OnReset();
            *result = 0;
            return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Sheets ------------------------------------------------------------------------------------

CPropertySheet::CPropertySheet(LPCWSTR caption, CWnd* parent, UINT selectPage)
    : m_strCaption(caption ? caption : L""), m_startPage(selectPage) {
    m_pParentWnd = parent;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    page->m_pSheet = this;
    m_pages.push_back(page);
    if (m_hWnd) {
        std::vector<uint8_t> bytes;
        TMfcDlgTemplate t;
        if (MfcFindDialogTemplate(page->m_hPageResource, page->m_lpszTemplateName, bytes))
            MfcParseDialogTemplate(bytes.data(), bytes.size(), t);
        m_pageTemplates.push_back(bytes);
        std::wstring label = page->m_strCaption.GetLength() ? std::wstring(page->m_strCaption.GetString()) : t.caption;
        TCITEM item{TCIF_TEXT, 0, 0, label.data(), 0, -1, 0};
        SendDlgItemMessage(AFX_IDC_TAB_CONTROL, TCM_INSERTITEM, m_pages.size() - 1, reinterpret_cast<LPARAM>(&item));
    }
}

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    if (index == m_active && GetPageCount() > 1) Enter(index == 0 ? 1 : index - 1);
    if (page->m_hWnd) page->DestroyWindow();
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    if (index < static_cast<int>(m_pageTemplates.size())) m_pageTemplates.erase(m_pageTemplates.begin() + index);
    if (m_hWnd) SendDlgItemMessage(AFX_IDC_TAB_CONTROL, TCM_DELETEITEM, static_cast<WPARAM>(index));
    if (m_active > index) --m_active;
    else if (m_active == index) m_active = -1;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

INT_PTR CPropertySheet::DoModal() {
    if (m_pages.empty()) {
        zul_Trace("CPropertySheet::DoModal: a sheet without pages");
        return -1;
    }
    // The sheet is as large as its largest page, with the tabs above and the buttons below.
    m_pageTemplates.clear();
    int cx = 60, cy = 30;
    std::vector<std::wstring> labels;
    for (CPropertyPage* page : m_pages) {
        std::vector<uint8_t> bytes;
        TMfcDlgTemplate t;
        if (!MfcFindDialogTemplate(page->m_hPageResource, page->m_lpszTemplateName, bytes) ||
            !MfcParseDialogTemplate(bytes.data(), bytes.size(), t)) {
            zul_Trace("CPropertySheet::DoModal: a page has no template in its library");
            return -1;
        }
        cx = std::max(cx, static_cast<int>(t.cx));
        cy = std::max(cy, static_cast<int>(t.cy));
        m_pageTemplates.push_back(std::move(bytes));
    }
    int tabHeight = cy + kTabDlu + 2;
    // The tab control takes the fixed place above the buttons.
    zul_mfc::CDialogDecl placed(m_strCaption.GetString(), cx + 2 * kMargin, tabHeight + 3 * kMargin + kButtonDlu);
    placed.Id(0).Style(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    placed.CustomControlAt(AFX_IDC_TAB_CONTROL, WC_TABCONTROL, kMargin, kMargin, cx, tabHeight,
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    placed.Control(IDOK, zul_mfc::ECtlKind::DefPushButton, L"OK", 0, zul_mfc::ERow::Bottom);
    placed.Control(IDCANCEL, zul_mfc::ECtlKind::PushButton, L"Cancel", 0, zul_mfc::ERow::Bottom);
    m_template = placed.Build(MfcDisplayMode());
    m_lpDialogTemplate = m_template.data();
    m_active = -1;
    INT_PTR r = CDialog::DoModal();
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->DestroyWindow();
    m_active = -1;
    return r;
}

BOOL CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND tab = ::GetDlgItem(m_hWnd, AFX_IDC_TAB_CONTROL);
    for (size_t i = 0; i < m_pages.size(); ++i) {
        TMfcDlgTemplate t;
        MfcParseDialogTemplate(m_pageTemplates[i].data(), m_pageTemplates[i].size(), t);
        std::wstring label =
            m_pages[i]->m_strCaption.GetLength() ? std::wstring(m_pages[i]->m_strCaption.GetString()) : t.caption;
        TCITEM item{TCIF_TEXT, 0, 0, label.data(), 0, -1, 0};
        ::SendMessage(tab, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
    }
    RECT r;
    ::GetWindowRect(tab, &r);
    ScreenToClient(&r);
    ::SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    InflateRect(&r, -2, -2);
    m_pageArea = r;
    int start = static_cast<int>(m_startPage) < GetPageCount() ? static_cast<int>(m_startPage) : 0;
    Enter(start);
    return TRUE;
}

BOOL CPropertySheet::LeaveActive() {
    CPropertyPage* page = GetActivePage();
    if (!page || !page->m_hWnd) return TRUE;
    return NotifyPage(page, PSN_KILLACTIVE) ? FALSE : TRUE;
}

// Shows a page, making its window the first time.
BOOL CPropertySheet::Enter(int index) {
    CPropertyPage* page = GetPage(index);
    if (!page) return FALSE;
    if (!page->m_hWnd) {
        std::vector<uint8_t> bytes = m_pageTemplates[static_cast<size_t>(index)];
        MakeChildTemplate(bytes);
        if (!page->CreateIndirect(bytes.data(), this)) {
            zul_Trace("CPropertySheet: page %d could not be made", index);
            return FALSE;
        }
        // Above the tabs, so it shows; its controls come first in the tab order.
        ::SetWindowPos(page->m_hWnd, HWND_TOP, m_pageArea.left, m_pageArea.top, m_pageArea.right - m_pageArea.left,
                       m_pageArea.bottom - m_pageArea.top, SWP_NOACTIVATE);
    }
    if (NotifyPage(page, PSN_SETACTIVE) == -1) return FALSE;
    if (CPropertyPage* old = GetActivePage(); old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
    m_active = index;
    page->ShowWindow(SW_SHOW);
    SendDlgItemMessage(AFX_IDC_TAB_CONTROL, TCM_SETCURSEL, static_cast<WPARAM>(index));
    return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return FALSE;
    if (index == m_active) return TRUE;
    if (!m_hWnd) {
        m_startPage = static_cast<UINT>(index);
        return TRUE;
    }
    return LeaveActive() && Enter(index);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == AFX_IDC_TAB_CONTROL) {
        if (hdr->code == TCN_SELCHANGING) {
            *result = LeaveActive() ? FALSE : TRUE;
            return TRUE;
        }
        if (hdr->code == TCN_SELCHANGE) {
            int i = static_cast<int>(SendDlgItemMessage(AFX_IDC_TAB_CONTROL, TCM_GETCURSEL));
            if (!Enter(i)) SendDlgItemMessage(AFX_IDC_TAB_CONTROL, TCM_SETCURSEL, static_cast<WPARAM>(m_active));
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CPropertySheet::OnOK() {
    if (!LeaveActive()) return;
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && NotifyPage(page, PSN_APPLY)) {
            SetActivePage(page);
            return;
        }
    EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) NotifyPage(page, PSN_RESET);
    EndDialog(IDCANCEL);
}
