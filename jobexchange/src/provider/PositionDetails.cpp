// The observation behind an exported raw position: its GNSS record, else its total-station
// shot, else the bare station row.
#include <algorithm>
#include <cmath>

#include "PointExport.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "jobstore/observations/GnssStore.h"
#include "jobstore/observations/ObsRow.h"
#include "jobstore/observations/TsShots.h"
#include "jobstore/points/DezDbxStation.h"
#include "jobstore/points/PointCache.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEGPSRawData.h"

namespace {
constexpr char kSource[] = "PositionDetails.cpp";
constexpr int kDepthColumn = 5;
constexpr int kAntennaHeightColumn = 26;
constexpr double kUnsetTime = -2147483648.0;

zul_util::CZulTime TimeOf(double seconds) {
    if (seconds == kUnsetTime) return zul_util::CZulTime::GetCurrentTime();
    return zul_util::CZulTime(static_cast<zul_util::zul_time64_t>(seconds));
}

// -1 for a count the record does not give.
int CountOrUnset(int count) { return count < 0 ? -1 : count; }
} // namespace

// Quality of a GNSS position straight from its record.
int ExportGnssPositionDetails(CDezDbxGnss& store, CIEGPSPosition* position) {
    if (!position) return IE_ERROR_UNDEFINED;
    const auto& row = store.row();
    zul_core::nullable<int> solution;
    if (zul_obs::ReadOpt(row, DezDb_tblCrdGnssRaw_row::colSolutionType, solution) && solution.HasValue())
        position->SetSolutionType(solution.Value());
    const int epochs = store.getNumOfEpochs();
    position->SetEpochs(epochs < 0 ? -1 : epochs);
    double covariance[6] = {};
    if (store.getCovariance(covariance)) {
        TIEGPSCovariance c;
        for (int i = 0; i < TIEGPSCovariance::ITEM_COUNT; ++i) c.values[i] = covariance[i];
        position->SetVectorCovariance(c);
    }
    TIEGPSDops dops;
    dops.hdop = store.getHDop();
    dops.vdop = store.getVDop();
    dops.pdop = std::sqrt(dops.hdop * dops.hdop + dops.vdop * dops.vdop);
    position->SetDops(dops);
    position->SetSatelliteCount(CIEGPSPosition::SAT_GLONASS, CountOrUnset(store.getNumOfGlonassSats()));
    position->SetSatelliteCount(CIEGPSPosition::SAT_VEZ, CountOrUnset(store.getNumOfVezSats()));
    zul_core::nullable<int> duration;
    if (zul_obs::ReadOpt(row, DezDb_tblCrdGnssRaw_row::colObsDuration, duration) && duration.HasValue())
        position->SetDuration(duration.Value());
    return IE_SUCCESS;
}

bool SOProviderImpl::exportPositionDetails(CIEGPSPosition& position, const Jox::CCachedPoint& point, int& result) {
    VeltraJob* openJob = job();
    if (!openJob) return false;
    const auto& columns = runOptions->customColumnIds;
    const auto hasColumn = [&](int id) { return std::find(columns.begin(), columns.end(), id) != columns.end(); };
    const int stationKey = point.GetStationKey();

    CDezDbxGnss gnss(openJob);
    if (stationKey > 0 && gnss.loadByRoverStation(stationKey)) {
        double value = 0.0;
        if (hasColumn(kDepthColumn) && gnss.getDepthSounder(value)) position.SetDepth(value);
        if (hasColumn(kAntennaHeightColumn) && gnss.getAntennaHeight(value)) position.SetAntennaHeight(value);
        position.SetRawDataType(IIERawDataInterface::RDT_GNSS);
        const int r = ExportGnssPositionDetails(gnss, &position);
        if (r != IE_SUCCESS && result > 0) result = r;
        double time = kUnsetTime;
        if (gnss.getTime(time)) position.SetTime(TimeOf(time));
        return true;
    }
    CDbx_SkTarget_TsShots_r target(openJob);
    CDbxTsShots_rw shot(openJob);
    if (stationKey > 0 && target.Seek(stationKey)) {
        int hub = 0;
        if (zul_obs::ReadInt(target.row(), DezDb_tblTsShots_row::colRawMeas, hub) && shot.SeekByRawKey(hub)) {
            double depth = 0.0;
            if (hasColumn(kDepthColumn) && shot.GetRawMeasDepth(depth)) position.SetDepth(depth);
            if (hasColumn(kAntennaHeightColumn)) position.SetAntennaHeight(shot.GetTargetHeight());
            position.SetRawDataType(IIERawDataInterface::RDT_TOTAL_STATION);
            position.SetTime(TimeOf(shot.GetRawMeasTime()));
            return true;
        }
    }
    CDbx_SkId_Station station(openJob);
    if (stationKey > 0 && station.Seek(stationKey)) {
        constexpr int kStationRowOnly = 4;
        position.SetRawDataType(kStationRowOnly);
        double seconds = kUnsetTime;
        int timeSystem = 0;
        station.GetTime(seconds, timeSystem);
        position.SetTime(TimeOf(seconds));
        return true;
    }
    return false;
}
