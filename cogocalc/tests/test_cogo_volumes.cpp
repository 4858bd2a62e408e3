#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Helpers/CogoHelpers.h"
#include "baseutil/zul_library.h"
#include "cogocalc/CogoCalculator.h"
#include "tarvogeom/tin/OrvaneTIN.h"

namespace {

struct TSurfaceDeleter {
    void operator()(OrvaneTIN* s) const { delete s; }
};
using SurfacePtr = std::unique_ptr<OrvaneTIN, TSurfaceDeleter>;

SurfacePtr RealSurface(const std::vector<geo_nee>& points) {
    SurfacePtr surface(CreateOrvaneTIN());
    orvanetin_Error error = ORVANETIN_NoError;
    EXPECT_TRUE(surface->CreateNewTIN(L"test", error));
    for (const geo_nee& p : points) EXPECT_TRUE(surface->AddPoint(p.east, p.north, p.elevation, true));
    EXPECT_TRUE(surface->Triangulate(66, 0.0, 0.0, error));
    return surface;
}

// A 10 x 10 square at one elevation, optionally with a centre point at another.
SurfacePtr Square(double elevation, double centre = kUnsetDouble) {
    std::vector<geo_nee> points{{0, 0, elevation}, {0, 10, elevation}, {10, 10, elevation}, {10, 0, elevation}};
    if (!std::isnan(centre)) points.push_back({5, 5, centre});
    return RealSurface(points);
}

// A surface of given triangles that notes the progress value each triangle is read at.
class CFakeSurface : public OrvaneTIN {
public:
    std::vector<geo_nee> points;
    std::vector<std::array<int, 3>> triangles;
    std::atomic<int>* progress = nullptr;
    mutable std::vector<int> stepOfTriangle;

    int NumberOfPoints() const override { return static_cast<int>(points.size()); }
    int NumberOfTriangles() const override { return static_cast<int>(triangles.size()); }
    double GetArea() const override { return 123.0; }
    double GetArea3D() const override { return 456.0; }
    int GetNthPoint(int n, geo_nee& out) const override {
        if (n < 0 || n >= NumberOfPoints()) return 0;
        out = points[n];
        return 1;
    }
    int GetNthTriangle(int n, int& a, int& b, int& c) const override {
        if (n < 0 || n >= NumberOfTriangles()) return 0;
        if (progress) stepOfTriangle.push_back(progress->load());
        a = triangles[n][0], b = triangles[n][1], c = triangles[n][2];
        return 1;
    }
};

// One triangle of plan area 2 with the given elevations.
std::unique_ptr<CFakeSurface> OneTriangle(double h0, double h1, double h2) {
    auto s = std::make_unique<CFakeSurface>();
    s->points = {{0, 0, h0}, {0, 2, h1}, {2, 0, h2}};
    s->triangles = {{0, 1, 2}};
    return s;
}

// n separate triangles in a row, all at elevation 1.
std::unique_ptr<CFakeSurface> Strip(int n) {
    auto s = std::make_unique<CFakeSurface>();
    for (int i = 0; i < n; ++i) {
        const int base = static_cast<int>(s->points.size());
        s->points.push_back({0, 2.0 * i, 1});
        s->points.push_back({0, 2.0 * i + 1, 1});
        s->points.push_back({1, 2.0 * i, 1});
        s->triangles.push_back({base, base + 1, base + 2});
    }
    return s;
}

TVolumePlaneInput PlaneInput(OrvaneTIN* surface, TCoords p1, TCoords p2, TCoords p3) {
    return TVolumePlaneInput{surface, p1, p2, p3, nullptr, nullptr};
}

TCoords P(double n, double e, double h) { return TCoords{{n, e, h}, TCoords::HasAll}; }

void ExpectUntouched(const TVolumeResult& r) {
    EXPECT_TRUE(std::isnan(r.volumeBelow));
    EXPECT_TRUE(std::isnan(r.volumeAbove));
    EXPECT_TRUE(std::isnan(r.area));
    EXPECT_TRUE(std::isnan(r.area3D));
}

// Points the volume methods at another surface library for one test.
class CSurfaceLibraryOverride {
public:
    explicit CSurfaceLibraryOverride(const wchar_t* name) { SetCogoSurfaceLibraryName(name); }
    ~CSurfaceLibraryOverride() { SetCogoSurfaceLibraryName(nullptr); }
};

// The stand-in plug-in held open so its settings live through the calculation.
class CStandIn {
public:
    explicit CStandIn(const wchar_t* file) : m_module(zul_util::LoadLibraryHandle(file)) {
        EXPECT_NE(m_module, nullptr);
    }
    ~CStandIn() { zul_util::FreeLibraryHandle(m_module); }
    void Setup(int compareResult, bool cancelDuring) {
        auto setup = reinterpret_cast<void (*)(int, int)>(zul_util::GetLibraryProc(m_module, "CogoTestSurfaceSetup"));
        setup(compareResult, cancelDuring ? 1 : 0);
    }
    std::pair<int, int> Calls() {
        auto calls = reinterpret_cast<void (*)(int*, int*)>(zul_util::GetLibraryProc(m_module, "CogoTestSurfaceCalls"));
        int a = 0, b = 0;
        calls(&a, &b);
        return {a, b};
    }

private:
    zul_util::ZulModule m_module;
};

} // namespace

TEST(CogoVolumeElevation, SplitsACrossingTriangleAndFillsTheAreas) {
    auto surface = OneTriangle(-1, 1, 1);
    const double A = 2.0;
    TVolumeResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToElevation({surface.get(), 0.0, nullptr, nullptr}, r));
    EXPECT_NEAR(A / 12, r.volumeBelow, 1e-12);
    EXPECT_NEAR(5 * A / 12, r.volumeAbove, 1e-12);
    EXPECT_EQ(123.0, r.area);
    EXPECT_EQ(456.0, r.area3D);
}

TEST(CogoVolumeElevation, LevelAboveBelowAndOnEveryVertex) {
    auto surface = OneTriangle(1, 2, 3);
    struct Case {
        double level, below, above;
    } cases[] = {{10.0, (9 + 8 + 7) * 2.0 / 3, 0.0}, {0.0, 0.0, (1 + 2 + 3) * 2.0 / 3}};
    for (const Case& c : cases) {
        TVolumeResult r;
        ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToElevation({surface.get(), c.level, nullptr, nullptr}, r));
        EXPECT_NEAR(c.below, r.volumeBelow, 1e-12) << c.level;
        EXPECT_NEAR(c.above, r.volumeAbove, 1e-12) << c.level;
    }
    auto flat = OneTriangle(4, 4, 4);
    TVolumeResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToElevation({flat.get(), 4.0, nullptr, nullptr}, r));
    EXPECT_EQ(0.0, r.volumeBelow);
    EXPECT_EQ(0.0, r.volumeAbove);
}

TEST(CogoVolumeElevation, TooSmallSurfacesAreRefused) {
    auto twoPoints = std::make_unique<CFakeSurface>();
    twoPoints->points = {{0, 0, 0}, {1, 1, 1}};
    twoPoints->triangles = {{0, 1, 1}};
    auto noTriangle = OneTriangle(0, 0, 0);
    noTriangle->triangles.clear();
    for (CFakeSurface* s : {twoPoints.get(), noTriangle.get()}) {
        TVolumeResult r;
        EXPECT_EQ(COGO_InvalidInput, CCogoCalculator().ComputeVolumeToElevation({s, 0.0, nullptr, nullptr}, r));
        EXPECT_EQ(COGO_InvalidInput,
                  CCogoCalculator().ComputeVolumeToPlane(PlaneInput(s, P(0, 0, 0), P(0, 1, 0), P(1, 0, 1)), r));
        ExpectUntouched(r);
    }
    auto exactlyThree = OneTriangle(0, 0, 0);
    TVolumeResult r;
    EXPECT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToElevation({exactlyThree.get(), 0.0, nullptr, nullptr}, r));
}

TEST(CogoVolumeElevation, ProgressStepsAndChunks) {
    struct Case {
        int triangles, chunk;
    } cases[] = {{50, 1}, {250, 3}};
    for (const Case& c : cases) {
        auto surface = Strip(c.triangles);
        std::atomic<int> progress{-1};
        surface->progress = &progress;
        TVolumeResult r;
        ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToElevation({surface.get(), 0.0, &progress, nullptr}, r));
        ASSERT_EQ(static_cast<size_t>(c.triangles), surface->stepOfTriangle.size());
        for (int t = 0; t < c.triangles; ++t) EXPECT_EQ(t / c.chunk, surface->stepOfTriangle[t]) << t;
        EXPECT_EQ(99, progress.load());
        EXPECT_NEAR(c.triangles * 0.5 / 3 * 3, r.volumeAbove, 1e-9);
    }
}

TEST(CogoVolumeElevation, CancelBeforeStartLeavesZeroVolumesAndNoAreas) {
    auto surface = OneTriangle(1, 1, 1);
    std::atomic<bool> cancel{true};
    std::atomic<int> progress{-1};
    TVolumeResult r;
    EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeVolumeToElevation({surface.get(), 0.0, &progress, &cancel}, r));
    EXPECT_EQ(0.0, r.volumeBelow);
    EXPECT_EQ(0.0, r.volumeAbove);
    EXPECT_TRUE(std::isnan(r.area));
    EXPECT_EQ(0, progress.load());
}

TEST(CogoVolumePlane, PlaneThroughThreePoints) {
    TCoords normal = kUnsetCoords;
    double d = kUnsetDouble, elevation = kUnsetDouble;
    ASSERT_TRUE(CogoDTMVolumeHelper::ComputePlaneFromThreePoints(PlaneInput(nullptr, P(0, 0, 0), P(0, 1, 0), P(1, 0, 1)),
                                                                 normal, d));
    EXPECT_NEAR(1 / std::sqrt(2.0), normal.c[0], 1e-15);
    EXPECT_NEAR(0.0, normal.c[1], 1e-15);
    EXPECT_NEAR(-1 / std::sqrt(2.0), normal.c[2], 1e-15);
    EXPECT_EQ(7u, normal.flags);
    EXPECT_EQ(0.0, d);
    ASSERT_TRUE(CogoDTMVolumeHelper::ElevationOnPlane(normal, d, 2.0, 5.0, elevation));
    EXPECT_NEAR(2.0, elevation, 1e-12);
}

TEST(CogoVolumePlane, CollinearUnsetAndVerticalPlanesFromCheckAndVolume) {
    auto surface = OneTriangle(0, 0, 0);
    struct Case {
        TCoords p1, p2, p3;
        ECogoStatus status;
    } cases[] = {
        {P(0, 0, 0), P(1, 1, 1), P(2, 2, 2), COGO_InvalidInput},   // one line
        {P(0, 0, 0), P(0, 0, 0), P(1, 0, 1), COGO_InvalidInput},   // two equal points
        {P(0, 0, 0), kUnsetCoords, P(1, 0, 1), COGO_InvalidInput}, // a point missing
        {P(0, 0, 0), P(0, 0, 5), P(1, 0, 1), COGO_VerticalPlane},  // same north and east
        {P(0, 0, 0), P(0, 1, 0), P(1, 0, 1), COGO_Success},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.status, CCogoCalculator().CheckVolumePlane(PlaneInput(surface.get(), c.p1, c.p2, c.p3)));
        TVolumeResult r;
        EXPECT_EQ(c.status, CCogoCalculator().ComputeVolumeToPlane(PlaneInput(surface.get(), c.p1, c.p2, c.p3), r));
        if (c.status != COGO_Success) ExpectUntouched(r);
    }
}

TEST(CogoVolumePlane, VolumeAgainstAnInclinedPlane) {
    // Plane elevation = north; vertices 1 above it: a prism of height 1.
    auto surface = OneTriangle(1, 1, 3);
    TVolumeResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToPlane(
                                PlaneInput(surface.get(), P(0, 0, 0), P(0, 1, 0), P(1, 0, 1)), r));
    EXPECT_NEAR(0.0, r.volumeBelow, 1e-12);
    EXPECT_NEAR(2.0, r.volumeAbove, 1e-12);
}

TEST(CogoVolumeSurfaces, RealLibraryComparesTwoSurfacesAndTheBoundary) {
    auto high = Square(1.0), low = Square(0.0);
    TVolumeResult r;
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeBetweenDTMs({high.get(), low.get(), nullptr, nullptr}, r));
    EXPECT_NEAR(0.0, r.volumeBelow, 1e-9);
    EXPECT_NEAR(100.0, r.volumeAbove, 1e-9);
    EXPECT_NEAR(100.0, r.area, 1e-9);

    // A pyramid of height 3 over the square against the surface of its own boundary.
    auto pyramid = Square(0.0, 3.0);
    TVolumeResult b;
    std::atomic<int> progress{-1};
    ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeToBoundary({pyramid.get(), &progress, nullptr}, b));
    EXPECT_NEAR(0.0, b.volumeBelow, 1e-9);
    EXPECT_NEAR(100.0, b.volumeAbove, 1e-9);
    EXPECT_NEAR(pyramid->GetArea(), b.area, 1e-12);
    EXPECT_NEAR(pyramid->GetArea3D(), b.area3D, 1e-12);
}

TEST(CogoVolumeSurfaces, MissingLibraryOrEntryPoints) {
    auto surface = Square(1.0, 2.0), reference = Square(0.0);
    {
        CSurfaceLibraryOverride missing(L"cogonosuchsurfaces.dll");
        TVolumeResult r;
        EXPECT_EQ(COGO_BoundarySurfaceFailed, CCogoCalculator().ComputeVolumeToBoundary({surface.get(), nullptr, nullptr}, r));
        EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeVolumeBetweenDTMs({surface.get(), reference.get(), nullptr, nullptr}, r));
        ExpectUntouched(r);
    }
    {
        // Neither a surface factory nor the exact comparison: the cut/fill answers.
        CSurfaceLibraryOverride cutFillOnly(L"cogotestsurface2.dll");
        CStandIn standIn(L"cogotestsurface2.dll");
        standIn.Setup(1, false);
        TVolumeResult r;
        EXPECT_EQ(COGO_BoundarySurfaceFailed, CCogoCalculator().ComputeVolumeToBoundary({surface.get(), nullptr, nullptr}, r));
        ExpectUntouched(r);
        std::atomic<int> progress{-1};
        ASSERT_EQ(COGO_Success, CCogoCalculator().ComputeVolumeBetweenDTMs({surface.get(), reference.get(), &progress, nullptr}, r));
        EXPECT_EQ(10.0, r.volumeBelow);
        EXPECT_EQ(20.0, r.volumeAbove);
        EXPECT_EQ(30.0, r.area);
        EXPECT_EQ(40.0, r.area3D);
        EXPECT_EQ(-1, progress.load());
        EXPECT_EQ(std::make_pair(0, 1), standIn.Calls());
    }
}

TEST(CogoVolumeSurfaces, ACancelIsNotAnsweredByTheFallback) {
    auto surface = Square(1.0), reference = Square(0.0);
    // Set before the call: the real comparison would clear it and run to the end.
    {
        std::atomic<bool> cancel{true};
        TVolumeResult r;
        EXPECT_EQ(COGO_Failure,
                  CCogoCalculator().ComputeVolumeBetweenDTMs({surface.get(), reference.get(), nullptr, &cancel}, r));
        ExpectUntouched(r);
        EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeVolumeToBoundary({surface.get(), nullptr, &cancel}, r));
        ExpectUntouched(r);
    }
    CSurfaceLibraryOverride standInLibrary(L"cogotestsurface.dll");
    CStandIn standIn(L"cogotestsurface.dll");
    struct Case {
        int compareResult;
        bool cancelDuring;
        ECogoStatus status;
        std::pair<int, int> calls;
        double below;
    } cases[] = {
        {1, false, COGO_Success, {1, 0}, 1.0},          // exact comparison answers
        {0, false, COGO_Success, {1, 1}, 10.0},         // it fails: the cut/fill answers
        {0, true, COGO_Failure, {1, 0}, kUnsetDouble},  // cancelled during it: no fallback
    };
    for (const Case& c : cases) {
        standIn.Setup(c.compareResult, c.cancelDuring);
        std::atomic<bool> cancel{false};
        TVolumeResult r;
        EXPECT_EQ(c.status,
                  CCogoCalculator().ComputeVolumeBetweenDTMs({surface.get(), reference.get(), nullptr, &cancel}, r));
        EXPECT_EQ(c.calls, standIn.Calls());
        if (std::isnan(c.below)) ExpectUntouched(r);
        else EXPECT_EQ(c.below, r.volumeBelow);
    }
}

TEST(CogoVolumeSurfaces, ABrokenBoundaryWalkGives512) {
    // Two triangles meeting at one vertex: four boundary edges there, no simple loop.
    auto bowtie = std::make_unique<CFakeSurface>();
    bowtie->points = {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}};
    bowtie->triangles = {{0, 1, 2}, {0, 3, 4}};
    TVolumeResult r;
    EXPECT_EQ(COGO_BoundarySurfaceFailed, CCogoCalculator().ComputeVolumeToBoundary({bowtie.get(), nullptr, nullptr}, r));
    ExpectUntouched(r);
}

TEST(CogoVolumeElevation, CancelHalfWayKeepsTheSumsSoFar) {
    // A surface that sets the flag while its 30th triangle is read.
    class CCancellingSurface : public CFakeSurface {
    public:
        std::atomic<bool>* cancel = nullptr;
        int GetNthTriangle(int n, int& a, int& b, int& c) const override {
            if (n == 29) cancel->store(true);
            return CFakeSurface::GetNthTriangle(n, a, b, c);
        }
    };
    auto strip = Strip(50);
    CCancellingSurface surface;
    surface.points = strip->points;
    surface.triangles = strip->triangles;
    std::atomic<bool> cancel{false};
    surface.cancel = &cancel;
    std::atomic<int> progress{-1};
    TVolumeResult r;
    EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeVolumeToElevation({&surface, 0.0, &progress, &cancel}, r));
    EXPECT_NEAR(30 * 0.5, r.volumeAbove, 1e-12);
    EXPECT_EQ(30, progress.load());
    EXPECT_TRUE(std::isnan(r.area));
}

TEST(CogoVolumeSurfaces, AMissingSurfaceFailsWithoutReachingTheLibrary) {
    auto surface = Square(1.0);
    CSurfaceLibraryOverride standInLibrary(L"cogotestsurface.dll");
    CStandIn standIn(L"cogotestsurface.dll");
    standIn.Setup(1, false);
    TVolumeResult r;
    EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeVolumeBetweenDTMs({surface.get(), nullptr, nullptr, nullptr}, r));
    EXPECT_EQ(COGO_Failure, CCogoCalculator().ComputeVolumeBetweenDTMs({nullptr, surface.get(), nullptr, nullptr}, r));
    EXPECT_EQ(COGO_BoundarySurfaceFailed, CCogoCalculator().ComputeVolumeToBoundary({nullptr, nullptr, nullptr}, r));
    ExpectUntouched(r);
    EXPECT_EQ(std::make_pair(0, 0), standIn.Calls());
}
