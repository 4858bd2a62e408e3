#include "jobstore/recompute/MeasContainer.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/observations/ObsRow.h"
#include "jobstore/observations/RawMeasLog.h"
#include "jobstore/points/PointCursors.h"
#include "mathlib/zul_mathangles.h"

namespace {
const char* const kSource = "MeasContainer";
using R = DezDb_tblTsShots_row;

uint32_t ReadWord(const DbCommonTypes::CFieldValues& row, int column) {
    int v = 0;
    if (!zul_obs::ReadInt(row, column, v)) zul_AssertFailed(kSource, __LINE__);
    return static_cast<uint32_t>(v);
}

double ReadPlain(const DbCommonTypes::CFieldValues& row, int column) {
    double v = 0.0;
    if (!zul_obs::ReadDouble(row, column, v)) zul_AssertFailed(kSource, __LINE__);
    return v;
}

int ReadKey(const DbCommonTypes::CFieldValues& row, int column) {
    int v = 0;
    zul_obs::ReadIntOr(row, column, 0, v);
    return v;
}

// The point id and name of a target station; 0 and empty when either is missing.
void TargetOfStation(VeltraJob* job, int stationId, int32_t& pointId, zul_text::CZulString& name) {
    pointId = 0;
    name.Empty();
    if (!job || stationId == 0) return;
    CDbx_SkId_StationSf_rwdc* stations = job->getStationCursorById();
    if (!stations || !stations->Seek(stationId)) return;
    const int point = stations->GetPointId();
    CDbx_SkId_PointSf_rwdc* points = job->getPointCursorById();
    if (point == 0 || !points || !points->Seek(point, true)) return;
    pointId = point;
    name = points->GetRowName();
}

bool StationExists(VeltraJob* job, int stationId) {
    CDbx_SkId_StationSf_rwdc* stations = job ? job->getStationCursorById() : nullptr;
    return stations && stations->Seek(stationId);
}

bool IsOneOf(int v, std::initializer_list<int> values) {
    for (int x : values)
        if (v == x) return true;
    return false;
}

// The step of the backward search shared by both lookups: a bearing backsight gives the
// result, reduced to face 1 with the zenith angle of the backsight shot met after it.
enum class EStep { Next, Found, Failed };
EStep BacksightStep(VeltraJob* job, CDezDbxRawMeas& store, int kind, double& zenith, double& circle) {
    if (kind != ERawMeasShotTsBs && kind != ERawMeasShotTsBacksightBrgShot) return EStep::Next;
    CDbxTsShots_rw* shot = store.getTsShot();
    if (!shot) {
        zul_AssertFailed(kSource, __LINE__, L"shot row missing");
        return EStep::Failed;
    }
    const TTsShotFlags flags = shot->GetFlags();
    if (flags.role() == e_BKB && flags.content() == e_BRGAZ) {
        const int target = shot->GetTargetStationKey();
        if (target == 0 || StationExists(job, target)) {
            circle = math_face1_horizontal_angle(ReadPlain(shot->row(), R::colHAngle), zenith);
            return EStep::Found;
        }
    } else if (flags.role() == e_BS && tsShotHasAngles(flags) && flags.circle() != 3) {
        zenith = ReadPlain(shot->row(), R::colVAngle);
    }
    return EStep::Next;
}

// The BC of a target shot that refers to a backsight circle reading, when it has one.
bool ShotCircle(CDezDbxRawMeas& store, bool needsMark, double& circle, bool& failed) {
    failed = false;
    CDbxTsShots_rw* shot = store.getTsShot();
    if (!shot) {
        zul_AssertFailed(kSource, __LINE__, L"shot row missing");
        failed = true;
        return false;
    }
    const TTsShotFlags flags = shot->GetFlags();
    const zul_core::nullable<double> bc = shot->GetBC();
    if (!IsOneOf(flags.role(), {e_BS, e_FS, e_SS}) || flags.circle() != 3 || !bc.has_value()) return false;
    if (needsMark && !flags.bit(30)) return false;
    circle = *bc;
    return true;
}

bool IsTargetKind(int kind) {
    return IsOneOf(kind, {ERawMeasShotTsSideShot, ERawMeasShotTsBs, ERawMeasShotTsForeSight});
}

// Walks from the last raw record back; `started` when the given record was already met.
bool BackwardSearch(VeltraJob* job, CDezDbxRawMeas& store, int rawKey, bool started, double& circle) {
    double zenith = 90.0;
    for (bool ok = store.moveToLast(); ok && !store.isOutOfRows(); ok = store.moveToPrev()) {
        if (!store.ensureOpen()) return false;
        const int kind = store.row().getKind();
        if (!started) {
            if (store.row().getKey() != rawKey) continue;
            if (IsTargetKind(kind)) {
                bool failed = false;
                if (ShotCircle(store, false, circle, failed)) return true;
                if (failed) return false;
            }
            started = true;
        }
        switch (BacksightStep(job, store, kind, zenith, circle)) {
        case EStep::Found: return true;
        case EStep::Failed: return false;
        case EStep::Next: break;
        }
    }
    return false;
}

} // namespace

int32_t ShotUseMask(uint32_t aFlag, int32_t current) {
    int32_t mask = current & CJobMeasRequest::kTakesPart;
    if (!(aFlag & kShotHaNotUsed)) mask |= CJobMeasRequest::kUseHorizontalAngle;
    if (!(aFlag & kShotVaNotUsed)) mask |= CJobMeasRequest::kUseVerticalAngle;
    if (!(aFlag & kShotSdNotUsed)) mask |= CJobMeasRequest::kUseDistance;
    return mask;
}

TRawMeasShotType MapShotFlagsToRawMeasKind(uint32_t aFlag, uint32_t aFlag2, uint32_t previousAFlag,
                                           uint32_t previousAFlag2) {
    (void)aFlag2;
    (void)previousAFlag2;
    const TTsShotFlags f{aFlag, 0}, prev{previousAFlag, 0};
    switch (f.method()) {
    case 0:
        if (f.bit(25) || f.bit(26)) return ERawMeasShotTsResection;
        if (f.bit(16)) return ERawMeasShotTsReferenceLineSetup;
        switch (f.role()) {
        case e_BKB: return ERawMeasShotTsBacksightBrgShot;
        case e_BS:
        case e_BSCHECK:
            if (prev.bit(30)) return ERawMeasShotTsBs;
            switch (prev.role()) {
            case e_FS: return ERawMeasShotTsForeSight;
            case e_SS: return ERawMeasShotTsSideShot;
            case e_BKB:
                zul_AssertFailed(kSource, __LINE__, L"backsight after a bearing backsight in one measurement");
                return ERawMeasShotTsBacksightBrgShot;
            default: return ERawMeasShotTsBs;
            }
        case e_FS: return ERawMeasShotTsForeSight;
        case e_SS: return ERawMeasShotTsSideShot;
        default: break;
        }
        break;
    case 1:
        if (prev.method() == 0) return ERawMeasShotTsPtmOffset;
        if (prev.method() == 6) return ERawMeasShotTsPtlOffset;
        break;
    case 4: return ERawMeasShotTs2PtHaDOffset;
    case 5:
    case -7: return ERawMeasShotTsHaVaOffset; // 9 in the signed field
    case 6: return ERawMeasShotTs2LinesOffset;
    case -8: // 8 in the signed field
        if (prev.method() == 6) return ERawMeasShotTsLineAndCornerOffset;
        if (prev.method() == 7) return ERawMeasShotTsPlaneAndCornerOffset;
        break;
    case -6: return ERawMeasShotTsHiddenPtOffset; // 10 in the signed field
    default: break;
    }
    zul_AssertFailed(kSource, __LINE__, L"shot flags name no measurement kind");
    return static_cast<TRawMeasShotType>(0);
}

bool LoadJobMeasFromShot(VeltraJob* job, const DezDb_tblTsShots_row& row, CJobMeasRequest& out,
                         bool skipClosingBacksights) {
    const int station = ReadKey(row, R::colTargetStation);
    int32_t pointId = 0;
    zul_text::CZulString name;
    TargetOfStation(job, station, pointId, name);
    const uint32_t aFlag = ReadWord(row, R::colFlag), aFlag2 = ReadWord(row, R::colFlag2);
    const TTsShotFlags flags{aFlag, aFlag2};
    if (tsShotHasAngles(flags)) {
        out.SetHorizontalAngle(ReadPlain(row, R::colHAngle));
        out.SetZenithAngle(ReadPlain(row, R::colVAngle));
    }
    if (tsShotHasDistance(flags)) out.SetSlopeDistance(ReadPlain(row, R::colSDistance));
    out.SetTargetHeight(ReadPlain(row, R::colTargetHeight));
    out.SetPointId(pointId);
    out.SetTargetStationId(station);
    out.SetPointName(name);
    out.SetBacksight(flags.role() == e_BS || flags.role() == e_BSCHECK);
    out.SetUseFlags(ShotUseMask(aFlag, out.GetUseFlags()));
    out.SetIgnored((aFlag & kShotIgnored) != 0);
    out.SetFlag2Word(aFlag2);
    zul_core::nullable<int> prismMode;
    if (zul_obs::ReadOpt(row, R::colPrismMode, prismMode) && prismMode.has_value()) out.SetPrismMode(*prismMode);
    // The prism record store is not there yet: the record keeps its prism information.
    if (ReadKey(row, R::colPrismInfo) != 0) ZUL_SUBSYSTEM_MISSING("prism records", kSource);
    if (skipClosingBacksights && out.GetBacksight() && out.GetFlag2Field() == 0 && (aFlag & kShotClosesMeasurement))
        return false;
    zul_core::nullable<double> bc;
    if (zul_obs::ReadOpt(row, R::colBC, bc) && bc.has_value()) {
        out.SetBacksightCircle(*bc);
    } else if (flags.circle() == 3) {
        double circle = 0.0;
        if (FindBacksightCircle(job, ReadKey(row, R::colRawMeas), circle)) out.SetBacksightCircle(circle);
    }
    const int type = flags.content();
    if (type == e_Sd || type == e_HdVd) {
        out.ClearAngles();
        out.SetDistanceOnly(true);
    } else if (!out.HasHorizontalAngle() || !out.HasZenithAngle()) {
        // The angle columns are marked delivered for every other data type.
        out.SetHorizontalAngle(out.GetHorizontalAngle());
        out.SetZenithAngle(out.GetZenithAngle());
    }
    if (type != e_HV && !out.HasSlopeDistance()) out.SetSlopeDistance(out.GetSlopeDistance());
    return true;
}

void SetJobMeasValues(VeltraJob* job, CJobMeasRequest& record, double ha, double va, double sd, double targetHeight,
                      int32_t pointId, int32_t stationId) {
    record.SetHorizontalAngle(ha);
    record.SetZenithAngle(va);
    record.SetSlopeDistance(sd);
    record.SetTargetHeight(targetHeight);
    record.SetPointId(pointId);
    record.SetTargetStationId(stationId);
    CDbx_SkId_PointSf_rwdc* points = job ? job->getPointCursorById() : nullptr;
    if (points && pointId != 0 && points->Seek(pointId, true))
        record.SetPointName(points->GetRowName());
    else
        record.SetPointName(zul_text::CZulString());
}

bool GetMeasSetPattern(const TMeasList& list, int32_t& code) {
    const size_t n = list.size();
    if (n == 0) {
        code = 8;
        return true;
    }
    const bool startsInFace2 = list[0].IsFace2();
    if (startsInFace2) zul_AssertFailed(kSource, __LINE__, L"angle set starts in face 2");
    if (n == 1) {
        code = list[0].IsForesight() ? 5 : 0;
        return true;
    }
    if (startsInFace2) return true;
    if (list[0].IsBacksightFace1()) {
        if (list[1].IsBacksightFace2()) {
            code = 2;
        } else if (list[1].IsForesightFace1()) {
            code = 6;
            for (size_t j = 2; j < n; ++j) {
                if (list[j].IsFace2()) {
                    code = list[j].IsForesight() ? 1 : 0;
                    break;
                }
            }
        } else {
            code = 0;
        }
        return true;
    }
    // First record a foresight in face 1.
    if (list[1].IsForesightFace2()) {
        code = 5;
        for (size_t j = 2; j < n; ++j)
            if (!list[j].IsForesight()) code = 3;
        return true;
    }
    for (size_t j = 1; j < n; ++j) {
        if (!list[j].IsBacksightFace1()) continue;
        if (j + 1 >= n) break;
        if (list[j + 1].IsBacksightFace2()) {
            code = 4;
            return true;
        }
        if (list[j + 1].IsForesightFace2()) {
            code = 5;
            return true;
        }
        break;
    }
    code = 7;
    for (size_t j = 1; j < n; ++j)
        if (list[j].IsFace2()) code = 5;
    return true;
}

bool FindBacksightCircle(VeltraJob* job, int rawKey, double& circle) {
    CDezDbxRawMeas store(job);
    if (!store.openQuery(false, true, false, false)) {
        zul_AssertFailed(kSource, __LINE__, L"raw data cannot be read");
        return false;
    }
    double found = 0.0;
    const bool ok = BackwardSearch(job, store, rawKey, false, found);
    store.close();
    if (ok) circle = found;
    return ok;
}

bool FindBacksightCircleTwoPass(VeltraJob* job, int rawKey, double& circle) {
    CDezDbxRawMeas store(job);
    if (!store.openQuery(false, true, false, false)) {
        zul_AssertFailed(kSource, __LINE__, L"raw data cannot be read");
        return false;
    }
    bool met = false, ok = false;
    double found = 0.0;
    for (bool more = store.moveToFirst(); more && !store.isOutOfRows() && !ok; more = store.moveToNext()) {
        if (!store.ensureOpen()) break;
        if (!met && store.row().getKey() != rawKey) continue;
        met = true;
        if (!IsTargetKind(store.row().getKind())) continue;
        bool failed = false;
        ok = ShotCircle(store, true, found, failed);
        if (failed) {
            store.close();
            return false;
        }
    }
    if (!ok) ok = BackwardSearch(job, store, rawKey, met, found);
    store.close();
    if (ok) circle = found;
    return ok;
}

// ------------------------------------------------------------ angle sets

TSetAverage& FindOrAddSetAverage(const CJobMeasRequest& m, std::vector<TSetAverage>& averages) {
    for (TSetAverage& a : averages) {
        if (!m.IsForesight()) {
            if (a.backsight) return a;
            continue;
        }
        if (a.backsight) continue;
        if ((a.pointId != 0 && a.pointId == m.GetPointId()) ||
            (a.stationId != 0 && a.stationId == m.GetTargetStationId()) ||
            (a.pointId == 0 && m.GetPointId() == 0 && a.stationId == 0 && m.GetTargetStationId() == 0))
            return a;
    }
    TSetAverage entry;
    entry.backsight = m.IsForesight() ? 0 : 1;
    entry.pointId = m.GetPointId();
    entry.stationId = m.GetTargetStationId();
    averages.push_back(entry);
    return averages.back();
}

void ComputeSetCorrections(const TMeasList& list, int32_t code, std::vector<double>& corrections) {
    corrections.clear();
    const bool toggle = code == 1 || code == 4;
    const bool forwards = code == 3 || code == 5 || code == 7;
    const int n = static_cast<int>(list.size());
    auto usable = [&](int j) { return list[j].HasUsableHorizontalAngle() && !list[j].IsIgnored(); };
    int limit = 0;
    if (code == 4) {
        for (int j = 0; j < n; ++j) {
            if (!usable(j)) continue;
            if (!list[j].IsForesight()) break;
            ++limit;
        }
    }
    bool t = false;
    int counted = 0;
    zul_Trace("-----corr--------");
    for (int j = 0; j < n; ++j) {
        const CJobMeasRequest& m = list[j];
        double correction = 0.0;
        if (usable(j)) {
            const bool face2 = m.IsFace2();
            if (toggle) {
                if (!m.IsForesight() && face2 != t && code == 1) t = !t;
                if (code == 4 && m.IsForesight() && face2 != t && ++counted > limit) {
                    counted = 0;
                    t = !t;
                }
            }
            zul_Trace("  ha(%d)=%f", j, m.GetHorizontalAngle());
            if (m.IsForesight()) {
                bool ahead = forwards;
                if (code == 1) ahead = face2 == !t;
                if (code == 4) ahead = face2 == t;
                const int step = ahead ? 1 : -1;
                for (int k = j + step; k >= 0 && k < n; k += step) {
                    const CJobMeasRequest& b = list[k];
                    if (b.IsForesight() || !b.HasUsableHorizontalAngle() || b.IsFace2() != face2) continue;
                    zul_Trace("  bs(%d)=%f", k, b.GetHorizontalAngle());
                    const double reading = b.IsFace2() ? b.GetHorizontalAngle() - 180.0 : b.GetHorizontalAngle();
                    correction = math_angle_difference(reading, b.GetBacksightCircle());
                    break;
                }
            }
        }
        zul_Trace("correction(%d)=%f", j, correction);
        corrections.push_back(correction);
    }
}

namespace {
// The face-1 direction of a measurement, corrected by its backsight when asked.
double SetDirection(const CJobMeasRequest& m, int i, const std::vector<double>& corrections, double reference,
                    bool withCorrections) {
    const double face1 = math_face1_horizontal_angle(m.GetHorizontalAngle(), m.GetZenithAngle());
    if (!withCorrections) return face1;
    const double x = math_normalise_angle(face1 - corrections[i] - m.GetBacksightCircle() + reference);
    zul_Trace("  correctedHA(%d)=%f - %f - %f + %f = %f", i, face1, corrections[i], m.GetBacksightCircle(), reference,
              x);
    return x;
}

bool TakesPart(const CJobMeasRequest& m) { return m.GetUseFlags() != 0 && !m.IsIgnored(); }
} // namespace

void AverageMeasSet(const TMeasList& list, int32_t code, double referenceDirection,
                    std::vector<TSetResidual>& residuals, std::vector<TSetAverage>& averages, bool withCorrections) {
    residuals.clear();
    averages.clear();
    if (list.empty()) return;
    std::vector<double> corrections;
    if (withCorrections) ComputeSetCorrections(list, code, corrections);
    const int n = static_cast<int>(list.size());
    zul_Trace("-----avg--------");
    for (int i = 0; i < n; ++i) {
        const CJobMeasRequest& m = list[i];
        if (m.IsDistanceOnly() || !TakesPart(m)) continue;
        TSetAverage& a = FindOrAddSetAverage(m, averages);
        if (m.HasUsableHorizontalAngle()) {
            const double x = SetDirection(m, i, corrections, referenceDirection, withCorrections);
            // A running mean of wrapped differences averages across north.
            const int count = ++a.haCount;
            a.HA = math_angle_difference(a.HA, math_angle_difference(a.HA, x) / count);
            if (withCorrections) zul_Trace("  avgHA(%d)=%f", i, a.HA);
        }
        if (m.HasUsableZenithAngle()) {
            const double z = math_face1_zenith(m.GetZenithAngle());
            const int count = ++a.vaCount;
            a.VA = math_angle_difference(a.VA, math_angle_difference(a.VA, z) / count);
        }
        if (m.HasUsableDistance()) {
            const int count = ++a.sdCount;
            a.SD = a.SD - (a.SD - m.GetSlopeDistance()) / count;
        }
    }
    zul_Trace("-----resid--------");
    for (int i = 0; i < n; ++i) {
        const CJobMeasRequest& m = list[i];
        if (m.IsDistanceOnly()) continue;
        TSetResidual r;
        if (TakesPart(m)) {
            const TSetAverage& a = FindOrAddSetAverage(m, averages);
            if (m.HasUsableHorizontalAngle()) {
                const double x = SetDirection(m, i, corrections, referenceDirection, withCorrections);
                r.HA = math_angle_difference(a.HA, x);
                if (withCorrections) {
                    zul_Trace("  avgHA(%d)=%f", i, a.HA);
                    zul_Trace("  residHA(%d)=%f", i, r.HA);
                }
            }
            if (m.HasUsableZenithAngle()) r.VA = math_angle_difference(a.VA, math_face1_zenith(m.GetZenithAngle()));
            if (m.HasUsableDistance()) r.SD = a.SD - m.GetSlopeDistance();
        }
        residuals.push_back(r);
    }
    for (TSetAverage& a : averages) {
        a.HA = math_normalise_angle(a.HA);
        a.VA = math_normalise_angle(a.VA);
    }
}
