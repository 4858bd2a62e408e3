#include "app/CloudBridge.h"

#include "baseutil/zul_texts.h"
#include "cloudrpc/cloudrpc.h"
#include "commscreens/commscreens.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "uikit/msgbox.h"

namespace {

constexpr const char* kExchangeMissing = "cloud bridge file-exchange proxy";

bool Missing(const char* subsystem) {
    ZUL_SUBSYSTEM_MISSING(subsystem, ".\\MainFrm");
    return false;
}

// The cloud bridge library behind fieldhost's questions.
class CNimbrelBridge : public ICloudBridge {
public:
    bool IsSigned() override { return NimbrelIsSigned(); }
    bool ModuleAvailable(int module) override {
        return module >= 0 && module <= 6 && NimbrelModuleAvailable(static_cast<vxsdk::api::EFunctionalModule>(module));
    }
    bool InChinaMode() override { return NimbrelInChinaMode(); }
    bool ProjectConnected() override {
        vxsdk::api::INimbrelProjects* projects = GetNimbrelProjectsInterface();
        return projects && projects->isConnectedToProject();
    }
    bool HasNewChatMessages() override {
        vxsdk::api::INimbrelChat* chat = GetNimbrelChatInterface();
        return chat && chat->hasNewMessages();
    }
    int ConnectionState() override {
        vxsdk::api::INimbrelConnection* connection = GetNimbrelConnectionInterface();
        if (!connection) return COMM_STATE_OFFLINE;
        vxsdk::api::ConnectionState state;
        connection->getConnectionState(state);
        switch (state.code) {
        case 1:
        case 2: return COMM_STATE_LOGGING_IN;
        case 3:
        case 4:
        case 5:
        case 6: return COMM_STATE_ONLINE;
        case 7: return COMM_STATE_FAILED;
        default: return COMM_STATE_OFFLINE;
        }
    }
    bool ExchangeActive() override { return Missing(kExchangeMissing); }
    int ExchangeState() override { return Missing(kExchangeMissing); }
    void Login(const zul_text::CZulString& name, const zul_text::CZulString& password) override {
        if (zul_rpc::IRPCEventHandling* notifier = GetNimbrelNotifier()) notifier->Login(name.str(), password.str());
    }
    void AnnounceDevice(const VezDeviceRecord& device) override {
        vxsdk::api::INimbrelConnection* connection = GetNimbrelConnectionInterface();
        if (!connection) return;
        vxsdk::api::Environment::MeasDeviceInfo info;
        info.deviceId = device.texts[0];
        info.serialNumber = device.texts[1];
        info.name = device.texts[2];
        info.model = device.texts[3];
        info.type = device.texts[4];
        info.firmwareVersion = device.texts[5];
        info.hardwareRevision = device.texts[6];
        info.action = device.kind;
        info.integrated = device.active;
        connection->setLocalizationDeviceAsync(info, nullptr);
    }
    void SendPosition(double latitude, double longitude, int64_t utcMilliseconds) override {
        if (vxsdk::api::INimbrelConnection* connection = GetNimbrelConnectionInterface())
            connection->sendDevicePositionAsync(latitude, longitude, static_cast<uint64_t>(utcMilliseconds), nullptr);
    }
    void StopTcpClient() override { NimbrelConnectionStopTCPClient(); }
    bool InitializeExchange(HWND) override { return Missing(kExchangeMissing); }
    void ExchangeLogin(const zul_text::CZulString&, const zul_text::CZulString&) override { Missing(kExchangeMissing); }
    void ReleaseExchange() override { Missing(kExchangeMissing); }
};

CNimbrelBridge g_nimbrel;
ICloudBridge* g_bridge = &g_nimbrel;

bool Warn(HWND parent, const wchar_t* text) {
    zul_text::CZulString caption;
    GetProductName(caption);
    ShowMessageBox(parent, zul_text::Translate(text).c_str(), caption.c_str(), MB_ICONWARNING, MsgBoxOptions());
    return false;
}

} // namespace

ICloudBridge* GetCloudBridge() { return g_bridge; }
void SetCloudBridge(ICloudBridge* bridge) { g_bridge = bridge ? bridge : &g_nimbrel; }

bool CheckNimbrelLogin(HWND parent) { return g_bridge->IsSigned() || Warn(parent, L"Please Login to Nimbrel first."); }

bool CheckNimbrelModule(HWND parent, int module) {
    if (!CheckNimbrelLogin(parent)) return false;
    return g_bridge->ModuleAvailable(module) || Warn(parent, L"You are limited to use this Nimbrel functionality.");
}

bool CheckNimbrelProject(HWND parent) {
    if (!CheckNimbrelModule(parent, kModuleProjects)) return false;
    return g_bridge->ProjectConnected() || Warn(parent, L"Please connect to an Nimbrel project.");
}
