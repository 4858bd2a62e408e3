#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "outwriters/GGAGenerator.h"

using zul_text::CZulStringA;

namespace {

struct Made {
    GGAGenerator* p = CreateGGAGenerator();
    ~Made() { delete p; }
};

struct SentenceCase {
    int h, m, s;
    double latitude, longitude, height;
    int satellites, quality;
    double hdop;
    int age, station;
    const char* expected;
};

TEST(GGASentence, DegreesAndMinutes) {
    const SentenceCase cases[] = {
        {12, 3, 45, 48 + 7.038 / 60, 11 + 31.0 / 60, 545.4, 12, 4, 0.9, 2, 1,
         "$GPGGA,120345.00,4807.0380000,N,01131.0000000,E,4,12,0.90,545.4000,M,0.0000,M,2.0,1*7D\r\n"},
        {0, 0, 0, -33.5, -70.25, 10.0, 7, 1, 1.234, -1, -1,
         "$GPGGA,000000.00,3330.0000000,S,07015.0000000,W,1,07,1.23,10.0000,M,0.0000,M,,*55\r\n"},
    };
    Made gen;
    for (const auto& c : cases) {
        CZulStringA out;
        EXPECT_TRUE(gen.p->MakeSentence(out, true, c.h, c.m, c.s, c.latitude, c.longitude, c.height, c.satellites,
                                        c.quality, c.hdop, c.age, c.station));
        EXPECT_STREQ(out.c_str(), c.expected);
    }
}

// The latitude and longitude fields of a sentence.
CZulStringA Fields(GGAGenerator* gen, bool degreesMinutes, double latitude, double longitude) {
    CZulStringA out;
    gen->MakeSentence(out, degreesMinutes, 1, 2, 3, latitude, longitude, 0.0, 5, 1, 1.0, -1, -1);
    const int start = out.Find(',', 7) + 1;
    int end = start;
    for (int commas = 0; commas < 4; ++end)
        if (out[end] == ',') ++commas;
    return out.Mid(start, end - start - 1);
}

TEST(GGASentence, PositionFields) {
    const struct {
        bool degreesMinutes;
        double latitude, longitude;
        const char* expected;
    } cases[] = {
        {true, 9.5 / 60, 9.5 / 60, "0009.5000000,N,00009.5000000,E"},
        {true, 0.0, 0.0, "0000.0000000,S,00000.0000000,W"},
        // Minutes that round to 60 carry into the degrees.
        {true, 47 + 59.99999999 / 60, -(11 + 59.999999999 / 60), "4800.0000000,N,01200.0000000,W"},
        {true, 47 + 59.9999999 / 60, 0.5, "4759.9999999,N,00030.0000000,E"},
        {false, -33.5, 151.25, "33.5000,S,151.2500,E"},
    };
    Made gen;
    for (const auto& c : cases) EXPECT_STREQ(Fields(gen.p, c.degreesMinutes, c.latitude, c.longitude).c_str(), c.expected);
}

TEST(GGASentence, ChecksumCoversTheFieldsOnly) {
    Made gen;
    CZulStringA out;
    gen.p->MakeSentence(out, true, 1, 2, 3, 10.0, 20.0, 5.0, 9, 2, 0.8, 3, 12);
    const int star = out.Find('*');
    ASSERT_GT(star, 0);
    unsigned sum = 0;
    for (int i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(out[i]);
    CZulStringA tail;
    tail.Format("*%02X\r\n", sum);
    EXPECT_STREQ(out.Mid(star).c_str(), tail.c_str());
    EXPECT_EQ(out.Find(",3.0,12*"), star - 7);
}

TEST(GGASentence, LongSentenceIsTracedAndCompleted) {
    Made gen;
    zul_trace::CLogCapture log;
    CZulStringA out;
    gen.p->MakeSentence(out, false, 1, 2, 3, 10.0, 20.0, 1e200, 9, 2, 0.8, 3, 12);
    EXPECT_GE(out.GetLength(), 256);
    EXPECT_EQ(out.Right(2), "\r\n");
    EXPECT_EQ(log.Count(L"GGAGenerator"), 1u);
}

} // namespace
