#include "mathlib/zul_mathroad.h"

#include <algorithm>

#include "mathlib/zul_mathlinegeometry.h"

const MathClassName CMathCrossSectTemplPoint::kClassName = L"CMathCrossSectTemplPoint";
const MathClassName CMathCrossSectTemplate::kClassName = L"CMathCrossSectTemplate";
const MathClassName CMathCrossSectTemplLink::kClassName = L"CMathCrossSectTemplLink";
const MathClassName CMathRoadXsSf::kClassName = L"CMathRoadXsSf";
const MathClassName CMathRoadStringAlnt::kClassName = L"CMathRoadStringAlnt";
const MathClassName CMathRoadString::kClassName = L"CMathRoadString";
const MathClassName CMathRoadStringSet::kClassName = L"CMathRoadStringSet";
const MathClassName CMathRoad::kClassName = L"CMathRoad";

namespace {
constexpr double kSameChainage = 1e-12;
} // namespace

bool CMathCrossSectTemplLink::IsEqual(const CMathCrossSectTemplLink& other) const {
    return std::fabs(getChainage() - other.getChainage()) < kSameChainage &&
           (getIsRight() != 0) == (other.getIsRight() != 0);
}

bool CMathCrossSectTemplLink::IsBefore(const CMathCrossSectTemplLink& other) const {
    if (std::fabs(getChainage() - other.getChainage()) >= kSameChainage) return getChainage() < other.getChainage();
    return getIsRight() == 0 && other.getIsRight() != 0;
}

bool CMathCrossSectTemplLink::ReportPairs(CMathCrossSectTemplLink& later, CMathTemplateLineBuilder& builder) {
    CMathCrossSectTemplate* from = GetTemplateGeometry();
    CMathCrossSectTemplate* to = later.GetTemplateGeometry();
    if (!from || !to) return false;
    const int n1 = from->getPointCount(), n2 = to->getPointCount();
    if (n1 <= 0 || n2 <= 0) return false;
    for (int k = 0; k < std::max(n1, n2); ++k) {
        const int i = std::min(k, n1 - 1), j = std::min(k, n2 - 1);
        const CMathCrossSectTemplPoint* p = from->GetPointGeometry(i);
        const CMathCrossSectTemplPoint* q = to->GetPointGeometry(j);
        if (!p || !q) return false;
        builder.OnPair(i, p->getOffset(), p->getVerticalOffset(), j, q->getOffset(), q->getVerticalOffset());
    }
    return true;
}
