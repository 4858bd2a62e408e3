#include "SplashWnd.h"

#include <memory>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "win32ce/win32ce.h"

using zul_text::CZulString;

namespace {

TSplashHost g_host;
CSplashWnd* g_current = nullptr;
HBITMAP g_bitmap = nullptr;
BITMAP g_bitmapSize{};
bool g_progressRequested = false;
bool g_progressWanted = false;

constexpr wchar_t kClassName[] = L"VlxSplash";
constexpr UINT kProgressId = 1;
constexpr COLORREF kNoticeColour = 0x404040;

void FailedCheck(int line, const wchar_t* what) {
    if (g_host.failedCheck) g_host.failedCheck(line, what);
    else zul_AssertFailed(".\\Splash", line, what);
}

int DisplayMode() { return g_host.displayMode ? g_host.displayMode() : 0; }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

void DeleteBitmap() {
    if (g_bitmap) DeleteObject(g_bitmap);
    g_bitmap = nullptr;
}

LOGFONT NoticeFont(int displayMode) {
    LOGFONT lf{};
    const bool small = displayMode == 1;
    lf.lfHeight = small ? -10 : -14;
    lf.lfWeight = small ? 400 : 700;
    wcscpy(lf.lfFaceName, L"Tahoma");
    return lf;
}

} // namespace

void SetSplashHost(const TSplashHost& host) { g_host = host; }

CZulString GetSplashFileName(const CZulString& folder, int edition, int displayMode, int screenHeight) {
    const wchar_t* key = L"";
    switch (edition) {
    case 0: key = L"VELTRA_Terra"; break;
    case 1: key = L"VELTRA_Crew"; break;
    case 2: key = L"VELTRA_Plan"; break;
    case 3: key = L"VELTRA_VX"; break;
    case 5: key = L"VELTRA_VX_Farm"; break;
    case 6: key = L"VELTRA_Mapper"; break;
    default: FailedCheck(__LINE__, L"no splash picture for this edition");
    }
    const wchar_t* suffix = L"";
    switch (displayMode) {
    case 0: suffix = screenHeight == 800 ? L"_480x800.bmp" : L"_480x640.bmp"; break;
    case 1: suffix = L"_320x240.bmp"; break;
    case 2: suffix = L"_1024x600.bmp"; break;
    case 3: suffix = L"_640x480.bmp"; break;
    default: FailedCheck(__LINE__, L"no splash picture for this display mode");
    }
    return folder + L"/" + key + suffix;
}

int GetSplashProgressBarHeight(int displayMode, int screenHeight) {
    const int height = displayMode == 1 ? 8 : 16;
    return screenHeight == 800 ? 2 * height : height;
}

void ShowSplashScreen(bool withProgress) {
    if (withProgress) g_progressRequested = true;
    CZulString folder;
    if (g_host.imagesFolder) g_host.imagesFolder(folder);
    const CZulString path =
        GetSplashFileName(folder, g_host.edition ? g_host.edition() : 3, DisplayMode(), ScreenHeight());
    // No picture for this screen: no splash, and nothing to tell the user.
    if (!zul_util::FileExists(path)) return;
    HBITMAP bitmap = g_host.loadPicture ? g_host.loadPicture(path.c_str()) : nullptr;
    if (!bitmap) {
        FailedCheck(__LINE__, L"the splash picture cannot be loaded");
        return;
    }
    CSplashWnd::Show(bitmap, g_progressRequested);
}

void CSplashWnd::Show(HBITMAP bitmap, bool withProgress) {
    if (g_current) {
        // The splash that is up keeps its own picture.
        if (bitmap != g_bitmap) DeleteObject(bitmap);
        return;
    }
    g_progressWanted = withProgress;
    DeleteBitmap();
    g_bitmap = bitmap;
    auto* splash = new CSplashWnd();
    g_current = splash;
    if (!splash->CreateSplash()) {
        // A window that was made and destroyed took its object along; otherwise it goes here.
        if (g_current == splash) delete splash;
        return;
    }
    splash->UpdateWindow();
}

BOOL CSplashWnd::CreateSplash() {
    GetObject(g_bitmap, sizeof g_bitmapSize, &g_bitmapSize);
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hInstance = AfxGetInstanceHandle();
        // No cursor and no class icon: the touch screen shows neither.
        wc.lpszClassName = kClassName;
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const BOOL made = CreateEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, screen, nullptr, 0);
    if (made && g_host.pushTopLevel) g_host.pushTopLevel(m_hWnd);
    return made && m_hWnd;
}

CSplashWnd::~CSplashWnd() {
    if (g_current != this) FailedCheck(__LINE__, L"a splash that is not the current one goes");
    g_current = nullptr;
}

void CSplashWnd::PostNcDestroy() { delete this; }

CSplashWnd* CSplashWnd::GetCurrent() { return g_current; }

CProgressCtrl* CSplashWnd::GetProgressBar() {
    return g_progressWanted && m_progress.m_hWnd && ::IsWindow(m_progress.m_hWnd) ? &m_progress : nullptr;
}

RECT CSplashWnd::GetNoticeRect() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int mode = DisplayMode();
    RECT r = client;
    r.bottom = client.bottom - (GetSplashProgressBarHeight(mode, ScreenHeight()) + 2);
    r.top = r.bottom + 2 * NoticeFont(mode).lfHeight;
    return r;
}

int CSplashWnd::OnCreate() {
    MakeSplashFullScreen(this);
    if (g_progressWanted) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        RECT bar{client.left + 4, 0, client.right - 4, client.bottom - 4};
        bar.top = bar.bottom - GetSplashProgressBarHeight(DisplayMode(), ScreenHeight());
        m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, bar, this, kProgressId);
    }
    return 0;
}

void CSplashWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // Stretched over the whole screen, whatever the picture's own size.
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, g_bitmap);
    StretchBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, source, 0, 0,
               g_bitmapSize.bmWidth, g_bitmapSize.bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);

    const LOGFONT lf = NoticeFont(DisplayMode());
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT text = GetNoticeRect();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kNoticeColour);
    CZulString notice;
    if (g_host.noticeLine) g_host.noticeLine(notice);
    DrawText(dc, notice.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CSplashWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        if (CWnd::WindowProc(message, wParam, lParam) == -1) return -1;
        return OnCreate();
    case WM_PAINT: OnPaint(); return 0;
    case WM_ACTIVATE: {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        // Only when it comes up: pulling the foreground back while the main frame takes it
        // would make the two windows fight for ever.
        if (LOWORD(wParam) != WA_INACTIVE) MakeSplashFullScreen(this);
        return r;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void MakeSplashFullScreen(CWnd* wnd) {
    if (!wnd || !wnd->m_hWnd) return;
    // Our screen has no task bar, input panel or menu bar to push away: covering the
    // screen and coming to the front is all there is to do.
    if (::GetForegroundWindow() != wnd->m_hWnd) ::SetForegroundWindow(wnd->m_hWnd);
    ::SetWindowPos(wnd->m_hWnd, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                   SWP_NOACTIVATE);
}

void HideSplashScreen() {
    if (CSplashWnd* splash = g_current) {
        if (g_host.removeTopLevel) g_host.removeTopLevel(splash->m_hWnd);
        // The object deletes itself with its window, the progress bar goes with it.
        splash->DestroyWindow();
    }
    DeleteBitmap();
}

void HideSplashWindow() {
    if (g_current) g_current->ShowWindow(SW_HIDE);
}

void SetSplashProgressRange(int steps) {
    CProgressCtrl* bar = g_current ? g_current->GetProgressBar() : nullptr;
    if (!bar) return;
    bar->SetRange(0, static_cast<short>(steps));
    bar->SetStep(1);
    bar->SetPos(0);
}

void StepSplashProgress() {
    if (CProgressCtrl* bar = g_current ? g_current->GetProgressBar() : nullptr) bar->StepIt();
}

bool IsSplashProgressRequested() { return g_progressRequested; }
