// Length, area and volume conversions of the math library.
// `us` selects the US survey variant (foot 1200/3937 m); cleared, the international
// one (foot 0.3048 m).
#pragma once

namespace zul_math {

// Foot, chain (66 feet) and yard (3 feet) in meters.
constexpr double kUsFootMeters = 1200.0 / 3937.0;
constexpr double kIntFootMeters = 0.3048;
constexpr double kUsChainMeters = 66.0 * kUsFootMeters;
constexpr double kIntChainMeters = 66.0 * kIntFootMeters;
constexpr double kUsYardMeters = 3.0 * kUsFootMeters;
constexpr double kIntYardMeters = 3.0 * kIntFootMeters;
// Square feet per square meter, as the unit layer writes them.
constexpr double kUsSquareFeetPerSquareMeter = 10.76386736111111;
constexpr double kIntSquareFeetPerSquareMeter = 10.76391041670972;

double FeetToMeters(double feet, bool us);
double MetersToFeet(double meters, bool us);
double ChainsToMeters(double chains, bool us);
double MetersToChains(double meters, bool us);

double SquareMetersToSquareFeet(double squareMeters, bool us);
double SquareMetersToSquareChains(double squareMeters, bool us);
// Area in the metric/imperial choice of a report: set gives US square feet,
// cleared keeps square meters.
double SquareMetersToReportArea(double squareMeters, bool usSquareFeet);

double CubicMetersToCubicFeet(double cubicMeters, bool us);
double CubicMetersToCubicChains(double cubicMeters, bool us);
double CubicMetersToCubicYards(double cubicMeters, bool us);

} // namespace zul_math
