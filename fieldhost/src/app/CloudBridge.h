// What fieldhost asks of the cloud service and of the exchange wizard. The cloud bridge
// library answers by default; its file-exchange proxy and the wizard are not built yet and
// answer through the "not built" trace.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"

// The position device announced to the cloud service when the position driver opens.
struct VezDeviceRecord {
    zul_text::CZulString texts[7];
    int values[2] = {0, 0};
    int kind = 1;
    bool active = true;
};

class ICloudBridge {
public:
    virtual ~ICloudBridge() = default;
    virtual bool IsSigned() = 0;
    // Signed in and the module granted (0 projects, 1 position reporting, 2 data exchange).
    virtual bool ModuleAvailable(int module) = 0;
    virtual bool InChinaMode() = 0;
    virtual bool ProjectConnected() = 0;
    virtual bool HasNewChatMessages() = 0;
    // The cloud connection's state and, while the file-exchange service is prepared, its
    // connection's state; the connection screens' numbers (COMM_STATE_*).
    virtual int ConnectionState() = 0;
    virtual bool ExchangeActive() = 0;
    virtual int ExchangeState() = 0;
    // Starts the service login on the bridge's own thread; progress arrives as 0xA39E.
    virtual void Login(const zul_text::CZulString& name, const zul_text::CZulString& password) = 0;
    virtual void AnnounceDevice(const VezDeviceRecord& device) = 0;
    // Latitude and longitude in degrees, time in milliseconds since 1970.
    virtual void SendPosition(double latitude, double longitude, int64_t utcMilliseconds) = 0;
    virtual void StopTcpClient() = 0;
    // The file-exchange service: prepared for the main window, its login, its release.
    virtual bool InitializeExchange(HWND window) = 0;
    virtual void ExchangeLogin(const zul_text::CZulString& name, const zul_text::CZulString& password) = 0;
    virtual void ReleaseExchange() = 0;
    // The data exchange wizard, modal over `parent`.
};

// The bridge in force; never null.
ICloudBridge* GetCloudBridge();
// Installs a bridge (null puts the cloud bridge library back); the caller keeps it alive.
void SetCloudBridge(ICloudBridge* bridge);

constexpr int kModuleProjects = 0;
constexpr int kModulePositions = 1;
constexpr int kModuleExchange = 2;

// The checks before a cloud screen opens; each warns over `parent` and answers false.
bool CheckNimbrelLogin(HWND parent);
bool CheckNimbrelModule(HWND parent, int module);
bool CheckNimbrelProject(HWND parent);
