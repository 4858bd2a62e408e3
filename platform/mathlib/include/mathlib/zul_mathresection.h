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
