// Translation of user texts, placeholders and text lists.
#include "baseutil/zul_texts.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "baseutil/zul_format.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul_text {

namespace {

std::atomic<ITextProvider*> g_provider{nullptr};

struct TranslationTable {
    std::shared_mutex lock;
    std::unordered_map<std::wstring, std::wstring> entries;
};

TranslationTable& Table() {
    static TranslationTable table;
    return table;
}

size_t ContextStart(std::wstring_view text) { return text.find(L"@@"); }

std::wstring_view WithoutContext(std::wstring_view text) {
    const size_t at = ContextStart(text);
    return at == std::wstring_view::npos ? text : text.substr(0, at);
}

bool LookupTable(const std::wstring& key, std::wstring& out) {
    TranslationTable& t = Table();
    std::shared_lock guard(t.lock);
    const auto it = t.entries.find(key);
    if (it == t.entries.end()) return false;
    out = it->second;
    return true;
}

// Looks the text up with its context, then without it.
bool LookupTranslation(std::wstring_view text, std::wstring& out) {
    if (LookupTable(std::wstring(text), out)) return true;
    const std::wstring_view bare = WithoutContext(text);
    return bare.size() != text.size() && LookupTable(std::wstring(bare), out);
}

// True when a translation or a provider text was found; `out` is what is shown.
bool TranslateText(const wchar_t* text, std::wstring& out) {
    out.clear();
    if (!text) return false;
    const std::wstring_view source(text);
    // The provider gives the edition's wording; that wording is then translated in turn.
    if (ITextProvider* provider = g_provider.load()) {
        CZulString replaced;
        bool hit = provider->Lookup(text, replaced);
        const std::wstring_view bare = WithoutContext(source);
        if (!hit && bare.size() != source.size()) hit = provider->Lookup(std::wstring(bare).c_str(), replaced);
        if (hit) {
            if (!LookupTranslation(replaced.view(), out)) out = std::wstring(WithoutContext(replaced.view()));
            return true;
        }
    }
    if (LookupTranslation(source, out)) return true;
    out = std::wstring(WithoutContext(source));
    return false;
}

class CTranslator final : public ITranslator {
public:
    bool Translate(CZulString& result, const wchar_t* text) const override {
        std::wstring out;
        const bool found = TranslateText(text, out);
        result = CZulString(std::move(out));
        return found;
    }
};

std::wstring Unescape(std::wstring_view s) {
    std::wstring out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == L'\\' && i + 1 < s.size()) {
            const wchar_t n = s[++i];
            if (n == L'n') out += L'\n';
            else if (n == L't') out += L'\t';
            else if (n == L'r') out += L'\r';
            else if (n == L'\\') out += L'\\';
            else {
                out += L'\\';
                out += n;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

bool DecodeFile(const std::string& bytes, CZulString& text) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return FromUtf16LeBytes(reinterpret_cast<const uint8_t*>(bytes.data()) + 2, bytes.size() - 2, text);
    std::string_view utf8(bytes);
    if (utf8.size() >= 3 && utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    text = FromUtf8(utf8);
    return true;
}

} // namespace

ITextProvider* SetTextProvider(ITextProvider* provider) { return g_provider.exchange(provider); }
ITextProvider* GetTextProvider() { return g_provider.load(); }

CZulString Translate(const wchar_t* text) {
    std::wstring out;
    TranslateText(text, out);
    return CZulString(std::move(out));
}

CZulString Translate(const CZulString& text) { return Translate(text.c_str()); }

void Translate(CZulString& out, const wchar_t* text) { out = Translate(text); }

CZulString StripContext(const wchar_t* text) { return text ? CZulString(WithoutContext(text)) : CZulString(); }

void SetTranslation(const wchar_t* source, const wchar_t* translation) {
    if (!source || !*source) return;
    TranslationTable& t = Table();
    std::unique_lock guard(t.lock);
    t.entries[source] = translation ? translation : L"";
}

size_t GetTranslationCount() {
    TranslationTable& t = Table();
    std::shared_lock guard(t.lock);
    return t.entries.size();
}

void FreeTranslations() {
    TranslationTable& t = Table();
    std::unique_lock guard(t.lock);
    t.entries.clear();
}

bool LoadTranslations(const wchar_t* path) {
    std::string fsPath;
    if (!path || !zul_util::MapDevicePath(CZulString(path), fsPath)) {
        zul_AssertFailed(__FILE__, __LINE__,
                         FormatString(L"LoadTranslations: no usable path for \"%s\"", path ? path : L"(none)").c_str());
        return false;
    }
    std::ifstream in(fsPath, std::ios::binary);
    if (!in) {
        zul_LogW(1, L"Translation file not found: %s", path);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CZulString text;
    if (!DecodeFile(bytes, text)) {
        zul_LogW(1, L"Translation file is not valid UTF-16: %s", path);
        return false;
    }
    std::unordered_map<std::wstring, std::wstring> entries;
    const std::wstring& all = text.str();
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find(L'\n', pos);
        if (end == std::wstring::npos) end = all.size();
        std::wstring_view line(all.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        if (line.empty() || line[0] == L'#') continue;
        const size_t tab = line.find(L'\t');
        if (tab == std::wstring_view::npos || tab == 0) continue;
        entries[Unescape(line.substr(0, tab))] = Unescape(line.substr(tab + 1));
    }
    TranslationTable& t = Table();
    std::unique_lock guard(t.lock);
    t.entries.swap(entries);
    return true;
}

ITranslator* GetTranslator() {
    static CTranslator translator;
    return &translator;
}

CZulString FormatArgs(const wchar_t* text, int count, const wchar_t* const* args) {
    if (!text) return CZulString();
    std::wstring out;
    const std::wstring_view s(text);
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == L'{') {
            size_t j = i + 1;
            long long n = 0;
            while (j < s.size() && s[j] >= L'0' && s[j] <= L'9' && j - i <= 9) n = n * 10 + (s[j++] - L'0');
            if (j > i + 1 && j < s.size() && s[j] == L'}' && n >= 1 && n <= count && args) {
                const wchar_t* a = args[n - 1];
                if (a) out += a;
                i = j + 1;
                continue;
            }
        }
        out += s[i++];
    }
    return CZulString(std::move(out));
}

CZulString FormatArgs(const wchar_t* text, std::initializer_list<CZulString> args) {
    std::vector<const wchar_t*> list;
    list.reserve(args.size());
    for (const CZulString& a : args) list.push_back(a.c_str());
    return FormatArgs(text, static_cast<int>(list.size()), list.data());
}

CZulString FormatArgs(const wchar_t* text, const std::vector<CZulString>& args) {
    std::vector<const wchar_t*> list;
    list.reserve(args.size());
    for (const CZulString& a : args) list.push_back(a.c_str());
    return FormatArgs(text, static_cast<int>(list.size()), list.data());
}

void TranslateFormat3(CZulString& out, const wchar_t* text, const wchar_t* first, const wchar_t* second,
                      const wchar_t* third) {
    const wchar_t* args[] = {first, second, third};
    out = FormatArgs(Translate(text).c_str(), 3, args);
}

std::vector<CZulString> Split(const CZulString& text, wchar_t separator) {
    std::vector<CZulString> parts;
    if (text.IsEmpty()) return parts;
    const std::wstring& s = text.str();
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(separator, start);
        if (at == std::wstring::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<CZulString> Split(const CZulString& text, char separator) {
    // The separator is a byte of the ANSI page.
    const char one[2] = {separator, 0};
    return Split(text, ToWide(one)[0]);
}

std::vector<CZulString> SplitAny(const CZulString& text, const wchar_t* separators) {
    std::vector<CZulString> parts;
    int pos = 0;
    for (;;) {
        CZulString token = text.Tokenize(separators, pos);
        if (pos < 0) return parts;
        parts.push_back(std::move(token));
    }
}

CZulString Join(const std::vector<CZulString>& parts, const wchar_t* separator) {
    std::wstring out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && separator) out += separator;
        out += parts[i].str();
    }
    return CZulString(std::move(out));
}

CZulString Join(const std::vector<CZulString>& parts, wchar_t separator) {
    const wchar_t sep[2] = {separator, 0};
    return Join(parts, sep);
}

CZulString Truncate(const CZulString& text, int maxUnits) {
    if (maxUnits <= 0) return CZulString();
    size_t units = 0, n = 0;
    const std::wstring& s = text.str();
    for (; n < s.size(); ++n) {
        const size_t w = static_cast<char32_t>(s[n]) > 0xFFFF ? 2 : 1;
        if (units + w > static_cast<size_t>(maxUnits)) break;
        units += w;
    }
    return CZulString(s.substr(0, n));
}

} // namespace zul_text
