// A point's stations as inputs of the weighted average, and the average itself.
#pragma once

#include <functional>
#include <vector>

#include "jobstore/points/DezDbxSoPoint.h"

struct TStationForAverage {
    TStationCoordsRec station;
    bool useInWA = false;
    bool canSwitch = false;
    // xx, yy, zz, xy, xz, yz.
    double precision[6] = {0, 0, 0, 0, 0, 0};
    // 1 the observation's full precision, 4 only its horizontal and vertical values.
    int precisionKind = 1;
};

// The average of the used, switchable stations; false for an empty list or when the first
// station is not a measured one.
bool AverageStationCoords(zul::csx::CUserCoords& out, const std::vector<TStationForAverage>& stations);
int CountSwitchableAverageStations(const std::vector<TStationForAverage>& stations);

// The precision a station's observations give it for the average (kind 1 the full
// covariance, 4 only the height variance); false when it has none. The observation stores
// install their reader; without one every station reads as having none.
using TStationPrecisionReader = std::function<bool(VeltraJob* job, int stationId, double precision[6], int& kind)>;
void SetStationPrecisionReader(TStationPrecisionReader reader);
bool ReadStationPrecision(VeltraJob* job, int stationId, double precision[6], int& kind);
