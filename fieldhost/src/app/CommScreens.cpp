#include "app/CommScreens.h"

#include "app/CloudBridge.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_product.h"
#include "jobstore/serializer/SecretText.h"
#include "jobstore/styles/DezDbxStyles.h"

namespace {

constexpr const wchar_t* kLibrary = L"commscreens.dll";

// The program as the screens see it: every answer comes from the cloud bridge and the
// current survey style.
class CProgramHost : public ICommScreensHost {
public:
    int GetCloudState() override { return GetCloudBridge()->ConnectionState(); }
    bool IsExchangeActive() override { return GetCloudBridge()->ExchangeActive(); }
    int GetExchangeState() override { return GetCloudBridge()->ExchangeState(); }
    bool Connect() override {
        CDezDbxStyles* styles = CDezDbxStyles::instance();
        if (!styles || !styles->isOpen) return false;
        const StylePreferences& style = styles->getCurrentStyle();
        // Without an account there is nobody to log in.
        if (style.cloud.cloudLogin.IsEmpty()) return false;
        CloudLoginFromStyle(style);
        return true;
    }
    void Disconnect() override { GetCloudBridge()->StopTcpClient(); }
    zul_text::CZulString GetInstalledVersion() override {
        zul_text::CZulString version;
        GetProductVersion(nullptr, &version, nullptr, nullptr);
        return version;
    }
    void StoreUpdateCheckTime(double seconds) override {
        CDezDbxStyles* styles = CDezDbxStyles::instance();
        if (!styles || !styles->isOpen) {
            zul_Log(1, "the update check time cannot be kept: no styles database");
            return;
        }
        StylePreferences style = styles->getCurrentStyle();
        style.block_4011.f64_4012 = seconds;
        if (!styles->setCurrentStyle(style)) zul_Log(1, "the update check time cannot be kept");
    }
};

CProgramHost g_host;

} // namespace

void CloudLoginFromStyle(const StylePreferences& style) {
    GetCloudBridge()->Login(style.cloud.cloudLogin, zul_serializer::UnprotectSecret(style.cloud.cloudPassword));
}

CCommScreens& CCommScreens::Instance() {
    static CCommScreens instance;
    return instance;
}

bool CCommScreens::IsLoaded() {
    if (!m_tried) {
        m_tried = true;
        m_library = zul_util::LoadLibrary(kLibrary);
        if (auto setHost = Entry<CommScreensSetHostFn>("CommScreensSetHost")) setHost(&g_host);
    }
    return m_library && m_library->IsLoaded();
}

template <class F>
F CCommScreens::Entry(const char* name) {
    if (!m_tried) IsLoaded();
    if (!m_library || !m_library->IsLoaded()) return nullptr;
    auto found = m_entries.find(name);
    if (found == m_entries.end()) found = m_entries.emplace(name, zul_util::GetFunction(m_library, name)).first;
    return reinterpret_cast<F>(found->second);
}

int CCommScreens::FrameCreate(HWND frame) {
    auto f = Entry<CommFrameCreateFn>("CommFrameCreate");
    return f ? f(frame) : -1;
}

void CCommScreens::FrameOnChat(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    if (auto f = Entry<CommFrameOnChatFn>("CommFrameOnChat")) f(frame, message, wParam, lParam);
}

bool CCommScreens::FrameOnTimer(HWND frame, UINT_PTR id) {
    auto f = Entry<CommFrameOnTimerFn>("CommFrameOnTimer");
    return f && f(frame, id);
}

bool CCommScreens::PreTranslate(MSG* msg) {
    // Only a loaded library has messages of its own in the queue.
    if (!m_library || !m_library->IsLoaded()) return false;
    auto f = Entry<CommPreTranslateMessageFn>("CommPreTranslateMessage");
    return f && f(msg);
}

void CCommScreens::OnLinkChanged(WPARAM wParam, LPARAM lParam) {
    if (auto f = Entry<CommOnLinkChangedFn>("CommOnLinkChanged")) f(wParam, lParam);
}

void CCommScreens::OnUpdateFound(HWND frame, WPARAM wParam, LPARAM lParam) {
    if (auto f = Entry<CommOnUpdateFoundFn>("CommOnUpdateFound")) f(frame, wParam, lParam);
}

void CCommScreens::WeeklyCheck(HWND frame) {
    if (auto f = Entry<CommWeeklyCheckFn>("CommWeeklyCheck")) f(frame);
}

int CCommScreens::ShowConnectionScreen(HWND parent) {
    auto f = Entry<CommShowConnectionScreenFn>("CommShowConnectionScreen");
    return f ? f(parent) : -1;
}

int CCommScreens::ShowSoftwareUpdate(HWND parent) {
    auto f = Entry<CommShowSoftwareUpdateFn>("CommShowSoftwareUpdate");
    return f ? f(parent) : -1;
}

CommStatusBar* CCommScreens::CreateStatusBar(HWND frame, CTitleBar* bar, char letter) {
    auto f = Entry<CommStatusBarCreateFn>("CommStatusBarCreate");
    return f ? f(frame, bar, letter) : nullptr;
}

void CCommScreens::DestroyStatusBar(CommStatusBar* bar) {
    if (!bar) return;
    if (auto f = Entry<CommStatusBarDestroyFn>("CommStatusBarDestroy")) f(bar);
}

void CCommScreens::SetStates(CommStatusBar* bar, int exchangeState, int cloudState) {
    if (!bar) return;
    if (auto f = Entry<CommStatusBarSetStatesFn>("CommStatusBarSetStates")) f(bar, exchangeState, cloudState);
}

void CCommScreens::OnProgress(CommStatusBar* bar, WPARAM wParam, LPARAM lParam) {
    if (!bar) return;
    if (auto f = Entry<CommStatusBarOnProgressFn>("CommStatusBarOnProgress")) f(bar, wParam, lParam);
}

void CCommScreens::OnExchange(CommStatusBar* bar, WPARAM wParam, LPARAM lParam) {
    if (!bar) return;
    if (auto f = Entry<CommStatusBarOnExchangeFn>("CommStatusBarOnExchange")) f(bar, wParam, lParam);
}

void CCommScreens::OnStatusTimer(CommStatusBar* bar) {
    if (!bar) return;
    if (auto f = Entry<CommStatusBarOnTimerFn>("CommStatusBarOnTimer")) f(bar);
}

void CCommScreens::ResetStatusBar(CommStatusBar* bar) {
    if (!bar) return;
    if (auto f = Entry<CommStatusBarResetFn>("CommStatusBarReset")) f(bar);
}

HMENU CCommScreens::GetChatMenu(CommStatusBar* bar) {
    if (!bar) return nullptr;
    auto f = Entry<CommStatusBarGetChatMenuFn>("CommStatusBarGetChatMenu");
    return f ? f(bar) : nullptr;
}
