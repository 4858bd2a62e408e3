#include "cloudsdk/cloud_wire.h"

#include <atomic>
#include <chrono>

#include "baseutil/zul_trace.h"

using zul_text::CZulString;
namespace json = vxsdk::json;

// --- header lines and paths ------------------------------------------------------------------

const char* serviceTypeName(int32_t serviceType) {
    static const char* const names[] = {"FIELD", "AGRICULTURE", "OFFICE", "NIMBREL", "MOBILE", "WEB_AGRICULTURE"};
    return serviceType >= 0 && serviceType < 6 ? names[serviceType] : "";
}

std::string makeGateHeader(const char* value) {
    if (!value) {
        zul_AssertFailed("Utils", 105, L"");
        return "X-veltra-gate: ";
    }
    return std::string("X-veltra-gate: ") + value;
}

bool base64Encode(const uint8_t* bytes, size_t count, char* buffer, size_t size) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const size_t needed = (count + 2) / 3 * 4 + 1;
    if (!buffer || needed > size || (count && !bytes)) return false;
    char* out = buffer;
    for (size_t i = 0; i < count; i += 3) {
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
        const uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
        const uint32_t triple = (b0 << 16) | (b1 << 8) | b2;
        *out++ = alphabet[(triple >> 18) & 0x3F];
        *out++ = alphabet[(triple >> 12) & 0x3F];
        *out++ = i + 1 < count ? alphabet[(triple >> 6) & 0x3F] : '=';
        *out++ = i + 2 < count ? alphabet[triple & 0x3F] : '=';
    }
    *out = '\0';
    return true;
}

std::string makeBasicAuthHeader(const CZulString& userName, const CZulString& password) {
    std::string credentials = zul_text::ToNarrow(userName, zul_text::CP_ANSI).str();
    credentials += ':';
    credentials += zul_text::ToNarrow(password, zul_text::CP_ANSI).str();
    // Longer credentials would not fit the header buffer; they are refused, never cut.
    if (credentials.size() > kMaxCredentialBytes) return {};
    char buffer[256] = {};
    if (!base64Encode(reinterpret_cast<const uint8_t*>(credentials.data()), credentials.size(), buffer, sizeof buffer))
        return {};
    return std::string("Authorization: Basic ") + buffer;
}

std::string hexByte(uint8_t byte) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

std::string urlEncode(const CZulString& text) {
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(text, zul_text::CP_ANSI);
    std::string out;
    for (char c : bytes.str()) {
        const auto b = static_cast<uint8_t>(c);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '~' || b == '-' ||
            b == '_' || b == '.')
            out += c;
        else out += "%" + hexByte(b);
    }
    return out;
}

uint64_t currentTimeMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}

// --- JSON requests -----------------------------------------------------------------------------

namespace {

std::string fillPattern(const char* pattern, const char* placeholder, const std::string& value) {
    std::string path(pattern ? pattern : "");
    const size_t at = path.find(placeholder);
    if (at != std::string::npos) path.replace(at, 2, value);
    return path;
}

} // namespace

JsonRequest::JsonRequest(std::string path) : path(std::move(path)) {}

JsonRequest::JsonRequest(const char* pattern, uint64_t id)
    : path(fillPattern(pattern, "%d", std::to_string(static_cast<int32_t>(static_cast<uint32_t>(id))))) {}

JsonRequest::JsonRequest(const char* pattern, const std::string& value) : path(fillPattern(pattern, "%s", value)) {}

void JsonRequest::setResponse(RestResponse&& response) {
    httpCode = response.httpCode;
    curlCode = response.curlCode;
    replyBytes = std::move(response.body);
    replyText = std::move(response.text);
}

bool JsonRequest::httpSuccess() const { return curlCode == 0 && (httpCode == 200 || httpCode == 201); }

json::Value& JsonRequest::resetBody() {
    document.SetObject();
    return document;
}

bool postJson(JsonRequest& request, RestClient& client, int timeoutSeconds) {
    const std::string body = json::jsonToString(request.document);
    request.setResponse(client.post(request.path, kJsonContentType, body, timeoutSeconds));
    return request.httpSuccess();
}

bool postJsonForReply(JsonRequest& request, RestClient& client, int timeoutSeconds) {
    return postJson(request, client, timeoutSeconds) && json::parseJson(request.document, request.replyText);
}

bool getJson(JsonRequest& request, RestClient& client, int timeoutSeconds) {
    request.setResponse(client.get(request.path, timeoutSeconds));
    return request.httpSuccess() && json::parseJson(request.document, request.replyText);
}

bool loginRequest(RestClient& client, const CZulString& userName, const CZulString& password, int32_t serviceType,
                  JsonRequest& reply) {
    const std::string authorization = makeBasicAuthHeader(userName, password);
    if (authorization.empty()) {
        ErrorReplyJson refused;
        refused.code = static_cast<double>(kCredentialsTooLongError);
        refused.description = CZulString(L"The login was not sent.");
        client.recordError(3, refused);
        client.setHeaders({}, false);
        return false;
    }
    reply.path = fillPattern("/restws/login/%s", "%s", urlEncode(userName));
    std::list<std::string> lines{authorization};
    const char* gate = serviceTypeName(serviceType);
    if (*gate) lines.push_back(makeGateHeader(gate));
    lines.push_back("X-veltra-force: true");
    client.setHeaders(lines, true);
    if (getJson(reply, client, 60)) {
        // The gate and force lines belong to the login request alone.
        client.setHeaders({authorization}, true);
        return true;
    }
    client.setHeaders({}, false);
    return false;
}

// --- Bayeux envelope -----------------------------------------------------------------------------

namespace {
std::atomic<int64_t> g_bayeuxMessageCounter{1};
}

JsonRequest& initBayeuxRequest(JsonRequest& request, const std::string& path) {
    request.path = path;
    request.setResponse(RestResponse());
    json::Value& body = request.resetBody();
    json::Int64 id = ++g_bayeuxMessageCounter;
    json::addMember(L"id", id, body, request.document);
    return request;
}

JsonRequest& setChannel(JsonRequest& request, const wchar_t* channel) {
    if (!request.document.IsObject()) request.resetBody();
    json::addMember(L"channel", json::Text(CZulString(channel)), request.document, request.document);
    return request;
}

bool isSuccessful(const JsonRequest& request) {
    const json::Value& reply = request.document;
    if (!reply.IsArray() || reply.Empty()) return false;
    const json::Value& last = reply[reply.Size() - 1];
    const json::Value* successful = json::findMember(last, L"successful");
    return successful && successful->IsTrue();
}

void dispatchEvents(const JsonRequest& request, CBayeuxNotificationManager& router) {
    const json::Value& reply = request.document;
    if (!reply.IsArray() || reply.Size() < 2) return;
    for (rapidjson::SizeType i = 0; i + 1 < reply.Size(); ++i) {
        const json::Value& element = reply[i];
        const json::Value* data = json::findMember(element, L"data");
        const json::Value* channel = json::findMember(element, L"channel");
        if (!data || !channel || data->IsNull() || !channel->IsString()) continue;
        CZulString name(channel->GetString());
        const int slash = name.ReverseFind(L'/');
        if (slash >= 0) name = name.Mid(slash + 1);
        router.dispatch(name, *data);
    }
}

std::string& bayeuxReplyToString(const JsonRequest& request, std::string& out) {
    out = json::jsonToString(request.document);
    return out;
}

// --- password operations -------------------------------------------------------------------------

namespace {

template <class Body>
bool postBody(RestClient& client, const char* path, const Body& body) {
    JsonRequest request(path);
    json::toJson(body, request.resetBody(), request.document);
    return postJson(request, client, 60);
}

} // namespace

bool sendForgotPassword(RestClient& client, const CZulString& login) {
    ForgotPasswordJson body;
    body.username = login;
    return postBody(client, "/restws/forgotPassword", body);
}

bool sendChangePassword(RestClient& client, const CZulString& userName, const CZulString& oldPassword,
                        const CZulString& newPassword) {
    ChangePasswordJson body;
    body.newPassword = newPassword;
    body.oldPassword = oldPassword;
    body.username = userName;
    return postBody(client, "/restws/changePassword", body);
}
