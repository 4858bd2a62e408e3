// Regular expressions over PCRE2: one library width per text width, behind the classic
// option bits and result codes the callers use.
#define PCRE2_CODE_UNIT_WIDTH 0
#include <pcre2.h>

#include <cstring>
#include <cwctype>
#include <locale.h>
#include <map>
#include <new>

#include "baseutil/zul_trace.h"
#include "sqlcore/regex.h"
#include "sqlcore/sql_layer.h"

namespace {

const char* const kSource = "reg_expr";

// Output pairs per match, as many as the classic 3000-integer vector held.
constexpr uint32_t kMaxPairs = 1000;

template <class C>
struct Pcre;

#define ZUL_PCRE_TRAITS(CH, W) \
    template <> \
    struct Pcre<CH> { \
        using code = pcre2_code_##W; \
        using match_data = pcre2_match_data_##W; \
        using sptr = PCRE2_SPTR##W; \
        using uchar = PCRE2_UCHAR##W; \
        static constexpr int kind = (W == 8 ? 0 : (W == 32 ? 1 : 2)); \
        static code* compile(const CH* p, size_t n, uint32_t o, int* e, PCRE2_SIZE* off, \
                             pcre2_compile_context_##W* c) { \
            return pcre2_compile_##W(reinterpret_cast<sptr>(p), n, o, e, off, c); \
        } \
        static pcre2_compile_context_##W* newContext() { return pcre2_compile_context_create_##W(nullptr); } \
        static void freeContext(pcre2_compile_context_##W* c) { pcre2_compile_context_free_##W(c); } \
        static int setNewline(pcre2_compile_context_##W* c, uint32_t v) { return pcre2_set_newline_##W(c, v); } \
        static int setBsr(pcre2_compile_context_##W* c, uint32_t v) { return pcre2_set_bsr_##W(c, v); } \
        static void free(code* c) { pcre2_code_free_##W(c); } \
        static int captures(const code* c, uint32_t* n) { \
            return pcre2_pattern_info_##W(c, PCRE2_INFO_CAPTURECOUNT, n); \
        } \
        static match_data* newMatchData(uint32_t pairs) { return pcre2_match_data_create_##W(pairs, nullptr); } \
        static void freeMatchData(match_data* m) { pcre2_match_data_free_##W(m); } \
        static int match(const code* c, const CH* s, size_t n, match_data* m) { \
            return pcre2_match_##W(c, reinterpret_cast<sptr>(s), n, 0, 0, m, nullptr); \
        } \
        static PCRE2_SIZE* ovector(match_data* m) { return pcre2_get_ovector_pointer_##W(m); } \
        static uint32_t ovectorPairs(match_data* m) { return pcre2_get_ovector_count_##W(m); } \
        static void errorText(int code, std::string& out) { \
            uchar buf[256]; \
            int n = pcre2_get_error_message_##W(code, buf, 256); \
            out.clear(); \
            for (int i = 0; i < n; ++i) out += static_cast<char>(buf[i] < 128 ? buf[i] : '?'); \
        } \
    };

ZUL_PCRE_TRAITS(char, 8)
ZUL_PCRE_TRAITS(char16_t, 16)
ZUL_PCRE_TRAITS(wchar_t, 32)
#undef ZUL_PCRE_TRAITS

// Classic compile bits to the library's options; false for bits that have no meaning at
// compile time (the classic library refused them with its error 17 too).
struct Translated {
    uint32_t options = 0;
    uint32_t newline = 0;
    uint32_t bsr = 0;
};
bool translateOptions(int classic, Translated& t) {
    using namespace RE;
    struct Bit {
        int from;
        uint32_t to;
    } const bits[] = {
        {PCRE_CASELESS, PCRE2_CASELESS},
        {PCRE_MULTILINE, PCRE2_MULTILINE},
        {PCRE_DOTALL, PCRE2_DOTALL},
        {PCRE_EXTENDED, PCRE2_EXTENDED},
        {PCRE_ANCHORED, PCRE2_ANCHORED},
        {PCRE_DOLLAR_ENDONLY, PCRE2_DOLLAR_ENDONLY},
        {PCRE_EXTRA, 0}, // unknown escapes are always errors now
        {PCRE_UNGREEDY, PCRE2_UNGREEDY},
        {PCRE_UTF8, PCRE2_UTF},
        {PCRE_NO_AUTO_CAPTURE, PCRE2_NO_AUTO_CAPTURE},
        {PCRE_NO_UTF8_CHECK, PCRE2_NO_UTF_CHECK},
        {PCRE_AUTO_CALLOUT, PCRE2_AUTO_CALLOUT},
        {PCRE_NEVER_UTF, PCRE2_NEVER_UTF},
        {PCRE_NO_AUTO_POSSESS, PCRE2_NO_AUTO_POSSESS},
        {PCRE_FIRSTLINE, PCRE2_FIRSTLINE},
        {PCRE_DUPNAMES, PCRE2_DUPNAMES},
        {PCRE_NO_START_OPTIMIZE, PCRE2_NO_START_OPTIMIZE},
        {PCRE_UCP, PCRE2_UCP},
    };
    int rest = classic;
    for (const Bit& b : bits) {
        if (classic & b.from) t.options |= b.to;
        rest &= ~b.from;
    }
    const int nl = classic & 0x00700000;
    rest &= ~0x00700000;
    switch (nl) {
    case 0: break;
    case PCRE_NEWLINE_CR: t.newline = PCRE2_NEWLINE_CR; break;
    case PCRE_NEWLINE_LF: t.newline = PCRE2_NEWLINE_LF; break;
    case PCRE_NEWLINE_CRLF: t.newline = PCRE2_NEWLINE_CRLF; break;
    case PCRE_NEWLINE_ANY: t.newline = PCRE2_NEWLINE_ANY; break;
    case PCRE_NEWLINE_ANYCRLF: t.newline = PCRE2_NEWLINE_ANYCRLF; break;
    default: return false;
    }
    if ((classic & PCRE_BSR_ANYCRLF) && (classic & PCRE_BSR_UNICODE)) return false;
    if (classic & PCRE_BSR_ANYCRLF) t.bsr = PCRE2_BSR_ANYCRLF;
    if (classic & PCRE_BSR_UNICODE) t.bsr = PCRE2_BSR_UNICODE;
    rest &= ~(PCRE_BSR_ANYCRLF | PCRE_BSR_UNICODE);
    if (classic & PCRE_JAVASCRIPT_COMPAT) {
        t.options |= PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;
        rest &= ~PCRE_JAVASCRIPT_COMPAT;
    }
    return rest == 0;
}

// The library's match results in the classic numbering.
int classicResult(int rc) {
    if (rc >= PCRE2_ERROR_UTF32_ERR2 && rc <= PCRE2_ERROR_UTF8_ERR1) return -10; // BADUTF
    switch (rc) {
    case PCRE2_ERROR_NOMATCH: return -1;
    case PCRE2_ERROR_PARTIAL: return -12;
    case PCRE2_ERROR_NULL: return -2;
    case PCRE2_ERROR_BADOPTION: return -3;
    case PCRE2_ERROR_BADMAGIC: return -4;
    case PCRE2_ERROR_NOMEMORY:
    case PCRE2_ERROR_HEAPLIMIT: return -6;
    case PCRE2_ERROR_NOSUBSTRING: return -7;
    case PCRE2_ERROR_MATCHLIMIT: return -8;
    case PCRE2_ERROR_CALLOUT: return -9;
    case PCRE2_ERROR_BADUTFOFFSET: return -11;
    case PCRE2_ERROR_INTERNAL: return -14;
    case PCRE2_ERROR_DFA_UITEM:
    case PCRE2_ERROR_DFA_UFUNC: return -16;
    case PCRE2_ERROR_DFA_UCOND: return -17;
    case PCRE2_ERROR_DFA_WSSIZE: return -19;
    case PCRE2_ERROR_DFA_RECURSE: return -20;
    case PCRE2_ERROR_DEPTHLIMIT: return -21;
    case PCRE2_ERROR_BADOFFSET: return -24;
    case PCRE2_ERROR_RECURSELOOP: return -26;
    case PCRE2_ERROR_JIT_STACKLIMIT: return -27;
    case PCRE2_ERROR_BADMODE: return -28;
    case PCRE2_ERROR_DFA_BADRESTART: return -30;
    case PCRE2_ERROR_JIT_BADOPTION: return -31;
    case PCRE2_ERROR_UNSET: return -33;
    default: return rc < 0 ? rc - 1000 : rc; // no classic counterpart
    }
}

// The thread's match output, one per library width.
template <class C>
typename Pcre<C>::match_data* threadMatchData() {
    static char key;
    return static_cast<typename Pcre<C>::match_data*>(perThreadEntry(
        &key, []() -> void* { return Pcre<C>::newMatchData(kMaxPairs); },
        [](void* p) { Pcre<C>::freeMatchData(static_cast<typename Pcre<C>::match_data*>(p)); }));
}

template <class C>
class Compiled final : public RegExpPCRE_t<Pcre<C>::kind> {
public:
    Compiled(std::basic_string<C> pattern, int options) : m_pattern(std::move(pattern)), m_options(options) {}
    ~Compiled() override {
        if (m_code) Pcre<C>::free(m_code);
    }
    bool build(RegExpEnginePCRE_Error_t* error) {
        Translated t;
        int code = 0;
        PCRE2_SIZE offset = 0;
        if (!translateOptions(m_options, t)) {
            if (error) {
                error->offset = 0;
                error->code = 17;
                error->message = "unknown option bit(s) set";
            }
            return false;
        }
        auto* ctx = Pcre<C>::newContext();
        if (!ctx) {
            if (error) error->code = -6, error->message = "out of memory";
            return false;
        }
        if (t.newline) Pcre<C>::setNewline(ctx, t.newline);
        if (t.bsr) Pcre<C>::setBsr(ctx, t.bsr);
        m_code = Pcre<C>::compile(m_pattern.c_str(), m_pattern.size(), t.options, &code, &offset, ctx);
        Pcre<C>::freeContext(ctx);
        if (m_code) return true;
        if (error) {
            error->offset = static_cast<int>(offset);
            // Compile errors keep the classic numbers the library was built on.
            error->code = code > 100 ? code - 100 : code;
            Pcre<C>::errorText(code, error->message);
        }
        return false;
    }

    const std::basic_string<typename RegExpPCRE_t<Pcre<C>::kind>::char_type>& pattern() const override {
        return m_pattern;
    }
    int options() const override { return m_options; }

    int captureCount() const override {
        uint32_t n = 0;
        if (!m_code || Pcre<C>::captures(m_code, &n) != 0) return -1;
        return static_cast<int>(n);
    }

    bool match(const void* subject, const int* length, RegExpMatchResult_t* result) const override {
        if (!result) return false;
        result->options = 0;
        result->pairs.clear();
        result->error = RegExpEnginePCRE_Error_t();
        if (!m_code || !subject || !length || *length <= 0) return false;
        auto* md = threadMatchData<C>();
        if (!md) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        int rc;
        try {
            rc = Pcre<C>::match(m_code, static_cast<const C*>(subject), static_cast<size_t>(*length), md);
        } catch (...) {
            rc = PCRE2_ERROR_UNSET;
        }
        if (rc == PCRE2_ERROR_NOMATCH) return true;
        if (rc < 0) {
            result->error.code = classicResult(rc);
            result->error.message = RE::pcreErrorName(result->error.code);
            return false;
        }
        // 0: more groups took part than the vector holds; report all that it holds.
        const uint32_t n = rc == 0 ? Pcre<C>::ovectorPairs(md) : static_cast<uint32_t>(rc);
        const PCRE2_SIZE* ov = Pcre<C>::ovector(md);
        result->pairs.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            if (ov[2 * i] == PCRE2_UNSET) result->pairs.emplace_back(-1, 0);
            else
                result->pairs.emplace_back(static_cast<int32_t>(ov[2 * i]),
                                           static_cast<int32_t>(ov[2 * i + 1] - ov[2 * i]));
        }
        return true;
    }

private:
    std::basic_string<C> m_pattern;
    int m_options;
    typename Pcre<C>::code* m_code = nullptr;
};

// Cache key: pattern text, then options.
template <class C>
struct Key {
    const C* text;
    int options;
};
template <class C>
struct KeyLess {
    bool operator()(const Key<C>& a, const Key<C>& b) const {
        if (!a.text || !b.text) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return a.text < b.text;
        }
        const C *p = a.text, *q = b.text;
        while (*p && *p == *q) ++p, ++q;
        using U = std::make_unsigned_t<C>;
        if (*p != *q) return static_cast<U>(*p) < static_cast<U>(*q);
        return a.options < b.options;
    }
};
template <class C>
using CacheMap = std::map<Key<C>, std::shared_ptr<IRegExp>, KeyLess<C>>;

template <class C>
std::shared_ptr<IRegExp> compileIn(CacheMap<C>* cache, const C* pattern, int options, RegExpEnginePCRE_Error_t* error) {
    if (!pattern || options < 0) return {};
    if (!cache) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return {};
    }
    auto it = cache->find(Key<C>{pattern, options});
    if (it != cache->end()) return it->second;
    auto* raw = new (std::nothrow) Compiled<C>(std::basic_string<C>(pattern), options);
    if (!raw) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return {};
    }
    std::shared_ptr<Compiled<C>> obj(raw);
    if (!obj->build(error)) return {};
    // The stored key borrows the text the pattern object owns.
    cache->emplace(Key<C>{obj->pattern().c_str(), options}, obj);
    return obj;
}

// A fixed locale for the wide character classes, so quoting does not change with the
// locale the program happens to run in.
locale_t classLocale() {
    static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}

template <class C, class IsWord>
const C* quoteInto(const void* key, const C* text, IsWord isWord) {
    static const C empty[1] = {0};
    if (!text || !*text) return empty;
    size_t n = std::char_traits<C>::length(text);
    tls_impl::TlsBuffer* buf = perThreadBuffer(key);
    if (!buf || !buf->reserve(static_cast<unsigned>((2 * n + 1) * sizeof(C)))) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return empty;
    }
    C* out = static_cast<C*>(buf->data);
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!isWord(text[i])) out[o++] = C('\\');
        out[o++] = text[i];
    }
    out[o] = 0;
    return out;
}

char g_quoteNarrowKey, g_quoteWideKey;

} // namespace

struct RegExpEnginePCRE_t::Cache {
    CacheMap<char> narrow;
    CacheMap<wchar_t> wide;
    CacheMap<char16_t> utf16;
};

RegExpEnginePCRE_t::RegExpEnginePCRE_t() : m_cache(new (std::nothrow) Cache) {}
RegExpEnginePCRE_t::~RegExpEnginePCRE_t() = default;

template <>
std::shared_ptr<IRegExp> RegExpEnginePCRE_t::compile<char>(const char* p, int o, RegExpEnginePCRE_Error_t* e) {
    return compileIn<char>(m_cache ? &m_cache->narrow : nullptr, p, o, e);
}
template <>
std::shared_ptr<IRegExp> RegExpEnginePCRE_t::compile<wchar_t>(const wchar_t* p, int o, RegExpEnginePCRE_Error_t* e) {
    return compileIn<wchar_t>(m_cache ? &m_cache->wide : nullptr, p, o, e);
}
template <>
std::shared_ptr<IRegExp> RegExpEnginePCRE_t::compile<char16_t>(const char16_t* p, int o, RegExpEnginePCRE_Error_t* e) {
    return compileIn<char16_t>(m_cache ? &m_cache->utf16 : nullptr, p, o, e);
}

namespace {
template <class E>
std::shared_ptr<IRegExpEngine> threadEngine() {
    static char key;
    auto* holder = static_cast<std::shared_ptr<IRegExpEngine>*>(perThreadEntry(
        &key,
        []() -> void* {
            auto* h = new (std::nothrow) std::shared_ptr<IRegExpEngine>();
            if (h) h->reset(new (std::nothrow) E());
            return h;
        },
        [](void* p) { delete static_cast<std::shared_ptr<IRegExpEngine>*>(p); }));
    return holder ? *holder : std::shared_ptr<IRegExpEngine>();
}
} // namespace

template <>
std::shared_ptr<IRegExpEngine> IRegExpEngine::getInstance<RegExpEnginePCRE_t>() {
    return threadEngine<RegExpEnginePCRE_t>();
}
template <>
std::shared_ptr<IRegExpEngine> IRegExpEngine::getInstance<RegExpEngineXPRESSIVE_t>() {
    return threadEngine<RegExpEngineXPRESSIVE_t>();
}

namespace RE {

const char* pcreErrorName(int code) {
    static const char* const names[] = {
        "PCRE_ERROR_NOMATCH",        "PCRE_ERROR_NULL",           "PCRE_ERROR_BADOPTION",      "PCRE_ERROR_BADMAGIC",
        "PCRE_ERROR_UNKNOWN_NODE",   "PCRE_ERROR_NOMEMORY",       "PCRE_ERROR_NOSUBSTRING",    "PCRE_ERROR_MATCHLIMIT",
        "PCRE_ERROR_CALLOUT",        "PCRE_ERROR_BADUTF",         "PCRE_ERROR_BADUTF_OFFSET",  "PCRE_ERROR_PARTIAL",
        "PCRE_ERROR_BADPARTIAL",     "PCRE_ERROR_INTERNAL",       "PCRE_ERROR_BADCOUNT",       "PCRE_ERROR_DFA_UITEM",
        "PCRE_ERROR_DFA_UCOND",      "PCRE_ERROR_DFA_UMLIMIT",    "PCRE_ERROR_DFA_WSSIZE",     "PCRE_ERROR_DFA_RECURSE",
        "PCRE_ERROR_RECURSIONLIMIT", "PCRE_ERROR_NULLWSLIMIT",    "PCRE_ERROR_BADNEWLINE",     "PCRE_ERROR_BADOFFSET",
        "PCRE_ERROR_SHORTUTF",       "PCRE_ERROR_RECURSELOOP",    "PCRE_ERROR_JIT_STACKLIMIT", "PCRE_ERROR_BADMODE",
        "PCRE_ERROR_BADENDIANNESS",  "PCRE_ERROR_DFA_BADRESTART", "PCRE_ERROR_JIT_BADOPTION",  "PCRE_ERROR_BADLENGTH",
        "PCRE_ERROR_UNSET",
    };
    if (code <= -1 && code >= -33) return names[-code - 1];
    return "PCRE_UNKNOWN_ERROR";
}

template <>
const char* quoteMeta<char>(const char* text) {
    return quoteInto<char>(&g_quoteNarrowKey, text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

template <>
const wchar_t* quoteMeta<wchar_t>(const wchar_t* text) {
    return quoteInto<wchar_t>(&g_quoteWideKey, text, [](wchar_t c) {
        if (c < 0x80)
            return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
        locale_t loc = classLocale();
        // Without the fixed locale, escaping is still safe: an escaped non-ASCII
        // character stands for itself.
        return loc != static_cast<locale_t>(0) && iswalnum_l(static_cast<wint_t>(c), loc) != 0;
    });
}

} // namespace RE
