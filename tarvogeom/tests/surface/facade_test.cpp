// The surface facade: kinds from signatures, reads that fail, colours, extents and the
// registry memory of the last file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "baseutil/zul_registry.h"
#include "baseutil/zul_trace.h"
#include "surface_fixtures.h"
#include "tarvogeom/surface/CGeoSurface.h"

namespace {

using WString = zul_text::CZulStringT<wchar_t>;
constexpr const wchar_t* kKey = L"Software\\Surfaces\\Facade";

CGeoPlane* FlatPlane(double z) {
    auto* plane = new CGeoPlane;
    plane->SetFlatPlane({5, 5, z});
    return plane;
}

// Writes a surface through a facade of its own and lets it go again.
void WriteSurface(CGeoSurfaceImpl* surface, geosurf_SurfaceType kind, const WString& path) {
    CGeoSurface facade;
    facade.Set(surface, kind);
    geosurf_Error error{};
    ASSERT_EQ(facade.Write(path.c_str(), &error), 1);
}

TEST(SurfaceFacade, EmptyFacadeAnswersNeutrally) {
    CGeoSurface facade;
    zul_trace::CLogCapture capture;
    EXPECT_EQ(facade.Type(), geosurf_None);
    EXPECT_STREQ(facade.FileExtension(), L"");
    EXPECT_TRUE(facade.Name().IsEmpty());
    EXPECT_EQ(facade.IsAUsefulSurface(), 0);
    EXPECT_EQ(facade.MinEasting(), GEO_NULL);
    EXPECT_EQ(facade.MinElevation(), GEO_NULL);
    EXPECT_EQ(facade.IsModified(), 0);
    EXPECT_EQ(facade.SurfaceIsVisible(), 1);
    EXPECT_EQ(facade.PlanColor(), 0xFFFFFFu);
    geosurf_Error error = geosurf_ErrCreate;
    EXPECT_EQ(facade.Write(L"/nowhere/x.TN3", &error), 0);
    EXPECT_EQ(error, geosurf_ErrCreate); // untouched
    CGeoPoint point(7, 7, 7);
    facade.DefaultPositionOnSurface(point);
    EXPECT_EQ(point.Northing(), 0.0);
    EXPECT_EQ(point.Elevation(), 0.0);
}

TEST(SurfaceFacade, KindComesFromTheSignatureNotTheExtension) {
    DeviceRoot device;
    const auto planeAsTin = Wide(device.root / "x.TN3");
    WriteSurface(FlatPlane(12), geosurf_Plane, planeAsTin);
    CGeoSurface facade;
    geosurf_Error error{};
    ASSERT_EQ(facade.Read(planeAsTin.c_str(), &error), 1);
    EXPECT_EQ(facade.Type(), geosurf_Plane);
    EXPECT_STREQ(facade.FileExtension(), L"PL3");
    EXPECT_EQ(facade.FilePath(), planeAsTin);
    EXPECT_EQ(facade.MinElevation(), 12.0);
    EXPECT_EQ(facade.MinEasting(), -1e308);
    EXPECT_EQ(facade.MaxEasting(), GEO_NULL);

    wchar_t name[256];
    geosurf_SurfaceType kind = geosurf_TIN;
    EXPECT_EQ(geosurf_GetNameAndType(planeAsTin.c_str(), name, kind), 1);
    EXPECT_EQ(kind, geosurf_Plane);
}

TEST(SurfaceFacade, EachKindReadsBackAsItself) {
    DeviceRoot device;
    struct Case {
        const char* file;
        geosurf_SurfaceType kind;
        const wchar_t* extension;
    };
    const Case cases[] = {
        {"t.bin", geosurf_TIN, L"TN3"},
        {"p.bin", geosurf_Plane, L"PL3"},
        {"c.bin", geosurf_CutFill, L"CF3"},
        {"g.bin", geosurf_Grid, L"GD3"},
    };
    for (const Case& c : cases) {
        const auto path = Wide(device.root / c.file);
        CGeoSurfaceImpl* surface = nullptr;
        switch (c.kind) {
        case geosurf_TIN: surface = TriangulatedTIN(Square(0, 0, 10, 3)); break;
        case geosurf_Plane: surface = FlatPlane(3); break;
        case geosurf_CutFill: {
            std::unique_ptr<CGeoTIN> tin(TriangulatedTIN(Square(0, 0, 10, 3)));
            auto* cutFill = new CGeoCutFillTIN;
            *cutFill = static_cast<const CGeoTIN&>(*tin);
            surface = cutFill;
            break;
        }
        default: {
            auto* grid = new CGeoZGrid;
            FlatGrid(*grid, 3.0f);
            surface = grid;
        }
        }
        surface->SetName(L"Kind");
        WriteSurface(surface, c.kind, path);
        CGeoSurface facade;
        geosurf_Error error{};
        ASSERT_EQ(facade.Read(path.c_str(), &error), 1) << c.file;
        EXPECT_EQ(facade.Type(), c.kind) << c.file;
        EXPECT_STREQ(facade.FileExtension(), c.extension);
        EXPECT_EQ(facade.IsAUsefulSurface(), 1) << c.file;
    }
}

TEST(SurfaceFacade, ANonSurfaceFileKeepsTheSurfaceAndGivesError2) {
    DeviceRoot device;
    const auto plane = Wide(device.root / "a.PL3");
    const auto text = device.root / "notes.TN3";
    WriteSurface(FlatPlane(4), geosurf_Plane, plane);
    std::ofstream(text) << "Orvane TN3 but not really a surface";
    CGeoSurface facade;
    geosurf_Error error{};
    ASSERT_EQ(facade.Read(plane.c_str(), &error), 1);
    error = geosurf_Error{};
    EXPECT_EQ(facade.Read(Wide(text).c_str(), &error), 0);
    EXPECT_EQ(error, geosurf_ErrOpen);
    EXPECT_EQ(facade.Type(), geosurf_Plane);
    EXPECT_EQ(facade.FilePath(), plane);
    error = geosurf_Error{};
    EXPECT_EQ(facade.Read(Wide(device.root / "missing.TN3").c_str(), &error), 0);
    EXPECT_EQ(error, geosurf_ErrOpen);
    EXPECT_EQ(facade.Type(), geosurf_Plane);
}

TEST(SurfaceFacade, ColoursReachTheSurfaceByKind) {
    CGeoSurface tinFacade;
    auto* tin = TriangulatedTIN(Square(0, 0, 10, 3));
    tin->SetTriangleColor(0x11);
    tin->SetContourColor(0x22);
    tin->SetSegmentColor(0x33);
    tinFacade.Set(tin, geosurf_TIN);
    EXPECT_EQ(tinFacade.PlanColor(), 0x11u);
    EXPECT_EQ(tinFacade.ProfileColor(), 0x11u);
    EXPECT_EQ(tinFacade.ContourColor(), 0x22u);
    EXPECT_EQ(tinFacade.PerimeterColor(), 0x33u);
    tinFacade.SetProfileColor(0x44);
    EXPECT_EQ(tin->TriangleColor(), 0x44u);
    EXPECT_EQ(tinFacade.PlanColor(), 0x11u);

    CGeoSurface cutFillFacade;
    auto* cutFill = new CGeoCutFillTIN;
    cutFillFacade.Set(cutFill, geosurf_CutFill);
    cutFillFacade.SetPlanColor(0x55);
    EXPECT_EQ(cutFill->TriangleColor(), 0x0000FF00u);
    cutFillFacade.SetModifiedFlag(1);
    EXPECT_EQ(cutFillFacade.IsModified(), 0);
    cutFillFacade.Reset();
    EXPECT_EQ(cutFillFacade.PlanColor(), 0xFFFFFFu);
    EXPECT_EQ(cutFillFacade.Type(), geosurf_None);
}

// Writes a "Last used" value of the given bytes.
void StoreLastUsed(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(zul_util::WriteRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, kKey, L"Last used", bytes.data(),
                                              bytes.size()));
}

std::vector<uint8_t> Utf16Bytes(const WString& text, size_t size) {
    std::vector<uint8_t> bytes = zul_text::ToUtf16LeBytes(text);
    bytes.resize(size, 0);
    return bytes;
}

TEST(SurfaceFacade, LastUsedIsRememberedAndReopened) {
    DeviceRoot device;
    const auto path = Wide(device.root / "last.PL3");
    WriteSurface(FlatPlane(6), geosurf_Plane, path);
    {
        CGeoSurface empty(kKey); // nothing stored yet
        EXPECT_EQ(empty.Type(), geosurf_None);
    }
    uint8_t probe[4];
    size_t size = 0;
    EXPECT_FALSE(zul_util::ReadRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, kKey, L"Last used", probe, 4, size));
    {
        CGeoSurface facade;
        facade.SetRegKey(kKey);
        geosurf_Error error{};
        ASSERT_EQ(facade.Read(path.c_str(), &error), 1);
    }
    std::vector<uint8_t> stored(600, 0xEE);
    ASSERT_TRUE(zul_util::ReadRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, kKey, L"Last used", stored.data(),
                                             stored.size(), size));
    ASSERT_EQ(size, 522u);
    stored.resize(size);
    EXPECT_EQ(stored, Utf16Bytes(path, 522));

    CGeoSurface reopened(kKey);
    EXPECT_EQ(reopened.Type(), geosurf_Plane);
    EXPECT_EQ(reopened.FilePath(), path);
    EXPECT_EQ(reopened.PlanColor(), 0xFFFFFFu);
}

TEST(SurfaceFacade, LastUsedWithoutTerminatorEndsAt260Characters) {
    DeviceRoot device;
    // A path of exactly 261 characters fills the whole value with no room for a terminator.
    auto folder = device.root / "f";
    const size_t base = Wide(folder).GetLength() + 1;
    const std::string leaf(261 - base - 4, 'n');
    const auto full = folder / (leaf + ".PL3");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(Wide(full).GetLength(), 261);
    WriteSurface(FlatPlane(2), geosurf_Plane, Wide(full));

    struct Case {
        size_t size;
        uint8_t fill;
        geosurf_SurfaceType expected;
    };
    // The path's 522 bytes exactly, then junk after them: the 261 characters are the path.
    const Case cases[] = {{522, 0, geosurf_Plane}, {600, 'x', geosurf_Plane}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = Utf16Bytes(Wide(full), 522);
        bytes.resize(c.size, c.fill);
        StoreLastUsed(bytes);
        CGeoSurface facade(kKey);
        EXPECT_EQ(facade.Type(), c.expected) << c.size;
        facade.SetRegKey(L""); // leave the stored value alone
    }
    // A path that never ends and names no file leaves the facade empty.
    StoreLastUsed(std::vector<uint8_t>(522, 'a'));
    CGeoSurface junk(kKey);
    EXPECT_EQ(junk.Type(), geosurf_None);
}

TEST(SurfaceFacade, DestroyingAnEmptyFacadeLeavesTheRegistryAlone) {
    DeviceRoot device;
    { CGeoSurface facade(kKey); }
    uint8_t probe[4];
    size_t size = 0;
    EXPECT_FALSE(zul_util::ReadRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, kKey, L"Last used", probe, 4, size));
}

} // namespace
