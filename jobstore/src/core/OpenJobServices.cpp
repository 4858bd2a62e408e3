// Services of the open job that span several stores: point and station lookups through the
// shared cursors, the deletion check, point messages, and the upkeep of the coordinate-system
// part of the options (ground scale factor, localisation).
#include "baseutil/zul_trace.h"
#include "geoshapes/calibration.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/serializer/DezJobOptions.h"

using zul_text::CZulString;
using zul::csx::CUserCoords;
using zul::csx::TGroundParams;

namespace {
constexpr const char* kSource = "OpenJobServices";

// Flag word of the ground parameters.
constexpr int kGroundFixedScale = 1;
constexpr int kGroundHeightGiven = 2;
constexpr int kGroundFromPoint = 8;
// A scale taken at a reference point: fixed scale, its height, from the point.
constexpr int kGroundResolved = kGroundFixedScale | kGroundHeightGiven | kGroundFromPoint;

// Reasons given to the interception handler when a point may not be deleted.
enum EPointUse { UseLocalisation = 1, UseGroundReference, UseRoad, UseOccupation, UseBacksight };

// Grid to ground at a position of the grid: the elevation factor of its height (the library's
// own rule) over the projection's point scale factor.
bool GridToGroundScaleAt(const zul::csx::CCs& grid, const TCoords& at, double& scale) {
    double pointScale = 0.0;
    if (!zul::csx::GetDatumParams(grid.GetDatum(), pointScale, at) || pointScale <= 0.0) return false;
    TGroundParams height;
    height.enabled = 1;
    height.flags = kGroundHeightGiven;
    height.values[3] = at.has(TCoords::HasThird) ? at.c[2] : 0.0;
    scale = height.GroundScale() / pointScale;
    return true;
}
} // namespace

// ---- Points and stations ----

bool VeltraJob::findPointIdByName(const CZulString& name, int* id) {
    CDbx_SkName_PointSf_rwdc byName(this);
    if (!byName.Seek(name, 0)) return false;
    if (id) *id = byName.GetRowId();
    return true;
}

bool VeltraJob::getPointName(int id, CZulString& out) {
    CDbx_SkId_PointSf_rwdc* point = getPointCursorById();
    if (!point->Seek(id, true)) {
        zul_AssertFailed(kSource, __LINE__, L"no point of that id");
        return false;
    }
    out = point->GetRowName();
    return true;
}

namespace {
enum class EPointSystem { Stored, Grid, Working, Ground };

bool ReadPointCoords(VeltraJob& job, int id, CUserCoords& out, EPointSystem system) {
    CDbx_SkId_PointSf_rwdc* point = job.getPointCursorById();
    if (!point->Seek(id, true)) {
        zul_AssertFailed(kSource, __LINE__, L"no point of that id");
        return false;
    }
    CDezDbxDatasets* datasets = job.getDatasets();
    const zul::csx::CCs* target = nullptr;
    switch (system) {
    case EPointSystem::Stored: return point->GetCoords(out);
    // Without a projection or localisation the job's local system holds no position a
    // WGS84 point converts to: the grid is WGS84 then.
    case EPointSystem::Grid: target = datasets->getProjectedOrWgs84CsOrDefault(); break;
    case EPointSystem::Working: return point->GetCoordsInWorkingSystem(out);
    case EPointSystem::Ground: target = datasets->getGroundOrLocalCs(); break;
    }
    CUserCoords own;
    return point->GetCoords(own) && target && own.convertTo(out, *target, 0);
}
} // namespace

bool VeltraJob::getPointCoords(int id, CUserCoords& out) { return ReadPointCoords(*this, id, out, EPointSystem::Stored); }

bool VeltraJob::getPointGridCoords(int id, CUserCoords& out) {
    return ReadPointCoords(*this, id, out, EPointSystem::Grid);
}

bool VeltraJob::getPointWorkingCoords(int id, CUserCoords& out) {
    return ReadPointCoords(*this, id, out, EPointSystem::Working);
}

bool VeltraJob::getPointGroundCoords(int id, CUserCoords& out) {
    return ReadPointCoords(*this, id, out, EPointSystem::Ground);
}

bool VeltraJob::getStationCoords(int id, CUserCoords& out) {
    CDbx_SkId_StationSf_rwdc* station = getStationCursorById();
    if (!station->Seek(id)) {
        zul_AssertFailed(kSource, __LINE__, L"no station of that id");
        return false;
    }
    return station->GetCoords(out);
}

// ---- Deletion check ----

bool VeltraJob::canDeletePoint(const void* point) {
    const auto* record = static_cast<const CDbx_PointSf_rwdc*>(point);
    return canDeletePoint(record ? record->GetRowId() : 0);
}

bool VeltraJob::canDeletePoint(int pointId) {
    if (pointId == 0) {
        zul_AssertFailed(kSource, __LINE__, L"deletion check without a point");
        return true;
    }
    const bool hasLocalisation = getDatasets()->GetCurrentSystemCode() != nullptr;
    const bool uses[] = {false,
                         hasLocalisation && isLocalisationPoint(pointId),
                         isCoordSystemPoint(pointId),
                         roadsReferToPoint(pointId),
                         hasShotsToTargetsFrom(pointId),
                         isBacksightTarget(pointId)};
    int reason = 0;
    for (int code = UseBacksight; code >= UseLocalisation && !reason; --code)
        if (uses[code]) reason = code;
    if (!reason) return true;
    CZulString name;
    if (!getPointName(pointId, name)) zul_AssertFailed(kSource, __LINE__);
    GetUiInterception()->notifyPointNotDeletable(name.c_str(), reason);
    return false;
}

bool VeltraJob::isLocalisationPoint(int pointId) {
    const zul::csx::CCalibration* localisation = getDatasets()->GetCurrentSystemCode();
    if (!localisation) return false;
    CDbx_SkId_StationSf_rwdc* station = getStationCursorById();
    for (const zul::csx::CIdenticalPoint& pair : localisation->points) {
        for (int stationId : {pair.wgsStationId, pair.localStationId}) {
            if (stationId == 0) continue;
            if (!station->Seek(stationId)) {
                zul_AssertFailed(kSource, __LINE__, L"localisation refers to a missing station");
                return false;
            }
            if (station->GetPointId() == pointId) return true;
        }
    }
    return false;
}

bool VeltraJob::isPointFree(int pointId) {
    const bool used = getDatasets()->GetCurrentSystemCode() ? isLocalisationPoint(pointId)
                                                            : isCoordSystemPoint(pointId);
    return !used && !roadsReferToPoint(pointId);
}

// ---- Point messages ----

int VeltraJob::sendPointMessage(int pointId, TJobMsg& msg) {
    CDbx_SkId_PointSf_rwdc* point = getPointCursorById();
    if (!point->Seek(pointId, true)) return 0;
    const int result = sendMessage(&msg, reinterpret_cast<uintptr_t>(static_cast<CDbx_PointSf_rwdc*>(point)));
    if (result == JOB_MSG_REFUSED) zul_AssertFailed(kSource, __LINE__, L"a listener refused an after-message");
    return result;
}

void VeltraJob::notifyPointAdded(int pointId) {
    TJobMsg msg;
    msg.flags = TJobMsg::DONE;
    msg.kind = JM_POINT_ADDED;
    sendPointMessage(pointId, msg);
}

void VeltraJob::notifyPointChanged(int pointId) {
    TJobMsg msg;
    msg.flags = TJobMsg::DONE;
    msg.kind = JM_POINT_CHANGED;
    sendPointMessage(pointId, msg);
}

bool VeltraJob::notifyPointChangedByName(const CZulString& name) {
    int id = 0;
    if (!findPointIdByName(name, &id)) return false;
    notifyPointChanged(id);
    return true;
}

// ---- Survey status and recomputation ----

bool VeltraJob::renewTsSurvStatus() {
    ZUL_SUBSYSTEM_MISSING("survey status", kSource);
    return false;
}

int VeltraJob::recomputeAll(int, int) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return 1;
    }
    ZUL_SUBSYSTEM_MISSING("coordinate recomputation", kSource);
    return 1;
}

// ---- Ground scale factor ----

namespace {
// The computation on a ground record of the grid named by the section, with the geoid section.
bool ComputeGroundScale(VeltraJob& job, TGroundParams& g, const DezJobCoordSystem& names, const DezJobGeoid& geoid) {
    if (!g.enabled || !(g.flags & kGroundFromPoint)) return true;
    const int pointId = g.extra[1];
    if (pointId == 0) return true;
    CDbx_SkId_PointSf_rwdc* point = job.getPointCursorById();
    CUserCoords own;
    if (!point->Seek(pointId, true) || !point->GetCoords(own) || !own.getCsOrNull()) return true;
    // A point kept in ground coordinates already depends on the factor it would give.
    if (own.getCsOrNull()->IsGround()) return true;
    if (names.datumName.IsEmpty() || names.projectionName.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__, L"ground parameters without a grid");
        return true;
    }
    zul::csx::CCsPtr grid;
    if (!zul::csx::MakeCsWithGeoid(grid, zul::csx::CS_GRID, names.datumName, names.projectionName, nullptr,
                                   geoid.useGeoid, geoid.geoidType, geoid.geoidFile, geoid.text_265, nullptr) ||
        !grid)
        return false;
    CUserCoords onGrid;
    if (!own.convertTo(onGrid, *grid, 0) || !onGrid.HasHorzCoords()) return false;
    double scale = 1.0;
    if (g.flags & kGroundFixedScale) scale = g.scaleFactor;
    else if (!GridToGroundScaleAt(*grid, onGrid.coords(), scale)) return false;
    // The ground system meets the grid at the reference point, scaled by its factor.
    TGroundParams resolved;
    resolved.enabled = g.enabled;
    resolved.scaleFactor = scale;
    resolved.values[0] = onGrid[0];
    resolved.values[1] = onGrid[1];
    resolved.values[3] = onGrid.Has3rdCoord() ? onGrid[2] : 0.0;
    resolved.flags = kGroundResolved;
    resolved.extra[0] = g.extra[0];
    resolved.extra[1] = pointId;
    g = resolved;
    return true;
}
} // namespace

bool VeltraJob::computeGroundScaleFactor(TGroundParams& ground) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const DezJobOptions& options = m_properties->getOptions();
    return ComputeGroundScale(*this, ground, options.coordSystem, options.geoid);
}

void VeltraJob::refreshGroundScaleFactor() {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    const DezJobOptions& options = m_properties->getOptions();
    DezJobCoordSystem section = options.coordSystem;
    TGroundParams ground = GroundParamsOf(section);
    const TGroundParams before = ground;
    if (!ComputeGroundScale(*this, ground, section, options.geoid)) return;
    if (ground == before) return;
    SetGroundParams(section, ground);
    if (!m_properties->setCoordSystem(section, false)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    // The initialisation has loaded the systems already and takes no notice of changes: the
    // ground system must follow the new record here.
    if (m_initialising && !getDatasets()->applyOptions(CsOptionsOf(m_properties->getOptions())))
        zul_AssertFailed(kSource, __LINE__);
}

bool VeltraJob::setGroundParametersFrom(VeltraJob& other, const TGroundParams* given) {
    if (!m_properties) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    TGroundParams ground = given ? *given : TGroundParams();
    bool ok = true;
    if ((ground.flags & kGroundFromPoint) && ground.extra[1] != 0) {
        CZulString name;
        int here = 0;
        ok = other.getPointName(ground.extra[1], name) && findPointIdByName(name, &here);
        if (ok) {
            // Not yet fixed: the refresh below takes the scale at this job's point and fixes
            // it. Stored as fixed, 1.0 would stay the scale for good.
            ground.extra[1] = here;
            ground.scaleFactor = 1.0;
            ground.flags = kGroundFromPoint | kGroundHeightGiven;
        }
    } else if (ground.flags & kGroundFixedScale) {
        ground.flags = kGroundFixedScale;
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__, L"reference point of the ground parameters not in this job");
        return false;
    }
    DezJobCoordSystem section = m_properties->getOptions().coordSystem;
    SetGroundParams(section, ground);
    if (!m_properties->setCoordSystem(section, false)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    refreshGroundScaleFactor();
    return true;
}

// ---- Localisation ----

namespace {
// One side of a pair: its station checked, or its point looked up by name; the coordinates
// then come from that station. False when neither way leads to a point and nothing is stored.
bool ResolveReference(VeltraJob& job, int& stationId, const CZulString& name, TCoords& coords,
                      std::shared_ptr<const zul::csx::CCs>* system) {
    CDbx_SkId_StationSf_rwdc* station = job.getStationCursorById();
    bool found = stationId != 0 && station->Seek(stationId);
    if (!found && !name.IsEmpty()) {
        int pointId = 0;
        CDbx_SkId_PointSf_rwdc* point = job.getPointCursorById();
        found = job.findPointIdByName(name, &pointId) && point->Seek(pointId, true) &&
                station->Seek(point->GetStationDefId());
    }
    if (!found) {
        stationId = 0;
        return CUserCoords::HasHorzCoords(coords.flags) || coords.has(TCoords::HasThird);
    }
    stationId = station->GetId();
    CUserCoords own;
    if (!station->GetCoords(own) || !own.getCsOrNull()) return false;
    if (system) {
        coords = own.coords();
        *system = std::shared_ptr<const zul::csx::CCs>(own.getCsOrNull()->Clone());
    } else if (own.getCsOrNull()->IsLocal()) {
        // The local side keeps site coordinates; a point measured in another system keeps
        // the stored ones.
        coords = own.coords();
    }
    return true;
}
} // namespace

bool VeltraJob::resolveLocalisation(zul::csx::CCalibration& localisation) {
    for (zul::csx::CIdenticalPoint& pair : localisation.points) {
        if (!ResolveReference(*this, pair.wgsStationId, pair.wgsName, pair.wgs, &pair.wgsCs))
            zul_AssertFailed(kSource, __LINE__, L"localisation point not found");
        if (!ResolveReference(*this, pair.localStationId, pair.localName, pair.local, nullptr))
            zul_AssertFailed(kSource, __LINE__, L"localisation point not found");
        if (pair.useHorizontal &&
            !(CUserCoords::HasHorzCoords(pair.wgs.flags) && CUserCoords::HasHorzCoords(pair.local.flags))) {
            zul_AssertFailed(kSource, __LINE__, L"horizontal pair without positions");
            pair.useHorizontal = false;
        }
        if (pair.useVertical && !(pair.wgs.has(TCoords::HasThird) && pair.local.has(TCoords::HasThird))) {
            zul_AssertFailed(kSource, __LINE__, L"vertical pair without heights");
            pair.useVertical = false;
        }
    }
    const bool ok = zul::csx::CCalibration::Compute(localisation, &getDatasets()->geoidHolder());
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"localisation parameters not computed");
    return ok;
}

bool VeltraJob::refreshLocalisation() {
    const zul::csx::CCalibration* current = getDatasets()->GetCurrentSystemCode();
    if (!current) return true;
    zul::csx::CCalibration copy(*current);
    if (!resolveLocalisation(copy)) return false;
    return getDatasets()->setLocalization(&copy);
}

bool VeltraJob::copyLocalisationFrom(VeltraJob& other, int) {
    if (!other.getDatasets()->GetCurrentSystemCode()) return false;
    ZUL_SUBSYSTEM_MISSING("point id translation (mathlib)", kSource);
    return false;
}
