// A scripted cloud bridge and position driver, and the screen-library double held open
// for the test's life.
#pragma once

#include <string>
#include <vector>

#include "MenuSel/MenuPassword.h"
#include "app/CloudBridge.h"
#include "app/PositionDriver.h"
#include "baseutil/zul_library.h"

class CScriptedBridge : public ICloudBridge {
public:
    bool IsSigned() override { return signedIn; }
    bool ModuleAvailable(int module) override {
        moduleQueries.push_back(module);
        return signedIn && module >= 0 && module < 3 && granted[module];
    }
    bool InChinaMode() override { return chinaMode; }
    bool ProjectConnected() override { return project; }
    bool HasNewChatMessages() override { return newChats; }
    int ConnectionState() override { return cloudState; }
    bool ExchangeActive() override { return exchangeActive; }
    int ExchangeState() override { return exchangeState; }
    void Login(const zul_text::CZulString& name, const zul_text::CZulString&) override { logins.push_back(name); }
    void AnnounceDevice(const VezDeviceRecord& device) override { devices.push_back(device); }
    void SendPosition(double lat, double lon, int64_t ms) override { positions.push_back({lat, lon, ms}); }
    void StopTcpClient() override { ++stops; }
    bool InitializeExchange(HWND window) override {
        exchangeWindows.push_back(window);
        return exchangeReady;
    }
    void ExchangeLogin(const zul_text::CZulString& name, const zul_text::CZulString& password) override {
        exchangeLogins.push_back(name + L"/" + password);
    }
    void ReleaseExchange() override { ++exchangeReleases; }

    struct Position {
        double lat, lon;
        int64_t ms;
    };
    bool signedIn = false;
    bool granted[3] = {false, false, false};
    bool project = false;
    bool chinaMode = false;
    bool newChats = false;
    int cloudState = 0;
    bool exchangeActive = false;
    int exchangeState = 0;
    std::vector<int> moduleQueries;
    std::vector<zul_text::CZulString> logins;
    std::vector<VezDeviceRecord> devices;
    std::vector<Position> positions;
    int stops = 0;
    bool exchangeReady = false;
    std::vector<HWND> exchangeWindows;
    std::vector<zul_text::CZulString> exchangeLogins;
    int exchangeReleases = 0;
};

// A receiver whose fix is `age` ms old; the driver refuses fixes older than asked for.
class CScriptedDriver : public IPositionDriver {
public:
    uintptr_t Open() override { return openHandle; }
    int GetPosition(uintptr_t handle, VezPosition& position, uint32_t maxAgeMs, uint32_t) override {
        maxAges.push_back(maxAgeMs);
        if (handle != openHandle || ageMs > maxAgeMs) return 1;
        position = fix;
        return 0;
    }
    bool Close(uintptr_t handle) override {
        closed.push_back(handle);
        return true;
    }
    uintptr_t openHandle = 7;
    uint32_t ageMs = 0;
    VezPosition fix;
    std::vector<uint32_t> maxAges;
    std::vector<uintptr_t> closed;
};

// The screen libraries replaced by the double, which stays loaded so its record survives
// the handlers freeing it after each call.
class CScreensDouble {
public:
    CScreensDouble() {
        m_module = zul_util::LoadLibraryHandle(L"fieldhost_screens_double.dll");
        m_calls = reinterpret_cast<const char* (*)()>(zul_util::GetLibraryProc(m_module, "ScreensDoubleCalls", L""));
        m_reset = reinterpret_cast<void (*)(int, const wchar_t*)>(
            zul_util::GetLibraryProc(m_module, "ScreensDoubleReset", L""));
        for (const wchar_t* lib : {L"cloudui.dll", L"newsfeed.dll", L"appmodules.dll"})
            SetScreenLibraryOverride(lib, L"fieldhost_screens_double.dll");
        Reset(1);
    }
    ~CScreensDouble() {
        for (const wchar_t* lib : {L"cloudui.dll", L"newsfeed.dll", L"appmodules.dll"})
            SetScreenLibraryOverride(lib, nullptr);
        zul_util::FreeLibraryHandle(m_module);
    }
    bool Loaded() const { return m_calls && m_reset; }
    std::string Calls() const { return m_calls ? m_calls() : ""; }
    // Entries answer `result`; the password dialog is given `typed`.
    void Reset(int result, const wchar_t* typed = L"") {
        if (m_reset) m_reset(result, typed);
    }

private:
    zul_util::ZulModule m_module = nullptr;
    const char* (*m_calls)() = nullptr;
    void (*m_reset)(int, const wchar_t*) = nullptr;
};
