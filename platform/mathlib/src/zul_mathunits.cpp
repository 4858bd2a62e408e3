#include "mathlib/zul_mathunits.h"

namespace zul_math {

namespace {
double Foot(bool us) { return us ? kUsFootMeters : kIntFootMeters; }
double Chain(bool us) { return us ? kUsChainMeters : kIntChainMeters; }
double Yard(bool us) { return us ? kUsYardMeters : kIntYardMeters; }
} // namespace

// Dividing by the unit length (rather than multiplying by its inverse) keeps
// 1 m = 3937/1200 US ft exact to the last digit that the callers compare.
double FeetToMeters(double feet, bool us) { return feet * Foot(us); }
double MetersToFeet(double meters, bool us) { return meters / Foot(us); }
double ChainsToMeters(double chains, bool us) { return chains * Chain(us); }
double MetersToChains(double meters, bool us) { return meters / Chain(us); }

double SquareMetersToSquareFeet(double squareMeters, bool us) {
    return squareMeters * (us ? kUsSquareFeetPerSquareMeter : kIntSquareFeetPerSquareMeter);
}

double SquareMetersToSquareChains(double squareMeters, bool us) {
    const double c = Chain(us);
    return squareMeters / (c * c);
}

double SquareMetersToReportArea(double squareMeters, bool usSquareFeet) {
    return usSquareFeet ? SquareMetersToSquareFeet(squareMeters, true) : squareMeters;
}

double CubicMetersToCubicFeet(double cubicMeters, bool us) {
    const double f = Foot(us);
    return cubicMeters / (f * f * f);
}

double CubicMetersToCubicChains(double cubicMeters, bool us) {
    const double c = Chain(us);
    return cubicMeters / (c * c * c);
}

double CubicMetersToCubicYards(double cubicMeters, bool us) {
    const double y = Yard(us);
    return cubicMeters / (y * y * y);
}

} // namespace zul_math
