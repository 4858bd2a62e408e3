// Clothoid transition spirals: entry (radius falls to R) and exit (radius rises from R).
#pragma once

#include <cstdint>

#include "tarvogeom/geom/CGeoPoint.h"

void geo_spiral_deltas(double u, double b, double tolerance, double& x, double& y);
double geo_spiral_deflection(double u, double b);

// What the two spirals share; an entry and an exit spiral differ only in which end
// meets the circular curve.
class CGeoSpiral {
public:
    TARVOGEOM_HEAP_OPERATORS

    void Set(const CGeoPoint& start, double entryAzimuth, geodef_Direction direction, double radius, double length,
             double radius2);

    CGeoPoint& StartPt();
    CGeoPoint& EndPt();
    double EntryAzimuth();
    double Length();
    double Radius();
    double Radius2();
    geodef_Direction Direction();
    double ExitAzimuth();
    double RadiusAtStation(double station);
    double GridAzimuth(double station);
    void GridHorzPoint(double station, double tolerance, CGeoPoint& out);
    void GridDeltas(CGeoPoint& point, double firstGuess, double tolerance, double& station, double& offset,
                    double& azimuth);
    int ValidateSpiral();
    void TraceSpiral();
    void TestSpiral();

protected:
    explicit CGeoSpiral(bool exit);
    CGeoSpiral(const CGeoSpiral&) = default;
    CGeoSpiral& operator=(const CGeoSpiral&) = default;
    ~CGeoSpiral() = default;

private:
    bool Compound() const { return m_radius2 != GEO_INFINITE; }
    void LocalPosition(double u, double tolerance, double& x, double& y) const;
    // The point `distance` along a straight or circle leaving `from` with `azimuth`.
    static void Follow(const CGeoPoint& from, double azimuth, double distance, CGeoPoint& out);
    void AlongArc(const CGeoPoint& from, double azimuth, double radius, geodef_Direction direction, double distance,
                  CGeoPoint& out) const;
    const char* SourceName() const { return m_exit ? "GeoExitSpiral" : "GeoEntrySpiral"; }

    double m_radius = 0.0;
    double m_radius2 = GEO_INFINITE;
    double m_length = 0.0;
    double m_entryAzimuth = 0.0;
    double m_exitAzimuth = 0.0;
    double m_b = 0.0;
    double m_endX = 0.0;
    double m_endY = 0.0;
    int32_t m_direction = 0;
    CGeoPoint m_start;
    CGeoPoint m_end;
    uint64_t m_flags = 0;
    double m_x0 = 0.0, m_y0 = 0.0;
    double m_lo = 0.0;
    double m_firstTheta = 0.0;
    double m_totalTheta = 0.0;
    double m_k = 0.0;
    double m_cosFirst = 0.0, m_sinFirst = 0.0;
    bool m_exit;
};

class CGeoEntrySpiral : public CGeoSpiral {
public:
    CGeoEntrySpiral() : CGeoSpiral(false) {}
    CGeoEntrySpiral(const CGeoPoint& start, double entryAzimuth, geodef_Direction direction, double radius,
                    double length, double radius2)
        : CGeoSpiral(false) {
        Set(start, entryAzimuth, direction, radius, length, radius2);
    }
};

class CGeoExitSpiral : public CGeoSpiral {
public:
    CGeoExitSpiral() : CGeoSpiral(true) {}
    CGeoExitSpiral(const CGeoPoint& start, double entryAzimuth, geodef_Direction direction, double radius,
                   double length, double radius2)
        : CGeoSpiral(true) {
        Set(start, entryAzimuth, direction, radius, length, radius2);
    }
};
