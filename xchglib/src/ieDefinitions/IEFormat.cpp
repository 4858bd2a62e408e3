#include "xchglib/ieDefinitions/IEFormat.h"

#include "baseutil/zul_trace.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

bool HasBit(uint64_t set, int n) { return n >= 0 && (set & IEUtils::BitOf(static_cast<unsigned>(n))) != 0; }

} // namespace

namespace IEUtils {

uint64_t BitOf(unsigned n) {
    n %= 256;
    return n < 64 ? uint64_t{1} << n : 0;
}

bool ParseGUID(const CZulString& text, GUID& guid) { return CLSIDFromString(text.GetString(), &guid) == S_OK; }

} // namespace IEUtils

CIESupportableItem::CIESupportableItem(const CZulString& name, int direction, uint64_t configurations,
                                       uint64_t usingModes)
    : m_name(name), m_direction(direction), m_configurations(configurations), m_usingModes(usingModes) {}

bool CIESupportableItem::HasConfiguration(int n) const { return HasBit(m_configurations, n); }
bool CIESupportableItem::HasUsingMode(int n) const { return HasBit(m_usingModes, n); }

bool CIESupportableItem::IsSuitable(int operation, uint64_t wantedConfigurations, uint64_t enabledUsingModes) const {
    const int direction = GetDirection();
    bool result = true;
    switch (operation) {
    case IEFD_IMPORT: result = direction == IEFD_IMPORT || direction == IEFD_IMPORT_EXPORT; break;
    case IEFD_EXPORT: result = direction == IEFD_EXPORT || direction == IEFD_IMPORT_EXPORT; break;
    case IEFD_IMPORT_EXPORT: result = direction == IEFD_IMPORT_EXPORT; break;
    default: ZUL_ASSERT_FAILED("IEFormats"); break;
    }
    for (int n = 0; result && n < kIEConfigurationCount; ++n)
        if (HasBit(wantedConfigurations, n) && !HasConfiguration(n)) result = false;
    for (int n = 0; result && n < kIEUsingModeCount; ++n)
        if (HasUsingMode(n) && !HasBit(enabledUsingModes, n)) result = false;
    return result;
}

CIEFormat::CIEFormat(const GUID* guid, const CZulString& name, int direction, const CZulString& writerPlugin,
                     const CZulString& readerPlugin, const CZulString& shortTitle, const CZulString& extension,
                     const CZulString& filter, uint64_t configurations, uint64_t usingModes, uint64_t dataTypes,
                     uint64_t distanceUnits, uint64_t angleUnits, uint64_t parameters)
    : CIESupportableItem(name, direction, configurations, usingModes),
      m_guid(guid ? *guid : GUID_NULL),
      m_writerPlugin(writerPlugin),
      m_readerPlugin(readerPlugin),
      m_shortTitle(shortTitle),
      m_extension(extension),
      m_filter(filter),
      m_dataTypes(dataTypes),
      m_distanceUnits(distanceUnits),
      m_angleUnits(angleUnits),
      m_parameters(parameters) {}

CZulString& CIEFormat::GetGUIDString(CZulString& out) const {
    wchar_t buffer[40];
    out = StringFromGUID2(m_guid, buffer, 40) ? buffer : L"";
    return out;
}

bool CIEFormat::IsID(const CZulString& guidText) const {
    GUID other;
    return IEUtils::ParseGUID(guidText, other) && other == m_guid;
}

bool CIEFormat::IsSameID(const CZulString& a, const CZulString& b) {
    GUID ga, gb;
    return IEUtils::ParseGUID(a, ga) && IEUtils::ParseGUID(b, gb) && ga == gb;
}

CZulString& CIEFormat::GetPluginName(CZulString& out, bool writer) const {
    out = writer ? m_writerPlugin : m_readerPlugin;
    return out;
}

CZulString& CIEFormat::GetShortTitle(CZulString& out) const {
    out = m_shortTitle;
    return out;
}

CZulString& CIEFormat::GetExtension(CZulString& out, bool withDot) const {
    out = withDot && !m_extension.IsEmpty() ? CZulString(L".") + m_extension : m_extension;
    return out;
}

bool CIEFormat::HasDataType(int n) const { return HasBit(m_dataTypes, n); }
bool CIEFormat::HasDistanceUnit(int n) const { return HasBit(m_distanceUnits, n); }
bool CIEFormat::HasAngleUnit(int n) const { return HasBit(m_angleUnits, n); }
bool CIEFormat::IsParameterSet(int n) const { return HasBit(m_parameters, n); }

CIEDataTypeInfo::CIEDataTypeInfo(int dataType, const CZulString& name, int direction, uint64_t configurations,
                                 uint64_t usingModes)
    : CIESupportableItem(name, direction, configurations, usingModes), m_dataType(dataType) {}

bool CIEDataTypeInfo::IsPointKind() const {
    return m_dataType == IEDT_POINTS || m_dataType == IEDT_POINT_LISTS || m_dataType == IEDT_MULTIPLE;
}

bool CIEDataTypeInfo::IsLineKind() const { return m_dataType == IEDT_LINES || m_dataType == IEDT_MULTIPLE; }

bool CIEDataTypeInfo::IsAlignmentKind() const {
    switch (m_dataType) {
    case IEDT_PARCELS:
    case IEDT_H_ALIGNMENTS:
    case IEDT_V_ALIGNMENTS:
    case IEDT_X_SECTIONS:
    case IEDT_ROADS:
    case IEDT_MULTIPLE: return true;
    default: return false;
    }
}
