#include "tarvogeom/geom/CGeoPoint.h"

#include <cmath>

#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/CGeoTransformation.h"
#include "tarvogeom/geom/geo_functions.h"

CGeoPoint::CGeoPoint(const geo_nee& grid) { SetGrid(grid); }

CGeoPoint::CGeoPoint(double northing, double easting, double elevation) { SetGrid(northing, easting, elevation); }

void CGeoPoint::SetTransformation(CGeoTransformation& transformation) {
    m_transformation = &transformation;
    m_validity = 0;
}

void CGeoPoint::SetGrid(const geo_nee& grid) {
    m_grid = grid;
    m_validity = GEOPT_GRID;
}

void CGeoPoint::SetGrid(double northing, double easting, double elevation) {
    SetGrid(geo_nee{northing, easting, elevation});
}

void CGeoPoint::SetGridElevation(double elevation) {
    if (m_validity & GEOPT_GRID) m_grid.elevation = elevation;
}

void CGeoPoint::SetWGS84(const geo_llh& wgs84) {
    m_wgs84 = wgs84;
    m_validity = GEOPT_WGS84;
}

void CGeoPoint::SetHVD(const geo_hvd& observation, CGeoPoint& station) {
    m_observation = observation;
    m_station = &station;
    m_validity = GEOPT_OBSERVATION;
}

void CGeoPoint::SetHVD(double horizontal, double vertical, double distance, CGeoPoint& station) {
    SetHVD(geo_hvd{horizontal, vertical, distance}, station);
}

void CGeoPoint::SetStation(const CGeoPoint& position, double instrumentHeight) {
    *this = position;
    m_hi = instrumentHeight;
    m_validity |= GEOPT_STATION;
}

void CGeoPoint::DeriveGrid() {
    if (m_validity & GEOPT_GRID) return;
    const uint64_t before = m_validity;
    m_validity |= GEOPT_GRID;
    m_grid = geo_null_nee();
    if ((before & GEOPT_WGS84) && m_transformation && m_transformation->IsCalibrated()) {
        m_transformation->Forward(m_wgs84, m_grid);
    } else if ((before & GEOPT_OBSERVATION) && m_station && (m_station->m_validity & GEOPT_STATION)) {
        geo_nee station;
        m_station->GetGrid(station);
        // A station without a position gives no position, not offsets from zero.
        if (station.north == GEO_NULL || station.east == GEO_NULL) return;
        geo_reduce_obs(m_observation, station, m_station->m_hi, m_grid);
    }
}

void CGeoPoint::DeriveWGS84() {
    if (m_validity & GEOPT_WGS84) return;
    const uint64_t before = m_validity;
    m_validity |= GEOPT_WGS84;
    m_wgs84 = geo_null_llh();
    if ((before & GEOPT_GRID) && m_transformation && m_transformation->IsCalibrated())
        m_transformation->Reverse(m_grid, m_wgs84);
}

double CGeoPoint::Northing() {
    DeriveGrid();
    return m_grid.north;
}

double CGeoPoint::Easting() {
    DeriveGrid();
    return m_grid.east;
}

double CGeoPoint::Elevation() {
    DeriveGrid();
    return m_grid.elevation;
}

geo_nee& CGeoPoint::GetGrid(geo_nee& out) {
    DeriveGrid();
    out = m_grid;
    return out;
}

geo_nee& CGeoPoint::Grid() {
    DeriveGrid();
    return m_grid;
}

double CGeoPoint::WGS84Lat() {
    DeriveWGS84();
    return m_wgs84.latitude;
}

double CGeoPoint::WGS84Lon() {
    DeriveWGS84();
    return m_wgs84.longitude;
}

double CGeoPoint::WGS84Hgt() {
    DeriveWGS84();
    return m_wgs84.height;
}

geo_llh& CGeoPoint::GetWGS84(geo_llh& out) {
    DeriveWGS84();
    out = m_wgs84;
    return out;
}

geo_llh& CGeoPoint::WGS84() {
    DeriveWGS84();
    return m_wgs84;
}

int CGeoPoint::Ok2DGrid() {
    DeriveGrid();
    return m_grid.north != GEO_NULL && m_grid.east != GEO_NULL ? 1 : 0;
}

int CGeoPoint::Ok3DGrid() { return Ok2DGrid() && m_grid.elevation != GEO_NULL ? 1 : 0; }

int CGeoPoint::Is2DGridEqual(CGeoPoint& other, double tolerance) {
    if (!Ok2DGrid() || !other.Ok2DGrid()) return 0;
    return geo_horz_dist(m_grid, other.m_grid) < tolerance ? 1 : 0;
}

int CGeoPoint::Is3DGridEqual(CGeoPoint& other, double tolerance) {
    if (!Ok3DGrid() || !other.Ok3DGrid()) return 0;
    return geo_slope_dist(m_grid, other.m_grid) < tolerance ? 1 : 0;
}

void CGeoPoint::GridTransform(CGeo7PTrans& transformation) {
    if (m_validity & GEOPT_GRID) transformation.Transform(m_grid);
}
