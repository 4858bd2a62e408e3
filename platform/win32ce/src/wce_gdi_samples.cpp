// Sample screens of the drawing layer, for the render tool and for a person checking the
// drawing by eye: shapes, bitmaps and text, each a full-screen window.
#include "win32ce/win32ce.h"

#include <cstring>
#include <cwchar>

namespace {

void Shapes(HDC hdc, const RECT& client) {
    HPEN red = CreatePen(PS_SOLID, 1, RGB(200, 0, 0));
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 160));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 220, 0));
    HGDIOBJ oldPen = SelectObject(hdc, red);
    HGDIOBJ oldBrush = SelectObject(hdc, yellow);
    Rectangle(hdc, 10, 10, 70, 50);
    Ellipse(hdc, 80, 10, 140, 50);
    RoundRect(hdc, 150, 10, 210, 50, 16, 16);
    POINT star[] = {{40, 60}, {52, 100}, {20, 75}, {60, 75}, {28, 100}};
    SetPolyFillMode(hdc, WINDING);
    Polygon(hdc, star, 5);
    SelectObject(hdc, wide);
    POINT zig[] = {{80, 100}, {100, 60}, {120, 100}, {140, 60}};
    Polyline(hdc, zig, 4);
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < 8; ++i) {
        MoveToEx(hdc, 150 + i * 8, 60, nullptr);
        LineTo(hdc, 150 + i * 8 + 20, 100);
    }
    RECT focus{10, 110, client.right - 10, 130};
    DrawFocusRect(hdc, &focus);
    SetROP2(hdc, R2_XORPEN);
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    Rectangle(hdc, 20, 20, 120, 40);
    SetROP2(hdc, R2_COPYPEN);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(red);
    DeleteObject(wide);
    DeleteObject(yellow);
}

void Bitmaps(HDC hdc) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 32;
    bi.bmiHeader.biHeight = 32; // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(hdc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return;
    auto* px = static_cast<unsigned char*>(bits);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = px + (y * 32 + x) * 4;
            p[0] = static_cast<unsigned char>(x * 8); // blue grows to the right
            p[1] = static_cast<unsigned char>(y * 8); // green grows upwards (bottom-up rows)
            p[2] = (x / 8 + y / 8) % 2 ? 255 : 0;
            p[3] = 128;
        }
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(hdc, 10, 10, 32, 32, mem, 0, 0, SRCCOPY);
    StretchBlt(hdc, 50, 10, 64, 64, mem, 0, 0, 32, 32, SRCCOPY);
    TransparentImage(hdc, 120, 10, 32, 32, mem, 0, 0, 32, 32, RGB(255, 0, 0));
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(hdc, 160, 10, 32, 32, mem, 0, 0, 32, 32, half);
    BitBlt(hdc, 200, 10, 32, 32, mem, 0, 0, NOTSRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

void Texts(HDC hdc, const RECT& client) {
    struct Face {
        const wchar_t* name;
        int height;
        int weight;
    } faces[] = {{L"Tahoma", -11, FW_NORMAL},
                 {L"Tahoma", -13, FW_BOLD},
                 {L"Courier New", -12, FW_NORMAL},
                 {L"Arial", -14, FW_NORMAL}};
    int y = 4;
    SetBkMode(hdc, TRANSPARENT);
    for (const Face& f : faces) {
        LOGFONT lf{};
        lf.lfHeight = f.height;
        lf.lfWeight = f.weight;
        std::wcsncpy(lf.lfFaceName, f.name, LF_FACESIZE - 1);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(hdc, font);
        wchar_t line[80];
        std::swprintf(line, 80, L"%ls %d: Point 1001  N 5123.456 m", f.name, -f.height);
        TextOut(hdc, 6, y, line, static_cast<int>(std::wcslen(line)));
        TEXTMETRIC tm{};
        GetTextMetrics(hdc, &tm);
        y += tm.tmHeight + 2;
        SelectObject(hdc, old);
        DeleteObject(font);
    }
    RECT wrap{6, y, client.right / 2, y + 60};
    FrameRect(hdc, &wrap, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawText(hdc, L"Word wrap keeps whole words on each line of the box.", -1, &wrap, DT_WORDBREAK);
    RECT cut{client.right / 2 + 6, y, client.right - 6, y + 16};
    FrameRect(hdc, &cut, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    DrawText(hdc, L"A long single line ends with an ellipsis when it does not fit", -1, &cut,
             DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);
    LOGFONT up{};
    up.lfHeight = -12;
    up.lfEscapement = 900;
    std::wcsncpy(up.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    HFONT turned = CreateFontIndirect(&up);
    HGDIOBJ old = SelectObject(hdc, turned);
    TextOut(hdc, client.right - 20, client.bottom - 10, L"Turned text", 11);
    SelectObject(hdc, old);
    DeleteObject(turned);
}

LRESULT CALLBACK SampleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    wchar_t cls[32] = {};
    GetClassName(hwnd, cls, 32);
    if (std::wcscmp(cls, L"WceSampleShapes") == 0) Shapes(hdc, client);
    else if (std::wcscmp(cls, L"WceSampleBitmaps") == 0) Bitmaps(hdc);
    else Texts(hdc, client);
    EndPaint(hwnd, &ps);
    return 0;
}

HWND MakeSample(const wchar_t* cls) {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, cls, &wc)) {
        wc.lpfnWndProc = SampleProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = cls;
        RegisterClass(&wc);
    }
    return CreateWindowEx(0, cls, cls, WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                          GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
}

} // namespace

extern "C" void WceRegisterSampleScreens() {
    WceRegisterScreen(L"sample-shapes", [] { return MakeSample(L"WceSampleShapes"); });
    WceRegisterScreen(L"sample-bitmaps", [] { return MakeSample(L"WceSampleBitmaps"); });
    WceRegisterScreen(L"sample-text", [] { return MakeSample(L"WceSampleText"); });
}
