// The measurements of an occupation as job measurement records: loading them from stored
// shots, the face and backsight pattern of a list, the backsight circle a shot refers to,
// and the reduction of angle sets to one direction, zenith angle and distance per target.
#pragma once

#include <cstdint>
#include <vector>

#include "jobstore/core/JobMeasRequest.h"
#include "jobstore/observations/RawMeas.h"
#include "jobstore/observations/TsShots.h"

class VeltraJob;

using TMeasList = std::vector<CJobMeasRequest>;

// ---- Shot flags (aFlag) ----
enum : uint32_t {
    kShotHaNotUsed = 1u << 17,
    kShotVaNotUsed = 1u << 18,
    kShotSdNotUsed = 1u << 19,
    kShotWantsPosition = 1u << 25,
    kShotWantsHeight = 1u << 26,
    kShotClosesMeasurement = 1u << 30,
    kShotIgnored = 1u << 31,
};
// The use mask of a shot: bit 3 from `current`, bits 1, 2 and 0 set unless aFlag bits 17,
// 18 and 19 say the reading is not used.
int32_t ShotUseMask(uint32_t aFlag, int32_t current);

// The raw measurement kind of a shot from its flags and those of the shot before it;
// 0 (traced) when the flags name no kind.
TRawMeasShotType MapShotFlagsToRawMeasKind(uint32_t aFlag, uint32_t aFlag2, uint32_t previousAFlag,
                                           uint32_t previousAFlag2);

// Fills the record from a stored shot. False when asked to skip closing backsights and the
// shot is one (the record is then partly filled).
bool LoadJobMeasFromShot(VeltraJob* job, const DezDb_tblTsShots_row& row, CJobMeasRequest& out,
                         bool skipClosingBacksights);
// Readings with their valid flags, target height and ids; the point name from the point id.
void SetJobMeasValues(VeltraJob* job, CJobMeasRequest& record, double ha, double va, double sd, double targetHeight,
                      int32_t pointId, int32_t stationId);

// Pattern codes 0 to 8 of the faces and backsights of a list (8 for an empty list). A list
// that starts in face 2 is traced and keeps the code given.
bool GetMeasSetPattern(const TMeasList& list, int32_t& code);

// The circle reading set on the backsight that the raw record with that key refers to.
bool FindBacksightCircle(VeltraJob* job, int rawKey, double& circle);
// The same, searching forward from the record first.
bool FindBacksightCircleTwoPass(VeltraJob* job, int rawKey, double& circle);

// ---- Angle sets ----

struct TSetAverage {
    double HA = 0.0;
    double VA = 0.0;
    double SD = 0.0;
    double reserved[6] = {0, 0, 0, 0, 0, 0};
    uint8_t backsight = 0;
    int32_t haCount = 0;
    int32_t vaCount = 0;
    int32_t sdCount = 0;
    int32_t pointId = 0;
    int32_t stationId = 0;
};

struct TSetResidual {
    double HA = 0.0;
    double VA = 0.0;
    double SD = 0.0;
    double reserved[6] = {0, 0, 0, 0, 0, 0};
};

// The entry of the measurement's target, appended when there is none yet.
TSetAverage& FindOrAddSetAverage(const CJobMeasRequest& measurement, std::vector<TSetAverage>& averages);
// One orientation correction per measurement.
void ComputeSetCorrections(const TMeasList& list, int32_t code, std::vector<double>& corrections);
void AverageMeasSet(const TMeasList& list, int32_t code, double referenceDirection,
                    std::vector<TSetResidual>& residuals, std::vector<TSetAverage>& averages, bool withCorrections);
