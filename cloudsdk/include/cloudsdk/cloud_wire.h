// The cloud protocol as the client speaks it: header lines, paths, JSON requests,
// the login at transport level, the Bayeux envelope and the password operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cloudsdk/rest_client.h"

namespace vxsdk::api {

enum EServiceType : int32_t {
    FIELD = 0,
    AGRICULTURE = 1,
    OFFICE = 2,
    NIMBREL = 3,
    MOBILE = 4,
    WEB_AGRICULTURE = 5,
};

class INimbrelPassword : public virtual zul::cloud::IRPCBase {
public:
    virtual bool forgotPassword(const zul_text::CZulString& login) = 0;
    virtual bool changePassword(const zul_text::CZulString& userName, const zul_text::CZulString& oldPassword,
                                const zul_text::CZulString& newPassword) = 0;
};

} // namespace vxsdk::api

// Longest "user:password" (ANSI bytes) whose Base64 text fits the 255-character header buffer.
constexpr size_t kMaxCredentialBytes = 189;

// The gate header value of a service type; empty for a type without a name.
const char* serviceTypeName(int32_t serviceType);
std::string makeGateHeader(const char* value);
// "Authorization: Basic ..." of user and password; empty when the credentials are
// longer than kMaxCredentialBytes (they are never sent cut).
std::string makeBasicAuthHeader(const zul_text::CZulString& userName, const zul_text::CZulString& password);
std::string urlEncode(const zul_text::CZulString& text);
std::string hexByte(uint8_t byte);
// Base64 (RFC 4648, "=" padding) and a terminating zero into `buffer`; false when they
// do not fit `size`.
bool base64Encode(const uint8_t* bytes, size_t count, char* buffer, size_t size);
uint64_t currentTimeMs();

constexpr const char* kJsonContentType = "application/json;charset=UTF-8";

// A JSON request of a service: its path, its body document and, after sending, the reply.
struct JsonRequest {
    explicit JsonRequest(std::string path);
    // A pattern with one "%d" takes the low 32 bits of `id` as a signed decimal.
    JsonRequest(const char* pattern, uint64_t id);
    // A pattern with one "%s" takes `value` as it is.
    JsonRequest(const char* pattern, const std::string& value);

    void setResponse(RestResponse&& response);
    bool httpSuccess() const;
    // Makes the body an empty JSON object and returns it.
    vxsdk::json::Value& resetBody();

    uint32_t httpCode = 0;
    uint32_t curlCode = 0;
    std::vector<char> replyBytes;
    zul_text::CZulString replyText;
    vxsdk::json::Document document;
    std::string path;
};

// POST of the body as JSON text: HTTP success.
bool postJson(JsonRequest& request, RestClient& client, int timeoutSeconds);
// The same, and the reply must parse as JSON (into the document).
bool postJsonForReply(JsonRequest& request, RestClient& client, int timeoutSeconds);
// GET whose reply must parse as JSON (into the document).
bool getJson(JsonRequest& request, RestClient& client, int timeoutSeconds);

// The login request: stored headers, the login path read with a 60 s limit, and the
// stored headers set for the session or cleared. The parsed login reply is left in `reply`.
bool loginRequest(RestClient& client, const zul_text::CZulString& userName, const zul_text::CZulString& password,
                  int32_t serviceType, JsonRequest& reply);

// Bayeux envelope.
JsonRequest& initBayeuxRequest(JsonRequest& request, const std::string& path);
JsonRequest& setChannel(JsonRequest& request, const wchar_t* channel);
bool isSuccessful(const JsonRequest& request);
void dispatchEvents(const JsonRequest& request, CBayeuxNotificationManager& router);
std::string& bayeuxReplyToString(const JsonRequest& request, std::string& out);

// Password operations, sent on the caller's thread with a 60 s limit.
struct ForgotPasswordJson {
    vxsdk::json::Text username;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& self, Visit&& visit) {
        visit(L"username", self.username);
    }
};
struct ChangePasswordJson {
    vxsdk::json::Text newPassword;
    vxsdk::json::Text oldPassword;
    vxsdk::json::Text username;

    static constexpr bool json_record = true;
    template <class Self, class Visit>
    static void fields(Self& self, Visit&& visit) {
        visit(L"newPassword", self.newPassword);
        visit(L"oldPassword", self.oldPassword);
        visit(L"username", self.username);
    }
};

bool sendForgotPassword(RestClient& client, const zul_text::CZulString& login);
bool sendChangePassword(RestClient& client, const zul_text::CZulString& userName,
                        const zul_text::CZulString& oldPassword, const zul_text::CZulString& newPassword);
