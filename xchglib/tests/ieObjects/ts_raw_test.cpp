#include <gtest/gtest.h>

#include <memory>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieObjects/IETSRawData.h"

namespace {

template <class T>
std::unique_ptr<T> CloneOf(const IIETSRawDataInterface& record) {
    return std::unique_ptr<T>(dynamic_cast<T*>(record.Clone()));
}

} // namespace

TEST(TSRawData, NewMeasurement) {
    CIETSRawData m;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.GetValue(i), 0.0) << i;
    EXPECT_EQ(m.GetValue(4), -1.0);
    EXPECT_EQ(m.GetValue(-1), -1.0);
    m.SetValue(4, 3.0);
    EXPECT_EQ(m.GetValue(4), -1.0);
    EXPECT_EQ(m.GetType(), TSST_HA_ZA_SD);
}

TEST(TSRawData, SideShotCloneAndCopy) {
    CIETSRawSS shot(CIETSRawFS::OFFSET);
    shot.SetName(L"7");
    shot.SetHeight(1.5);
    shot.SetDepth(2.0);
    shot.SetNameGenerated(1);
    shot.SetDescription(L"kerb");
    shot.AddImage(0, L"a.jpg");
    shot.AddImage(1, L"b.jpg");
    CIETSRawData m(TSST_HA_ZA_SD);
    m.SetValue(2, 12.5);
    shot.SetMeasurement(&m);
    shot.SetPosition(new CIEPosition3D(1, 2, 3));

    auto clone = CloneOf<CIETSRawSS>(shot);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetTSKind(), TSRK_SIDE_SHOT);
    EXPECT_EQ(clone->GetOffsetKind(), CIETSRawFS::OFFSET);
    EXPECT_EQ(clone->GetName(), CZulString(L"7"));
    EXPECT_EQ(clone->GetHeight(), 1.5);
    EXPECT_EQ(clone->GetDescription(), CZulString(L"kerb"));
    EXPECT_EQ(clone->GetMeasurement()->GetValue(2), 12.5);
    EXPECT_NE(clone->GetMeasurement(), shot.GetMeasurement());
    EXPECT_NE(clone->GetPosition(), shot.GetPosition());
    EXPECT_EQ(clone->GetImageCount(0), 0);
    EXPECT_EQ(clone->GetImageCount(1), 0);
    EXPECT_EQ(clone->GetDepth(), 0.0);
    EXPECT_EQ(clone->IsNameGenerated(), 0);

    auto copy = std::make_unique<CIETSRawSS>(shot);
    EXPECT_EQ(copy->GetImageCount(0), 1);
    CZulString image;
    EXPECT_EQ(copy->GetImage(image, 1, 0), CZulString(L"b.jpg"));
    EXPECT_EQ(copy->GetDepth(), 2.0);
    EXPECT_EQ(copy->IsNameGenerated(), 1);
    EXPECT_NE(copy->GetMeasurement(), shot.GetMeasurement());
    copy.reset();
    EXPECT_EQ(shot.GetMeasurement()->GetValue(2), 12.5);
}

TEST(TSRawData, ImageListsOutsideZeroAndOne) {
    zul_trace::CLogCapture log;
    CIETSRawSS shot;
    shot.AddImage(2, L"x");
    CZulString image = L"old";
    EXPECT_EQ(shot.GetImageCount(2), 0);
    EXPECT_TRUE(shot.GetImage(image, 2, 0).IsEmpty());
    shot.ClearImages(-1);
    EXPECT_EQ(xchgtest::Checks(log, L"IETSRawData"), 4u);
}

TEST(TSRawData, StationCloneAndCopy) {
    CIETSRawStn station(5);
    station.SetName(L"STN");
    station.SetScale(0.9996);
    station.SetDescription(L"d");
    station.SetStnResult(new CIETSRawStnResult());
    station.GetStnResult()->dimension = 2;
    auto* group = new CIETSRawResection();
    group->SetName(L"R");
    group->AddRecord(new CIETSRawResObs());
    station.AddResection(group);

    auto clone = CloneOf<CIETSRawStn>(station);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetScale(), 1.0);
    EXPECT_EQ(clone->GetKind(), -1);
    EXPECT_EQ(clone->GetDescription(), CZulString(L"d"));
    ASSERT_EQ(clone->GetResectionCount(), 1);
    EXPECT_NE(clone->GetResection(0), group);
    EXPECT_EQ(clone->GetResection(0)->GetRecordCount(), 1);
    EXPECT_EQ(clone->GetStnResult()->dimension, 2);
    EXPECT_EQ(clone->FindResection(L"R"), clone->GetResection(0));
    EXPECT_EQ(clone->GetResection(-1), nullptr);
    EXPECT_EQ(clone->GetResection(1), nullptr);

    CIETSRawStn copy(station);
    EXPECT_EQ(copy.GetScale(), 0.9996);
    EXPECT_EQ(copy.GetKind(), 5);
    EXPECT_NE(copy.GetStnResult(), station.GetStnResult());
}

TEST(TSRawData, ResectionGroupNames) {
    struct {
        const wchar_t* group;
        const wchar_t* record;
        const wchar_t* groupAfter;
        const wchar_t* recordAfter;
    } cases[] = {
        {L"R1", L"", L"R1", L"R1"},
        {L"", L"7", L"7", L"7"},
        {L"R1", L"7", L"R1", L"7"},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        CIETSRawResection group;
        group.SetName(c.group);
        auto* record = new CIETSRawResObs();
        record->SetName(c.record);
        group.AddRecord(record);
        EXPECT_EQ(group.GetName(), CZulString(c.groupAfter));
        EXPECT_EQ(record->GetName(), CZulString(c.recordAfter));
    }
    CIETSRawResection a;
    a.AddRecord(new CIETSRawResObs());
    CIETSRawResection b;
    b.SetName(L"B");
    b.AddRecord(new CIETSRawResObs());
    a = b;
    EXPECT_EQ(a.GetName(), CZulString(L"B"));
    EXPECT_EQ(a.GetRecordCount(), 2);
    EXPECT_NE(a.GetRecord(1), b.GetRecord(0));
}

TEST(TSRawData, MeasurementSettersCopy) {
    CIETSRawBKB setup;
    setup.SetMeasurement(nullptr);
    EXPECT_EQ(setup.GetMeasurement(), nullptr);
    CIETSRawData m(TSST_CIRCLE_AZIMUTH);
    setup.SetMeasurement(&m);
    CIETSRawData* held = setup.GetMeasurement();
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &m);
    m.SetValue(0, 4.0);
    setup.SetMeasurement(&m);
    EXPECT_EQ(setup.GetMeasurement(), held);
    EXPECT_EQ(held->GetValue(0), 4.0);
    setup.SetMeasurement(nullptr);
    EXPECT_EQ(setup.GetMeasurement(), nullptr);

    // A clone has no backsight point; CopyTo takes it along.
    CIEPoint point;
    setup.SetBacksightPoint(&point);
    std::unique_ptr<IIETSRawDataInterface> clone(setup.Clone());
    EXPECT_EQ(static_cast<CIETSRawBKB*>(clone.get())->GetBacksight(), nullptr);
    CIETSRawBKB target;
    setup.CopyTo(&target);
    EXPECT_EQ(target.GetBacksight(), &point);
}

TEST(TSRawData, ReferenceLinePoints) {
    zul_trace::CLogCapture log;
    CIETSRawRefLine line;
    CIEStation start;
    start.SetName(L"S");
    line.SetPoint(0, start);
    line.SetPoint(4, CIEStation());
    EXPECT_EQ(line.GetPoint(0).GetName(), CZulString(L"S"));
    EXPECT_EQ(line.GetPoint(4).GetName(), CZulString(L"S"));
    EXPECT_EQ(xchgtest::Checks(log, L"IETSRawData"), 1u);
    std::unique_ptr<IIETSRawDataInterface> clone(line.Clone());
    EXPECT_EQ(static_cast<CIETSRawRefLine*>(clone.get())->GetPoint(0).GetName(), CZulString(L"S"));
}

TEST(JobHistoryStates, SetupStateEquality) {
    struct {
        const wchar_t* product;
        double temperature;
        double pressure;
        bool equal;
    } cases[] = {
        {L"Field", 20.0, 1013.25, true},
        {L"FIELD", 20.00004, 1013.25, true},
        {L"field", 20.0, 1013.2501, false},
        {L"Other", 20.0, 1013.25, false},
    };
    CIESetupState base;
    base.SetProduct(L"Field");
    base.SetTemperature(20.0);
    base.SetPressure(1013.25);
    for (const auto& c : cases) {
        CIESetupState other;
        other.SetProduct(c.product);
        other.SetTemperature(c.temperature);
        other.SetPressure(c.pressure);
        EXPECT_EQ(base == other, c.equal) << c.product << " " << c.temperature << " " << c.pressure;
        EXPECT_EQ(base != other, !c.equal);
    }
    CIEUnitState units;
    EXPECT_EQ(units.GetDistanceUnit(), 0);
    EXPECT_EQ(units.GetAngleUnit(), 3);
    EXPECT_EQ(units.GetPressureUnit(), 0);
    EXPECT_EQ(units.GetTemperatureUnit(), 1);
    CIEBacksightRecord backsight;
    EXPECT_EQ(backsight.GetStation().GetStatus(), 2u);
    EXPECT_EQ(backsight.GetStation().GetCoordinateType(), IECS_NOT_SET);
    EXPECT_EQ(backsight.GetBSAngleCalc(), 0.0);
}

TEST(JobHistoryStates, CopiesBelongToTheRecordThatGotThem) {
    CIESetupState setup;
    setup.SetAuthor(L"A");
    CIEUnitState units;
    units.SetAngleUnit(1);
    CIEStation occupation;

    auto source = std::make_unique<CIETSRawFS>();
    source->SetUnitState(&units);
    CIETSRawFS target;
    target.SetSetupState(&setup);
    target.SetOccupationStation(&occupation);
    source->CIEJobHistoryStates::CopyTo(&target);
    // Only the unit state came: a copy of its own; the other links stay.
    ASSERT_NE(target.GetUnitState(), nullptr);
    EXPECT_NE(target.GetUnitState(), &units);
    EXPECT_EQ(target.GetUnitState()->GetAngleUnit(), 1);
    EXPECT_EQ(target.GetSetupState(), &setup);
    EXPECT_EQ(target.GetOccupationStation(), &occupation);
    EXPECT_EQ(target.GetBacksightRecord(), nullptr);
    source->CIEJobHistoryStates::CopyTo(nullptr);

    // A copy of the target has its own copy of what the target owns, and the same links.
    CIETSRawFS copy(target);
    EXPECT_NE(copy.GetUnitState(), target.GetUnitState());
    EXPECT_EQ(copy.GetUnitState()->GetAngleUnit(), 1);
    EXPECT_EQ(copy.GetSetupState(), &setup);

    // A clone owns the copies it was given; the source's links are not touched.
    source->SetSetupState(&setup);
    auto clone = CloneOf<CIETSRawFS>(*source);
    source.reset();
    ASSERT_NE(clone->GetSetupState(), nullptr);
    EXPECT_NE(clone->GetSetupState(), &setup);
    EXPECT_EQ(clone->GetSetupState()->GetAuthor(), CZulString(L"A"));
    EXPECT_EQ(clone->GetUnitState()->GetAngleUnit(), 1);
    EXPECT_EQ(setup.GetAuthor(), CZulString(L"A"));
}

TEST(TSRawData, ForesightCopyCarriesCodesAndPhotoNotes) {
    CIECode code(L"CL");
    CIETSRawFS shot;
    shot.AddCode(new CIECodeData(&code));
    auto* notes = new CIEPhotoNotes();
    notes->AddNote(new CIEPhotoNote());
    shot.SetPhotoNotes(notes);
    CIETSRawFS target;
    auto* targetNotes = new CIEPhotoNotes();
    targetNotes->AddNote(new CIEPhotoNote());
    targetNotes->AddNote(new CIEPhotoNote());
    target.SetPhotoNotes(targetNotes);
    shot.CopyTo(&target);
    EXPECT_EQ(target.GetCodeCount(), 1);
    ASSERT_NE(target.GetPhotoNotes(), nullptr);
    EXPECT_EQ(target.GetPhotoNotes()->GetNoteCount(), 1);
    CIETSRawFS bare;
    bare.CopyTo(&target);
    EXPECT_EQ(target.GetPhotoNotes(), nullptr);
    EXPECT_EQ(target.GetCodeCount(), 1);
}
