// The connection-screen library, loaded by name once and kept for the program's life, and
// what it asks of the program: the cloud bridge's states, a connection with the account of
// the current survey style, the installed version and the time of the last update check.
#pragma once

#include <map>
#include <string>

#include "baseutil/zul_library.h"
#include "commscreens/commscreens.h"

class CTitleBar;
struct PreferencesRecord;

class CCommScreens {
public:
    static CCommScreens& Instance();
    // False (the loader logged why) when the library or its host entry is missing.
    bool IsLoaded();

    int FrameCreate(HWND frame);
    void FrameOnChat(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
    bool FrameOnTimer(HWND frame, UINT_PTR id);
    bool PreTranslate(MSG* msg);
    void OnLinkChanged(WPARAM wParam, LPARAM lParam);
    void OnUpdateFound(HWND frame, WPARAM wParam, LPARAM lParam);
    void WeeklyCheck(HWND frame);
    int ShowConnectionScreen(HWND parent);
    int ShowSoftwareUpdate(HWND parent);

    // Null when the library is missing; the calls below take null and do nothing.
    CommStatusBar* CreateStatusBar(HWND frame, CTitleBar* bar, char letter);
    void DestroyStatusBar(CommStatusBar* bar);
    void SetStates(CommStatusBar* bar, int exchangeState, int cloudState);
    void OnProgress(CommStatusBar* bar, WPARAM wParam, LPARAM lParam);
    void OnExchange(CommStatusBar* bar, WPARAM wParam, LPARAM lParam);
    void OnStatusTimer(CommStatusBar* bar);
    void ResetStatusBar(CommStatusBar* bar);
    HMENU GetChatMenu(CommStatusBar* bar);

private:
    // Kept loaded to the end of the process, as a linked library would be.
    CCommScreens() = default;
    template <class F>
    F Entry(const char* name);

    zul_util::CZulLibrary* m_library = nullptr;
    bool m_tried = false;
    // Looked up once each, missing ones included, so a missing entry is logged only once.
    std::map<std::string, zul_util::ZulProc> m_entries;
};

inline CCommScreens& CommScreens() { return CCommScreens::Instance(); }

// The cloud login with the style's account (its password unprotected only for the call).
void CloudLoginFromStyle(const PreferencesRecord& style);
