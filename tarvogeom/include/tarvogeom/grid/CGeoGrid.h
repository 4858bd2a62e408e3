// Regular, rotatable grids of nodes with one typed record per node, the elevation grid,
// its iterator and the GD3 file they are kept in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoPoint.h"
#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/geom/CGeoSection.h"
#include "tarvogeom/road/CGeoSurfaceImpl.h"

// Type code of one 32-bit field of a grid record.
enum gd3def_DataType : int32_t {
    gd3def_Elevation = 0,
    gd3def_Time = 1,
    gd3def_Value = 2,
    gd3def_Flags = 3,
    gd3def_Fifth = 4,
    gd3def_Unused = 0xFFFF
};

enum geogrid_GridType : int32_t { geogrid_Default = 1 };

inline constexpr int GD3_MAX_FIELDS = 32;

class CGeoGrid : public CGeoSurfaceImpl {
public:
    CGeoGrid();
    CGeoGrid(double originX, double originY, double orientation, double interval, int dimX, int dimY, int fieldCount,
             const gd3def_DataType* fields);
    CGeoGrid(CGeoGrid& other);
    CGeoGrid& operator=(CGeoGrid& other);
    ~CGeoGrid() override;

    geosurf_SurfaceType GetSurfaceType() override { return geosurf_Grid; }
    const wchar_t* GetFileExtension() override { return L"GD3"; }
    const zul_text::CZulStringT<wchar_t>& FilePath() override { return gridPath; }
    void ResetFilePath() override { gridPath.Empty(); }
    const zul_text::CZulStringT<wchar_t>& Name() override { return gridName; }
    // The grid's own name; the surface's SetName (a string) still sets the base's name.
    using CGeoSurfaceImpl::SetName;
    void SetName(const wchar_t* text) { gridName = text ? text : L""; }
    void Reset() override;
    void GridTransform(CGeo7PTrans&) override {}
    int IsAUsefulSurface() const override { return 1; }
    virtual bool Read(const wchar_t* path);
    virtual bool Write(const wchar_t* path, int chunkSize);
    virtual bool GetData(int i, int j, void* out);
    virtual bool SetData(int i, int j, const void* in);
    // The reader behind `Read`: a whole file image, checked before any byte is used.
    virtual bool ReadImage(const uint8_t* data, size_t size);

    bool SetGrid(double originX, double originY, double orientation, double interval, int dimX, int dimY,
                 int fieldCount, const gd3def_DataType* fields);
    void Empty();

    int DataCount() const { return recordCount; }
    int DataFieldCount() const { return fieldCount; }
    const gd3def_DataType* DataFields() const { return dataFields; }
    int RecordCapacity() const { return recordSize > 0 ? static_cast<int>(store.size()) / recordSize : storeRecords; }
    uint64_t TimeBase() const { return timeBase; }

    int DimensionX() const { return nx; }
    int DimensionY() const { return ny; }
    double OriginX() const { return origin.east; }
    double OriginY() const { return origin.north; }
    double Interval() const { return interval; }
    double Orientation() const { return orientation; }
    double SinO() const { return sinO; }
    double CosO() const { return cosO; }
    double MinEasting() const { return minExtent.east; }
    double MaxEasting() const { return maxExtent.east; }
    double MinNorthing() const { return minExtent.north; }
    double MaxNorthing() const { return maxExtent.north; }
    double GridEasting(int i, int j) const { return cols[i].east + rows[j].east; }
    double GridNorthing(int i, int j) const { return cols[i].north + rows[j].north; }
    int MinRowDataIndex(int j) const { return rows[j].low; }
    int MaxRowDataIndex(int j) const { return rows[j].high; }
    int MinColDataIndex(int i) const { return cols[i].low; }
    int MaxColDataIndex(int i) const { return cols[i].high; }
    CGeoPolyLine& Boundary() { return boundary; }

    void TransformToGrid(double easting, double northing, double& x, double& y) const;
    void TransformFromGrid(double x, double y, double& easting, double& northing) const;
    bool FindNearestGridPoint(double easting, double northing, int& i, int& j) const;
    void FindNearestGridPoint2(geo_nee point, double& easting, double& northing, double& i, double& j) const;

    int IsModified() const { return modified; }
    void SetModifiedFlag(int flag) { modified = flag; }

protected:
    struct LineEntry {
        int low, high;
        double east, north;
    };
    void* Data(int i, int j);
    bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < ny; }
    // The blocks a derived grid adds after the grid's own (the Z-grid's settings), and the
    // header field it sets; `header` is the 298-byte header, written after this call.
    virtual bool AppendBlocks(std::string& image, uint8_t* header);

    std::recursive_mutex lock;
    uint64_t timeBase = 0;
    std::vector<int32_t> cellIndex;
    zul_text::CZulStringT<wchar_t> gridPath;
    zul_text::CZulStringT<wchar_t> gridName;
    double interval = 0.0;
    double orientation = 0.0;
    geo_nee origin{0.0, 0.0, 0.0};
    geo_nee maxExtent{0.0, 0.0, 0.0};
    geo_nee minExtent{0.0, 0.0, 0.0};
    int nx = 0, ny = 0;
    CGeoPolyLine boundary;
    int recordSize = 0;
    int recordCount = 0;
    int storeRecords = 0; // capacity when records have no bytes
    std::vector<uint8_t> store;
    gd3def_DataType dataFields[GD3_MAX_FIELDS] = {};
    int fieldCount = 0;
    double sinO = 0.0, cosO = 1.0;
    std::vector<LineEntry> rows, cols;
    int modified = 0;
    std::string expectedSignature;

private:
    bool GrowStore(int records);
};

class CGeoZGrid : public CGeoGrid {
public:
    CGeoZGrid();
    CGeoZGrid(CGeoZGrid& other);
    CGeoZGrid& operator=(CGeoZGrid& other);
    ~CGeoZGrid() override;

    void Reset() override;
    bool ReadImage(const uint8_t* data, size_t size) override;
    bool SetGrid(double originX, double originY, double orientation, double interval, int dimX, int dimY);
    using CGeoGrid::SetGrid;
    bool SetValue(int i, int j, const float* elevation, const unsigned* flags, const unsigned* second,
                  const uint64_t* time, const float* fifth);
    bool GetValue(int i, int j, float* elevation, unsigned* flags, unsigned* second, uint64_t* time, float* fifth);
    double GridElevation(int i, int j);
    unsigned GridFlags(int i, int j);
    geogrid_GridType GetType() const { return gridType; }
    void SetType(geogrid_GridType type) { gridType = type; }
    // Not the surface's virtual answer: through a CGeoGrid the grid answers 1.
    using CGeoGrid::IsAUsefulSurface;
    int IsAUsefulSurface() { return DataCount() > 0 ? 1 : 0; }
    double MinElevation() const { return minExtent.elevation; }
    double MaxElevation() const { return maxExtent.elevation; }
    // The three parameters the settings block carries (first, second, third).
    double StoredParameter(int n) const { return stored[n]; }
    void SetStoredParameter(int n, double value) { stored[n] = value; }
    double DisplayValue(int n) const { return display[n]; }
    uint32_t DisplayColour(int n) const { return colours[n]; }

protected:
    bool AppendBlocks(std::string& image, uint8_t* header) override;

private:
    void Defaults();

    double stored[3] = {0.0, 1.0, 0.0};
    double display[2] = {0.06096, 0.01524};
    uint32_t colours[11] = {};
    geogrid_GridType gridType = geogrid_Default;
};

// The name stored in a GD3 file's header.
bool geozgrid_GetInternalName(const wchar_t* path, zul_text::CZulStringT<wchar_t>& name);

class CGeoZGridIterator {
public:
    CGeoZGridIterator() = default;
    CGeoZGridIterator(CGeoZGrid* grid, double offset) : grid(grid), additionalOffset(offset) {}
    CGeoZGridIterator(const CGeoZGridIterator& other) : grid(other.grid), additionalOffset(other.additionalOffset) {}
    CGeoZGridIterator& operator=(const CGeoZGridIterator& other) {
        grid = other.grid;
        additionalOffset = other.additionalOffset;
        return *this;
    }
    virtual ~CGeoZGridIterator() = default;

    void Set(CGeoZGrid* g) { grid = g; }
    CGeoZGrid* Grid() const { return grid; }
    void SetAdditionalOffset(double offset) { additionalOffset = offset; }
    double AdditionalOffset() const { return additionalOffset; }
    double Elevation(CGeoPoint& point);
    int FindNearestGridPoint(CGeoPoint& point, int& i, int& j);
    void Section(CGeoSection& section);
    void Intersection(CGeoPoint& point, double azimuth, CGeoPoint& result, double& slopeAlong, double& slopeAcross);

protected:
    double Elevation(double x, double y);

private:
    // The cell of grid coordinates (x, y); false when it is off the grid.
    bool FindCell(double x, double y, int& i, int& j) const;

    CGeoZGrid* grid = nullptr;
    double additionalOffset = 0.0;
};
