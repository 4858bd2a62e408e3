// Resection: the plan position of an instrument station from directions (and distances,
// where measured) to known targets, by an iterated weighted least-squares adjustment in
// which the orientation of the direction set is eliminated; the elevation as a mean over
// the sightings. Angles in radians, directions clockwise from grid north, lengths in metres.
#pragma once

#include <vector>

#include "baseutil/zul_string.h"

enum EMathResectFlags : unsigned {
    MATH_RESECT_ELEVATION = 0x08, // use the sighting for the elevation
    MATH_RESECT_DISTANCE = 0x10,  // a distance was measured
    MATH_RESECT_ENABLED = 0x20    // the sighting takes part
};

enum EMathResectError : int { MATH_RESECT_INSUFFICIENT_DATA = 1, MATH_RESECT_NO_CONVERGENCE = 2 };

struct TMathResectItem {
    double north = 0.0, east = 0.0;
    double elevation = 0.0; // NaN: unknown
    double direction = 0.0, zenith = 0.0, slopeDistance = 0.0;
    double targetHeight = 0.0;
    zul_text::CZulString name;
    unsigned flags = 0;
};

struct TMathResectResult {
    double north = 0.0, east = 0.0, elevation = 0.0; // elevation NaN when no sighting gives one
    double sdNorth = 0.0, sdEast = 0.0, sdElevation = 0.0;
};

class CMathResection {
public:
    int AddItem(const TMathResectItem& item);
    // 0 when the index is outside the list.
    int DeleteItem(int index);
    int GetItem(int index, TMathResectItem& out) const;
    int SetItem(int index, const TMathResectItem& item);
    const TMathResectItem* Item(int index) const;
    int NumberOfItems() const { return static_cast<int>(m_items.size()); }
    int Enabled(int index) const;
    void Enable(int index);
    void Disable(int index);

    // 1 with the station; 0 with the error: too few sightings or no first position (1),
    // an adjustment that fails or does not settle (2).
    int Calculate(TMathResectResult& result, EMathResectError& error) const;

    // Variance added to a direction by the centring error over a distance: 2 c^2 / d^2.
    static double DirCenteringError(double distance, double centring);

private:
    std::vector<TMathResectItem> m_items;
};

// ---- Resection from per-observation arrays (angles in degrees) ----

// One array per quantity, `count` entries each. Distances are slope distances already
// reduced (curvature, refraction, scale); zenith angles are first-face readings.
struct TMathResectRecords {
    int count = 0;
    const double* knownNorth = nullptr;
    const double* knownEast = nullptr;
    const double* knownHeight = nullptr;
    const double* distance = nullptr;
    const double* direction = nullptr;
    const double* zenith = nullptr;
    const double* targetHeight = nullptr;
    const unsigned char* known = nullptr;       // the target's plan position is known
    const unsigned char* heightKnown = nullptr; // the target's height is known
    const unsigned char* directionUsed = nullptr;
    const unsigned char* zenithUsed = nullptr;
    const unsigned char* distanceUsed = nullptr;
    const unsigned char* distanceValid = nullptr;
    double instrumentHeight = 0.0;
    double horizontalAccuracy = 5.0; // arc seconds
    double verticalAccuracy = 10.0;  // arc seconds
    double distanceAccuracy = 0.003; // metres
    double distancePpm = 3.0;
};

struct TMathResectSolution {
    double north = 0.0, east = 0.0, height = 0.0;
    bool hasHeight = false;
    double varNorth = 0.0, varEast = 0.0, varHeight = 0.0;
    // Six arrays of `count` entries, each may be null: the direction (degrees), zenith
    // (degrees) and distance (metres) residuals, then the same divided by their a-priori
    // standard deviations.
    double* results[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};

// Modes of the adjustment.
enum EMathResectMode : int {
    MATH_RESECT_MODE_3D = 0,    // plan position and height in one adjustment
    MATH_RESECT_MODE_PLAN = 1,  // plan position; the height as a weighted mean, no variance
    MATH_RESECT_MODE_HEIGHT = 2 // plan position, then the height with its variance
};

// Gauss-Newton on the normal equations with the circle orientation eliminated. With
// `estimateScale` a distance scale (ppm, out) is an unknown too; otherwise the distances
// are used as they are and the ppm is left as it came. `orientation` (degrees, out) is the grid azimuth of the circle's zero.
// False, with the solution untouched, when the observations cannot fix the station, the
// normal equations are singular, or the iteration does not settle.
bool math_solve_records(bool estimateScale, int mode, const TMathResectRecords& in, double& ppm,
                        double& orientation, TMathResectSolution& out);

// The station height alone from zenith angles and distances to targets of known height:
// the weighted mean. `work1` and `work2` (count entries, may be null) receive each
// sighting's height and weight, `residuals` (may be null) each sighting's height residual.
bool math_resection_height(const TMathResectRecords& in, double* work1, double* work2, double* residuals,
                           double& height, double& variance);
