// The plain exported face of the TIN surface, used by other libraries without CGeoTIN.
// Operations with separate numbers or flat arrays take easting first; SOrvaneTinCoord
// and the lists take northing first.
#pragma once

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "tarvogeom/geom/CGeoPolyLine.h"
#include "tarvogeom/tin/T2DTM.h"

enum orvanetin_Error : int32_t {
    ORVANETIN_NoError = 0,
    ORVANETIN_InvalidInput = 1,
    ORVANETIN_FileReadError = 2,
    ORVANETIN_FileWriteError = 3,
    ORVANETIN_OutOfMemory = 4
};

struct SOrvaneTinCoord {
    double northing;
    double easting;
    double elevation;
};
using OrvaneCoordList = zul_list<SOrvaneTinCoord>;
using OrvaneCoordLists = zul_list<OrvaneCoordList>;

class OrvaneTIN {
public:
    TARVOGEOM_HEAP_OPERATORS

    OrvaneTIN();
    // Each object owns its surface; a copy would free it twice.
    OrvaneTIN(const OrvaneTIN&) = delete;
    OrvaneTIN& operator=(const OrvaneTIN&) = delete;
    virtual ~OrvaneTIN();

    virtual void Reset();
    virtual int ReadTN3(const wchar_t* path, orvanetin_Error& error);
    virtual int NumberOfPoints() const;
    virtual int NumberOfTriangles() const;
    virtual int NumberOfEdges() const;
    virtual int numberOfComponents() const;
    virtual double GetArea() const;
    virtual double GetArea3D() const;
    virtual void GetExtents(double& minEasting, double& minNorthing, double& maxEasting, double& maxNorthing) const;
    virtual void GetElevationExtents(double& minElevation, double& maxElevation) const;
    virtual int GetNthPoint(int n, geo_nee& out) const;
    virtual int GetNthPoint(int n, double& x, double& y, double& z) const;
    virtual int GetNthTriangle(int n, int& a, int& b, int& c) const;
    virtual int GetNthEdge(int n, int& p1, int& p2) const;
    virtual int SetTINData(const wchar_t* name, int nPoints, const double* points, int nTriangles,
                           const int* triangles, int nLines, const int* lines, OrvaneCoordLists breaklines,
                           OrvaneCoordLists exclusionAreas, orvanetin_Error& error);
    virtual int SetTINData(const wchar_t* name, int nPoints, const double* points, int nTriangles,
                           const int* triangles, int nLines, const int* lines, orvanetin_Error& error);
    virtual int ConsolidateTIN(double tolerance, orvanetin_Error& error);
    virtual int WriteTN3(const wchar_t* path, orvanetin_Error& error);
    virtual void OnProgress(double percent);
    virtual void SetProgressCallback(int (*callback)(void*, double));
    virtual int CreateNewTIN(const wchar_t* name, orvanetin_Error& error);
    virtual int SetName(const zul_text::CZulStringT<wchar_t>& name);
    virtual int SetName(const wchar_t* name, orvanetin_Error& error);
    virtual zul_text::CZulStringT<wchar_t> GetName() const;
    virtual int SetFilePath(const zul_text::CZulStringT<wchar_t>& path);
    virtual int SetFilePath(const wchar_t* path, orvanetin_Error& error);
    virtual zul_text::CZulStringT<wchar_t> GetFilePath();
    virtual int AddPoint(double x, double y, double z, bool unique);
    virtual bool insertPoint(double x, double y, double z);
    virtual int DeletePoints();
    virtual int AddBreakline(OrvaneCoordList polyline);
    virtual int RemoveBreaklines();
    virtual int AddExclusionArea(OrvaneCoordList polygon);
    virtual int RemoveExclusionAreas();
    virtual int AddBoundary();
    virtual int AddBoundary(OrvaneCoordList polygon);
    virtual int AddBoundaryPoint(double northing, double easting, double elevation);
    virtual void ClearBoundary();
    virtual int RemoveBoundaries();
    virtual int CreateHolesAndRegions();
    virtual int Triangulate(unsigned short flags, double minimumAngle, double maximumArea, orvanetin_Error& error);
    virtual void BuildContours(double interval, double offset, bool indexed);
    virtual short GetNextContourIndex(double elevation);
    virtual double GetContourIndexElevation(short index);
    virtual int GetMaximumContourIndex();
    virtual short GetContourPt(unsigned long contour, unsigned short point, double& x, double& y, double& z);
    virtual TinQuadTree* GetTinQuadTree() const;
    virtual void Equals(OrvaneTIN* other);

    CGeoTIN* getGeoTIN() { return surface; }
    int NumberOfLines() const;
    int GetNthLine(int n, int& p1, int& p2) const;
    // The boundary under construction; one per object.
    const CGeoPolyLine& Boundary() const { return boundary; }

    static int DefaultProgressCallback(void* context, double percent);

private:
    bool MakeSurface(orvanetin_Error& error);
    void FreeSurface();
    // Deletes the segments whose marker the predicate names, walking the list once.
    int RemoveSegmentsWhere(bool (*doomed)(int32_t marker));

    CTToolsGeoTIN* surface = nullptr;
    int (*progressCallback)(void*, double) = &OrvaneTIN::DefaultProgressCallback;
    CGeoPolyLine boundary;
};

extern "C" {
OrvaneTIN* CreateOrvaneTIN();
const wchar_t* GetErrorString(orvanetin_Error error);
}
