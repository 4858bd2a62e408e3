// The raw recomputation engine: replays the raw total-station data of one occupation shot
// by shot and queues what each closed measurement means: reduced directions of angle sets,
// resected stations, offset points and reference-line set-ups. With it the resection solver,
// the reference-line set-up, the distance reductions of the job and the survey status record
// that carries the engine's instrument and backsight values.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/tcoords.h"
#include "jobstore/recompute/MeasContainer.h"
#include "mathlib/zul_mathoffsets.h"
#include "mathlib/zul_mathresection.h"

class VeltraJob;
class CCodesAttrValsWithDefs;
class CRawRecomp;

// ---- Distance reductions of the job ----

// The job options the reductions read: curvature and refraction, and the scale factor.
struct TJobReductions {
    bool curvatureRefraction = false;
    bool useScaleFactor = false;
    double combinedScaleFactor = 1.0;
};
// The job's reductions; without a job, none.
TJobReductions ReadJobReductions(VeltraJob* job);

// Curvature and refraction (coefficient 0.14) when the job asks for them, then the scale.
// False, nothing changed, when the values or the scale are not usable (a scale that is
// not a positive number is never applied).
bool ReduceSlopeDistance(const TJobReductions& job, double& slopeDistance, double& zenith, double scale);
// With `useJobScale` the job's combined scale factor when the job uses it, else 1.
bool ReduceSlopeDistanceForJob(const TJobReductions& job, double& slopeDistance, double& zenith, bool useJobScale);

// ---- Observations and results of the engine ----

struct TRecompObservation : CJobMeasRequest {
    TCoords knownCoords{{0.0, 0.0, 0.0}, 0};
    bool hasKnownCoords = false;
    uint32_t aFlag = 0;
    uint32_t aFlag2 = 0;
};

struct TRecompResult {
    int32_t stationId = 0;
    double azimuth = 0.0;
    double HA = 0.0;
    double VA = 0.0;
    double SD = 0.0;
    uint8_t hasDistance = 0;
    uint8_t backsight = 0;
    double backsightCircle = 0.0;
};

// ---- Total-station survey status ----

// The station point record of the survey status.
struct TStationPointRecord {
    explicit TStationPointRecord(VeltraJob* job = nullptr);
    ~TStationPointRecord();
    TStationPointRecord(const TStationPointRecord&) = delete;
    TStationPointRecord& operator=(const TStationPointRecord&) = delete;
    void reset();

    int32_t values[3] = {0, 0, 0};
    zul_text::CZulString name;
    TCoords coords;
    std::unique_ptr<CCodesAttrValsWithDefs> codes;
    int32_t values2[2] = {0, 0};
    zul_text::CZulString text2;
    std::vector<int32_t> list1, list2;
    int32_t value3 = 0;
    TCoords coords2;
    std::array<double, 4> further{};
    int32_t id1 = -1, id2 = -1;
    uint8_t flags[4] = {1, 0, 0, 0};
    VeltraJob* job = nullptr;
};

class CTsSurvStatus {
public:
    explicit CTsSurvStatus(VeltraJob* job = nullptr);
    void reset();

    // The six leading values; the engine keeps its instrument height, backsight azimuth,
    // backsight circle and backsight target height in the first four.
    double& instrumentHeight() { return m_values[0]; }
    double& backsightAzimuth() { return m_values[1]; }
    double& backsightCircle() { return m_values[2]; }
    double& backsightTargetHeight() { return m_values[3]; }
    double instrumentHeight() const { return m_values[0]; }
    double backsightAzimuth() const { return m_values[1]; }
    double backsightCircle() const { return m_values[2]; }
    double backsightTargetHeight() const { return m_values[3]; }

    TStationPointRecord& station() { return m_station; }
    double scaleFactor = 1.0;
    int32_t scaleFactorType = 0;
    uint8_t scaleFlags[4] = {0, 1, 0, 0};
    double scaleValues[2] = {1.0, 1.0};

private:
    std::array<double, 6> m_values{};
    uint8_t m_flags[5] = {0, 0, 1, 0, 0};
    int32_t m_word = 0;
    uint8_t m_flag = 0;
    TStationPointRecord m_station;
};

// ---- Resection solver ----

class CResectionSolver {
public:
    CResectionSolver();
    void resetOptions();
    void freeArrays();
    bool loadObservations(CRawRecomp& engine, bool useJobScale);
    bool solve(const TCoords& start, CRawRecomp& engine, double instrumentHeight);
    // 1 / (1 + ppm 1e-6).
    double distanceScale() const;

    int count() const { return m_count; }
    bool solved() const { return m_solved; }
    const TCoords& result() const { return m_result; }

    // Options.
    int32_t method = 2;
    double distanceAccuracy = 0.003;
    double distancePpm = 3.0;
    double horizontalAccuracy = 5.0;
    double verticalAccuracy = 10.0;
    bool estimateScale = false;
    bool applyScale = false;

    // Results.
    double scalePpm = 0.0;
    double orientation = 0.0;
    double varNorth = 0.0, varEast = 0.0, varHeight = 0.0;
    bool positionWanted = false, heightWanted = false;
    // The first three result arrays: direction, zenith and distance residuals.
    std::vector<double> results[6];

private:
    friend class CRawRecomp;
    bool solvePosition(CRawRecomp& engine, double instrumentHeight);
    bool solveHeight(CRawRecomp& engine, double instrumentHeight);
    TMathResectRecords records(double instrumentHeight) const;

    int m_count = 0;
    std::vector<double> m_knownNorth, m_knownEast, m_direction, m_knownHeight, m_distance, m_zenith, m_targetHeight;
    std::vector<unsigned char> m_directionUsed, m_zenithUsed, m_known, m_heightKnown, m_distanceUsed,
        m_distanceValid;
    std::vector<double> m_work[3];
    std::vector<int32_t> m_workFlags;
    TCoords m_result;
    bool m_solved = false;
};

// ---- Reference-line set-up ----

class CReferenceLineSetup {
public:
    CReferenceLineSetup() { reset(); }
    void reset();
    bool compute(CRawRecomp& engine, double instrumentHeight);

    int32_t state = 2;
    CMathRefLineInput input;
    CMathRefLineResult result;
};

// ---- The engine ----

class CRawRecomp {
public:
    explicit CRawRecomp(VeltraJob* job = nullptr);

    void reset();
    bool startOccupation(double backsightCircle, double backsightAzimuth, double backsightTargetHeight,
                         int32_t backsightStation, const TCoords* backsightCoords);
    bool setStation(const TCoords& station, double instrumentHeight);
    bool addShot(double ha, double va, double sd, const double* backsightCircle, double targetHeight, uint32_t aFlag,
                 uint32_t aFlag2, int32_t targetStation, const TCoords* knownCoords);
    bool popResult(TRecompResult& out);

    void setResectionOptions(int32_t method, double distanceAccuracy, double distancePpm, double horizontalAccuracy,
                             double verticalAccuracy, bool estimateScale, bool applyScale);
    bool getResectionResult(TCoords& station, double& sdNorth, double& sdEast, double& sdHeight, double& orientation,
                            double& scaleFactor) const;
    void getResectionResiduals(std::vector<double>& ha, std::vector<double>& va, std::vector<double>& sd) const;
    bool getReferenceLineResult(TCoords& station, double& lineDirection) const;

    // The job's reductions (read from the job at construction).
    const TJobReductions& reductions() const { return m_reductions; }
    void setReductions(const TJobReductions& r) { m_reductions = r; }
    VeltraJob* job() const { return m_job; }
    const std::vector<TRecompObservation>& observations() const { return m_observations; }
    // The resection clears the point of a target it cannot place.
    std::vector<TRecompObservation>& observations() { return m_observations; }
    const std::vector<TSetResidual>& residuals() const { return m_residuals; }
    size_t queued() const { return m_results.size(); }
    const TCoords& station() const { return m_station; }
    double backsightAzimuth() const { return m_status.backsightAzimuth(); }
    double backsightCircle() const { return m_status.backsightCircle(); }
    double instrumentHeight() const { return m_status.instrumentHeight(); }
    const CResectionSolver& solver() const { return m_solver; }

    // The frame the offset geometries work in.
    TMathStationFrame frame() const;
    // Known coordinates of an observation's target: its own, or its target station's in
    // the job's current system. False when neither is there.
    bool targetCoords(const TRecompObservation& o, TCoords& out) const;

    // Offsets (public for their callers' tests).
    bool computeTwoLinesOffset();
    bool computeLineAndCornerOffset();
    bool computePlaneAndCornerOffset();
    bool computePtlOffset();
    bool computeHiddenPointOffset();
    bool computeSimpleOffset(int type, double a, double b, double c);

private:
    bool compute();
    bool computeAngleSet();
    bool isBacksightPointStation(int32_t stationId) const;
    void updateBacksightAzimuth();
    void addResult(int32_t stationId, double ha, double va, double sd, bool hasDistance, bool backsight,
                   double circle);
    bool addComputedPoint(int32_t stationId, const TMathPoint3& point);
    // The last `n` observations, oldest first, as reduced values; false when fewer.
    bool lastReduced(size_t n, TMathPolarValues* out, int line) const;

    VeltraJob* m_job;
    TJobReductions m_reductions;
    std::vector<TRecompObservation> m_observations;
    std::vector<TSetResidual> m_residuals;
    std::vector<TRecompResult> m_results;
    TCoords m_station;
    TCoords m_backsightCoords;
    int32_t m_backsightStation = 0;
    bool m_computed = false;
    CTsSurvStatus m_status;
    CResectionSolver m_solver;
    CReferenceLineSetup m_refLine;
};

// One direction, zenith angle and distance for a group of shots to one target, reduced
// for curvature and refraction without the job's scale.
struct TMeanObservation {
    double direction = 0.0, zenith = 0.0, distance = 0.0;
};
bool MeanDirectionOfShots(const TJobReductions& job, const TMeasList& list, TMeanObservation& out);
