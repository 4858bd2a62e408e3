// What the framework knows of one file format before any plug-in is loaded, and of one
// kind of job data that can be chosen: identity, texts, direction, plug-in names and the
// sets (member n of an enumeration is bit n of a 64-bit set, IEUtils::BitOf).
#pragma once

#include <cstdint>

#include "baseutil/zul_com.h"
#include "baseutil/zul_string.h"
#include "xchglib/ieDefinitions/IESettings.h"

using zul_text::CZulString;

// Which way a format works; also the operation asked for in suitability tests.
enum EIEFormatDirection : int { IEFD_IMPORT = 0, IEFD_EXPORT = 1, IEFD_IMPORT_EXPORT = 2 };

enum EIEConfiguration : int { IECFG_REGULAR = 0, IECFG_ONBOARD = 1, IECFG_JAPAN = 2, IECFG_CONTRACTOR = 3 };
constexpr int kIEConfigurationCount = 4;

enum EIEUsingMode : int { IEUM_EXPORT_IN_JAPAN = 0, IEUM_ONBOARD_WITH_SCANNING = 1, IEUM_RESERVED = 2 };
constexpr int kIEUsingModeCount = 3;

constexpr int kIEDataTypeCount = IEDT_MULTIPLE + 1;

enum EIEDistanceUnit : int {
    IEDU_METERS = 0,
    IEDU_USFEET = 1,
    IEDU_IFEET = 2,
    IEDU_USFEETINCHES = 3,
    IEDU_IFEETINCHES = 4,
    IEDU_USCHAINS = 5,
    IEDU_ICHAINS = 6,
    IEDU_MILE = 7,
    IEDU_INCHES = 8,
    IEDU_MILLIMETERS = 9,
    IEDU_CENTIMETERS = 10,
    IEDU_KILOMETERS = 11,
    IEDU_MICROINCHES = 12,
    IEDU_MILS = 13,
    IEDU_IYARDS = 14,
    IEDU_USYARDS = 15,
    IEDU_ANGSTROMS = 16,
    IEDU_NANOMETERS = 17,
    IEDU_MICRONS = 18,
    IEDU_DECIMETERS = 19,
    IEDU_DECAMETERS = 20,
    IEDU_HECTOMETER = 21,
    IEDU_GIGAMETERS = 22,
    IEDU_ASTRONOMICAL_UNITS = 23,
    IEDU_LIGHT_YEARS = 24,
    IEDU_PARSECS = 25,
    IEDU_ANY_UNITS = 26,
};
constexpr int kIEDistanceUnitCount = 27;

enum EIEAngleUnit : int {
    IEAU_RADIANS = 0,
    IEAU_GRADS_GONS = 1,
    IEAU_MILS = 2,
    IEAU_DECDEG = 3,
    IEAU_DDDMMSSS = 4,
    IEAU_ANY_UNITS = 5,
};
constexpr int kIEAngleUnitCount = 6;

// Feature switches of a format (bit numbers of its parameter set).
enum EIEFormatParameter : int {
    IEFP_ABILITY_TO_ADD_ATTR_TYPE_TO_ATTR_EXP = 0,
    IEFP_ABILITY_TO_HAVE_ATTR_VALUES_IN_QUOTES_EXP = 1,
    IEFP_ABILITY_TO_USE_NUMERIC_POINT_NAMES_EXP = 2,
    IEFP_ABILITY_TO_USE_ZONES_FOR_XSECTIONS_EXP = 3,
    IEFP_ABILITY_TO_USE_CONTROL_CODES_AS_NOTES_EXP = 4,
    IEFP_ABILITY_TO_USE_DESCRIPTION_AS_ATTR_EXP = 5,
    IEFP_ABILITY_TO_STORE_VEZ_POINTS_AS_MANUAL_EXP = 6,
    IEFP_ABILITY_TO_DEFINE_ATTRIBUTES_USING_EXP = 7,
    IEFP_ABILITY_TO_APPEND_TO_EXISTED_FILE_EXP = 8,
    IEFP_NUMERIC_POINTS_ARE_GENERATED_EXP = 9,
    IEFP_CS_IS_STORED_IN_THE_FILE = 10,
    IEFP_CUSTOM_FIELDS = 11,
    IEFP_CUSTOM_CODE_STYLE_EXP = 12,
    IEFP_AUTODESK_SETTINGS_EXP = 13,
    IEFP_CODE_STRING_POINTS_ARRAY_EXP = 14,
    IEFP_PHOTO_NOTES = 15,
    IEFP_MULTIPLE_FILES_EXP = 16,
    IEFP_DRAW_DATA_EXP = 17,
    IEFP_PREDEFINED_CODE_WITH_ATTRS_EXP = 18,
    IEFP_PTL_POINTS_EXP = 19,
    IEFP_PTL_SIGN_IN_POINT_NAME_EXP = 20,
    IEFP_VEZ_RAWDATA_EXP = 21,
    IEFP_TS_RAWDATA_EXP = 22,
    IEFP_DL_RAWDATA_EXP = 23,
    IEFP_XSECT_ROADS = 24,
    IEFP_SURVEY_FIND_STA_ROADS_EXP = 25,
    IEFP_MULTIPLE_STAION_POINTS = 26,
    IEFP_PLANE_COORDS_FOR_VEZ_POINTS_EXP = 27,
    IEFP_XYZ_COORDS_IN_VEZ_RAW_DATA_EXP = 28,
    IEFP_NEZ_COV_MATRIX_IN_VEZ_RAW_DATA_EXP = 29,
    IEFP_COORDS_IN_DISPLAY_CS_IN_VEZ_POSITIONS_EXP = 30,
    IEFP_COMPOSITE_LINES_FOR_LINEWORK = 31,
    IEFP_SUPPORT_POINT_LISTS = 32,
    IEFP_POINTS_IN_ALPHABETICAL_ORDER_EXP = 33,
    IEFP_BS_POINT_MUST_EXIST = 34,
    IEFP_V_ALIGNMENT_SUPPORTS_ONLY_ARCS = 35,
    IEFP_V_ALIGNMENT_SUPPORT_ARCS = 36,
    IEFP_V_ALIGNMENT_SUPPORT_LONG_SECTIONS = 37,
    IEFP_V_ALIGNMENT_SUPPORT_VERTICAL_ELEMENTS = 38,
    IEFP_H_ALIGNMENT_SUPPORT_COMPOUND_SPIRALS = 39,
    IEFP_H_ALIGNMENT_DOESNT_SUPPORT_FIXED_AZ_FOR_ARCS = 40,
    IEFP_STAKEOUT_POINTS_FOR_REPORTS_EXP = 41,
    IEFP_REDUCED_TS_RAW_DATA_IS_USED_EXP = 42,
    IEFP_ARP_HEIGHT_IS_USED_IN_VEZ_RAW_DATA_EXP = 43,
    IEFP_MANUAL_POINTS_WITH_RAW_DATA_EXP = 44,
    IEFP_RAW_POINTS_ARE_USED_EXP = 45,
    IEFP_XSECTIONS_SLOPES_ARE_STORED_SEPARATELY_IMP = 46,
    IEFP_CAST_COORDS_TO_WGS_AND_EXPORT_ORIGINAL_POINT = 47,
    IEFP_VEZ_DLF_RAWDATA_EXP = 48,
    IEFP_ARCS_IN_LINEWORK = 49,
    IEFP_BULGES_IN_LINEWORK = 50,
    IEFP_STAKEOUT_TOLERANCE_FILTER = 51,
    IEFP_TS_RAWDATA_HIDE_HAVASD = 52,
    IEFP_STORE_CONTROL_POINTS_IN_LOCALIZATION = 53,
    // Set on the vector-file formats.
    IEFP_VECTOR_FILE_EXP = 54,
};
constexpr int kIEFormatParameterCount = 55;

// Common part of formats and data-type entries, so both pass the same suitability test.
class CIESupportableItem {
public:
    CIESupportableItem(const CZulString& name, int direction, uint64_t configurations, uint64_t usingModes);
    CIESupportableItem(const CIESupportableItem&) = default;
    CIESupportableItem& operator=(const CIESupportableItem&) = delete;
    virtual const CZulString& GetName() const { return m_name; }
    virtual int GetDirection() const { return m_direction; }
    virtual bool HasConfiguration(int n) const;
    virtual bool HasUsingMode(int n) const;
    virtual ~CIESupportableItem() = default;

    // operation 0 import, 1 export, 2 both; every wanted configuration must be the item's
    // and every using mode the item needs must be enabled.
    bool IsSuitable(int operation, uint64_t wantedConfigurations, uint64_t enabledUsingModes) const;

    uint64_t GetConfigurations() const { return m_configurations; }
    uint64_t GetUsingModes() const { return m_usingModes; }

private:
    CZulString m_name;
    int m_direction;
    uint64_t m_configurations;
    uint64_t m_usingModes;
};

class CIEFormat : public CIESupportableItem {
public:
    CIEFormat(const GUID* guid, const CZulString& name, int direction, const CZulString& writerPlugin,
              const CZulString& readerPlugin, const CZulString& shortTitle, const CZulString& extension,
              const CZulString& filter, uint64_t configurations, uint64_t usingModes, uint64_t dataTypes,
              uint64_t distanceUnits, uint64_t angleUnits, uint64_t parameters);
    CIEFormat(const CIEFormat&) = default;
    ~CIEFormat() override = default;

    const GUID& GetGUID() const { return m_guid; }
    // Braced, upper-case registry text.
    CZulString& GetGUIDString(CZulString& out) const;
    // The text parses as a GUID equal to this format's.
    bool IsID(const CZulString& guidText) const;
    static bool IsSameID(const CZulString& a, const CZulString& b);
    CZulString& GetPluginName(CZulString& out, bool writer) const;
    CZulString& GetShortTitle(CZulString& out) const;
    const CZulString& GetFilter() const { return m_filter; }
    // An empty extension stays empty with the dot asked for.
    CZulString& GetExtension(CZulString& out, bool withDot) const;
    bool HasDataType(int n) const;
    bool HasDistanceUnit(int n) const;
    bool HasAngleUnit(int n) const;
    bool IsParameterSet(int n) const;
    bool HasDistanceUnits() const { return m_distanceUnits != 0; }
    bool HasAngleUnits() const { return m_angleUnits != 0; }

    uint64_t GetDataTypes() const { return m_dataTypes; }
    uint64_t GetDistanceUnits() const { return m_distanceUnits; }
    uint64_t GetAngleUnits() const { return m_angleUnits; }
    uint64_t GetParameters() const { return m_parameters; }

private:
    GUID m_guid;
    CZulString m_writerPlugin;
    CZulString m_readerPlugin;
    CZulString m_shortTitle;
    CZulString m_extension;
    CZulString m_filter;
    uint64_t m_dataTypes;
    uint64_t m_distanceUnits;
    uint64_t m_angleUnits;
    uint64_t m_parameters;
};

class CIEDataTypeInfo : public CIESupportableItem {
public:
    CIEDataTypeInfo(int dataType, const CZulString& name, int direction, uint64_t configurations, uint64_t usingModes);
    CIEDataTypeInfo(const CIEDataTypeInfo&) = default;
    ~CIEDataTypeInfo() override = default;

    int GetDataType() const { return m_dataType; }
    bool IsPointKind() const;
    bool IsLineKind() const;
    bool IsAlignmentKind() const;

private:
    int m_dataType;
};

namespace IEUtils {
// Only bit n % 256 set; 0 for 64 to 255.
uint64_t BitOf(unsigned n);
// GUID text parsed with the platform's parser; false when it is no braced GUID.
bool ParseGUID(const CZulString& text, GUID& guid);
} // namespace IEUtils
