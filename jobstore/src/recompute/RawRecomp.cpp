#include "jobstore/recompute/RawRecomp.h"

#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/points/PointCursors.h"
#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathpolar.h"
#include "mathlib/zul_mathresection.h"

namespace {
const char* const kSource = "RawRecomp";
constexpr double kRefraction = 0.14;
constexpr int kBacksightPointType = 12;
constexpr int kOffsetFixedReferenceLine = -4;

bool Finite(const TCoords& c) {
    return std::isfinite(c.c[0]) && std::isfinite(c.c[1]) && std::isfinite(c.c[2]);
}

TMathPolarValues Reduced(const CJobMeasRequest& m) {
    return {math_face1_horizontal_angle(m.GetHorizontalAngle(), m.GetZenithAngle()),
            math_face1_zenith(m.GetZenithAngle()), m.GetSlopeDistance()};
}
} // namespace

// ------------------------------------------------------------ reductions

TJobReductions ReadJobReductions(VeltraJob* job) {
    TJobReductions r;
    CDezDbxProperties* properties = job ? job->getProperties() : nullptr;
    if (properties) r.curvatureRefraction = properties->getOptions().ts.options.bytes[0] != 0;
    // The job keeps no scale-factor settings of its own yet: distances are not scaled.
    return r;
}

bool ReduceSlopeDistance(const TJobReductions& job, double& slopeDistance, double& zenith, double scale) {
    double sd = slopeDistance, z = zenith;
    if (!math_curvature_refraction(sd, z, kRefraction, job.curvatureRefraction, job.curvatureRefraction, sd, z))
        return false;
    if (!math_scale_distance(sd, z, scale)) return false;
    slopeDistance = sd;
    zenith = z;
    return true;
}

bool ReduceSlopeDistanceForJob(const TJobReductions& job, double& slopeDistance, double& zenith, bool useJobScale) {
    const double scale = useJobScale && job.useScaleFactor ? job.combinedScaleFactor : 1.0;
    // A scale read from a null column is 0: nothing derived from it is usable.
    if (!std::isfinite(scale) || !(scale > 0.0)) {
        zul_AssertFailed(kSource, __LINE__, L"job scale factor not usable");
        return false;
    }
    return ReduceSlopeDistance(job, slopeDistance, zenith, scale);
}

bool MeanDirectionOfShots(const TJobReductions& job, const TMeasList& list, TMeanObservation& out) {
    if (list.empty()) {
        zul_AssertFailed(kSource, __LINE__, L"no shot");
        return false;
    }
    TMeanObservation mean;
    if (list.size() == 1) {
        const TMathPolarValues v = Reduced(list[0]);
        mean = {v.direction, v.zenith, v.distance};
    } else {
        std::vector<TSetResidual> residuals;
        std::vector<TSetAverage> averages;
        AverageMeasSet(list, 8, 0.0, residuals, averages, false);
        if (averages.size() != 1) zul_AssertFailed(kSource, __LINE__, L"shots of more than one target");
        if (averages.empty()) return false;
        mean = {averages[0].HA, averages[0].VA, averages[0].SD};
    }
    // A zero distance has nothing to reduce; the mean stays as it is.
    ReduceSlopeDistanceForJob(job, mean.distance, mean.zenith, false);
    out = mean;
    return true;
}

// ------------------------------------------------------------ survey status

TStationPointRecord::TStationPointRecord(VeltraJob* j) : job(j) {
    if (job) codes = std::make_unique<CCodesAttrValsWithDefs>(job);
    reset();
}

TStationPointRecord::~TStationPointRecord() = default;

void TStationPointRecord::reset() {
    values[0] = values[1] = values[2] = 0;
    name.Empty();
    text2.Empty();
    coords = TCoords{};
    if (codes) codes->clear();
    values2[0] = values2[1] = 0;
    value3 = 0;
    list1.clear();
    list2.clear();
    coords2 = TCoords{};
    further.fill(0.0);
    id1 = id2 = -1;
    flags[0] = 1;
    flags[1] = flags[2] = flags[3] = 0;
}

CTsSurvStatus::CTsSurvStatus(VeltraJob* job) : m_station(job) {}

void CTsSurvStatus::reset() {
    m_values.fill(0.0);
    m_station.reset();
}

// ------------------------------------------------------------ resection solver

CResectionSolver::CResectionSolver() : m_result{{0.0, 0.0, 0.0}, TCoords::HasAll} { resetOptions(); }

void CResectionSolver::freeArrays() {
    m_count = 0;
    for (auto* v : {&m_knownNorth, &m_knownEast, &m_direction, &m_knownHeight, &m_distance, &m_zenith,
                    &m_targetHeight})
        v->clear();
    for (auto* v : {&m_directionUsed, &m_zenithUsed, &m_known, &m_heightKnown, &m_distanceUsed, &m_distanceValid})
        v->clear();
    for (auto& v : results) v.clear();
    for (auto& v : m_work) v.clear();
    m_workFlags.clear();
}

void CResectionSolver::resetOptions() {
    freeArrays();
    horizontalAccuracy = 5.0;
    verticalAccuracy = 10.0;
    distancePpm = 3.0;
    distanceAccuracy = 0.003;
    method = 2;
    estimateScale = applyScale = false;
    positionWanted = heightWanted = false;
    scalePpm = 0.0;
    orientation = 0.0;
    m_solved = false;
}

double CResectionSolver::distanceScale() const { return 1.0 / (1.0 + scalePpm * 1e-6); }

bool CResectionSolver::loadObservations(CRawRecomp& engine, bool useJobScale) {
    freeArrays();
    std::vector<TRecompObservation>& obs = engine.observations();
    const int n = static_cast<int>(obs.size());
    if (n == 0) {
        zul_AssertFailed(kSource, __LINE__, L"resection without observations");
        return false;
    }
    m_count = n;
    for (auto* v : {&m_knownNorth, &m_knownEast, &m_direction, &m_knownHeight, &m_distance, &m_zenith,
                    &m_targetHeight})
        v->assign(n, 0.0);
    for (auto* v : {&m_directionUsed, &m_zenithUsed, &m_known, &m_heightKnown, &m_distanceUsed, &m_distanceValid})
        v->assign(n, 0);
    for (auto& v : results) v.assign(n, 0.0);
    for (auto& v : m_work) v.assign(n, 0.0);
    m_workFlags.assign(n, 0);
    positionWanted = heightWanted = false;
    for (int i = 0; i < n; ++i) {
        TRecompObservation& o = obs[i];
        TCoords c;
        if (engine.targetCoords(o, c)) {
            if (c.has(TCoords::HasFirst) && c.has(TCoords::HasSecond)) {
                m_knownNorth[i] = c.c[0];
                m_knownEast[i] = c.c[1];
                m_known[i] = 1;
            }
            if (c.has(TCoords::HasThird)) {
                m_knownHeight[i] = c.c[2];
                m_heightKnown[i] = 1;
            }
            m_directionUsed[i] = o.UseHorizontalAngle();
            m_zenithUsed[i] = o.UseVerticalAngle();
        } else {
            zul_AssertFailed(kSource, __LINE__, L"resection target without coordinates");
            o.SetPointId(0);
        }
        positionWanted |= (o.aFlag & kShotWantsPosition) != 0;
        heightWanted |= (o.aFlag & kShotWantsHeight) != 0;
        const TMathPolarValues v = Reduced(o);
        m_direction[i] = v.direction;
        m_zenith[i] = v.zenith;
        if (o.HasSlopeDistance()) {
            m_distance[i] = o.GetSlopeDistance();
            m_distanceUsed[i] = o.UseDistance();
            m_distanceValid[i] = 1;
        }
        if (!(o.GetUseFlags() & CJobMeasRequest::kTakesPart) || (!m_known[i] && !m_heightKnown[i])) {
            m_directionUsed[i] = m_zenithUsed[i] = m_distanceUsed[i] = m_distanceValid[i] = 0;
        }
        if (m_distanceValid[i] && !ReduceSlopeDistanceForJob(engine.reductions(), m_distance[i], m_zenith[i],
                                                             useJobScale)) {
            // A distance that cannot be reduced takes no part.
            m_distanceUsed[i] = m_distanceValid[i] = 0;
        }
        m_targetHeight[i] = o.GetTargetHeight();
    }
    return true;
}

TMathResectRecords CResectionSolver::records(double instrumentHeight) const {
    TMathResectRecords r;
    r.count = m_count;
    r.knownNorth = m_knownNorth.data();
    r.knownEast = m_knownEast.data();
    r.knownHeight = m_knownHeight.data();
    r.distance = m_distance.data();
    r.direction = m_direction.data();
    r.zenith = m_zenith.data();
    r.targetHeight = m_targetHeight.data();
    r.known = m_known.data();
    r.heightKnown = m_heightKnown.data();
    r.directionUsed = m_directionUsed.data();
    r.zenithUsed = m_zenithUsed.data();
    r.distanceUsed = m_distanceUsed.data();
    r.distanceValid = m_distanceValid.data();
    r.instrumentHeight = instrumentHeight;
    r.horizontalAccuracy = horizontalAccuracy;
    r.verticalAccuracy = verticalAccuracy;
    r.distanceAccuracy = distanceAccuracy;
    r.distancePpm = distancePpm;
    return r;
}

bool CResectionSolver::solve(const TCoords& start, CRawRecomp& engine, double instrumentHeight) {
    m_result = start;
    m_solved = false;
    if (!loadObservations(engine, !estimateScale)) return false;
    if (positionWanted) return solvePosition(engine, instrumentHeight);
    if (heightWanted) return solveHeight(engine, instrumentHeight);
    return false;
}

bool CResectionSolver::solvePosition(CRawRecomp& engine, double instrumentHeight) {
    m_solved = false;
    if (estimateScale) {
        std::vector<double> temp[6];
        TMathResectSolution estimate;
        for (int k = 0; k < 6; ++k) {
            temp[k].assign(m_count, 0.0);
            estimate.results[k] = temp[k].data();
        }
        double ppm = scalePpm, o = orientation;
        m_solved = math_solve_records(true, method != 1 ? MATH_RESECT_MODE_PLAN : MATH_RESECT_MODE_3D,
                                      records(instrumentHeight), ppm, o, estimate);
        if (m_solved) {
            scalePpm = ppm;
            orientation = o;
        }
        double factor = 1.0;
        bool scaled = false;
        if (applyScale) {
            factor = 1.0 + scalePpm * 1e-6;
            scaled = true;
        } else if (engine.reductions().useScaleFactor) {
            factor = engine.reductions().combinedScaleFactor;
            scaled = true;
        }
        if (scaled) {
            for (int i = 0; i < m_count; ++i) {
                if (!m_distanceValid[i]) continue;
                if (!math_scale_distance(m_distance[i], m_zenith[i], factor)) {
                    zul_AssertFailed(kSource, __LINE__, L"distance scale not usable");
                    m_solved = false;
                    return false;
                }
            }
        }
    }
    TMathResectSolution out;
    for (int k = 0; k < 6; ++k) out.results[k] = results[k].data();
    double ppm = scalePpm, o = orientation;
    const TMathResectRecords in = records(instrumentHeight);
    switch (method) {
    case 0:
        m_solved = math_solve_records(false, MATH_RESECT_MODE_PLAN, in, ppm, o, out);
        if (m_solved) {
            varNorth = out.varNorth;
            varEast = out.varEast;
        }
        break;
    case 1:
        m_solved = math_solve_records(false, MATH_RESECT_MODE_3D, in, ppm, o, out);
        if (m_solved) {
            varNorth = out.varNorth;
            varEast = out.varEast;
            varHeight = out.varHeight;
        }
        break;
    case 2:
        m_solved = math_solve_records(false, MATH_RESECT_MODE_PLAN, in, ppm, o, out);
        if (m_solved) {
            varNorth = out.varNorth;
            varEast = out.varEast;
            m_solved = math_solve_records(false, MATH_RESECT_MODE_HEIGHT, in, ppm, o, out);
            if (m_solved) varHeight = out.varHeight;
        }
        break;
    default:
        zul_AssertFailed(kSource, __LINE__, L"unknown resection method");
        return m_solved = false;
    }
    if (!m_solved) return false;
    if (!std::isfinite(out.north) || !std::isfinite(out.east) || (out.hasHeight && !std::isfinite(out.height))) {
        zul_AssertFailed(kSource, __LINE__, L"resection gave no finite station");
        return m_solved = false;
    }
    orientation = o;
    m_result.c[0] = out.north;
    m_result.c[1] = out.east;
    m_result.flags |= TCoords::HasFirst | TCoords::HasSecond;
    if (out.hasHeight) {
        m_result.c[2] = out.height;
        m_result.flags |= TCoords::HasThird;
    } else if (!m_result.has(TCoords::HasThird)) {
        // No height from the resection and none to start from: the station has none,
        // rather than a height of 0.
        m_result.c[2] = 0.0;
    }
    return true;
}

bool CResectionSolver::solveHeight(CRawRecomp& engine, double instrumentHeight) {
    (void)engine;
    double height = 0.0, variance = 0.0;
    m_solved = math_resection_height(records(instrumentHeight), m_work[1].data(), m_work[2].data(),
                                     results[1].data(), height, variance) &&
               std::isfinite(height);
    if (!m_solved) return false;
    m_result.c[2] = height;
    m_result.flags |= TCoords::HasThird;
    varHeight = variance;
    return true;
}

// ------------------------------------------------------------ reference line

void CReferenceLineSetup::reset() {
    state = 2;
    input.Reset();
    result.Reset();
}

bool CReferenceLineSetup::compute(CRawRecomp& engine, double instrumentHeight) {
    const auto& all = engine.observations();
    if (all.size() != 4 && all.size() != 6) {
        zul_AssertFailed(kSource, __LINE__, L"reference line needs 4 or 6 shots");
        return false;
    }
    std::vector<const TRecompObservation*> offsets, sights;
    for (const TRecompObservation& o : all)
        (TTsShotFlags{o.aFlag, o.aFlag2}.content() == e_Offset ? offsets : sights).push_back(&o);
    if (offsets.size() != 2 || (sights.size() != 2 && sights.size() != 4)) {
        zul_AssertFailed(kSource, __LINE__, L"reference line shots do not pair up");
        return false;
    }
    const size_t group = sights.size() / 2;
    if (TTsShotFlags{offsets[0]->aFlag, 0}.method() == kOffsetFixedReferenceLine)
        input.fixedPoint = 0;
    else if (TTsShotFlags{offsets[1]->aFlag, 0}.method() == kOffsetFixedReferenceLine)
        input.fixedPoint = 1;
    else
        input.fixedPoint = 2;
    CMathRefLinePoint* points[2] = {&input.first, &input.second};
    for (size_t k = 0; k < 2; ++k) {
        TMeasList list;
        for (size_t j = k * group; j < (k + 1) * group; ++j) list.push_back(*sights[j]);
        TMeanObservation mean;
        if (!MeanDirectionOfShots(engine.reductions(), list, mean)) return false;
        // The first point's coordinates come with the last shot of its group, the
        // second's with the first of its group.
        const TRecompObservation& source = *sights[k == 0 ? group - 1 : group];
        TCoords c;
        if (!engine.targetCoords(source, c) || !c.has(TCoords::HasFirst) || !c.has(TCoords::HasSecond)) {
            zul_AssertFailed(kSource, __LINE__, L"reference line point without coordinates");
            return false;
        }
        CMathRefLinePoint& p = *points[k];
        p.direction.SetDegrees(mean.direction);
        p.zenith.SetDegrees(mean.zenith);
        p.distance = mean.distance;
        p.targetHeight = sights[k * group]->GetTargetHeight();
        p.SetFirstValue(offsets[k]->GetSlopeDistance());
        p.SetSecondValue(offsets[k]->GetHorizontalAngle());
        p.coords = {c.c[0], c.c[1], c.c[2]};
        p.hasHeight = c.has(TCoords::HasThird);
    }
    input.instrumentHeight = instrumentHeight;
    state = math_reference_line_setup(input, result);
    return state == MATH_REFLINE_OK;
}

// ------------------------------------------------------------ engine

CRawRecomp::CRawRecomp(VeltraJob* job)
    : m_job(job), m_reductions(ReadJobReductions(job)), m_station{{0.0, 0.0, 0.0}, TCoords::HasAll},
      m_backsightCoords{{0.0, 0.0, 0.0}, TCoords::HasAll}, m_status(job) {
    reset();
}

void CRawRecomp::reset() {
    m_computed = false;
    m_observations.clear();
    m_residuals.clear();
    m_results.clear();
    m_solver.resetOptions();
    m_refLine.reset();
    m_backsightStation = 0;
}

void CRawRecomp::updateBacksightAzimuth() {
    if (m_backsightStation == 0) return;
    m_status.backsightAzimuth() =
        math_azimuth_2d(m_backsightCoords.c[1] - m_station.c[1], m_backsightCoords.c[0] - m_station.c[0]);
}

bool CRawRecomp::startOccupation(double backsightCircle, double backsightAzimuth, double backsightTargetHeight,
                                 int32_t backsightStation, const TCoords* backsightCoords) {
    if (m_computed) reset();
    m_status.backsightCircle() = backsightCircle;
    m_status.backsightAzimuth() = backsightAzimuth;
    m_status.backsightTargetHeight() = backsightTargetHeight;
    m_backsightStation = backsightStation;
    m_backsightCoords = backsightCoords ? *backsightCoords : TCoords{{0.0, 0.0, 0.0}, TCoords::HasAll};
    updateBacksightAzimuth();
    return true;
}

bool CRawRecomp::setStation(const TCoords& station, double instrumentHeight) {
    if (!Finite(station) || !std::isfinite(instrumentHeight)) {
        zul_AssertFailed(kSource, __LINE__, L"station not finite");
        return false;
    }
    m_station = station;
    m_status.instrumentHeight() = instrumentHeight;
    updateBacksightAzimuth();
    return true;
}

bool CRawRecomp::addShot(double ha, double va, double sd, const double* backsightCircle, double targetHeight,
                         uint32_t aFlag, uint32_t aFlag2, int32_t targetStation, const TCoords* knownCoords) {
    if (m_computed) reset();
    TRecompObservation o;
    const int type = TTsShotFlags{aFlag, aFlag2}.content();
    if (type != e_Sd && type != e_HdVd) {
        o.SetHorizontalAngle(ha);
        o.SetZenithAngle(va);
    }
    if (type != e_HV) o.SetSlopeDistance(sd);
    o.SetTargetStationId(targetStation);
    o.SetTargetHeight(targetHeight);
    o.SetUseFlags(ShotUseMask(aFlag, o.GetUseFlags()));
    if (backsightCircle) o.SetBacksightCircle(*backsightCircle);
    o.aFlag = aFlag;
    o.aFlag2 = aFlag2;
    if (knownCoords) {
        o.knownCoords = *knownCoords;
        o.hasKnownCoords = true;
    }
    m_observations.push_back(o);
    if (aFlag & kShotClosesMeasurement) {
        m_computed = true;
        compute();
    }
    return !m_results.empty() || m_solver.solved() || m_refLine.state == 0;
}

bool CRawRecomp::popResult(TRecompResult& out) {
    if (m_results.empty()) return false;
    out = m_results.front();
    m_results.erase(m_results.begin());
    return true;
}

void CRawRecomp::setResectionOptions(int32_t method, double distanceAccuracy, double distancePpm,
                                     double horizontalAccuracy, double verticalAccuracy, bool estimateScale,
                                     bool applyScale) {
    m_solver.method = method;
    m_solver.distanceAccuracy = distanceAccuracy;
    m_solver.distancePpm = distancePpm;
    m_solver.horizontalAccuracy = horizontalAccuracy;
    m_solver.verticalAccuracy = verticalAccuracy;
    m_solver.estimateScale = estimateScale;
    m_solver.applyScale = applyScale;
}

bool CRawRecomp::getResectionResult(TCoords& station, double& sdNorth, double& sdEast, double& sdHeight,
                                    double& orientation, double& scaleFactor) const {
    if (m_solver.solved()) station = m_solver.result();
    sdNorth = std::sqrt(m_solver.varNorth);
    sdEast = std::sqrt(m_solver.varEast);
    sdHeight = std::sqrt(m_solver.varHeight);
    orientation = m_solver.orientation;
    scaleFactor = m_solver.distanceScale();
    return m_solver.solved();
}

void CRawRecomp::getResectionResiduals(std::vector<double>& ha, std::vector<double>& va,
                                       std::vector<double>& sd) const {
    for (int i = 0; i < m_solver.count(); ++i) {
        ha.push_back(m_solver.results[0][i]);
        va.push_back(m_solver.results[1][i]);
        sd.push_back(m_solver.results[2][i]);
    }
}

bool CRawRecomp::getReferenceLineResult(TCoords& station, double& lineDirection) const {
    const TMathPoint3& s = m_refLine.result.station;
    station.c[0] = s.north;
    station.c[1] = s.east;
    station.c[2] = s.height;
    station.flags = TCoords::HasFirst | TCoords::HasSecond | (m_refLine.result.hasHeight ? TCoords::HasThird : 0u);
    lineDirection = m_refLine.result.lineDirection.Degrees();
    return m_refLine.state == 0;
}

TMathStationFrame CRawRecomp::frame() const {
    return {m_station.c[0],       m_station.c[1],       m_station.c[2], m_status.backsightAzimuth(),
            m_status.backsightCircle(), m_status.instrumentHeight()};
}

bool CRawRecomp::targetCoords(const TRecompObservation& o, TCoords& out) const {
    if (o.hasKnownCoords) {
        out = o.knownCoords;
        return true;
    }
    if (o.GetTargetStationId() == 0) return false;
    CDbx_SkId_StationSf_rwdc* stations = m_job ? m_job->getStationCursorById() : nullptr;
    if (!stations) {
        zul_AssertFailed(kSource, __LINE__, L"no station cursor");
        return false;
    }
    zul::csx::CUserCoords c;
    if (!stations->Seek(o.GetTargetStationId()) || !stations->GetCoordsInCurrentSystem(c)) return false;
    out = c.coords();
    return Finite(out) && out.flags != 0;
}

bool CRawRecomp::isBacksightPointStation(int32_t stationId) const {
    CDbx_SkId_StationSf_rwdc* stations = m_job ? m_job->getStationCursorById() : nullptr;
    int type = 0;
    return stationId != 0 && stations && stations->Seek(stationId) && stations->GetStationType(type) &&
           type == kBacksightPointType;
}

void CRawRecomp::addResult(int32_t stationId, double ha, double va, double sd, bool hasDistance, bool backsight,
                           double circle) {
    TRecompResult r;
    r.stationId = stationId;
    r.azimuth = math_normalise_angle(m_status.backsightAzimuth() - m_status.backsightCircle() + ha);
    r.HA = ha;
    r.VA = va;
    r.SD = sd;
    r.hasDistance = hasDistance;
    r.backsight = backsight;
    r.backsightCircle = circle;
    m_results.push_back(r);
}

bool CRawRecomp::addComputedPoint(int32_t stationId, const TMathPoint3& point) {
    double ha = 0.0, va = 0.0, sd = 0.0;
    if (!math_polar_inverse(frame(), point, ha, va, sd)) {
        zul_AssertFailed(kSource, __LINE__, L"computed point cannot be observed");
        return false;
    }
    addResult(stationId, ha, va, sd, true, false, m_status.backsightCircle());
    return true;
}

bool CRawRecomp::lastReduced(size_t n, TMathPolarValues* out, int line) const {
    if (m_observations.size() < n) {
        zul_AssertFailed(kSource, line, L"too few shots for the offset");
        return false;
    }
    for (size_t k = 0; k < n; ++k) out[k] = Reduced(m_observations[m_observations.size() - n + k]);
    return true;
}

bool CRawRecomp::compute() {
    if (m_observations.empty()) {
        zul_AssertFailed(kSource, __LINE__, L"nothing to compute");
        return false;
    }
    const TRecompObservation& last = m_observations.back();
    uint32_t prevFlag = last.aFlag | (1u << 29) | kShotClosesMeasurement, prevFlag2 = 0;
    if (m_observations.size() > 1) {
        const TRecompObservation& prev = m_observations[m_observations.size() - 2];
        prevFlag = prev.aFlag;
        prevFlag2 = prev.aFlag2;
    }
    const int kind = MapShotFlagsToRawMeasKind(last.aFlag, last.aFlag2, prevFlag, prevFlag2);
    const TMathPolarValues lastValues = Reduced(last);
    switch (kind) {
    case ERawMeasShotTsBs:
    case ERawMeasShotTsBacksightBrgShot:
        if (!isBacksightPointStation(last.GetTargetStationId())) return false;
        return computeAngleSet();
    case ERawMeasShotTsSideShot:
    case ERawMeasShotTsForeSight: return computeAngleSet();
    case ERawMeasShotTsResection: return m_solver.solve(m_station, *this, m_status.instrumentHeight());
    case ERawMeasShotTsPtmOffset:
        return computeSimpleOffset(3, last.GetZenithAngle(), last.GetSlopeDistance(), last.GetHorizontalAngle());
    case ERawMeasShotTsPtlOffset: return computePtlOffset();
    case ERawMeasShotTsHiddenPtOffset: return computeHiddenPointOffset();
    case ERawMeasShotTs2LinesOffset: return computeTwoLinesOffset();
    case ERawMeasShotTsLineAndCornerOffset: return computeLineAndCornerOffset();
    case ERawMeasShotTsPlaneAndCornerOffset: return computePlaneAndCornerOffset();
    case ERawMeasShotTs2PtHaDOffset:
    case ERawMeasShotTsHaVaOffset: {
        if (m_observations.size() < 2) {
            zul_AssertFailed(kSource, __LINE__, L"too few shots for the offset");
            return false;
        }
        const TMathPolarValues prev = Reduced(m_observations[m_observations.size() - 2]);
        const double dh = math_angle_difference(lastValues.direction, prev.direction);
        if (kind == ERawMeasShotTs2PtHaDOffset) return computeSimpleOffset(1, dh, 0.0, 0.0);
        const bool turned = TTsShotFlags{last.aFlag, 0}.method() == -7; // offset kind 9
        return computeSimpleOffset(2, turned ? dh : 0.0, lastValues.zenith - prev.zenith, 0.0);
    }
    case ERawMeasShotTsReferenceLineSetup: return m_refLine.compute(*this, m_status.instrumentHeight());
    default:
        zul_AssertFailed(kSource, __LINE__, L"measurement kind not computed");
        return false;
    }
}

bool CRawRecomp::computeAngleSet() {
    if (m_observations.empty()) {
        zul_AssertFailed(kSource, __LINE__, L"no shot in the angle set");
        return false;
    }
    TMeasList list;
    for (const TRecompObservation& o : m_observations) {
        list.push_back(o);
        if (TTsShotFlags{o.aFlag, 0}.role() == e_BS) list.back().SetBacksight(1);
    }
    const double reference = m_observations.back().GetBacksightCircle();
    int32_t code = 8;
    GetMeasSetPattern(list, code);
    std::vector<TSetAverage> averages;
    AverageMeasSet(list, code, reference, m_residuals, averages, true);
    if (std::fabs(m_status.backsightCircle() - reference) > 1e-12) m_status.backsightCircle() = reference;
    for (const TSetAverage& a : averages)
        addResult(a.stationId, a.HA, a.VA, a.SD, a.sdCount > 0, a.backsight != 0, reference);
    return !m_results.empty();
}

bool CRawRecomp::computeTwoLinesOffset() {
    TMathPolarValues v[4];
    TMathPoint3 p;
    if (!lastReduced(4, v, __LINE__)) return false;
    const TRecompObservation& last = m_observations.back();
    return math_two_lines_offset(frame(), last.GetTargetHeight(), v, p) &&
           addComputedPoint(last.GetTargetStationId(), p);
}

bool CRawRecomp::computeLineAndCornerOffset() {
    TMathPolarValues v[3];
    TMathPoint3 p;
    if (!lastReduced(3, v, __LINE__)) return false;
    const TRecompObservation& last = m_observations.back();
    return math_line_and_corner_offset(frame(), last.GetTargetHeight(), v, p) &&
           addComputedPoint(last.GetTargetStationId(), p);
}

bool CRawRecomp::computePtlOffset() {
    TMathPolarValues v[3];
    TMathPoint3 p;
    if (!lastReduced(3, v, __LINE__)) return false;
    // The closing shot carries along, across and height in its VA, SD and HA.
    const TRecompObservation& last = m_observations.back();
    return math_ptl_offset(frame(), last.GetTargetHeight(), v, last.GetZenithAngle(), last.GetSlopeDistance(),
                           last.GetHorizontalAngle(), p) &&
           addComputedPoint(last.GetTargetStationId(), p);
}

bool CRawRecomp::computePlaneAndCornerOffset() {
    if (m_observations.size() < 4) {
        zul_AssertFailed(kSource, __LINE__, L"too few shots for the offset");
        return false;
    }
    double dirs[4], zens[4], dists[4];
    for (int k = 0; k < 4; ++k) {
        const TMathPolarValues v = Reduced(m_observations[k]);
        dirs[k] = v.direction;
        zens[k] = v.zenith;
        dists[k] = v.distance;
    }
    dists[3] = 0.0;
    if (!math_plane_and_corner_offset(dirs, zens, dists)) return false;
    addResult(m_observations.back().GetTargetStationId(), dirs[3], zens[3], dists[3], true, false, 0.0);
    return true;
}

bool CRawRecomp::computeHiddenPointOffset() {
    TMathPolarValues v[2];
    if (!lastReduced(2, v, __LINE__)) return false;
    const TRecompObservation& last = m_observations.back();
    TMathPoint3 first, second, tip;
    if (!math_polar_point(frame(), v[0], 1.0, first) || !math_polar_point(frame(), v[1], 1.0, second) ||
        !math_hidden_point(first, second, last.GetTargetHeight(), tip))
        return false;
    tip.height += last.GetTargetHeight();
    return addComputedPoint(last.GetTargetStationId(), tip);
}

bool CRawRecomp::computeSimpleOffset(int type, double a, double b, double c) {
    if (m_observations.size() < 2) {
        zul_AssertFailed(kSource, __LINE__, L"too few shots for the offset");
        return false;
    }
    const TRecompObservation& reference = m_observations[m_observations.size() - 2];
    const TMathPolarValues ref = Reduced(reference);
    TMathPoint3 p;
    if (!math_simple_offset(frame(), ref, type, a, b, c, p)) return false;
    if (type == 2) p.height += reference.GetTargetHeight();
    if (type == 1) {
        TMathPoint3 seen;
        if (!math_polar_point(frame(), ref, 1.0, seen)) return false;
        p.height = seen.height;
    }
    return addComputedPoint(m_observations.back().GetTargetStationId(), p);
}
