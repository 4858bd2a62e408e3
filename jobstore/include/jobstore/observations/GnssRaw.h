// GNSS raw observations: the tblCrdGnssRaw and tblRawTilt rows, the records through which
// observations reach the store, and the encodings the store applies on the way.
#pragma once

#include <cstdint>
#include <functional>

#include "jobstore/core/DbBase.h"
#include "jobstore/observations/BaseSt.h"
#include "jobstore/observations/ObsRow.h"

class AntennaHtInfo;

enum TGnssSolutionType : int32_t {
    ST_NOSOLUTION = 0,
    ST_STANDALONE = 1,
    ST_CODEDIFF = 2,
    ST_PHASEDIFFLOAT = 3,
    ST_PHASEDIFFIXED = 4,
    ST_DEGRADED_FIXED = 13,
    ST_DEGRADED_FLOAT = 14,
    ST_STANDALONE_HP = 65,
    ST_CODEDIFF_HP = 66,
    ST_PHASEDIFFLOAT_HP = 67,
    ST_PHASEDIFFLOAT_LUMORA = 131,
    ST_PHASEDIFFIXED_LUMORA = 132,
    ST_DEGRADED_FIXED_LUMORA = 141,
    ST_DEGRADED_FLOAT_LUMORA = 142,
};

// The enumerator name of a solution type; "N/A" for any other value.
const wchar_t* gnssSolutionTypeName(int32_t type);

struct VezTiltRec {
    uint8_t flags = 0;
    float TiltX = 0.0f;
    float TiltY = 0.0f;
    float Heading = 0.0f;
    uint16_t Interference = 0;
    float SigmaX = 0.0f;
    float SigmaY = 0.0f;
    float SigmaA = 0.0f;
};

struct VezRawDataRec {
    int32_t NumOfEpochs = 1;
    int32_t SolutionType = ST_NOSOLUTION;
    // The raw measurement kind when recording; the hub row's category when read back.
    int32_t kind = 2;
    double DLat = 0.0, DLon = 0.0, DHgt = 0.0;
    double HDop = 0.0, VDop = 0.0; // unscaled
    uint8_t vezSats = 0, glonassSats = 0, sbasSats = 0, galileoSats = 0, beidouSats = 0, qzssSats = 0;
    double SecondsFrom1970 = 0.0;
    TBaseSt baseStation;
    double covariance[6] = {0, 0, 0, 0, 0, 0}; // xx, yy, zz, xy, xz, yz
    uint8_t tiltMark = 0;
    uint8_t hasTilt = 0;
    VezTiltRec tilt;

    // Base-station information counts as present when its position has a height.
    bool hasBaseStation() const { return baseStation.baseInfo.phaseCenter.has(TCoords::HasThird); }
};

struct VezRawObsRec {
    int32_t roverStationId = 0;
    int32_t obsDuration = 0;
    const AntennaHtInfo* antennaHeight = nullptr;
    VezRawDataRec data;
};

class DezDb_tblCrdGnssRaw_row : public zul_obs::CDezDbRow<27> {
public:
    enum {
        colKey,
        colRoverStation,
        colBaseStation,
        colDLat,
        colDLon,
        colDHgt,
        colAntennaModel,
        colTargetAntHeight,
        colAntennaSlant,
        colXX,
        colYY,
        colZZ,
        colXY,
        colXZ,
        colYZ,
        colSolutionType,
        colObsDuration,
        colCrdRawMeas,
        colNumOfEpochs,
        colHDop,
        colVDop,
        colVezSats,
        colGlonassSats,
        colGalileoSats,
        colBeidouSats,
        colSbasSats,
        colQzssSats,
    };
};

class DezDb_tblRawTilt_row : public zul_obs::CDezDbRow<9> {
public:
    enum { colGnssRaw, colTiltX, colSigmaX, colTiltY, colSigmaY, colHeading, colSigmaA, colInterference, colFlag };
};

// The tilt flag bit set when the recording caller marks the tilt.
constexpr int kTiltMarkFlag = 512;

// xx, yy, zz positive and every correlation within ±100 percent.
bool isValidGnssCovariance(const double covariance[6]);
// A percent correlation as stored: negative values as 128 minus the value.
int encodeGnssCorrelation(double covariance, double variance1, double variance2);
// Variances as they are, correlations encoded; an invalid covariance (traced) stores six nulls.
void encodeGnssCovariance(const double covariance[6], DbCommonTypes::CFieldValues& row);
// Null columns read as 0.
void decodeGnssCovariance(const DbCommonTypes::CFieldValues& row, double covariance[6]);
// Covariance, epochs, DOPs scaled by the root of the epochs, and the satellite counts.
void fillGnssQuality(const VezRawDataRec& data, DbCommonTypes::CFieldValues& row);
// A tilt row for the GNSS row; the mark sets the 512 bit of the flag.
void fillGnssTiltRow(int gnssKey, const VezTiltRec& tilt, bool mark, DezDb_tblRawTilt_row& row);

// Reads one tblStations row: its Name and fkeySoPoint; false when there is none.
using StationLookup = std::function<bool(int stationKey, zul_text::CZulString& name, int& pointKey)>;
// An observation stored together with a total-station shot of the same point: its rover
// station (not 0 or 1) has no name and a point, and the station before it stands on the
// same point. The paired shot is the one whose target is that station before.
bool isHybridGnssRover(int roverStationId, const StationLookup& station);
// The same test over the job's stations table.
bool isHybridGnssRover(SQLite::CDbConnection& connection, int roverStationId);

// The GNSS and tilt tables and their columns in order (keys given by the database).
const zul_job::CDbTableDef& GnssRawTableDef();
const zul_job::CDbTableDef& RawTiltTableDef();

// The statements of the GNSS store.
enum class EGnssRawSql {
    SelectByHeader,
    SelectAll,
    SelectByAntennaModel,
    SelectByRoverStation,
    InsertGnssRow,
    UpdateAntenna,
    InsertHeader,
    SelectHeaderByKey,
    SelectHeadersByCategoryAndSession,
    InsertTilt,
    SelectTiltByGnssRow,
    UpdateStation,
    UpdateTsShot,
    SelectShotByTargetStation,
};
// Built once per process.
const zul_text::CZulString& GnssRawSql(EGnssRawSql which);
