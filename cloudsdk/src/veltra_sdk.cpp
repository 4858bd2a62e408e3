#include "cloudsdk/veltra_sdk.h"

#include <new>

#include "baseutil/zul_trace.h"
#include "cloudsdk/quilmar_json.h"

namespace vxsdk {

using zul_text::CZulString;
using namespace api;

CVeltraSDK::CVeltraSDK(std::string rootAddress)
    : CNimbrelLogin(this),
      CNimbrelImportExport(this),
      CNimbrelChat(this),
      CNimbrelProjects(this),
      m_rootAddress(std::move(rootAddress)) {
    registerHandler(L"logoutForced", [this](const json::Value& data) { return onLogoutForced(data); });
}

CVeltraSDK::~CVeltraSDK() { shutdown(); }

std::string CVeltraSDK::makeUrl(const std::string& path) { return m_rootAddress + path; }

namespace {

bool isThreadRunning(boost::thread* thread) {
    if (!thread) return false;
    if (thread->get_id() == boost::this_thread::get_id()) return true;
    return thread->joinable() && !thread->try_join_for(boost::chrono::milliseconds(0));
}

} // namespace

uint32_t CVeltraSDK::login(const CZulString& user, const CZulString& password, EServiceType serviceType,
                           int32_t context) {
    std::lock_guard threads(m_threadsLock);
    if (isThreadRunning(m_loginThread.get())) return 0;
    const uint32_t id = nextCommandId();
    if (m_loginThread && m_loginThread->joinable()) m_loginThread->join();
    m_loginThread = std::make_unique<boost::thread>(
        [this, user, password, serviceType, id, context] { loginProc(user, password, serviceType, id, context); });
    return id;
}

bool CVeltraSDK::isLoggedIn() { return IsLoggedInState(getServerState().code) != 0; }

bool CVeltraSDK::isLoginInProgress() {
    std::lock_guard threads(m_threadsLock);
    return isThreadRunning(m_loginThread.get());
}

void CVeltraSDK::getConnectionState(ConnectionState& state) { state = getServerState(); }

CZulString CVeltraSDK::getUserLogin() { return isLoggedIn() ? getUserInfo().userLogin : CZulString(); }

void CVeltraSDK::stateFor(int32_t code, const wchar_t* text, uint32_t commandId) {
    setServerState(code, text, commandId);
}

bool CVeltraSDK::loginProc(CZulString user, CZulString password, int32_t serviceType, uint32_t commandId,
                           int32_t context) {
    bool result = isLoggedIn();
    try {
        std::unique_lock session(m_sessionLock);
        boost::this_thread::interruption_point();
        if (!result) {
            stateFor(1, L"Logging in...", 0);
            if (!loginUser(user, password, serviceType)) {
                stateFor(7, L"Login failed.", commandId);
            } else {
                const VeltraUserInfo info = getUserInfo();
                if (!info.userLogin.IsEmpty() && info.userLogin != user) clearChatData();
                boost::this_thread::interruption_point();
                bool ok = true;
                if (isModuleGranted(ModuleChat)) {
                    stateFor(2, L"Accepting Contacts...", 0);
                    ok = loadContacts();
                    if (!ok) stateFor(7, L"Contacts list failed.", commandId);
                }
                boost::this_thread::interruption_point();
                if (ok && isModuleGranted(ModuleResources)) {
                    stateFor(2, L"Accepting Resources...", 0);
                    ok = loadResources();
                    if (!ok) stateFor(7, L"Resources list failed.", commandId);
                }
                boost::this_thread::interruption_point();
                if (ok && serviceType != FIELD && serviceType != AGRICULTURE) {
                    stateFor(2, L"Accepting Devices...", 0);
                    ZUL_SUBSYSTEM_MISSING("cloud real-time client", "cloudsdk");
                    postLogMessage(2, "CNimbrelRealTimeClient::loadRTDeviceList failed.");
                }
                boost::this_thread::interruption_point();
                if (ok && isModuleGranted(ModuleProjects)) {
                    stateFor(2, L"Accepting Projects...", 0);
                    ok = loadProjects();
                    if (!ok) stateFor(7, L"Project list failed.", commandId);
                }
                boost::this_thread::interruption_point();
                if (ok) {
                    stateFor(3, L"Login succeeded.", 0);
                    startSessionThreads();
                    queueStartup();
                    stateFor(4, L"Connected.", 0);
                    result = true;
                } else {
                    serverLogout();
                    clearSessionData();
                    stateFor(7, L"Login failed.", commandId);
                }
            }
        }
    } catch (const boost::thread_interrupted&) {
        postLogMessage(0, "CVeltraSDK::LoginProc thread interrupted.");
        result = false;
    } catch (...) {
        postLogMessage(2, "CVeltraSDK::LoginProc thread terminated abnormally.");
        result = false;
    }
    commandResults.notify(zul::cloud::AsyncCommandResult{commandId, false, static_cast<uintptr_t>(context), result});
    return result;
}

void CVeltraSDK::startSessionThreads() {
    stopSessionThreads();
    std::lock_guard threads(m_threadsLock);
    m_pushThread = std::make_unique<boost::thread>([this] { BayeuxClientThread(this); });
    m_workerThread = std::make_unique<boost::thread>([this] { CRPCErrors::asyncCommandsWorker(this); });
}

void CVeltraSDK::requestStopSessionThreads() {
    std::lock_guard threads(m_threadsLock);
    for (boost::thread* t : {m_pushThread.get(), m_workerThread.get()})
        if (isThreadRunning(t) && !t->interruption_requested()) t->interrupt();
}

void CVeltraSDK::stopSessionThreads() {
    std::vector<boost::thread*> running;
    {
        std::lock_guard threads(m_threadsLock);
        for (boost::thread* t : {m_pushThread.get(), m_workerThread.get()})
            if (isThreadRunning(t) && t->get_id() != boost::this_thread::get_id()) running.push_back(t);
    }
    requestStopSessionThreads();
    for (boost::thread* t : running) t->join();
}

void CVeltraSDK::clearSessionData() {
    setHeaders({}, false);
    resetUserInfo();
    resetResources();
    resetProjects();
    clearGrants();
    markAllOffline();
}

bool CVeltraSDK::logout() {
    std::lock_guard session(m_sessionLock);
    if (!isLoggedIn()) return true;
    const bool result = serverLogout();
    if (result) clearErrors();
    stateFor(0, L"Disconnected.", 0);
    clearSessionData();
    flushCommands();
    requestStopSessionThreads();
    return result;
}

uint32_t CVeltraSDK::logoutAsync(void* context) {
    using Caller = details::AsyncCaller<CVeltraSDK>;
    return enqueue(std::make_unique<Caller>(this, &CVeltraSDK::logout), reinterpret_cast<uintptr_t>(context), false);
}

bool CVeltraSDK::forgotPassword(const CZulString& login) { return sendForgotPassword(*this, login); }

bool CVeltraSDK::changePassword(const CZulString& userName, const CZulString& oldPassword,
                                const CZulString& newPassword) {
    return sendChangePassword(*this, userName, oldPassword, newPassword);
}

void CVeltraSDK::endSessionByServer() {
    ErrorReplyJson ended;
    ended.code = static_cast<double>(kSessionEndedError);
    recordError(3, ended);
    stateFor(7, L"Connection failed.", 0);
    clearSessionData();
    flushCommands();
    requestStopSessionThreads();
}

int32_t CVeltraSDK::onLogoutForced(const json::Value& data) {
    LogoutForcedJson record;
    if (!json::fromJson(record, data)) return 0;
    endSessionByServer();
    return 0;
}

void CVeltraSDK::shutdown() {
    bool loginRunning = false;
    {
        std::lock_guard threads(m_threadsLock);
        loginRunning = isThreadRunning(m_loginThread.get());
        if (loginRunning) m_loginThread->interrupt();
    }
    if (!loginRunning && isLoggedIn()) logout();
    stopSessionThreads();
    if (m_loginThread && m_loginThread->joinable()) m_loginThread->join();
}

// --- push channel ----------------------------------------------------------------------------

namespace {

// Reconnect advice of the reply's last element: 0 retry, 1 handshake, 2 none, 4 anything else.
int adviceOf(const json::Value& reply, int64_t& interval, bool& present) {
    interval = 0;
    present = false;
    if (!reply.IsArray() || reply.Empty()) return 4;
    const json::Value* advice = json::findMember(reply[reply.Size() - 1], L"advice");
    if (!advice || !advice->IsObject()) return 4;
    present = true;
    const json::Value* gap = json::findMember(*advice, L"interval");
    if (gap && gap->IsNumber()) interval = gap->IsInt64() ? gap->GetInt64() : static_cast<int64_t>(gap->GetDouble());
    const json::Value* reconnect = json::findMember(*advice, L"reconnect");
    if (!reconnect || !reconnect->IsString()) return 4;
    const std::wstring text = reconnect->GetString();
    if (text == L"retry") return 0;
    if (text == L"handshake") return 1;
    if (text == L"none") return 2;
    return 4;
}

bool sent(JsonRequest& request, RestClient& client, int timeout) { return postJsonForReply(request, client, timeout); }

void addText(JsonRequest& request, const wchar_t* key, const CZulString& value) {
    json::addMember(key, json::Text(value), request.document, request.document);
}

} // namespace

int BayeuxClientThread(CVeltraSDK* session) {
    if (!session) return -1;
    try {
        int mode = 1;
        while (mode == 1) {
            JsonRequest handshake("");
            initBayeuxRequest(handshake, "/cometd/handshake");
            {
                json::Document& doc = handshake.document;
                json::addMember(L"minimumVersion", json::Real(0.9), doc, doc);
                json::addMember(L"version", json::Real(0.9), doc, doc);
                json::addMember(L"supportedConnectionTypes", std::vector<CZulString>{CZulString(L"long-polling")}, doc,
                                doc);
                json::Value advice(rapidjson::kObjectType);
                json::addMember(L"timeout", json::Int64(60000), advice, doc);
                json::addMember(L"interval", json::Int64(0), advice, doc);
                doc.AddMember(json::makeString(L"advice", doc.GetAllocator()), advice, doc.GetAllocator());
                setChannel(handshake, L"/meta/handshake");
            }
            boost::this_thread::interruption_point();
            if (!sent(handshake, *session, 60) || !isSuccessful(handshake)) {
                session->postLogMessage(3, "BayeuxClientThread error : %d.", static_cast<int>(handshake.httpCode));
                break;
            }
            CZulString clientId;
            json::Text id;
            if (json::readMember(L"clientId", id, handshake.document[0]) && id) clientId = *id;

            JsonRequest subscribe("");
            initBayeuxRequest(subscribe, "/cometd");
            addText(subscribe, L"clientId", clientId);
            addText(subscribe, L"subscription", L"/notification/" + session->getUserLogin() + L"/**");
            setChannel(subscribe, L"/meta/subscribe");
            boost::this_thread::interruption_point();
            if (!sent(subscribe, *session, 60) || !isSuccessful(subscribe)) {
                session->postLogMessage(1, "BayeuxClientThread error : %d.", static_cast<int>(subscribe.httpCode));
                continue;
            }

            int attempts = 3;
            mode = 3;
            while (attempts != 0) {
                JsonRequest connect("");
                initBayeuxRequest(connect, "/cometd/connect");
                addText(connect, L"connectionType", L"long-polling");
                addText(connect, L"clientId", clientId);
                setChannel(connect, L"/meta/connect");
                boost::this_thread::interruption_point();
                if (sent(connect, *session, 90)) {
                    attempts = 3;
                    const bool successful = isSuccessful(connect);
                    if (successful) {
                        std::string packet;
                        session->postLogMessage(0, "BayeuxClientThread packet : %s",
                                                bayeuxReplyToString(connect, packet).c_str());
                        dispatchEvents(connect, *session);
                    }
                    int64_t interval = 0;
                    bool advised = false;
                    const int advice = adviceOf(connect.document, interval, advised);
                    if (advised) {
                        mode = advice;
                        if (mode == 0) {
                            session->postLogMessage(0, "BayeuxClientThread: retry advice received (%d interval)",
                                                    static_cast<int>(interval));
                            if (interval > 0) boost::this_thread::sleep_for(boost::chrono::milliseconds(interval));
                            continue;
                        }
                    } else if (successful) {
                        continue;
                    }
                }
                session->postLogMessage(0, "BayeuxClientThread error : http(%d)", static_cast<int>(connect.httpCode));
                if (connect.httpCode == 200) break;
                boost::this_thread::sleep_for(boost::chrono::milliseconds(CVeltraSDK::kConnectRetryMs));
                --attempts;
            }
            if (mode == 2) {
                session->postLogMessage(1, "BayeuxClientThread: terminate advice received.");
                break;
            }
        }
        if (!boost::this_thread::interruption_requested()) session->endSessionByServer();
        return 1;
    } catch (const boost::thread_interrupted&) {
        session->postLogMessage(0, "BayeuxClientThread thread interrupted.");
    } catch (...) {
        session->postLogMessage(0, "BayeuxClientThread thread terminated abnormally.");
    }
    return 0;
}

} // namespace vxsdk

// --- exports -----------------------------------------------------------------------------------

extern "C" bool NimbrelConnectionCreate(vxsdk::api::INimbrelConnection** out, const char* rootAddress) {
    if (!out) return false;
    try {
        auto* session = new vxsdk::CVeltraSDK(rootAddress ? rootAddress : "");
        *out = session;
        return true;
    } catch (...) {
        return false;
    }
}

extern "C" bool NimbrelApiVersionSupported(int32_t version) { return version >= 3 && version <= 6; }

extern "C" bool NimbrelConnectionDestroy(vxsdk::api::INimbrelConnection** client) {
    if (!client) return false;
    if (!*client) return true;
    try {
        delete static_cast<zul::cloud::IRPCBase*>(*client);
        return true;
    } catch (...) {
        return false;
    }
}

void NimbrelConnectionTrust(vxsdk::api::INimbrelConnection* client, const std::string& caFile) {
    if (auto* rest = dynamic_cast<RestClient*>(client)) rest->setTrustedCertificates(caFile);
}
