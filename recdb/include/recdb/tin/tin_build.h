// What building the index of a surface level reads: the caller's TIN by number, and the
// boundary numbers it may want back.
#pragma once

#include <cstdint>
#include <vector>

namespace zul::dbsdk {

// The caller's TIN, read-only; indices are 0-based point numbers.
class ITinData {
public:
    virtual ~ITinData() = default;
    virtual uint32_t getPointCount() = 0;
    virtual uint32_t getTriangleCount() = 0;
    virtual uint32_t getLineCount() = 0;
    virtual void getPoint(uint32_t index, double& north, double& east, double& elevation) = 0;
    virtual void getTriangle(uint32_t index, int32_t& a, int32_t& b, int32_t& c) = 0;
    virtual void getLine(uint32_t index, int32_t& a, int32_t& b) = 0;
};

class TinBuildSource : public ITinData {
public:
    virtual bool wantsBoundaryNumbers() { return false; }
    virtual void setBoundaryNumber(uint32_t, uint32_t) {}
};

struct TinPlanePoint {
    double c1, c2;
};

// Even-odd test on C1 and C2; a point equal to a corner is inside.
bool isInsidePolygon(const TinPlanePoint& point, const std::vector<TinPlanePoint>& polygon);

} // namespace zul::dbsdk
