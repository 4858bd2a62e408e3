// The name dictionary between the coordinate-system catalogue and ESRI projection files,
// read from "dictionary.ini" among the installed data.
#pragma once

#include <map>
#include <vector>

#include "baseutil/zul_string.h"

using zul_text::CZulString;

// A small ini reader: sections by exact name, each with its keys and values in file order
// (repeated keys kept); a section met again replaces the earlier one.
class IniList {
public:
    bool Load(const CZulString& path);
    // Reads ini text already in memory (the bytes of a file).
    void Parse(const std::string& bytes);
    bool FirstKey(const CZulString& section, int& cursor) const;
    // The key and value at the cursor; the cursor becomes 0 after the last one.
    bool NextKey(const CZulString& section, CZulString& key, CZulString& value, int& cursor) const;

private:
    struct Section {
        std::vector<CZulString> keys;
        std::vector<CZulString> values;
    };
    std::map<CZulString, Section> m_sections;
};

struct DictionaryEntry {
    CZulString key;
    CZulString value;
    std::vector<CZulString> items;
};

class ProjectionDictionary {
public:
    // The process-wide dictionary, built once from the installed "dictionary.ini".
    static const ProjectionDictionary& Instance();
    // The installed file's path: the data folder beside the program.
    static CZulString DefaultPath();

    ProjectionDictionary() = default;
    // Builds from the file; a missing file or section leaves tables empty.
    void Build(const CZulString& path);

    bool FindSpheroid(const CZulString& name, DictionaryEntry& entry, bool byKey) const;
    bool FindDatum(const CZulString& name, DictionaryEntry& entry, bool byKey) const;
    bool FindProjectionType(const CZulString& name, DictionaryEntry& entry, bool byKey) const;
    bool FindUnit(const CZulString& name, DictionaryEntry& entry, bool byKey) const;
    bool FindProjection(const CZulString& name, DictionaryEntry& entry, bool byKey) const;

    bool IsLoaded() const { return loaded; }
    const std::vector<DictionaryEntry>& Projections() const { return projections; }

private:
    bool ReadSection(const wchar_t* name, std::vector<DictionaryEntry>& out);

    bool loaded = false;
    CZulString path;
    IniList ini;
    std::vector<DictionaryEntry> spheroids;
    std::vector<DictionaryEntry> datums;
    std::vector<DictionaryEntry> projectionTypes;
    std::vector<DictionaryEntry> units;
    std::vector<DictionaryEntry> projections;
};
