#include "MenuSel/MenuEditItemDlg.h"

#include "DrevikMenu/MenuCatalogue.h"
#include "baseutil/zul_trace.h"
#include "uikit/menuwnd.h"

namespace {
constexpr const char* kSource = ".\\MenuSel\\MenuEditItemDlg";
}

LRESULT CMenuIconStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT r{};
    ::GetClientRect(m_hWnd, &r);
    if (m_bitmap) DrawBitmapStretched(dc, 0, 0, r.right, r.bottom, m_bitmap, false);
    EndPaint(m_hWnd, &ps);
    return 0;
}

CMenuEditItemDlg::CMenuEditItemDlg(CWnd* parent, XmlMenuNode* node, XmlMenuFile& file)
    : CDlgBase(ResDefSet(29019, 29020, 29018, 29021), parent, true), m_node(node), m_file(file) {
    if (!m_node) zul_AssertFailed(kSource, __LINE__, L"no menu node to edit");
}

CMenuEditItemDlg::~CMenuEditItemDlg() {
    if (m_icon) DeleteObject(m_icon);
}

int CMenuEditItemDlg::GetNodeBitmap(const XmlMenuNode* node) {
    const int platform = GetMenuPlatform();
    if (!node || !node->HasId(platform)) return 0;
    return GetCatalogueBitmap(node->GetId(platform));
}

BOOL CMenuEditItemDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    HideMenuButton();
    UseOkButton();
    UseCancelButton();
    if (!m_node) {
        zul_AssertFailed(kSource, __LINE__, L"no menu node to edit");
        return TRUE;
    }
    if (m_node->HasTranslated()) SetDlgItemText(IDC_EDIT_ITEM_CAPTION, m_node->GetTranslated().c_str());
    if (const int bitmap = GetNodeBitmap(m_node)) {
        CBitmap icon;
        if (icon.LoadBitmap(static_cast<UINT>(bitmap), AfxGetResourceHandle())) {
            m_icon = static_cast<HBITMAP>(icon.Detach());
            m_iconControl.SubclassDlgItem(IDC_EDIT_ITEM_ICON, this);
            m_iconControl.SetBitmap(m_icon);
        }
    }
    SetDlgItemText(IDC_EDIT_ITEM_NAME, m_node->GetName().c_str());
    Layout();
    return TRUE;
}

void CMenuEditItemDlg::Layout() {
    // The icon centred at its own top; the name at the left edge 4 pixels below it.
    CWnd* icon = FindDlgItem(IDC_EDIT_ITEM_ICON, false);
    CWnd* name = FindDlgItem(IDC_EDIT_ITEM_NAME, false);
    if (!icon || !name) return;
    RECT client{}, iconRect{}, nameRect{};
    GetClientRect(&client);
    icon->GetWindowRect(&iconRect);
    ScreenToClient(&iconRect);
    name->GetWindowRect(&nameRect);
    ScreenToClient(&nameRect);
    const int iconWidth = iconRect.right - iconRect.left;
    icon->SetWindowPos(nullptr, (client.right - iconWidth) / 2, iconRect.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    name->SetWindowPos(nullptr, 0, iconRect.bottom + 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMenuEditItemDlg::OnOK() {
    zul_text::CZulString caption;
    GetDlgItemText(IDC_EDIT_ITEM_CAPTION, caption);
    // An empty box leaves the node as it is: a caption once given is not removed here.
    if (m_node && !caption.IsEmpty()) {
        m_node->SetTranslated(caption);
        m_file.SetModified();
    }
    CDlgBase::OnOK();
}
