#include <gtest/gtest.h>

#include <memory>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDLRawData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieObjects/IETSRawData.h"

namespace {

template <class T>
T* Named(const wchar_t* name, T* record) {
    record->SetName(name);
    return record;
}

CIETSRawSS* SideShot(const wchar_t* name, int state = 0) {
    auto* shot = Named(name, new CIETSRawSS());
    shot->SetState(state);
    return shot;
}

zul_util::CZulTime At(int seconds) { return zul_util::CZulTime(seconds); }

} // namespace

TEST(RawData, LargestNumericName) {
    CIERawData raw;
    for (const wchar_t* name : {L"12", L"A5", L"-3", L"007"}) raw.AddRecord(Named(name, new CIETSRawNote()));
    EXPECT_EQ(raw.GetLargestNumericName(), 12);
    // Past the 32-bit range a name is no number at all, never a wrapped one.
    raw.AddRecord(Named(L"4294967309", new CIETSRawNote()));
    raw.AddRecord(Named(L"99999999999999999999", new CIETSRawNote()));
    EXPECT_EQ(raw.GetLargestNumericName(), 12);
    raw.AddRecord(Named(L"2147483647", new CIETSRawNote()));
    EXPECT_EQ(raw.GetLargestNumericName(), 2147483647);
}

TEST(RawData, FindRecord) {
    CIERawData raw;
    auto* first = SideShot(L"P1");
    raw.AddRecord(first);
    auto* gnss = Named(L"P1", new CIEGPSPosition());
    raw.AddRecord(gnss);
    auto* level = Named(L"P1", new CIEDLRawRecord(1));
    raw.AddRecord(level);
    raw.AddRecord(Named(L"P1", new CIERawNote()));
    raw.AddRecord(SideShot(L"P2"));

    EXPECT_EQ(raw.FindRecord(0, L"P1", false, false), first);
    EXPECT_EQ(raw.FindRecord(1, L"P1", false, false), gnss);
    EXPECT_EQ(raw.FindRecord(2, L"P1", false, false), level);
    EXPECT_EQ(raw.FindRecord(4, L"P1", false, false), level);
    EXPECT_EQ(raw.FindRecord(3, L"P1", false, false), nullptr);
    EXPECT_EQ(raw.FindRecord(4, L"p1", false, false), nullptr);
    // Only the last record is looked at: P1 records earlier do not count.
    EXPECT_EQ(raw.FindRecord(4, L"P1", false, true), nullptr);
    EXPECT_NE(raw.FindRecord(0, L"P2", false, true), nullptr);
    // Observations only: a side shot must be in use.
    first->SetUseFlag(0);
    EXPECT_EQ(raw.FindRecord(0, L"P1", true, false), nullptr);
    EXPECT_EQ(raw.FindRecord(0, L"P1", false, false), first);
    auto* station = Named(L"P2", new CIETSRawStn());
    raw.AddRecord(station);
    EXPECT_EQ(raw.FindRecord(0, L"P2", false, false), station);
    EXPECT_NE(raw.FindRecord(0, L"P2", true, false), station);
}

TEST(RawData, NoteNeverMatches) {
    CIERawData raw;
    raw.AddRecord(Named(L"text", new CIERawNote()));
    for (int type : {0, 1, 2, 3, 4}) EXPECT_EQ(raw.FindRecord(type, L"text", false, false), nullptr) << type;
    EXPECT_EQ(raw.GetRecord(0)->GetRawDataType(), IIERawDataInterface::RDT_NOTE);
    EXPECT_EQ(raw.GetRecord(-1), nullptr);
    EXPECT_EQ(raw.GetRecord(1), nullptr);
}

TEST(RawData, EquipmentKeepsTheFirstRecordOfAnId) {
    CIERawData raw;
    zul_ie::TRawDataEquipment receiver;
    receiver.type = zul_ie::TRawDataEquipment::EQ_GNSS_RECEIVER;
    receiver.name = L"first";
    zul_ie::TRawDataEquipment other = receiver;
    other.name = L"second";
    EXPECT_EQ(raw.SetEquipment(5, receiver).name, CZulString(L"first"));
    EXPECT_EQ(raw.SetEquipment(5, other).name, CZulString(L"first"));
    raw.SetEquipment(2, other);
    ASSERT_NE(raw.FindEquipment(5), nullptr);
    EXPECT_EQ(raw.FindEquipment(5)->name, CZulString(L"first"));
    EXPECT_EQ(raw.FindEquipment(9), nullptr);
    int ids[2] = {};
    int n = 0;
    for (auto it = raw.GetFirstEquipment(); it != raw.GetEquipmentEnd(); ++it) ids[n++] = it->first;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 5);

    CIEDataset dataset(L"D");
    EXPECT_EQ(dataset.FindRawEquipment(5), nullptr);
    EXPECT_EQ(dataset.AddRawEquipment(5, receiver)->name, CZulString(L"first"));
    EXPECT_NE(dataset.GetRawData(), nullptr);
    EXPECT_EQ(dataset.AddRawEquipment(5, other)->name, CZulString(L"first"));
}

TEST(RawData, DescriptionUnderAHeldNameKeepsThePairLevelRecordsUse) {
    CIERawData raw;
    TIEInstrumentDescription* run = raw.AddInstrumentDescription(new TIEInstrumentDescription(L"Run1", L"old"));
    auto* level = new CIEDLRawRecord(0);
    level->SetLevelRun(run);
    raw.AddRecord(level);
    EXPECT_EQ(raw.AddInstrumentDescription(new TIEInstrumentDescription(L"Run1", L"new")), run);
    EXPECT_EQ(raw.FindInstrumentDescription(L"Run1"), run);
    EXPECT_EQ(level->GetLevelRun()->description, CZulString(L"new"));
    EXPECT_EQ(raw.AddInstrumentDescription(run), run);
    EXPECT_EQ(raw.FindInstrumentDescription(L"Run2"), nullptr);
    EXPECT_EQ(raw.AddInstrumentDescription(nullptr), nullptr);
}

TEST(RawData, CopiedBlockPointsAtItsOwnAntennasAndDescriptions) {
    auto source = std::make_unique<CIERawData>();
    auto* antenna = new TRawDataAntenna(L"Maker", L"M1", L"1");
    source->AddAntenna(antenna);
    TIEInstrumentDescription* run = source->AddInstrumentDescription(new TIEInstrumentDescription(L"Run1", L"d"));
    auto* position = Named(L"G1", new CIEGPSPosition());
    position->SetAntennaRecord(antenna);
    auto* base = new CIEGPSBase();
    base->SetAntennaRecord(antenna);
    position->SetBase(base);
    source->AddRecord(position);
    auto* level = Named(L"L1", new CIEDLRawRecord(1));
    level->SetLevelRun(run);
    CIEDLMeasurement reading(1);
    level->SetMeasurement(&reading);
    source->AddRecord(level);
    source->AddRecord(SideShot(L"S1"));

    CIERawData copy(*source);
    ASSERT_EQ(copy.GetRecordCount(), 3);
    ASSERT_EQ(copy.GetAntennaCount(), 1);
    TRawDataAntenna* ownAntenna = copy.GetAntenna(0);
    EXPECT_NE(ownAntenna, antenna);
    auto* copiedPosition = dynamic_cast<CIEGPSPosition*>(copy.GetRecord(0));
    ASSERT_NE(copiedPosition, nullptr);
    EXPECT_NE(copiedPosition, position);
    EXPECT_EQ(copiedPosition->GetAntennaRecord(), ownAntenna);
    ASSERT_NE(copiedPosition->GetBase(), nullptr);
    EXPECT_EQ(copiedPosition->GetBase()->GetAntennaRecord(), ownAntenna);
    auto* copiedLevel = dynamic_cast<CIEDLRawRecord*>(copy.GetRecord(1));
    ASSERT_NE(copiedLevel, nullptr);
    EXPECT_EQ(copiedLevel->GetLevelRun(), copy.FindInstrumentDescription(L"Run1"));
    EXPECT_NE(copiedLevel->GetLevelRun(), run);
    EXPECT_NE(copiedLevel->GetMeasurement(), level->GetMeasurement());
    EXPECT_EQ(copy.GetRecord(2)->GetName(), CZulString(L"S1"));

    // The copy outlives its source.
    source.reset();
    EXPECT_EQ(copiedPosition->GetAntennaRecord()->model, CZulString(L"M1"));
    EXPECT_EQ(copiedLevel->GetLevelRun()->name, CZulString(L"Run1"));

    CIERawData assigned;
    assigned.AddRecord(SideShot(L"X"));
    assigned = copy;
    EXPECT_EQ(assigned.GetRecordCount(), 3);
    assigned = assigned;
    EXPECT_EQ(assigned.GetRecordCount(), 3);
}

TEST(RawData, TimeSpan) {
    CIERawData raw;
    zul_util::CZulTime first, last;
    EXPECT_FALSE(raw.GetTimeSpan(first, last));
    raw.AddRecord(SideShot(L"A"));
    EXPECT_FALSE(raw.GetTimeSpan(first, last));
    EXPECT_FALSE(first.IsSet());

    auto* a = SideShot(L"B");
    a->SetTime(At(5000));
    raw.AddRecord(a);
    auto* station = new CIETSRawStn();
    station->SetTime(At(4000));
    auto* group = new CIETSRawResection();
    auto* observation = new CIETSRawResObs();
    observation->SetTime(At(9000));
    group->AddRecord(observation);
    station->AddResection(group);
    raw.AddRecord(station);
    auto* note = new CIERawNote();
    note->SetTime(At(100));
    raw.AddRecord(note);
    ASSERT_TRUE(raw.GetTimeSpan(first, last));
    EXPECT_EQ(first.GetTime(), 5000);
    EXPECT_EQ(last.GetTime(), 9000);

    auto* gnss = new CIEGPSPosition();
    gnss->SetTime(At(3000));
    raw.AddRecord(gnss);
    ASSERT_TRUE(raw.GetTimeSpan(first, last));
    EXPECT_EQ(first.GetTime(), 3000);
    EXPECT_EQ(last.GetTime(), 9000);
}

TEST(RawData, BacksightZenithGoesToTheSetup) {
    CIERawData raw;
    auto* setup = new CIETSRawBKB();
    CIETSRawData circle(TSST_CIRCLE_AZIMUTH);
    circle.SetValue(0, 10.0);
    setup->SetMeasurement(&circle);
    auto* observation = new CIETSRawBS();
    CIETSRawData shot(TSST_HA_ZA_SD);
    shot.SetValue(1, 91.5);
    observation->SetMeasurement(&shot);
    raw.AddRecord(setup);
    raw.AddRecord(observation);
    auto* lone = new CIETSRawBKB();
    lone->SetMeasurement(&circle);
    raw.AddRecord(lone);
    raw.CopyBacksightZenith();
    EXPECT_EQ(setup->GetMeasurement()->GetValue(2), 91.5);
    EXPECT_EQ(setup->GetMeasurement()->GetValue(0), 10.0);
    EXPECT_EQ(lone->GetMeasurement()->GetValue(2), 0.0);
}

TEST(LevelRecord, MeasurementValuesAndCopies) {
    CIEDLMeasurement m(1);
    m.SetValue(3, 5.0);
    m.SetValue(-1, 5.0);
    EXPECT_EQ(m.GetValue(3), -1.0);
    EXPECT_EQ(m.GetValue(-1), -1.0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetValue(i), 0.0);

    CIEDLRawRecord record(2);
    EXPECT_EQ(record.GetRawDataType(), IIERawDataInterface::RDT_LEVEL);
    EXPECT_EQ(record.SetMeasurement(nullptr), nullptr);
    EXPECT_EQ(record.GetMeasurement(), nullptr);
    CIEDLMeasurement first(0), second(1);
    first.SetValue(1, 1.25);
    second.SetValue(0, 2.5);
    CIEDLMeasurement* held = record.SetMeasurement(&first);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, &first);
    EXPECT_EQ(record.SetMeasurement(&second), held);
    EXPECT_EQ(held->GetValue(0), 2.5);
    EXPECT_EQ(held->GetValue(1), 0.0);
    EXPECT_EQ(held->GetState(), 1);

    auto copy = std::make_unique<CIEDLRawRecord>(record);
    EXPECT_NE(copy->GetMeasurement(), record.GetMeasurement());
    EXPECT_EQ(copy->GetKind(), 2);
    copy.reset();
    EXPECT_EQ(record.GetMeasurement()->GetValue(0), 2.5);
}
