#include "corekit/zul_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {

std::wstring Text(const CZulString& s) { return s.c_str(); }

const double kUsFoot = 1200.0 / 3937.0;

} // namespace

TEST(Units, AutomaticRangeSwitchesUnitsAtTheBounds) {
    struct Case {
        double meters;
        int unit;
        double value;
        int rangedUnit;
    };
    const Case cases[] = {
        {1000.0, 0, 1000.0, 0}, // exactly 1000 m stays in meters
        {1000.001, 0, 1.000001, 8},
        {0.0, 0, 0.0, 11}, // zero and negative values go to millimeters
        {-5.0, 0, -5000.0, 11},
        {0.5, 0, 0.5, 0},
        {5280.0 * kUsFoot, 1, 5280.0, 1}, // exactly 5280 ft stays in feet
        {5280.1 * kUsFoot, 1, 5280.1 / 5280.0, 7},
        {5280.1 * 0.3048, 4, 5280.1 / 5280.0, 7},
        {100000.0, 5, 100000.0 / 20.116840233680467, 5}, // chains never range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meters);
        int unit = c.unit;
        EXPECT_NEAR(MetersToRangedDistance(c.meters, &unit), c.value, 1e-9 * std::fabs(c.value) + 1e-12);
        EXPECT_EQ(unit, c.rangedUnit);
    }
    CZulString s;
    int unit = 0;
    EXPECT_EQ(Text(FormatDistanceText(s, 1000.001, 6, &unit, true)), L"1.000001");
    EXPECT_EQ(unit, 8);
}

TEST(Units, DistanceConversionsAndUnknownUnits) {
    EXPECT_EQ(MetersToDistance(1.0, 1), 3.2808333333333337);
    EXPECT_EQ(MetersToDistance(1.0, 3), 3.2808333333333337);
    EXPECT_EQ(MetersToDistance(0.3048, 2), 1.0);
    EXPECT_EQ(MetersToDistance(20.1168, 6), 1.0);
    EXPECT_EQ(MetersToDistance(1500.0, 8), 1.5);
    EXPECT_EQ(MetersToDistance(1.5, 11), 1500.0);
    EXPECT_EQ(DistanceToMeters(1.0, 4), 0.3048);
    EXPECT_EQ(LargeDistanceToMeters(1.5, 0), 1500.0);
    EXPECT_NEAR(LargeDistanceToMeters(1.0, 2), 1609.344, 1e-9);
    EXPECT_EQ(LargeDistanceToMeters(2000.0, 11), 2.0);

    double triple[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(TripleToMeters(triple, 2), 3.0 * 0.3048);
    EXPECT_EQ(triple[0], 0.3048);
    double out[3];
    EXPECT_NEAR(CopyMetersToTriple(triple, out, 2), 3.0, 1e-12);
    EXPECT_NEAR(out[1], 2.0, 1e-12);

    // Unknown units: a traced failure, never a number that looks like a result.
    zul_trace::CLogCapture log;
    for (int unit : {-1, 7, 9, 10, 12}) {
        EXPECT_TRUE(std::isnan(MetersToDistance(2.0, unit))) << unit;
        EXPECT_TRUE(std::isnan(DistanceToMeters(2.0, unit))) << unit;
    }
    EXPECT_GE(log.Count(L"UnitConvertEx"), 10u);
    double v = 12.0;
    EXPECT_FALSE(ConvertDistanceUnit(&v, 0, 9));
    EXPECT_EQ(v, 12.0);
    EXPECT_FALSE(ConvertDistanceUnit(&v, 42, 0));
    EXPECT_EQ(v, 12.0);
    EXPECT_TRUE(ConvertDistanceUnit(&v, 2, 0));
    EXPECT_NEAR(v, 12.0 * 0.3048, 1e-12);
    EXPECT_TRUE(ConvertDistanceUnit(&v, 5, 5));

    EXPECT_EQ(std::wstring(GetDistanceUnitAbbreviation(1)), L"USft");
    EXPECT_EQ(std::wstring(GetDistanceUnitAbbreviation(11)), L"mm");
    EXPECT_EQ(std::wstring(GetDistanceUnitAbbreviation(12)), L"m");
}

TEST(Units, DistanceAndFeetInchTexts) {
    struct Case {
        double meters;
        int decimals;
        int unit;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1e65, 3, 0, L"#####"},
        {-1e65, 3, 0, L"#####"},
        {1234.5678, 3, 0, L"1234.568"},
        {-0.25, 2, 0, L"-0.25"},
        {NAN, 2, 0, L"0.00"},
        {5.0 * kUsFoot, 0, 3, L"5'0\""},
        {(5.0 + 3.5 / 12) * 0.3048, 1, 4, L"5'3\"1/2"},
        {2.0, 3, 9, L"#####"}, // a volume unit is no distance
    };
    for (const auto& c : cases) {
        CZulString s;
        int unit = c.unit;
        EXPECT_EQ(Text(FormatDistanceText(s, c.meters, c.decimals, &unit, false)), c.text) << c.meters;
    }

    struct FeetCase {
        double feet;
        int code;
        const wchar_t* text;
    };
    const FeetCase feetCases[] = {
        {5.999, 2, L"6'0\""},    // numerator 16/16 carries into a whole foot
        {2.5 / 12, 0, L"0'2\""}, // half to even
        {3.5 / 12, 0, L"0'4\""},
        {5.0 + 3.5 / 12, 1, L"5'3\"1/2"},
        {5.0 + 3.25 / 12, 3, L"5'3\"1/4"},
        {1.0 + 1.0 / 256 / 12, 9, L"1'0\"1/256"},
        {-0.001, 0, L"-0'0\""}, // the minus sign survives rounding to zero
        {-(2.0 + 6.75 / 12), 2, L"-2'6\"3/4"},
        {9223372036854775808.0 / 12.0, 0, L"#####"}, // 2^63 inches no longer fit
        {1e19, 0, L"#####"},
        {NAN, 0, L"#####"},
    };
    for (const auto& c : feetCases) {
        CZulString s;
        EXPECT_EQ(Text(FormatFeetInches(s, c.feet, c.code)), c.text) << c.feet;
    }
}

TEST(Units, StationTexts) {
    struct Case {
        double meters;
        int format;
        int decimals;
        int unit;
        double length;
        const wchar_t* text;
    };
    const Case cases[] = {
        {1234.567, 0, 3, 0, 0.0, L"12+34.567"},
        {5.5, 0, 3, 0, 0.0, L"0+05.500"},
        {-5.5, 0, 3, 0, 0.0, L"-0+05.500"},
        {1e-13, 0, 2, 0, 0.0, L"0+00.00"},
        {NAN, 0, 2, 0, 0.0, L"0+00.00"},
        {1234.567, 1, 3, 0, 0.0, L"1234.567"},
        {1234.567, 2, 3, 0, 0.0, L"1+234.567"},
        {1234.567, 3, 3, 0, 0.0, L"1/234.567"},
        {12.0, 2, 1, 0, 0.0, L"0+012.0"},
        {1205.25, 4, 2, 0, 100.0, L"12+05.25"},
        {-1205.25, 4, 2, 0, 100.0, L"-12+05.25"},
        {1205.25, 4, 2, 0, 0.0, L"Invalid customStationLength"},
        {1205.25, 4, 2, 0, -10.0, L"Invalid customStationLength"},
        {1205.25, 7, 2, 0, 0.0, L""},
    };
    for (const auto& c : cases) {
        CZulString s;
        EXPECT_EQ(Text(FormatStationText(s, c.meters, c.format, c.decimals, c.unit, c.length)), c.text)
            << c.meters << " format " << c.format;
    }
}

TEST(Units, StationParsing) {
    struct Case {
        const wchar_t* text;
        int format;
        int unit;
        double length;
        bool ok;
        double meters;
    };
    const Case cases[] = {
        {L"-1+20", 0, 0, 0.0, true, -120.0},
        {L"12+34.5", 0, 0, 0.0, true, 1234.5},
        {L"  +12+34.5", 0, 0, 0.0, true, 1234.5},
        {L"1/234.5", 0, 0, 0.0, true, 1234.5}, // a slash counts thousands
        {L"1+234.5", 2, 0, 0.0, true, 1234.5},
        {L"12+05.25", 4, 0, 100.0, true, 1205.25},
        {L"250", 0, 0, 0.0, true, 250.0},
        {L"1+00", 0, 1, 0.0, true, 100.0 * kUsFoot},
        {L"1+00f", 0, 0, 0.0, true, 100.0 * kUsFoot}, // a unit suffix replaces the unit
        {L"12+x", 0, 0, 0.0, false, 0.0},
        {L"", 0, 0, 0.0, false, 0.0},
        {L"abc", 0, 0, 0.0, false, 0.0},
        {L"1+00", 7, 0, 0.0, false, 0.0},
        {L"1+00", 4, 0, 0.0, false, 0.0},
    };
    for (const auto& c : cases) {
        double m = -999.0;
        EXPECT_EQ(ParseStationText(&m, c.text, c.format, c.unit, c.length), c.ok) << c.text;
        if (c.ok) {
            EXPECT_NEAR(m, c.meters, 1e-9) << c.text;
        } else {
            EXPECT_EQ(m, -999.0) << c.text;
        }
    }
    // A text that does not read leaves one log line naming it.
    {
        zul_trace::CLogCapture log;
        double m = 0.0;
        EXPECT_FALSE(ParseStationText(&m, L"12+x", 0, 0, 0.0));
        EXPECT_EQ(log.Count(L"Station text '12+x' does not read"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    // What is written reads back.
    for (double v : {0.0, 5.5, 1234.567, 98765.432}) {
        CZulString s;
        double m = 0.0;
        ASSERT_TRUE(ParseStationText(&m, FormatStationText(s, v, 0, 3, 0, 0.0), 0, 0, 0.0)) << v;
        EXPECT_NEAR(m, v, 1e-9);
    }
}

TEST(Units, DistanceSuffixesAndTypedDistances) {
    struct Case {
        const wchar_t* text;
        bool found;
        int unit;
        const wchar_t* rest;
    };
    const Case cases[] = {
        {L"12.5ft", false, -1, L"12.5ft"}, // "ft" is no suffix of ours
        {L"12.5f", true, 1, L"12.5"},
        {L"12.5if", true, 2, L"12.5"},
        {L"3.6.1.2fti", true, 3, L"3.6.1.2"},
        {L"3.6.1.2IFTI", true, 4, L"3.6.1.2"},
        {L"20ch", true, 5, L"20"},
        {L"20ich  ", true, 6, L"20"},
        {L"12m", true, 0, L"12"},
        {L"12", false, -1, L"12"},
    };
    for (const auto& c : cases) {
        CZulString t(c.text);
        int unit = -1;
        EXPECT_EQ(SplitDistanceUnitSuffix(t, &unit), c.found) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
        EXPECT_EQ(Text(t), c.rest) << c.text;
    }

    struct Parse {
        const wchar_t* text;
        int requested;
        bool ok;
        double value;
    };
    const Parse parses[] = {
        {L"12.5f", 0, true, 12.5 * kUsFoot},
        {L"12.5if", 1, true, 12.5 * 0.3048 / kUsFoot},
        {L"3.6.1.2fti", 0, true, (3.0 + 6.5 / 12) * kUsFoot},
        {L"5'3 1/2\"", 3, true, 5.0 + 3.5 / 12},
        {L"20ich", 0, true, 20.0 * 20.1168},
        {L" 12.5 ", 0, true, 12.5},
        {L"12.5ft", 0, false, 0.0},
        {L"5.6.1fti", 0, false, 0.0},
        {L"", 0, false, 0.0},
    };
    for (const auto& p : parses) {
        double v = -1.0;
        EXPECT_EQ(ParseDistanceInUnit(p.text, &v, p.requested), p.ok) << p.text;
        if (p.ok) {
            EXPECT_NEAR(v, p.value, 1e-9) << p.text;
        }
    }
}

TEST(Units, FeetInchTexts) {
    struct Case {
        const wchar_t* text;
        bool ok;
        double feet;
    };
    const Case cases[] = {
        {L"5.6", true, 5.5},
        {L"5.14", true, 6.0 + 2.0 / 12},
        {L"5.6.1.2", true, 5.541666666666667},
        {L"5.6.3.3", true, 5.5}, // unknown denominator: the fraction is ignored
        {L"5.6.3.2", true, 5.5}, // numerator not below the denominator
        {L"-0.6", true, -0.5},
        {L"0.-6", true, -0.5},
        {L"5.6.-1.2", true, -(5.5 + 1.0 / 24)},
        {L"5.6.1", false, 0.0},
        {L"5.6.1.2.3", false, 0.0},
        {L"5.x", false, 0.0},
        {L"5'3 1/2\"", true, 5.291666666666667},
        {L"3\"", true, 0.25},
        {L"1/2", true, 1.0 / 24},
        {L"5'", true, 5.0},
        {L"5' 3\"", true, 5.25},
        {L"5 3 1 2", true, 5.0 + 3.5 / 12},
        {L"5' 1 2", true, 5.0 + 0.5 / 12},
        {L"5\"'", false, 0.0},  // one token with both marks
        {L"1/2'", false, 0.0},  // a fraction of feet
        {L"1/2 3", false, 0.0}, // the fraction is not last
        {L"1 2 3 4 5", false, 0.0},
        {L"'5", false, 0.0},
    };
    for (const auto& c : cases) {
        CZulString t(c.text);
        const bool ok = FeetInchTextToFeet(t);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok) {
            EXPECT_NEAR(std::wcstod(t.c_str(), nullptr), c.feet, 1e-12) << c.text << " -> " << t.c_str();
        } else {
            EXPECT_EQ(Text(t), c.text);
        }
    }
    CZulString t(L"5.6");
    EXPECT_FALSE(FeetInchTextToFeetIfNeeded(t, 0, 1));
    EXPECT_EQ(Text(t), L"5.6");
    EXPECT_TRUE(FeetInchTextToFeetIfNeeded(t, 0, 4));
    EXPECT_EQ(Text(t), L"5.500000000000000");
}

TEST(Units, AnglesToAndFromDegrees) {
    struct To {
        double degrees;
        int unit;
        int decimals;
        bool noWrap;
        double value;
    };
    const To tos[] = {
        {90.0, 1, 4, false, 100.0},
        {359.999964, 1, 4, false, 0.0},  // 399.99996 gon rounds to 400 and wraps
        {359.99996, 4, 4, false, 360.0}, // degrees wrap before rounding
        {-90.0, 4, 4, true, -90.0},
        {450.0, 4, 2, false, 90.0},
        {180.0, 0, 6, false, 3.141593},
        {90.0, 2, 0, false, 1600.0},
        {12.0 + 30.0 / 60 + 15.5 / 3600, 3, 1, false, 12.30155},
        {12.0 + 30.0 / 60 + 15.6 / 3600, 5, 0, false, 12.3016},
        {12.0 + 30.25 / 60, 6, 2, false, 12.3025},
    };
    for (const auto& t : tos)
        EXPECT_NEAR(DegreesToAngle(t.degrees, t.unit, t.decimals, t.noWrap), t.value, 1e-9) << t.degrees;

    struct From {
        double value;
        int unit;
        double degrees;
    };
    const From froms[] = {
        {100.0, 1, 90.0},
        {1600.0, 2, 90.0},
        {3.141592653589793, 0, 180.0},
        {45.5, 4, 45.5}, // decimal degrees are degrees
        {-45.5, 4, -45.5},
        {12.30155, 3, 12.0 + 30.0 / 60 + 15.5 / 3600},
        {12.30155, 5, 12.0 + 30.0 / 60 + 15.5 / 3600},
        {12.3025, 6, 12.0 + 30.25 / 60},
    };
    for (const auto& f : froms) EXPECT_NEAR(AngleToDegrees(f.value, f.unit), f.degrees, 1e-11) << f.unit;

    zul_trace::CLogCapture log;
    EXPECT_TRUE(std::isnan(AngleToDegrees(1.0, 7)));
    EXPECT_TRUE(std::isnan(DegreesToAngle(1.0, -1, 2, false)));
    EXPECT_EQ(log.Count(L"UnitConvertEx"), 2u);

    EXPECT_EQ(std::wstring(GetAngleUnitAbbreviation(1)), L"grd");
    EXPECT_EQ(std::wstring(GetAngleUnitAbbreviation(4)), L"");
}

TEST(Units, AngleTextsAndParsing) {
    struct Format {
        double value;
        int unit;
        int decimals;
        const wchar_t* text;
    };
    const Format formats[] = {
        {1.5708, 0, 4, L"1.5708"},
        {100.0, 1, 3, L"100.000"},
        {12.30155, 3, 1, L"12\u00B030'15.5\""},
        {-12.3015, 5, 0, L"-12\u00B030'15\""},
        {45.5, 4, 2, L"45.50\u00B0"},
        {12.3025, 6, 0, L"12\u00B030.25'"},
        {1e65, 4, 2, L"#####"},
        {1.0, 8, 2, L"#####"},
    };
    for (const auto& f : formats) {
        CZulString s;
        EXPECT_EQ(Text(FormatAngleValue(s, f.value, f.unit, f.decimals)), f.text) << f.value;
    }

    struct Parse {
        const wchar_t* text;
        int unit;
        bool ok;
        double degrees;
    };
    const Parse parses[] = {
        {L"100", 1, true, 90.0},
        {L"12.3015", 3, true, 12.0 + 30.0 / 60 + 15.0 / 3600},
        {L"12.30", 5, true, 12.5},
        {L"12\u00B030'15\"", 5, true, 12.0 + 30.0 / 60 + 15.0 / 3600},
        {L"-12 30 15.5", 3, true, -(12.0 + 30.0 / 60 + 15.5 / 3600)},
        {L"45.5", 4, true, 45.5},
        {L"12.3025", 6, true, 12.0 + 30.25 / 60},
        {L"abc", 4, false, 0.0},
        {L"12.6015", 3, false, 0.0}, // 60 minutes
        {L"12.3075", 3, false, 0.0}, // 75 seconds
        {L"1", 9, false, 0.0},
    };
    for (const auto& p : parses) {
        double d = 0.0;
        EXPECT_EQ(ParseAngle(p.text, &d, p.unit, false), p.ok) << p.text;
        if (p.ok) {
            EXPECT_NEAR(d, p.degrees, 1e-11) << p.text;
        }
    }

    struct Geo {
        const wchar_t* text;
        bool latitude;
        int unit;
        bool ok;
        double degrees;
    };
    const Geo geos[] = {
        {L"45.5N", true, 4, true, 45.5},
        {L"45.5S", true, 4, true, -45.5},
        {L"S 45.5", true, 4, true, -45.5},
        {L"12.3015W", false, 3, true, -(12.0 + 30.0 / 60 + 15.0 / 3600)},
        {L"12 30.5E", false, 6, true, 12.0 + 30.5 / 60},
        {L"4N5", true, 4, false, 0.0},
        {L"45.5W", true, 4, false, 0.0}, // no latitude letter
        {L"N", true, 4, false, 0.0},
    };
    for (const auto& g : geos) {
        double d = 99.0;
        const bool ok = g.latitude ? ParseLatitude(g.text, &d, g.unit) : ParseLongitude(g.text, &d, g.unit);
        EXPECT_EQ(ok, g.ok) << g.text;
        EXPECT_NEAR(d, g.degrees, 1e-11) << g.text;
    }
}

TEST(Units, AlternativeHorizontalAndVerticalForms) {
    EXPECT_NEAR(DegreesToHzAngle(30.0, 4, true, 4), 330.0, 1e-12);
    EXPECT_NEAR(DegreesToHzAngle(30.0, 4, false, 4), 30.0, 1e-12);
    EXPECT_NEAR(HzAngleToDegrees(330.0, 4, true), 30.0, 1e-12);
    EXPECT_NEAR(DegreesToVtAngle(80.0, 4, true, 4), 10.0, 1e-12);
    EXPECT_NEAR(VtAngleToDegrees(10.0, 4, true), 80.0, 1e-12);
    EXPECT_NEAR(VtAngleToDegrees(100.0, 1, false), 90.0, 1e-12);
    double d = 0.0;
    EXPECT_TRUE(ParseVtAngle(L"10", &d, 4, true));
    EXPECT_NEAR(d, 80.0, 1e-12);
    EXPECT_TRUE(ParseHzAngle(L"330", &d, 4, true));
    EXPECT_NEAR(d, 30.0, 1e-12);
    d = 7.0;
    EXPECT_FALSE(ParseHzAngle(L"x", &d, 4, true));
    EXPECT_EQ(d, 7.0); // nothing read, nothing turned
}

TEST(Units, MilligonsRoundNegativesLikePositives) {
    struct Case {
        double arcSeconds;
        int decimals;
        const wchar_t* text;
    };
    const Case cases[] = {
        {3.24, 3, L"1"},    {3.24, 5, L"1.00"}, {48.6, 2, L"20"}, {-48.6, 2, L"-20"},
        {-32.4, 2, L"-10"}, {32.4, 2, L"10"},   {1.0, 2, L"0"},   {-1.0, 2, L"0"},
    };
    for (const auto& c : cases) {
        CZulString s;
        EXPECT_EQ(Text(FormatArcSecondsAsMilligons(s, c.arcSeconds, c.decimals)), c.text) << c.arcSeconds;
    }
}

TEST(Units, AreasAndVolumes) {
    struct Case {
        double got, want;
    };
    const Case cases[] = {
        {SquareMetersToArea(1.0, 1), 10.76386736111111},
        {SquareMetersToArea(1.0, 4), 10.76391041670972},
        {SquareMetersToArea(20.1168 * 20.1168, 6), 1.0},
        {SquareMetersToArea(7.0, 0), 7.0},
        {SquareMetersToArea(7.0, 11), 7.0},
        {CubicMetersToVolume(0.9144 * 0.9144 * 0.9144, 9), 1.0},
        {CubicMetersToVolume(1.0, 2), 35.314666721488585},
        {CubicMetersToVolume(7.0, 0), 7.0},
        {SquareMetersToAcres(4046.8564224), 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-12 * std::fabs(c.want));
    EXPECT_GT(CubicMetersToVolume(1.0, 10), CubicMetersToVolume(1.0, 9) * 0.999);

    struct Text_ {
        double value;
        int code;
        const wchar_t* text;
    };
    const Text_ texts[] = {
        {12345.0, 2, L"1.23"}, {12345.0, 0, L"1"}, {12345.0, 5, L"12345.0"}, {12345.0, -1, L"#####"}};
    for (const auto& t : texts) {
        CZulString s;
        EXPECT_EQ(Text(FormatAreaHectares(s, t.value, t.code)), t.text);
    }
}
