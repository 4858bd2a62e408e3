#include <algorithm>

#include "baseutil/zul_trace.h"
#include "cloudsdk/veltra_sdk.h"

namespace vxsdk {

using zul_text::CZulString;
using namespace api;

namespace {

// The project's redlines and tasks, and the chat's messages, come with their own services.
bool serviceMissing(const char* service) {
    ZUL_SUBSYSTEM_MISSING(service, "cloudsdk");
    return false;
}

template <class Record>
NimbrelProject projectFrom(const Record& r, NimbrelProject p) {
    p.name = r.projectName.value_or(CZulString());
    p.creationUserId = idOf(r.projectCreationUserId);
    p.projectId = idOf(r.projectId);
    p.inboxId = idOf(r.projectInbox.id);
    p.creationTime = r.projectCreationTime.value_or(0);
    return p;
}

// The number member of a one-member event ("closedProject": 12), 0 when absent.
bool numberMember(const json::Value& data, const wchar_t* key, uint64_t& id) {
    if (!data.IsObject()) return false;
    json::Real value;
    json::readMember(key, value, data);
    id = idOf(value);
    return true;
}

} // namespace

// --- chat: the company's users --------------------------------------------------------------

CNimbrelChat::CNimbrelChat(CVeltraSDK* root) : m_root(root) {
    root->registerHandler(L"userOnLine", [this](const json::Value& data) {
        UserOnLineJson e;
        if (!json::fromJson(e, data)) return 0;
        setUserOnline(e.userLogin.value_or(CZulString()), e.logged.value_or(false));
        return 1;
    });
}

bool CNimbrelChat::getUser(const CZulString& login, VeltraUserInfo& user) {
    std::lock_guard lock(m_usersLock);
    auto it = m_users.find(login.str());
    if (it == m_users.end()) return false;
    user = it->second;
    return true;
}

bool CNimbrelChat::hasNewMessages() { return serviceMissing("cloud chat messages"); }

bool CNimbrelChat::loadContacts() {
    JsonRequest request("/restws/cpyUserList/%d", m_root->getUserInfo().companyId);
    if (!getJson(request, *m_root, 60)) return false;
    UserListJson list;
    if (!json::fromJson(list, request.document)) return true;
    std::lock_guard lock(m_usersLock);
    m_users.clear();
    for (const UserInfoJson& u : list.user) {
        const CZulString login = u.userLogin.value_or(CZulString());
        VeltraUserInfo& user = m_users[login.str()];
        user.userId = idOf(u.userId);
        user.companyName.Empty();
        user.userName = u.userName.value_or(CZulString());
        user.userSurname = u.userSurname.value_or(CZulString());
        user.userRole = u.userRole.value_or(CZulString());
        user.userLogin = login;
        user.loggedService = u.loggedService.empty() ? CZulString() : u.loggedService.front();
        user.logged = !u.loggedService.empty();
    }
    return true;
}

void CNimbrelChat::setUserOnline(const CZulString& login, bool online) {
    bool changed = false;
    {
        std::lock_guard lock(m_usersLock);
        auto it = m_users.find(login.str());
        if (it != m_users.end() && it->second.logged != online) {
            it->second.logged = online;
            changed = true;
        }
    }
    if (changed) m_root->userOnline.notify(NimbrelUserOnlineState{login, online});
}

void CNimbrelChat::clearChatData() {
    std::lock_guard lock(m_usersLock);
    m_users.clear();
}

void CNimbrelChat::markAllOffline() {
    std::vector<CZulString> online;
    {
        std::lock_guard lock(m_usersLock);
        for (const auto& [login, user] : m_users)
            if (user.logged) online.push_back(user.userLogin);
    }
    for (const CZulString& login : online) setUserOnline(login, false);
}

void CNimbrelChat::queueStartup() { serviceMissing("cloud chat messages"); }

// --- projects --------------------------------------------------------------------------------

CNimbrelProjects::CNimbrelProjects(CVeltraSDK* root) : CNimbrelProjectRedlines(root), m_root(root) {
    root->registerHandler(L"projectUpdated", [this](const json::Value& data) {
        ProjectEventJson e;
        if (!json::fromJson(e, data)) return 0;
        bool known = false;
        {
            std::lock_guard lock(m_projectLock);
            auto it = m_projects.find(idOf(e.projectId));
            if (it != m_projects.end()) {
                it->second = projectFrom(e, it->second);
                known = true;
            }
        }
        if (known) raise(2, idOf(e.projectId), idOf(e.projectCreationUserId));
        return 1;
    });
    root->registerHandler(L"closedProject", [this](const json::Value& data) {
        uint64_t id = 0;
        if (!numberMember(data, L"closedProject", id)) return 0;
        raise(3, id, 0);
        return 1;
    });
    root->registerHandler(L"deletedProject", [this](const json::Value& data) {
        uint64_t id = 0;
        if (!numberMember(data, L"deletedProject", id)) return 0;
        {
            std::lock_guard lock(m_projectLock);
            m_projects.erase(id);
        }
        raise(1, id, 0);
        return 1;
    });
    root->registerHandler(L"newProject", [this](const json::Value& data) {
        ProjectEventJson e;
        if (!json::fromJson(e, data)) return 0;
        storeProject(e);
        raise(0, idOf(e.projectId), idOf(e.projectCreationUserId));
        return 1;
    });
    root->registerHandler(L"projectConnectionAdded", [this](const json::Value& data) {
        ProjectConnectionEventJson e;
        if (!json::fromJson(e, data)) return 0;
        if (idOf(e.user_id) != m_root->getUserInfo().userId) raise(6, idOf(e.project_id), idOf(e.user_id));
        return 1;
    });
    root->registerHandler(L"projectConnectionRemoved", [this](const json::Value& data) {
        ProjectConnectionEventJson e;
        if (!json::fromJson(e, data)) return 0;
        raise(7, idOf(e.project_id), idOf(e.user_id));
        return 1;
    });
    for (const auto& [name, type] : {std::pair{L"newProjectUser", 4u}, std::pair{L"deletedProjectUser", 5u}})
        root->registerHandler(name, [this, type = type](const json::Value& data) {
            ProjectUserEventJson e;
            if (!json::fromJson(e, data)) return 0;
            raise(type, idOf(e.projectId), idOf(e.user.userId));
            return 1;
        });
}

template <class Record>
void CNimbrelProjects::storeProject(const Record& record) {
    std::lock_guard lock(m_projectLock);
    NimbrelProject& p = m_projects[idOf(record.projectId)];
    p = projectFrom(record, p);
}

void CNimbrelProjects::raise(uint32_t type, uint64_t projectId, uint64_t itemId) {
    m_root->projectChanges.notify(NimbrelProjectEvent{type, projectId, itemId});
}

bool CNimbrelProjects::signedIn() const { return IsLoggedInState(m_root->getServerState().code) != 0; }

void CNimbrelProjects::leaveProject() {
    if (!isConnectedToProject()) return;
    clearProjectRedlines();
    // The task caches of the project belong to the tasks service, not built yet.
    m_connected.store(0);
}

bool CNimbrelProjects::connectToProject(uint64_t projectId) {
    const ConnectionState before = m_root->getServerState();
    m_root->setServerState(5, L"Connecting to Project...", 0);
    JsonRequest request("/restws/asset/connectToProject");
    json::addMember(L"projectId", json::Real(static_cast<double>(projectId)), request.resetBody(), request.document);
    if (!postJson(request, *m_root, 60)) {
        if (signedIn()) m_root->setServerState(before.code, before.text, 0);
        return false;
    }
    leaveProject();
    // A session lost meanwhile connects nothing.
    if (!signedIn()) return false;
    selectProjectRedlines(projectId);
    if (!signedIn()) return false;
    serviceMissing("cloud project tasks");
    if (!signedIn()) return false;
    m_connected.store(projectId);
    raise(6, projectId, m_root->getUserInfo().userId);
    m_root->setServerState(6, L"Connected to Project.", 0);
    return true;
}

int CNimbrelProjects::connectToProjectAsync(uint64_t projectId, void* context) {
    using Caller = details::AsyncCaller<INimbrelProjects, uint64_t>;
    return static_cast<int>(m_root->enqueue(std::make_unique<Caller>(this, &INimbrelProjects::connectToProject, projectId),
                                            reinterpret_cast<uintptr_t>(context), false));
}

bool CNimbrelProjects::isConnectedToProject() { return m_connected.load() != 0; }

bool CNimbrelProjects::disconnectFromProject() {
    if (isConnectedToProject()) {
        leaveProject();
        m_root->setServerState(4, L"Connected.", 0);
    }
    return true;
}

void CNimbrelProjects::getProjects(std::vector<NimbrelProject>& list) {
    std::lock_guard lock(m_projectLock);
    list.clear();
    for (const auto& [id, p] : m_projects) list.push_back(p);
    // The map gives ascending ids; a stable sort by name keeps them for equal names.
    std::stable_sort(list.begin(), list.end(), [](const NimbrelProject& a, const NimbrelProject& b) {
        return zul_text::ToUtf16(a.name) < zul_text::ToUtf16(b.name);
    });
}

bool CNimbrelProjects::getProject(uint64_t projectId, NimbrelProject& record) {
    std::lock_guard lock(m_projectLock);
    auto it = m_projects.find(projectId);
    if (it == m_projects.end()) return false;
    record = it->second;
    return true;
}

bool CNimbrelProjects::createProject(const CZulString& name, bool connect) {
    JsonRequest request("/restws/project/createProject");
    json::addMember(L"projectName", json::Text(name), request.resetBody(), request.document);
    if (!postJsonForReply(request, *m_root, 60)) return false;
    if (!connect) return true;
    json::Real id;
    if (request.document.IsObject() && json::readMember(L"projectId", id, request.document))
        connectToProjectAsync(idOf(id), nullptr);
    return true;
}

int CNimbrelProjects::createProjectAsync(const CZulString& name, bool connect, void* context) {
    using Caller = details::AsyncCaller<INimbrelProjects, const CZulString&, bool>;
    return static_cast<int>(m_root->enqueue(std::make_unique<Caller>(this, &INimbrelProjects::createProject, name, connect),
                                            reinterpret_cast<uintptr_t>(context), false));
}

uint64_t CNimbrelProjects::getConnectedProjectId() { return m_connected.load(); }

bool CNimbrelProjects::loadProjects() {
    // The request runs without the projects lock: readers on other threads never wait for it.
    JsonRequest request("/restws/project/projectForUserList/%s", urlEncode(m_root->getUserInfo().userLogin));
    std::vector<ProjectJson> list;
    if (!getJson(request, *m_root, 60) || !json::fromJson(list, request.document)) return false;
    for (const ProjectJson& p : list) storeProject(p);
    serviceMissing("cloud project tasks");
    return true;
}

void CNimbrelProjects::resetProjects() {
    leaveProject();
    std::lock_guard lock(m_projectLock);
    m_projects.clear();
}

} // namespace vxsdk
