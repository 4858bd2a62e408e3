// The error list, the asynchronous command queue, the notification hub and the
// file-transfer progress reporter of a cloud client object.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "cloudsdk/cloud_json.h"
#include "cloudsdk/cloud_notifications.h"

namespace zul::cloud {

// One queued command.
class IAsyncCommandBase {
public:
    virtual ~IAsyncCommandBase() = default;
    virtual bool execute() = 0;
};

} // namespace zul::cloud

using zul::cloud::IAsyncCommandBase;

namespace vxsdk::details {

// A member call with copies of its arguments, taken when the command is queued.
template <class Target, class... Args>
class AsyncCaller final : public IAsyncCommandBase {
public:
    using Member = std::conditional_t<std::is_const_v<Target>, bool (std::remove_const_t<Target>::*)(Args...) const,
                                      bool (Target::*)(Args...)>;
    AsyncCaller(Target* target, Member member, std::decay_t<Args>... args)
        : m_target(target), m_member(member), m_args(std::move(args)...) {}
    bool execute() override {
        return std::apply([this](auto&... a) { return (m_target->*m_member)(a...); }, m_args);
    }

private:
    Target* m_target;
    Member m_member;
    std::tuple<std::decay_t<Args>...> m_args;
};

template <class T>
using Async0ArgCaller = AsyncCaller<T>;
template <class T, class A1>
using Async1ArgCaller = AsyncCaller<T, A1>;
template <class T, class A1, class A2>
using Async2ArgCaller = AsyncCaller<T, A1, A2>;
template <class T, class A1, class A2, class A3>
using Async3ArgCaller = AsyncCaller<T, A1, A2, A3>;
template <class T, class A1, class A2, class A3, class A4>
using Async4ArgCaller = AsyncCaller<T, A1, A2, A3, A4>;

} // namespace vxsdk::details

namespace notifications {

// Subscribers of one notification kind, keyed by address, called in that order.
template <class Interface>
class handler_types {
public:
    using record_type = typename Interface::record_type;
    using handler = std::function<void(const record_type&)>;

    void set(zul::cloud::ISubscriable* key, handler h) {
        std::lock_guard lock(m_lock);
        m_handlers[key] = std::move(h);
    }
    void erase(zul::cloud::ISubscriable* key) {
        std::lock_guard lock(m_lock);
        m_handlers.erase(key);
    }
    void notify(const record_type& record) {
        std::lock_guard lock(m_lock);
        for (auto& entry : m_handlers) entry.second(record);
    }
    size_t size() const {
        std::lock_guard lock(m_lock);
        return m_handlers.size();
    }
    // At the end of the client object: every subscriber still held loses its source.
    void release() {
        std::lock_guard lock(m_lock);
        for (auto& entry : m_handlers) entry.first->source = nullptr;
        m_handlers.clear();
    }

private:
    mutable std::recursive_mutex m_lock;
    std::map<zul::cloud::ISubscriable*, handler> m_handlers;
};

} // namespace notifications

// Routes pushed events to their handlers by event name.
class CBayeuxNotificationManager : public virtual zul::cloud::IRPCBase {
public:
    using Handler = std::function<int32_t(const vxsdk::json::Value& data)>;

    bool registerHandler(const zul_text::CZulString& name, Handler handler);
    int32_t dispatch(const zul_text::CZulString& name, const vxsdk::json::Value& data);

private:
    std::map<std::wstring, Handler> m_handlers;
};

// The notification hub: one subscriber list per notification kind.
class CRPCEventHandling : public CBayeuxNotificationManager, public virtual zul::cloud::IRPCEventHandling {
public:
    CRPCEventHandling() = default;
    ~CRPCEventHandling() override;

    void subscribe(zul::cloud::ISubscriable* subscriber) override;
    void unsubscribe(zul::cloud::ISubscriable* subscriber) override;

    // Level -1 is never built; other levels are formatted by the printf rules.
    void postLogMessage(int level, const char* fmt, ...);

    notifications::handler_types<zul::cloud::IAsyncCommandResultNotification> commandResults;
    notifications::handler_types<zul::cloud::ILogMessageNotification> logMessages;
    notifications::handler_types<vxsdk::api::IUserOnlineNotification> userOnline;
    notifications::handler_types<vxsdk::api::IServerConnectionNotification> serverConnection;
    notifications::handler_types<vxsdk::api::IResourceChangeNotification> resourceChanges;
    notifications::handler_types<zul::cloud::IFileTransferProgress> fileTransfers;
    notifications::handler_types<vxsdk::api::IProjectChangeNotification> projectChanges;
    notifications::handler_types<vxsdk::api::IChatNotification> chatEvents;
    notifications::handler_types<vxsdk::api::IRelayNotification> relayEvents;
    notifications::handler_types<vxsdk::api::IRealTimeNotification> realTimeEvents;
    notifications::handler_types<zul::cloud::rq1::IServerConnectionNotification> quilmarConnection;

private:
    template <class F>
    void forEachList(F&& f);
};

// The error list and the asynchronous command queue of a client object.
class CRPCErrors : public virtual zul::cloud::IRPCErrors {
public:
    // Longest the error list and the command queue get; beyond them the oldest error
    // is dropped and a new command is refused with a failed result.
    static constexpr size_t kMaxErrors = 64;
    static constexpr size_t kMaxQueuedCommands = 1024;

    explicit CRPCErrors(CRPCEventHandling* owner);
    ~CRPCErrors() override;

    // Error list.
    void addError(const zul::cloud::ErrorItem& item);
    void tagNewestError(uint32_t commandId);
    void clearErrors();
    void appendErrors(zul::cloud::ErrorList& list) override;
    zul::cloud::ErrorList getErrors() override;
    zul::cloud::ErrorItem takeError(uint32_t commandId) override;

    // Command queue.
    uint32_t enqueue(std::unique_ptr<IAsyncCommandBase> command, uintptr_t context, bool urgent);
    uint32_t nextCommandId();
    bool isQueued(uint32_t commandId) const;
    bool invokeAsync();
    bool cancelCommand(uint32_t commandId) override;
    int32_t getCommandState(uint32_t commandId) override;
    uint32_t currentCommandId() const { return m_currentCommandId.load(); }
    size_t queuedCount() const;
    // Fails every queued command (the session ended); the running one is left alone.
    void flushCommands();

    // Worker thread body: runs queued commands until its thread is interrupted.
    // 1 for a null queue, 0 after an interruption, 2 after any other exception.
    static int asyncCommandsWorker(CRPCErrors* queue);

protected:
    CRPCEventHandling* owner() const { return m_owner; }
    std::atomic<uint32_t>& lastCommandIdCounter() { return m_lastCommandId; }
    void notifyResult(uint32_t id, bool cancelled, uintptr_t context, bool success);

private:
    struct Entry {
        uintptr_t context;
        uint32_t id;
        std::unique_ptr<IAsyncCommandBase> command;
    };

    CRPCEventHandling* m_owner;
    mutable std::mutex m_errorLock;
    zul::cloud::ErrorList m_errors;
    std::atomic<uint32_t> m_currentCommandId{0};
    mutable std::recursive_mutex m_commandLock;
    std::list<Entry> m_commands;
    std::atomic<uint32_t> m_lastCommandId{0};
};

// Turns transfer counts into file-transfer notifications of one transfer.
class ProgressHandler final : public zul::cloud::IProgressHandle {
public:
    ProgressHandler(int32_t direction, const zul_text::CZulString& fileName,
                    notifications::handler_types<zul::cloud::IFileTransferProgress>* listeners, uint32_t commandId);

    void progress(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) override;
    void start() override;
    void done() override;
    void failed() override;

private:
    void report(int32_t state, int64_t transferred, int64_t total);

    notifications::handler_types<zul::cloud::IFileTransferProgress>* m_listeners;
    const zul_text::CZulString* m_fileName;
    int32_t m_direction;
    int64_t m_lastTotal = 0;
    int64_t m_lastDone = 0;
    uint32_t m_commandId;
    bool m_ended = false;
};
