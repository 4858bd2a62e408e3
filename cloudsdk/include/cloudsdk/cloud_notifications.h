// Records, subscriber interfaces and error items that every part of the cloud client
// reports through.
#pragma once

#include <cstdint>
#include <list>
#include <set>

#include "baseutil/zul_string.h"

namespace zul::cloud {

using zul_text::CZulString;

// Base of every interface of the cloud client: deleted through it, never copied.
class IRPCBase {
public:
    IRPCBase() = default;
    IRPCBase(const IRPCBase&) = delete;
    IRPCBase& operator=(const IRPCBase&) = delete;
    virtual ~IRPCBase() = default;
};

// One entry of a client's error list.
struct ErrorItem {
    int32_t kind = 0; // 1 reply not JSON, 2 transport, 3 service or client error
    CZulString text;
    CZulString details;
    int32_t code = 0;
    uint32_t commandId = 0;
};
using ErrorList = std::list<ErrorItem>;

struct AsyncCommandResult {
    uint32_t commandId = 0;
    bool cancelled = false;
    uintptr_t context = 0;
    bool success = false;
};

struct LogMessage {
    int32_t level = 0; // 0 and 1 information, 2 and 3 errors
    CZulString text;
};

struct FileTransferProgress {
    int32_t state = 0; // 0 started, 1 download, 2 upload, 3 finished, 4 failed
    CZulString fileName;
    int64_t transferred = 0;
    int64_t total = 0;
    uint32_t commandId = 0;
};

class IRPCEventHandling;

// Base of every subscriber: the kinds it wants and the hub it is subscribed to.
class ISubscriable {
public:
    ISubscriable() = default;
    explicit ISubscriable(std::set<int32_t> kinds) : kinds(std::move(kinds)) {}
    ISubscriable(const ISubscriable&) = delete;
    ISubscriable& operator=(const ISubscriable&) = delete;
    virtual ~ISubscriable() = default;

    std::set<int32_t> kinds;
    IRPCEventHandling* source = nullptr;
};

class IRPCEventHandling : public virtual IRPCBase {
public:
    virtual void subscribe(ISubscriable* subscriber) = 0;
    virtual void unsubscribe(ISubscriable* subscriber) = 0;
};

class IRPCErrors : public virtual IRPCBase {
public:
    virtual void appendErrors(ErrorList& list) = 0;
    virtual ErrorList getErrors() = 0;
    virtual ErrorItem takeError(uint32_t commandId) = 0;
    virtual bool cancelCommand(uint32_t commandId) = 0;
    virtual int32_t getCommandState(uint32_t commandId) = 0;
};

// A notification interface: a subscriber derives from it to receive records of its kind.
template <class Record, int32_t KindId>
class INotification : public virtual ISubscriable {
public:
    using record_type = Record;
    static constexpr int32_t kind = KindId;
    virtual void onNotification(const Record& record) = 0;
};

using IAsyncCommandResultNotification = INotification<AsyncCommandResult, 0>;
using ILogMessageNotification = INotification<LogMessage, 1>;
using IFileTransferProgress = INotification<FileTransferProgress, 2>;

// The reporter the REST client drives during a file transfer.
class IProgressHandle {
public:
    virtual ~IProgressHandle() = default;
    virtual void progress(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) = 0;
    virtual void start() = 0;
    virtual void done() = 0;
    virtual void failed() = 0;
};

} // namespace zul::cloud

namespace zul::cloud::rq1 {

struct ConnectionState {
    CZulString text;
    int32_t code = 0;
};
using IServerConnectionNotification = zul::cloud::INotification<ConnectionState, 2002>;

} // namespace zul::cloud::rq1

namespace vxsdk::api {

using zul_text::CZulString;

struct ConnectionState {
    CZulString text;
    int32_t code = 0;
};

struct NimbrelUserOnlineState {
    CZulString userLogin;
    bool online = false;
};

enum EResourceType : int32_t { Company = 0, Project = 1, User = 2, Folder = 3, File = 4, Unknown = 5 };

struct NimbrelResourceChange {
    int32_t change = 0; // 0 created, 1 deleted, 2 updated
    EResourceType type = Unknown;
    uint64_t id = 0;
    EResourceType parentType = Unknown;
    uint64_t parentId = 0;
    uint8_t rights = 0;
};

struct NimbrelProjectEvent {
    uint32_t type = 0;
    uint64_t projectId = 0;
    uint64_t itemId = 0;
};

struct NimbrelChatEvent {
    uint32_t type = 0;
    uint64_t chatId = 0;
    uint64_t id = 0;
};

enum NimbrelRelayEvent : int32_t { RelayTableChanged = 0, RelayClientStartFailed = 1 };

struct RealTimeSessionStateChange {
    CZulString deviceGuid;
    uint64_t projectId = 0;
    uint64_t realTimeSessionId = 0;
    int32_t state = 0;
};

// A user as the cloud client keeps it; the chat history line reads its names.
struct VeltraUserInfo {
    uint64_t companyId = 0;
    uint64_t userId = 0;
    CZulString companyName;
    CZulString userName;
    CZulString userSurname;
    CZulString userRole;
    CZulString userLogin;
    CZulString loggedService;
    bool logged = false;
};

using IUserOnlineNotification = zul::cloud::INotification<NimbrelUserOnlineState, 1001>;
using IServerConnectionNotification = zul::cloud::INotification<ConnectionState, 1002>;
using IResourceChangeNotification = zul::cloud::INotification<NimbrelResourceChange, 1003>;
using IProjectChangeNotification = zul::cloud::INotification<NimbrelProjectEvent, 1004>;
using IChatNotification = zul::cloud::INotification<NimbrelChatEvent, 1005>;
using IRelayNotification = zul::cloud::INotification<NimbrelRelayEvent, 1006>;
using IRealTimeNotification = zul::cloud::INotification<RealTimeSessionStateChange, 1007>;

} // namespace vxsdk::api
