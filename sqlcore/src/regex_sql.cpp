// The SQL function "regexp", which gives the REGEXP operator its meaning.
#include <sqlite3.h>

#include <cstring>

#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/regex.h"

namespace {

const char* const kSource = "reg_expr";

// Longest pattern in bytes (UTF-8) or 2-byte units (UTF-16); longer ones are refused.
constexpr int kMaxPattern = 511;

const int kUtf8 = SQLITE_UTF8;
const int kUtf16 = SQLITE_UTF16;

// A bad pattern is logged once per statement when it is a constant, not once per row.
char g_reportedMark;

void reportBadPattern(sqlite3_context* ctx, const zul_text::CZulString& pattern, const RegExpEnginePCRE_Error_t& e) {
    zul_AssertFailed(kSource, __LINE__, L"");
    if (sqlite3_get_auxdata(ctx, 0) == &g_reportedMark) return;
    zul_text::CZulString line;
    line.Format(L"REGEXP: the pattern \"%s\" is not valid at offset %d: %S", pattern.c_str(), e.offset,
                e.message.c_str());
    zul_LogString(2, line);
    sqlite3_set_auxdata(ctx, 0, &g_reportedMark, nullptr);
}

RegExpEnginePCRE_t* threadEngine(std::shared_ptr<IRegExpEngine>& hold) {
    hold = IRegExpEngine::getInstance<RegExpEnginePCRE_t>();
    RegExpEnginePCRE_t* engine = nullptr;
    if (!hold || !hold->cast(engine)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return nullptr;
    }
    return engine;
}

template <class C, int Kind>
sqlite3_int64 matchCount(sqlite3_context* ctx, const C* pattern, const C* subject, int subjectLength) {
    if (subjectLength <= 0) return 0; // an empty subject is never matched
    std::shared_ptr<IRegExpEngine> hold;
    RegExpEnginePCRE_t* engine = threadEngine(hold);
    if (!engine) return 0;
    RegExpEnginePCRE_Error_t error;
    std::shared_ptr<IRegExp> re = engine->compile<C>(pattern, RE::PCRE_UTF8, &error);
    if (!re) {
        zul_text::CZulString text;
        if constexpr (Kind == 0) text = zul_text::FromUtf8(pattern);
        else zul_text::FromUtf16(std::u16string(pattern), text);
        reportBadPattern(ctx, text, error);
        return 0;
    }
    RegExpPCRE_t<Kind>* typed = nullptr;
    if (!re->cast(typed)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return 0;
    }
    RegExpMatchResult_t result;
    if (!typed->matchText(subject, subjectLength, &result)) return 0;
    return static_cast<sqlite3_int64>(result.pairs.size());
}

} // namespace

void sqlRegexp(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (!ctx || argc != 2 || !sqlite3_context_db_handle(ctx)) {
        zul_AssertFailed(kSource, __LINE__, L"");
        if (ctx) sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_int64 count = 0;
    if (*static_cast<const int*>(sqlite3_user_data(ctx)) == kUtf8) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int pBytes = sqlite3_value_bytes(argv[0]);
        if (!p || pBytes < 1 || pBytes > kMaxPattern) {
            zul_AssertFailed(kSource, __LINE__, L"");
        } else {
            char pattern[kMaxPattern + 1] = {};
            std::memcpy(pattern, p, static_cast<size_t>(pBytes));
            const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            count = matchCount<char, 0>(ctx, pattern, s, s ? sqlite3_value_bytes(argv[1]) : 0);
        }
    } else {
        const void* p = sqlite3_value_text16(argv[0]);
        const int pBytes = sqlite3_value_bytes16(argv[0]);
        if (!p || pBytes < 2 || pBytes > 2 * kMaxPattern) {
            zul_AssertFailed(kSource, __LINE__, L"");
        } else {
            char16_t pattern[kMaxPattern + 1] = {};
            std::memcpy(pattern, p, static_cast<size_t>(pBytes) & ~size_t(1));
            const void* s = sqlite3_value_text16(argv[1]);
            const int sUnits = s ? sqlite3_value_bytes16(argv[1]) / 2 : 0;
            // Subject units are copied only when the engine's pointer is not 2-byte aligned.
            if (s && (reinterpret_cast<uintptr_t>(s) & 1) != 0) {
                std::u16string copy(static_cast<size_t>(sUnits), u'\0');
                std::memcpy(copy.data(), s, static_cast<size_t>(sUnits) * 2);
                count = matchCount<char16_t, 2>(ctx, pattern, copy.c_str(), sUnits);
            } else {
                count = matchCount<char16_t, 2>(ctx, pattern, static_cast<const char16_t*>(s), sUnits);
            }
        }
    }
    sqlite3_result_int64(ctx, count);
}

int registerRegexpFunction(sqlite3* db) {
    if (!db) return SQLITE_MISUSE;
    // One registration per text encoding, so the function reads the engine's texts in
    // the database's own encoding without asking the connection on every row.
    for (const int* enc : {&kUtf8, &kUtf16}) {
        int rc = sqlite3_create_function_v2(db, "regexp", 2, *enc | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                            const_cast<int*>(enc), sqlRegexp, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}
