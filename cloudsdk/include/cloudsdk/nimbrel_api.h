// The interfaces of the cloud client that its one user, the cloud bridge, holds: the
// connection (session), login and devices, the file store and the projects.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "cloudsdk/cloud_notifications.h"
#include "cloudsdk/cloud_wire.h"

namespace zul::cloud {

class IRPCCommands : public virtual IRPCEventHandling, public virtual IRPCErrors {};

} // namespace zul::cloud

namespace vxsdk::api {

using zul_text::CZulString;

enum EFunctionalModule : int32_t {
    ModuleProjects = 0,
    ModuleDevices = 1,
    ModuleResources = 2,
    ModuleChat = 3,
    ModuleRelay = 4,
    ModuleData = 5,
    ModuleScheduler = 6,
};

namespace Environment {
struct ApplicationInfo {
    CZulString name, softwareVersion;
};
struct OSVersionInfo {
    CZulString servicePack;
    uint32_t buildNumber = 0, majorVersion = 0, minorVersion = 0, recordSize = 0, platformId = 0;
};
struct DeviceInfo {
    CZulString deviceId, serialNumber, name, model, type, firmwareVersion, hardwareRevision;
    uint64_t timestamp = 0;
};
struct MachineInfo {
    CZulString machineId, serialNumber, type;
};
struct MeasDeviceInfo : DeviceInfo {
    int32_t action = 1; // 1 attach, 0 detach
    bool integrated = false;
};
} // namespace Environment

class INimbrelLogin : public virtual zul::cloud::IRPCBase {
public:
    // A copy taken under the login lock: a login on another thread may be rewriting the record.
    virtual VeltraUserInfo getUserInfo() const = 0;
    virtual bool isModuleGranted(EFunctionalModule module) const = 0;
    virtual bool isSDKMode(int32_t modeBit) const = 0;
    virtual bool setLocalizationDevice(const Environment::MeasDeviceInfo& device) const = 0;
    virtual int setLocalizationDeviceAsync(const Environment::MeasDeviceInfo& device, void* context) = 0;
    virtual bool sendDevicePosition(double latitude, double longitude, uint64_t timestamp) const = 0;
    virtual int sendDevicePositionAsync(double latitude, double longitude, uint64_t timestamp, void* context) = 0;
    virtual bool uploadSupportInfo(const CZulString& file) const = 0;
    virtual int uploadSupportInfoAsync(const CZulString& file, void* context) = 0;
    virtual bool setSessionInfo(const Environment::ApplicationInfo& application,
                                const Environment::OSVersionInfo& os, const Environment::DeviceInfo& device,
                                const Environment::MachineInfo& machine) const = 0;
    virtual int setSessionInfoAsync(const Environment::ApplicationInfo& application,
                                    const Environment::OSVersionInfo& os, const Environment::DeviceInfo& device,
                                    const Environment::MachineInfo& machine, void* context) = 0;
};

struct NimbrelResource {
    uint64_t id = 0;
    EResourceType type = Unknown;
    bool empty = true;
    CZulString name;
    CZulString path;
    uint64_t ownerId = 0;
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    int32_t dimension = 0;
    uint64_t parentId = 0;
    EResourceType parentType = Unknown;
    uint8_t rights = 0;
    std::vector<NimbrelResource> children;
};

class INimbrelResources : public virtual zul::cloud::IRPCBase {
public:
    virtual NimbrelResource getContainer(uint64_t id) = 0;
    virtual NimbrelResource getProjectTree(uint64_t projectId) = 0;
    virtual NimbrelResource getFile(uint64_t id) = 0;
    virtual NimbrelResource getTree() = 0;
    virtual uint64_t getCompanyId() = 0;
    virtual bool downloadFile(uint64_t id, const CZulString& localPath, bool overwrite) const = 0;
    virtual int downloadFileAsync(uint64_t id, const CZulString& localPath, bool overwrite, void* context) = 0;
    virtual bool uploadFile(const CZulString& localPath, const std::set<uint64_t>& containers) const = 0;
    virtual int uploadFileAsync(const CZulString& localPath, const std::set<uint64_t>& containers,
                                void* context) = 0;
    virtual bool recycleFile(uint64_t id) const = 0;
    virtual int recycleFileAsync(uint64_t id, void* context) = 0;
    virtual bool deleteFile(uint64_t id) const = 0;
    virtual int deleteFileAsync(uint64_t id, void* context) = 0;
};

struct NimbrelProject {
    CZulString name;
    uint64_t creationUserId = 0;
    uint64_t projectId = 0;
    uint64_t inboxId = 0;
    uint64_t creationTime = 0;
};

class INimbrelProjects : public virtual zul::cloud::IRPCBase {
public:
    virtual bool connectToProject(uint64_t projectId) = 0;
    virtual int connectToProjectAsync(uint64_t projectId, void* context) = 0;
    virtual bool isConnectedToProject() = 0;
    virtual bool disconnectFromProject() = 0;
    virtual void getProjects(std::vector<NimbrelProject>& list) = 0;
    virtual bool getProject(uint64_t projectId, NimbrelProject& record) = 0;
    virtual bool createProject(const CZulString& name, bool connect) = 0;
    virtual int createProjectAsync(const CZulString& name, bool connect, void* context) = 0;
    virtual uint64_t getConnectedProjectId() = 0;
};

enum NimbrelRedlineGeometryType : int32_t { GeometryNone = 0, GeometryPoint = 1, GeometryLine = 2, GeometryPolygon = 3,
                                            GeometryCircle = 4 };

struct NimbrelRedlineGeometry {
    NimbrelRedlineGeometryType type = GeometryNone;
    CZulString text;
    float radius = 0;
    std::vector<std::pair<float, float>> points;
};

struct NimbrelProjectRedline {
    uint64_t id = 0;
    uint64_t project = 0;
    uint64_t creationUser = 0;
    int64_t creationTime = 0;
    CZulString name;
    std::vector<NimbrelRedlineGeometry> geometry;
};

class INimbrelProjectRedlines : public virtual zul::cloud::IRPCBase {
public:
    virtual void getProjectRedlines(std::map<uint64_t, NimbrelProjectRedline>& redlines) = 0;
    virtual bool getProjectRedline(uint64_t id, NimbrelProjectRedline& redline) = 0;
    virtual bool saveProjectRedline(const NimbrelProjectRedline& redline) const = 0;
    virtual int saveProjectRedlineAsync(const NimbrelProjectRedline& redline, void* context) = 0;
    virtual bool deleteProjectRedline(uint64_t id) const = 0;
    virtual int deleteProjectRedlineAsync(uint64_t id, void* context) = 0;
};

// The part of the chat service the bridge and the main program ask for.
class INimbrelChat : public virtual zul::cloud::IRPCBase {
public:
    virtual bool getUser(const CZulString& login, VeltraUserInfo& user) = 0;
    virtual bool hasNewMessages() = 0;
};

class INimbrelConnection : public virtual zul::cloud::IRPCCommands,
                           public virtual INimbrelProjects,
                           public virtual INimbrelLogin,
                           public virtual INimbrelResources,
                           public virtual INimbrelChat,
                           public virtual INimbrelProjectRedlines,
                           public virtual INimbrelPassword {
public:
    virtual uint32_t login(const CZulString& user, const CZulString& password, EServiceType serviceType,
                           int32_t context) = 0;
    virtual bool isLoggedIn() = 0;
    virtual bool isLoginInProgress() = 0;
    virtual void getConnectionState(ConnectionState& state) = 0;
    virtual bool logout() = 0;
    virtual uint32_t logoutAsync(void* context) = 0;
    virtual CZulString getUserLogin() = 0;
};

} // namespace vxsdk::api

// Exports of the client library.
extern "C" {
bool NimbrelConnectionCreate(vxsdk::api::INimbrelConnection** out, const char* rootAddress);
bool NimbrelApiVersionSupported(int32_t version);
bool NimbrelConnectionDestroy(vxsdk::api::INimbrelConnection** client);
}
// The certificate authorities (a PEM file) the client checks the service against; empty:
// the system's store. Verification itself is never switched off.
void NimbrelConnectionTrust(vxsdk::api::INimbrelConnection* client, const std::string& caFile);
