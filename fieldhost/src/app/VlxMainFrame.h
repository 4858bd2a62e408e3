// The main window: hosts the icon menus below the title bar and receives their commands.
#pragma once

#include <vector>

#include "DrevikMenu/DrevikMenu.h"
#include "mfcce/mfc_app.h"

class CVlxMainFrame : public CFrameWnd, public DrevikMenu {
public:
    CVlxMainFrame();
    // Commands that reached the frame, in order (the screens they open are not built yet).
    const std::vector<int>& GetReceivedCommands() const { return m_commands; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    std::vector<int> m_commands;
};
