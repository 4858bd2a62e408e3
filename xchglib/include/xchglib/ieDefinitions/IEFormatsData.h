// The one process-wide registry of import/export formats and of the kinds of job data
// that can be chosen. The formats come from the built-in table, or from the format
// settings file when a person marked it as used. Never changed after construction, so
// every thread reads it without locks.
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "xchglib/ieDefinitions/IEFormat.h"

namespace zul_xml {
class CZulXmlReader;
}

class CIEFormatsData {
public:
    // Empty path: the built-in table, and no file is touched.
    explicit CIEFormatsData(const CZulString& settingsFilePath);
    ~CIEFormatsData();
    CIEFormatsData(const CIEFormatsData&) = delete;
    CIEFormatsData& operator=(const CIEFormatsData&) = delete;

    // The registry, made from the built-in table on the first call when CreateInstance
    // came not first.
    static CIEFormatsData* GetInstance();
    // Makes the registry with the settings file unless it exists already (then the path is
    // ignored). Safe to race with GetInstance: the registry is made once.
    static CIEFormatsData* CreateInstance(const CZulString& settingsFilePath);
    // At unload, when nothing uses the registry any more.
    static void ReleaseInstance();

    int GetFormatCount() const { return static_cast<int>(m_formats.size()); }
    // Null (after a check report) for an index not below the count.
    const CIEFormat* GetFormatAt(unsigned index) const;
    const CIEFormat* FindFormatByGUID(const GUID& guid) const;
    const CIEFormat* GetFormatByGUID(const CZulString& guidText) const;
    // -1 when no format has the GUID (or the text is no GUID), so that a stale GUID never
    // picks the first format.
    int FindFormatIndexByGUID(const CZulString& guidText) const;
    // First match, letter case ignored.
    const CIEFormat* FindFormatByExtension(const CZulString& extension, bool withDot) const;
    // Null (after a check report) for a data type without an entry.
    const CIEDataTypeInfo* GetDataTypeInfo(int dataType) const;
    int GetDataTypeCount() const { return static_cast<int>(m_dataTypes.size()); }

    // Each appends to what the vector holds, in list order.
    void GetSuitableFormats(std::vector<int>& indices, int operation, uint64_t wantedConfigurations,
                            uint64_t enabledUsingModes) const;
    void GetSuitableFormatsForDataType(std::vector<int>& indices, int dataType, int operation,
                                       uint64_t wantedConfigurations, uint64_t enabledUsingModes) const;
    void GetSuitableDataTypes(std::vector<const CIEDataTypeInfo*>& entries, int operation,
                              uint64_t wantedConfigurations, uint64_t enabledUsingModes) const;

    // Takes the format over; its index.
    int AddFormat(CIEFormat* format);

private:
    void AddBuiltInDataTypes();
    void AddBuiltInFormats();

    bool ReadSettingsFile(const CZulString& path, bool& rewrite);
    bool ReadFormats(zul_xml::CZulXmlReader& reader);
    bool ReadFormatElement(zul_xml::CZulXmlReader& reader, const CZulString& attributes,
                           std::unique_ptr<CIEFormat>& format);
    bool WriteSettingsFile(const CZulString& path) const;
    CZulString FormatElementText(const CIEFormat& format) const;

    std::vector<std::unique_ptr<CIEFormat>> m_formats;
    std::vector<std::unique_ptr<CIEDataTypeInfo>> m_dataTypes;
};
