// Quantities of the open job as text: stations, feet and inches, chains, angles in gons,
// bearings and azimuths, decimals by quantity kind, and directions read back.
#include <cmath>

#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/points/UnitConvert.h"
#include "jobstore/roads/RoadDirTexts.h"
#include "jobstore/roads/StationEquations.h"
#include "mathlib/zul_mathalignment.h"
#include "points_test_job.h"

using namespace zul_units;
using zul_text::CZulString;

using Quantities = OpenJobTest;

namespace {
CZulString Station(double metres) {
    CZulString s;
    return FormatStation(s, metres);
}
CZulString Distance(double metres, int kind, bool decimalFeet = false) {
    CZulString s;
    return FormatDistance(s, metres, kind, decimalFeet);
}
CZulString Direction(double azimuth) {
    CZulString s;
    return FormatDirection(s, azimuth, 0, AkPlain, false);
}
} // namespace

TEST_F(Quantities, StationsOfAMetricJobInEachFormat) {
    setUnits(0, 2);
    struct Case {
        int format;
        double length;
        double metres;
        const wchar_t* text;
    } cases[] = {
        {0, 100.0, 12345.67, L"123+45.67"}, {0, 100.0, 5.67, L"0+05.67"},    {0, 100.0, -5.67, L"-0+05.67"},
        {0, 100.0, 0.0, L"0+00.00"},        {1, 100.0, 12345.67, L"12345.67"}, {2, 100.0, 12345.67, L"12+345.67"},
        {3, 100.0, 12345.67, L"12/345.67"}, {4, 0.0, 12345.67, L"Invalid customStationLength"},
        {4, -5.0, 1.0, L"Invalid customStationLength"}, {4, 50.0, 1234.5, L"24+34.50"},
    };
    for (const Case& c : cases) {
        setDisplay(c.format, c.length);
        EXPECT_EQ(Station(c.metres), CZulString(c.text)) << c.format << " " << c.metres;
    }
}

TEST_F(Quantities, StationsOnAnAlignmentGoThroughItsEquations) {
    setUnits(0, 2);
    setDisplay(0, 100.0);
    StationEquationSet equations;
    ASSERT_TRUE(equations.add(StationEquationEntry(L"E1", 1200.0, 1100.0)));
    CMathRoadHal alignment;
    alignment.SetStartStation(1000.0);
    CMathAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(300.0));
    alignment.AddElement(straight);
    CZulString s;
    EXPECT_EQ(FormatStationOnAlignment(s, 1250.0, nullptr), CZulString(L"12+50.00")) << "no alignment: as is";
    EXPECT_EQ(FormatStationOnAlignment(s, 1250.0, &alignment), CZulString(L"12+50.00")) << "no equations";
    alignment.SetStationEquationSet(&equations);
    EXPECT_EQ(FormatStationOnAlignment(s, 1150.0, &alignment), CZulString(L"11+50.00")) << "before the equation";
    EXPECT_EQ(FormatStationOnAlignment(s, 1250.0, &alignment), CZulString(L"11+50.00")) << "after it: back 100";
}

TEST_F(Quantities, FeetAndInchesAndChainsByQuantityKind) {
    setUnits(3, 2);
    EXPECT_EQ(Distance(1.0, QkDistance), CZulString(L"3'3\"3/8"));
    EXPECT_EQ(Distance(1.0, QkDistance, true), CZulString(L"3.28")) << "decimal feet of the same foot";

    // US chains: distances in chains, heights and coordinates in US feet.
    setUnits(5, 3);
    struct Case {
        int kind;
        const wchar_t* text;
    } cases[] = {{QkDistance, L"4.971"}, {QkHeight, L"328.083"}, {QkCoordinate, L"328.083"}, {99, L"4.971"}};
    for (const Case& c : cases) EXPECT_EQ(Distance(100.0, c.kind), CZulString(c.text)) << c.kind;
    EXPECT_EQ(GetDistanceUnit(false, 0), 5);
    EXPECT_EQ(GetDistanceUnit(false, 1), 1);
    EXPECT_STREQ(GetDistanceUnitLabel(false, 0), L"USch");
}

TEST_F(Quantities, DirectionsInGonsAsBearingsAndAsAzimuthsFromEachOrigin) {
    setUnits(0, 3, 1, 4);
    setDisplay(0, 100.0, 0); // bearings
    struct Bearing {
        double azimuth;
        const wchar_t* text;
    } bearings[] = {{270.0, L"N100.0000W"}, {90.0, L"N100.0000E"}, {180.0, L"S0.0000E"},
                    {225.0, L"S50.0000W"},  {45.0, L"N50.0000E"},  {315.0, L"N50.0000W"}};
    for (const Bearing& b : bearings) EXPECT_EQ(Direction(b.azimuth), CZulString(b.text)) << b.azimuth;

    struct Azimuth {
        int origin;
        double azimuth;
        const wchar_t* text;
    } azimuths[] = {{1, 10.0, L"211.1111"}, {0, 10.0, L"11.1111"}, {2, 100.0, L"11.1111"}, {3, 280.0, L"11.1111"}};
    for (const Azimuth& a : azimuths) {
        setDisplay(0, 100.0, 1, a.origin);
        EXPECT_EQ(Direction(a.azimuth), CZulString(a.text)) << a.origin;
    }
    EXPECT_STREQ(GetDirectionAbbreviation(), L"Az");
}

TEST_F(Quantities, DecimalsOfLatitudesAndLongitudesNeverGoBelowZero) {
    struct Case {
        int format, decimals, expected;
    } cases[] = {{0, 5, 5}, {1, 5, 3}, {2, 5, 1}, {2, 3, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        IntBlock15 units = props().getOptions().units;
        units.latLonFormat = c.format;
        units.latLonPrecision = c.decimals;
        ASSERT_TRUE(props().setUnits(units));
        EXPECT_EQ(GetDisplayDecimals(QkLatLon), c.expected) << c.format << " " << c.decimals;
    }
    EXPECT_EQ(GetDisplayDecimals(QkFixed12), 12);
}

TEST_F(Quantities, RadiansAndMilsAreForCalculationsOnly) {
    struct Case {
        int form, kind, expected;
    } cases[] = {{0, 0, 0}, {0, 3, 3}, {2, 4, 3}, {0, 5, 3}, {4, 6, 3}, {0, 1, 4},
                 {2, 2, 4}, {1, 3, 1}, {1, 1, 1}, {0, -1, 0}, {3, 0, 3}};
    for (const Case& c : cases) EXPECT_EQ(AdjustAngleForm(c.form, c.kind), c.expected) << c.form << " " << c.kind;

    setUnits(0, 3, 0, 4); // a radians job
    EXPECT_EQ(GetAngleForm(AkHorizontal, false), 3);
    EXPECT_EQ(GetAngleForm(AkLatitude, false), 5) << "the latitude format decides";
    IntBlock15 units = props().getOptions().units;
    units.cogoAngleUnit = 0;
    ASSERT_TRUE(props().setUnits(units));
    EXPECT_EQ(GetAngleForm(AkPlain, true), 0);
    EXPECT_STREQ(GetAngleUnitLabel(AkPlain, true), L"rad");
}

TEST_F(Quantities, PressureAndTemperatureUnits) {
    zul_trace::CLogCapture log;
    EXPECT_DOUBLE_EQ(ConvertPressureToHpa(1013.25, 1), 1013.25);
    EXPECT_DOUBLE_EQ(ConvertPressureToHpa(1013.25, 3), 1013.25);
    EXPECT_NEAR(ConvertPressureToHpa(760.0, 0), 1013.25, 1e-9);
    EXPECT_NEAR(ConvertPressureFromHpa(1013.25, 2), 29.921255, 1e-6);
    EXPECT_EQ(ConvertPressureToHpa(5.0, 4), 0.0);
    EXPECT_NEAR(ConvertTemperatureToCelsius(212.0, 0), 100.0, 1e-12);
    EXPECT_NEAR(ConvertTemperatureFromCelsius(-40.0, 0), -40.0, 1e-12);
    EXPECT_EQ(ConvertTemperatureFromCelsius(5.0, 2), 0.0);
    EXPECT_EQ(log.Count(L"UnitConvert"), 2u);
    EXPECT_EQ(GetPressureUnitName(4), nullptr);
    EXPECT_STREQ(GetTemperatureUnitName(1), L"\u00B0C");
}

TEST_F(Quantities, OffsetSignsFollowTheSide) {
    struct Case {
        double value;
        int direction;
        double magnitude;
    } cases[] = {{2.5, 1, 2.5}, {-2.5, 0, 2.5}, {0.0, 1, 0.0}};
    for (const Case& c : cases) {
        int direction = -1;
        EXPECT_EQ(SplitOffsetSign(c.value, 0, true, direction), c.magnitude) << c.value;
        EXPECT_EQ(direction, c.direction) << c.value;
        EXPECT_EQ(JoinOffsetSign(c.magnitude, 0, true, direction), c.value) << c.value;
    }
}

TEST_F(Quantities, CaptionsFollowTheEditionAndTheStationFormat) {
    setDisplay(1, 100.0, 0);
    EXPECT_FALSE(IsStationWording());
    EXPECT_STREQ(GetStationAbbreviation(), L"Chn");
    EXPECT_STREQ(GetDirectionCaption(), L"Bearing");
    const int edition = GetProductEdition();
    SetProductEdition(2, GetHostResources());
    EXPECT_STREQ(GetDirectionCaption(), L"Direction");
    SetProductEdition(edition, GetHostResources());
}

TEST_F(Quantities, BearingsAndAzimuthsAreReadBackAndUnreadableTextIsRefused) {
    setUnits(0, 3, 3, 4); // DMS
    setDisplay(0, 100.0, 0); // bearings
    struct Case {
        const wchar_t* text;
        double azimuth;
    } bearings[] = {{L"N45E", 45.0}, {L"S45E", 135.0}, {L"S45W", 225.0}, {L"N45W", 315.0},
                    {L"N45", 315.0}, {L"S45", 225.0}, {L"30", 30.0},     {L" n10e ", 10.0}};
    for (const Case& c : bearings) {
        double az = -1.0;
        EXPECT_TRUE(ParseDirection(c.text, az, AkPlain, false)) << c.text;
        EXPECT_NEAR(az, c.azimuth, 1e-9) << c.text;
    }
    for (const wchar_t* bad : {L"NxyzE", L"N", L"S..W", L""}) {
        double az = -1.0;
        EXPECT_FALSE(ParseDirection(bad, az, AkPlain, false)) << bad;
        EXPECT_EQ(az, 0.0) << bad;
        EXPECT_FALSE(zul_roads::ParseBearingText(bad, az, AkPlain, false)) << bad;
    }

    setDisplay(0, 100.0, 1, 1); // azimuths from the south
    double az = -1.0;
    EXPECT_TRUE(ParseDirection(L"10", az, AkPlain, false));
    EXPECT_NEAR(az, 190.0, 1e-9);
    EXPECT_TRUE(ParseDirection(L"S45W", az, AkPlain, false)) << "a bearing is still read as one";
    EXPECT_NEAR(az, 225.0, 1e-9);
    // An unreadable azimuth is refused instead of reading as the origin.
    az = -1.0;
    EXPECT_FALSE(ParseDirection(L"abc", az, AkPlain, false));
    EXPECT_EQ(az, 0.0);
}

TEST_F(Quantities, AreasFollowTheAreaOrTheDistanceUnit) {
    struct Case {
        int distanceUnit, areaUnit, areaFlag;
        double fromDisplayOfOne; // square metres of one display unit
    } cases[] = {{0, 2, 0, 1.0}, {0, 2, 1, 0.09290304}, {1, 0, 0, 0.09290341161253161}, {1, 0, 1, 1.0},
                 {5, 0, 0, 20.11684023368047 * 20.11684023368047}, {6, 6, 1, 20.1168 * 20.1168}};
    for (const Case& c : cases) {
        setUnits(c.distanceUnit, 3);
        IntBlock15 units = props().getOptions().units;
        units.areaUnit = c.areaUnit;
        ASSERT_TRUE(props().setUnits(units));
        EXPECT_NEAR(AreaFromDisplay(1.0, false, c.areaFlag), c.fromDisplayOfOne, 1e-9) << c.distanceUnit;
        EXPECT_NEAR(AreaFromDisplay(AreaToDisplay(1234.5, false, c.areaFlag), false, c.areaFlag), 1234.5, 1e-6)
            << c.distanceUnit << " " << c.areaUnit << " " << c.areaFlag;
    }
    // Only the value 1 selects the area unit when showing areas.
    setUnits(0, 3);
    EXPECT_EQ(AreaToDisplay(10.0, false, 2), 10.0);
    // An acre shown in each unit reads back as one acre.
    for (int unit : {0, 1, 2, 5, 6}) {
        setUnits(unit, 3);
        EXPECT_NEAR(AreaToAcres(AreaToDisplay(4046.8564224, false, 0), false, 0), 1.0, 1e-9) << unit;
    }
}

TEST_F(Quantities, HeightsOfCartesianDisplaysUseTheCoordinateDecimals) {
    IntBlock15 units = props().getOptions().units;
    units.elevationPrecision = 1;
    units.northingEastingPrecision = 3;
    ASSERT_TRUE(props().setUnits(units));
    struct Case {
        int type;
        const wchar_t* text;
    } cases[] = {{1, L"1.235"}, {3, L"1.235"}, {4, L"1.2"}, {0, L"1.2"}};
    for (const Case& c : cases) {
        CoordDisplayOptions display = props().getOptions().coordDisplay;
        display.coordinateType = c.type;
        ASSERT_TRUE(props().setCoordDisplay(display));
        CZulString s;
        EXPECT_EQ(FormatHeight(s, 1.23456, false), CZulString(c.text)) << c.type;
    }
    setUnits(0, 3);
    EXPECT_EQ(GetDefaultLength(), 1000.0);
    setUnits(1, 3);
    EXPECT_NEAR(GetDefaultLength(), 30.48006096012192, 1e-12) << "100 US feet";
    EXPECT_NEAR(ConvertDistanceToDisplay(ConvertDistanceFromDisplay(5.0, false, 0), false), 5.0, 1e-12);
}
