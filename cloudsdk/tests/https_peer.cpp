#include "https_peer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <zlib.h>

namespace cloudpeer {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// --- certificates ------------------------------------------------------------------------

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert newCertificate(EVP_PKEY* key, const char* commonName, long serial) {
    Cert cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
    X509_set_pubkey(cert.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

std::string pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(n));
    BIO_free(bio);
    return text;
}

std::string pem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(n));
    BIO_free(bio);
    return text;
}

} // namespace

TestCertificates makeCertificates(const std::filesystem::path& dir, const std::string& name,
                                  const std::string& subjectAltName) {
    Key caKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    check(caKey && serverKey, "key");

    Cert ca = newCertificate(caKey.get(), ("cloudsdk test authority " + name).c_str(), 1);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "sign authority");

    Cert server = newCertificate(serverKey.get(), "cloudsdk test peer", 2);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), ca.get(), NID_subject_alt_name, subjectAltName.c_str());
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid");
    check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "sign server");

    TestCertificates out;
    std::filesystem::create_directories(dir);
    out.caFile = (dir / (name + ".pem")).string();
    std::ofstream(out.caFile, std::ios::binary) << pem(ca.get());
    out.serverCertPem = pem(server.get());
    out.serverKeyPem = pem(serverKey.get());
    return out;
}

std::string gzipText(const std::string& text) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, text.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// --- recorded requests -----------------------------------------------------------------------

std::string RecordedRequest::header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    return it == headers.end() ? std::string() : it->second;
}

std::string RecordedRequest::allHeaders() const {
    std::string all;
    for (const auto& h : headers) all += h.first + ": " + h.second + "\n";
    return all;
}

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The value of `key="..."` (or key=value) inside a header value.
std::string attribute(const std::string& value, const std::string& key) {
    size_t at = 0;
    while ((at = value.find(key + "=", at)) != std::string::npos) {
        if (at == 0 || value[at - 1] == ' ' || value[at - 1] == ';') {
            size_t start = at + key.size() + 1;
            if (start < value.size() && value[start] == '"') {
                const size_t end = value.find('"', start + 1);
                return value.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
            }
            return trim(value.substr(start, value.find(';', start) - start));
        }
        at += key.size();
    }
    return {};
}

std::vector<Part> parseMultipart(const std::string& contentType, const std::string& body) {
    std::vector<Part> parts;
    const std::string boundary = attribute(contentType, "boundary");
    if (lower(contentType).find("multipart/") == std::string::npos || boundary.empty()) return parts;
    const std::string delimiter = "--" + boundary;
    size_t at = body.find(delimiter);
    while (at != std::string::npos) {
        size_t start = at + delimiter.size();
        if (body.compare(start, 2, "--") == 0) break;
        start += 2; // CR LF
        const size_t next = body.find("\r\n" + delimiter, start);
        if (next == std::string::npos) break;
        const std::string block = body.substr(start, next - start);
        const size_t split = block.find("\r\n\r\n");
        Part part;
        std::string head = split == std::string::npos ? block : block.substr(0, split);
        part.data = split == std::string::npos ? std::string() : block.substr(split + 4);
        size_t lineStart = 0;
        while (lineStart <= head.size()) {
            size_t lineEnd = head.find("\r\n", lineStart);
            const std::string line =
                head.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                const std::string name = lower(line.substr(0, colon));
                const std::string value = trim(line.substr(colon + 1));
                if (name == "content-disposition") {
                    part.name = attribute(value, "name");
                    part.filename = attribute(value, "filename");
                } else if (name == "content-type") {
                    part.contentType = value;
                }
            }
            if (lineEnd == std::string::npos) break;
            lineStart = lineEnd + 2;
        }
        parts.push_back(std::move(part));
        at = next + 2;
    }
    return parts;
}

} // namespace

// --- the server ------------------------------------------------------------------------------

struct HttpsPeer::Impl {
    explicit Impl(const TestCertificates& c) : tls(ssl::context::tls_server), acceptor(io) {
        tls.use_certificate_chain(net::buffer(c.serverCertPem));
        tls.use_private_key(net::buffer(c.serverKeyPem), ssl::context::pem);
        acceptor.open(tcp::v4());
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind({net::ip::make_address("127.0.0.1"), 0});
        acceptor.listen();
        acceptor.non_blocking(true);
    }

    void acceptLoop();
    void serve(tcp::socket socket);
    Reply replyFor(const std::string& target);
    void forget(int fd);

    net::io_context io;
    ssl::context tls;
    tcp::acceptor acceptor;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<std::string, std::deque<Reply>> scripts;
    std::vector<RecordedRequest> requests;
    bool released = false;
    bool stopping = false;
    std::chrono::steady_clock::time_point deadline;
    std::thread acceptor_thread;
    std::vector<std::thread> connections;
    std::vector<int> openSockets;
};

HttpsPeer::HttpsPeer(const TestCertificates& certificates, std::chrono::seconds lifetime)
    : m_impl(std::make_unique<Impl>(certificates)) {
    m_impl->deadline = std::chrono::steady_clock::now() + lifetime;
    m_impl->acceptor_thread = std::thread([this] { m_impl->acceptLoop(); });
}

HttpsPeer::~HttpsPeer() { stop(); }

uint16_t HttpsPeer::port() const { return m_impl->acceptor.local_endpoint().port(); }

void HttpsPeer::stop() {
    {
        std::lock_guard guard(m_impl->lock);
        if (m_impl->stopping && !m_impl->acceptor_thread.joinable()) return;
        m_impl->stopping = true;
        m_impl->released = true;
        for (int fd : m_impl->openSockets) ::shutdown(fd, SHUT_RDWR);
    }
    m_impl->changed.notify_all();
    if (m_impl->acceptor_thread.joinable()) m_impl->acceptor_thread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard guard(m_impl->lock);
        connections.swap(m_impl->connections);
    }
    for (std::thread& t : connections) t.join();
}

void HttpsPeer::script(const std::string& target, Reply reply) {
    std::lock_guard guard(m_impl->lock);
    m_impl->scripts[target].push_back(std::move(reply));
}

void HttpsPeer::rescript(const std::string& target, Reply reply) {
    std::lock_guard guard(m_impl->lock);
    m_impl->scripts[target].assign(1, std::move(reply));
}

std::vector<RecordedRequest> HttpsPeer::requests() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->requests;
}

size_t HttpsPeer::requestCount() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->requests.size();
}

bool HttpsPeer::waitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock guard(m_impl->lock);
    return m_impl->changed.wait_for(guard, limit, [&] { return m_impl->requests.size() >= count; });
}

void HttpsPeer::releaseHeld() {
    {
        std::lock_guard guard(m_impl->lock);
        m_impl->released = true;
    }
    m_impl->changed.notify_all();
}

void HttpsPeer::Impl::acceptLoop() {
    for (;;) {
        {
            std::lock_guard guard(lock);
            if (stopping || std::chrono::steady_clock::now() > deadline) {
                stopping = true;
                released = true;
                for (int fd : openSockets) ::shutdown(fd, SHUT_RDWR);
                break;
            }
        }
        boost::system::error_code ec;
        tcp::socket socket = acceptor.accept(ec);
        if (ec) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        socket.non_blocking(false);
        // An idle connection ends after a while, so no thread outlives its use.
        timeval idle{5, 0};
        ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &idle, sizeof idle);
        std::lock_guard guard(lock);
        openSockets.push_back(socket.native_handle());
        connections.emplace_back([this, s = std::move(socket)]() mutable { serve(std::move(s)); });
    }
    changed.notify_all();
    boost::system::error_code ignored;
    acceptor.close(ignored);
}

void HttpsPeer::Impl::forget(int fd) {
    std::lock_guard guard(lock);
    openSockets.erase(std::remove(openSockets.begin(), openSockets.end(), fd), openSockets.end());
}

Reply HttpsPeer::Impl::replyFor(const std::string& target) {
    auto it = scripts.find(target);
    if (it == scripts.end() || it->second.empty()) {
        Reply missing;
        missing.status = 404;
        missing.contentType.clear();
        return missing;
    }
    Reply reply = it->second.front();
    if (it->second.size() > 1) it->second.pop_front();
    return reply;
}

void HttpsPeer::Impl::serve(tcp::socket socket) {
    const int fd = socket.native_handle();
    boost::beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
    boost::system::error_code ec;
    stream.handshake(ssl::stream_base::server, ec);
    boost::beast::flat_buffer buffer;
    while (!ec) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(64 * 1024 * 1024);
        http::read_header(stream, buffer, parser, ec);
        if (ec) break;
        if (lower(std::string(parser.get()[http::field::expect])) == "100-continue") {
            http::response<http::empty_body> proceed{http::status::continue_, 11};
            http::write(stream, proceed, ec);
        }
        http::read(stream, buffer, parser, ec);
        if (ec) break;
        const http::request<http::string_body>& req = parser.get();

        RecordedRequest record;
        record.method = std::string(req.method_string());
        record.target = std::string(req.target());
        for (const auto& field : req)
            record.headers.emplace(lower(std::string(field.name_string())), std::string(field.value()));
        std::string cookieLine = record.header("cookie");
        size_t start = 0;
        while (start < cookieLine.size()) {
            size_t end = cookieLine.find(';', start);
            const std::string pair =
                trim(cookieLine.substr(start, end == std::string::npos ? std::string::npos : end - start));
            const size_t eq = pair.find('=');
            if (eq != std::string::npos) record.cookies[pair.substr(0, eq)] = pair.substr(eq + 1);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        record.body = req.body();
        record.parts = parseMultipart(record.header("content-type"), record.body);

        Reply reply;
        {
            std::unique_lock guard(lock);
            requests.push_back(record);
            reply = replyFor(record.target);
            changed.notify_all();
            if (reply.hold.count() > 0) changed.wait_for(guard, reply.hold, [&] { return released || stopping; });
        }

        http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version()};
        if (!reply.contentType.empty()) res.set(http::field::content_type, reply.contentType);
        for (const std::string& cookie : reply.setCookies) res.insert(http::field::set_cookie, cookie);
        for (const auto& h : reply.headers) res.insert(h.first, h.second);
        if (reply.gzip) {
            res.set(http::field::content_encoding, "gzip");
            res.body() = gzipText(reply.body);
        } else {
            res.body() = reply.body;
        }
        res.keep_alive(req.keep_alive());
        res.prepare_payload();
        http::write(stream, res, ec);
        if (!res.keep_alive()) break;
    }
    boost::system::error_code ignored;
    stream.shutdown(ignored);
    forget(fd);
}

} // namespace cloudpeer
