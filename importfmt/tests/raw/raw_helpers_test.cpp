#include <gtest/gtest.h>

#include "raw/RawHelpers.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

using namespace importfmt;

TEST(RawHelpers, RecordCodesPackTwoCharacters) {
    EXPECT_EQ(RecordCode(CZulString(L"EL101.25")), 0x0045004Cu);
    EXPECT_EQ(RecordCode(CZulString(L"E")), 0x00450000u);
    EXPECT_EQ(RecordCode(CZulString()), 0u);
    EXPECT_EQ(RecordCode(L'N', L' '), RecordCode(CZulString(L"N 5000")));
}

TEST(RawHelpers, NumberFields) {
    const struct {
        const wchar_t* text;
        bool ok;
        double value;
    } cases[] = {
        {L"   ", true, kIEUndefinedValue}, {L"", true, kIEUndefinedValue}, {L"12.5m", true, 12.5},
        {L" -3", true, -3},                {L"1e3", true, 1000},             {L"2E", true, 2},
        {L"abc", false, kIEUndefinedValue}, {L"-", false, kIEUndefinedValue}, {L"nan", false, kIEUndefinedValue},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(ParseNumberField(c.text, value), c.ok) << c.ok;
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(LeadingNumberOrZero(L"x1"), 0.0);
    EXPECT_EQ(LeadingNumberOrZero(L"4.25,5"), 4.25);
}

TEST(RawHelpers, QuadrantBearings) {
    const struct {
        const wchar_t* text;
        double value;
    } cases[] = {
        {L"S 30.5 W", 210.5}, {L"N 30.5 W", 329.5}, {L"S 30.5 E", 149.5}, {L"N 30.5", 329.5},
        {L"X 10 E", 170},     {L"S30.0000E", 150},  {L"N10.3000W", 349.7}, {L"  N 45 E", 45},
    };
    for (const auto& c : cases) {
        double value = 0;
        ASSERT_TRUE(ParseQuadrantBearing(c.text, value));
        EXPECT_NEAR(value, c.value, 1e-12);
    }
    double value = 0;
    EXPECT_FALSE(ParseQuadrantBearing(L"N E", value));
    EXPECT_FALSE(ParseQuadrantBearing(L"", value));
}

TEST(RawHelpers, NotesAndSplitting) {
    CIETextList fields;
    SplitRawFields(L"SS, FP2 ,--Fence corner,AR1", fields, L',', L"--");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1], L"FP2");
    EXPECT_EQ(GetNoteField(fields), L"Fence corner");
    SplitRawFields(L"A,B,", fields, L',', L"");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[2], L"");
    EXPECT_EQ(GetNoteField(fields), L"");
    SplitRawFields(L"A,-x", fields, L',', L"--");
    EXPECT_EQ(GetNoteField(fields), L"");
    EXPECT_EQ(GetNoteField(CIETextList()), L"");
}

TEST(RawHelpers, GridFields) {
    CIEStation station;
    unsigned flags = 0;
    EXPECT_TRUE(ReadGridFields(2, flags, {L"N 5000.000", L"NO5000", L"E 2000.000", L"EL100.5"}, station));
    EXPECT_NEAR(station.x, 1524.0, 1e-9);
    EXPECT_NEAR(station.y, 609.6, 1e-9);
    EXPECT_NEAR(station.z, 30.6324, 1e-9);
    EXPECT_EQ(flags, unsigned(RAW_GRID_READ));

    CIEStation partial;
    partial.z = 7;
    flags = RAW_GEODETIC_READ;
    EXPECT_FALSE(ReadGridFields(0, flags, {L"N 5000.000", L"E abc", L"EL100.5"}, partial));
    EXPECT_EQ(partial.x, 5000.0);
    EXPECT_EQ(partial.z, 7.0);
    EXPECT_EQ(flags, unsigned(RAW_GRID_READ | RAW_GEODETIC_READ));
}

TEST(RawHelpers, BacksightRecord) {
    std::unique_ptr<CIETSRawBKB> record(MakeBacksightRecord(L"2", 315, 0));
    EXPECT_EQ(record->GetName(), L"2");
    ASSERT_NE(record->GetMeasurement(), nullptr);
    EXPECT_EQ(record->GetMeasurement()->GetType(), 5);
    EXPECT_EQ(record->GetMeasurement()->GetValue(1), 315.0);
    EXPECT_EQ(record->GetMeasurement()->GetValue(0), 0.0);
}

} // namespace
