#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieObjects/IERawData.h"

namespace {

using Position = CIEGPSPosition;

std::unique_ptr<Position> Cloned(const Position& source) {
    return std::unique_ptr<Position>(dynamic_cast<Position*>(source.Clone()));
}

} // namespace

TEST(GPSPosition, NewPositionHoldsNothing) {
    Position p;
    EXPECT_EQ(p.GetSolutionType(), 0);
    EXPECT_EQ(Position::GetSolutionTypeName(p.GetSolutionType()), CZulString(L"NO_SOLUTION"));
    for (int system = 0; system < Position::SAT_SYSTEM_COUNT; ++system) EXPECT_EQ(p.GetSatelliteCount(system), -1);
    EXPECT_EQ(p.GetDuration(), -1);
    EXPECT_EQ(p.GetEpochs(), 0);
    EXPECT_EQ(p.GetRawDataType(), IIERawDataInterface::RDT_GNSS);
    EXPECT_EQ(p.GetType(), IEOK_GPS_POSITION);
    EXPECT_EQ(p.GetVEZKind(), IIEGPSRawDataInterface::VEZ_POSITION);
    EXPECT_EQ(p.GetBase(), nullptr);
    EXPECT_EQ(p.GetGridPosition(), nullptr);
    EXPECT_EQ(p.GetPositionXYZ(), nullptr);
    EXPECT_EQ(p.GetSecondPosition(), nullptr);
    EXPECT_EQ(p.GetBaselineVector(), nullptr);
}

TEST(GPSPosition, SolutionTypeNames) {
    struct {
        const wchar_t* name;
        int type;
    } parsed[] = {
        {L"NO_SOLUTION", 0}, {L"STANDALONE", 1},     {L"CODE_DIFF", 2},      {L"FLOAT", 3},   {L"FIXED", 4},
        {L"FIXED_SWING", 6}, {L"FLOAT_LUMORA", 131}, {L"FIXED_LUMORA", 132}, {L"fixed", 133}, {L"USER_INPUT", 133},
        {L"", 133},
    };
    for (const auto& c : parsed) EXPECT_EQ(Position::SolutionTypeFromName(c.name), c.type) << c.name;
    for (int type : {5, 7, 133, 200, -1})
        EXPECT_EQ(Position::GetSolutionTypeName(type), CZulString(L"USER_INPUT")) << type;
    // A written name reads back to a value that is written the same way.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 131, 132, 133, 200}) {
        const CZulString name = Position::GetSolutionTypeName(type);
        EXPECT_EQ(Position::GetSolutionTypeName(Position::SolutionTypeFromName(name)), name) << type;
    }
}

TEST(GPSPosition, RmsFromCovariance) {
    TIEGPSCovariance c;
    c.values[TIEGPSCovariance::XX] = -4;
    c.values[TIEGPSCovariance::YY] = 9;
    c.values[TIEGPSCovariance::ZZ] = 16;
    EXPECT_DOUBLE_EQ(c.GetHorizontalRms(), std::sqrt(13.0));
    EXPECT_DOUBLE_EQ(c.GetVerticalRms(), 4.0);
    EXPECT_DOUBLE_EQ(c.GetRms(), std::sqrt(29.0));
    TIEGPSDops dops;
    dops.hdop = 1;
    dops.vdop = 2;
    dops.pdop = 2;
    EXPECT_DOUBLE_EQ(dops.GetNorm(), 3.0);
}

TEST(GPSPosition, CloneKeepsEveryStoredValue) {
    TRawDataAntenna antenna(L"Maker", L"M1", L"7");
    Position p;
    p.SetName(L"G1");
    p.SetCoordinates(1, 2, 3, 0);
    TIEGPSTimeStamp stamp;
    stamp.time = zul_util::CZulTime(1404523800);
    stamp.milliseconds = 250;
    p.SetDateTime(stamp);
    p.SetAntennaHeight(1.8);
    p.SetDepth(0.4);
    p.SetFirstStation(11);
    p.SetSecondStation(12);
    p.SetAntennaRecord(&antenna);
    p.SetSolutionType(4);
    for (int system = 0; system < Position::SAT_SYSTEM_COUNT; ++system) p.SetSatelliteCount(system, 5 + system);
    p.SetDuration(30000);
    p.SetEpochs(9);
    p.SetRoverAntennaType(L"R");
    p.SetFirstFlag(true);
    p.SetSecondFlag(true);
    TIEGPSCovariance c;
    c.values[TIEGPSCovariance::XY] = 0.5;
    p.SetPositionCovariance(c);
    p.SetBaselineVector(new CIEPosition3D(4, 5, 6));
    auto* base = new CIEGPSBase();
    base->SetName(L"BASE");
    base->SetStationIds(3, 4);
    base->SetAntennaRecord(&antenna);
    base->SetReferencePosition(new CIEStation());
    p.SetBase(base);

    auto copy = Cloned(p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), CZulString(L"G1"));
    EXPECT_EQ(copy->GetDateTime().time, stamp.time);
    EXPECT_EQ(copy->GetDateTime().milliseconds, 250);
    EXPECT_EQ(copy->GetAntennaHeight(), 1.8);
    EXPECT_EQ(copy->GetDepth(), 0.4);
    EXPECT_EQ(copy->GetFirstStation(), 11);
    EXPECT_EQ(copy->GetSecondStation(), 12);
    EXPECT_EQ(copy->GetAntennaRecord(), &antenna);
    EXPECT_EQ(copy->GetSolutionType(), 4);
    for (int system = 0; system < Position::SAT_SYSTEM_COUNT; ++system)
        EXPECT_EQ(copy->GetSatelliteCount(system), 5 + system) << system;
    EXPECT_EQ(copy->GetDuration(), 30000);
    EXPECT_EQ(copy->GetEpochs(), 9);
    EXPECT_EQ(copy->GetRoverAntennaType(), CZulString(L"R"));
    EXPECT_TRUE(copy->GetFirstFlag());
    EXPECT_TRUE(copy->GetSecondFlag());
    EXPECT_EQ(copy->GetPositionCovariance().values[TIEGPSCovariance::XY], 0.5);
    ASSERT_NE(copy->GetBaselineVector(), nullptr);
    EXPECT_NE(copy->GetBaselineVector(), p.GetBaselineVector());
    EXPECT_EQ(*copy->GetBaselineVector(), CIEPosition3D(4, 5, 6));

    // The base is a record of its own: changing it leaves the source's alone.
    ASSERT_NE(copy->GetBase(), nullptr);
    EXPECT_NE(copy->GetBase(), base);
    EXPECT_EQ(copy->GetBase()->GetVirtualStationId(), 3);
    EXPECT_EQ(copy->GetBase()->GetAntennaRecord(), &antenna);
    EXPECT_NE(copy->GetBase()->GetReferencePosition(), base->GetReferencePosition());
    copy->GetBase()->SetName(L"OTHER");
    EXPECT_EQ(base->GetName(), CZulString(L"BASE"));
}

TEST(GPSPosition, TimeThroughTheRawInterfaceDropsMilliseconds) {
    Position p;
    p.SetDateTime({zul_util::CZulTime(100), 999});
    IIETimeStamp& time = p;
    time.SetTime(zul_util::CZulTime(200));
    EXPECT_EQ(p.GetDateTime().time.GetTime(), 200);
    EXPECT_EQ(p.GetDateTime().milliseconds, 0);
}

TEST(GPSOffset, FromPositionIsCopiedAndDropped) {
    CIEGPSTwoDistOffset offset;
    offset.SetFromPosition(nullptr);
    EXPECT_EQ(offset.GetFromPosition(), nullptr);
    CIEStation from;
    from.SetName(L"F");
    offset.SetFromPosition(&from);
    ASSERT_NE(offset.GetFromPosition(), nullptr);
    EXPECT_NE(offset.GetFromPosition(), &from);
    offset.texts[1] = L"t";
    offset.value = 5;
    std::unique_ptr<CIEObject> copy(offset.Clone());
    auto* two = dynamic_cast<CIEGPSTwoDistOffset*>(copy.get());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->GetOffsetKind(), CIEGPSOffset::OFFSET_TWO_DIST);
    EXPECT_EQ(two->texts[1], CZulString(L"t"));
    EXPECT_EQ(two->value, 5);
    ASSERT_NE(two->GetFromPosition(), nullptr);
    EXPECT_EQ(two->GetFromPosition()->GetName(), CZulString(L"F"));
    offset.SetFromPosition(nullptr);
    EXPECT_EQ(offset.GetFromPosition(), nullptr);
}

TEST(Localization, RotationAndScale) {
    struct {
        double p2, p3;
        bool fixed;
        double rotation, scale;
    } cases[] = {
        {0.0, 2.0, false, std::numbers::pi / 2, 2.0},
        {0.0, 2.0, true, std::numbers::pi / 2, 1.0},
        {-1.0, -1.0, false, 5 * std::numbers::pi / 4, std::sqrt(2.0)},
        {1.0, 0.0, false, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        CIELocalization l;
        l.SetParameter(2, c.p2);
        l.SetParameter(3, c.p3);
        l.SetScaleFixed(c.fixed);
        double rotation = -1, scale = -1;
        l.GetRotationAndScale(rotation, scale);
        EXPECT_DOUBLE_EQ(rotation, c.rotation);
        EXPECT_DOUBLE_EQ(scale, c.scale);
    }
    CIELocalization l;
    l.SetRotationAndScale(0.5, 1.0002);
    double rotation = 0, scale = 0;
    l.GetRotationAndScale(rotation, scale);
    EXPECT_NEAR(rotation, 0.5, 1e-12);
    EXPECT_NEAR(scale, 1.0002, 1e-12);
}

TEST(Localization, ParametersOutsideTheTable) {
    CIELocalization l;
    l.SetParameter(15, 7.0);
    l.SetParameter(-1, 7.0);
    EXPECT_EQ(l.GetParameter(15), 0.0);
    EXPECT_EQ(l.GetParameter(-1), 0.0);
    for (int i = 0; i < CIELocalization::PARAMETER_COUNT; ++i) EXPECT_EQ(l.GetParameter(i), 0.0) << i;
    EXPECT_EQ(l.GetPointCount(), 0);
    EXPECT_EQ(l.GetPoint(0), nullptr);
}

TEST(Localization, NativeRecordsAreCopies) {
    CIELocalization l;
    uint8_t buffer[CIELocalization::kNativeRecordSize] = {};
    buffer[0] = 1;
    buffer[213] = 9;
    l.AddNativeRecord(buffer);
    buffer[0] = 2;
    ASSERT_EQ(l.GetNativeRecordCount(), 1);
    EXPECT_EQ(l.GetNativeRecord(0)[0], 1);
    EXPECT_EQ(l.GetNativeRecord(0)[213], 9);
    EXPECT_EQ(l.GetNativeRecord(1), nullptr);
}

TEST(Localization, CodesOfTheFirstPairMeasuredAsThePoint) {
    CIECode first(L"FIRST"), second(L"SECOND");
    CIEData data{TIERunSettings()};
    auto* l = new CIELocalization();
    for (CIECode* code : {&first, &second}) {
        auto* pair = new CIELocalizationPoint();
        auto* measured = new CIEGPSPosition();
        measured->SetName(L"CP1");
        measured->AddCode(new CIECodeData(code));
        pair->SetMeasuredPoint(measured);
        pair->SetLocalPosition(new CIEPosition3D(1, 2, 3));
        l->AddPoint(pair);
    }
    l->AddPoint(new CIELocalizationPoint());
    data.SetLocalization(l);
    data.SetLocalization(l);
    EXPECT_EQ(data.GetLocalization(), l);

    CIEPoint target;
    data.ApplyLocalizationPoint(L"CP1", &target);
    ASSERT_EQ(target.GetCodeCount(), 1);
    EXPECT_EQ(target.GetCode(0)->GetDictionaryCode(), &first);
    data.ApplyLocalizationPoint(L"cp1", &target);
    EXPECT_EQ(target.GetCodeCount(), 1);

    data.SetLocalizationParameters(2, 253);
    EXPECT_EQ(l->GetParameter(CIELocalization::LP_METHOD), 2.0);
    EXPECT_EQ(l->GetParameter(CIELocalization::LP_ORIGIN_POINT), 253.0);

    // A copied pair clones its point and copies its position.
    CIELocalizationPoint copy(*l->GetPoint(0));
    ASSERT_NE(copy.GetMeasuredPoint(), nullptr);
    EXPECT_NE(copy.GetMeasuredPoint(), l->GetPoint(0)->GetMeasuredPoint());
    EXPECT_EQ(copy.GetMeasuredPoint()->GetName(), CZulString(L"CP1"));
    EXPECT_EQ(*copy.GetLocalPosition(), CIEPosition3D(1, 2, 3));
    CIELocalizationPoint empty(*l->GetPoint(2));
    EXPECT_EQ(empty.GetMeasuredPoint(), nullptr);
    EXPECT_EQ(empty.GetLocalPosition(), nullptr);
}
