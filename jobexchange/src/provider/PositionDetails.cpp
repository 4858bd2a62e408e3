// The observation behind an exported raw position: its GNSS record, else its total-station
// shot, else the bare station row.
#include <algorithm>
#include <cmath>

#include "PointExport.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "geoshapes/geoshapes.h"
#include "jobstore/observations/GnssStore.h"
#include "jobstore/observations/ObsRow.h"
#include "jobstore/observations/TsShots.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/points/DezDbxStation.h"
#include "jobstore/points/PointCache.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieUtils/IEGeocentric.h"

namespace {
constexpr char kSource[] = "PositionDetails.cpp";
constexpr int kDepthColumn = 5;
constexpr int kAntennaHeightColumn = 26;
constexpr int kStationIdColumn = 130;
constexpr int kPhysicalStationIdColumn = 131;
constexpr unsigned kBaseStatus = 0x10;
constexpr double kUnsetTime = -2147483648.0;

zul_util::CZulTime TimeOf(double seconds) {
    if (seconds == kUnsetTime) return zul_util::CZulTime::GetCurrentTime();
    return zul_util::CZulTime(static_cast<zul_util::zul_time64_t>(seconds));
}

EIECSType StationTypeOf(const zul::csx::CCs* system) {
    const int kind = system ? system->GetType() : 5;
    return static_cast<EIECSType>(kind >= 0 && kind <= 4 ? kind : 5);
}

// -1 for a count the record does not give.
int CountOrUnset(int count) { return count < 0 ? -1 : count; }

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// Geocentric XYZ of a WGS84 latitude, longitude (degrees) and height; none at the origin.
CIEPosition3D* GeocentricOf(double latitude, double longitude, double height) {
    CIEPosition3D xyz;
    if (!GeodeticToGeocentricWGS84(
            CIEPosition3D(latitude * kRadiansPerDegree, longitude * kRadiansPerDegree, height), xyz))
        return nullptr;
    return new CIEPosition3D(xyz);
}

// The XYZ covariance turned into north, east and up at a WGS84 latitude and longitude
// (degrees): R C R^T with R the rows of the local north, east and up axes.
TIEGPSCovariance TurnedToNez(const TIEGPSCovariance& xyz, double latitude, double longitude) {
    const double sp = std::sin(latitude * kRadiansPerDegree), cp = std::cos(latitude * kRadiansPerDegree);
    const double sl = std::sin(longitude * kRadiansPerDegree), cl = std::cos(longitude * kRadiansPerDegree);
    const double r[3][3] = {{-sp * cl, -sp * sl, cp}, {-sl, cl, 0.0}, {cp * cl, cp * sl, sp}};
    const double* v = xyz.values;
    using C = TIEGPSCovariance;
    const double c[3][3] = {{v[C::XX], v[C::XY], v[C::XZ]}, {v[C::XY], v[C::YY], v[C::YZ]},
                            {v[C::XZ], v[C::YZ], v[C::ZZ]}};
    const auto term = [&](int i, int j) {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) sum += r[i][a] * c[a][b] * r[j][b];
        return sum;
    };
    TIEGPSCovariance nez;
    nez.values[C::XX] = term(0, 0);
    nez.values[C::YY] = term(1, 1);
    nez.values[C::ZZ] = term(2, 2);
    nez.values[C::XY] = term(0, 1);
    nez.values[C::XZ] = term(0, 2);
    nez.values[C::YZ] = term(1, 2);
    return nez;
}
} // namespace

// Quality of a GNSS position straight from its record.
int ExportGnssPositionDetails(CDezDbxGnss& store, CIEGPSPosition* position) {
    if (!position) return IE_WARN_DATABASE_RECORDS;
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

bool SOProviderImpl::exportPositionDetails(CIEDataset& dataset, CIEDataDictionary* dictionary,
                                           CIEGPSPosition& position, const Jox::CCachedPoint& point, int& result) {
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
        if (format && format->IsParameterSet(IEFP_NEZ_COV_MATRIX_IN_VEZ_RAW_DATA_EXP)) {
            // The point stands on the rover station, so its coordinates are the station's.
            const zul::csx::CCs* wgs84 = zul::csx::GetDefaultCs();
            zul::csx::CUserCoords geodetic;
            if (wgs84 && point.GetPointCoords().convertTo(geodetic, *wgs84))
                position.SetPositionCovariance(TurnedToNez(position.GetVectorCovariance(), geodetic[0], geodetic[1]));
        }
        double time = kUnsetTime;
        if (gnss.getTime(time)) position.SetTime(TimeOf(time));
        TBaseSt base;
        if ((hasColumn(kStationIdColumn) || hasColumn(kPhysicalStationIdColumn)) && gnss.getBaseStation(base)) {
            int basePointId = 0;
            std::unique_ptr<CIEGPSBase> object;
            const int b = exportGnssBaseStation(base, basePointId, object);
            if (b == IE_SUCCESS) {
                if (basePointId > 0 && dictionary)
                    exportObjectCodes(basePointId, dictionary, dataset, *object, CZulString());
                object->SetAntennaHeight(base.getArpAntennaHeight());
                position.SetBase(object.release());
            } else if (result > 0) {
                result = b;
            }
        }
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

int SOProviderImpl::exportGnssBaseStation(const TBaseSt& base, int& basePointId, std::unique_ptr<CIEGPSBase>& out) {
    out.reset();
    basePointId = 0;
    VeltraJob* openJob = job();
    CDezDbxDatasets* datasets = openJob ? openJob->getDatasets() : nullptr;
    const zul::csx::CCs* defaultSystem = zul::csx::GetDefaultCs();
    TIEImportSystem working;
    const bool hasWorking = importSystemFor(working) == IE_SUCCESS;
    auto object = std::make_unique<CIEGPSBase>();
    const bool useArp = format && format->IsParameterSet(IEFP_ARP_HEIGHT_IS_USED_IN_VEZ_RAW_DATA_EXP);
    const bool wantXyz = format && format->IsParameterSet(IEFP_XYZ_COORDS_IN_VEZ_RAW_DATA_EXP);
    TCoords inWorking;
    bool placed = false;
    if (base.pointKey != 0) {
        const Jox::CCachedPointPtr point = pointCache ? pointCache->FindById(base.pointKey) : nullptr;
        if (!point) return IE_WARN_DATABASE_RECORDS;
        const zul::csx::CUserCoords coords = point->GetPointCoords();
        zul::csx::CUserCoords geodetic;
        if (!defaultSystem || !coords.convertTo(geodetic, *defaultSystem)) return IE_WARN_DATABASE_RECORDS;
        CIEStation station(kBaseStatus, StationTypeOf(defaultSystem));
        station.SetName(point->GetName());
        CZulString id;
        id.Format(L"%d", point->GetId());
        station.SetId(id);
        station.SetDescription(point->GetNotes());
        double c[3] = {geodetic[0], geodetic[1], geodetic.Has3rdCoord() ? geodetic[2] : 0.0};
        if (useArp) std::copy(base.baseInfo.arp.c, base.baseInfo.arp.c + 3, c);
        station.SetPosition(c[0], c[1], c[2], 0.0);
        object->SetStation(station);
        object->SetName(point->GetName());
        if (wantXyz) object->SetReferenceXYZ(GeocentricOf(c[0], c[1], c[2]));
        zul::csx::CUserCoords converted;
        if (hasWorking && coords.convertTo(converted, *working.system)) {
            inWorking.c[0] = converted[0];
            inWorking.c[1] = converted[1];
            inWorking.c[2] = converted.Has3rdCoord() ? converted[2] : 0.0;
            placed = true;
        }
        basePointId = point->GetId();
    } else {
        const TCoords& geodetic = useArp ? base.baseInfo.arp : base.baseInfo.phaseCenter;
        CIEStation station(kBaseStatus, StationTypeOf(defaultSystem));
        station.SetName(base.name);
        station.SetPosition(geodetic.c[0], geodetic.c[1], geodetic.c[2], 0.0);
        object->SetStation(station);
        object->SetName(base.name);
        if (wantXyz) object->SetReferenceXYZ(GeocentricOf(geodetic.c[0], geodetic.c[1], geodetic.c[2]));
        placed = hasWorking && datasets && datasets->convertFromDefaultToId(inWorking, geodetic, working.datasetId);
    }
    if (placed) {
        auto* position = new CIEStation(kBaseStatus, StationTypeOf(working.system));
        position->SetName(object->GetName());
        position->SetPosition(inWorking.c[0], inWorking.c[1], inWorking.c[2], 0.0);
        object->SetReferencePosition(position);
    } else if (format && format->IsParameterSet(IEFP_PLANE_COORDS_FOR_VEZ_POINTS_EXP)) {
        return IE_WARN_PROJECTION_NOT_SELECTED;
    }
    out = std::move(object);
    return IE_SUCCESS;
}
