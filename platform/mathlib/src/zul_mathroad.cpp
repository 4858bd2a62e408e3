#include "mathlib/zul_mathroad.h"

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
