// The cloud client session object and the service objects it is made of.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <boost/thread/thread.hpp>

#include "cloudsdk/nimbrel_api.h"
#include "cloudsdk/nimbrel_records.h"

namespace vxsdk {

class CVeltraSDK;

// The gate header text of a service type and back (6 for an unknown text).
int32_t serviceTypeValue(const zul_text::CZulString& text);
// Resource type of a "resourceType" text: only the first character counts, and for "F"
// the length (4: a file, else a folder).
api::EResourceType resourceTypeOf(const zul_text::CZulString& text);
// Access bits of a grant list: R 1, W 2, D 4.
uint8_t rightsOf(const std::vector<zul_text::CZulString>& grants);

class CNimbrelLogin : public virtual api::INimbrelLogin {
public:
    explicit CNimbrelLogin(CVeltraSDK* root);

    api::VeltraUserInfo getUserInfo() const override;
    bool isModuleGranted(api::EFunctionalModule module) const override;
    bool isSDKMode(int32_t modeBit) const override;
    bool setLocalizationDevice(const api::Environment::MeasDeviceInfo& device) const override;
    int setLocalizationDeviceAsync(const api::Environment::MeasDeviceInfo& device, void* context) override;
    bool sendDevicePosition(double latitude, double longitude, uint64_t timestamp) const override;
    int sendDevicePositionAsync(double latitude, double longitude, uint64_t timestamp, void* context) override;
    bool uploadSupportInfo(const zul_text::CZulString& file) const override;
    int uploadSupportInfoAsync(const zul_text::CZulString& file, void* context) override;
    bool setSessionInfo(const api::Environment::ApplicationInfo& application, const api::Environment::OSVersionInfo& os,
                        const api::Environment::DeviceInfo& device,
                        const api::Environment::MachineInfo& machine) const override;
    int setSessionInfoAsync(const api::Environment::ApplicationInfo& application,
                            const api::Environment::OSVersionInfo& os, const api::Environment::DeviceInfo& device,
                            const api::Environment::MachineInfo& machine, void* context) override;

    bool loginUser(const zul_text::CZulString& user, const zul_text::CZulString& password, int32_t serviceType);
    bool loadLoginData();
    bool loadSDKMode();
    bool loadGrants();
    bool serverLogout();
    void resetUserInfo();
    void clearGrants();
    std::string loginName() const;

private:
    CVeltraSDK* m_root;
    mutable std::mutex m_userLock;
    api::VeltraUserInfo m_user;
    uint8_t m_grants = 0;
    uint8_t m_mode = 0;
    std::string m_loginName;
};

class CNimbrelImportExport : public virtual api::INimbrelResources {
public:
    explicit CNimbrelImportExport(CVeltraSDK* root);
    ~CNimbrelImportExport() override;

    api::NimbrelResource getContainer(uint64_t id) override;
    api::NimbrelResource getProjectTree(uint64_t projectId) override;
    api::NimbrelResource getFile(uint64_t id) override;
    api::NimbrelResource getTree() override;
    uint64_t getCompanyId() override;
    bool downloadFile(uint64_t id, const zul_text::CZulString& localPath, bool overwrite) const override;
    int downloadFileAsync(uint64_t id, const zul_text::CZulString& localPath, bool overwrite, void* context) override;
    bool uploadFile(const zul_text::CZulString& localPath, const std::set<uint64_t>& containers) const override;
    int uploadFileAsync(const zul_text::CZulString& localPath, const std::set<uint64_t>& containers,
                        void* context) override;
    bool recycleFile(uint64_t id) const override;
    int recycleFileAsync(uint64_t id, void* context) override;
    bool deleteFile(uint64_t id) const override;
    int deleteFileAsync(uint64_t id, void* context) override;

    bool loadResources();
    void resetResources();

private:
    struct Node;
    bool onResourceEvent(int32_t change, const json::Value& data);
    api::NimbrelResource apply(int32_t change, const ResourceChangeJson& element);
    void index(Node* node);
    void unindex(Node* node);
    Node* addChild(Node* parent, const ResourceChangeJson& element);
    bool removeFile(uint64_t id, const char* path) const;

    CVeltraSDK* m_root;
    mutable std::mutex m_treeLock;
    std::unique_ptr<Node> m_rootNode;
    std::map<uint64_t, Node*> m_containers;
    std::map<uint64_t, Node*> m_folders;
    std::map<uint64_t, Node*> m_files;
    std::map<std::wstring, Node*> m_paths;
    std::atomic<uint64_t> m_companyId{0};
    std::vector<ResourceChangeJson> m_waiting;
};

// The company's users and their online state; the chats themselves are not built yet.
class CNimbrelChat : public virtual api::INimbrelChat {
public:
    explicit CNimbrelChat(CVeltraSDK* root);
    bool getUser(const zul_text::CZulString& login, api::VeltraUserInfo& user) override;
    bool hasNewMessages() override;

    bool loadContacts();
    void setUserOnline(const zul_text::CZulString& login, bool online);
    void clearChatData();
    void markAllOffline();
    void queueStartup();

private:
    CVeltraSDK* m_root;
    std::mutex m_usersLock;
    std::map<std::wstring, api::VeltraUserInfo> m_users;
};

class CNimbrelProjectRedlines : public virtual api::INimbrelProjectRedlines {
public:
    explicit CNimbrelProjectRedlines(CVeltraSDK* root);

    void getProjectRedlines(std::map<uint64_t, api::NimbrelProjectRedline>& redlines) override;
    bool getProjectRedline(uint64_t id, api::NimbrelProjectRedline& redline) override;
    bool saveProjectRedline(const api::NimbrelProjectRedline& redline) const override;
    int saveProjectRedlineAsync(const api::NimbrelProjectRedline& redline, void* context) override;
    bool deleteProjectRedline(uint64_t id) const override;
    int deleteProjectRedlineAsync(uint64_t id, void* context) override;

    bool selectProjectRedlines(uint64_t projectId);
    void clearProjectRedlines();
    bool selectProjectRedline(uint64_t id);

private:
    CVeltraSDK* m_root;
    std::mutex m_redlineLock;
    std::map<uint64_t, api::NimbrelProjectRedline> m_redlines;
    uint64_t m_loadedProject = 0;
};

class CNimbrelProjects : public CNimbrelProjectRedlines, public virtual api::INimbrelProjects {
public:
    explicit CNimbrelProjects(CVeltraSDK* root);

    bool connectToProject(uint64_t projectId) override;
    int connectToProjectAsync(uint64_t projectId, void* context) override;
    bool isConnectedToProject() override;
    bool disconnectFromProject() override;
    void getProjects(std::vector<api::NimbrelProject>& list) override;
    bool getProject(uint64_t projectId, api::NimbrelProject& record) override;
    bool createProject(const zul_text::CZulString& name, bool connect) override;
    int createProjectAsync(const zul_text::CZulString& name, bool connect, void* context) override;
    uint64_t getConnectedProjectId() override;

    bool loadProjects();
    void resetProjects();

private:
    bool signedIn() const;
    void leaveProject();
    void raise(uint32_t type, uint64_t projectId, uint64_t itemId);
    template <class Record>
    void storeProject(const Record& record);

    CVeltraSDK* m_root;
    std::atomic<uint64_t> m_connected{0};
    std::mutex m_projectLock;
    std::map<uint64_t, api::NimbrelProject> m_projects;
};

class CVeltraSDK : public RestClient,
                   public CNimbrelLogin,
                   public CNimbrelImportExport,
                   public CNimbrelChat,
                   public CNimbrelProjects,
                   public virtual api::INimbrelConnection {
public:
    explicit CVeltraSDK(std::string rootAddress);
    ~CVeltraSDK() override;

    std::string makeUrl(const std::string& path) override;

    uint32_t login(const zul_text::CZulString& user, const zul_text::CZulString& password, api::EServiceType serviceType,
                   int32_t context) override;
    bool isLoggedIn() override;
    bool isLoginInProgress() override;
    void getConnectionState(api::ConnectionState& state) override;
    bool logout() override;
    uint32_t logoutAsync(void* context) override;
    zul_text::CZulString getUserLogin() override;

    bool forgotPassword(const zul_text::CZulString& login) override;
    bool changePassword(const zul_text::CZulString& userName, const zul_text::CZulString& oldPassword,
                        const zul_text::CZulString& newPassword) override;

    // The server ended the session (forced logout, or the push channel gave up).
    void endSessionByServer();
    // How long the push thread waits after a failed connect; tests shorten nothing else.
    static constexpr int kConnectRetryMs = 100;

private:
    bool loginProc(zul_text::CZulString user, zul_text::CZulString password, int32_t serviceType, uint32_t commandId,
                   int32_t context);
    void stateFor(int32_t code, const wchar_t* text, uint32_t commandId);
    void clearSessionData();
    void startSessionThreads();
    void requestStopSessionThreads();
    void stopSessionThreads();
    void shutdown();
    int32_t onLogoutForced(const json::Value& data);

    std::unique_ptr<boost::thread> m_loginThread;
    std::unique_ptr<boost::thread> m_workerThread;
    std::mutex m_sessionLock;
    std::unique_ptr<boost::thread> m_pushThread;
    std::mutex m_threadsLock;
    const std::string m_rootAddress;
};

// The push channel of one session: handshake, subscription and the chain of connects.
int BayeuxClientThread(CVeltraSDK* session);

} // namespace vxsdk
