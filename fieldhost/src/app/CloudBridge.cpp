#include "app/CloudBridge.h"

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "uikit/msgbox.h"

namespace {

constexpr const char* kMissing = "cloud bridge and exchange wizard";

class CMissingBridge : public ICloudBridge {
public:
    bool IsSigned() override { return Missing(); }
    bool ModuleAvailable(int) override { return Missing(); }
    bool InChinaMode() override { return Missing(); }
    bool ProjectConnected() override { return Missing(); }
    bool HasNewChatMessages() override { return Missing(); }
    int ConnectionState() override { return Missing(); }
    bool ExchangeActive() override { return Missing(); }
    int ExchangeState() override { return Missing(); }
    void Login(const zul_text::CZulString&, const zul_text::CZulString&) override { Missing(); }
    void AnnounceDevice(const VezDeviceRecord&) override { Missing(); }
    void SendPosition(double, double, int64_t) override { Missing(); }
    void StopTcpClient() override { Missing(); }
    bool InitializeExchange(HWND) override { return Missing(); }
    void ExchangeLogin(const zul_text::CZulString&, const zul_text::CZulString&) override { Missing(); }
    void ReleaseExchange() override { Missing(); }

private:
    static bool Missing() {
        ZUL_SUBSYSTEM_MISSING(kMissing, ".\\MainFrm");
        return false;
    }
};

CMissingBridge g_missing;
ICloudBridge* g_bridge = &g_missing;

bool Warn(HWND parent, const wchar_t* text) {
    zul_text::CZulString caption;
    GetProductName(caption);
    ShowMessageBox(parent, zul_text::Translate(text).c_str(), caption.c_str(), MB_ICONWARNING, MsgBoxOptions());
    return false;
}

} // namespace

ICloudBridge* GetCloudBridge() { return g_bridge; }
void SetCloudBridge(ICloudBridge* bridge) { g_bridge = bridge ? bridge : &g_missing; }

bool CheckNimbrelLogin(HWND parent) { return g_bridge->IsSigned() || Warn(parent, L"Please Login to Nimbrel first."); }

bool CheckNimbrelModule(HWND parent, int module) {
    if (!CheckNimbrelLogin(parent)) return false;
    return g_bridge->ModuleAvailable(module) || Warn(parent, L"You are limited to use this Nimbrel functionality.");
}

bool CheckNimbrelProject(HWND parent) {
    if (!CheckNimbrelModule(parent, kModuleProjects)) return false;
    return g_bridge->ProjectConnected() || Warn(parent, L"Please connect to an Nimbrel project.");
}
