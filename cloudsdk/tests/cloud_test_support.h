// Shared pieces of the cloud client tests: a client whose root is the test peer, and a
// subscriber that records every notification it gets.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "cloudsdk/cloud_wire.h"
#include "https_peer.h"

namespace cloudtest {

// The service root is handed in as it stands; the path is appended unchanged.
class TestClient : public RestClient {
public:
    explicit TestClient(std::string root) : m_root(std::move(root)) {}
    std::string makeUrl(const std::string& path) override { return m_root + path; }

private:
    std::string m_root;
};

// Subscribes to every kind it implements and keeps what arrives.
class Recorder : public zul::cloud::IAsyncCommandResultNotification,
                 public zul::cloud::ILogMessageNotification,
                 public zul::cloud::IFileTransferProgress,
                 public vxsdk::api::IServerConnectionNotification,
                 public zul::cloud::rq1::IServerConnectionNotification {
public:
    Recorder() : ISubscriable({0, 1, 2, 1002, 2002}) {}

    void onNotification(const zul::cloud::AsyncCommandResult& r) override { add(results, r); }
    void onNotification(const zul::cloud::LogMessage& r) override { add(logs, r); }
    void onNotification(const zul::cloud::FileTransferProgress& r) override { add(progress, r); }
    void onNotification(const vxsdk::api::ConnectionState& r) override { add(states, r); }
    void onNotification(const zul::cloud::rq1::ConnectionState& r) override { add(quilmarStates, r); }

    template <class T>
    std::vector<T> get(const std::vector<T>& list) const {
        std::lock_guard guard(m_lock);
        return list;
    }
    // Log lines as narrow text, for searching.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& l : get(logs)) lines.push_back(zul_text::ToUtf8(l.text).str());
        return lines;
    }

    std::vector<zul::cloud::AsyncCommandResult> results;
    std::vector<zul::cloud::LogMessage> logs;
    std::vector<zul::cloud::FileTransferProgress> progress;
    std::vector<vxsdk::api::ConnectionState> states;
    std::vector<zul::cloud::rq1::ConnectionState> quilmarStates;

private:
    template <class T>
    void add(std::vector<T>& list, const T& r) {
        std::lock_guard guard(m_lock);
        list.push_back(r);
    }
    mutable std::mutex m_lock;
};

} // namespace cloudtest
