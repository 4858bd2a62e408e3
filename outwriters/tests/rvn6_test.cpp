#include <gtest/gtest.h>

#include "out_test_util.h"
#include "outwriters/RawDataGenerators.h"

namespace {

struct Rvn6Case {
    const wchar_t* name;
    int kind;
    double v0, v1, v2;
    int auxiliaryKind; // -1: none
    double auxiliaryValue;
    bool withCoordinates;
    const wchar_t* expected;
};

TEST(Rvn6Records, ObservationRecordsByKind) {
    const Rvn6Case cases[] = {
        {L"12", 0, 123.5, 90.0, 45.678, -1, 0, false,
         L"+12_ ?+00045678m0900000+1233000d+00045678***+**+**000_*TREE_,1.6000_"},
        // An auxiliary distance of kind 10 is the horizontal distance.
        {L"12", 0, 123.5, 90.0, 45.678, 10, 40.0, false,
         L"+12_ ?+00045678m0900000+1233000d+00040000***+**+**000_*TREE_,1.6000_"},
        {L"12", 0, 123.5, 90.0, 45.678, -1, 0, true,
         L"+12_ W+000456780m09000000+12330000d+0012345678-0000123450+0000010000***+**+**000_*TREE_,1.6000_"},
        // Kind 1 with horizontal distance 0: zenith 0 unless an auxiliary zenith is given.
        {L"12", 1, 10.0, 0.0, 2.0, -1, 0, false,
         L"+12_ R+00000000m0000000+0100000d+00002000***+**+**000_*TREE_,1.6000_"},
        {L"12", 1, 10.0, 0.0, 2.0, 7, 85.5, false,
         L"+12_ R+00000000m0853000+0100000d+00002000***+**+**000_*TREE_,1.6000_"},
        {L"12", 1, 10.0, 3.0, 3.0, -1, 0, false,
         L"+12_ R+00003000m0450000+0100000d+00003000***+**+**000_*TREE_,1.6000_"},
        {L"12", 2, -10.0, 90.0, 0.0, -1, 0, false, L"+12_ <0900000-0100000+****d000_*TREE_,1.6000_"},
        {L"12", 3, 10.0, 90.0, 1.0, -1, 0, true, L""},
        {L"12", 9, 12.5, 0.0, 0.0, -1, 0, false, L"+12_ D+00012500m000_*TREE_,1.6000_"},
        {L"12", 10, 12.5, 0.0, 0.0, -1, 0, false, L"+12_ A+00012500m000_*TREE_,1.6000_"},
        {L"12", 11, 12.5, 0.0, 0.0, -1, 0, false, L"+12_ E+00012500m000_*TREE_,1.6000_"},
        {L"12", 6, 45.0, 0.0, 0.0, -1, 0, true, L"+12_ U+01234568-00012345+00001000m+0450000d000_*TREE_,1.6000_"},
        {L"12", 5, 45.0, 0.0, 0.0, -1, 0, true, L"+12_ U+01234568-00012345+00001000m+0000000d000_*TREE_,1.6000_"},
        {L"NAME", 5, 45.0, 0.0, 0.0, -1, 0, false, L"+NAME_ _*TREE_,1.6000_"},
        // Names are not shortened.
        {L"LONGNAME1234", 9, 1.0, 0.0, 0.0, -1, 0, false, L"+LONGNAME1234_ D+00001000m000_*TREE_,1.6000_"},
    };
    const auto coordinates = Measurement(0, 1234.5678, -12.345, 1.0);
    for (const auto& c : cases) {
        TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
        Made<Rvn6RawDataGenerator> gen(CreateRvn6RawDataGenerator(&env));
        const auto auxiliary = Measurement(c.auxiliaryKind, c.auxiliaryValue);
        CZulString out;
        EXPECT_TRUE(gen->MakeObservationRecord(out, c.name, c.kind, c.v0, c.v1, c.v2, L"TREE", 1.6,
                                               c.auxiliaryKind >= 0 ? auxiliary.get() : nullptr,
                                               c.withCoordinates ? coordinates.get() : nullptr));
        EXPECT_EQ(out, c.expected) << "kind " << c.kind;
    }
}

TEST(Rvn6Records, ThroughTheBaseSlotWithoutAuxiliaryData) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Rvn6RawDataGenerator> gen(CreateRvn6RawDataGenerator(&env));
    Hrn5RawDataGenerator* base = gen.p;
    CZulString out;
    base->MakeObservationRecord(out, L"12", 0, 123.5, 90.0, 45.678, L"TREE", 1.6);
    EXPECT_EQ(out, L"+12_ ?+00045678m0900000+1233000d+00045678***+**+**000_*TREE_,1.6000_");
}

TEST(Rvn6Records, CoordinatesWidenAndKeepTheirUnit) {
    TIEJobEnvironment env = MakeEnvironment(kUsFeet, kPackedDms);
    Made<Rvn6RawDataGenerator> gen(CreateRvn6RawDataGenerator(&env));
    // Too many integer digits: the sign goes and the field takes one digit more (more
    // than one more never drops a digit either).
    const auto big = Measurement(0, 1234567.8912, 12345678.9, 2.0);
    CZulString out;
    gen->MakeObservationRecord(out, L"1", 4, 0, 0, 0, L"", 0, nullptr, big.get());
    EXPECT_EQ(out, L"+1_ U123456789112345678900+00002000f+0000000d000_*_,0.0000_");
}

TEST(Rvn6Fields, MilsHaveOneDecimalFewer) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kMil);
    Made<Rvn6RawDataGenerator> gen(CreateRvn6RawDataGenerator(&env));
    CZulString out;
    gen->FormatAngleField(out, 1234.5678 * 360.0 / 6400.0, false, true, 4);
    EXPECT_EQ(out, L"1234568m");
    env.SetAngleUnit(kGon);
    EXPECT_EQ(gen->FormatAngle(out, 90.0, 4), L"100.0000");
}

} // namespace
