#include "communication/MeasurementRequest.h"

#include <cmath>

namespace {
constexpr double kRadPerDeg = 0.017453292519943295;
}

void CMeasurementRequest::SetHorizontalAngle(double degrees) {
    m_horizontalAngle = degrees;
    m_valid[0] = 1;
}

void CMeasurementRequest::SetZenithAngle(double degrees) {
    m_zenithAngle = degrees;
    m_valid[1] = 1;
}

void CMeasurementRequest::SetSlopeDistance(double metres) {
    m_slopeDistance = metres;
    m_valid[2] = 1;
}

void CMeasurementRequest::ClearReadings() {
    *this = CMeasurementRequest(m_kind);
}

double CMeasurementRequest::GetHorizontalDistance() const {
    return IsThreeD() ? m_slopeDistance * std::sin(m_zenithAngle * kRadPerDeg) : m_slopeDistance;
}

double CMeasurementRequest::GetHeightDifference() const {
    return IsThreeD() ? m_slopeDistance * std::cos(m_zenithAngle * kRadPerDeg) : 0.0;
}
