// Two TINs overlaid triangle by triangle: the volumes above and below, the net volume, the
// common plan area and the area of the difference surface, and on request the difference
// triangles themselves.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "tarvogeom/tin/CPlaneTIN.h"
#include "tarvogeom/tin/T2DTM.h"

// Elements of the prism accumulator of a crossing.
enum t2dtm_Element {
    T2DTM_Reference = 0,
    T2DTM_Below = 1,
    T2DTM_Above = 2,
    T2DTM_Net = 3,
    T2DTM_PlanArea = 6,
    T2DTM_SurfaceArea = 7,
    T2DTM_Collect = 8,
    T2DTM_Elements = 9
};

class T2DTMCross : public CGeoTIN {
public:
    TARVOGEOM_HEAP_OPERATORS

    // The percentage (0 to 100) and the terminate request are shared with the caller's
    // other thread; either may be null. A surface that is not a tool surface is crossed
    // through a copy of its own.
    T2DTMCross(double* accumulator, CGeoTIN* first, CGeoTIN* second, std::atomic<int>* percentage);
    // A crossing holds its tools, arrays and copies alone: copies are refused.
    T2DTMCross(const T2DTMCross&) = delete;
    T2DTMCross& operator=(const T2DTMCross&) = delete;
    ~T2DTMCross() override;

    void Init(CTToolsGeoTIN* first, CTToolsGeoTIN* second);
    bool CrossAndCompress();
    void SearchH(int which);
    bool CrossTris();
    double CrossTri(const geotin_Triangle& first, tetrada* corners, double* lengths, unsigned long second);
    double TreatPolygon(unsigned long* corners, int count);
    double AddTriangle(const tetrada* corners);
    virtual int CrossLines(tetrada& out, const tetrada& a1, const tetrada& a2, const tetrada& b1, const tetrada& b2,
                           double* const params, double lengthA, double lengthB);
    // The difference TIN of the collected triangles; false with fewer than three points.
    bool CopyTIN(CGeoTIN* target, tetrada* unused);
    // Turns the collected differences round (second minus first).
    void NegateDifferences();
    bool AddPercentDone(float step);
    bool terminateCalculation() const { return terminate && terminate->load(); }
    void setCrossAndCompressPercentage(float p) { crossAndCompressPercentage = p; }
    void SetTerminateRequest(std::atomic<bool>* request) { terminate = request; }
    int GetBaseCount() const { return firstCount + secondCount; }
    tetrada* GetPtr() { return pointArray.empty() ? nullptr : pointArray.data(); }
    int PointCount() const { return pointCountInUse; }
    double Tolerance() const { return tolerance; }
    CPlaneTIN* FirstTool() const { return firstTool.get(); }
    CPlaneTIN* SecondTool() const { return secondTool.get(); }
    size_t NumberOfDifferencePoints() const { return differencePoints.size(); }
    size_t NumberOfDifferenceTriangles() const { return differenceTriangles.size() / 3; }

private:
    static int CopyProgress(void* context, double percent);
    tetrada& Entry(unsigned long n) { return pointArray[n]; }
    // The point array number of second-surface point j: its first-surface twin when it has one.
    unsigned long SecondNumber(uint32_t j) const;
    void PlanRect(const tetrada* corners, geo_nee& min, geo_nee& max) const;

    std::unique_ptr<CTToolsGeoTIN> firstCopy, secondCopy;
    std::unique_ptr<CPlaneTIN> firstTool, secondTool;
    std::vector<tetrada> pointArray;
    int pointCountInUse = 0;
    int firstCount = 0;
    int secondCount = 0;
    double tolerance = 0.0001;
    std::vector<uint32_t> pointMap;
    std::vector<uint32_t> differenceTriangles;
    std::map<std::pair<double, double>, std::pair<double, uint32_t>> differencePoints;
    std::atomic<int>* percentage = nullptr;
    float accumulatedPercentage = 0.0f;
    float crossAndCompressPercentage = 40.0f;
    float phaseBase = 0.0f;
    std::atomic<bool>* terminate = nullptr;
    double* accumulator = nullptr;
};

geotin_Error TINExpMFC_CountCross(double* accumulator, T2DTMCross& crossing);
geotin_Error TINExpMFC_CountCross(double* accumulator, CGeoTIN* first, CGeoTIN* second, std::atomic<int>* percentage);
