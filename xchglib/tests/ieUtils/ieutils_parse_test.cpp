#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "xchg_test_util.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieUtils/IEUtils.h"

TEST(IEUtilsNumbers, RealTextAndDoubleReading) {
    EXPECT_TRUE(IEUtils::IsValidRealText(L"+1,5"));
    EXPECT_TRUE(IEUtils::IsValidRealText(L"-0.25"));
    EXPECT_FALSE(IEUtils::IsValidRealText(L"1-2"));
    EXPECT_FALSE(IEUtils::IsValidRealText(L""));
    EXPECT_FALSE(IEUtils::IsValidRealText(L"1e5"));
    EXPECT_FALSE(IEUtils::IsValidRealText(CZulString(L'1', 41)));

    struct Case {
        const wchar_t* text;
        bool exponent;
        bool ok;
        double value;
    } cases[] = {
        {L" 2.5 ", false, true, 2.5}, // valid only once trimmed
        {L"-12.75", false, true, -12.75},
        {L"+3", false, true, 3.0},
        {L"1,5", false, true, 1.5}, // a decimal comma
        {L"+1,25", false, true, 1.25},
        {L"1,234.5", false, false, 0.0}, // refused rather than read as 1
        {L"1,2,3", false, false, 0.0},
        {L".", false, false, 0.0},
        {L"abc", false, false, 0.0},
        {L"1.5E+02", true, true, 150.0},
        {L"0.31250000000000000E-01", true, true, 0.03125},
        {L"x1", true, false, 0.0},
        {L"nan", true, false, 0.0},
    };
    for (const Case& c : cases) {
        double value = -99.0;
        EXPECT_EQ(IEUtils::StringToDouble(c.text, value, c.exponent), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99.0) << c.text;
    }
}

TEST(IEUtilsNumbers, TextsIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    // A locale with a decimal comma, when the system has one.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    CZulString out;
    EXPECT_TRUE(IEUtils::DoubleToExponentString(123.456, out));
    EXPECT_EQ(out, CZulString(L"0.12345600000000000E+03"));
    double value = 0;
    EXPECT_TRUE(IEUtils::StringToDouble(L"2.5", value, false));
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(IEUtils::StringToMeters(9, L"1500.5"), 1.5005);
    std::setlocale(LC_NUMERIC, saved.c_str());
    if (!switched) GTEST_LOG_(INFO) << "no decimal-comma locale installed";
}

TEST(IEUtilsNumbers, ExponentTexts) {
    struct Case {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0.03125, L"0.31250000000000000E-01"}, {0.5, L"0.50000000000000000E+00"},
        {-0.5, L"-.50000000000000000E+00"},    {0.0, L"0.00000000000000000E+00"},
        {12345.0, L"0.12345000000000000E+05"},
    };
    for (const Case& c : cases) {
        CZulString out;
        EXPECT_TRUE(IEUtils::DoubleToExponentString(c.value, out));
        EXPECT_EQ(out, CZulString(c.text)) << c.value;
    }
}

TEST(IEUtilsNumbers, DistanceTextsToMeters) {
    EXPECT_EQ(IEUtils::StringToMeters(11, L""), 0.0);
    EXPECT_EQ(IEUtils::StringToMeters(11, L"2.5km"), 2500.0);
    EXPECT_EQ(IEUtils::StringToMeters(11, L"km"), 0.0);
    bool ok = false;
    EXPECT_EQ(IEUtils::ParseDistance(10, L"250", ok), 2.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IEUtils::ParseDistance(10, L"2m", ok), 0.0);
    EXPECT_FALSE(ok);

    struct Case {
        const wchar_t* text;
        int status;
        double meters;
    } cases[] = {{L"", 1, 0.0}, {L"3", 2, 3000.0}, {L"x", 0, 0.0}};
    for (const Case& c : cases) {
        int status = -1;
        EXPECT_EQ(IEUtils::ParseDistanceEx(11, c.text, status), c.meters) << c.text;
        EXPECT_EQ(status, c.status) << c.text;
    }
}

TEST(IEUtilsNumbers, TemperatureAndPressure) {
    EXPECT_DOUBLE_EQ(IEUtils::TemperatureFromCelsius(100.0, 0), 212.0);
    EXPECT_DOUBLE_EQ(IEUtils::TemperatureFromCelsius(-40.0, 0), -40.0);
    EXPECT_EQ(IEUtils::TemperatureFromCelsius(21.5, 1), 21.5);
    EXPECT_DOUBLE_EQ(IEUtils::PressureFromMillibars(1000.0, 0), 750.0615758456564);
    EXPECT_DOUBLE_EQ(IEUtils::PressureFromMillibars(1000.0, 2), 29.53);
    EXPECT_EQ(IEUtils::PressureFromMillibars(1013.25, 1), 1013.25);
}

TEST(IEUtilsAngleTexts, ReadBackEveryForm) {
    struct Case {
        int form;
        double degrees;
        int hemisphere;
    } cases[] = {
        {0, 12.5, 0}, {1, 12.5, 0}, {2, 12.5, 0},  {3, 12.5, 0},  {4, 12.5, 0},
        {5, 12.5, 0}, {6, 12.5, 1}, {6, -12.5, 2}, {6, -12.5, 1}, {3, 200.75, 0},
    };
    for (const Case& c : cases) {
        CZulString text;
        IEUtils::AngleToString(text, c.form, c.degrees, -1, c.hemisphere);
        bool ok = false;
        EXPECT_NEAR(IEUtils::StringToAngle(c.form, text, ok), c.degrees, 1e-9) << c.form << " " << text.c_str();
        EXPECT_TRUE(ok) << text.c_str();
    }
}

TEST(IEUtilsAngleTexts, SeparatedFormsPadAndRefuse) {
    bool ok = false;
    EXPECT_NEAR(IEUtils::StringToAngle(3, L"12 5 3.5", ok), 12.0 + 5.0 / 60 + 3.5 / 3600, 1e-12);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(IEUtils::StringToAngle(3, L"12 30 00.0 S", ok), -12.5, 1e-12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IEUtils::StringToAngle(3, L"1253.5", ok), 0.0);
    EXPECT_FALSE(ok);
    const CZulString marked = CZulString(L"12") + wchar_t(176) + L"5'03.5\"W";
    EXPECT_NEAR(IEUtils::StringToAngle(6, marked, ok), -(12.0 + 5.0 / 60 + 3.5 / 3600), 1e-12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(IEUtils::StringToAngle(6, L"12 05 03.5", ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(IEUtils::StringToAngle(7, L"1", ok), 0.0);
    EXPECT_FALSE(ok);

    int status = -1;
    EXPECT_EQ(IEUtils::ParseAngleEx(0, L"", status), 0.0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(IEUtils::ParseAngleEx(0, L"45.5", status), 45.5);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(IEUtils::ParseAngleEx(0, L"4x", status), 0.0);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(IEUtils::StringToDegrees(1, L"100"), 90.0, 1e-12);
    EXPECT_EQ(IEUtils::StringToDegrees(1, L""), 0.0);
}

TEST(IEUtilsGeometry, DistancesDirectionsAndInterpolation) {
    const CIEPosition2D a(0, 0), b(3, 4);
    EXPECT_EQ(IEUtils::GetDistance2D(a, b), 5.0);
    EXPECT_DOUBLE_EQ(IEUtils::GetDirection2D(a, CIEPosition2D(0, 2)), M_PI / 2);
    EXPECT_EQ(IEUtils::Interpolate(1, 7, 1, 9, 5), 7.0);
    EXPECT_EQ(IEUtils::Interpolate(0, 0, 10, 100, 2.5), 25.0);
    EXPECT_TRUE(IEUtils::IsInRange(1, 1, 2));
    EXPECT_TRUE(IEUtils::IsInRange(2, 1, 2));
    EXPECT_FALSE(IEUtils::IsInRange(2.0000001, 1, 2));
    EXPECT_TRUE(IEUtils::IsOdd(-3));
    EXPECT_FALSE(IEUtils::IsOdd(-4));
}

TEST(IEUtilsGeometry, TangentArc) {
    // Leaving (0,0) eastwards and ending at (10,10): a quarter circle about (0,10).
    const CIEPosition2D a(-5, 0), b(0, 0), c(10, 10);
    CIEPosition3D center;
    double radius = 0, start = 0, end = 0;
    ASSERT_TRUE(IEUtils::GetTangentArc(&a, &b, &c, &center, &radius, &start, &end));
    EXPECT_NEAR(center.x, 0.0, 1e-12);
    EXPECT_NEAR(center.y, 10.0, 1e-12);
    EXPECT_NEAR(radius, 10.0, 1e-12);
    EXPECT_NEAR(start, M_PI / 2, 1e-12);
    EXPECT_NEAR(end, M_PI, 1e-12);
    const CIEPosition2D onLine(20, 0);
    EXPECT_FALSE(IEUtils::GetTangentArc(&a, &b, &onLine, &center, &radius, &start, &end));
    EXPECT_FALSE(IEUtils::GetTangentArc(nullptr, &b, &c, &center, &radius, &start, &end));
}

TEST(IEUtilsGeometry, FacesTurnCounterClockwise) {
    CIEPosition3D clockwise[] = {{0, 0, 1}, {0, 1, 2}, {1, 0, 3}};
    EXPECT_FALSE(IEUtils::IsCounterClockwise(3, clockwise));
    unsigned count = 3;
    EXPECT_EQ(IEUtils::NormalizeFacePoints(count, clockwise), 0);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(clockwise[0].z, 2.0);
    EXPECT_EQ(clockwise[1].z, 1.0);
    EXPECT_TRUE(IEUtils::IsCounterClockwise(3, clockwise));
    EXPECT_TRUE(IEUtils::IsCounterClockwise(0, nullptr));

    // A repeated corner goes; the rest is turned round.
    CIEPosition3D quad[] = {{0, 0, 1}, {0, 1, 2}, {0, 1, 3}, {1, 0, 4}};
    count = 4;
    IEUtils::NormalizeFacePoints(count, quad);
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(IEUtils::IsCounterClockwise(count, quad));
    EXPECT_EQ(quad[0].z + quad[1].z + quad[2].z, 7.0);

    CIEPosition3D square[] = {{0, 0, 1}, {0, 1, 2}, {1, 1, 3}, {1, 0, 4}};
    count = 4;
    IEUtils::NormalizeFacePoints(count, square);
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(square[0].z, 3.0);
    EXPECT_EQ(square[2].z, 1.0);
    EXPECT_TRUE(IEUtils::IsCounterClockwise(4, square));
}

TEST(IEUtilsGeometry, HeightScaleFactor) {
    zul_trace::CLogCapture log;
    EXPECT_DOUBLE_EQ(IEUtils::GetHeightScaleFactor(637.1, 0.0), 1.0001);
    EXPECT_DOUBLE_EQ(IEUtils::GetHeightScaleFactor(640.0, 6400000.0), 1.0001);
    EXPECT_EQ(xchgtest::Checks(log, L"IEUtils"), 0u);
    EXPECT_DOUBLE_EQ(IEUtils::GetHeightScaleFactor(637.1, 1.0), 1.0001);
    EXPECT_EQ(xchgtest::Checks(log, L"IEUtils"), 1u);
    EXPECT_DOUBLE_EQ(IEUtils::GetHeightScaleFactor(10.0, 1000.0), 1.01);
    EXPECT_EQ(xchgtest::Checks(log, L"IEUtils"), 2u);
}

TEST(IEUtilsColours, HtmlColours) {
    uint32_t colour = 7;
    EXPECT_TRUE(IEUtils::ParseHtmlColor(L"#FF8000", colour));
    EXPECT_EQ(colour, 0x0080FFu);
    EXPECT_TRUE(IEUtils::ParseHtmlColor(L"#0a0B0c", colour));
    EXPECT_EQ(colour, 0x0C0B0Au);
    for (const wchar_t* bad : {L"FF8000", L"#FF800", L"#FF80000", L"#FF80G0", L"FF8000#"}) {
        colour = 7;
        EXPECT_FALSE(IEUtils::ParseHtmlColor(bad, colour)) << bad;
        EXPECT_EQ(colour, 7u);
    }
    CZulString text;
    EXPECT_EQ(IEUtils::ColorToHtml(text, 0x0080FFu), CZulString(L"#FF8000"));
}

TEST(IETimeStamp, MillisecondsCarryIntoSeconds) {
    CIETimeStamp stamp(1000, 600);
    stamp += CIETimeStamp(10, 500);
    EXPECT_EQ(stamp.GetTime().GetTime(), 1011);
    EXPECT_EQ(stamp.GetMilliseconds(), 100);
    stamp -= CIETimeStamp(10, 200);
    EXPECT_EQ(stamp.GetTime().GetTime(), 1000);
    EXPECT_EQ(stamp.GetMilliseconds(), 900);
    stamp -= CIETimeStamp(0, 800);
    EXPECT_EQ(stamp.GetTime().GetTime(), 1000);
    EXPECT_EQ(stamp.GetMilliseconds(), 100);

    const CIETimeStamp renewed(stamp, 42);
    EXPECT_EQ(renewed.GetTime(), stamp.GetTime());
    EXPECT_EQ(renewed.GetMilliseconds(), 42);
    CIETimeStamp empty;
    EXPECT_EQ(empty.GetTime().GetTime(), 0);
    empty.SetMilliseconds(5);
    EXPECT_EQ(empty.GetMilliseconds(), 5);
    const CIETimeStamp local(2024, 3, 1, 12, 0, 0, 250, 0);
    EXPECT_EQ(local.GetTime().GetHour(), 12);
    EXPECT_EQ(local.GetMilliseconds(), 250);
}
