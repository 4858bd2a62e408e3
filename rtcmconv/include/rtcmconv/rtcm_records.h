// RTCM 3 transformation messages as the receiver connection decodes them (raw integers
// in the units of the message fields), and the records the converter builds from them.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "rtcmgrids/rtcm_ellipsoid.h"


namespace zul::cs::rtcm2gff {

using zul::cs::geodesy::Ellipsoid;
using zul_text::CZulString;
using zul_text::CZulStringA;

// Helmert / abridged Molodenski transformation.
struct Rtcm1021 {
    int32_t latitudeOrigin = 0;      // 2 arc-seconds
    int32_t longitudeOrigin = 0;     // 2 arc-seconds
    uint32_t latitudeExtension = 0;  // 2 arc-seconds; 0 means pi
    uint32_t longitudeExtension = 0; // 2 arc-seconds; 0 means 2 pi
    int32_t dX = 0, dY = 0, dZ = 0;  // 0.001 m
    int32_t R1 = 0, R2 = 0, R3 = 0;  // 0.00002 arc-seconds
    int32_t dS = 0;                  // 0.00001 ppm
    uint32_t sourceSemiMajor = 0;    // minus 6 370 000 m, 0.001 m
    uint32_t sourceSemiMinor = 0;    // minus 6 350 000 m, 0.001 m
    uint32_t targetSemiMajor = 0;
    uint32_t targetSemiMinor = 0;
    int32_t systemId = 0;
    uint32_t utilizedIndicator = 0; // bit 0 message 1023 ... bit 4 1027
    int32_t plateNumber = 0;
    int32_t computationIndicator = 0;
    int32_t heightIndicator = 0;
    int32_t horizontalQuality = 0;
    int32_t verticalQuality = 0;
    int32_t sourceNameLength = 0;
    CZulStringA sourceName; // ISO 8859-1
    int32_t targetNameLength = 0;
    CZulStringA targetName; // ISO 8859-1
};

// Molodenski-Badekas transformation: accepted and refused.
struct Rtcm1022 {
    int32_t systemId = 0;
    uint32_t utilizedIndicator = 0;
};

// What GetUtilizedMessageInfo reads of a 1021 or 1022.
struct RtcmBasicTransformMessage {
    int32_t systemId = 0;
    uint32_t utilizedIndicator = 0;
    RtcmBasicTransformMessage() = default;
    RtcmBasicTransformMessage(const Rtcm1021& m) : systemId(m.systemId), utilizedIndicator(m.utilizedIndicator) {}
    RtcmBasicTransformMessage(const Rtcm1022& m) : systemId(m.systemId), utilizedIndicator(m.utilizedIndicator) {}
};

// The leading fields of both residual messages.
struct RtcmResidualHead {
    int32_t systemId = 0;
    uint8_t horizontalShift = 0;
    uint8_t verticalShift = 0;
    int32_t horizontalInterpolation = 0;
    int32_t verticalInterpolation = 0;
    int32_t unread[3] = {};
};

// Residuals, ellipsoidal grid representation.
struct Rtcm1023 : RtcmResidualHead {
    int32_t latitudeOrigin = 0;  // 0.5 arc-seconds
    int32_t longitudeOrigin = 0; // 0.5 arc-seconds
    uint32_t latitudeSpacing = 0;
    uint32_t longitudeSpacing = 0;
    int32_t meanLatitudeOffset = 0;      // 0.001 arc-seconds
    int32_t meanLongitudeOffset = 0;     // 0.001 arc-seconds
    int32_t meanHeightOffset = 0;        // 0.01 m
    int32_t latitudeResiduals[16] = {};  // 0.00003 arc-seconds
    int32_t longitudeResiduals[16] = {}; // 0.00003 arc-seconds
    int32_t heightResiduals[16] = {};    // 0.001 m
};

// Residuals, plane grid representation.
struct Rtcm1024 : RtcmResidualHead {
    int32_t northingOrigin = 0;     // 10 m
    uint32_t eastingOrigin = 0;     // 10 m
    uint32_t northingSpacing = 0;   // 10 m
    uint32_t eastingSpacing = 0;    // 10 m
    int32_t meanNorthingOffset = 0; // 0.01 m
    int32_t meanEastingOffset = 0;
    int32_t meanHeightOffset = 0;
    int32_t northingResiduals[16] = {}; // 0.001 m
    int32_t eastingResiduals[16] = {};
    int32_t heightResiduals[16] = {};
};

// Projection parameters.
struct Rtcm1025 {
    int32_t systemId = 0;
    int32_t projectionType = 0;  // RTCM projection type code, 1 to 11
    int64_t latitudeOrigin = 0;  // 0.000000011 degrees
    int64_t longitudeOrigin = 0; // 0.000000011 degrees
    uint32_t scaleFactor = 0;    // minus 993 000 ppm, 0.00001 ppm
    uint64_t falseEasting = 0;   // 0.001 m
    int64_t falseNorthing = 0;   // 0.001 m
};

struct Rtcm1026 {
    int32_t systemId = 0;
};
struct Rtcm1027 {
    int32_t systemId = 0;
};

struct UtilizedMsgInfo {
    bool has1023 = false;
    bool has1024 = false;
    bool has1025 = false;
    bool has1026 = false;
    bool has1027 = false;
    uint32_t systemId = 0xFFFFFFFFu;
};

struct MsgUtilized {
    const Rtcm1021* msg1021 = nullptr;
    const Rtcm1022* msg1022 = nullptr;
    const Rtcm1023* msg1023 = nullptr;
    const Rtcm1024* msg1024 = nullptr;
    const Rtcm1025* msg1025 = nullptr;
    const Rtcm1026* msg1026 = nullptr;
    const Rtcm1027* msg1027 = nullptr;
    UtilizedMsgInfo info;
};

struct RTCMResidualGrid {
    bool vertShift = false;
    bool horShift = false;
    int32_t horInterpolation = 0;
    int32_t vertInterpolation = 0;
    double originLat = 0.0; // or northing
    double originLon = 0.0; // or easting
    double meanOffsets[3] = {};
    double latResiduals[16] = {};
    double lonResiduals[16] = {};
    double heightResiduals[16] = {};
    zul::cs::geodesy::CGeodesyGrid area;
};

struct DatumData {
    Ellipsoid sourceEllipsoid;
    Ellipsoid targetEllipsoid;
    CZulString targetDatumName;
    CZulString sourceDatumName;
    double parameters[13] = {};
    double areaOfValidity[4] = {}; // south, latitude extent, west, longitude extent
    double latitudeOrigin = 0.0;
    double longitudeOrigin = 0.0;
    uint32_t computationIndicator = 0;
    uint32_t heightIndicator = 0;
    RTCMResidualGrid residuals;
    CZulString ellipsoidName;
};

struct ProjectionData {
    CZulString typeName;
    CZulString projectionName;
    CZulString datumName;
    CZulString regionName;
    RTCMResidualGrid residuals;
    bool hasResiduals = false;
};

struct CustomDatumData {
    CZulString ellipsoidName;
    CZulString datumName;
    CZulString reserved;
    CZulString pluginFile;
};

struct CustomProjectionData {
    CZulString gridName;
    CZulString reserved;
    CZulString pluginFile;
    CZulString datumName;
    CZulString projectionName;
    CZulString unitName;
    CZulString callerData;
};

// Scaling from message units.
namespace scale {
constexpr double kArcSecond = 3.14159265358979323846 / (180.0 * 3600.0);
inline double From2ArcSeconds(int64_t raw) { return double(raw) * 2.0 * kArcSecond; }
inline double FromHalfArcSeconds(int64_t raw) { return double(raw) * 0.5 * kArcSecond; }
inline double SemiMajor(uint32_t raw) { return 6370000.0 + raw * 0.001; }
inline double SemiMinor(uint32_t raw) { return 6350000.0 + raw * 0.001; }
inline double Rtcm1025Degrees(int64_t raw) { return double(raw) * 0.000000011; }
inline double Rtcm1025Scale(uint32_t raw) { return (993000.0 + raw * 0.00001) * 0.000001; }
inline double Rtcm1025Metres(int64_t raw) { return double(raw) * 0.001; }
} // namespace scale

// The residual grid of a 1023 (radians, metres) and of a 1024 (metres).
void ParseDatumResiduals(const Rtcm1023& m, RTCMResidualGrid& grid);
void ParseProjectionResiduals(const Rtcm1024& m, RTCMResidualGrid& grid);

} // namespace zul::cs::rtcm2gff
