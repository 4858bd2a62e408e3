#include "cloudsdk/cloud_connections.h"

#include <cctype>
#include <cstring>

#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

// --- connection states -------------------------------------------------------------------

CCloudConnections::CCloudConnections() : CRPCErrors(this) {
    m_serverState = {L"Disconnected.", 0};
    m_quilmarState = {L"Disconnected.", 0};
}

void CCloudConnections::setServerState(int32_t code, const CZulString& text, uint32_t commandId) {
    vxsdk::api::ConnectionState state;
    {
        std::lock_guard lock(m_stateLock);
        m_serverState = {text, code};
        state = m_serverState;
    }
    if (commandId != 0) tagNewestError(commandId);
    serverConnection.notify(state);
}

void CCloudConnections::setQuilmarState(int32_t code, const CZulString& text, uint32_t commandId) {
    zul::cloud::rq1::ConnectionState state;
    {
        std::lock_guard lock(m_stateLock);
        m_quilmarState = {text, code};
        state = m_quilmarState;
    }
    if (commandId != 0) tagNewestError(commandId);
    quilmarConnection.notify(state);
}

vxsdk::api::ConnectionState CCloudConnections::getServerState() const {
    std::lock_guard lock(m_stateLock);
    return m_serverState;
}

zul::cloud::rq1::ConnectionState CCloudConnections::getQuilmarState() const {
    std::lock_guard lock(m_stateLock);
    return m_quilmarState;
}

extern "C" int IsLoggedInState(int state) { return state >= 3 && state <= 6 ? 1 : 0; }

// --- chat history line -------------------------------------------------------------------

CZulString FormatChatHistoryLine(const vxsdk::api::VeltraUserInfo& contact, const CZulString& text, int64_t timeMs) {
    CZulString sender = contact.userName.IsEmpty() ? contact.userSurname : contact.userName;
    if (sender.IsEmpty()) ZUL_ASSERT_FAILED("cloudsdk chat line");

    CZulString line(L"\r\n");
    const zul_util::CZulTime when(timeMs / 1000);
    const zul_util::CZulTime now = zul_util::CZulTime::GetCurrentTime();
    const bool today =
        when.GetYear() >= now.GetYear() && when.GetMonth() >= now.GetMonth() && when.GetDay() >= now.GetDay();
    line += when.Format(today ? L"%H:%M:%S " : L"%d %b %H:%M:%S ");
    line += sender;
    line += L": ";
    line += text;
    line.TrimRight(L" \n\r\t");

    std::wstring& s = line.str();
    for (size_t i = s.size(); i-- > 1;)
        if (s[i] == L'\n' && s[i - 1] != L'\r') s.insert(i, 1, L'\r');
    return line;
}

// --- UTF-8 ---------------------------------------------------------------------------------

std::string Utf16ToUtf8(const char16_t* first, const char16_t* last) {
    std::wstring wide;
    if (!first || !last || last < first) return {};
    for (const char16_t* p = first; p < last; ++p) {
        uint32_t cp = *p;
        if (cp >= 0xD800 && cp <= 0xDBFF && p + 1 < last && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        wide += static_cast<wchar_t>(cp);
    }
    return zul_text::ToUtf8(CZulString(std::move(wide))).str();
}

CZulString Utf8ToUtf16(const char* first, const char* last) {
    std::wstring out;
    if (!first || !last || last < first) return CZulString();
    const auto* p = reinterpret_cast<const unsigned char*>(first);
    const auto* end = reinterpret_cast<const unsigned char*>(last);
    while (p < end) {
        const unsigned char lead = *p;
        int extra = 0;
        uint32_t cp = 0;
        uint32_t least = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
            least = 0x10000;
        } else {
            extra = -1;
        }
        bool ok = extra >= 0 && end - p > extra;
        for (int i = 1; ok && i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (ok && extra > 0 && (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // The part before the bad sequence is kept.
            zul_AssertFailed("cloudsdk Utf8ToUtf16", __LINE__, L"malformed UTF-8");
            break;
        }
        out += static_cast<wchar_t>(cp);
        p += extra + 1;
    }
    return CZulString(std::move(out));
}

// --- ISO 8601 times --------------------------------------------------------------------------

namespace {

bool readNumber(const std::string& s, int64_t& value) {
    if (s.empty() || s.size() > 9) return false; // keeps every sum within 64 bits
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

int monthFromName(std::string name) {
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.size() < 3) return 0;
    for (int i = 0; i < 12; ++i)
        if (name == names[i] || name == std::string(names[i], 3)) return i + 1;
    return 0;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool validDate(int64_t y, int64_t m, int64_t d) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1400 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool readDate(const std::string& part, int64_t& days) {
    std::string fields[3];
    int n = 0;
    for (char c : part) {
        if (std::strchr(",-./ ", c)) {
            if (++n > 2) return false;
        } else {
            fields[n] += c;
        }
    }
    int64_t y = 0, m = 0, d = 0;
    if (n != 2 || !readNumber(fields[0], y) || !readNumber(fields[2], d)) return false;
    if (!readNumber(fields[1], m)) m = monthFromName(fields[1]);
    if (!validDate(y, m, d)) return false;
    days = daysFromCivil(y, m, d);
    return true;
}

bool readTime(std::string part, int64_t& micros) {
    micros = 0;
    if (part.empty()) return true;
    bool negative = false;
    if (part[0] == '-') {
        negative = true;
        part.erase(0, 1);
    }
    std::string fraction;
    const size_t dot = part.find_first_of(",.");
    if (dot != std::string::npos) {
        fraction = part.substr(dot + 1);
        part.erase(dot);
        if (fraction.empty()) return false;
    }
    int64_t fields[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t colon = part.find(':', start);
        const std::string f = part.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!readNumber(f, fields[i])) return false;
        if (colon == std::string::npos) {
            if (i == 0) return false; // an hour alone is no time
            break;
        }
        if (i == 2) return false;
        start = colon + 1;
    }
    int64_t frac = 0;
    if (!fraction.empty()) {
        if (fraction.size() > 6) fraction.resize(6);
        if (!readNumber(fraction, frac)) return false;
        for (size_t i = fraction.size(); i < 6; ++i) frac *= 10;
    }
    micros = ((fields[0] * 60 + fields[1]) * 60 + fields[2]) * 1000000 + frac;
    if (negative) micros = -micros;
    return true;
}

} // namespace

int64_t IsoTimeToMilliseconds(const CZulString& text) {
    std::string s = zul_text::ToNarrow(text, zul_text::CP_ANSI).str();
    if (s.empty()) {
        zul_AssertFailed("cloudsdk IsoTimeToMilliseconds", __LINE__, L"empty time");
        return 0;
    }
    if (s.back() == 'Z') s.pop_back();
    const size_t t = s.find('T');
    int64_t days = 0;
    int64_t micros = 0;
    if (!readDate(s.substr(0, t), days) ||
        !readTime(t == std::string::npos ? std::string() : s.substr(t + 1), micros)) {
        zul_AssertFailed("cloudsdk IsoTimeToMilliseconds", __LINE__, L"unreadable time");
        return 0;
    }
    return (days * 86400 * 1000000 + micros) / 1000;
}
