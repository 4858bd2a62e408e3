#include "jobstore/observations/BaseSt.h"

#include <cmath>
#include <limits>

#include "antenna/zul_antenna.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "TBaseSt";

void ZeroWithoutFlags(TCoords& c) {
    c.zero();
    c.flags = 0;
}
} // namespace

bool IsEqualDouble(double a, double b) {
    const double d = std::fabs(a - b);
    return d < std::numeric_limits<double>::epsilon(); // false for NaN and infinity
}

bool IsSameOrEmptyText(const CZulString& a, const CZulString& b) { return a.IsEmpty() || b.IsEmpty() || a == b; }

// ---- Base information ----
void TBaseInfo::set(const TCoords& p, const zul_antenna::IAntennaModel* model, double antennaHeight, int32_t number,
                    int32_t physical) {
    if (p.flags != TCoords::HasAll) zul_AssertFailed(kSource, __LINE__, L"phase centre incomplete");
    phaseCenter = p;
    antennaModel = model;
    arp = p;
    if (model) {
        model->phaseCenterToArp(p, arp, 0.0);
        arp.c[2] -= model->getVerticalOffset(0.0);
    }
    mark = arp;
    mark.c[2] = p.c[2] - antennaHeight;
    baseNumber = number;
    physNumber = physical;
}

void TBaseInfo::clear() {
    ZeroWithoutFlags(phaseCenter);
    ZeroWithoutFlags(arp);
    ZeroWithoutFlags(mark);
    baseNumber = 0;
    physNumber = 0;
    antennaModel = nullptr;
}

double TBaseInfo::getArpHeight() const {
    return arp.has(TCoords::HasThird) && mark.has(TCoords::HasThird) ? arp.c[2] - mark.c[2] : 0.0;
}

double TBaseInfo::getPhaseCenterHeight() const {
    return phaseCenter.has(TCoords::HasThird) && mark.has(TCoords::HasThird) ? phaseCenter.c[2] - mark.c[2] : 0.0;
}

// ---- Base station ----
void TBaseSt::clear() {
    baseInfo.clear();
    adjusted.zero();
    name.Empty();
    offsets.zero();
    gnssRawKeyForKnownPoint = 0;
    knownPointKey = 0;
    useRelativeAntCal = false;
    antennaHeightKind = 0;
    pointKey = 0;
    resetMountPoint();
}

bool TBaseSt::setMountPoint(const TNtripMountPoint& mp) {
    zul_Trace("NTRIP_BASE %S, %d, %S", mp.ipAddress.c_str(), mp.ipPort, mp.mountPoint.c_str());
    if (!mp.isValid()) {
        zul_AssertFailed(kSource, __LINE__, L"mount point not valid");
        return false;
    }
    mountPoint = mp;
    return true;
}

void TBaseSt::setUseRelativeAntCal(bool use) {
    useRelativeAntCal = use;
    adjusted = baseInfo.phaseCenter;
    if (use) adjusted.c[2] -= kRelativeAntCal;
}

void TBaseSt::setKnownPointOffsets(int32_t knownPoint, const TCoords& known, int32_t gnssRawKey, double x, double y,
                                   double z) {
    knownPointKey = knownPoint;
    gnssRawKeyForKnownPoint = gnssRawKey;
    if (knownPoint == 0 || gnssRawKey == 0) {
        offsets.zero();
        knownPointKey = 0;
        gnssRawKeyForKnownPoint = 0;
        return;
    }
    offsets.c[0] = known.c[0] - x;
    offsets.c[1] = known.c[1] - y;
    offsets.c[2] = known.c[2] - z;
}

void TBaseSt::recomputeKnownPointOffsets(const TCoords& known, double vx, double vy, double vz) {
    if (knownPointKey == 0 || gnssRawKeyForKnownPoint == 0) {
        zul_AssertFailed(kSource, __LINE__, L"no known point");
        offsets.zero();
        knownPointKey = 0;
        gnssRawKeyForKnownPoint = 0;
        return;
    }
    const double v[3] = {vx, vy, vz};
    for (int i = 0; i < 3; ++i) offsets.c[i] = (known.c[i] - adjusted.c[i]) - v[i];
}

void TBaseSt::applyOffsets(const TCoords& in, TCoords& out) const {
    for (int i = 0; i < 3; ++i) out.c[i] = in.c[i] + offsets.c[i];
}

void TBaseSt::applyOffsetsAndRelativeCal(const TCoords& in, TCoords& out) const {
    applyOffsets(in, out);
    if (useRelativeAntCal) out.c[2] -= kRelativeAntCal;
}

bool TBaseSt::isSameBase(const TBaseSt& other) const {
    if (!(std::fabs(adjusted.c[0] - other.adjusted.c[0]) < kSameLatLon) ||
        !(std::fabs(adjusted.c[1] - other.adjusted.c[1]) < kSameLatLon) ||
        !(std::fabs(adjusted.c[2] - other.adjusted.c[2]) < kSameHeight))
        return false;
    if (useRelativeAntCal != other.useRelativeAntCal) return false;
    if (!IsSameOrEmptyText(name, other.name) || !IsSameOrEmptyText(antennaSerial, other.antennaSerial)) return false;
    if (mountPoint != other.mountPoint) return false;
    if (equipment.HasValue() && other.equipment.HasValue()) {
        const TRawDataEquipment& a = equipment.Value();
        const TRawDataEquipment& b = other.equipment.Value();
        for (auto field :
             {&TRawDataEquipment::SerialNum, &TRawDataEquipment::Manufacturer, &TRawDataEquipment::ModelName}) {
            const auto& x = a.*field;
            const auto& y = b.*field;
            if (x.HasValue() && y.HasValue() && !IsSameOrEmptyText(x.Value(), y.Value())) return false;
        }
    }
    return true;
}

bool TBaseSt::hasZeroOffsets() const {
    for (double c : offsets.c)
        if (!(c > -kZeroOffset && c < kZeroOffset)) return false;
    return true;
}

void TBaseSt::mergeStored(const TBaseSt& stored) {
    if (baseInfo.phaseCenter.has(TCoords::HasThird)) baseInfo = stored.baseInfo;
    antennaHeightKind = stored.antennaHeightKind;
    name = stored.name;
    if (stored.pointKey != 0) pointKey = stored.pointKey;
    if (!stored.hasZeroOffsets()) offsets = stored.offsets;
    if (stored.gnssRawKeyForKnownPoint != 0) gnssRawKeyForKnownPoint = stored.gnssRawKeyForKnownPoint;
    if (stored.knownPointKey != 0) knownPointKey = stored.knownPointKey;
    if (stored.equipment.HasValue()) equipment = stored.equipment;
}

double TBaseSt::getArpAntennaHeight() const {
    const double h = baseInfo.getArpHeight();
    return useRelativeAntCal ? h - kRelativeAntCal : h;
}
