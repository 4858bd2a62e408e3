// The shot vector: a total-station observation as a local vector from the instrument to the
// target, holding the rectangular components with the two angles and the slope distance,
// each computed from the others on first request.
#pragma once

#include "mathlib/zul_mathangle.h"

class CMeasurementRequest;

class TPolarObservation {
public:
    TPolarObservation() { Reset(); }

    // Both angles undefined, the slope distance not computed; the components stay.
    void Reset();
    void Clear() {
        m_north = m_east = m_up = 0.0;
        Reset();
    }
    // Direction and horizontal distance (degrees, metres) with the height difference.
    void SetHorizontal(double directionDegrees, double horizontalDistance, double heightDifference);
    // Direction and zenith angle in degrees; a horizontal distance (not slope) becomes the
    // slope distance through the vertical angle unless that angle is vertical.
    void Set(double directionDegrees, double zenithDegrees, double distance, bool isSlope);
    // A measurement with a zenith angle by its slope data, one without by its horizontal data.
    void Set(const CMeasurementRequest& measurement);

    double North() const { return m_north; }
    double East() const { return m_east; }
    double Height() const { return m_up; }
    double GetSlopeDistance();
    double GetHorizontalDistance() const;
    CMathAngle GetDirection();
    CMathAngle GetZenith();
    // Multiplies the horizontal components; forgets the slope distance and vertical angle.
    void ScaleHorizontal(double factor);

private:
    double m_north = 0.0;
    double m_east = 0.0;
    double m_up = 0.0;
    CMathAngle m_direction;
    CMathAngle m_vertical;
    double m_slope = 0.0;
};

double VectorLength(double a, double b);
double VectorLength(double a, double b, double c);

// Scales the horizontal components by `factor`; nothing changes within 2^-52 of 1.
void ScalePolarObservation(TPolarObservation& observation, double factor);
