// The HTTPS transport of the cloud client over libcurl.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "cloudsdk/cloud_connections.h"
#include "cloudsdk/cloud_json.h"

struct RestResponse {
    uint32_t httpCode = 0;
    uint32_t curlCode = 0;
    std::vector<char> body;
    zul_text::CZulString text;
};

// Text fields of a multipart form, in order; a field with an empty name or value is left out.
using RestForm = std::vector<std::pair<std::string, std::string>>;

// Error reply record of the service: four optional texts and two optional numbers.
struct ErrorReplyJson {
    vxsdk::json::Text advice;
    vxsdk::json::Text description;
    vxsdk::json::Text detailed_message;
    vxsdk::json::Text message;
    vxsdk::json::Real code;
    vxsdk::json::Real veltraErrorCode;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& self, Visit&& visit) {
        visit(L"advice", self.advice);
        visit(L"description", self.description);
        visit(L"detailed_message", self.detailed_message);
        visit(L"message", self.message);
        visit(L"code", self.code);
        visit(L"veltraErrorCode", self.veltraErrorCode);
    }
};

// The fixed user message of a service or client error code; false when the code has none.
bool errorTextForCode(int32_t code, zul_text::CZulString& text);

// Client-side error codes (recorded with kind 3).
constexpr int32_t kNotLoggedInError = -2;
constexpr int32_t kSessionEndedError = -3;
constexpr int32_t kReplyTimeoutError = -4;
constexpr int32_t kCredentialsTooLongError = -5;

class RestClient : public CCloudConnections {
public:
    RestClient();
    ~RestClient() override;

    // The absolute URL of a request path.
    virtual std::string makeUrl(const std::string& path) = 0;

    RestResponse get(const std::string& path, int timeoutSeconds);
    RestResponse post(const std::string& path, const std::string& contentType, const std::string& body,
                      int timeoutSeconds);
    RestResponse put(const std::string& path, const std::string& contentType, const std::string& body);
    RestResponse putFile(const std::string& path, const std::string& contentType, const zul_text::CZulString& file,
                         zul::cloud::IProgressHandle* progress);
    RestResponse upload(const std::string& path, const zul_text::CZulString& file, const RestForm& form,
                        const char* contentType, zul::cloud::IProgressHandle* progress);
    RestResponse uploadResources(const std::string& path, const zul_text::CZulString& file,
                                 const std::vector<zul_text::CZulString>& targets,
                                 zul::cloud::IProgressHandle* progress);
    RestResponse uploadSupportInfo(const std::string& path, const zul_text::CZulString& file,
                                   const std::string& dumpType);
    RestResponse download(const std::string& path, const zul_text::CZulString& file, bool overwrite,
                          zul::cloud::IProgressHandle* progress, const char* extraHeader);

    void setHeaders(const std::list<std::string>& headers, bool keepSession);

    // The trusted certificate authorities (a PEM file) the server's chain is checked
    // against; empty: the system's store. Verification is never switched off.
    void setTrustedCertificates(const std::string& caFile);

    // Fails every queued command and logs and resets the traffic counters.
    void failPendingCommands();

    // Records a failed request in the error list (kind 1, 2 or 3) and logs it.
    void recordError(int32_t kind, const ErrorReplyJson& reply);
    void recordServerError(const zul_text::CZulString& text, uint32_t httpCode);
    void recordTransportError(uint32_t curlCode);

    int32_t bytesSent() const { return m_bytesSent.load(); }
    int32_t bytesReceived() const { return m_bytesReceived.load(); }
    std::list<std::string> cookies() const;
    std::list<std::string> headers() const;
    bool keepSession() const;

private:
    struct Request;
    RestResponse perform(Request& request);
    RestResponse sendFile(Request& request, const zul_text::CZulString& file);
    bool transfer(void* easy, RestResponse& response);
    bool completionCheck(void* easy, RestResponse& response);
    void captureCookies(void* easy);

    std::atomic<int32_t> m_bytesSent{0};
    std::atomic<int32_t> m_bytesReceived{0};
    std::list<std::string> m_cookies;
    std::list<std::string> m_headers;
    bool m_keepSession = false;
    bool m_secure = false;
    std::string m_caFile;
    void* m_transfers = nullptr;
    std::map<void*, uint32_t> m_finished;
    mutable std::mutex m_cookieLock;
    std::recursive_mutex m_transferLock;
};
