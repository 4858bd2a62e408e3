#include "jobstore/core/PolarObservation.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "communication/MeasurementRequest.h"

void TPolarObservation::Reset() {
    m_direction.SetUndefined();
    m_vertical.SetUndefined();
    m_slope = std::numeric_limits<double>::quiet_NaN();
}

void TPolarObservation::SetHorizontal(double directionDegrees, double horizontalDistance, double heightDifference) {
    Clear();
    m_direction.SetDegrees(directionDegrees);
    m_north = m_direction.Cos() * horizontalDistance;
    m_east = m_direction.Sin() * horizontalDistance;
    m_up = heightDifference;
}

void TPolarObservation::Set(double directionDegrees, double zenithDegrees, double distance, bool isSlope) {
    Clear();
    m_direction.SetDegrees(directionDegrees);
    m_vertical.SetDegrees(90.0 - zenithDegrees);
    m_slope = distance;
    const double cosV = m_vertical.Cos();
    if (!isSlope && std::fabs(cosV) > 1e-12) m_slope = distance / cosV;
    const double hd = m_slope * cosV;
    m_north = m_direction.Cos() * hd;
    m_east = m_direction.Sin() * hd;
    m_up = m_vertical.Sin() * m_slope;
}

void TPolarObservation::Set(const CMeasurementRequest& m) {
    *this = TPolarObservation();
    if (m.IsThreeD())
        Set(m.GetHorizontalAngle(), m.GetZenithAngle(), m.GetSlopeDistance(), true);
    else
        SetHorizontal(m.GetHorizontalAngle(), m.GetHorizontalDistance(), m.GetHeightDifference());
}

double TPolarObservation::GetSlopeDistance() {
    if (std::isnan(m_slope)) m_slope = VectorLength(m_north, m_east, m_up);
    return m_slope;
}

double TPolarObservation::GetHorizontalDistance() const { return VectorLength(m_north, m_east); }

CMathAngle TPolarObservation::GetDirection() {
    if (m_direction.IsUndefined()) m_direction.SetFromComponents(m_east, m_north);
    return m_direction;
}

CMathAngle TPolarObservation::GetZenith() {
    if (m_vertical.IsUndefined()) m_vertical.SetDegrees(std::atan2(m_up, GetHorizontalDistance()) * 180.0 / M_PI);
    return CMathAngle(90.0 - m_vertical.Degrees());
}

void TPolarObservation::ScaleHorizontal(double factor) {
    m_north *= factor;
    m_east *= factor;
    m_slope = std::numeric_limits<double>::quiet_NaN();
    m_vertical.SetUndefined();
}

double VectorLength(double a, double b) { return std::sqrt(a * a + b * b); }
double VectorLength(double a, double b, double c) { return std::sqrt(a * a + b * b + c * c); }

void ScalePolarObservation(TPolarObservation& observation, double factor) {
    if (std::fabs(factor - 1.0) <= DBL_EPSILON) return;
    observation.ScaleHorizontal(factor);
}
