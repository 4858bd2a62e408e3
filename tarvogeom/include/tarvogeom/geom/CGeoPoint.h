// A machine-control point known by grid, WGS84 or observation; missing forms are derived
// on request and cached.
#pragma once

#include <cstdint>

#include "tarvogeom/geom/geo_types.h"

class CGeoTransformation;
class CGeo7PTrans;

inline constexpr uint64_t GEOPT_GRID = 0x01;
inline constexpr uint64_t GEOPT_WGS84 = 0x08;
inline constexpr uint64_t GEOPT_OBSERVATION = 0x10;
inline constexpr uint64_t GEOPT_STATION = 0x20;

class CGeoPoint {
public:
    TARVOGEOM_HEAP_OPERATORS

    CGeoPoint() = default;
    explicit CGeoPoint(const geo_nee& grid);
    CGeoPoint(double northing, double easting, double elevation);
    CGeoPoint(const CGeoPoint&) = default;
    CGeoPoint& operator=(const CGeoPoint&) = default;
    virtual ~CGeoPoint() = default;

    void SetTransformation(CGeoTransformation& transformation);
    void SetGrid(const geo_nee& grid);
    void SetGrid(double northing, double easting, double elevation);
    void SetGridElevation(double elevation);
    void SetWGS84(const geo_llh& wgs84);
    void SetHVD(const geo_hvd& observation, CGeoPoint& station);
    void SetHVD(double horizontal, double vertical, double distance, CGeoPoint& station);
    void SetStation(const CGeoPoint& position, double instrumentHeight);

    double Northing();
    double Easting();
    double Elevation();
    geo_nee& GetGrid(geo_nee& out);
    geo_nee& Grid();
    double WGS84Lat();
    double WGS84Lon();
    double WGS84Hgt();
    geo_llh& GetWGS84(geo_llh& out);
    geo_llh& WGS84();
    double HI() const { return m_hi; }

    int Ok2DGrid();
    int Ok3DGrid();
    int Is2DGridEqual(CGeoPoint& other, double tolerance);
    int Is3DGridEqual(CGeoPoint& other, double tolerance);

    void GridTransform(CGeo7PTrans& transformation);

    uint64_t Validity() const { return m_validity; }

private:
    void DeriveGrid();
    void DeriveWGS84();

    geo_nee m_grid{GEO_NULL, GEO_NULL, GEO_NULL};
    geo_llh m_wgs84{GEO_NULL, GEO_NULL, GEO_NULL};
    geo_hvd m_observation{GEO_NULL, GEO_NULL, GEO_NULL};
    uint64_t m_validity = 0;
    CGeoPoint* m_station = nullptr;
    double m_hi = GEO_NULL;
    CGeoTransformation* m_transformation = nullptr;
};
