// NMEA 0183 GGA sentences (fix data) for the receiver link.
#pragma once

#include "baseutil/zul_string.h"

class GGAGenerator {
public:
    GGAGenerator() = default;
    GGAGenerator(const GGAGenerator&) = delete;
    GGAGenerator& operator=(const GGAGenerator&) = delete;
    virtual ~GGAGenerator() = default;

    // degreesMinutes: ddmm.mmmmmmm / dddmm.mmmmmmm, else decimal degrees. -1 for an unknown
    // age or station leaves the field empty. The sentence ends with "*hh" and CR LF.
    virtual bool MakeSentence(zul_text::CZulStringA& out, bool degreesMinutes, int hours, int minutes, int seconds,
                              double latitude, double longitude, double height, int satellites, int fixQuality,
                              double hdop, int ageOfCorrections, int referenceStationId);

    // Made by the factory on the base library's heap.
    static void operator delete(void* block);
};

extern "C" GGAGenerator* CreateGGAGenerator();
