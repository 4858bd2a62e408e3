// The bridge's exports: getters of its own and of the client's interfaces, the tests the
// screens ask before a cloud feature, and the chat helpers.
#include <stdexcept>

#include "vxsdk2hwnd.h"

using zul_rpc::CVXSDK2HWND;
using zul_text::CZulString;

zul_rpc::IRPCEventHandling* GetNimbrelNotifier() { return CVXSDK2HWND::Instance(); }
zul_rpc::INimbrelFileTransfer* GetNimbrelFileTransfer() { return CVXSDK2HWND::Instance(); }

vxsdk::api::INimbrelConnection* GetNimbrelConnectionInterface() {
    CVXSDK2HWND* bridge = CVXSDK2HWND::Instance();
    return bridge ? bridge->Client() : nullptr;
}
vxsdk::api::INimbrelChat* GetNimbrelChatInterface() { return GetNimbrelConnectionInterface(); }
vxsdk::api::INimbrelProjects* GetNimbrelProjectsInterface() { return GetNimbrelConnectionInterface(); }
vxsdk::api::INimbrelResources* GetNimbrelImportExportInterface() { return GetNimbrelConnectionInterface(); }

namespace {

// The signed-in client, without making the bridge.
vxsdk::api::INimbrelConnection* SignedClient() {
    CVXSDK2HWND* bridge = CVXSDK2HWND::Existing();
    vxsdk::api::INimbrelConnection* client = bridge ? bridge->Client() : nullptr;
    return client && client->isLoggedIn() ? client : nullptr;
}

} // namespace

bool NimbrelIsSigned() { return SignedClient() != nullptr; }

bool NimbrelModuleAvailable(vxsdk::api::EFunctionalModule module) {
    vxsdk::api::INimbrelConnection* client = SignedClient();
    if (!client || module < 0 || module > 6) return false;
    return client->isModuleGranted(module);
}

bool NimbrelInChinaMode() {
    vxsdk::api::INimbrelConnection* client = SignedClient();
    return client && client->isSDKMode(1);
}

void NimbrelConnectionStopTCPClient() {
    if (CVXSDK2HWND* bridge = CVXSDK2HWND::Instance()) bridge->Stop();
}

uint32_t CalcChatHash(const std::vector<CZulString>& recipients) {
    uint32_t result = 0;
    for (const CZulString& text : recipients) {
        uint32_t seed = 0;
        for (char16_t unit : zul_text::ToUtf16(text)) seed ^= unit + 0x9E3779B9u + (seed << 6) + (seed >> 2);
        result ^= seed;
    }
    return result;
}

CZulString ChatRecipientsToString(const std::map<std::wstring, vxsdk::api::VeltraUserInfo>& users,
                                  const std::set<std::wstring>& recipients) {
    CZulString text;
    for (const std::wstring& login : recipients) {
        auto it = users.find(login);
        if (it == users.end() || it->second.userName.IsEmpty() || it->second.userSurname.IsEmpty()) continue;
        if (!text.IsEmpty()) text += L", ";
        text += it->second.userName + L" " + it->second.userSurname;
    }
    return text;
}
