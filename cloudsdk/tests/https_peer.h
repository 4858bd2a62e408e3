// A real HTTPS peer on 127.0.0.1 for the cloud client's tests: a certificate authority
// made at test time, replies scripted per request target, every request recorded, long
// polls held, and a bounded life.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cloudpeer {

// A test certificate authority and one server certificate it signed, as PEM texts;
// the authority's certificate is also written to <dir>/<name>.pem for the client.
struct TestCertificates {
    std::string caFile;
    std::string serverCertPem;
    std::string serverKeyPem;
};
// `subjectAltName` names the hosts the server certificate is good for.
TestCertificates makeCertificates(const std::filesystem::path& dir, const std::string& name,
                                  const std::string& subjectAltName = "IP:127.0.0.1,DNS:localhost");

struct Part {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string data;
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::multimap<std::string, std::string> headers; // names in lower case
    std::map<std::string, std::string> cookies;
    std::string body;
    std::vector<Part> parts; // of a multipart body

    bool has(const std::string& lowerName) const { return headers.count(lowerName) != 0; }
    std::string header(const std::string& lowerName) const;
    // Every header line as "name: value", for searching.
    std::string allHeaders() const;
};

struct Reply {
    unsigned status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::string> setCookies;
    std::vector<std::pair<std::string, std::string>> headers;
    bool gzip = false;
    // A long poll: the reply waits this long, or until released.
    std::chrono::milliseconds hold{0};
};

class HttpsPeer {
public:
    // The peer stops by itself after `lifetime` at the latest.
    HttpsPeer(const TestCertificates& certificates, std::chrono::seconds lifetime = std::chrono::seconds(60));
    ~HttpsPeer();
    HttpsPeer(const HttpsPeer&) = delete;
    HttpsPeer& operator=(const HttpsPeer&) = delete;

    uint16_t port() const;
    std::string root() const { return "https://127.0.0.1:" + std::to_string(port()); }

    // Replies for one target (path and query), used in turn; the last one stays.
    // An unscripted target gets 404 with an empty body.
    void script(const std::string& target, Reply reply);
    // Drops what is still scripted for the target and answers it with this reply.
    void rescript(const std::string& target, Reply reply);
    std::vector<RecordedRequest> requests() const;
    size_t requestCount() const;
    bool waitForRequests(size_t count, std::chrono::milliseconds limit) const;
    // Lets every held reply go now.
    void releaseHeld();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

std::string gzipText(const std::string& text);

} // namespace cloudpeer
