#include "tarvogeom/grid/CGeoGrid.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "tarvogeom/geom/CGeoLine.h"

namespace {

uint64_t NowMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

CGeoGrid::CGeoGrid() : timeBase(NowMilliseconds()) {
    std::fill(std::begin(dataFields), std::end(dataFields), gd3def_Unused);
    CGeoGrid::Reset();
}

CGeoGrid::CGeoGrid(double originX, double originY, double orientation, double interval, int dimX, int dimY,
                   int fieldCount, const gd3def_DataType* fields)
    : CGeoGrid() {
    SetGrid(originX, originY, orientation, interval, dimX, dimY, fieldCount, fields);
}

CGeoGrid::CGeoGrid(CGeoGrid& other) : CGeoSurfaceImpl(), timeBase(NowMilliseconds()) {
    std::fill(std::begin(dataFields), std::end(dataFields), gd3def_Unused);
    *this = other;
}

CGeoGrid::~CGeoGrid() { CGeoGrid::Reset(); }

void CGeoGrid::Reset() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    store.clear();
    store.shrink_to_fit();
    storeRecords = 0;
    cellIndex.clear();
    cellIndex.shrink_to_fit();
    rows.clear();
    cols.clear();
    boundary.Reset();
    recordCount = recordSize = nx = ny = 0;
    modified = 0;
}

bool CGeoGrid::SetGrid(double originX, double originY, double theta, double s, int dimX, int dimY, int count,
                       const gd3def_DataType* fields) {
    Reset();
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Nothing here checks more than the arrays need: a lattice that cannot be held stays empty.
    count = std::clamp(count, 0, GD3_MAX_FIELDS);
    if (dimX < 0 || dimY < 0 || (dimY > 0 && dimX > INT32_MAX / dimY)) dimX = dimY = 0;
    origin = {originY, originX, 0.0};
    orientation = theta;
    interval = s;
    nx = dimX;
    ny = dimY;
    fieldCount = count;
    std::fill(std::begin(dataFields), std::end(dataFields), gd3def_Unused);
    for (int k = 0; k < count && fields; ++k) dataFields[k] = fields[k];
    recordSize = 4 * count;
    sinO = std::sin(theta);
    cosO = std::cos(theta);
    cellIndex.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), -1);
    maxExtent = {-1e308, -1e308, -1e308};
    minExtent = {1e308, 1e308, 1e308};
    CGeoLine axis(CGeoPoint(originY, originX, 0.0), theta, ny * s, 0.0);
    const double corners[4][2] = {{0, 0}, {ny * s, 0}, {ny * s, nx * s}, {0, nx * s}};
    CGeoPoint c[4];
    for (int k = 0; k < 4; ++k) {
        axis.GridHorzOffsetPoint(corners[k][0], corners[k][1], c[k]);
        const double n = c[k].Northing(), e = c[k].Easting();
        if (e < minExtent.east) minExtent.east = e;
        if (n < minExtent.north) minExtent.north = n;
        if (e > maxExtent.east) maxExtent.east = e;
        if (n > maxExtent.north) maxExtent.north = n;
    }
    for (int k = 0; k < 3; ++k) {
        CGeoLine side(c[k], c[k + 1]);
        boundary.AddSegment(side);
    }
    boundary.Close(1);
    rows.resize(ny);
    for (int j = 0; j < ny; ++j) rows[j] = {nx, -1, (j * sinO) * s + originX, (j * cosO) * s + originY};
    cols.resize(nx);
    for (int i = 0; i < nx; ++i) cols[i] = {ny, -1, (i * cosO) * s, (-i * sinO) * s};
    modified = 1;
    return true;
}

void CGeoGrid::Empty() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (recordCount != 0) {
        std::fill(cellIndex.begin(), cellIndex.end(), -1);
        for (LineEntry& r : rows) r.low = nx, r.high = -1;
        for (LineEntry& c : cols) c.low = ny, c.high = -1;
        store.clear();
        storeRecords = 0;
        recordCount = 0;
    }
    modified = 1;
}

bool CGeoGrid::GrowStore(int records) {
    try {
        store.resize(static_cast<size_t>(records) * static_cast<size_t>(recordSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    storeRecords = records;
    return true;
}

void* CGeoGrid::Data(int i, int j) {
    const int32_t k = cellIndex[static_cast<size_t>(i) * ny + j];
    if (k < 0 || k >= recordCount) return nullptr;
    return store.data() + static_cast<size_t>(k) * recordSize;
}

bool CGeoGrid::SetData(int i, int j, const void* in) {
    if (!Inside(i, j)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    int32_t& entry = cellIndex[static_cast<size_t>(i) * ny + j];
    if (!in) {
        entry = -1;
    } else {
        if (entry < 0) {
            const int k = recordCount;
            if (k % 100 == 0 && !GrowStore(k + 100)) return false;
            entry = k;
            recordCount = k + 1;
            rows[j].low = std::min(rows[j].low, i), rows[j].high = std::max(rows[j].high, i);
            cols[i].low = std::min(cols[i].low, j), cols[i].high = std::max(cols[i].high, j);
        }
        if (recordSize > 0) std::memcpy(Data(i, j), in, recordSize);
    }
    modified = 1;
    return true;
}

bool CGeoGrid::GetData(int i, int j, void* out) {
    if (!Inside(i, j)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const void* record = Data(i, j);
    if (!record) return false;
    if (recordSize > 0) std::memcpy(out, record, recordSize);
    return true;
}

CGeoGrid& CGeoGrid::operator=(CGeoGrid& other) {
    if (&other == this) return *this;
    std::lock_guard<std::recursive_mutex> theirs(other.lock);
    Reset();
    gridName = other.Name();
    SetGrid(other.OriginX(), other.OriginY(), other.orientation, other.interval, other.nx, other.ny, other.fieldCount,
            other.dataFields);
    std::lock_guard<std::recursive_mutex> mine(lock);
    if (other.recordCount > 0 && !GrowStore((other.recordCount / 100 + 1) * 100)) {
        Reset();
        return *this;
    }
    recordCount = other.recordCount;
    cellIndex = other.cellIndex;
    rows = other.rows;
    cols = other.cols;
    std::copy(other.store.begin(), other.store.begin() + static_cast<size_t>(recordCount) * recordSize,
              store.begin());
    timeBase = other.timeBase;
    modified = 1;
    return *this;
}

void CGeoGrid::TransformToGrid(double easting, double northing, double& x, double& y) const {
    const double dE = easting - origin.east, dN = northing - origin.north;
    if (std::fabs(orientation) > 1e-9) {
        x = (cosO * dE - sinO * dN) / interval;
        y = (cosO * dN + sinO * dE) / interval;
    } else {
        x = dE / interval;
        y = dN / interval;
    }
}

void CGeoGrid::TransformFromGrid(double x, double y, double& easting, double& northing) const {
    const double u = interval * x, v = interval * y;
    if (std::fabs(orientation) > 1e-9) {
        easting = origin.east + (sinO * v + cosO * u);
        northing = origin.north + (cosO * v - sinO * u);
    } else {
        easting = origin.east + u;
        northing = origin.north + v;
    }
}

namespace {

// Nearest index to a grid coordinate: truncation toward zero, then one step when the
// fraction is beyond a half (exactly a half keeps the truncated index).
int NearestIndex(double v) {
    int k = static_cast<int>(std::trunc(std::clamp(v, -2e9, 2e9)));
    if (v - k > 0.5)
        ++k;
    else if (-(v - k) > 0.5)
        --k;
    return k;
}

} // namespace

bool CGeoGrid::FindNearestGridPoint(double easting, double northing, int& i, int& j) const {
    double x, y;
    TransformToGrid(easting, northing, x, y);
    i = NearestIndex(x);
    j = NearestIndex(y);
    return Inside(i, j);
}

void CGeoGrid::FindNearestGridPoint2(geo_nee point, double& easting, double& northing, double& i, double& j) const {
    int ii, jj;
    FindNearestGridPoint(point.east, point.north, ii, jj);
    i = ii;
    j = jj;
    TransformFromGrid(i, j, easting, northing);
}

bool CGeoGrid::AppendBlocks(std::string&, uint8_t*) { return true; }

// ---- Z-grid ----

namespace {

constexpr gd3def_DataType kZFields[5] = {gd3def_Elevation, gd3def_Flags, gd3def_Value, gd3def_Time, gd3def_Fifth};
constexpr uint32_t kFloatMaxBits = 0x7F7FFFFFu;
constexpr uint32_t kDefaultColours[11] = {0x0000FF00, 0x000000FF, 0x00FF0000, 0x0000FFFF, 0x000000FF, 0x000080FF,
                                          0x0000FF80, 0x0000FF80, 0x000080FF, 0x000000FF, 0x0000FFFF};

uint32_t FloatBits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float BitsFloat(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

} // namespace

CGeoZGrid::CGeoZGrid() {
    expectedSignature = "Orvane GD3";
    CGeoZGrid::Reset();
}

CGeoZGrid::CGeoZGrid(CGeoZGrid& other) : CGeoGrid(other) {
    expectedSignature = "Orvane GD3";
    std::copy(std::begin(other.stored), std::end(other.stored), stored);
    std::copy(std::begin(other.display), std::end(other.display), display);
    std::copy(std::begin(other.colours), std::end(other.colours), colours);
    minExtent.elevation = other.minExtent.elevation;
    maxExtent.elevation = other.maxExtent.elevation;
    gridType = geogrid_Default;
}

CGeoZGrid& CGeoZGrid::operator=(CGeoZGrid& other) {
    if (&other == this) return *this;
    CGeoGrid::operator=(other);
    std::copy(std::begin(other.stored), std::end(other.stored), stored);
    std::copy(std::begin(other.display), std::end(other.display), display);
    std::copy(std::begin(other.colours), std::end(other.colours), colours);
    gridType = other.gridType;
    return *this;
}

CGeoZGrid::~CGeoZGrid() { CGeoZGrid::Reset(); }

void CGeoZGrid::Defaults() {
    stored[0] = 0.0, stored[1] = 1.0, stored[2] = 0.0;
    display[0] = 0.06096, display[1] = 0.01524;
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), colours);
    gridType = geogrid_Default;
}

void CGeoZGrid::Reset() {
    CGeoGrid::Reset();
    Defaults();
}

bool CGeoZGrid::SetGrid(double originX, double originY, double theta, double s, int dimX, int dimY) {
    return CGeoGrid::SetGrid(originX, originY, theta, s, dimX, dimY, 5, kZFields);
}

bool CGeoZGrid::SetValue(int i, int j, const float* elevation, const unsigned* flags, const unsigned* second,
                         const uint64_t* time, const float* fifth) {
    uint8_t record[20];
    const float z = elevation ? *elevation : BitsFloat(kFloatMaxBits);
    Put32(record, FloatBits(z));
    Put32(record + 4, flags ? *flags : 0u);
    Put32(record + 8, second ? *second : 0u);
    const uint64_t t = time ? *time : NowMilliseconds();
    Put32(record + 12, static_cast<uint32_t>(t) - static_cast<uint32_t>(timeBase));
    Put32(record + 16, fifth ? FloatBits(*fifth) : kFloatMaxBits);
    if (elevation && FloatBits(z) != kFloatMaxBits) {
        if (z < minExtent.elevation) minExtent.elevation = z;
        if (z > maxExtent.elevation) maxExtent.elevation = z;
    }
    return SetData(i, j, record);
}

bool CGeoZGrid::GetValue(int i, int j, float* elevation, unsigned* flags, unsigned* second, uint64_t* time,
                         float* fifth) {
    if (!Inside(i, j)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint8_t* r = recordSize >= 20 ? static_cast<const uint8_t*>(Data(i, j)) : nullptr;
    if (elevation) *elevation = BitsFloat(r ? Get32(r) : kFloatMaxBits);
    if (flags) *flags = r ? Get32(r + 4) : 0u;
    if (second) *second = r ? Get32(r + 8) : 0u;
    if (time) *time = r ? timeBase + Get32(r + 12) : 0u;
    if (fifth) *fifth = BitsFloat(r ? Get32(r + 16) : kFloatMaxBits);
    return r != nullptr;
}

double CGeoZGrid::GridElevation(int i, int j) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint8_t* r = recordSize >= 4 ? static_cast<const uint8_t*>(Data(i, j)) : nullptr;
    if (!r || Get32(r) == kFloatMaxBits) return GEO_NULL;
    return BitsFloat(Get32(r));
}

unsigned CGeoZGrid::GridFlags(int i, int j) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const uint8_t* r = recordSize >= 8 ? static_cast<const uint8_t*>(Data(i, j)) : nullptr;
    return r ? Get32(r + 4) : 0u;
}
