// The dialog painter: the shared background picture, painting it and the control brushes
// cut from it.
#include "baseutil/zul_paths.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "uikit/dlgdef.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "DlgPainter";

struct TPicture {
    HBITMAP bitmap = nullptr;
    SIZE size{};
    int mode = -1;
};
TPicture& Picture() {
    static TPicture p;
    return p;
}

zul_text::CZulString PictureName(int mode) {
    const bool ag = GetProductEdition() == 5;
    switch (mode) {
    case DISPLAY_VGA: return ag ? L"/bkgnd_vlx_ag_ppc" : L"/bkgnd_Veltra_ppc";
    case DISPLAY_QVGA: return ag ? L"/bkgnd_vlx_ag" : L"/bkgnd_Veltra";
    case DISPLAY_VGA_WIDE: return ag ? L"/bkgnd_vlx_ag_ppc_wide" : L"/bkgnd_Veltra_ppc_wide";
    default: return ag ? L"/bkgnd_vlx_ag_ic" : L"/bkgnd_Veltra_IC";
    }
}

void LoadPicture() {
    TPicture& p = Picture();
    if (p.bitmap) return;
    zul_text::CZulString path;
    GetProgramImagesFolder(path);
    p.mode = GetDisplayMode();
    path += PictureName(p.mode);
    path += GetColorSchemeSuffix();
    path += L".bmp";
    if (!zul_util::FileExists(path)) {
        zul_AssertFailed(kSource, 284, path.c_str());
        return;
    }
    HBITMAP file = SHLoadDIBitmap(path.c_str());
    if (!file) {
        zul_AssertFailed(kSource, 288, path.c_str());
        return;
    }
    BITMAP bm{};
    GetObject(file, sizeof(bm), &bm);
    SIZE display{};
    GetDisplaySize(display);
    if (bm.bmWidth >= display.cx && bm.bmHeight >= display.cy) {
        p.bitmap = file;
        p.size = SIZE{bm.bmWidth, bm.bmHeight};
        return;
    }
    // A smaller picture is stretched once to the display, not on every paint.
    HDC screen = GetDC(nullptr);
    p.bitmap = CreateCompatibleBitmap(screen, display.cx, display.cy);
    ReleaseDC(nullptr, screen);
    {
        CZulMemDC to(static_cast<HDC>(nullptr), p.bitmap), from(static_cast<HDC>(nullptr), file);
        if (to.IsValid() && from.IsValid() &&
            StretchBlt(to, 0, 0, display.cx, display.cy, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY))
            p.size = display;
    }
    DeleteObject(file);
}
} // namespace

void ReloadDialogBackground(bool force) {
    TPicture& p = Picture();
    if (!force && p.bitmap && p.mode == GetDisplayMode()) return;
    if (p.bitmap) DeleteObject(p.bitmap);
    p = TPicture{};
    LoadPicture();
}

void ReloadDialogBackgroundIfModeChanged() { ReloadDialogBackground(false); }

HBITMAP GetDialogBackground(SIZE* size) {
    if (size) *size = Picture().size;
    return Picture().bitmap;
}

void RedrawWindowBackground(HWND wnd) {
    if (wnd) ::InvalidateRect(wnd, nullptr, TRUE);
}

CZulMemDC::CZulMemDC(HDC dc, HBITMAP bitmap) {
    if (!bitmap) {
        zul_AssertFailed(kSource, 77);
        return;
    }
    m_hDC = ::CreateCompatibleDC(dc);
    if (!m_hDC) return;
    m_old = ::SelectObject(m_hDC, bitmap);
    if (!m_old) {
        zul_AssertFailed(kSource, 69);
        ::DeleteDC(m_hDC);
        m_hDC = nullptr;
    }
}

CZulMemDC::~CZulMemDC() {
    if (!m_hDC) return;
    ::SelectObject(m_hDC, m_old);
    ::DeleteDC(m_hDC);
    m_hDC = nullptr;
}

CDlgPainter::CDlgPainter() : m_nullBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) {
    CreateSolidBrush(ZulColors::GetColor(2));
    LoadPicture();
}

CDlgPainter::~CDlgPainter() { Reset(); }

void CreateDlgPainter(std::unique_ptr<CDlgPainter>& out) { out = std::make_unique<CDlgPainter>(); }
void DeleteDlgPainter(std::unique_ptr<CDlgPainter>& painter) { painter.reset(); }

void CDlgPainter::Reset() {
    m_paintRect = RECT{};
    for (auto& [wnd, brush] : m_ctlBrushes) ::DeleteObject(brush);
    m_ctlBrushes.clear();
}

BOOL CDlgPainter::EraseBackground(CDC* dc, CWnd* wnd) {
    if (!dc || !wnd) return FALSE;
    RECT r;
    wnd->GetClientRect(&r);
    return PaintRect(dc, r);
}

BOOL CDlgPainter::PaintRect(CDC* dc, const RECT& rect) {
    m_paintRect = rect;
    SIZE size{};
    HBITMAP picture = GetDialogBackground(&size);
    bool painted = false;
    if (picture && dc) {
        CZulMemDC mem(dc, picture);
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        if (mem.IsValid()) {
            m_stretched = size.cx < w || size.cy < h;
            painted = m_stretched ? StretchBlt(*dc, rect.left, rect.top, w, h, mem, 0, 0, size.cx, size.cy, SRCCOPY)
                                  : BitBlt(*dc, rect.left, rect.top, w, h, mem, 0, 0, SRCCOPY);
        }
    }
    if (!painted && dc) dc->FillSolidRect(&rect, ZulColors::GetColor(0));
    return TRUE;
}

HBRUSH CDlgPainter::ControlBrush(CWnd* dlg, CDC* dc, CWnd* control) {
    if (!control || !control->m_hWnd) return *this;
    auto found = m_ctlBrushes.find(control->m_hWnd);
    if (found != m_ctlBrushes.end()) return found->second;
    SIZE size{};
    HBITMAP picture = GetDialogBackground(&size);
    if (!picture || !dlg) return *this;
    RECT r;
    ::GetWindowRect(control->m_hWnd, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(dlg->m_hWnd, &tl);
    ::ScreenToClient(dlg->m_hWnd, &br);
    const int w = br.x - tl.x, h = br.y - tl.y;
    if (w <= 0 || h <= 0) return *this;
    HBITMAP cut = ::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, w, h);
    bool copied = false;
    {
        CZulMemDC to(dc, cut), from(dc, picture);
        if (to.IsValid() && from.IsValid()) {
            const int pw = m_paintRect.right - m_paintRect.left, ph = m_paintRect.bottom - m_paintRect.top;
            if (m_stretched && pw > 0 && ph > 0) {
                // The same part of the picture the stretched background shows behind the control.
                const int sx = tl.x * size.cx / pw, sy = tl.y * size.cy / ph;
                const int sw = w * size.cx / pw, sh = h * size.cy / ph;
                copied = StretchBlt(to, 0, 0, w, h, from, sx, sy, sw, sh, SRCCOPY);
            } else {
                copied = BitBlt(to, 0, 0, w, h, from, tl.x, tl.y, SRCCOPY);
            }
        }
    }
    HBRUSH brush = copied ? ::CreatePatternBrush(cut) : nullptr;
    if (cut) ::DeleteObject(cut);
    if (!brush) return *this;
    if (!m_ctlBrushes.emplace(control->m_hWnd, brush).second) {
        zul_AssertFailed(kSource, 172);
        ::DeleteObject(brush);
        return *this;
    }
    return brush;
}

HBRUSH CDlgPainter::CtlColor(CWnd* dlg, CDC* dc, CWnd* control, UINT type) {
    if (!dc) return *this;
    dc->SetTextColor(ZulColors::GetColor(3));
    dc->SetBkColor(ZulColors::GetColor(2));
    const LONG style = control ? control->GetStyle() : 0;
    const bool readOnlyMultiLine = (style & 0x800) && (style & 0x4);
    switch (type) {
    case CTLCOLOR_EDIT:
    case CTLCOLOR_LISTBOX: dc->SetBkMode(OPAQUE); return *this;
    case CTLCOLOR_BTN:
        if ((style & 0x200000) && readOnlyMultiLine) {
            dc->SetBkMode(OPAQUE);
            return *this;
        }
        return ControlBrush(dlg, dc, control);
    default:
        if (readOnlyMultiLine) {
            dc->SetBkMode(OPAQUE);
            return *this;
        }
        dc->SetBkMode(TRANSPARENT);
        return ControlBrush(dlg, dc, control);
    }
}
