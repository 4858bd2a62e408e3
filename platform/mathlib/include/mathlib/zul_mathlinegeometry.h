// Drawing lines: the points of a plan alignment in order, no further from the true curve
// than a tolerance, with heights from a vertical alignment where there is one; lines at
// an offset beside an alignment; and the lines a road's templates leave along it.
#pragma once

#include <limits>
#include <vector>

#include "mathlib/zul_mathalignment.h"

class CMathRoad;
class CMathRoadStringAlnt;

// Brings a plan position into another coordinate system; false when it cannot.
class IMathPlaneConverter {
public:
    virtual bool Convert(double& north, double& east) const = 0;

protected:
    ~IMathPlaneConverter() = default;
};

// A point of a line beside an alignment: from this chainage on, the line lies at this
// offset (right positive) and this height above the centre line.
struct TMathOffsetSample {
    double chainage;
    double offset;
    double vertical;
};

class CMathLineGeometry {
public:
    struct TPoint {
        double north, east, chainage;
        // NaN where no vertical alignment gives one.
        double height = std::numeric_limits<double>::quiet_NaN();
    };

    // False (and no points) for a tolerance that is not positive or an alignment without
    // solved elements.
    bool Build(const CMathPlanAlignment& alignment, double tolerance);
    // Heights of the points from a vertical alignment, with points added where its curves
    // leave the chord by more than the vertical tolerance (the plan tolerance when that is
    // zero). Points outside the profile keep no height. False without points.
    bool FillVerticalPart(const CMathRoadVal& profile, double tolerance);
    // Every point through the converter; a point that does not convert empties the line.
    bool Transform(const IMathPlaneConverter& converter);

    // The centre line of a road (its horizontal and vertical alignment), converted when a
    // converter is given. False without a horizontal alignment.
    bool Build(const CMathRoad& road, double tolerance, double verticalTolerance,
               const IMathPlaneConverter* converter);
    // The line of one pair of a road string.
    bool BuildFromStringAlnt(const CMathRoadStringAlnt& pair, double tolerance, double verticalTolerance,
                             const IMathPlaneConverter* converter);
    // A line beside an alignment through samples in chainage order, the offset and the
    // vertical value running linearly between them; parts outside the alignment are left
    // out. Heights are the profile's plus the vertical value (none without a profile).
    bool BuildOffsetLine(const CMathPlanAlignment& alignment, const CMathRoadVal* profile,
                         const std::vector<TMathOffsetSample>& samples, double tolerance,
                         const IMathPlaneConverter* converter);

    const std::vector<TPoint>& GetPoints() const { return m_points; }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    // The number of points that carry a height.
    int GetHeightCount() const;
    void Reset() { m_points.clear(); }

private:
    bool BuildAlong(const CMathPlanAlignment* alignment, const CMathRoadVal* profile, double tolerance,
                    double verticalTolerance, const IMathPlaneConverter* converter);

    std::vector<TPoint> m_points;
};

// Collects the lines through corresponding points of the templates placed along one side
// of a road. Templates report their pairs of corresponding points (CMathCrossSectTemplLink::
// ReportPairs); a line runs on while the next template continues it and closes otherwise.
class CMathTemplateLineBuilder {
public:
    // Offsets of the left side are stored negated, so that every line has right-positive
    // offsets.
    explicit CMathTemplateLineBuilder(bool left) : m_left(left) {}

    // The first placement of the side: no lines yet.
    void Start(double chainage);
    // Moves on to the next placement: lines that found a continuation take it, the others
    // close.
    void Advance(double chainage);
    // A pair of corresponding points: p of the earlier template, q of the later one.
    void OnPair(int firstKey, double firstOffset, double firstVertical, int secondKey, double secondOffset,
                double secondVertical);

    struct TLine {
        std::vector<TMathOffsetSample> samples;
        int endKey = -1;
        int nextKey = -1;
        bool closed = false;
    };
    const std::vector<TLine>& GetLines() const { return m_lines; }

private:
    bool m_left;
    double m_previous = 0.0;
    double m_current = 0.0;
    std::vector<TLine> m_lines;
};
