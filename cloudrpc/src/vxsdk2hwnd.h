// The cloud bridge object: owner of the cloud client, its notification sink, its login
// thread and its file transfers.
#pragma once

#include <atomic>
#include <list>
#include <map>
#include <mutex>

#include <boost/thread/thread.hpp>

#include "cloudrpc/cloudrpc.h"

namespace zul_rpc {

// Window subscriptions by message number, and the bridge's last error text.
class CRPCEventHandling : public virtual IRPCEventHandling {
public:
    void Subscribe(UINT message, HWND window) override;
    void Unsubscribe(HWND window) override;
    CZulString GetLastError() override;
    void PostToSubscribers(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void SetLastError(const CZulString& text);

private:
    std::map<UINT, std::list<HWND>> m_subscribers;
    std::mutex m_subscribersLock;
    std::mutex m_errorLock;
    CZulString m_lastError;
};

class CBaseTransferEnv : public virtual ITransferEnv {
public:
    CZulString GetErrorText() override;
    CZulString GetFileName() override;
    void Reset() override;
    ETransferState GetState() override { return static_cast<ETransferState>(m_state.load()); }
    void OnProgress(const zul::cloud::FileTransferProgress& progress);
    void SetError(const CZulString& text);
    uint32_t CurrentCommand() const { return m_currentCommand.load(); }

protected:
    void SetState(ETransferState state) { m_state.store(state); }

private:
    std::mutex m_transferLock;
    CZulString m_errorText;
    CZulString m_fileName;
    std::atomic<int32_t> m_state{Idle};
    std::atomic<uint32_t> m_currentCommand{0};
};

class NimbrelTransferEnvJobUnpack : public CBaseTransferEnv {
public:
    void Reset() override;
    void OnProgress(const zul::cloud::FileTransferProgress& progress);
    void SetFlags(int32_t flags) { m_flags.store(flags); }

private:
    CZulString m_localPath;
    std::atomic<int32_t> m_flags{0};
};

class CVXSDK2HWND : public CRPCEventHandling,
                    public virtual zul::cloud::ISubscriable,
                    public vxsdk::api::IServerConnectionNotification,
                    public zul::cloud::IAsyncCommandResultNotification,
                    public zul::cloud::IFileTransferProgress,
                    public vxsdk::api::IProjectChangeNotification,
                    public vxsdk::api::IChatNotification,
                    public vxsdk::api::IUserOnlineNotification,
                    public vxsdk::api::IRelayNotification,
                    public zul::cloud::ILogMessageNotification,
                    public virtual INimbrelFileTransfer {
public:
    explicit CVXSDK2HWND(const char* rootAddress);
    ~CVXSDK2HWND() override;

    // The process's bridge object, made on first use; null when the library did not attach.
    static CVXSDK2HWND* Instance();
    // The object when it exists, never making one.
    static CVXSDK2HWND* Existing();
    // Deletes the object, as the library's unload does.
    static void ReleaseInstance();

    vxsdk::api::INimbrelConnection* Client() const { return m_client; }

    bool Login(const std::wstring& user, const std::wstring& password) override;
    void Stop() override;
    CZulString GetLastError() override;

    ITransferEnv* GetDownloadState() override { return &m_download; }
    ITransferEnv* GetUploadState() override { return &m_upload; }
    bool Download(uint64_t id, const CZulString& localPath, int32_t flags) override;
    bool Upload(const std::vector<CZulString>& files, const std::set<uint64_t>& containers,
                const std::vector<int32_t>* deleteAfter) override;

    void onNotification(const vxsdk::api::ConnectionState& state) override;
    void onNotification(const zul::cloud::AsyncCommandResult&) override {}
    void onNotification(const zul::cloud::FileTransferProgress& progress) override;
    void onNotification(const vxsdk::api::NimbrelProjectEvent& event) override;
    void onNotification(const vxsdk::api::NimbrelChatEvent& event) override;
    void onNotification(const vxsdk::api::NimbrelUserOnlineState& state) override;
    void onNotification(const vxsdk::api::NimbrelRelayEvent& event) override;
    void onNotification(const zul::cloud::LogMessage& message) override;

private:
    bool loginThreadRunning();
    bool serverLogin(std::wstring user, std::wstring password);
    void sendDeviceDescription();
    bool clientLogin(const std::wstring& user, const std::wstring& password);

    std::mutex m_uploadCommandsLock;
    std::map<uint32_t, bool> m_uploadCommands;
    vxsdk::api::INimbrelConnection* m_client = nullptr;
    CBaseTransferEnv m_upload;
    NimbrelTransferEnvJobUnpack m_download;
    std::atomic<bool> m_cancelModem{false};
    std::mutex m_threadLock;
    boost::thread m_loginThread;
};

} // namespace zul_rpc

bool RpcLibraryAttached();
// Checks every entry name of a ZIP archive: false (with a log line) for an absolute name,
// a ".." step, a name that would land outside the archive's folder or a broken directory.
// A file that is no ZIP archive passes: it holds no names.
bool ArchiveEntriesStayInside(const zul_text::CZulString& archive);
