// Result codes of the RTCM plug-in and converter: one meaning each across both libraries.
#pragma once

namespace zul::cs::rtcm {

constexpr long RTCM_OK = 0;
constexpr long RTCM_NOTHING_DONE = 1;
constexpr long RTCM_E_FAIL = static_cast<long>(0x80004005L);
constexpr long RTCM_E_DATUM_FILE = static_cast<long>(0x80040632L);        // datum file missing, unusable, no entry
constexpr long RTCM_E_RESIDUALS_MISSING = static_cast<long>(0x80040633L); // a 1023 announced or needed, none given
constexpr long RTCM_E_VALUE = static_cast<long>(0x80040634L);             // a value missing, wrong, not written/saved
constexpr long RTCM_E_METHOD = static_cast<long>(0x80040635L);            // computation method not supported
constexpr long RTCM_E_FOLDER = static_cast<long>(0x80040636L);            // folder cannot be created
constexpr long RTCM_E_NO_AREA = static_cast<long>(0x80040637L);           // position in no area
constexpr long RTCM_E_PRJ_RESIDUALS_MISSING = static_cast<long>(0x80040639L);
constexpr long RTCM_E_PRJ_FILE = static_cast<long>(0x80040640L); // the same as RTCM_E_DATUM_FILE for projections
constexpr long RTCM_E_NO_DATUM_MESSAGE = static_cast<long>(0x80040642L);
constexpr long RTCM_E_NO_TARGET_NAME = static_cast<long>(0x80040643L);
constexpr long RTCM_E_PLUGIN = static_cast<long>(0x80040644L); // rtcmgrids or an entry point missing

} // namespace zul::cs::rtcm
