// A second process for the tests of windows seen across programs: shows a top-level window
// titled argv[1], of class argv[2] ("WCE_Probe" when not given), and ends when a message 0xA347 reaches it, with the
// message's wParam as exit code (99 when nothing came within ten seconds).
#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"

namespace {
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0xA347) {
        PostQuitMessage(static_cast<int>(wParam));
        return 0;
    }
    if (message == WM_TIMER) {
        PostQuitMessage(99);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    const zul_text::CZulString className = zul_text::FromUtf8(argc > 2 ? argv[2] : "WCE_Probe");
    WNDCLASS wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = className.c_str();
    if (!RegisterClass(&wc)) return 65;
    const zul_text::CZulString title = zul_text::FromUtf8(argv[1]);
    HWND w =
        CreateWindowEx(0, className.c_str(), title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    if (!w) return 66;
    SetTimer(w, 1, 10000, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    DestroyWindow(w);
    return static_cast<int>(msg.wParam);
}
