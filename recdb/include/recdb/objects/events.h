// Change notifications: a source calls its connections; a subscriber keeps the connections
// its receiver made and cuts them all when it goes.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zul::dbsdk {

class EventSource;
class EventSubscriber;

// One subscription. Source and subscriber hold it; once unlinked from both and no longer
// held by anybody else it is gone.
class EventConnection : public std::enable_shared_from_this<EventConnection> {
public:
    EventConnection() = default;
    virtual ~EventConnection() = default;
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

    // Unlinks from the subscriber and the source.
    void disconnect();
    bool isConnected() const;
    bool blocked() const;
    void block();
    void unblock();

private:
    friend class EventSource;
    friend class EventSubscriber;
    template <class Side>
    friend void link(std::recursive_mutex&, std::vector<std::shared_ptr<EventConnection>>&,
                     const std::shared_ptr<EventConnection>&, Side* EventConnection::*, Side*);
    template <class Side>
    friend void unlink(std::recursive_mutex&, std::vector<std::shared_ptr<EventConnection>>&, EventConnection&,
                       Side* EventConnection::*, Side*);
    // Recursive: the source and the subscriber clear their link while disconnect holds it.
    mutable std::recursive_mutex m_mutex;
    EventSource* m_source = nullptr;
    EventSubscriber* m_subscriber = nullptr;
    int m_blockCount = 0;
};

using EventConnectionPtr = std::shared_ptr<EventConnection>;

class EventSubscriber {
public:
    EventSubscriber() = default;
    virtual ~EventSubscriber();
    EventSubscriber(const EventSubscriber&) = delete;
    EventSubscriber& operator=(const EventSubscriber&) = delete;

    void add(const EventConnectionPtr& connection);
    void remove(EventConnection& connection);
    void disconnectAll();
    size_t getCount() const;

private:
    mutable std::recursive_mutex m_mutex;
    std::vector<EventConnectionPtr> m_connections;
};

class EventSource {
public:
    EventSource() = default;
    ~EventSource();
    EventSource(const EventSource&) = delete;
    EventSource& operator=(const EventSource&) = delete;

    EventConnectionPtr connect(const EventConnectionPtr& connection, EventSubscriber& subscriber);
    void disconnect(EventConnection& connection);
    void disconnectAll();
    // Appends the unblocked connections.
    void connectedSlots(std::vector<EventConnectionPtr>& out) const;
    size_t getCount() const;

protected:
    // Walks the connections unblocked at its start, with no lock held while they run;
    // true when one was called.
    template <class Call> bool notifyEach(Call&& call) const {
        std::vector<EventConnectionPtr> slots;
        connectedSlots(slots);
        for (const EventConnectionPtr& slot : slots) call(*slot);
        return !slots.empty();
    }

private:
    mutable std::recursive_mutex m_mutex;
    std::vector<EventConnectionPtr> m_connections;
};

// A connection that calls a handler with the notification's arguments.
template <class... Args> class EventHandler : public EventConnection {
public:
    explicit EventHandler(std::function<void(Args...)> handler) : m_handler(std::move(handler)) {}
    void invoke(Args... args) { m_handler(args...); }

private:
    std::function<void(Args...)> m_handler;
};

// A source whose notifications carry the given arguments: only handlers of that shape
// can be connected, so the walk can call them without checking.
template <class... Args> class Event : public EventSource {
public:
    using Handler = EventHandler<Args...>;

    EventConnectionPtr connect(std::function<void(Args...)> handler, EventSubscriber& subscriber) {
        return EventSource::connect(std::make_shared<Handler>(std::move(handler)), subscriber);
    }
    bool notify(Args... args) const {
        return notifyEach([&](EventConnection& slot) { static_cast<Handler&>(slot).invoke(args...); });
    }
};

// Blocks one connection while it lives.
class EventConnectionBlock {
public:
    explicit EventConnectionBlock(EventConnectionPtr connection) : m_connection(std::move(connection)) {
        if (m_connection) m_connection->block();
    }
    ~EventConnectionBlock() {
        if (m_connection) m_connection->unblock();
    }
    EventConnectionBlock(const EventConnectionBlock&) = delete;
    EventConnectionBlock& operator=(const EventConnectionBlock&) = delete;

private:
    EventConnectionPtr m_connection;
};

} // namespace zul::dbsdk
