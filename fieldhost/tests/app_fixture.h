// The program's start-up in the test process, on the virtual clock, with the state that the
// menu rules see fixed; taps on menu cells and the pump of posted messages.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DrevikMenu/DrevikMenu.h"
#include "DrevikMenu/MenuCatalogue.h"
#include "MenuSel/MenuRules.h"
#include "app/VlxMainApp.h"
#include "app/VlxMainFrame.h"
#include "corekit/zul_edition.h"
#include "uikit/resslots.h"
#include "uikit/waitcursor.h"
#include "win32ce/wce_gdi.h"
#include "win32ce/wce_host.h"

class MenuUi : public ::testing::Test {
protected:
    void SetUp() override {
        WceUseVirtualClock(1000);
        // The heartbeat comes on the virtual clock here: the real-time watchdog would put the
        // wait cursor over the menus in any longer test.
        SetWaitCursorState(0);
        ASSERT_TRUE(WceSelectDisplayProfile(Profile()));
        ASSERT_TRUE(zul_ui::StartFramework());
        m_state.menuType = 1;
        SetMenuRuleStateOverride(&m_state);
        SetMenuType(1);
        m_app = std::make_unique<CVlxMainApp>();
        ASSERT_TRUE(m_app->InitInstance()) << m_app->GetFailure();
        ASSERT_NE(m_app->GetFrame(), nullptr);
    }
    void TearDown() override {
        if (m_app) m_app->ExitInstance();
        m_app.reset();
        SetMenuRuleStateOverride(nullptr);
        SetWaitCursorState(1);
        WceUseRealClock();
    }
    virtual WceProfileId Profile() const { return WCE_PROFILE_VGA_PORTRAIT; }
    CVlxMainFrame& Frame() { return *m_app->GetFrame(); }
    DrevikMenuManager& Manager() { return *Frame().GetManager(); }
    // Lets the posted messages arrive.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    int CellOf(DrevikAbstractMenu* menu, const wchar_t* key) {
        for (int i = 0; i < menu->GetCellCount(); ++i)
            if (menu->GetCell(i).catalogueIndex == FindCatalogueIndex(key)) return i;
        return -1;
    }
    void TapCell(DrevikAbstractMenu* menu, int cell) {
        const RECT r = menu->GetCellScreenRect(cell);
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        HWND under = WindowFromPoint(POINT{x, y});
        if (under != menu->GetSafeHwnd())
            ADD_FAILURE() << "tap lands elsewhere\n"
                          << zul_text::ToUtf8(zul_text::CZulString(WceDumpWindowTree().c_str())).str();
        WcePostMouse(WM_LBUTTONDOWN, x, y);
        WcePostMouse(WM_LBUTTONUP, x, y);
        Pump();
    }
    MenuRuleState m_state;
    std::unique_ptr<CVlxMainApp> m_app;
};
