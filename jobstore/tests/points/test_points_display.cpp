// Coordinates as screens show them: captions by type and by system, the plane order,
// hemispheres, degrees split for records, and a point that cannot be converted.
#include <gtest/gtest.h>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/points/DisplayCoords.h"
#include "points_test_job.h"

using namespace zul_display;
using zul::csx::CUserCoords;

namespace {
zul::csx::CCsPtr Utm32() {
    zul::csx::CGridCsDef def;
    EXPECT_TRUE(def.Load(L"WGS84", L"UTM32N"));
    return def.Make();
}
CUserCoords At(const zul::csx::CCs* cs, double a, double b, double c, uint32_t flags = 7) {
    TCoords t;
    t.c[0] = a;
    t.c[1] = b;
    t.c[2] = c;
    t.flags = flags;
    return CUserCoords(t, cs);
}
CZulString Caption(CZulString& (*f)(CZulString&, int, int, bool), int type, int order, bool shortForm) {
    CZulString s;
    return f(s, type, order, shortForm);
}
} // namespace

TEST(DisplayCaptions, CaptionsByCoordinateType) {
    struct Case {
        int type, order;
        bool shortForm;
        const wchar_t *first, *second;
    } cases[] = {{0, 1, false, L"Lat", L"Lon"},    {2, 0, true, L"Lat", L"Lon"},   {1, 1, false, L"X", L"Y"},
                 {3, 0, false, L"Y", L"X"},        {4, 1, false, L"North", L"East"}, {4, 0, false, L"East", L"North"},
                 {5, 3, true, L"N", L"E"},         {5, 2, true, L"E", L"N"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Caption(GetFirstAxisCaptionForType, c.type, c.order, c.shortForm), CZulString(c.first)) << c.type;
        EXPECT_EQ(Caption(GetSecondAxisCaptionForType, c.type, c.order, c.shortForm), CZulString(c.second)) << c.type;
    }

    zul_text::SetTranslation(L"Grid@@CRD_PROJECTION", L"Raster");
    struct Type {
        int type;
        bool elevation, longForm;
        const wchar_t* text;
    } types[] = {{0, true, true, L"WGS84 (Lat/Lon/Elevation)"}, {0, false, true, L"WGS84 (Lat/Lon/Ell ht)"},
                 {0, false, false, L"WGS84"},                   {1, false, true, L"WGS84 (X/Y/Z)"},
                 {2, false, true, L"Datum (Lat/Lon/Ell ht)"},   {3, true, true, L"Datum (X/Y/Z)"},
                 {4, false, false, L"Raster"},                  {5, false, true, L"Ground"}};
    for (const Type& t : types) {
        CZulString s;
        EXPECT_EQ(GetCoordTypeCaption(s, t.type, t.elevation, t.longForm), CZulString(t.text)) << t.type;
    }
    zul_trace::CLogCapture log;
    CZulString s = L"old";
    EXPECT_TRUE(GetCoordTypeCaption(s, 6, false, false).IsEmpty());
    EXPECT_EQ(log.Count(L"CrdCnvrt"), 1u);
}

TEST(DisplayCaptions, HeightCaptionsFollowTheMenuTypeAndTheGeoid) {
    const int menu = GetMenuType();
    const CUserCoords geo;
    struct Case {
        int menuType;
        const wchar_t *system, *type0, *type4Elevation;
    } cases[] = {{1, L"Ellipsoidal ht", L"Ellipsoidal ht", L"Elevation"}, {0, L"Elevation", L"Elevation", L"Elevation"}};
    for (const Case& c : cases) {
        SetMenuType(c.menuType);
        CZulString s;
        EXPECT_EQ(GetThirdAxisCaption(s, *geo.getCs(), false), CZulString(c.system)) << c.menuType;
        EXPECT_EQ(GetThirdAxisCaptionForType(s, 0, true, false), CZulString(c.type0)) << c.menuType;
        EXPECT_EQ(GetThirdAxisCaptionForType(s, 4, true, false), CZulString(c.type4Elevation)) << c.menuType;
        EXPECT_EQ(GetThirdAxisCaptionForType(s, 3, true, false), CZulString(L"Z"));
    }
    SetMenuType(menu);
}

TEST(DisplayLatLon, HemispheresAndDegreesForRecords) {
    struct Case {
        double lat, lon;
        double outLat, outLon;
        const wchar_t *latLetter, *lonLetter;
    } cases[] = {{-0.5, 200.0, 0.5, 160.0, L"S", L"W"},
                 {10.0, -10.0, 10.0, 10.0, L"N", L"W"},
                 {10.0, -0.0, 10.0, 0.0, L"N", L"E"},
                 {0.0, 180.0, 0.0, 180.0, L"N", L"E"}};
    for (const Case& c : cases) {
        CUserCoords out;
        CZulString latLetter, lonLetter;
        SplitHemispheres(At(zul::csx::GetDefaultCs(), c.lat, c.lon, 0.0), out, latLetter, lonLetter);
        EXPECT_EQ(out[0], c.outLat);
        EXPECT_EQ(out[1], c.outLon);
        EXPECT_FALSE(std::signbit(out[1])) << c.lon;
        EXPECT_EQ(latLetter, CZulString(c.latLetter));
        EXPECT_EQ(lonLetter, CZulString(c.lonLetter));
    }

    struct Split {
        double degrees;
        int d, m;
        double s;
        bool carried;
    } splits[] = {{10.9999999999, 11, 0, 0.0, true}, {10.5, 10, 30, 0.0, false}, {359.99999999999, 0, 0, 0.0, true},
                  {370.25, 10, 15, 0.0, false}};
    for (const Split& c : splits) {
        int d = -1, m = -1;
        double s = -1.0;
        EXPECT_EQ(SplitDegrees(c.degrees, d, m, s), c.carried) << c.degrees;
        EXPECT_EQ(d, c.d) << c.degrees;
        EXPECT_EQ(m, c.m) << c.degrees;
        EXPECT_NEAR(s, c.s, 1e-6) << c.degrees;
    }

    TDmsRecord record;
    FillDmsRecord(record, At(zul::csx::GetDefaultCs(), -45.5, 190.25, 12.5));
    EXPECT_EQ(record.latHemisphere, CZulString(L"S"));
    EXPECT_EQ(record.latDegrees, 45);
    EXPECT_EQ(record.latMinutes, 30);
    EXPECT_EQ(record.lonHemisphere, CZulString(L"W"));
    EXPECT_EQ(record.lonDegrees, 169);
    EXPECT_EQ(record.lonMinutes, 45);
    EXPECT_EQ(record.height, 12.5);
}

using DisplayValues = OpenJobTest;

TEST_F(DisplayValues, PlaneOrderDecidesWhichStoredValueIsShownFirst) {
    setUnits(0, 3);
    const zul::csx::CCsPtr grid = Utm32();
    ASSERT_TRUE(grid);
    const CUserCoords point = At(grid.get(), 5000000.0, 500000.0, 3e-6);
    struct Case {
        int order;
        const wchar_t *caption, *first, *second;
    } cases[] = {{0, L"East", L"500000.000", L"5000000.000"}, {1, L"North", L"5000000.000", L"500000.000"}};
    for (const Case& c : cases) {
        CZulString first, second, third, cap1, cap2, cap3;
        FormatCoordinateTexts(point, first, second, third, c.order, &cap1, &cap2, &cap3);
        EXPECT_EQ(cap1, CZulString(c.caption)) << c.order;
        EXPECT_EQ(first, CZulString(c.first)) << c.order;
        EXPECT_EQ(second, CZulString(c.second)) << c.order;
        EXPECT_EQ(third, CZulString(L"0.000")) << "a height of 3e-6 shows as 0";
        EXPECT_EQ(FormatFirstValue(first, point, c.order), CZulString(c.first));
    }
    CZulString text;
    EXPECT_EQ(FormatThirdValue(text, At(grid.get(), 1.0, 2.0, 0.0, 3)), CZulString(L"###"));
    EXPECT_EQ(FormatFirstValue(text, At(grid.get(), 1.0, 2.0, 0.0, 5), 1), CZulString(L"1.000"));
    EXPECT_EQ(FormatSecondValue(text, At(grid.get(), 1.0, 2.0, 0.0, 5), 1), CZulString(L"###"));

    struct Unit {
        int unit;
        const wchar_t* caption;
    } units[] = {{0, L"m"}, {1, L"USft"}, {4, L"Ifti"}, {5, L"USft"}, {6, L"Ift"}};
    for (const Unit& u : units) {
        setUnits(u.unit, 3);
        EXPECT_EQ(GetJobCoordinateUnitCaption(text), CZulString(u.caption)) << u.unit;
    }
    EXPECT_TRUE(GetSystemUnitCaption(text, *zul::csx::GetDefaultCs()).IsEmpty());
    CZulString a, b, c;
    GetAxisCaptionsWithUnits(*grid, a, b, c);
    EXPECT_EQ(a, CZulString(L"North(Ift)"));
    EXPECT_EQ(b, CZulString(L"East(Ift)"));
}

TEST_F(DisplayValues, APointThatCannotBeConvertedIsShownInItsOwnSystemWithLabels) {
    setUnits(0, 2);
    const zul::csx::CCsPtr grid = Utm32();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(job->getCurrentCs()->IsLocal()) << "a new job works in its local system";
    const CUserCoords point = At(grid.get(), 5000000.0, 500000.0, 12.0);
    CZulString name, first, second, third;
    CUserCoords shown;
    FormatPointWithSystem(point, nullptr, nullptr, nullptr, name, 1, first, second, third, &shown);
    EXPECT_EQ(first, CZulString(L"N:5000000.00"));
    EXPECT_EQ(second, CZulString(L"E:500000.00"));
    EXPECT_EQ(third, CZulString(L"ht:12.00"));
    EXPECT_EQ(shown.getCs(), grid.get());
    EXPECT_EQ(name, grid->GetName());

    FormatPointInCurrentSystem(point, name, first, second, third, 0, nullptr, nullptr, nullptr, false, nullptr);
    EXPECT_EQ(first, CZulString(L"500000.00")) << "without labels, in the job's order";
}

namespace {
struct Lines : ICoordinateLineSink {
    void addCaption(const CZulString& c) override { captions.push_back(c); }
    void addValue(const CZulString& v) override { values.push_back(v); }
    std::vector<CZulString> captions, values;
};
double Number(const CZulString& text) { return std::stod(std::wstring(text.c_str())); }
} // namespace

TEST_F(DisplayValues, Wgs84PositionsAreShownInTheCurrentSystemOrAsLatitudeAndLongitude) {
    setUnits(0, 3);
    const CUserCoords wgs84 = At(zul::csx::GetDefaultCs(), 48.1, 11.5, 500.0);

    // A new job's local system takes no WGS84 position: latitude and longitude instead.
    Lines local;
    FillCoordinateLines(wgs84, local);
    ASSERT_EQ(local.captions.size(), 3u);
    EXPECT_EQ(local.captions[0], CZulString(L"Lat"));
    EXPECT_EQ(local.captions[1], CZulString(L"Lon"));
    CZulString text;
    EXPECT_EQ(local.values[0], FormatLatitudeText(text, wgs84));
    EXPECT_EQ(local.values[0].Right(2), CZulString(L" N"));
    EXPECT_EQ(local.values[1].Right(2), CZulString(L" E"));
    EXPECT_EQ(local.values[2], CZulString(L"500.000"));

    // On a grid the position is converted and shown in the job's order.
    DezJobCoordSystem cs = props().getOptions().coordSystem;
    cs.datumName = L"WGS84";
    cs.projectionName = L"UTM32N";
    ASSERT_TRUE(props().setCoordSystem(cs, false));
    CoordDisplayOptions display = props().getOptions().coordDisplay;
    display.coordinateType = 4;
    display.b_279 = false;
    display.coordinateOrder = 0;
    ASSERT_TRUE(props().setCoordDisplay(display));
    ASSERT_TRUE(job->getCurrentCs()->IsGrid());
    CUserCoords expected;
    ASSERT_TRUE(wgs84.convertTo(expected, *job->getCurrentCs()));

    Lines grid;
    FillLineOffsetLines(wgs84, 12.3456, -2.5, grid);
    ASSERT_EQ(grid.captions.size(), 3u);
    EXPECT_EQ(grid.captions[0], CZulString(L"Ln"));
    EXPECT_EQ(grid.values[0], CZulString(L"12.346"));
    EXPECT_EQ(grid.values[1], CZulString(L"-2.500"));
    EXPECT_NEAR(Number(grid.values[2]), expected[2], 0.0005);

    Lines plane;
    FillCoordinateLines(wgs84, plane);
    ASSERT_EQ(plane.captions.size(), 3u);
    EXPECT_EQ(plane.captions[0], CZulString(L"East")) << "order 0 shows east first";
    EXPECT_NEAR(Number(plane.values[0]), expected[1], 0.0005);
    EXPECT_NEAR(Number(plane.values[1]), expected[0], 0.0005);
    EXPECT_EQ(FormatCurrentSecondValue(text, wgs84), plane.values[1]);
}

TEST_F(DisplayValues, GroundValuesGoThroughTheGroundSystemsScale) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(ToGroundValue(100.0), 100.0) << "no grid named: no ground system";
    EXPECT_EQ(FromGroundValue(100.0), 100.0);
    EXPECT_EQ(log.Count(L"CrdCnvrt"), 2u);

    zul::csx::TGroundParams ground;
    ground.enabled = 1;
    ground.flags = 1;
    ground.scaleFactor = 1.5;
    ASSERT_TRUE(job->getDatasets()->setGridDefinition(L"WGS84", L"UTM32N", &ground));
    EXPECT_DOUBLE_EQ(ToGroundValue(100.0), 150.0);
    EXPECT_DOUBLE_EQ(FromGroundValue(150.0), 100.0);
    EXPECT_EQ(log.Count(L"CrdCnvrt"), 2u);
}
