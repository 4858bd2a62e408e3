#include "xchglib/ieDefinitions/IEFormatsData.h"

#include <mutex>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "ieDefinitions/IEKeywords.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieUtils/IEFileUtils.h"

namespace {

constexpr wchar_t kFileVersion[] = L"1.9";
constexpr wchar_t kCrLf[] = L"\r\n";

// The registry and the flag that lets exactly one caller make it; a release starts over.
// The slot owns the registry, so one never released goes with the process.
struct InstanceSlot {
    std::once_flag once;
    std::unique_ptr<CIEFormatsData> registry;
};

std::unique_ptr<InstanceSlot>& Slot() {
    static std::unique_ptr<InstanceSlot> slot = std::make_unique<InstanceSlot>();
    return slot;
}

CIEFormatsData* MakeOnce(const CZulString& path) {
    InstanceSlot& slot = *Slot();
    std::call_once(slot.once, [&] { slot.registry.reset(new (std::nothrow) CIEFormatsData(path)); });
    return slot.registry.get();
}

double VersionNumber(const CZulString& text) {
    double value = 0.0;
    return zul_util::StrToDouble(text.GetString(), value) ? value : 0.0;
}

// Character data between the elements carries no meaning in this file.
bool NextTag(zul_xml::CZulXmlReader& reader, CZulString& name, CZulString& attributes) {
    CZulString text;
    while (reader.ReadNextElement(name, attributes, text))
        if (text.IsEmpty()) return true;
    return false;
}

bool IsSelfClosing(const CZulString& attributes) {
    return !attributes.IsEmpty() && attributes[attributes.GetLength() - 1] == L'/';
}

struct SetReader {
    const wchar_t* element;
    const wchar_t* const* keywords;
    int count;
};

int KeywordIndex(const SetReader& set, const CZulString& word) {
    for (int i = 0; i < set.count; ++i)
        if (word == set.keywords[i]) return i;
    if (set.keywords == IEKeywords::kParameters && word == IEKeywords::kPredefinedCodeStyleAlias)
        return IEFP_PREDEFINED_CODE_WITH_ATTRS_EXP;
    return -1;
}

// ORs the members named inside the set element into `bits`, up to its end tag.
void ReadSet(zul_xml::CZulXmlReader& reader, const SetReader& set, uint64_t& bits) {
    const CZulString end = CZulString(L"/") + set.element;
    CZulString name, attributes;
    while (NextTag(reader, name, attributes) && name != end) {
        name.Remove(L'/');
        if (name.IsEmpty()) continue;
        const int member = KeywordIndex(set, name);
        if (member < 0) {
            ZUL_ASSERT_FAILED("IEFormatsData");
            continue;
        }
        bits |= IEUtils::BitOf(static_cast<unsigned>(member));
    }
}

// The six set elements of a format, in file order.
const SetReader kSets[] = {
    {L"Configurations", IEKeywords::kConfigurations, kIEConfigurationCount},
    {L"UsingModes", IEKeywords::kUsingModes, 2},
    {L"DataTypes", IEKeywords::kDataTypes, kIEDataTypeCount},
    {L"DistanceUnits", IEKeywords::kDistanceUnits, kIEDistanceUnitCount},
    {L"AngeUnits", IEKeywords::kAngleUnits, kIEAngleUnitCount},
    {L"Parameters", IEKeywords::kParameters, kIEFormatParameterCount},
};
enum { SET_CONFIGURATIONS, SET_USING_MODES, SET_DATA_TYPES, SET_DISTANCE_UNITS, SET_ANGLE_UNITS, SET_PARAMETERS };

CZulString Attribute(const wchar_t* name, const CZulString& value) {
    return zul_xml::FormatAttribute(name, value.GetString(), 1);
}

} // namespace

CIEFormatsData* CIEFormatsData::GetInstance() { return MakeOnce(CZulString()); }

CIEFormatsData* CIEFormatsData::CreateInstance(const CZulString& settingsFilePath) {
    return MakeOnce(settingsFilePath);
}

void CIEFormatsData::ReleaseInstance() { Slot() = std::make_unique<InstanceSlot>(); }

CIEFormatsData::CIEFormatsData(const CZulString& settingsFilePath) {
    AddBuiltInDataTypes();
    bool rewrite = true;
    if (ReadSettingsFile(settingsFilePath, rewrite)) return;
    AddBuiltInFormats();
    if (!settingsFilePath.IsEmpty() && rewrite) WriteSettingsFile(settingsFilePath);
}

CIEFormatsData::~CIEFormatsData() = default;

int CIEFormatsData::AddFormat(CIEFormat* format) {
    m_formats.emplace_back(format);
    return static_cast<int>(m_formats.size()) - 1;
}

const CIEFormat* CIEFormatsData::GetFormatAt(unsigned index) const {
    if (index >= m_formats.size()) {
        ZUL_ASSERT_FAILED("IEFormatsData");
        return nullptr;
    }
    return m_formats[index].get();
}

const CIEFormat* CIEFormatsData::FindFormatByGUID(const GUID& guid) const {
    for (const auto& format : m_formats)
        if (format && format->GetGUID() == guid) return format.get();
    return nullptr;
}

const CIEFormat* CIEFormatsData::GetFormatByGUID(const CZulString& guidText) const {
    GUID guid;
    return IEUtils::ParseGUID(guidText, guid) ? FindFormatByGUID(guid) : nullptr;
}

int CIEFormatsData::FindFormatIndexByGUID(const CZulString& guidText) const {
    GUID guid;
    if (!IEUtils::ParseGUID(guidText, guid)) return -1;
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i] && m_formats[i]->GetGUID() == guid) return static_cast<int>(i);
    return -1;
}

const CIEFormat* CIEFormatsData::FindFormatByExtension(const CZulString& extension, bool withDot) const {
    CZulString own;
    for (const auto& format : m_formats)
        if (format && format->GetExtension(own, withDot).CompareNoCase(extension) == 0) return format.get();
    return nullptr;
}

const CIEDataTypeInfo* CIEFormatsData::GetDataTypeInfo(int dataType) const {
    for (const auto& entry : m_dataTypes)
        if (entry->GetDataType() == dataType) return entry.get();
    ZUL_ASSERT_FAILED("IEFormatsData");
    return nullptr;
}

void CIEFormatsData::GetSuitableFormats(std::vector<int>& indices, int operation, uint64_t wantedConfigurations,
                                        uint64_t enabledUsingModes) const {
    for (size_t i = 0; i < m_formats.size(); ++i)
        if (m_formats[i] && m_formats[i]->IsSuitable(operation, wantedConfigurations, enabledUsingModes))
            indices.push_back(static_cast<int>(i));
}

void CIEFormatsData::GetSuitableFormatsForDataType(std::vector<int>& indices, int dataType, int operation,
                                                   uint64_t wantedConfigurations, uint64_t enabledUsingModes) const {
    bool hasEntry = false;
    for (const auto& entry : m_dataTypes) hasEntry = hasEntry || entry->GetDataType() == dataType;
    if (!hasEntry) return;
    for (size_t i = 0; i < m_formats.size(); ++i) {
        const CIEFormat* format = m_formats[i].get();
        if (format && format->HasDataType(dataType) &&
            format->IsSuitable(operation, wantedConfigurations, enabledUsingModes))
            indices.push_back(static_cast<int>(i));
    }
}

void CIEFormatsData::GetSuitableDataTypes(std::vector<const CIEDataTypeInfo*>& entries, int operation,
                                          uint64_t wantedConfigurations, uint64_t enabledUsingModes) const {
    for (const auto& entry : m_dataTypes)
        if (entry->IsSuitable(operation, wantedConfigurations, enabledUsingModes)) entries.push_back(entry.get());
}

bool CIEFormatsData::ReadSettingsFile(const CZulString& path, bool& rewrite) {
    if (path.IsEmpty()) return false;
    CIEXmlReader* opened = nullptr;
    if (IEUtils::OpenXmlFile(path, opened) != IE_SUCCESS || !opened) return false;
    std::unique_ptr<CIEXmlReader> reader(opened);

    CZulString name, attributes;
    for (;;) {
        if (!NextTag(*reader, name, attributes)) return false;
        if (name.IsEmpty()) {
            if (reader->IsValid() || reader->IsOpen()) continue;
            return false;
        }
        if (name == L"IEFormatsData") break;
    }
    const CZulString version = reader->GetAttribute(attributes, L"version");
    if (version.IsEmpty() || VersionNumber(version) < VersionNumber(kFileVersion)) {
        rewrite = true;
        return false;
    }
    // Anything but exactly "true" keeps the built-in table and leaves the file alone.
    if (reader->GetAttribute(attributes, L"useDataFromFile") != L"true") {
        rewrite = false;
        return false;
    }
    if (IsSelfClosing(attributes) || !ReadFormats(*reader)) {
        rewrite = true;
        return false;
    }
    return true;
}

bool CIEFormatsData::ReadFormats(zul_xml::CZulXmlReader& reader) {
    CZulString name, attributes;
    while (NextTag(reader, name, attributes) && !name.IsEmpty() && name != L"/IEFormatsData") {
        if (name != L"IEFormats" || IsSelfClosing(attributes)) continue;
        while (NextTag(reader, name, attributes) && !name.IsEmpty() && name != L"/IEFormats") {
            if (name != L"IEFormat") continue;
            std::unique_ptr<CIEFormat> format;
            if (ReadFormatElement(reader, attributes, format) && format) m_formats.push_back(std::move(format));
        }
    }
    return !m_formats.empty();
}

bool CIEFormatsData::ReadFormatElement(zul_xml::CZulXmlReader& reader, const CZulString& attributes,
                                       std::unique_ptr<CIEFormat>& format) {
    GUID guid;
    if (!IEUtils::ParseGUID(reader.GetAttribute(attributes, L"guid"), guid)) return false;
    const CZulString direction = reader.GetAttribute(attributes, L"directionType");
    const int directionValue = direction.CompareNoCase(IEKeywords::kDirections[IEFD_IMPORT]) == 0 ? IEFD_IMPORT
                               : direction.CompareNoCase(IEKeywords::kDirections[IEFD_EXPORT]) == 0
                                   ? IEFD_EXPORT
                                   : IEFD_IMPORT_EXPORT;
    // The file carries the extension without its dot; files that wrote it with one still read.
    CZulString extension = reader.GetAttribute(attributes, L"extension");
    if (!extension.IsEmpty() && extension[0] == L'.') extension.Delete(0, 1);

    uint64_t sets[6] = {};
    if (!IsSelfClosing(attributes)) {
        CZulString name, childAttributes;
        while (NextTag(reader, name, childAttributes) && !name.IsEmpty() && name != L"/IEFormat") {
            int which = -1;
            for (int i = 0; i < 6; ++i)
                if (name == kSets[i].element) which = i;
            if (which < 0) {
                ZUL_ASSERT_FAILED("IEFormatsData");
                continue;
            }
            if (!IsSelfClosing(childAttributes)) ReadSet(reader, kSets[which], sets[which]);
        }
    }
    format = std::make_unique<CIEFormat>(
        &guid, reader.GetAttribute(attributes, L"name"), directionValue, reader.GetAttribute(attributes, L"exportDLL"),
        reader.GetAttribute(attributes, L"importDLL"), reader.GetAttribute(attributes, L"titleForVerticalScreen"),
        extension, reader.GetAttribute(attributes, L"filterExtension"), sets[SET_CONFIGURATIONS], sets[SET_USING_MODES],
        sets[SET_DATA_TYPES], sets[SET_DISTANCE_UNITS], sets[SET_ANGLE_UNITS], sets[SET_PARAMETERS]);
    return true;
}

CZulString CIEFormatsData::FormatElementText(const CIEFormat& format) const {
    CZulString guid, writer, reader, shortTitle, extension;
    const int direction = format.GetDirection();
    CZulString text = L"<IEFormat";
    text += Attribute(L"guid", format.GetGUIDString(guid));
    text += Attribute(L"name", format.GetName());
    text += Attribute(
        L"directionType",
        IEKeywords::kDirections[direction == IEFD_IMPORT || direction == IEFD_EXPORT ? direction : IEFD_IMPORT_EXPORT]);
    text += Attribute(L"importDLL", format.GetPluginName(reader, false));
    text += Attribute(L"exportDLL", format.GetPluginName(writer, true));
    text += Attribute(L"titleForVerticalScreen", format.GetShortTitle(shortTitle));
    text += Attribute(L"extension", format.GetExtension(extension, false));
    text += Attribute(L"filterExtension", format.GetFilter());
    text += L">";
    text += kCrLf;

    const uint64_t values[6] = {format.GetConfigurations(), format.GetUsingModes(), format.GetDataTypes(),
                                format.GetDistanceUnits(),  format.GetAngleUnits(), format.GetParameters()};
    for (int i = 0; i < 6; ++i) {
        const SetReader& set = kSets[i];
        const bool unitSet = i == SET_DISTANCE_UNITS || i == SET_ANGLE_UNITS;
        text += CZulString(L"<") + set.element;
        if (unitSet) text += Attribute(L"used", values[i] != 0 ? L"true" : L"false");
        text += L">";
        text += kCrLf;
        for (int n = 0; n < set.count; ++n)
            if (values[i] & IEUtils::BitOf(static_cast<unsigned>(n)))
                text += CZulString(L"<") + set.keywords[n] + L"/>" + kCrLf;
        text += CZulString(L"</") + set.element + L">" + kCrLf;
    }
    text += L"</IEFormat>";
    text += kCrLf;
    return text;
}

bool CIEFormatsData::WriteSettingsFile(const CZulString& path) const {
    CZulString count;
    count.Format(L"%d", GetFormatCount());
    CZulString text = L"<?xml version=\"1.0\" encoding=\"utf-16\"?>";
    text += kCrLf;
    text += L"<IEFormatsData";
    text += Attribute(L"version", kFileVersion);
    text += Attribute(L"useDataFromFile", L"false");
    text += Attribute(L"numberOfFormats", count);
    text += L">";
    text += kCrLf;
    text += L"<IEFormats>";
    text += kCrLf;
    for (const auto& format : m_formats) {
        if (!format) {
            ZUL_ASSERT_FAILED("IEFormatsData");
            continue;
        }
        text += FormatElementText(*format);
    }
    text += L"</IEFormats>";
    text += kCrLf;
    text += L"</IEFormatsData>";
    text += kCrLf;

    std::vector<uint8_t> bytes = {0xFF, 0xFE};
    const std::vector<uint8_t> body = zul_text::ToUtf16LeBytes(text);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // A person edits this file: an interrupted write must leave the old one whole.
    return zul_util::WriteFileAtomic(path, bytes.data(), bytes.size());
}
