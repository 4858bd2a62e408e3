// Date order "S2DATE" and its two functions "Now_DATE2S" and "Check_S2DATE".
// Dates are read by our own rules, the same whatever locale the program runs in.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "collation_units.h"
#include "sqlcore/collation.h"

namespace {

const char* const kSource = "collation";

struct ByteView {
    const unsigned char* p;
    unsigned operator[](int i) const { return p[i]; }
};

enum TokKind { TNum, TMonth, TAmPm, TSep };
struct Token {
    TokKind kind;
    int value;  // number, month 1..12, 0 am / 12 pm, or the separator character
    int digits; // digits of a number
};
constexpr int kMaxTokens = 16;

inline bool isAsciiLetter(unsigned u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }
inline unsigned lowerAscii(unsigned u) { return (u >= 'A' && u <= 'Z') ? u + 32 : u; }

// English month names, full or cut to at least three letters; "am"/"pm".
bool wordToken(const char* word, int n, Token& t) {
    static const char* const months[] = {"january", "february", "march",     "april",   "may",      "june",
                                         "july",    "august",   "september", "october", "november", "december"};
    if (n == 2 && (word[0] == 'a' || word[0] == 'p') && word[1] == 'm') {
        t = {TAmPm, word[0] == 'p' ? 12 : 0, 0};
        return true;
    }
    if (n < 3) return false;
    for (int m = 0; m < 12; ++m) {
        const char* name = months[m];
        const int len = static_cast<int>(std::char_traits<char>::length(name));
        if (n > len) continue;
        bool same = true;
        for (int i = 0; i < n && same; ++i) same = word[i] == name[i];
        if (same) {
            t = {TMonth, m + 1, 0};
            return true;
        }
    }
    return false;
}

template <class View>
int tokenize(const View& v, int length, Token* out) {
    int n = 0, i = 0;
    while (i < length) {
        const unsigned u = v[i];
        if (u == ' ' || u == '\t') {
            ++i;
            continue;
        }
        if (n == kMaxTokens) return -1;
        if (u >= '0' && u <= '9') {
            int value = 0, digits = 0;
            while (i < length && v[i] >= '0' && v[i] <= '9') {
                if (digits < 6) value = value * 10 + static_cast<int>(v[i] - '0');
                ++digits;
                ++i;
            }
            if (digits > 4) return -1;
            out[n++] = {TNum, value, digits};
        } else if (isAsciiLetter(u)) {
            char word[12];
            int len = 0;
            while (i < length && isAsciiLetter(v[i])) {
                if (len == static_cast<int>(sizeof word)) return -1;
                word[len++] = static_cast<char>(lowerAscii(v[i]));
                ++i;
            }
            if (!wordToken(word, len, out[n])) return -1;
            ++n;
        } else if (u == '/' || u == '-' || u == '.' || u == ',' || u == ':') {
            out[n++] = {TSep, static_cast<int>(u), 0};
            ++i;
        } else {
            return -1;
        }
    }
    return n;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Two-digit years: 00-29 are 2000-2029, 30-99 are 1930-1999.
int fullYear(const Token& t) {
    if (t.digits == 4) return t.value;
    if (t.digits <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
    return -1;
}

bool validDate(int y, int m, int d) {
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

bool isSep(const Token& t, int c) { return t.kind == TSep && t.value == c; }
bool isDateSep(const Token& t) { return t.kind == TSep && (t.value == '/' || t.value == '-' || t.value == '.'); }

// Date at tokens [i, i+count): 3 numbers with one separator kind, or a month name form.
bool parseDate(const Token* t, int count, SYSTEMTIME& st) {
    int y = 0, m = 0, d = 0;
    if (count == 5 && t[0].kind == TNum && t[2].kind == TNum && t[4].kind == TNum && isDateSep(t[1]) &&
        t[3].kind == TSep && t[3].value == t[1].value) {
        if (t[0].digits == 4) {
            y = t[0].value, m = t[2].value, d = t[4].value;
        } else if (t[0].digits <= 2 && t[2].digits <= 2) {
            y = fullYear(t[4]), m = t[0].value, d = t[2].value;
        } else {
            return false;
        }
    } else {
        // "2 May 2014", "2-May-2014", "May 2, 2014", "May 2 2014"
        Token core[3];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            if (t[i].kind == TSep) {
                if (i == 0 || i == count - 1 || !(isSep(t[i], '-') || isSep(t[i], ',') || isSep(t[i], '.')))
                    return false;
                continue;
            }
            if (n == 3) return false;
            core[n++] = t[i];
        }
        if (n != 3 || core[2].kind != TNum) return false;
        if (core[0].kind == TNum && core[1].kind == TMonth && core[0].digits <= 2) {
            d = core[0].value, m = core[1].value;
        } else if (core[0].kind == TMonth && core[1].kind == TNum && core[1].digits <= 2) {
            m = core[0].value, d = core[1].value;
        } else {
            return false;
        }
        y = fullYear(core[2]);
    }
    if (!validDate(y, m, d)) return false;
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(m);
    st.wDay = static_cast<uint16_t>(d);
    return true;
}

bool parseTime(const Token* t, int count, SYSTEMTIME& st) {
    int ampm = -1;
    if (count > 0 && t[count - 1].kind == TAmPm) {
        ampm = t[count - 1].value;
        --count;
    }
    if (!(count == 3 || count == 5)) return false;
    for (int i = 0; i < count; i += 2)
        if (t[i].kind != TNum || t[i].digits > 2) return false;
    for (int i = 1; i < count; i += 2)
        if (!isSep(t[i], ':')) return false;
    int h = t[0].value, mi = t[2].value, s = count == 5 ? t[4].value : 0;
    if (ampm >= 0) {
        if (h < 1 || h > 12) return false;
        h = h % 12 + ampm;
    }
    if (h > 23 || mi > 59 || s > 59) return false;
    st.wHour = static_cast<uint16_t>(h);
    st.wMinute = static_cast<uint16_t>(mi);
    st.wSecond = static_cast<uint16_t>(s);
    return true;
}

template <class View>
bool parseView(const View& v, int length, SYSTEMTIME& out) {
    Token t[kMaxTokens];
    const int n = tokenize(v, length, t);
    if (n <= 0) return false;
    // The time part starts at the first number followed by ':'.
    int timeStart = n;
    for (int i = 0; i + 1 < n; ++i)
        if (t[i].kind == TNum && isSep(t[i + 1], ':')) {
            timeStart = i;
            break;
        }
    SYSTEMTIME st{};
    st.wYear = 1899;
    st.wMonth = 12;
    st.wDay = 30;
    if (timeStart > 0 && !parseDate(t, timeStart, st)) return false;
    if (timeStart < n && !parseTime(t + timeStart, n - timeStart, st)) return false;
    out = st;
    return true;
}

int64_t moment(const SYSTEMTIME& st) {
    return ((((static_cast<int64_t>(st.wYear) * 13 + st.wMonth) * 32 + st.wDay) * 24 + st.wHour) * 60 + st.wMinute) *
               60 +
           st.wSecond;
}

// Both texts given as views with lengths; an empty text sorts first, then unparsable ones.
template <class View>
int compareViews(const View& a, int la, const View& b, int lb) {
    if (la <= 0 || lb <= 0) return (la > 0) - (lb > 0);
    SYSTEMTIME sa{}, sb{};
    const bool pa = parseView(a, la, sa), pb = parseView(b, lb, sb);
    if (!pa || !pb) return static_cast<int>(pa) - static_cast<int>(pb);
    const int64_t ma = moment(sa), mb = moment(sb);
    return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

// What a function registration serves: the engine hands its texts in this encoding.
const int kUtf8 = SQLITE_UTF8;
const int kUtf16 = SQLITE_UTF16;

} // namespace

using collation_detail::WideView;

bool s2dateParse(const wchar_t* text, SYSTEMTIME& value) {
    if (!text) return false;
    return parseView(WideView{text}, static_cast<int>(std::wcslen(text)), value);
}

int s2dateCompare(const wchar_t* a, const wchar_t* b) {
    static const wchar_t empty[] = L"";
    if (!a) a = empty;
    if (!b) b = empty;
    return compareViews(WideView{a}, static_cast<int>(std::wcslen(a)), WideView{b}, static_cast<int>(std::wcslen(b)));
}

int DATE_Collation_UTF8_Impl(void*, int bytes1, const void* text1, int bytes2, const void* text2) {
    // Date texts are ASCII, so UTF-8 bytes are read as they are.
    static const unsigned char empty[] = "";
    ByteView a{text1 ? static_cast<const unsigned char*>(text1) : empty};
    ByteView b{text2 ? static_cast<const unsigned char*>(text2) : empty};
    return compareViews(a, text1 ? bytes1 : 0, b, text2 ? bytes2 : 0);
}

int DATE_Collation_UTF16_Impl(void*, int bytes1, const void* text1, int bytes2, const void* text2) {
    static const unsigned char empty[] = {0, 0};
    collation_detail::Utf16LeView a{text1 ? static_cast<const unsigned char*>(text1) : empty};
    collation_detail::Utf16LeView b{text2 ? static_cast<const unsigned char*>(text2) : empty};
    return compareViews(a, text1 ? bytes1 / 2 : 0, b, text2 ? bytes2 / 2 : 0);
}

void sqlNowDate2S(sqlite3_context* ctx, int, sqlite3_value**) {
    SYSTEMTIME st{};
    if (!zul_util::CZulTime::GetCurrentTime().GetAsUtcSystemTime(st)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_null(ctx);
        return;
    }
    char text[40];
    const int n = std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay,
                                st.wHour, st.wMinute, st.wSecond);
    if (*static_cast<const int*>(sqlite3_user_data(ctx)) == kUtf8) {
        sqlite3_result_text(ctx, text, n, SQLITE_TRANSIENT);
        return;
    }
    char16_t wide[40];
    for (int i = 0; i <= n; ++i) wide[i] = static_cast<char16_t>(text[i]);
    sqlite3_result_text16(ctx, wide, n * 2, SQLITE_TRANSIENT);
}

void sqlCheckS2Date(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1) {
        zul_AssertFailed(kSource, __LINE__, L"");
        sqlite3_result_int64(ctx, 0);
        return;
    }
    sqlite3_int64 ok = 0;
    SYSTEMTIME st{};
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: ok = 1; break;
    case SQLITE_TEXT:
        if (*static_cast<const int*>(sqlite3_user_data(ctx)) == kUtf8) {
            const auto* p = sqlite3_value_text(argv[0]);
            ok = p && parseView(ByteView{p}, sqlite3_value_bytes(argv[0]), st);
        } else {
            const auto* p = static_cast<const unsigned char*>(sqlite3_value_text16le(argv[0]));
            ok = p && parseView(collation_detail::Utf16LeView{p}, sqlite3_value_bytes16(argv[0]) / 2, st);
        }
        break;
    default: break;
    }
    sqlite3_result_int64(ctx, ok);
}

int registerCollations(sqlite3* db) {
    if (!db) return SQLITE_MISUSE;
    struct Coll {
        const char* name;
        int enc;
        int (*fn)(void*, int, const void*, int, const void*);
    } const colls[] = {
        {"PointName_CI", SQLITE_UTF8, pointNameCollationUtf8},
        {"PointName_CI", SQLITE_UTF16LE, pointNameCollationUtf16},
        {"PointName_CI", SQLITE_UTF16, pointNameCollationUtf16},
        {"S2DATE", SQLITE_UTF8, DATE_Collation_UTF8_Impl},
        {"S2DATE", SQLITE_UTF16LE, DATE_Collation_UTF16_Impl},
        {"S2DATE", SQLITE_UTF16, DATE_Collation_UTF16_Impl},
    };
    for (const Coll& c : colls) {
        int rc = sqlite3_create_collation(db, c.name, c.enc, nullptr, c.fn);
        if (rc != SQLITE_OK) return rc;
    }
    // One registration per text encoding, so each call knows how the engine hands its
    // texts over without asking the connection. Both are harmless, so job schemas may
    // use them in checks and triggers.
    const int* encs[] = {&kUtf8, &kUtf16};
    for (const int* enc : encs) {
        void* user = const_cast<int*>(enc);
        int rc = sqlite3_create_function_v2(db, "Now_DATE2S", 0, *enc | SQLITE_INNOCUOUS, user, sqlNowDate2S, nullptr,
                                            nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, "Check_S2DATE", 1, *enc | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC, user,
                                            sqlCheckS2Date, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}
