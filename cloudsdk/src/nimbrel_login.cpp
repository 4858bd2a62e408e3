#include <stdexcept>

#include "cloudsdk/veltra_sdk.h"

namespace vxsdk {

using zul_text::CZulString;
using namespace api;

int32_t serviceTypeValue(const CZulString& text) {
    for (int32_t v = FIELD; v <= WEB_AGRICULTURE; ++v)
        if (text == zul_text::ToWide(serviceTypeName(v), zul_text::CP_ANSI)) return v;
    return 6;
}

namespace {

// Grant name of each module, by module number.
const wchar_t* const kGrantNames[7] = {L"DataManagerWidget", L"DeviceManagerWidget", L"DataManagerWidget",
                                       L"ChatWidget",        L"RelayWidget",         L"DataManagerWidget",
                                       L"SchedulerWidget"};

json::Text text(const CZulString& s) { return json::Text(s); }

struct DeviceInfoJson {
    json::Text deviceID, deviceModel, deviceType, fwversion, hwrevision, name, sn;
    json::UInt64 timestamp;
    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& s, Visit&& v) {
        v(L"deviceID", s.deviceID);
        v(L"deviceModel", s.deviceModel);
        v(L"deviceType", s.deviceType);
        v(L"fwversion", s.fwversion);
        v(L"hwrevision", s.hwrevision);
        v(L"name", s.name);
        v(L"sn", s.sn);
        v(L"timestamp", s.timestamp);
    }
};

DeviceInfoJson deviceJson(const Environment::DeviceInfo& d) {
    DeviceInfoJson j;
    j.deviceID = text(d.deviceId);
    j.deviceModel = text(d.model);
    j.deviceType = text(d.type);
    j.fwversion = text(d.firmwareVersion);
    j.hwrevision = text(d.hardwareRevision);
    j.name = text(d.name);
    j.sn = text(d.serialNumber);
    j.timestamp = d.timestamp;
    return j;
}

template <class Fill>
bool postBody(RestClient& client, const char* path, Fill&& fill) {
    JsonRequest request(path);
    json::Value& body = request.resetBody();
    fill(body, request.document);
    return postJson(request, client, 60);
}

} // namespace

CNimbrelLogin::CNimbrelLogin(CVeltraSDK* root) : m_root(root) {}

VeltraUserInfo CNimbrelLogin::getUserInfo() const {
    std::lock_guard lock(m_userLock);
    return m_user;
}

bool CNimbrelLogin::isModuleGranted(EFunctionalModule module) const {
    if (module < 0 || module > 6) throw std::out_of_range("module");
    std::lock_guard lock(m_userLock);
    return (m_grants >> module) & 1;
}

bool CNimbrelLogin::isSDKMode(int32_t modeBit) const {
    if (modeBit < 0 || modeBit > 1) throw std::out_of_range("mode");
    std::lock_guard lock(m_userLock);
    return (m_mode >> modeBit) & 1;
}

std::string CNimbrelLogin::loginName() const {
    std::lock_guard lock(m_userLock);
    return m_loginName;
}

bool CNimbrelLogin::loginUser(const CZulString& user, const CZulString& password, int32_t serviceType) {
    {
        std::lock_guard lock(m_userLock);
        m_loginName = urlEncode(user);
    }
    JsonRequest reply("");
    if (!loginRequest(*m_root, user, password, serviceType, reply)) return false;
    IdJson id;
    if (!json::fromJson(id, reply.document)) return false;
    {
        std::lock_guard lock(m_userLock);
        m_user.userId = idOf(id.id);
    }
    return loadLoginData();
}

bool CNimbrelLogin::loadLoginData() {
    JsonRequest request("/restws/loginData/%s", loginName());
    LoginDataJson data;
    if (!getJson(request, *m_root, 60) || !json::fromJson(data, request.document)) return false;
    {
        std::lock_guard lock(m_userLock);
        m_user.userName = data.userName.value_or(CZulString());
        m_user.userSurname = data.userSurname.value_or(CZulString());
        m_user.companyId = idOf(data.companyId);
        m_user.companyName = data.companyName.value_or(CZulString());
        m_user.userLogin = data.userLogin.value_or(CZulString());
        m_user.logged = true;
        m_user.userId = idOf(data.userId);
        m_user.loggedService = data.loggedService.empty() ? CZulString() : data.loggedService.front();
    }
    return loadSDKMode() && loadGrants();
}

void CNimbrelLogin::clearGrants() {
    std::lock_guard lock(m_userLock);
    m_grants = 0;
    m_mode = 0;
}

bool CNimbrelLogin::loadSDKMode() {
    clearGrants();
    JsonRequest request("/restws/getSDKMode");
    SdkModeJson mode;
    if (!getJson(request, *m_root, 60) || !json::fromJson(mode, request.document)) return false;
    std::lock_guard lock(m_userLock);
    if (mode.SDKModeResponse) {
        if (*mode.SDKModeResponse == L"RELAY") m_mode |= 2;
        else if (*mode.SDKModeResponse == L"FULL") m_mode |= 1;
    }
    return true;
}

bool CNimbrelLogin::loadGrants() {
    JsonRequest request("/restws/admin/roles/selectGrants/en/%d", getUserInfo().userId);
    std::vector<GrantJson> grants;
    if (!getJson(request, *m_root, 60) || !json::fromJson(grants, request.document)) return false;
    std::set<std::wstring> names;
    for (const GrantJson& g : grants)
        if (g.name && g.enable && *g.enable && g.visible && *g.visible) names.insert(g.name->str());
    std::lock_guard lock(m_userLock);
    for (int module = 0; module < 7; ++module) {
        if (names.count(kGrantNames[module])) m_grants |= uint8_t(1u << module);
        else m_grants &= uint8_t(~(1u << module));
    }
    return true;
}

bool CNimbrelLogin::serverLogout() {
    const RestResponse response = m_root->post("/restws/logout/", "", "", 15);
    return response.curlCode == 0 && response.httpCode == 200;
}

void CNimbrelLogin::resetUserInfo() {
    std::lock_guard lock(m_userLock);
    VeltraUserInfo fresh;
    fresh.userLogin = m_user.userLogin;
    m_user = fresh;
}

bool CNimbrelLogin::setLocalizationDevice(const Environment::MeasDeviceInfo& device) const {
    if (device.action == 1) {
        return postBody(*m_root, "/restws/asset/attachLocalizationDevice", [&](json::Value& body, json::Document& doc) {
            json::addMember(L"integrated", json::Flag(device.integrated), body, doc);
            json::addMember(L"device", deviceJson(device), body, doc);
        });
    }
    if (device.action == 0) {
        return postBody(*m_root, "/restws/asset/detachLocalizationDevice", [&](json::Value& body, json::Document& doc) {
            json::addMember(L"device", deviceJson(device), body, doc);
        });
    }
    return false;
}

int CNimbrelLogin::setLocalizationDeviceAsync(const Environment::MeasDeviceInfo& device, void* context) {
    using Caller = details::AsyncCaller<const INimbrelLogin, const Environment::MeasDeviceInfo&>;
    return static_cast<int>(m_root->enqueue(
        std::make_unique<Caller>(this, &INimbrelLogin::setLocalizationDevice, device),
        reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelLogin::sendDevicePosition(double latitude, double longitude, uint64_t timestamp) const {
    return postBody(*m_root, "/restws/asset/deviceCurrentPos", [&](json::Value& body, json::Document& doc) {
        json::addMember(L"latitude", json::Real(latitude), body, doc);
        json::addMember(L"longitude", json::Real(longitude), body, doc);
        json::addMember(L"timestamp", json::UInt64(timestamp), body, doc);
    });
}

int CNimbrelLogin::sendDevicePositionAsync(double latitude, double longitude, uint64_t timestamp, void* context) {
    using Caller = details::AsyncCaller<const INimbrelLogin, double, double, uint64_t>;
    return static_cast<int>(
        m_root->enqueue(std::make_unique<Caller>(this, &INimbrelLogin::sendDevicePosition, latitude, longitude, timestamp),
                        reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelLogin::uploadSupportInfo(const CZulString& file) const {
    const RestResponse r = static_cast<RestClient&>(*m_root).uploadSupportInfo("/restws/asset/dumpUpload", file, "SUPPORT_INFO");
    return r.curlCode == 0 && (r.httpCode == 200 || r.httpCode == 201);
}

int CNimbrelLogin::uploadSupportInfoAsync(const CZulString& file, void* context) {
    using Caller = details::AsyncCaller<const CNimbrelLogin, const CZulString&>;
    return static_cast<int>(m_root->enqueue(std::make_unique<Caller>(this, &CNimbrelLogin::uploadSupportInfo, file),
                                            reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelLogin::setSessionInfo(const Environment::ApplicationInfo& application, const Environment::OSVersionInfo& os,
                                   const Environment::DeviceInfo& device, const Environment::MachineInfo& machine) const {
    return postBody(*m_root, "/restws/asset/setSessionInfo", [&](json::Value& body, json::Document& doc) {
        auto nested = [&](const wchar_t* key, auto&& fill) {
            json::Value member(rapidjson::kObjectType);
            fill(member);
            body.AddMember(json::makeString(key, doc.GetAllocator()), member, doc.GetAllocator());
        };
        nested(L"application", [&](json::Value& m) {
            json::addMember(L"name", text(application.name), m, doc);
            json::addMember(L"sw", text(application.softwareVersion), m, doc);
        });
        nested(L"computer", [&](json::Value& m) {
            json::addMember(L"machineID", text(machine.machineId), m, doc);
            json::addMember(L"sn", text(machine.serialNumber), m, doc);
            json::addMember(L"type", text(machine.type), m, doc);
        });
        nested(L"device", [&](json::Value& m) { json::toJson(deviceJson(device), m, doc); });
        nested(L"osversioninfo", [&](json::Value& m) {
            json::addMember(L"szCSDVersion", text(os.servicePack), m, doc);
            json::addMember(L"dwBuildNumber", json::Real(os.buildNumber), m, doc);
            json::addMember(L"dwMajorVersion", json::Real(os.majorVersion), m, doc);
            json::addMember(L"dwMinorVersion", json::Real(os.minorVersion), m, doc);
            json::addMember(L"dwOSVersionInfoSize", json::Real(os.recordSize), m, doc);
            json::addMember(L"dwPlatformId", json::Real(os.platformId), m, doc);
        });
    });
}

int CNimbrelLogin::setSessionInfoAsync(const Environment::ApplicationInfo& application,
                                       const Environment::OSVersionInfo& os, const Environment::DeviceInfo& device,
                                       const Environment::MachineInfo& machine, void* context) {
    using Caller = details::AsyncCaller<const INimbrelLogin, const Environment::ApplicationInfo&,
                                        const Environment::OSVersionInfo&, const Environment::DeviceInfo&,
                                        const Environment::MachineInfo&>;
    return static_cast<int>(m_root->enqueue(
        std::make_unique<Caller>(this, &INimbrelLogin::setSessionInfo, application, os, device, machine),
        reinterpret_cast<uintptr_t>(context), false));
}

} // namespace vxsdk
