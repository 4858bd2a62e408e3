// Regular expressions: a per-thread engine that compiles and caches patterns, compiled
// patterns that match narrow (UTF-8), wide and UTF-16 text, literal quoting, and the SQL
// function behind the REGEXP operator.
//
// Compile options are the classic PCRE option bits below; offsets and lengths count the
// units of the pattern's own width (bytes, wchar_t or UTF-16 units).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace RE {
// Compile option bits.
constexpr int PCRE_CASELESS = 0x00000001;
constexpr int PCRE_MULTILINE = 0x00000002;
constexpr int PCRE_DOTALL = 0x00000004;
constexpr int PCRE_EXTENDED = 0x00000008;
constexpr int PCRE_ANCHORED = 0x00000010;
constexpr int PCRE_DOLLAR_ENDONLY = 0x00000020;
constexpr int PCRE_EXTRA = 0x00000040;
constexpr int PCRE_UNGREEDY = 0x00000200;
constexpr int PCRE_UTF8 = 0x00000800;
constexpr int PCRE_UTF16 = 0x00000800;
constexpr int PCRE_UTF32 = 0x00000800;
constexpr int PCRE_NO_AUTO_CAPTURE = 0x00001000;
constexpr int PCRE_NO_UTF8_CHECK = 0x00002000;
constexpr int PCRE_AUTO_CALLOUT = 0x00004000;
constexpr int PCRE_NEVER_UTF = 0x00010000;
constexpr int PCRE_NO_AUTO_POSSESS = 0x00020000;
constexpr int PCRE_FIRSTLINE = 0x00040000;
constexpr int PCRE_DUPNAMES = 0x00080000;
constexpr int PCRE_NEWLINE_CR = 0x00100000;
constexpr int PCRE_NEWLINE_LF = 0x00200000;
constexpr int PCRE_NEWLINE_CRLF = 0x00300000;
constexpr int PCRE_NEWLINE_ANY = 0x00400000;
constexpr int PCRE_NEWLINE_ANYCRLF = 0x00500000;
constexpr int PCRE_BSR_ANYCRLF = 0x00800000;
constexpr int PCRE_BSR_UNICODE = 0x01000000;
constexpr int PCRE_JAVASCRIPT_COMPAT = 0x02000000;
constexpr int PCRE_NO_START_OPTIMIZE = 0x04000000;
constexpr int PCRE_UCP = 0x20000000;

// Match result codes (negative) and their names; other values are "PCRE_UNKNOWN_ERROR".
constexpr int PCRE_ERROR_NOMATCH = -1;
constexpr int PCRE_ERROR_UNSET = -33;
const char* pcreErrorName(int code);

// The text with a backslash before every character that is not a letter, a digit or
// '_', in the calling thread's buffer (valid until the same form is called again on the
// thread). Narrow: ASCII letters and digits only, so every byte of a multi-byte UTF-8
// character is escaped; wide: letters and digits of any script stay as they are.
template <class C>
const C* quoteMeta(const C* text);
template <>
const char* quoteMeta<char>(const char* text);
template <>
const wchar_t* quoteMeta<wchar_t>(const wchar_t* text);
} // namespace RE

struct RegExpEnginePCRE_Error_t {
    int offset = -1;     // compile: where the pattern went wrong
    int code = 0;        // compile: the library's error number; match: the negative result
    std::string message; // compile: the library's text; match: the result's name
};

struct RegExpMatchResult_t {
    int options = 0;
    // (start, length) of the whole match and each capture; an unset capture is (-1, 0).
    std::vector<std::pair<int32_t, int32_t>> pairs;
    RegExpEnginePCRE_Error_t error;
};

class IRegExp {
public:
    virtual ~IRegExp() = default;
    virtual int engineKind() const = 0; // 0: PCRE
    virtual int charKind() const = 0;   // 0 narrow, 1 wide (wchar_t), 2 UTF-16 units
    virtual int captureCount() const = 0;
    // subject: text of the pattern's width; length: bytes, wchar_t or UTF-16 units.
    // True when the subject was examined (matched or not); false on failure, a null
    // subject or a length of 0.
    virtual bool match(const void* subject, const int* length, RegExpMatchResult_t* result) const = 0;

    template <class T>
    bool cast(T*& out) {
        out = nullptr;
        if (engineKind() != 0 || charKind() != T::kCharKind) return false;
        out = static_cast<T*>(this);
        return true;
    }
};

// Kind 0: narrow/UTF-8 text; 1: wide text (wchar_t); 2: UTF-16 code units.
template <int Kind>
class RegExpPCRE_t;

class RegExpEnginePCRE_t;
class RegExpEngineXPRESSIVE_t;

class IRegExpEngine {
public:
    virtual ~IRegExpEngine() = default;
    virtual int kind() const = 0; // 0 PCRE, 1 XPRESSIVE

    // The calling thread's engine of that kind (each thread has its own, with its own
    // pattern cache); empty when it cannot be made.
    template <class E>
    static std::shared_ptr<IRegExpEngine> getInstance();

    template <class E>
    bool cast(E*& out) {
        out = nullptr;
        if (kind() != E::kKind) return false;
        out = static_cast<E*>(this);
        return true;
    }
};

template <>
std::shared_ptr<IRegExpEngine> IRegExpEngine::getInstance<RegExpEnginePCRE_t>();
template <>
std::shared_ptr<IRegExpEngine> IRegExpEngine::getInstance<RegExpEngineXPRESSIVE_t>();

class RegExpEnginePCRE_t : public IRegExpEngine {
public:
    static constexpr int kKind = 0;
    RegExpEnginePCRE_t();
    ~RegExpEnginePCRE_t() override;
    int kind() const override { return kKind; }

    // Compiles (or finds in this engine's cache) the pattern with the option bits above.
    // Empty on failure, with the error filled when given; failures are not cached.
    // char: narrow or UTF-8; wchar_t: wide text; char16_t: UTF-16 code units.
    template <class C>
    std::shared_ptr<IRegExp> compile(const C* pattern, int options, RegExpEnginePCRE_Error_t* error);

    struct Cache;

private:
    std::unique_ptr<Cache> m_cache;
};

template <>
std::shared_ptr<IRegExp> RegExpEnginePCRE_t::compile<char>(const char*, int, RegExpEnginePCRE_Error_t*);
template <>
std::shared_ptr<IRegExp> RegExpEnginePCRE_t::compile<wchar_t>(const wchar_t*, int, RegExpEnginePCRE_Error_t*);
template <>
std::shared_ptr<IRegExp> RegExpEnginePCRE_t::compile<char16_t>(const char16_t*, int, RegExpEnginePCRE_Error_t*);

class RegExpEngineXPRESSIVE_t : public IRegExpEngine {
public:
    static constexpr int kKind = 1;
    int kind() const override { return kKind; }
};

// The compiled patterns; what the casts of IRegExp hand out.
template <int Kind>
class RegExpPCRE_t : public IRegExp {
public:
    static constexpr int kCharKind = Kind;
    using char_type = std::conditional_t<Kind == 0, char, std::conditional_t<Kind == 1, wchar_t, char16_t>>;
    int engineKind() const override { return 0; }
    int charKind() const override { return Kind; }
    // The pattern text and options it was compiled from.
    virtual const std::basic_string<char_type>& pattern() const = 0;
    virtual int options() const = 0;
    // Typed form of match.
    bool matchText(const char_type* subject, int length, RegExpMatchResult_t* result) const {
        return match(subject, &length, result);
    }
};

// SQL: regexp(pattern, subject), what the engine calls for "subject REGEXP pattern".
// The count of match pairs: 0 for no match, else 1 + the highest group that took part.
void sqlRegexp(sqlite3_context* ctx, int argc, sqlite3_value** argv);
// Registers "regexp" with two arguments on one connection; SQLITE_OK or the engine's code.
int registerRegexpFunction(sqlite3* db);
