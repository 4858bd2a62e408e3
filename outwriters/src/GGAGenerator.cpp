#include "outwriters/GGAGenerator.h"

#include <cmath>

#include "OutText.h"
#include "baseutil/zul_memory.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulStringA;

namespace {

// ddmm.mmmmmmm (latitude, 4 integer digits) or dddmm.mmmmmmm (longitude, 5).
CZulStringA DegreesMinutes(double value, int integerDigits) {
    double whole = std::trunc(std::fabs(value));
    double minutes = (std::fabs(value) - whole) * 60.0;
    // Minutes that print as 60 at the seventh decimal belong to the next degree.
    if (std::round(minutes * 1e7) >= 60.0 * 1e7) {
        whole += 1.0;
        minutes = 0.0;
    }
    CZulStringA text;
    text.Format("%04.7lf", whole * 100.0 + minutes);
    int point = text.Find('.');
    if (point < 0) point = text.GetLength();
    for (; point < integerDigits; ++point) text.Insert(0, '0');
    return text;
}

} // namespace

void GGAGenerator::operator delete(void* block) { zul_free(block); }

bool GGAGenerator::MakeSentence(CZulStringA& out, bool degreesMinutes, int hours, int minutes, int seconds,
                                double latitude, double longitude, double height, int satellites, int fixQuality,
                                double hdop, int ageOfCorrections, int referenceStationId) {
    CZulStringA lat, lon;
    if (degreesMinutes) {
        lat = DegreesMinutes(latitude, 4);
        lon = DegreesMinutes(longitude, 5);
    } else {
        lat.Format("%.4lf", std::fabs(latitude));
        lon.Format("%.4lf", std::fabs(longitude));
    }
    CZulStringA altitude, age, station;
    altitude.Format("%5.4lf", height);
    if (ageOfCorrections != -1) age.Format("%.1lf", static_cast<double>(ageOfCorrections));
    if (referenceStationId != -1) station.Format("%d", referenceStationId);
    CZulStringA sentence;
    sentence.Format("$GPGGA,%02d%02d%02d.00,%s,%c,%s,%c,%d,%02d,%.2lf,%s,%c,%.4lf,%c,%s,%s", hours, minutes, seconds,
                    lat, latitude > 0.0 ? 'N' : 'S', lon, longitude > 0.0 ? 'E' : 'W', fixQuality, satellites, hdop,
                    altitude, 'M', 0.0, 'M', age, station);
    if (sentence.GetLength() >= 256) zul_AssertFailed("GGAGenerator", 165, "GGA sentence of 256 characters or more");
    unsigned checksum = 0;
    for (int i = 1; i < sentence.GetLength(); ++i) checksum ^= static_cast<unsigned char>(sentence[i]);
    sentence.AppendFormat("*%02X\r\n", checksum);
    out = sentence;
    return true;
}

extern "C" GGAGenerator* CreateGGAGenerator() { return zul_outwriters::MakeOnHeap<GGAGenerator>(); }
