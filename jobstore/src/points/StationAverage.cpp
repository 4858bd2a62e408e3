#include "jobstore/points/StationAverage.h"

#include <algorithm>

#include "jobstore/recompute/CsxWa.h"

bool AverageStationCoords(zul::csx::CUserCoords& out, const std::vector<TStationForAverage>& stations) {
    if (stations.empty() || !IsMeasuredStationType(stations.front().station.stationType)) return false;
    CCsxWa average;
    for (const TStationForAverage& s : stations)
        if (s.canSwitch && s.useInWA) average.add(s.station.coords, s.precision, s.precisionKind);
    return average.mergeWithStored(out, stations.front().station.coords);
}

int CountSwitchableAverageStations(const std::vector<TStationForAverage>& stations) {
    return static_cast<int>(
        std::count_if(stations.begin(), stations.end(), [](const TStationForAverage& s) { return s.canSwitch; }));
}
