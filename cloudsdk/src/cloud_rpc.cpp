#include "cloudsdk/cloud_rpc.h"

#include <stdexcept>

#include <boost/thread/thread.hpp>

#include "baseutil/zul_format.h"

using zul::cloud::ErrorItem;
using zul::cloud::ErrorList;
using zul::cloud::ISubscriable;
using zul_text::CZulString;

// --- pushed-event router ---------------------------------------------------------------

bool CBayeuxNotificationManager::registerHandler(const CZulString& name, Handler handler) {
    return m_handlers.emplace(name.str(), std::move(handler)).second;
}

int32_t CBayeuxNotificationManager::dispatch(const CZulString& name, const vxsdk::json::Value& data) {
    auto it = m_handlers.find(name.str());
    return it == m_handlers.end() ? 0 : it->second(data);
}

// --- notification hub --------------------------------------------------------------------

CRPCEventHandling::~CRPCEventHandling() {
    forEachList([](auto& list) { list.release(); });
}

template <class F>
void CRPCEventHandling::forEachList(F&& f) {
    f(commandResults);
    f(logMessages);
    f(userOnline);
    f(serverConnection);
    f(resourceChanges);
    f(fileTransfers);
    f(projectChanges);
    f(chatEvents);
    f(relayEvents);
    f(realTimeEvents);
    f(quilmarConnection);
}

namespace {

template <class Interface>
void addTo(notifications::handler_types<Interface>& list, int32_t kind, ISubscriable* subscriber) {
    if (kind != Interface::kind) return;
    if (auto* target = dynamic_cast<Interface*>(subscriber))
        list.set(subscriber, [target](const typename Interface::record_type& r) { target->onNotification(r); });
}

template <class Interface>
void removeFrom(notifications::handler_types<Interface>& list, int32_t kind, ISubscriable* subscriber) {
    if (kind == Interface::kind) list.erase(subscriber);
}

} // namespace

void CRPCEventHandling::subscribe(ISubscriable* subscriber) {
    if (!subscriber) return;
    if (!subscriber->source) subscriber->source = this;
    else if (subscriber->source != this) subscriber->source->unsubscribe(subscriber);
    for (int32_t kind : subscriber->kinds) forEachList([&](auto& list) { addTo(list, kind, subscriber); });
}

void CRPCEventHandling::unsubscribe(ISubscriable* subscriber) {
    if (!subscriber) return;
    for (int32_t kind : subscriber->kinds) forEachList([&](auto& list) { removeFrom(list, kind, subscriber); });
    if (subscriber->source == this) subscriber->source = nullptr;
    else if (subscriber->source) subscriber->source->unsubscribe(subscriber);
}

void CRPCEventHandling::postLogMessage(int level, const char* fmt, ...) {
    if (level == -1 || !fmt) return;
    va_list args;
    va_start(args, fmt);
    const zul_text::CZulStringA line = zul_text::FormatStringV(fmt, args);
    va_end(args);
    logMessages.notify(zul::cloud::LogMessage{level, zul_text::ToWide(line, zul_text::CP_ANSI)});
}

// --- error list --------------------------------------------------------------------------

CRPCErrors::CRPCErrors(CRPCEventHandling* owner) : m_owner(owner) {}

CRPCErrors::~CRPCErrors() = default;

void CRPCErrors::addError(const ErrorItem& item) {
    std::lock_guard lock(m_errorLock);
    m_errors.push_front(item);
    // Nobody may fetch the errors for a long time; the oldest go first.
    while (m_errors.size() > kMaxErrors) m_errors.pop_back();
}

void CRPCErrors::tagNewestError(uint32_t commandId) {
    std::lock_guard lock(m_errorLock);
    if (!m_errors.empty()) m_errors.front().commandId = commandId;
}

void CRPCErrors::clearErrors() {
    std::lock_guard lock(m_errorLock);
    m_errors.clear();
}

ErrorList CRPCErrors::getErrors() {
    std::lock_guard lock(m_errorLock);
    ErrorList copy = m_errors;
    while (m_errors.size() > 3) m_errors.pop_back();
    return copy;
}

void CRPCErrors::appendErrors(ErrorList& list) {
    ErrorList errors = getErrors();
    list.splice(list.end(), errors);
}

ErrorItem CRPCErrors::takeError(uint32_t commandId) {
    std::lock_guard lock(m_errorLock);
    for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
        if (it->commandId == commandId) {
            ErrorItem item = std::move(*it);
            m_errors.erase(it);
            return item;
        }
    }
    return {};
}

// --- command queue -----------------------------------------------------------------------

uint32_t CRPCErrors::nextCommandId() {
    uint32_t before = m_lastCommandId.fetch_add(1);
    if (before == 0xFFFFFFFFu) before = m_lastCommandId.fetch_add(1);
    return before + 1;
}

uint32_t CRPCErrors::enqueue(std::unique_ptr<IAsyncCommandBase> command, uintptr_t context, bool urgent) {
    const uint32_t id = nextCommandId();
    {
        std::lock_guard lock(m_commandLock);
        if (m_commands.size() < kMaxQueuedCommands) {
            Entry entry{context, id, std::move(command)};
            if (urgent) m_commands.push_front(std::move(entry));
            else m_commands.push_back(std::move(entry));
            return id;
        }
    }
    command.reset();
    if (m_owner) m_owner->postLogMessage(2, "command queue full, command %u refused.", id);
    notifyResult(id, false, context, false);
    return id;
}

bool CRPCErrors::isQueued(uint32_t commandId) const {
    std::lock_guard lock(m_commandLock);
    for (const Entry& e : m_commands)
        if (e.id == commandId) return true;
    return false;
}

size_t CRPCErrors::queuedCount() const {
    std::lock_guard lock(m_commandLock);
    return m_commands.size();
}

void CRPCErrors::notifyResult(uint32_t id, bool cancelled, uintptr_t context, bool success) {
    if (m_owner) m_owner->commandResults.notify(zul::cloud::AsyncCommandResult{id, cancelled, context, success});
}

bool CRPCErrors::invokeAsync() {
    Entry entry;
    {
        std::lock_guard lock(m_commandLock);
        if (m_commands.empty()) return false;
        entry = std::move(m_commands.front());
        m_commands.pop_front();
    }
    m_currentCommandId.exchange(entry.id);
    bool success = false;
    try {
        success = entry.command->execute();
        entry.command.reset();
    } catch (const boost::thread_interrupted&) {
        entry.command.reset();
        if (m_owner) m_owner->postLogMessage(3, "invokeAsync terminated by thread interruption.");
        notifyResult(entry.id, false, entry.context, false);
        m_currentCommandId.exchange(0);
        throw;
    } catch (const std::runtime_error& e) {
        entry.command.reset();
        if (m_owner) m_owner->postLogMessage(3, "invokeAsync failed with run_time error: %s", e.what());
        success = false;
    } catch (...) {
        entry.command.reset();
        if (m_owner) m_owner->postLogMessage(3, "invokeAsync failed with unknown error.");
        success = false;
    }
    notifyResult(entry.id, false, entry.context, success);
    m_currentCommandId.exchange(0);
    return true;
}

bool CRPCErrors::cancelCommand(uint32_t commandId) {
    uintptr_t context = 0;
    {
        std::lock_guard lock(m_commandLock);
        auto it = m_commands.begin();
        while (it != m_commands.end() && it->id != commandId) ++it;
        if (it == m_commands.end()) return false;
        context = it->context;
        m_commands.erase(it);
    }
    notifyResult(commandId, true, context, false);
    return true;
}

int32_t CRPCErrors::getCommandState(uint32_t commandId) {
    const uint32_t c = m_currentCommandId.load();
    if (commandId == c) return 0;
    if (isQueued(commandId)) return 1;
    if (c != 0 && commandId >= c && static_cast<uint32_t>(commandId + 1000u) >= static_cast<uint32_t>(c + 1000u))
        return 3;
    return 2;
}

void CRPCErrors::flushCommands() {
    m_currentCommandId.exchange(0);
    std::lock_guard lock(m_commandLock);
    while (!m_commands.empty()) {
        Entry entry = std::move(m_commands.front());
        m_commands.pop_front();
        notifyResult(entry.id, false, entry.context, false);
    }
}

int CRPCErrors::asyncCommandsWorker(CRPCErrors* queue) {
    if (!queue) return 1;
    CRPCEventHandling* log = queue->m_owner;
    try {
        for (;;) {
            boost::this_thread::interruption_point();
            if (!queue->invokeAsync()) boost::this_thread::sleep_for(boost::chrono::milliseconds(500));
        }
    } catch (const boost::thread_interrupted&) {
        if (log) log->postLogMessage(0, "CVeltraSDK::asyncCommandsWorker thread interrupted.");
        return 0;
    } catch (...) {
        if (log) log->postLogMessage(3, "CVeltraSDK::asyncCommandsWorker thread terminated abnormally.");
        return 2;
    }
}

// --- progress reporter -------------------------------------------------------------------

ProgressHandler::ProgressHandler(int32_t direction, const CZulString& fileName,
                                 notifications::handler_types<zul::cloud::IFileTransferProgress>* listeners,
                                 uint32_t commandId)
    : m_listeners(listeners), m_fileName(&fileName), m_direction(direction), m_commandId(commandId) {}

void ProgressHandler::report(int32_t state, int64_t transferred, int64_t total) {
    if (m_listeners)
        m_listeners->notify(zul::cloud::FileTransferProgress{state, *m_fileName, transferred, total, m_commandId});
}

void ProgressHandler::progress(int64_t downloadTotal, int64_t downloaded, int64_t uploadTotal, int64_t uploaded) {
    int64_t total = 0;
    int64_t doneCount = 0;
    if (m_direction == 1) {
        total = downloadTotal;
        doneCount = downloaded;
    } else if (m_direction == 2) {
        total = uploadTotal;
        doneCount = uploaded;
    } else {
        report(m_direction, 0, 0);
        return;
    }
    if (total == 0 || (total == m_lastTotal && doneCount == m_lastDone)) return;
    m_lastTotal = total;
    m_lastDone = doneCount;
    report(m_direction, doneCount, total);
}

void ProgressHandler::start() {
    m_lastTotal = m_lastDone = 0;
    m_ended = false;
    report(0, 0, 0);
}

// A transfer ends once: a failure the transport already reported is not raised again.
void ProgressHandler::done() {
    if (m_ended) return;
    m_ended = true;
    report(3, m_lastDone, m_lastTotal);
    m_lastTotal = m_lastDone = 0;
}

void ProgressHandler::failed() {
    if (m_ended) return;
    m_ended = true;
    report(4, m_lastDone, m_lastTotal);
    m_lastTotal = m_lastDone = 0;
}
