#include "recdb/objects/events.h"

#include <algorithm>

namespace zul::dbsdk {

namespace {

// Drops the first entry of the connection; the caller keeps it alive.
void eraseFirst(std::vector<EventConnectionPtr>& list, const EventConnection& connection) {
    auto it = std::find_if(list.begin(), list.end(), [&](const EventConnectionPtr& p) { return p.get() == &connection; });
    if (it != list.end()) list.erase(it);
}

// Disconnects every connection of a copy of the list, without the list's lock: a
// connection locks itself before its source and its subscriber.
void disconnectEach(std::recursive_mutex& mutex, const std::vector<EventConnectionPtr>& list) {
    std::vector<EventConnectionPtr> copy;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        copy = list;
    }
    for (const EventConnectionPtr& connection : copy) connection->disconnect();
}

} // namespace

// Enters the connection in one side's list and links it to that side.
template <class Side>
void link(std::recursive_mutex& mutex, std::vector<EventConnectionPtr>& list, const EventConnectionPtr& connection,
          Side* EventConnection::*member, Side* side) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    list.push_back(connection);
    std::lock_guard<std::recursive_mutex> guard(connection->m_mutex);
    connection.get()->*member = side;
}

// Drops the connection from one side's list and clears its link to that side.
template <class Side>
void unlink(std::recursive_mutex& mutex, std::vector<EventConnectionPtr>& list, EventConnection& connection,
            Side* EventConnection::*member, Side* side) {
    EventConnectionPtr keep = connection.weak_from_this().lock();
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        eraseFirst(list, connection);
    }
    std::lock_guard<std::recursive_mutex> guard(connection.m_mutex);
    if (connection.*member == side) connection.*member = nullptr;
}

void EventConnection::disconnect() {
    // Both lists may hold the last references: keep this alive until done.
    EventConnectionPtr self = shared_from_this();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_subscriber) m_subscriber->remove(*this);
    if (m_source) m_source->disconnect(*this);
}

bool EventConnection::isConnected() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_source != nullptr;
}

bool EventConnection::blocked() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_blockCount != 0;
}

void EventConnection::block() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ++m_blockCount;
}

void EventConnection::unblock() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    --m_blockCount;
}

EventSubscriber::~EventSubscriber() { disconnectAll(); }

void EventSubscriber::add(const EventConnectionPtr& connection) {
    link(m_mutex, m_connections, connection, &EventConnection::m_subscriber, this);
}

void EventSubscriber::remove(EventConnection& connection) {
    unlink(m_mutex, m_connections, connection, &EventConnection::m_subscriber, this);
}

void EventSubscriber::disconnectAll() { disconnectEach(m_mutex, m_connections); }

size_t EventSubscriber::getCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_connections.size();
}

EventSource::~EventSource() { disconnectAll(); }

EventConnectionPtr EventSource::connect(const EventConnectionPtr& connection, EventSubscriber& subscriber) {
    link(m_mutex, m_connections, connection, &EventConnection::m_source, this);
    subscriber.add(connection);
    return connection;
}

void EventSource::disconnect(EventConnection& connection) {
    unlink(m_mutex, m_connections, connection, &EventConnection::m_source, this);
}

void EventSource::disconnectAll() { disconnectEach(m_mutex, m_connections); }

void EventSource::connectedSlots(std::vector<EventConnectionPtr>& out) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const EventConnectionPtr& connection : m_connections)
        if (!connection->blocked()) out.push_back(connection);
}

size_t EventSource::getCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_connections.size();
}

} // namespace zul::dbsdk
