#include "rtcmconv/rtcm_records.h"

namespace zul::cs::rtcm2gff {

namespace {

// Residuals and mean offsets common to both grid kinds.
template <class M>
void FillGrid(const M& m, RTCMResidualGrid& g) {
    g.horShift = m.horizontalShift != 0;
    g.vertShift = m.verticalShift != 0;
    g.horInterpolation = m.horizontalInterpolation;
    g.vertInterpolation = m.verticalInterpolation;
    for (int i = 0; i < 16; ++i) g.heightResiduals[i] = m.heightResiduals[i] * 0.001;
    g.meanOffsets[2] = m.meanHeightOffset * 0.01;
}

} // namespace

void ParseDatumResiduals(const Rtcm1023& m, RTCMResidualGrid& g) {
    FillGrid(m, g);
    const double halfSecond = 0.5 * scale::kArcSecond;
    g.originLat = m.latitudeOrigin * halfSecond;
    g.originLon = m.longitudeOrigin * halfSecond;
    // The origin is the grid's centre; computed in message units, then scaled.
    g.area.south = (m.latitudeOrigin - 1.5 * m.latitudeSpacing) * halfSecond;
    g.area.extentNS = 3.0 * m.latitudeSpacing * halfSecond;
    g.area.west = (m.longitudeOrigin - 1.5 * m.longitudeSpacing) * halfSecond;
    g.area.extentEW = 3.0 * m.longitudeSpacing * halfSecond;
    g.area.stepNS = m.latitudeSpacing * halfSecond;
    g.area.stepEW = m.longitudeSpacing * halfSecond;
    g.meanOffsets[0] = m.meanLatitudeOffset * 0.001 * scale::kArcSecond;
    g.meanOffsets[1] = m.meanLongitudeOffset * 0.001 * scale::kArcSecond;
    for (int i = 0; i < 16; ++i) {
        g.latResiduals[i] = m.latitudeResiduals[i] * 0.00003 * scale::kArcSecond;
        g.lonResiduals[i] = m.longitudeResiduals[i] * 0.00003 * scale::kArcSecond;
    }
}

void ParseProjectionResiduals(const Rtcm1024& m, RTCMResidualGrid& g) {
    FillGrid(m, g);
    // Whole metres first, in 64 bits, then doubles.
    const int64_t north = int64_t(m.northingOrigin) * 10, east = int64_t(m.eastingOrigin) * 10;
    const int64_t stepN = int64_t(m.northingSpacing) * 10, stepE = int64_t(m.eastingSpacing) * 10;
    g.originLat = double(north);
    g.originLon = double(east);
    g.area = {double(north) - 1.5 * double(stepN),
              3.0 * double(stepN),
              double(east) - 1.5 * double(stepE),
              3.0 * double(stepE),
              double(stepN),
              double(stepE)};
    g.meanOffsets[0] = m.meanNorthingOffset * 0.01;
    g.meanOffsets[1] = m.meanEastingOffset * 0.01;
    for (int i = 0; i < 16; ++i) {
        g.latResiduals[i] = m.northingResiduals[i] * 0.001;
        g.lonResiduals[i] = m.eastingResiduals[i] * 0.001;
    }
}

} // namespace zul::cs::rtcm2gff
