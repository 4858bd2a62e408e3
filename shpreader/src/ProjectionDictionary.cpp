#include "ProjectionDictionary.h"

#include <cwchar>
#include <mutex>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "ProjectionDictionary.cpp";
constexpr size_t kMaxLineBytes = 1023;

CZulString Trimmed(CZulString text) {
    text.Trim();
    return text;
}

// The parts between commas, each trimmed; empty parts stay.
std::vector<CZulString> SplitAtCommas(const CZulString& text) {
    std::vector<CZulString> parts;
    int start = 0;
    for (;;) {
        const int comma = text.Find(L',', start);
        if (comma < 0) {
            parts.push_back(Trimmed(text.Mid(start)));
            return parts;
        }
        parts.push_back(Trimmed(text.Mid(start, comma - start)));
        start = comma + 1;
    }
}

bool HasMarker(const CZulString& text) { return text.Find(L"##") >= 0 || text.Find(L"$$") >= 0; }

CZulString Expand(CZulString text, int n) {
    CZulString plain, twoDigits;
    plain.Format(L"%d", n);
    twoDigits.Format(L"%02d", n);
    text.Replace(L"##", plain.c_str());
    text.Replace(L"$$", twoDigits.c_str());
    return text;
}

bool FindIn(const std::vector<DictionaryEntry>& table, const CZulString& name, DictionaryEntry& entry, bool byKey) {
    for (const DictionaryEntry& e : table) {
        if ((byKey ? e.key : e.value).CompareNoCase(name.c_str()) == 0) {
            entry = e;
            return true;
        }
    }
    return false;
}

} // namespace

bool IniList::Load(const CZulString& filePath) {
    std::string bytes;
    if (!zul_util::ReadFile(filePath, bytes)) return false;
    Parse(bytes);
    return true;
}

void IniList::Parse(const std::string& bytes) {
    m_sections.clear();
    Section* current = nullptr;
    CZulString currentName;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        // A longer line goes on as a further line.
        if (next - pos > kMaxLineBytes) next = pos + kMaxLineBytes;
        std::string line = bytes.substr(pos, next - pos);
        pos = next;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.size() < 2 || line[0] == '#' || line[0] == '/' || line[0] == ';') continue;
        const CZulString text = zul_text::ToWide(line.c_str(), zul_text::CP_UTF8);
        if (text.GetAt(0) == L'[') {
            const int close = text.ReverseFind(L']');
            if (close <= 0) continue;
            currentName = text.Mid(1, close - 1);
            current = &(m_sections[currentName] = Section());
            continue;
        }
        const int eq = text.Find(L'=');
        if (!current || eq < 0) continue;
        current->keys.push_back(text.Left(eq));
        current->values.push_back(text.Mid(eq + 1));
    }
}

bool IniList::FirstKey(const CZulString& section, int& cursor) const {
    if (m_sections.find(section) == m_sections.end()) return false;
    cursor = 1;
    return true;
}

bool IniList::NextKey(const CZulString& section, CZulString& key, CZulString& value, int& cursor) const {
    const auto it = m_sections.find(section);
    if (it == m_sections.end()) {
        zul_AssertFailed(kSource, __LINE__, L"no such section");
        return false;
    }
    const Section& s = it->second;
    if (cursor < 1 || cursor > static_cast<int>(s.keys.size())) {
        cursor = 0;
        return false;
    }
    key = s.keys[cursor - 1];
    value = s.values[cursor - 1];
    cursor = cursor < static_cast<int>(s.keys.size()) ? cursor + 1 : 0;
    return true;
}

const ProjectionDictionary& ProjectionDictionary::Instance() {
    // Readers and writers run on worker threads: the first use builds it exactly once.
    static ProjectionDictionary dictionary;
    static std::once_flag built;
    std::call_once(built, [] { dictionary.Build(DefaultPath()); });
    return dictionary;
}

CZulString ProjectionDictionary::DefaultPath() { return zul_util::GetExeDir() + L"/zuldata/dictionary.ini"; }

void ProjectionDictionary::Build(const CZulString& filePath) {
    *this = ProjectionDictionary();
    path = filePath;
    ini.Load(path);
    loaded = ReadSection(L"SPHEROIDS", spheroids) && ReadSection(L"DATUMS", datums) &&
             ReadSection(L"PROJECTION_TYPE", projectionTypes) && ReadSection(L"UNITS", units);
    std::vector<DictionaryEntry> raw;
    if (!loaded || !ReadSection(L"PROJECTIONS", raw)) {
        loaded = false;
        return;
    }
    for (DictionaryEntry& e : raw) {
        if (e.items.empty()) {
            const auto bothMarkers = [](const CZulString& t) { return t.Find(L"##") >= 0 && t.Find(L"$$") >= 0; };
            if (!bothMarkers(e.key) && !bothMarkers(e.value)) projections.push_back(std::move(e));
            continue;
        }
        if (!HasMarker(e.key) || !HasMarker(e.value) || e.items[0].IsEmpty()) continue;
        const CZulString& countText = e.items[0];
        if (countText.GetAt(0) < L'0' || countText.GetAt(0) > L'9') continue;
        const long count = std::wcstol(countText.c_str(), nullptr, 10);
        if (count < 1 || count > 60) continue;
        for (int n = 1; n <= count; ++n) projections.push_back({Expand(e.key, n), Expand(e.value, n), {}});
    }
}

bool ProjectionDictionary::ReadSection(const wchar_t* name, std::vector<DictionaryEntry>& out) {
    int cursor = 0;
    if (!ini.FirstKey(name, cursor)) return false;
    CZulString key, value;
    while (cursor != 0 && ini.NextKey(name, key, value, cursor)) {
        DictionaryEntry e;
        e.key = Trimmed(key);
        std::vector<CZulString> parts = SplitAtCommas(value);
        e.value = parts[0];
        e.items.assign(parts.begin() + 1, parts.end());
        out.push_back(std::move(e));
    }
    return true;
}

bool ProjectionDictionary::FindSpheroid(const CZulString& name, DictionaryEntry& entry, bool byKey) const {
    return FindIn(spheroids, name, entry, byKey);
}

bool ProjectionDictionary::FindProjectionType(const CZulString& name, DictionaryEntry& entry, bool byKey) const {
    return FindIn(projectionTypes, name, entry, byKey);
}

bool ProjectionDictionary::FindUnit(const CZulString& name, DictionaryEntry& entry, bool byKey) const {
    return FindIn(units, name, entry, byKey);
}

bool ProjectionDictionary::FindProjection(const CZulString& name, DictionaryEntry& entry, bool byKey) const {
    return FindIn(projections, name, entry, byKey);
}

bool ProjectionDictionary::FindDatum(const CZulString& name, DictionaryEntry& entry, bool byKey) const {
    for (const DictionaryEntry& e : datums) {
        if (byKey ? e.key != name : e.value != name) continue;
        if (!byKey && e.items.size() >= 3 && e.items[2] != L"True") continue;
        entry = e;
        return true;
    }
    return false;
}
