#include "app/VlxMainFrame.h"

#include "app/VlxMainApp.h"
#include "baseutil/zul_trace.h"

CVlxMainFrame::CVlxMainFrame() : DrevikMenu(this) {}

LRESULT CVlxMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        const LRESULT r = CFrameWnd::WindowProc(message, wParam, lParam);
        Rebuild();
        return r;
    }
    case WM_COMMAND: {
        const int command = LOWORD(wParam);
        m_commands.push_back(command);
        if (command == static_cast<int>(kCmdAppExit)) {
            DestroyWindow();
            return 0;
        }
        if (command != static_cast<int>(kCmdMenuChanged)) ZUL_SUBSYSTEM_MISSING("menu command handlers", ".\\MainFrm");
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: OnKey(static_cast<UINT>(wParam), message == WM_KEYDOWN); return 0;
    case kMsgStartupDone: return 0;
    case WM_DESTROY: PostQuitMessage(0); break;
    default: break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CVlxMainFrame::PostNcDestroy() {
    // The application object owns the frame object; only the window is gone.
}
