// The words of the format settings file for the members of each set, indexed by member.
#pragma once

#include "xchglib/ieDefinitions/IEFormat.h"

namespace IEKeywords {

inline const wchar_t* const kDirections[] = {L"Import", L"Export", L"ImportExport"};
inline const wchar_t* const kConfigurations[kIEConfigurationCount] = {L"REGULAR", L"ONBOARD", L"JAPAN", L"CONTRACTOR"};
// Using mode 2 is never needed by a format and has no word in the file.
inline const wchar_t* const kUsingModes[] = {L"EXPORT_IN_JAPAN", L"ONBOARD_WITH_SCANNING"};
inline const wchar_t* const kDataTypes[kIEDataTypeCount] = {
    L"POINTS",
    L"CODES",
    L"LINES",
    L"AREAS",
    L"PARCELS",
    L"H_ALIGNMENTS",
    L"V_ALIGNMENTS",
    L"X_SECTIONS",
    L"ROAD_STRINGS",
    L"ROADS",
    L"SURFACES",
    L"POINT_LISTS",
    L"X_SECTION_TEMPLATES",
    L"ROAD_SURVEY",
    L"LOCALIZATION",
    L"SCANNING_DATA",
    L"JOB_HISTORY",
    L"LAYER_STATES",
    L"RAW_DATA",
    L"STAKE_REPORTS",
    L"STA_EQUATION_SETS",
    L"FIELD_REPORTS",
    L"MULTIPLE",
};
inline const wchar_t* const kDistanceUnits[kIEDistanceUnitCount] = {
    L"METERS",      L"USFEET",     L"IFEET",      L"USFEETINCHES", L"IFEETINCHES", L"USCHAINS",
    L"ICHAINS",     L"MILE",       L"INCHES",     L"MILLIMETERS",  L"CENTIMETERS", L"KILOMETERS",
    L"MICROINCHES", L"MILS",       L"IYARDS",     L"USYARDS",      L"ANGSTROMS",   L"NANOMETERS",
    L"MICRONS",     L"DECIMETERS", L"DECAMETERS", L"HECTOMETER",   L"GIGAMETERS",  L"ASTRONOMICAL_UNITS",
    L"LIGHT_YEARS", L"PARSECS",    L"ANY_UNITS",
};
inline const wchar_t* const kAngleUnits[kIEAngleUnitCount] = {L"RADIANS", L"GRADS_GONS", L"MILS",
                                                              L"DECDEG",  L"DDDMMSSS",   L"ANY_UNITS"};
inline const wchar_t* const kParameters[kIEFormatParameterCount] = {
    L"ABILITY_TO_ADD_ATTR_TYPE_TO_ATTR_EXP",
    L"ABILITY_TO_HAVE_ATTR_VALUES_IN_QUOTES_EXP",
    L"ABILITY_TO_USE_NUMERIC_POINT_NAMES_EXP",
    L"ABILITY_TO_USE_ZONES_FOR_XSECTIONS_EXP",
    L"ABILITY_TO_USE_CONTROL_CODES_AS_NOTES_EXP",
    L"ABILITY_TO_USE_DESCRIPTION_AS_ATTR_EXP",
    L"ABILITY_TO_STORE_VEZ_POINTS_AS_MANUAL_EXP",
    L"ABILITY_TO_DEFINE_ATTRIBUTES_USING_EXP",
    L"ABILITY_TO_APPEND_TO_EXISTED_FILE_EXP",
    L"NUMERIC_POINTS_ARE_GENERATED_EXP",
    L"CS_IS_STORED_IN_THE_FILE",
    L"CUSTOM_FIELDS",
    L"CUSTOM_CODE_STYLE_EXP",
    L"AUTODESK_SETTINGS_EXP",
    L"CODE_STRING_POINTS_ARRAY_EXP",
    L"PHOTO_NOTES",
    L"MULTIPLE_FILES_EXP",
    L"DRAW_DATA_EXP",
    L"PREDEFINED_CODE_WITH_ATTRS_EXP",
    L"PTL_POINTS_EXP",
    L"PTL_SIGN_IN_POINT_NAME_EXP",
    L"VEZ_RAWDATA_EXP",
    L"TS_RAWDATA_EXP",
    L"DL_RAWDATA_EXP",
    L"XSECT_ROADS",
    L"SURVEY_FIND_STA_ROADS_EXP",
    L"MULTIPLE_STAION_POINTS",
    L"PLANE_COORDS_FOR_VEZ_POINTS_EXP",
    L"XYZ_COORDS_IN_VEZ_RAW_DATA_EXP",
    L"NEZ_COV_MATRIX_IN_VEZ_RAW_DATA_EXP",
    L"COORDS_IN_DISPLAY_CS_IN_VEZ_POSITIONS_EXP",
    L"COMPOSITE_LINES_FOR_LINEWORK",
    L"SUPPORT_POINT_LISTS",
    L"POINTS_IN_ALPHABETICAL_ORDER_EXP",
    L"BS_POINT_MUST_EXIST",
    L"V_ALIGNMENT_SUPPORTS_ONLY_ARCS",
    L"V_ALIGNMENT_SUPPORT_ARCS",
    L"V_ALIGNMENT_SUPPORT_LONG_SECTIONS",
    L"V_ALIGNMENT_SUPPORT_VERTICAL_ELEMENTS",
    L"H_ALIGNMENT_SUPPORT_COMPOUND_SPIRALS",
    L"H_ALIGNMENT_DOESNT_SUPPORT_FIXED_AZ_FOR_ARCS",
    L"STAKEOUT_POINTS_FOR_REPORTS_EXP",
    L"REDUCED_TS_RAW_DATA_IS_USED_EXP",
    L"ARP_HEIGHT_IS_USED_IN_VEZ_RAW_DATA_EXP",
    L"MANUAL_POINTS_WITH_RAW_DATA_EXP",
    L"RAW_POINTS_ARE_USED_EXP",
    L"XSECTIONS_SLOPES_ARE_STORED_SEPARATELY_IMP",
    L"CAST_COORDS_TO_WGS_AND_EXPORT_ORIGINAL_POINT",
    L"VEZ_DLF_RAWDATA_EXP",
    L"ARCS_IN_LINEWORK",
    L"BULGES_IN_LINEWORK",
    L"STAKEOUT_TOLERANCE_FILTER",
    L"TS_RAWDATA_HIDE_HAVASD",
    L"STORE_CONTROL_POINTS_IN_LOCALIZATION",
    // Older files were read with this word for bit 18 but written with the one above;
    // bit 54 once had no word, so its formats lost it on the way through the file.
    L"VECTOR_FILE_EXP",
};
// Also read as bit 18.
inline const wchar_t kPredefinedCodeStyleAlias[] = L"PREDEFINED_CODE_STYLE_EXP";

} // namespace IEKeywords
