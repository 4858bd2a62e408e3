#include "cloudsdk/rest_client.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/select.h>

#include <boost/thread/thread.hpp>
#include <curl/curl.h>

#include "baseutil/zul_trace.h"

using zul_text::CZulString;
using zul_text::CZulStringA;
namespace json = vxsdk::json;

bool errorTextForCode(int32_t code, CZulString& text) {
    static const std::pair<int32_t, const wchar_t*> table[] = {
        {401, L"Login failed. Please check your login/password and try again."},
        {10003, L"Login failed. Please check your login/password and try again."},
        {10001, L"Session expired."},
        {10002, L"No user found in account database with provided login."},
        {10004, L"User Account is disabled."},
        {10005, L"Temporary password used. It must be changed for logon."},
        {10006, L"User already logged."},
        {10007, L"User already logged with another application."},
        {10008, L"Can't login because there are no available modules. Please contact your company administrator."},
        {10009, L"All available modules are in use. Your company administrator can extend number of modules."},
        {10010, L"You are not assigned to the required module. Please contact your company administrator."},
        {10011, L"Required module is not available for your company. Please contact your company administrator."},
        {30001, L"Job import failed."},
        {30002, L"Invalid characters while processing job."},
        {30003, L"Access to the project denied."},
        {30004, L"Access to the inbox denied."},
        {30005, L"Quota exceeded on server."},
        {30101, L"Project with this name already exists."},
        {51001, L"Relay session initialization failed. Please try again."},
        {60001, L"Cannot resolve server IP. Please check the internet connection and try again."},
        {60002, L"Cannot initialize communication. Please check the internet connection and try again."},
        {60003, L"Proxy communication failure. Please check the internet connection and try again."},
        {60004, L"Proxy communication failure. Please check the internet connection and try again."},
        {60005, L"Network communication error. Please check the internet connection and try again."},
        {60006, L"Network communication error. Please check the internet connection and try again."},
        {60007, L"Network communication error. Please check the internet connection and try again."},
        {kNotLoggedInError, L"You are currently not logged into the Nimbrel."},
        {kSessionEndedError, L"Server has terminated the user session. Please repeat login to Nimbrel."},
        {kReplyTimeoutError, L"Timeout receiving a response from the server."},
        {kCredentialsTooLongError, L"Login name and password are too long."},
    };
    for (const auto& entry : table) {
        if (entry.first == code) {
            text = entry.second;
            return true;
        }
    }
    return false;
}

// --- the client ------------------------------------------------------------------------------

namespace {

enum class Kind { Get, Post, Put, PutFile, Upload, Download };

CURLM* multi(void* p) { return static_cast<CURLM*>(p); }

std::once_flag g_curlInit;

bool isHttps(const std::string& url) {
    static const char scheme[] = "https://";
    if (url.size() < sizeof(scheme) - 1) return false;
    for (size_t i = 0; i < sizeof(scheme) - 1; ++i)
        if (zul_text::ToLowerChar(url[i]) != scheme[i]) return false;
    return true;
}

bool httpOk(uint32_t code) { return code == 200 || code == 201; }

size_t appendToBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* user) {
    return std::fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* user) {
    return std::fread(buffer, 1, size * count, static_cast<FILE*>(user));
}

struct Cursor {
    const std::string* text;
    size_t offset;
};

size_t readFromCursor(char* buffer, size_t size, size_t count, void* user) {
    auto* cursor = static_cast<Cursor*>(user);
    const size_t n = std::min(size * count, cursor->text->size() - cursor->offset);
    std::memcpy(buffer, cursor->text->data() + cursor->offset, n);
    cursor->offset += n;
    return n;
}

int reportProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    static_cast<zul::cloud::IProgressHandle*>(user)->progress(dlTotal, dlNow, ulTotal, ulNow);
    return 0;
}

std::string localPath(const CZulString& file) { return zul_text::ToUtf8(file).str(); }

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// A local file to send, with its length; false when it cannot be read.
bool openForReading(const CZulString& file, FilePtr& f, int64_t& size) {
    const std::string local = localPath(file);
    std::error_code ec;
    const auto length = std::filesystem::file_size(local, ec);
    if (ec) return false;
    f.reset(std::fopen(local.c_str(), "rb"));
    size = static_cast<int64_t>(length);
    return f != nullptr;
}

int32_t toInt32(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

} // namespace

struct RestClient::Request {
    Kind kind = Kind::Get;
    const char* name = "get";
    std::string path;
    std::string contentType;
    const std::string* body = nullptr;
    FILE* file = nullptr;
    int64_t fileSize = 0;
    const CZulString* filePath = nullptr;
    const RestForm* form = nullptr;
    zul::cloud::IProgressHandle* progress = nullptr;
    const char* extraHeader = nullptr;
    int timeout = 0;
};

RestClient::RestClient() {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_transfers = curl_multi_init();
}

RestClient::~RestClient() {
    if (m_transfers) curl_multi_cleanup(multi(m_transfers));
}

void RestClient::setTrustedCertificates(const std::string& caFile) {
    std::lock_guard lock(m_cookieLock);
    m_caFile = caFile;
}

void RestClient::setHeaders(const std::list<std::string>& headers, bool keepSession) {
    std::lock_guard lock(m_cookieLock);
    m_headers = headers;
    m_keepSession = keepSession;
    m_secure = true;
    if (m_headers.empty() && !keepSession) m_cookies.clear();
}

std::list<std::string> RestClient::cookies() const {
    std::lock_guard lock(m_cookieLock);
    return m_cookies;
}

std::list<std::string> RestClient::headers() const {
    std::lock_guard lock(m_cookieLock);
    return m_headers;
}

bool RestClient::keepSession() const {
    std::lock_guard lock(m_cookieLock);
    return m_keepSession;
}

RestResponse RestClient::get(const std::string& path, int timeoutSeconds) {
    Request r;
    r.kind = Kind::Get;
    r.name = "get";
    r.path = path;
    r.timeout = timeoutSeconds;
    return perform(r);
}

RestResponse RestClient::post(const std::string& path, const std::string& contentType, const std::string& body,
                              int timeoutSeconds) {
    Request r;
    r.kind = Kind::Post;
    r.name = "post";
    r.path = path;
    r.contentType = contentType;
    r.body = &body;
    r.timeout = timeoutSeconds;
    return perform(r);
}

RestResponse RestClient::put(const std::string& path, const std::string& contentType, const std::string& body) {
    Request r;
    r.kind = Kind::Put;
    r.name = "put";
    r.path = path;
    r.contentType = contentType;
    r.body = &body;
    return perform(r);
}

RestResponse RestClient::putFile(const std::string& path, const std::string& contentType, const CZulString& file,
                                 zul::cloud::IProgressHandle* progress) {
    Request r;
    r.kind = Kind::PutFile;
    r.name = "put";
    r.path = path;
    r.contentType = contentType;
    r.progress = progress;
    return sendFile(r, file);
}

RestResponse RestClient::upload(const std::string& path, const CZulString& file, const RestForm& form,
                                const char* contentType, zul::cloud::IProgressHandle* progress) {
    Request r;
    r.kind = Kind::Upload;
    r.name = "upload";
    r.path = path;
    r.contentType = contentType ? contentType : "";
    r.filePath = &file;
    r.form = &form;
    r.progress = progress;
    return sendFile(r, file);
}

RestResponse RestClient::sendFile(Request& r, const CZulString& file) {
    // A file that cannot be read fails before anything is sent or recorded.
    FilePtr f;
    if (!openForReading(file, f, r.fileSize)) {
        RestResponse response;
        response.curlCode = CURLE_REMOTE_FILE_NOT_FOUND;
        return response;
    }
    r.file = f.get();
    return perform(r);
}

RestResponse RestClient::uploadResources(const std::string& path, const CZulString& file,
                                         const std::vector<CZulString>& targets,
                                         zul::cloud::IProgressHandle* progress) {
    RestForm form;
    for (const CZulString& target : targets) form.emplace_back("path", zul_text::ToUtf8(target).str());
    form.emplace_back("submit", "Upload a resource");
    return upload(path, file, form, "multipart/form-data", progress);
}

RestResponse RestClient::uploadSupportInfo(const std::string& path, const CZulString& file,
                                           const std::string& dumpType) {
    const RestForm form = {{"dump_type", dumpType}, {"submit", "Upload support info"}};
    return upload(path, file, form, "multipart/form-data", nullptr);
}

RestResponse RestClient::download(const std::string& path, const CZulString& file, bool overwrite,
                                  zul::cloud::IProgressHandle* progress, const char* extraHeader) {
    RestResponse response;
    const std::string local = localPath(file);
    std::error_code ec;
    FilePtr f;
    // The reply goes to a new file beside the target, which replaces the target only after
    // a complete, successful transfer: a failed download never costs the old file.
    std::string partial = local + ".partXXXXXX";
    if (!overwrite && std::filesystem::exists(local, ec)) {
        response.curlCode = CURLE_REMOTE_FILE_EXISTS;
    } else {
        const int fd = ::mkstemp(partial.data());
        if (fd >= 0) f.reset(::fdopen(fd, "wb"));
        if (fd >= 0 && !f) ::close(fd);
        if (!f) {
            if (fd >= 0) std::filesystem::remove(partial, ec);
            response.curlCode = CURLE_WRITE_ERROR;
        }
    }
    if (response.curlCode != 0) {
        recordTransportError(response.curlCode);
        if (progress) progress->failed();
        postLogMessage(0, "download %s (%s)", "failed", makeUrl(path).c_str());
        return response;
    }
    Request r;
    r.kind = Kind::Download;
    r.name = "download";
    r.path = path;
    r.file = f.get();
    r.progress = progress;
    r.extraHeader = extraHeader;
    response = perform(r);
    const bool written = std::fflush(f.get()) == 0 && !std::ferror(f.get());
    f.reset();
    if (response.curlCode == 0 && httpOk(response.httpCode) && written) {
        std::filesystem::rename(partial, local, ec);
        if (!ec) return response;
        response.curlCode = CURLE_WRITE_ERROR;
        recordTransportError(response.curlCode);
    }
    std::filesystem::remove(partial, ec);
    return response;
}

RestResponse RestClient::perform(Request& r) {
    RestResponse response;
    const std::string url = makeUrl(r.path);
    if (r.kind == Kind::Upload) postLogMessage(0, "upload (%s)", url.c_str());
    else postLogMessage(0, "%s :%s", r.name, url.c_str());
    // Only TLS reaches the service: a root of any other scheme is refused before a
    // connection is made.
    if (!isHttps(url)) {
        postLogMessage(2, "%s refused: the address is not https.", r.name);
        response.curlCode = CURLE_UNSUPPORTED_PROTOCOL;
        recordTransportError(response.curlCode);
        if (r.progress) r.progress->failed();
        return response;
    }

    CURL* easy = curl_easy_init();
    if (!easy) return RestResponse();
    std::unique_ptr<CURL, void (*)(CURL*)> easyGuard(easy, curl_easy_cleanup);

    std::list<std::string> headers;
    bool keep = false;
    bool secure = false;
    std::string caFile;
    {
        std::lock_guard lock(m_cookieLock);
        headers = m_headers;
        keep = m_keepSession;
        secure = m_secure;
        caFile = m_caFile;
    }

    curl_easy_setopt(easy, CURLOPT_USERAGENT, "restclient-cpp/3.1.0");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

    Cursor cursor{r.body, 0};
    curl_mime* mime = nullptr;
    std::unique_ptr<curl_mime, void (*)(curl_mime*)> mimeGuard(nullptr, curl_mime_free);
    switch (r.kind) {
    case Kind::Get:
    case Kind::Download: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case Kind::Post:
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body->c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        break;
    case Kind::Put:
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, readFromCursor);
        curl_easy_setopt(easy, CURLOPT_READDATA, &cursor);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
        break;
    case Kind::PutFile:
        curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy, CURLOPT_READFUNCTION, readFromFile);
        curl_easy_setopt(easy, CURLOPT_READDATA, r.file);
        curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.fileSize));
        break;
    case Kind::Upload: {
        mime = curl_mime_init(easy);
        mimeGuard.reset(mime);
        for (const auto& field : *r.form) {
            if (field.first.empty() || field.second.empty()) continue;
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, field.first.c_str());
            curl_mime_data(part, field.second.data(), field.second.size());
        }
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, "Filedata");
        curl_mime_type(part, "binary");
        curl_mime_filename(part, localPath(*r.filePath).c_str());
        curl_mime_data_cb(part, static_cast<curl_off_t>(r.fileSize), readFromFile, nullptr, nullptr, r.file);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        break;
    }
    }

    if (r.kind == Kind::Download) {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.file);
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendToBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response.body);
    }
    if (r.kind == Kind::Get || r.kind == Kind::Post)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(r.timeout < 0 ? 0 : r.timeout));

    // The stored lines hold the credentials: they go on the wire and nowhere else.
    curl_slist* lines = nullptr;
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> linesGuard(nullptr, curl_slist_free_all);
    auto addLine = [&](const std::string& line) {
        if (curl_slist* next = curl_slist_append(lines, line.c_str())) lines = next;
        linesGuard.release();
        linesGuard.reset(lines);
    };
    if ((r.kind != Kind::Get && r.kind != Kind::Download) || keep)
        for (const std::string& line : headers) addLine(line);
    if (!r.contentType.empty()) addLine("Content-Type: " + r.contentType);
    if (r.kind == Kind::Download && r.extraHeader) addLine(r.extraHeader);
    if (lines) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, lines);

    if (keep) {
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
        std::lock_guard lock(m_cookieLock);
        for (const std::string& cookie : m_cookies) curl_easy_setopt(easy, CURLOPT_COOKIELIST, cookie.c_str());
    }

    // The certificate chain and the host name are always checked.
    if (secure) curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());

    if (r.progress) {
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, reportProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, r.progress);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        r.progress->start();
    }
    if (r.kind == Kind::Get || r.kind == Kind::Post || r.kind == Kind::Put || r.kind == Kind::PutFile)
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "deflate, gzip");

    transfer(easy, response);

    if (response.curlCode == CURLE_OK || response.curlCode == CURLE_GOT_NOTHING) {
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response.httpCode = static_cast<uint32_t>(status);
        captureCookies(easy);
    }
    if (response.text.IsEmpty() && !response.body.empty())
        response.text = zul_text::FromUtf8(std::string_view(response.body.data(), response.body.size()));
    if (r.kind == Kind::Get || r.kind == Kind::Post || r.kind == Kind::Put || r.kind == Kind::PutFile) {
        curl_off_t sent = 0;
        curl_off_t received = 0;
        if (curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &sent) == CURLE_OK && sent != 0)
            m_bytesSent.fetch_add(static_cast<int32_t>(sent));
        if (curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK && received != 0)
            m_bytesReceived.fetch_add(static_cast<int32_t>(received));
    }

    const bool ok = response.curlCode == CURLE_OK && httpOk(response.httpCode);
    if (!ok) {
        if (response.curlCode != CURLE_OK) recordTransportError(response.curlCode);
        else recordServerError(response.text, response.httpCode);
    }
    const char* outcome = ok ? "succeeded" : "failed";
    if (r.kind == Kind::Upload || r.kind == Kind::Download) {
        postLogMessage(0, "%s %s (%s)", r.name, outcome, url.c_str());
    } else {
        curl_off_t received = 0;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
        postLogMessage(0, "%s %s (%s) [%.2fKb]", r.name, outcome, url.c_str(), static_cast<double>(received) / 1024.0);
    }
    return response;
}

bool RestClient::transfer(void* easy, RestResponse& response) {
    int running = 0;
    {
        std::lock_guard lock(m_transferLock);
        curl_multi_add_handle(multi(m_transfers), easy);
        curl_multi_perform(multi(m_transfers), &running);
    }
    bool complete = false;
    try {
        while (running != 0 && !boost::this_thread::interruption_requested()) {
            {
                std::lock_guard lock(m_transferLock);
                fd_set readSet, writeSet, errorSet;
                FD_ZERO(&readSet);
                FD_ZERO(&writeSet);
                FD_ZERO(&errorSet);
                int maxFd = -1;
                curl_multi_fdset(multi(m_transfers), &readSet, &writeSet, &errorSet, &maxFd);
                timeval zero{0, 0};
                if (maxFd >= 0 && ::select(maxFd + 1, &readSet, &writeSet, &errorSet, &zero) == -1)
                    postLogMessage(2, "select socket error (%d)", errno);
            }
            if (completionCheck(easy, response)) {
                complete = true;
                break;
            }
            boost::this_thread::sleep_for(boost::chrono::milliseconds(200));
            std::lock_guard lock(m_transferLock);
            curl_multi_perform(multi(m_transfers), &running);
        }
    } catch (const boost::thread_interrupted&) {
        std::lock_guard lock(m_transferLock);
        curl_multi_remove_handle(multi(m_transfers), easy);
        m_finished.erase(easy);
        throw;
    }
    if (!complete) complete = completionCheck(easy, response);
    if (!complete) {
        response.curlCode =
            boost::this_thread::interruption_requested() ? CURLE_ABORTED_BY_CALLBACK : CURLE_GOT_NOTHING;
        std::lock_guard lock(m_transferLock);
        curl_multi_remove_handle(multi(m_transfers), easy);
    }
    return complete;
}

bool RestClient::completionCheck(void* easy, RestResponse& response) {
    std::lock_guard lock(m_transferLock);
    auto found = m_finished.find(easy);
    if (found != m_finished.end()) {
        response.curlCode = found->second;
        m_finished.erase(found);
        curl_multi_remove_handle(multi(m_transfers), easy);
        return true;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi(m_transfers), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        if (msg->easy_handle == easy) {
            response.curlCode = static_cast<uint32_t>(msg->data.result);
            curl_multi_remove_handle(multi(m_transfers), easy);
            return true;
        }
        m_finished.emplace(msg->easy_handle, static_cast<uint32_t>(msg->data.result));
    }
    return false;
}

void RestClient::captureCookies(void* easy) {
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK || !list) return;
    std::list<std::string> fresh;
    for (curl_slist* p = list; p; p = p->next) fresh.emplace_back(p->data ? p->data : "");
    curl_slist_free_all(list);

    std::lock_guard lock(m_cookieLock);
    // A new list that repeats the start of the stored one changes nothing.
    bool equal = fresh.size() <= m_cookies.size();
    for (auto a = fresh.begin(), b = m_cookies.begin(); equal && a != fresh.end(); ++a, ++b) equal = *a == *b;
    if (!equal) m_cookies = std::move(fresh);
}

void RestClient::failPendingCommands() {
    flushCommands();
    const double sent = m_bytesSent.exchange(0) / 1024.0;
    const double received = m_bytesReceived.exchange(0) / 1024.0;
    postLogMessage(0, "request stat: %.2fKb sent, %.2fKb received.", sent, received);
}

void RestClient::recordError(int32_t kind, const ErrorReplyJson& reply) {
    const CZulString message = reply.message ? *reply.message : CZulString();
    postLogMessage(2, "error type %d code %d occure:%s", toInt32(reply.veltraErrorCode.value_or(0)),
                   toInt32(reply.code.value_or(0)), zul_text::ToNarrow(message, zul_text::CP_ANSI).c_str());
    zul::cloud::ErrorItem item;
    item.kind = kind;
    if (kind == 3 && reply.veltraErrorCode) item.code = toInt32(*reply.veltraErrorCode);
    else if (reply.code) item.code = toInt32(*reply.code);
    if (kind != 3 || !errorTextForCode(item.code, item.text)) item.text = message;
    if (reply.detailed_message && !reply.detailed_message->IsEmpty()) item.details = *reply.detailed_message;
    else if (reply.description) item.details = *reply.description;
    item.commandId = currentCommandId();
    addError(item);
}

void RestClient::recordServerError(const CZulString& text, uint32_t httpCode) {
    ErrorReplyJson reply;
    json::Document doc;
    if (json::parseJson(doc, text) && doc.IsObject()) {
        json::fromJson(reply, doc);
        recordError(3, reply);
        return;
    }
    reply.message = text;
    reply.description = CZulString(L"Error response from server.");
    reply.code = static_cast<double>(httpCode);
    recordError(1, reply);
}

void RestClient::recordTransportError(uint32_t curlCode) {
    ErrorReplyJson reply;
    reply.description = CZulString(L"Failed to query server method.");
    reply.message = zul_text::ToWide(curl_easy_strerror(static_cast<CURLcode>(curlCode)), zul_text::CP_ANSI);
    reply.code = static_cast<double>(curlCode);
    recordError(2, reply);
}
