#include "vxsdk2hwnd.h"

#include <fstream>

#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "communication/communication.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_product.h"
#include "jobarchive/VQDLoader.h"

using zul_text::CZulString;

namespace zul_rpc {

namespace {

// Texts whose addresses travel in lParam: constants of the library, never freed.
const wchar_t kStartingModem[] = L"Starting internet session via modem...";
const wchar_t kConnectionFailed[] = L"Connection Failed.";

constexpr UINT kMsgConnection = 41886;
constexpr UINT kMsgChatMessage = 41887;
constexpr UINT kMsgChatRead = 41888;
constexpr UINT kMsgUserOnline = 41889;
constexpr UINT kMsgProjectConnection = 41890;
constexpr UINT kMsgProjectEvent = 41891;
constexpr UINT kMsgUpload = 41892;
constexpr UINT kMsgDownload = 41893;
constexpr UINT kMsgChatOther = 41894;
constexpr UINT kMsgRelayTable = 41895;
constexpr UINT kMsgRelayFailed = 41896;

WPARAM Low32(uint64_t value) { return static_cast<WPARAM>(static_cast<uint32_t>(value)); }

std::mutex g_instanceLock;
std::atomic<CVXSDK2HWND*> g_instance{nullptr};

} // namespace

// --- window subscriptions ---------------------------------------------------------------------

void CRPCEventHandling::Subscribe(UINT message, HWND window) {
    std::lock_guard lock(m_subscribersLock);
    m_subscribers[message].push_back(window);
}

void CRPCEventHandling::Unsubscribe(HWND window) {
    std::lock_guard lock(m_subscribersLock);
    for (auto& [message, windows] : m_subscribers) windows.remove(window);
}

CZulString CRPCEventHandling::GetLastError() {
    std::lock_guard lock(m_errorLock);
    return m_lastError;
}

void CRPCEventHandling::SetLastError(const CZulString& text) {
    std::lock_guard lock(m_errorLock);
    m_lastError = text;
}

void CRPCEventHandling::PostToSubscribers(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> live;
    {
        std::lock_guard lock(m_subscribersLock);
        auto it = m_subscribers.find(message);
        if (it == m_subscribers.end()) return;
        for (auto w = it->second.begin(); w != it->second.end();) {
            if (IsWindow(*w)) {
                live.push_back(*w);
                ++w;
            } else {
                w = it->second.erase(w);
            }
        }
    }
    // Posted after the lock: a window's handler may subscribe or unsubscribe freely.
    for (HWND w : live) PostMessage(w, message, wParam, lParam);
}

// --- transfer environments --------------------------------------------------------------------

CZulString CBaseTransferEnv::GetErrorText() {
    std::lock_guard lock(m_transferLock);
    return m_errorText;
}

CZulString CBaseTransferEnv::GetFileName() {
    std::lock_guard lock(m_transferLock);
    return m_fileName;
}

void CBaseTransferEnv::Reset() {
    m_state.store(Idle);
    m_currentCommand.store(0);
    std::lock_guard lock(m_transferLock);
    m_fileName.Empty();
    m_errorText.Empty();
}

void CBaseTransferEnv::OnProgress(const zul::cloud::FileTransferProgress& progress) {
    std::lock_guard lock(m_transferLock);
    if (progress.commandId != m_currentCommand.load()) {
        m_currentCommand.store(progress.commandId);
        m_fileName = zul_util::GetFileName(progress.fileName);
    }
    m_state.store(progress.state == 4 ? Failed : progress.state == 3 ? Done : Running);
}

void CBaseTransferEnv::SetError(const CZulString& text) {
    {
        std::lock_guard lock(m_transferLock);
        m_errorText = text;
    }
    m_state.store(Failed);
}

void NimbrelTransferEnvJobUnpack::Reset() {
    CBaseTransferEnv::Reset();
    m_localPath.Empty();
    m_flags.store(0);
}

namespace {

bool LoadUnpackJobFiles(const CZulString& path, CZulString& message, bool deleteArchive) {
    using Unpack = bool(const CZulString&, CZulString&, bool);
    zul_util::ZulModule module = nullptr;
    Unpack* unpack = nullptr;
    bool result = false;
    if (zul_util::GetLibraryFunction(module, unpack, L"UnpackJobFilesExplicitLoading", L"jobexchange.dll"))
        result = unpack(path, message, deleteArchive);
    zul_util::FreeLibraryHandle(module);
    return result;
}

// Extracts a plain ZIP archive into its own folder through the job archive reader.
bool ExtractArchive(const CZulString& archive) {
    CVQDHolder<IVQDReader> reader;
    if (!reader.LoadReader() || !reader->OpenZip(archive.c_str())) return false;
    return reader->ExtractAll(zul_util::GetFolder(archive).c_str());
}

} // namespace

void NimbrelTransferEnvJobUnpack::OnProgress(const zul::cloud::FileTransferProgress& progress) {
    CBaseTransferEnv::OnProgress(progress);
    if (GetState() != Done) return;
    if (progress.fileName.IsEmpty()) {
        zul_AssertFailed("cloudrpcFuncs", __LINE__, L"download path");
        return;
    }
    m_localPath = progress.fileName;
    const int32_t flags = m_flags.load();
    // The archive comes from the service: nothing in it may land outside its folder.
    const bool safe = !(flags & (DownloadUnpackJob | DownloadUnzip)) || ArchiveEntriesStayInside(m_localPath);
    if (!safe) {
        SetError(zul_text::Translate(L"The downloaded archive holds files outside its folder; it was not unpacked."));
    } else {
        if (flags & DownloadUnpackJob) {
            CZulString message;
            if (LoadUnpackJobFiles(m_localPath, message, true)) SetState(Done);
            else SetError(message);
        }
        if ((flags & DownloadUnzip) && !ExtractArchive(m_localPath)) {
            SetError(L"Failed to unzip downloaded file.");
            return;
        }
    }
    if (flags & DownloadDeleteFile) zul_util::DeleteFile(m_localPath);
}

// --- the bridge object ------------------------------------------------------------------------

CVXSDK2HWND::CVXSDK2HWND(const char* rootAddress) : ISubscriable({0, 1, 2, 1001, 1002, 1004, 1005, 1006}) {
    if (!rootAddress) return;
    NimbrelConnectionCreate(&m_client, rootAddress);
    if (m_client && !GetRpcRootUrls().caFile.IsEmpty()) NimbrelConnectionTrust(m_client, GetRpcRootUrls().caFile.str());
}

CVXSDK2HWND::~CVXSDK2HWND() {
    if (m_client) Stop();
}

CVXSDK2HWND* CVXSDK2HWND::Existing() { return g_instance.load(); }

void CVXSDK2HWND::ReleaseInstance() {
    std::lock_guard lock(g_instanceLock);
    delete g_instance.exchange(nullptr);
}

namespace {
// The library's unload deletes the bridge object while its clients are still loaded.
struct UnloadRelease {
    ~UnloadRelease() { CVXSDK2HWND::ReleaseInstance(); }
} g_unloadRelease;
} // namespace

CVXSDK2HWND* CVXSDK2HWND::Instance() {
    if (CVXSDK2HWND* existing = g_instance.load()) return existing;
    if (!RpcLibraryAttached()) return nullptr;
    std::lock_guard lock(g_instanceLock);
    if (!g_instance.load()) {
        auto* bridge = new (std::nothrow) CVXSDK2HWND(GetRpcRootUrls().vxsdkRootUrl.c_str());
        if (!bridge) return nullptr;
        g_instance.store(bridge);
        if (bridge->m_client) bridge->m_client->subscribe(static_cast<zul::cloud::ISubscriable*>(bridge));
    }
    return g_instance.load();
}

bool CVXSDK2HWND::loginThreadRunning() {
    std::lock_guard lock(m_threadLock);
    if (!m_loginThread.joinable()) return false;
    return !m_loginThread.try_join_for(boost::chrono::milliseconds(0));
}

bool CVXSDK2HWND::clientLogin(const std::wstring& user, const std::wstring& password) {
    if (!m_client) return false;
    const auto type = GetProductEdition() == 5 ? vxsdk::api::AGRICULTURE : vxsdk::api::FIELD;
    return m_client->login(CZulString(user.c_str()), CZulString(password.c_str()), type, 0) != 0;
}

bool CVXSDK2HWND::Login(const std::wstring& user, const std::wstring& password) {
    SetLastError(CZulString());
    m_cancelModem.store(false);
    if (loginThreadRunning()) return false;
    int port = 0;
    const CZulString host =
        RootHostAndPort(zul_text::ToWide(GetRpcRootUrls().vxsdkRootUrl, zul_text::CP_ANSI), port);
    if (zul_comm::CheckHostReachable(zul_text::ToNarrow(host, zul_text::CP_ANSI).c_str(), port, 5000))
        return clientLogin(user, password);
    std::lock_guard lock(m_threadLock);
    m_loginThread = boost::thread([this, user, password] { serverLogin(user, password); });
    return true;
}

bool CVXSDK2HWND::serverLogin(std::wstring user, std::wstring password) {
    try {
        PostToSubscribers(kMsgConnection, 1, reinterpret_cast<LPARAM>(kStartingModem));
        // The host does not answer: a modem connection would be set up here.
        ZUL_SUBSYSTEM_MISSING("periphery modem connection", "cloudrpcFuncs");
        const CZulString reason(L"no modem connection");
        zul_Log(2, "CVXSDK2HWND::serverLogin: Failed to establish connection error = %S!", reason.c_str());
        SetLastError(zul_text::FormatArgs(
            zul_text::Translate(L"Failed to establish internet connection ({1}). Try again later.").c_str(), {reason}));
        PostToSubscribers(kMsgConnection, 7, reinterpret_cast<LPARAM>(kConnectionFailed));
        boost::this_thread::interruption_point();
        (void)user;
        (void)password;
        return false;
    } catch (const boost::thread_interrupted&) {
        onNotification(zul::cloud::LogMessage{0, L"implServerLogin thread interrupted."});
    } catch (...) {
        onNotification(zul::cloud::LogMessage{0, L"implServerLogin thread terminated abnormally."});
    }
    return false;
}

void CVXSDK2HWND::Stop() {
    bool running = loginThreadRunning();
    if (running) {
        m_cancelModem.store(true);
        std::lock_guard lock(m_threadLock);
        m_loginThread.interrupt();
    }
    if (running) {
        std::lock_guard lock(m_threadLock);
        if (m_loginThread.joinable()) m_loginThread.join();
    }
    if (m_client) {
        m_client->unsubscribe(static_cast<zul::cloud::ISubscriable*>(this));
        vxsdk::api::INimbrelConnection* client = m_client;
        m_client = nullptr;
        NimbrelConnectionDestroy(&client);
    }
}

CZulString CVXSDK2HWND::GetLastError() {
    if (Existing() == this && m_client) {
        const zul::cloud::ErrorList errors = m_client->getErrors();
        if (!errors.empty()) {
            const zul::cloud::ErrorItem& first = errors.front();
            SetLastError(zul_text::Translate(first.text.IsEmpty() ? first.details : first.text));
        }
    }
    return CRPCEventHandling::GetLastError();
}

void CVXSDK2HWND::sendDeviceDescription() {
    vxsdk::api::Environment::ApplicationInfo application;
    CZulString date, edition;
    GetProductVersion(&application.name, &application.softwareVersion, &date, &edition);
    vxsdk::api::Environment::OSVersionInfo os;
    CZulString model, maker;
    GetControllerModelName(&model, &maker);
    model.Trim();
    vxsdk::api::Environment::DeviceInfo device;
    device.name = model;
    device.model = model;
    device.type = L"Controller";
    vxsdk::api::Environment::MachineInfo machine;
    // The unit's identifier: the machine's own id when the system has one.
    CZulString id;
    std::ifstream idFile("/etc/machine-id");
    std::string line;
    if (idFile && std::getline(idFile, line)) id = zul_text::FromUtf8(line);
    id.Trim();
    machine.machineId = id.IsEmpty() ? CZulString(L"N/A") : id;
    machine.type = L"Controller";
    device.deviceId = machine.machineId;
    m_client->setSessionInfoAsync(application, os, device, machine, nullptr);
}

void CVXSDK2HWND::onNotification(const vxsdk::api::ConnectionState& state) {
    if (state.code == 3 && m_client) sendDeviceDescription();
    PostToSubscribers(kMsgConnection, static_cast<WPARAM>(state.code), 0);
    if (state.code == 0 || state.code == 3 || state.code == 7) PostToSubscribers(kMsgUserOnline, 1, 0);
    if (state.code == 6 && m_client) PostToSubscribers(kMsgProjectConnection, Low32(m_client->getConnectedProjectId()), 1);
}

void CVXSDK2HWND::onNotification(const vxsdk::api::NimbrelProjectEvent& event) {
    const WPARAM project = Low32(event.projectId);
    const LPARAM item = static_cast<LPARAM>(static_cast<uint32_t>(event.itemId));
    switch (event.type) {
    case 6: return; // the style and the job remember the project; no message
    case 7:
        if (m_client && event.itemId == m_client->getUserInfo().userId)
            PostToSubscribers(kMsgProjectConnection, project, 0);
        return;
    case 8: PostToSubscribers(41899, project, item); return;
    case 9: PostToSubscribers(41898, project, item); return;
    case 10: PostToSubscribers(41897, project, item); return;
    case 14: PostToSubscribers(41902, project, item); return;
    case 15: PostToSubscribers(41901, project, item); return;
    case 16: PostToSubscribers(41900, project, item); return;
    case 17: PostToSubscribers(41903, project, item); return;
    default: PostToSubscribers(kMsgProjectEvent, project, item); return;
    }
}

void CVXSDK2HWND::onNotification(const vxsdk::api::NimbrelChatEvent& event) {
    const UINT message = event.type == 2 ? kMsgChatMessage : event.type == 5 ? kMsgChatRead : kMsgChatOther;
    PostToSubscribers(message, Low32(event.chatId), 0);
}

void CVXSDK2HWND::onNotification(const vxsdk::api::NimbrelUserOnlineState& state) {
    vxsdk::api::VeltraUserInfo user;
    if (m_client && m_client->getUser(state.userLogin, user))
        PostToSubscribers(kMsgUserOnline, Low32(user.userId), user.logged ? 1 : 0);
}

void CVXSDK2HWND::onNotification(const vxsdk::api::NimbrelRelayEvent& event) {
    if (event == vxsdk::api::RelayTableChanged) PostToSubscribers(kMsgRelayTable, 1, 0);
    else if (event == vxsdk::api::RelayClientStartFailed) PostToSubscribers(kMsgRelayFailed, 0, 0);
}

void CVXSDK2HWND::onNotification(const zul::cloud::LogMessage& message) {
    const int level = message.level == -1 ? 4 : (message.level == 2 || message.level == 3) ? 1 : 2;
    zul_LogW(level, L"[vxsdk] %s", message.text.c_str());
}

void CVXSDK2HWND::onNotification(const zul::cloud::FileTransferProgress& progress) {
    const WPARAM done = static_cast<WPARAM>(static_cast<uint32_t>(progress.transferred));
    const LPARAM total = static_cast<LPARAM>(static_cast<uint32_t>(progress.total));
    if (progress.state == 1) {
        m_download.OnProgress(progress);
        PostToSubscribers(kMsgDownload, done, total);
        return;
    }
    if (progress.state == 2) {
        m_upload.OnProgress(progress);
        PostToSubscribers(kMsgUpload, done, total);
        return;
    }
    if (progress.state != 3 && progress.state != 4) return;
    bool upload = false;
    bool deleteAfter = false;
    {
        std::lock_guard lock(m_uploadCommandsLock);
        auto it = m_uploadCommands.find(progress.commandId);
        upload = it != m_uploadCommands.end() || progress.commandId == m_upload.CurrentCommand();
        if (it != m_uploadCommands.end()) deleteAfter = it->second;
    }
    if (upload) {
        if (progress.state == 3 && deleteAfter) {
            if (progress.commandId != m_upload.CurrentCommand()) zul_AssertFailed("cloudrpcFuncs", __LINE__, L"upload");
            zul_util::DeleteFile(progress.fileName);
        }
        m_upload.OnProgress(progress);
        if (m_upload.GetState() == Failed) m_upload.SetError(GetLastError());
        PostToSubscribers(kMsgUpload, done, total);
        std::lock_guard lock(m_uploadCommandsLock);
        m_uploadCommands.erase(progress.commandId);
        return;
    }
    m_download.OnProgress(progress);
    if (m_download.GetState() == Failed && m_download.GetErrorText().IsEmpty()) m_download.SetError(GetLastError());
    PostToSubscribers(kMsgDownload, done, total);
}

namespace {

// A local path the bridge may write: no ".." step and a real file name at its end.
bool SafeLocalPath(const CZulString& path) {
    CZulString rest = path;
    rest.Replace(L'\\', L'/');
    int start = 0;
    CZulString last;
    while (start <= rest.GetLength()) {
        int slash = rest.Find(L'/', start);
        if (slash < 0) slash = rest.GetLength();
        last = rest.Mid(start, slash - start);
        if (last == L"..") return false;
        start = slash + 1;
    }
    return !last.IsEmpty() && last != L".";
}

} // namespace

bool CVXSDK2HWND::Download(uint64_t id, const CZulString& localPath, int32_t flags) {
    if (!SafeLocalPath(localPath)) {
        m_download.SetError(zul_text::Translate(L"Failed to start file download."));
        return false;
    }
    const int command = m_client ? m_client->downloadFileAsync(id, localPath, true, nullptr) : 0;
    if (command == 0) {
        CZulString error = GetLastError();
        if (error.IsEmpty()) error = zul_text::Translate(L"Failed to start file download.");
        m_download.SetError(error);
        return false;
    }
    m_download.SetFlags(flags);
    return true;
}

bool CVXSDK2HWND::Upload(const std::vector<CZulString>& files, const std::set<uint64_t>& containers,
                         const std::vector<int32_t>* deleteAfter) {
    if (files.empty()) return true;
    const bool useIndexes = deleteAfter && !deleteAfter->empty();
    size_t k = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        bool remove = false;
        if (useIndexes && k < deleteAfter->size() && (*deleteAfter)[k] == static_cast<int32_t>(i)) {
            remove = true;
            ++k;
        }
        const int command = m_client ? m_client->uploadFileAsync(files[i], containers, nullptr) : 0;
        if (command == 0) {
            CZulString error = GetLastError();
            if (error.IsEmpty()) error = zul_text::Translate(L"Failed to start file upload.");
            m_upload.SetError(error);
            return false;
        }
        std::lock_guard lock(m_uploadCommandsLock);
        m_uploadCommands[static_cast<uint32_t>(command)] = remove;
    }
    return true;
}

} // namespace zul_rpc

// --- archive names ------------------------------------------------------------------------------

namespace {

uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return v;
}

bool NameStaysInside(std::string name) {
    for (char& c : name)
        if (c == '\\') c = '/';
    if (name.empty() || name[0] == '/' || (name.size() > 1 && name[1] == ':')) return false;
    int depth = 0;
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string step = name.substr(start, slash - start);
        if (step == "..") {
            if (--depth < 0) return false;
        } else if (!step.empty() && step != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    return true;
}

} // namespace

bool ArchiveEntriesStayInside(const CZulString& archive) {
    std::ifstream in(zul_util::ToUtf8Path(archive), std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto refuse = [&](const char* why) {
        zul_LogW(1, L"[vxsdk] %s: %S; the archive is not unpacked.", archive.c_str(), why);
        return false;
    };
    // What is no ZIP archive at all holds no names; its reader refuses it on its own.
    if (b.size() < 22) return true;
    size_t end = std::string::npos;
    for (size_t at = b.size() - 22 + 1; at-- > 0 && b.size() - at <= 22 + 65535;)
        if (Le(b, at, 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end == std::string::npos) return true;
    const uint32_t count = Le(b, end + 10, 2);
    size_t at = Le(b, end + 16, 4);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 46 > b.size() || Le(b, at, 4) != 0x02014b50) return refuse("broken entry directory");
        const uint32_t nameLength = Le(b, at + 28, 2);
        const uint32_t local = Le(b, at + 42, 4);
        if (at + 46 + nameLength > b.size()) return refuse("broken entry directory");
        if (!NameStaysInside(b.substr(at + 46, nameLength))) return refuse("an entry names a place outside its folder");
        // The extractor may go by the local header's name: it must be as harmless.
        if (local + 30 > b.size() || Le(b, local, 4) != 0x04034b50) return refuse("broken entry");
        const uint32_t localLength = Le(b, local + 26, 2);
        if (local + 30 + localLength > b.size() || !NameStaysInside(b.substr(local + 30, localLength)))
            return refuse("an entry names a place outside its folder");
        at += 46 + nameLength + Le(b, at + 30, 2) + Le(b, at + 32, 2);
    }
    return true;
}
