// The RTCM datum (".dff") and projection (".prj") key files: names, the file object the
// plug-in owns and shares, and writing, extending and merging them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "baseutil/zul_string.h"
#include "rtcmgrids/rtcm_status.h"
#include "settingsreg/settingsreg.h"

namespace zul::cs::rtcm {

using zul_settings::TGenericRegistryFile;
using zul_settings::TGenericRegistryKey;
using zul_text::CZulString;
using zul_text::CZulStringA;

inline constexpr const wchar_t* kRtcmRootName = L"Orvane RTCM System";
inline constexpr unsigned kRtcmFileMode = 97;
inline constexpr const wchar_t* kDatumExtension = L".dff";
inline constexpr const wchar_t* kProjectionExtension = L".prj";
inline constexpr const wchar_t* kDatumSubFolder = L"/geo/datums/RTCMData/";
inline constexpr const wchar_t* kProjectionSubFolder = L"/geo/projections/RTCMData/";

// Names of the keys and values of an area.
namespace keys {
inline constexpr const wchar_t* kStandardDatum = L"StandardDatum";
inline constexpr const wchar_t* kTargetDatum = L"TargetDatum";
inline constexpr const wchar_t* kEllipsoid = L"Ellipsoid";
inline constexpr const wchar_t* kStandardMethod = L"StandardMethod";
inline constexpr const wchar_t* kDatumStandardParameters = L"DatumStandardParameters";
inline constexpr const wchar_t* kRefDatumName = L"RTCMRefDatumName";
inline constexpr const wchar_t* kRefEllipsoid = L"RefEllipsoid";
inline constexpr const wchar_t* kBoundariesStandardDatum = L"BoundariesStandardDatum";
inline constexpr const wchar_t* kHtIndicator = L"HtIndicator";
inline constexpr const wchar_t* kNRows = L"NRowsT";
inline constexpr const wchar_t* kNCols = L"NColsT";
inline constexpr const wchar_t* kBoundariesTargetDatum = L"BoundariesTargetDatum";
inline constexpr const wchar_t* kApplyHorShifts = L"DoApplyHorShiftsForAreaIndex";
inline constexpr const wchar_t* kApplyVertShifts = L"DoApplyVertShiftsForAreaIndex";
inline constexpr const wchar_t* kHorInterpolation = L"HorInterpolationForAreaIndex";
inline constexpr const wchar_t* kVertInterpolation = L"VertInterpolationForAreaIndex";
inline constexpr const wchar_t* kMeanValue = L"dMeanValue";
inline constexpr const wchar_t* kLatData = L"dNdLatData";
inline constexpr const wchar_t* kLonData = L"dEdLonData";
inline constexpr const wchar_t* kHeightData = L"dHData";
inline constexpr const wchar_t* kStandardPrj = L"StandardPrj";
inline constexpr const wchar_t* kTableProj = L"TableProj";
inline constexpr const wchar_t* kProjName = L"RTCMProjName";
inline constexpr const wchar_t* kDatumName = L"DatumName";
inline constexpr const wchar_t* kPrjType = L"PrjType";
inline constexpr const wchar_t* kPrjStandardParameters = L"PrjStandardParameters";
} // namespace keys

enum class ERtcmFileKind { Datum, Projection };

// RTCM_E_DATUM_FILE or RTCM_E_PRJ_FILE.
long RtcmFileError(ERtcmFileKind kind);
// "rtcm_datumName" or "rtcm_projectionName".
const wchar_t* RtcmEntryValueName(ERtcmFileKind kind);
// The program data folder followed by the kind's sub-folder.
CZulString DefaultRtcmFolder(ERtcmFileKind kind);

// One key file as the plug-in holds it: loaded from its path on construction.
class TCSInFileKey : public TGenericRegistryFile {
public:
    explicit TCSInFileKey(const CZulString& path);
    ~TCSInFileKey() override;
};
// Plug-in and converter share a file object; a reload in the plug-in drops only its own
// reference, so an object somebody holds (and may have locked) stays alive.
using TCSInFileKeyPtr = std::shared_ptr<TCSInFileKey>;

// Writes the values of one area into its freshly made key; 0 or an error code.
using RtcmAreaWriter = std::function<long(TGenericRegistryKey& area)>;

// A new key file at `path`: root, the entry `entryName` with its name value, and one
// area. 0, or the kind's file error, or RTCM_E_VALUE when a value or the file cannot be
// written.
long CreateRtcmKeyFile(const CZulString& path, ERtcmFileKind kind, const CZulString& entryName,
                       const CZulString& areaName, const RtcmAreaWriter& writer);
// Adds an area after the existing ones of a loaded file and saves it; an area of that
// name is never written twice (0). The caller holds the file's mutex.
long AddRtcmArea(TGenericRegistryFile& file, ERtcmFileKind kind, const CZulString& areaName,
                 const RtcmAreaWriter& writer);
// Copies the areas of the key file at `sourcePath` that `target` lacks before the
// target's areas and saves the target; locks the target's mutex throughout.
long MergeRtcmKeyFiles(TGenericRegistryFile& target, const CZulString& sourcePath, ERtcmFileKind kind);
// The key-copying step of the merge: both entries must be valid.
long MergeRtcmEntries(TGenericRegistryKey& target, const TGenericRegistryKey& source, ERtcmFileKind kind);

// The values of one datum area as they are stored.
struct TRtcmDatumAreaValues {
    // StandardDatum
    double targetAxes[2] = {}; // semi-major, semi-minor axis (metres)
    uint32_t standardMethod = 0;
    double parameters[13] = {}; // dX, dY, dZ (m), R1, R2, R3 (arc-seconds), dS (ppm), six zeros
    CZulString refDatumName;
    double refAxes[2] = {};
    double standardBounds[4] = {}; // south, latitude extent, west, longitude extent (radians)
    int8_t heightIndicator = 0;
    // TargetDatum
    double targetBounds[6] = {}; // south, latitude extent, west, longitude extent, steps (radians)
    bool applyHorShifts = false;
    bool applyVertShifts = false;
    int8_t horInterpolation = 0;
    int8_t vertInterpolation = 0;
    double meanOffsets[3] = {};
    double latResiduals[16] = {};
    double lonResiduals[16] = {};
    double heightResiduals[16] = {};
};
// Writes the two keys and every value of a datum area in their stored order; 0, or
// RTCM_E_VALUE at the first value that cannot be written.
long WriteDatumAreaValues(TGenericRegistryKey& area, const TRtcmDatumAreaValues& values);

// A broadcast name (ISO 8859-1 bytes) as wide text.
CZulString Latin1ToWide(const CZulStringA& text);
// Letter or digit by the Unicode classes (L*, Nd), whatever the process locale.
bool IsRtcmNameChar(wchar_t ch);
// Key-file title of a target datum: every other character "_", then each run of equal
// characters reduced to one.
CZulString SanitizeRtcmName(const CZulString& name);
// Source datum name: "WGS84", "ETRS89" or "ITRF" when it contains one (in that order of
// preference), else unchanged.
CZulString NormalizeSourceDatumName(const CZulString& name);

} // namespace zul::cs::rtcm
