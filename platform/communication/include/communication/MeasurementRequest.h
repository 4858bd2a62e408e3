// One total-station measurement as the instrument link hands it over: the kind of
// measurement asked for, which readings the instrument delivered, and the readings.
#pragma once

#include <cstdint>

class CMeasurementRequest {
public:
    explicit CMeasurementRequest(int kind = 0) : m_kind(kind) {}

    int GetKind() const { return m_kind; }

    bool HasHorizontalAngle() const { return m_valid[0] != 0; }
    bool HasZenithAngle() const { return m_valid[1] != 0; }
    bool HasSlopeDistance() const { return m_valid[2] != 0; }
    // Degrees and metres; a setter also marks the reading as delivered.
    double GetHorizontalAngle() const { return m_horizontalAngle; }
    double GetZenithAngle() const { return m_zenithAngle; }
    double GetSlopeDistance() const { return m_slopeDistance; }
    void SetHorizontalAngle(double degrees);
    void SetZenithAngle(double degrees);
    void SetSlopeDistance(double metres);
    // Forgets the three readings.
    void ClearReadings();
    // Marks both angles as not delivered, keeping the distance.
    void ClearAngles() { m_valid[0] = m_valid[1] = 0; }
    // A measurement of a distance alone takes part in no angle computation.
    bool IsDistanceOnly() const { return m_distanceOnly != 0; }
    void SetDistanceOnly(bool on) { m_distanceOnly = on ? 1 : 0; }

    // With a zenith angle the distance is a slope distance; without one the instrument
    // measured in the horizontal plane and the distance is horizontal.
    bool IsThreeD() const { return HasZenithAngle(); }
    double GetHorizontalDistance() const;
    // Instrument to target; 0 without a zenith angle.
    double GetHeightDifference() const;

private:
    // Delivered flags of the horizontal angle, the zenith angle and the distance.
    uint8_t m_valid[3] = {0, 0, 0};
    uint8_t m_distanceOnly = 0;
    int32_t m_kind;
    double m_horizontalAngle = 0.0;
    double m_zenithAngle = 0.0;
    double m_slopeDistance = 0.0;
};
