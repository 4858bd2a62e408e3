#include "baseutil/zul_xml.h"

#include <expat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "baseutil/zul_format.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul_xml {

namespace {

constexpr size_t kChunkSize = 64 * 1024;

// Windows-1252 is what the device writes when a file is not Unicode; expat lacks it.
const int kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                             0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                             0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool EqualsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (zul_text::ToLowerChar(*a) != zul_text::ToLowerChar(*b)) return false;
    }
    return *a == *b;
}

int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    if (!EqualsNoCase(name, "windows-1252") && !EqualsNoCase(name, "cp1252")) return XML_STATUS_ERROR;
    for (int i = 0; i < 256; ++i) info->map[i] = (i >= 0x80 && i < 0xA0) ? kCp1252High[i - 0x80] : i;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// An external entity would make the reader fetch other files; such documents are refused.
void XMLCALL EntityDecl(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char* systemId, const XML_Char*, const XML_Char*) {
    if (systemId) XML_StopParser(static_cast<XML_Parser>(userData), XML_FALSE);
}

XML_Parser MakeParser() {
    XML_Parser p = XML_ParserCreate(nullptr);
    if (!p) return nullptr;
    XML_SetUnknownEncodingHandler(p, UnknownEncoding, nullptr);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetEntityDeclHandler(p, EntityDecl);
    return p;
}

CZulString Wide(const char* utf8, size_t n) { return zul_text::FromUtf8(std::string_view(utf8, n)); }
CZulString Wide(const char* utf8) { return utf8 ? zul_text::FromUtf8(utf8) : CZulString(); }

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool AllSpace(const std::string& s) {
    for (char c : s) {
        if (!IsXmlSpace(c)) return false;
    }
    return true;
}

bool IsXmlChar(wchar_t c) {
    const uint32_t u = static_cast<uint32_t>(c);
    if (u < 0x20) return u == 0x9 || u == 0xA || u == 0xD;
    if (u >= 0xD800 && u <= 0xDFFF) return false;
    if (u == 0xFFFE || u == 0xFFFF) return false;
    return u <= 0x10FFFF;
}

CZulString Escape(const wchar_t* text, bool whitespaceAsReferences) {
    CZulString out;
    if (!text) return out;
    for (const wchar_t* p = text; *p; ++p) {
        switch (*p) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&apos;"; break;
        case L'\t': out += whitespaceAsReferences ? L"&#x9;" : L"\t"; break;
        case L'\n': out += whitespaceAsReferences ? L"&#xA;" : L"\n"; break;
        case L'\r': out += whitespaceAsReferences ? L"&#xD;" : L"\r"; break;
        default: out += IsXmlChar(*p) ? *p : static_cast<wchar_t>(0xFFFD); break;
        }
    }
    return out;
}

// Decodes the five entities and numeric references of an attribute value we wrote.
CZulString Unescape(const std::wstring& s) {
    CZulString out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != L'&') {
            out += s[i];
            continue;
        }
        const size_t semi = s.find(L';', i);
        if (semi == std::wstring::npos) {
            out += s[i];
            continue;
        }
        const std::wstring ent = s.substr(i + 1, semi - i - 1);
        wchar_t ch = 0;
        if (ent == L"amp") ch = L'&';
        else if (ent == L"lt") ch = L'<';
        else if (ent == L"gt") ch = L'>';
        else if (ent == L"quot") ch = L'"';
        else if (ent == L"apos") ch = L'\'';
        else if (ent.size() > 1 && ent[0] == L'#') {
            const bool hex = ent[1] == L'x' || ent[1] == L'X';
            const std::wstring digits = ent.substr(hex ? 2 : 1);
            if (!digits.empty() && digits.size() <= 8) {
                wchar_t* end = nullptr;
                const unsigned long v = std::wcstoul(digits.c_str(), &end, hex ? 16 : 10);
                if (end && *end == 0 && v > 0 && v <= 0x10FFFF) ch = static_cast<wchar_t>(v);
            }
        }
        if (ch == 0) {
            out += s[i];
            continue;
        }
        out += ch;
        i = semi;
    }
    return out;
}

void TraceXmlError(const CZulString& path, int line, int column, const CZulString& text) {
    CZulString msg(L"XML error in ");
    msg += path;
    msg += L": line ";
    msg += std::to_wstring(line).c_str();
    msg += L", column ";
    msg += std::to_wstring(column).c_str();
    msg += L": ";
    msg += text;
    zul_LogLineW(msg);
}

} // namespace

struct CZulXmlReader::Impl {
    CZulXmlReader* owner = nullptr;
    XML_Parser parser = nullptr;
    FILE* file = nullptr;
    CZulString path;
    bool finished = false;        // the final chunk was parsed
    std::string pendingText;      // character data not yet made into an item
    std::vector<CZulString> open; // elements open in the parser
    std::vector<bool> hadChild;   // per open element: a child element was seen

    ~Impl() { Release(); }
    void Release() {
        if (parser) XML_ParserFree(parser);
        parser = nullptr;
        if (file) std::fclose(file);
        file = nullptr;
    }
    void FlushText(bool keepWhitespace) {
        if (pendingText.empty() || open.empty()) {
            pendingText.clear();
            return;
        }
        if (keepWhitespace || !AllSpace(pendingText)) {
            Item item;
            item.name = open.back();
            item.text = Wide(pendingText.data(), pendingText.size());
            item.isText = true;
            owner->m_items.push_back(std::move(item));
        }
        pendingText.clear();
    }
};

struct ReaderCallbacks {
    static void XMLCALL Start(void* data, const XML_Char* name, const XML_Char** atts) {
        auto* impl = static_cast<CZulXmlReader::Impl*>(data);
        impl->FlushText(false);
        if (!impl->hadChild.empty()) impl->hadChild.back() = true;
        CZulXmlReader::Item item;
        item.name = Wide(name);
        for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
            const CZulString value = Wide(atts[i + 1]);
            item.attributes += FormatAttribute(Wide(atts[i]), value, 1);
        }
        if (!item.attributes.IsEmpty()) item.attributes = item.attributes.Mid(1);
        impl->open.push_back(item.name);
        impl->hadChild.push_back(false);
        impl->owner->m_items.push_back(std::move(item));
    }
    static void XMLCALL End(void* data, const XML_Char* name) {
        auto* impl = static_cast<CZulXmlReader::Impl*>(data);
        // expat reports the end of "<a/>" with no bytes of its own, right after its start.
        if (XML_GetCurrentByteCount(impl->parser) == 0 && !impl->owner->m_items.empty() &&
            !impl->owner->m_items.back().isText) {
            impl->owner->m_items.back().attributes += L"/";
        } else {
            impl->FlushText(!impl->hadChild.back());
            CZulXmlReader::Item item;
            item.name = L"/";
            item.name += Wide(name);
            impl->owner->m_items.push_back(std::move(item));
        }
        impl->pendingText.clear();
        impl->open.pop_back();
        impl->hadChild.pop_back();
    }
    static void XMLCALL Text(void* data, const XML_Char* s, int len) {
        auto* impl = static_cast<CZulXmlReader::Impl*>(data);
        if (len > 0) impl->pendingText.append(s, static_cast<size_t>(len));
    }
};

CZulXmlReader::CZulXmlReader() : m_impl(std::make_unique<Impl>()) { m_impl->owner = this; }

CZulXmlReader::~CZulXmlReader() = default;

void CZulXmlReader::Close() {
    m_impl->Release();
    m_impl->finished = false;
    m_impl->pendingText.clear();
    m_impl->open.clear();
    m_impl->hadChild.clear();
    m_items.clear();
    m_path.clear();
    m_open = false;
}

int CZulXmlReader::Open(const CZulString& path) {
    Close();
    m_valid = true;
    m_ready = true;
    m_errorLine = m_errorColumn = 0;
    m_errorText.Empty();
    m_impl->path = path;

    std::string fsPath;
    FILE* f = zul_util::MapDevicePath(path, fsPath) ? std::fopen(fsPath.c_str(), "rb") : nullptr;
    if (!f) {
        CZulString msg(L"Cannot open XML file ");
        msg += path;
        zul_LogLineW(msg);
        return XML_CANNOT_OPEN;
    }

    // Whole-document check first, so a malformed file is refused before anyone reads from it;
    // the items are then produced chunk by chunk without holding the document in memory.
    XML_Parser check = MakeParser();
    if (!check) {
        std::fclose(f);
        return XML_OTHER_ERROR;
    }
    XML_SetUserData(check, check);
    std::vector<char> buf(kChunkSize);
    bool ok = true;
    bool readError = false;
    for (;;) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), f);
        if (n < buf.size() && std::ferror(f)) {
            readError = true;
            break;
        }
        const bool last = n < buf.size();
        if (XML_Parse(check, buf.data(), static_cast<int>(n), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        if (last) break;
    }
    if (readError) {
        XML_ParserFree(check);
        std::fclose(f);
        CZulString msg(L"Cannot read XML file ");
        msg += path;
        zul_LogLineW(msg);
        return XML_CANNOT_OPEN;
    }
    if (!ok) {
        m_errorLine = static_cast<int>(XML_GetCurrentLineNumber(check));
        m_errorColumn = static_cast<int>(XML_GetCurrentColumnNumber(check)) + 1;
        const XML_Error code = XML_GetErrorCode(check);
        m_errorText =
            code == XML_ERROR_ABORTED ? CZulString(L"external entities are not allowed") : Wide(XML_ErrorString(code));
        XML_ParserFree(check);
        std::fclose(f);
        m_valid = false;
        TraceXmlError(path, m_errorLine, m_errorColumn, m_errorText);
        return XML_NOT_WELL_FORMED;
    }
    XML_ParserFree(check);
    std::rewind(f);

    m_impl->parser = MakeParser();
    if (!m_impl->parser) {
        std::fclose(f);
        return XML_OTHER_ERROR;
    }
    m_impl->file = f;
    XML_SetUserData(m_impl->parser, m_impl.get());
    XML_SetElementHandler(m_impl->parser, ReaderCallbacks::Start, ReaderCallbacks::End);
    XML_SetCharacterDataHandler(m_impl->parser, ReaderCallbacks::Text);
    // The entity guard finds the parser through the user data; here that is the Impl.
    XML_SetEntityDeclHandler(m_impl->parser, nullptr);
    m_open = true;
    return XML_OK;
}

bool CZulXmlReader::Fill() {
    if (!m_open || !m_valid) return false;
    std::vector<char> buf(kChunkSize);
    while (m_items.empty() && !m_impl->finished) {
        const size_t n = std::fread(buf.data(), 1, buf.size(), m_impl->file);
        const bool last = n < buf.size();
        if (XML_Parse(m_impl->parser, buf.data(), static_cast<int>(n), last) != XML_STATUS_OK) {
            // Only possible when the file changed after the check.
            m_valid = false;
            m_errorLine = static_cast<int>(XML_GetCurrentLineNumber(m_impl->parser));
            m_errorColumn = static_cast<int>(XML_GetCurrentColumnNumber(m_impl->parser)) + 1;
            m_errorText = Wide(XML_ErrorString(XML_GetErrorCode(m_impl->parser)));
            TraceXmlError(m_impl->path, m_errorLine, m_errorColumn, m_errorText);
            m_items.clear();
            return false;
        }
        if (last) m_impl->finished = true;
    }
    return !m_items.empty();
}

bool CZulXmlReader::Peek(Item*& item) {
    item = nullptr;
    if (m_items.empty() && !Fill()) return false;
    item = &m_items.front();
    return true;
}

bool CZulXmlReader::ReadNextElement(CZulString& name, CZulString& attributes, CZulString& text) {
    Item* item = nullptr;
    if (!Peek(item)) {
        name.Empty();
        attributes.Empty();
        text.Empty();
        return false;
    }
    Item taken = std::move(*item);
    m_items.pop_front();
    if (!taken.isText) {
        if (taken.name.GetAt(0) == L'/') {
            if (!m_path.empty()) m_path.pop_back();
        } else if (taken.attributes.GetLength() == 0 ||
                   taken.attributes.GetAt(taken.attributes.GetLength() - 1) != L'/') {
            m_path.push_back(taken.name);
        }
    }
    name = std::move(taken.name);
    attributes = std::move(taken.attributes);
    text = std::move(taken.text);
    return true;
}

bool CZulXmlReader::IsAtEnd() const { return m_open && m_valid && m_impl->finished && m_items.empty(); }

bool CZulXmlReader::GetAttribute(CZulString& value, const CZulString& attributes, const wchar_t* attributeName) const {
    value.Empty();
    if (!attributeName || !*attributeName) return false;
    const std::wstring& s = attributes.str();
    const std::wstring wanted(attributeName);
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == L' ' || s[i] == L'\t' || s[i] == L'\r' || s[i] == L'\n')) ++i;
        const size_t nameStart = i;
        while (i < s.size() && s[i] != L'=' && s[i] != L' ' && s[i] != L'\t' && s[i] != L'\r' && s[i] != L'\n') ++i;
        const std::wstring attrName = s.substr(nameStart, i - nameStart);
        while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
        if (i >= s.size() || s[i] != L'=') {
            if (i == nameStart) ++i; // a stray character such as the closing "/"
            continue;
        }
        ++i;
        while (i < s.size() && (s[i] == L' ' || s[i] == L'\t')) ++i;
        if (i >= s.size() || (s[i] != L'"' && s[i] != L'\'')) return false;
        const wchar_t quote = s[i++];
        const size_t end = s.find(quote, i);
        if (end == std::wstring::npos) return false;
        if (attrName == wanted) {
            value = Unescape(s.substr(i, end - i));
            return true;
        }
        i = end + 1;
    }
    return false;
}

CZulString CZulXmlReader::GetAttribute(const CZulString& attributes, const wchar_t* attributeName) const {
    CZulString value;
    GetAttribute(value, attributes, attributeName);
    return value;
}

bool CZulXmlReader::ReadList(CZulString& text, std::vector<CZulString>& list, wchar_t separator) {
    list.clear();
    if (!m_open || !m_valid) return false;
    if (text.IsEmpty()) {
        Item* next = nullptr;
        if (Peek(next) && next->isText) {
            CZulString name, attributes;
            ReadNextElement(name, attributes, text);
        }
        if (!m_valid) return false;
    }
    const std::wstring& s = text.str();
    if (separator == L' ') {
        size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && zul_text::IsSpaceChar(s[i])) ++i;
            const size_t start = i;
            while (i < s.size() && !zul_text::IsSpaceChar(s[i])) ++i;
            if (i > start) list.emplace_back(s.substr(start, i - start));
        }
        return true;
    }
    if (s.empty()) return true;
    size_t start = 0;
    for (;;) {
        const size_t pos = s.find(separator, start);
        list.emplace_back(s.substr(start, pos == std::wstring::npos ? std::wstring::npos : pos - start));
        if (pos == std::wstring::npos) break;
        start = pos + 1;
    }
    return true;
}

int ParseXmlFile(const CZulString& path, CZulXmlReader& reader) { return reader.Open(path); }

int LoadXmlFile(const CZulString& path, std::unique_ptr<CZulXmlReader>& reader) {
    auto fresh = std::make_unique<CZulXmlReader>();
    const int result = fresh->Open(path);
    if (result == XML_OK) reader = std::move(fresh);
    return result;
}

// ---- Text builders ----

namespace {
constexpr int kEmpty = 1 << 0;
constexpr int kPlain = 1 << 1;
constexpr int kAttributes = 1 << 2;
constexpr int kText = 1 << 3;
constexpr int kBlock = 1 << 4;
} // namespace

int ElementMode(int kind) {
    if (kind < 0 || kind > 4) {
        zul_AssertFailed(__FILE__, __LINE__, zul_text::FormatString(L"unknown element kind %d", kind).c_str());
        return 0;
    }
    return 1 << kind;
}

CZulString OpenElement(const wchar_t* name, int mode) {
    CZulString out(L"<");
    out += name;
    if (mode & kAttributes) return out;
    if (mode & kEmpty) out += L"/>\r\n";
    else if (mode & kText) out += L">";
    else out += L">\r\n";
    return out;
}

CZulString CloseElement(const wchar_t* name, int mode) {
    if (mode & kEmpty) return (mode & kAttributes) ? CloseEmptyElement() : CZulString();
    if ((mode & kAttributes) && !(mode & (kText | kBlock | kPlain))) return CloseEmptyElement();
    CZulString out(L"</");
    out += name;
    out += L">\r\n";
    return out;
}

CZulString CloseEmptyElement() { return CZulString(L"/>\r\n"); }

CZulString FormatAttribute(const wchar_t* name, const wchar_t* value, int flag) {
    CZulString out(L" ");
    out += name;
    out += L"=\"";
    out += Escape(value, flag == 1);
    out += L"\"";
    return out;
}

CZulString EscapeText(const wchar_t* text) { return Escape(text, false); }

} // namespace zul_xml
