// Connection states of a cloud client object, and the library's small shared
// functions: chat history lines, UTF-8 conversions and ISO 8601 times.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "cloudsdk/cloud_rpc.h"

class CCloudConnections : public CRPCEventHandling, public CRPCErrors {
public:
    CCloudConnections();

    void setServerState(int32_t code, const zul_text::CZulString& text, uint32_t commandId);
    void setQuilmarState(int32_t code, const zul_text::CZulString& text, uint32_t commandId);
    vxsdk::api::ConnectionState getServerState() const;
    zul::cloud::rq1::ConnectionState getQuilmarState() const;

private:
    mutable std::mutex m_stateLock;
    vxsdk::api::ConnectionState m_serverState;
    zul::cloud::rq1::ConnectionState m_quilmarState;
};

// "\r\n", the time, the sender, ": " and the message, with bare LFs made CR LF.
zul_text::CZulString FormatChatHistoryLine(const vxsdk::api::VeltraUserInfo& contact, const zul_text::CZulString& text,
                                           int64_t timeMs);

// UTF-16 code units to UTF-8. A surrogate pair becomes one four-byte sequence; a lone
// surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* first, const char16_t* last);
// UTF-8 to wide text; conversion stops at the first malformed sequence and what was
// converted before it is returned.
zul_text::CZulString Utf8ToUtf16(const char* first, const char* last);

// Milliseconds since 1970-01-01 00:00:00 of an ISO 8601 date-time text ("Z" optional,
// fractions kept to microseconds); 0 for an empty or unreadable text or an impossible date.
int64_t IsoTimeToMilliseconds(const zul_text::CZulString& text);

// 1 from a completed login up to a connected project (states 3 to 6), else 0.
extern "C" int IsLoggedInState(int state);
