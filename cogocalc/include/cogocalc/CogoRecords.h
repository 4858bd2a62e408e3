// The record classes of the COGO interface. Plain values: default member values are the
// unset markers, brace or parenthesis initialisation in field order is the value
// constructor, and copies own their lists.
#pragma once

#include <atomic>
#include <list>

#include "cogocalc/CogoTypes.h"
#include "mathlib/zul_mathalignment.h"
#include "mathlib/zul_mathangle.h"

class OrvaneTIN;

// ---- points, lists and values ----

struct TCoordsWithId {
    TCoords coords = kUnsetCoords;
    int32_t id = -1;
};

struct TCoordsList {
    std::list<TCoords> points;
};

struct TCoordsWithIdList {
    std::list<TCoordsWithId> points;
};

// Same content as TCoordsWithIdList, deliberately a type of its own.
struct TCoordsWithIdListB {
    std::list<TCoordsWithId> points;
};

struct TCoordsHolder {
    TCoords coords = kUnsetCoords;
};

struct TDoublePair {
    double first = kUnsetDouble;
    double second = kUnsetDouble;
};

struct TEllipsoid {
    double semiMajorAxis = kUnsetDouble;
    double inverseFlattening = kUnsetDouble;
};

struct TDoublePairHolder {
    TDoublePair pair;
};

struct TDoubleHolder {
    double value = kUnsetDouble;
};

struct TValueAndPair {
    double value = kUnsetDouble;
    TDoublePair pair;
};

struct TIntHolder {
    explicit TIntHolder(int32_t v) : value(v) {}
    int32_t value;
};

struct TFivePoints {
    TCoords point1 = kUnsetCoords, point2 = kUnsetCoords, point3 = kUnsetCoords, point4 = kUnsetCoords,
            point5 = kUnsetCoords;
};

struct TFlaggedValues {
    double value1 = kUnsetDouble;
    bool flag1 = true;
    double value2 = kUnsetDouble;
    bool flag2 = true;
    double value3 = kUnsetDouble;
    bool flag3 = true;
    double value4 = kUnsetDouble;
    int32_t mode = -1;
};

struct TPointsAndValues {
    double value1 = kUnsetDouble, value2 = kUnsetDouble, value3 = kUnsetDouble, value4 = kUnsetDouble,
           value5 = kUnsetDouble, value6 = kUnsetDouble, value7 = kUnsetDouble, value8 = kUnsetDouble;
    TCoords point1 = kUnsetCoords;
    double value9 = kUnsetDouble, value10 = kUnsetDouble, value11 = kUnsetDouble;
    TCoords point2 = kUnsetCoords, point3 = kUnsetCoords, point4 = kUnsetCoords;
};

// The math library's alignment objects, held by value.
struct TAlignmentHolder {
    CMathAlnt alignment;
};

struct THorizontalAlignmentHolder {
    CMathRoadHal alignment;
};

struct TVerticalAlignmentHolder {
    CMathRoadVal alignment;
};

// One line of a two-line definition: a position with a value and a direction, twice.
struct TTwoLineHalf {
    TDoublePair position;
    double value1 = kUnsetDouble;
    CMathAngle direction1; // undefined until set
    TDoublePair position2;
    double value2 = kUnsetDouble;
    CMathAngle direction2;
    int32_t option = 0;
};

struct TTwoLineDefinitions {
    TTwoLineHalf first;
    TTwoLineHalf second;
};

// ---- station, inverse, line and figure records ----

struct TStationOffsetResult {
    double slopeOffset = kUnsetDouble;
    double offset = kUnsetDouble;
    double heightDifference = kUnsetDouble;
    double station = kUnsetDouble;
    double footAngle = kUnsetDouble;
    double azimuthToFoot = kUnsetDouble;
    TCoords footPoint = kUnsetCoords;
};

struct TLineOffsetInput {
    TCoords point = kUnsetCoords;
    TCoords lineStart = kUnsetCoords;
    TCoords lineEnd = kUnsetCoords;
    double lineDirection = kUnsetDouble;
    bool onEllipsoid = false;
    TEllipsoid ellipsoid;
};

struct TInverseInput {
    TCoords first = kUnsetCoords;
    TCoords second = kUnsetCoords;
};

struct TInverseResult {
    TInverseResult() = default;
    // Components come before the last two values in this constructor only.
    TInverseResult(double azimuth_, double value2_, double value3_, const TCoords& components_, double value7_,
                   double value8_)
        : azimuth(azimuth_), value2(value2_), value3(value3_), value7(value7_), value8(value8_),
          components(components_) {}

    double azimuth = kUnsetDouble;
    double value2 = kUnsetDouble;
    double value3 = kUnsetDouble;
    double value7 = kUnsetDouble;
    double value8 = kUnsetDouble;
    TCoords components = kUnsetCoords;
};

struct TInverseFanInput {
    TCoords from = kUnsetCoords;
    std::list<TCoords> to;
};

struct TEllipsoidInverseInput {
    TCoords first = kUnsetCoords;
    TCoords second = kUnsetCoords;
    TEllipsoid ellipsoid;
};

struct TEllipsoidInverseResult {
    double azimuth1 = kUnsetDouble;
    double azimuth2 = kUnsetDouble;
    double distance2 = kUnsetDouble;
    double distance1 = kUnsetDouble;
    double meanScaleFactor = kUnsetDouble;
    double heightDifference = kUnsetDouble;
};

struct TEllipsoidInverseFanInput {
    TCoords from = kUnsetCoords;
    std::list<TCoords> to;
    TEllipsoid ellipsoid;
};

struct TIntersectionInput {
    TCoords point1 = kUnsetCoords;
    double value1 = kUnsetDouble;
    int32_t kind1 = 0;
    TCoords point2 = kUnsetCoords;
    double value2 = kUnsetDouble;
    int32_t kind2 = 0;
};

struct TFigureCourse {
    bool isLine = true;
    double azimuth = kUnsetDouble;
    double distance = kUnsetDouble;
    int32_t elementKind = 3;
    double radiusValue = kUnsetDouble;
    int32_t radiusKind = 0;
    int32_t direction = 0;
    double baseLength = 1.0;
};

struct TFigureCoursesInput {
    std::list<TFigureCourse> courses;
};

struct TFigureClosureResult {
    double area = kUnsetDouble;
    double length = kUnsetDouble;
    double furtherMeasure = kUnsetDouble;
    double misclosureDistance = kUnsetDouble;
    double misclosureAzimuth = kUnsetDouble;
    double ratio = kUnsetDouble;
};

// ---- surface volumes ----
// The surfaces, the progress value and the cancel flag are the caller's; the progress and
// the flag are shared with the caller's dialog thread while a calculation runs.

struct TVolumeBoundaryInput {
    OrvaneTIN* surface = nullptr;
    std::atomic<int>* progress = nullptr;
    std::atomic<bool>* cancel = nullptr;
};

struct TVolumeElevationInput {
    OrvaneTIN* surface = nullptr;
    double elevation = 0.0;
    std::atomic<int>* progress = nullptr;
    std::atomic<bool>* cancel = nullptr;
};

struct TVolumeSurfacesInput {
    OrvaneTIN* surface = nullptr;
    OrvaneTIN* reference = nullptr;
    std::atomic<int>* progress = nullptr;
    std::atomic<bool>* cancel = nullptr;
};

struct TVolumePlaneInput {
    OrvaneTIN* surface = nullptr;
    TCoords first = kUnsetCoords;
    TCoords second = kUnsetCoords;
    TCoords third = kUnsetCoords;
    std::atomic<int>* progress = nullptr;
    std::atomic<bool>* cancel = nullptr;
};

struct TVolumeResult {
    double volumeBelow = kUnsetDouble;
    double volumeAbove = kUnsetDouble;
    double area = kUnsetDouble;
    double area3D = kUnsetDouble;
};

// ---- corner angle ----

struct TCornerAngleInput {
    TCoords first = kUnsetCoords;
    TCoords corner = kUnsetCoords;
    TCoords third = kUnsetCoords;
    bool onEllipsoid = false;
    double semiMajorAxis = kUnsetDouble;
    double inverseFlattening = kUnsetDouble;
};

struct TCornerAngleResult {
    double angleLeft = kUnsetDouble;
    double angleRight = kUnsetDouble;
    double deflection = kUnsetDouble;
    double distance1 = kUnsetDouble;
    double azimuth1 = kUnsetDouble;
    double distance2 = kUnsetDouble;
    double azimuth2 = kUnsetDouble;
};

// ---- radiation ----

struct TRadiationInput {
    TCoords occupied = kUnsetCoords;
    int32_t angleKind = 0;
    double angle = kUnsetDouble;
    double distance = kUnsetDouble;
    double verticalValue = kUnsetDouble;
    int32_t referenceKind = 0;
    TCoords backsight = kUnsetCoords;
    double referenceAzimuth = kUnsetDouble;
    bool onEllipsoid = false;
    TEllipsoid ellipsoid;
};

struct TRadiationBasicInput {
    TCoords occupied = kUnsetCoords;
    double azimuth = kUnsetDouble;
    double angle = kUnsetDouble;
    double distance = kUnsetDouble;
    double verticalValue = kUnsetDouble;
    bool onEllipsoid = false;
    TEllipsoid ellipsoid;
};

// ---- straight grade ----

struct TStraightGradeInput {
    double knownStation = kUnsetDouble;
    double knownElevation = kUnsetDouble;
    double target = kUnsetDouble;
    double gradePercent = kUnsetDouble;
    int32_t mode = 0;
};

struct TStationElevation {
    double station = kUnsetDouble;
    double elevation = kUnsetDouble;
};

// ---- two lines and point geometry ----

struct TTwoLineInput {
    TCoords firstPoint = kUnsetCoords;
    double firstAzimuth = kUnsetDouble;
    TCoords secondPoint = kUnsetCoords;
    double secondAzimuth = kUnsetDouble;
    int32_t lineMode = 1;
};

struct TPointPairResult {
    TCoords firstPoint = kUnsetCoords;
    TCoords secondPoint = kUnsetCoords;
    double azimuth = kUnsetDouble;
    double distance = kUnsetDouble;
};

struct TPointDelta {
    double north = kUnsetDouble;
    double east = kUnsetDouble;
    double height = kUnsetDouble;
};

struct TTwoPoints {
    TCoords point1 = kUnsetCoords;
    TCoords point2 = kUnsetCoords;
};

struct TThreePoints {
    TCoords point1 = kUnsetCoords;
    TCoords point2 = kUnsetCoords;
    TCoords point3 = kUnsetCoords;
};

struct TFourPointsAndValue {
    TCoords point1 = kUnsetCoords;
    TCoords point2 = kUnsetCoords;
    TCoords point3 = kUnsetCoords;
    TCoords point4 = kUnsetCoords;
    double value = kUnsetDouble;
};

struct TFourPointsAndTwoValues {
    TCoords point1 = kUnsetCoords;
    TCoords point2 = kUnsetCoords;
    TCoords point3 = kUnsetCoords;
    TCoords point4 = kUnsetCoords;
    double value1 = kUnsetDouble;
    double value2 = kUnsetDouble;
};

struct TThreeValues {
    double value1 = kUnsetDouble;
    double value2 = kUnsetDouble;
    double value3 = kUnsetDouble;
};

// ---- triangles ----

struct TTriangleResult {
    double sideA = kUnsetDouble;
    double sideB = kUnsetDouble;
    double sideC = kUnsetDouble;
    double angleA = kUnsetDouble;
    double angleB = kUnsetDouble;
    double angleC = kUnsetDouble;
    double area = kUnsetDouble;
};

// Three given parts of a triangle; which parts depends on the solution asked for.
struct TTriangleInput {
    double first = kUnsetDouble;
    double second = kUnsetDouble;
    double third = kUnsetDouble;
};
