// INI settings files: parse, format, atomic write and the value operations.
#include "baseutil/zul_ini.h"

#include <cerrno>
#include <cwchar>

#include "baseutil/zul_file.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"

namespace zul_util {

namespace {

bool IsBlank(wchar_t ch) { return ch == L' ' || ch == L'\t'; }

std::wstring Trimmed(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool HasLineBreak(const std::wstring& s) { return s.find_first_of(L"\r\n") != std::wstring::npos; }

bool NeedsQuotes(const std::wstring& v) {
    if (v.empty()) return false;
    if (IsBlank(v.front()) || IsBlank(v.back())) return true;
    return v.size() >= 2 && v.front() == L'"' && v.back() == L'"';
}

} // namespace

bool ParseIniText(const CZulString& text, IniTree& tree, const CZulString& source, CZulString* error) {
    const std::wstring& s = text.str();
    bool ok = true;
    IniSection* current = nullptr;
    bool inBrokenSection = false; // keys under a broken header have no section to go to
    size_t pos = 0;
    int lineNo = 0;
    auto fault = [&](const wchar_t* what) {
        CZulString msg;
        msg.Format(L"%ls, line %d: %ls", source.IsEmpty() ? L"ini text" : source.c_str(), lineNo, what);
        zul_LogLineW(L"malformed ini file: %ls", msg.c_str());
        if (ok && error) *error = msg;
        ok = false;
    };
    while (pos < s.size()) {
        size_t end = s.find_first_of(L"\r\n", pos);
        if (end == std::wstring::npos) end = s.size();
        std::wstring line = s.substr(pos, end - pos);
        pos = end;
        if (pos < s.size() && s[pos] == L'\r') ++pos;
        if (pos < s.size() && s[pos] == L'\n') ++pos;
        ++lineNo;
        std::wstring t = Trimmed(line);
        if (t.empty() || t[0] == L';' || t[0] == L'#') continue;
        if (t[0] == L'[') {
            if (t.back() != L']') {
                fault(L"section line without \"]\"");
                current = nullptr;
                inBrokenSection = true;
                continue;
            }
            CZulString name(Trimmed(t.substr(1, t.size() - 2)));
            IniSection& sec = tree[name];
            sec.name = name;
            current = &sec;
            inBrokenSection = false;
            continue;
        }
        size_t eq = t.find(L'=');
        if (eq == std::wstring::npos) {
            fault(L"line without \"=\"");
            continue;
        }
        std::wstring key = Trimmed(t.substr(0, eq));
        if (key.empty()) {
            fault(L"empty key name");
            continue;
        }
        std::wstring value = Trimmed(t.substr(eq + 1));
        if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
            value = value.substr(1, value.size() - 2);
        if (inBrokenSection) continue;
        if (!current) {
            // Keys before the first section belong to the section "".
            IniSection& sec = tree[CZulString()];
            current = &sec;
        }
        current->keys[CZulString(key)] = CZulString(value);
    }
    return ok;
}

bool ReadIniFile(const CZulString& path, IniTree& tree, int /*mode*/) {
    std::string bytes;
    if (!ReadFile(path, bytes)) return false;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EZulTextEncoding enc = DetectTextEncoding(b, bytes.size());
    CZulString text;
    if (!DecodeText(b, bytes.size(), enc, text)) {
        zul_LogLineW(L"malformed ini file: %ls: the bytes are not valid %ls", path.c_str(),
                     IsUnicodeEncoding(enc) ? L"UTF-16" : L"UTF-8");
        return false;
    }
    return ParseIniText(text, tree, path);
}

bool LoadIniFile(const CZulString& path, IniTree& tree, int mode) {
    bool ok = ReadIniFile(path, tree, mode);
    if (!ok) zul_LogLineW(L"[%ls @ %d] GUARD ERROR: (%ls) should be true.", L"zul_ini", __LINE__, L"error");
    return ok;
}

bool FormatIniText(const IniTree& tree, CZulString& text, CZulString* error) {
    auto refuse = [&](const wchar_t* what, const CZulString& name) {
        if (error) error->Format(L"%ls: \"%ls\"", what, name.c_str());
        return false;
    };
    std::wstring out;
    bool first = true;
    for (const auto& [secName, sec] : tree) {
        const std::wstring& sn = secName.str();
        if (HasLineBreak(sn) || sn.find(L']') != std::wstring::npos || Trimmed(sn) != sn)
            return refuse(L"section name cannot be written", secName);
        if (sn.empty() && sec.keys.empty()) continue;
        if (!first) out += L"\r\n";
        first = false;
        if (!sn.empty()) out += L"[" + sn + L"]\r\n";
        for (const auto& [key, value] : sec.keys) {
            const std::wstring& k = key.str();
            if (k.empty() || HasLineBreak(k) || k.find(L'=') != std::wstring::npos || Trimmed(k) != k || k[0] == L'[' ||
                k[0] == L';' || k[0] == L'#')
                return refuse(L"key name cannot be written", key);
            const std::wstring& v = value.str();
            if (HasLineBreak(v)) return refuse(L"value with a line break cannot be written", key);
            out += k + L"=" + (NeedsQuotes(v) ? L"\"" + v + L"\"" : v) + L"\r\n";
        }
    }
    text = CZulString(out);
    return true;
}

bool WriteIniFile(const CZulString& path, const IniTree& tree, int /*mode*/) {
    CZulString text, error;
    if (!FormatIniText(tree, text, &error)) {
        zul_LogLineW(L"ini file %ls not written: %ls", path.c_str(), error.c_str());
        return false;
    }
    for (wchar_t ch : text.str()) {
        uint32_t c = static_cast<uint32_t>(ch);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            zul_LogLineW(L"ini file %ls not written: a text holds an invalid character", path.c_str());
            return false;
        }
    }
    std::string bytes = EncodeText(text, ZUL_ENC_UTF8, false);
    return WriteFileAtomic(path, bytes.data(), bytes.size());
}

bool GetIniText(const IniTree& tree, const CZulString& section, const CZulString& key, CZulString& text) {
    auto s = tree.find(section);
    if (s == tree.end()) return false;
    auto k = s->second.keys.find(key);
    if (k == s->second.keys.end()) return false;
    text = k->second;
    return true;
}

CZulString GetIniTextOr(const IniTree& tree, const CZulString& section, const CZulString& key,
                        const CZulString& defaultText) {
    CZulString text;
    return GetIniText(tree, section, key, text) ? text : defaultText;
}

int GetIniInt(const IniTree& tree, const CZulString& section, const CZulString& key, int defaultValue) {
    CZulString text;
    int value = 0;
    if (GetIniText(tree, section, key, text) && StrToInt(text.c_str(), value)) return value;
    return defaultValue;
}

bool GetIniBool(const IniTree& tree, const CZulString& section, const CZulString& key, bool defaultValue) {
    CZulString text;
    if (!GetIniText(tree, section, key, text) || text.IsEmpty()) return defaultValue;
    static const struct {
        const wchar_t* text;
        bool value;
    } kTexts[] = {{L"0", false}, {L"1", true}, {L"false", false}, {L"true", true}, {L"no", false}, {L"yes", true}};
    for (const auto& t : kTexts)
        if (text.str() == t.text) return t.value;
    return defaultValue;
}

void SetIniText(IniTree& tree, const CZulString& section, const CZulString& key, const CZulString& text) {
    IniSection& sec = tree[section];
    sec.name = section;
    sec.keys[key] = text;
}

void SetIniInt(IniTree& tree, const CZulString& section, const CZulString& key, int value) {
    SetIniText(tree, section, key, IntToStr(value));
}

void SetIniBool(IniTree& tree, const CZulString& section, const CZulString& key, bool value) {
    SetIniText(tree, section, key, value ? L"1" : L"0");
}

} // namespace zul_util
