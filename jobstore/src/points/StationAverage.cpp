#include "jobstore/points/StationAverage.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "baseutil/zul_trace.h"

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

namespace {
std::mutex& ReaderLock() {
    static std::mutex lock;
    return lock;
}
TStationPrecisionReader& Reader() {
    static TStationPrecisionReader reader;
    return reader;
}
} // namespace

void SetStationPrecisionReader(TStationPrecisionReader reader) {
    std::lock_guard<std::mutex> guard(ReaderLock());
    Reader() = std::move(reader);
}

bool ReadStationPrecision(VeltraJob* job, int stationId, double precision[6], int& kind) {
    TStationPrecisionReader reader;
    {
        std::lock_guard<std::mutex> guard(ReaderLock());
        reader = Reader();
    }
    if (!reader) {
        ZUL_SUBSYSTEM_MISSING("weighted-average observations", "DezDbxSoPoint");
        return false;
    }
    return reader(job, stationId, precision, kind);
}
