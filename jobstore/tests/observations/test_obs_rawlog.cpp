// The raw-data log: its condition, its listing under every switch combination, and the detail
// records its getters hand out.
#include <string>

#include "antenna/zul_antenna.h"
#include "jobstore/observations/RawMeasLog.h"
#include "obs_test_env.h"

using zul_text::CZulString;

TEST(RawMeasLog, ConditionTexts) {
    struct Case {
        bool gnss, ts, tape, offsets;
        const wchar_t* text;
    } cases[] = {
        {true, true, true, true, L"(MeasType)<>(5)"},
        {false, true, false, false,
         L"((MeasType)<>(5))AND((((MeasType)<>(0))AND(((MeasExtraType)<>(29))AND(((MeasExtraType)<>(36))AND(((MeasExtraType)"
         L"<>(13))AND((MeasExtraType)<>(12))))))AND(((MeasType)<>(2))AND((MeasType)<>(3))))"},
        {true, true, false, true, L"((MeasType)<>(5))AND((MeasType)<>(2))"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RawMeasFilterText(c.gnss, c.ts, c.tape, c.offsets), CZulString(c.text))
            << c.gnss << c.ts << c.tape << c.offsets;
}

TEST(RawMeasLog, EverySwitchCombinationListsItsKindsInKeyOrder) {
    ObsJob j;
    std::unique_ptr<zul_job::CDbQuery> insert;
    // One hub row of every kind, 1 to 36.
    for (int kind = 1; kind <= 36; ++kind) ASSERT_NE(InsertRawMeasRecord(insert, j.conn(), kind, kind, 0, 0), 0);
    {
        CDezDbxRawMeas log(&j.job);
        ASSERT_TRUE(log.openQuery(true, true, true, true));
        EXPECT_EQ(log.getRecordCount(), 35) << "all but the DL occupation";
    }
    for (int mask = 0; mask < 16; ++mask) {
        const bool gnss = mask & 1, ts = mask & 2, tape = mask & 4, offsets = mask & 8;
        // What each switch leaves out, as the screens describe it.
        auto listed = [&](int kind) {
            const int cat = rawMeasCategoryOf(kind);
            if (kind == 22) return false;
            if (!gnss && (cat == 0 || kind == 29 || kind == 36 || kind == 13 || kind == 12)) return false;
            if (!ts && (cat == 1 || cat == 4 || kind == 28)) return false;
            if (!tape && cat == 2) return false;
            if (!offsets && cat == 3) return false;
            return true;
        };
        std::vector<int> expected, seen;
        for (int kind = 1; kind <= 36; ++kind)
            if (listed(kind)) expected.push_back(kind);
        CDezDbxRawMeas log(&j.job);
        ASSERT_TRUE(log.openQuery(gnss, ts, tape, offsets));
        for (log.moveToFirst(); !log.isOutOfRows(); log.moveToNext()) {
            ASSERT_TRUE(log.ensureOpen());
            seen.push_back(log.row().getKind());
        }
        EXPECT_EQ(seen, expected) << "mask " << mask;
    }
}

TEST(RawMeasLog, GettersHandOutTheDetailOfTheirKindOnly) {
    ObsJob j;
    AntennaHtInfo ht;
    ht.setAntModel(zul_antenna::getAntennaCollection().findByName(zul_antenna::codes::kStandard));
    ht.antennaHeight = 1.8;
    const int rover = j.addPoint(L"R").second;
    VezRawObsRec obs;
    obs.roverStationId = rover;
    obs.antennaHeight = &ht;
    obs.data.SecondsFrom1970 = 1.0e9;
    obs.data.baseStation.baseInfo.set([] {
        TCoords p;
        p.c[0] = 0.5, p.c[1] = 0.3, p.c[2] = 100.0;
        return p;
    }(), nullptr, 1.5, 1, 2);
    obs.data.baseStation.setUseRelativeAntCal(false);
    CDezDbxGnssWriter writer(&j.job);
    ASSERT_TRUE(writer.add(obs, 0.0, false)); // hub rows 1 (base) and 2 (GNSS)
    ASSERT_TRUE(writer.addReceiverSetup(1.0e9)); // hub row 3, kind 32
    TRawNoteRec note;
    note.text = CZulString(L"first");
    CDezDbxRawNotesHandle notes;
    CDezDbxRawNotes::create(notes, &j.job);
    ASSERT_NE(CDezDbxRawNotes::add(notes, note), 0);
    note.text = CZulString(L"second");
    ASSERT_NE(CDezDbxRawNotes::add(notes, note), 0);

    CDezDbxRawMeas log(&j.job);
    zul_trace::CLogCapture trace;
    EXPECT_EQ(log.getGnssRaw(), nullptr) << "a closed log";
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 1u);
    ASSERT_TRUE(log.openQuery(true, true, true, true));
    ASSERT_EQ(log.getRecordCount(), 5);
    ASSERT_TRUE(log.moveToFirst());
    ASSERT_NE(log.getBaseStation(), nullptr);
    TBaseSt base;
    ASSERT_TRUE(log.getBaseStation()->getBaseSt(base));
    EXPECT_NEAR(base.baseInfo.phaseCenter.c[2], 100.0, 1e-9);
    EXPECT_EQ(log.getGnssRaw(), nullptr);
    ASSERT_TRUE(log.moveToNext());
    ASSERT_NE(log.getGnssRaw(), nullptr);
    EXPECT_EQ(log.getGnssRaw()->getRoverStationId(), rover);
    EXPECT_EQ(log.getTapeDimension(), nullptr);
    EXPECT_EQ(log.getBaseStation(), nullptr);
    ASSERT_TRUE(log.moveToNext());
    EXPECT_EQ(log.getGnssRaw(), nullptr) << "a receiver setup has no detail";
    ASSERT_TRUE(log.moveToNext());
    CDezDbxRawNotesHandle* first = log.getRawNote();
    ASSERT_NE(first, nullptr);
    TRawNoteRec read;
    ASSERT_TRUE(CDezDbxRawNotes::fill(*first, read));
    EXPECT_EQ(read.text, CZulString(L"first"));
    ASSERT_TRUE(log.moveToNext());
    EXPECT_EQ(log.getRawNote(), first) << "one handle, refilled";
    ASSERT_TRUE(CDezDbxRawNotes::fill(*first, read));
    EXPECT_EQ(read.text, CZulString(L"second"));
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 1u) << "other kinds answer null silently";
    ASSERT_TRUE(log.moveToNext() || log.isOutOfRows());
    EXPECT_TRUE(log.isOutOfRows());
}

TEST(RawMeasLog, AnEmptyJobOpensWithNoRows) {
    ObsJob j;
    CDezDbxRawMeas log(&j.job);
    ASSERT_TRUE(log.openQuery(false, false, false, false));
    EXPECT_EQ(log.getRecordCount(), 0);
    log.moveToFirst();
    EXPECT_TRUE(log.isOutOfRows());
}

// Occupations and digital level rows: each getter hands out its record on its own kind; the
// occupation and DL shot getters also report a row of another kind.
TEST(RawMeasLog, OccupationAndDigitalLevelRecords) {
    ObsJob j;
    const auto [point, station] = j.addPoint(L"BM1");
    std::unique_ptr<zul_job::CDbQuery> insert;
    const int occupation = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsOccupation, 1.0, 0, 0);
    ASSERT_TRUE(j.exec(L"insert into tblTsOccups(fkeySoPoint, InstrumentHt, fkeyCrdRawMeas) values (" +
                       std::to_wstring(point) + L", 1.555, " + std::to_wstring(occupation) + L")"));
    const int dlOcc = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotDlOccupation, 2.0, 0, 0);
    ASSERT_TRUE(j.exec(L"insert into tblCrdDlOccs(fkeyCrdRawMeas, SumOfBs) values (" + std::to_wstring(dlOcc) +
                       L", 12.5)"));
    const int dlShot = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotDlBs, 3.0, 0, 0);
    ASSERT_TRUE(j.exec(L"insert into tblCrdDlShots(fkeyCrdRawMeas, fkeyDlOcc, fkeyStation, MidWire, Distance, "
                       L"ShotType) values (" +
                       std::to_wstring(dlShot) + L", " + std::to_wstring(dlOcc) + L", " + std::to_wstring(station) +
                       L", 1.2345, 30.5, 2)"));
    // An occupation whose detail row is missing.
    ASSERT_NE(InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsOccupation, 4.0, 0, 0), 0);

    CDezDbxRawMeas log(&j.job);
    zul_trace::CLogCapture trace;
    EXPECT_EQ(log.getTsOccupation(), nullptr) << "a closed log";
    EXPECT_EQ(log.getDlShot(), nullptr);
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 2u);
    trace.Clear();
    ASSERT_TRUE(log.openQuery(true, true, true, true));
    ASSERT_EQ(log.getRecordCount(), 3) << "the DL occupation is not listed";

    ASSERT_TRUE(log.moveToFirst());
    CDbxTsOccups_rw* occ = log.getTsOccupation();
    ASSERT_NE(occ, nullptr);
    EXPECT_EQ(occ->GetPointKey(), point);
    EXPECT_EQ(occ->GetRawMeasKey(), occupation);
    EXPECT_DOUBLE_EQ(occ->GetInstrumentHt(), 1.555);
    EXPECT_EQ(log.getTapeDimension(), nullptr);
    EXPECT_EQ(log.getDlOccupation(), nullptr);
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 0u) << "other getters answer null silently";
    EXPECT_EQ(log.getDlShot(), nullptr);
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 1u) << "but the DL shot getter reports the row";

    ASSERT_TRUE(log.moveToNext());
    CDezDbxDlShotRecord* shot = log.getDlShot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetRawMeasKey(), dlShot);
    EXPECT_EQ(shot->GetOccupationKey(), dlOcc);
    EXPECT_EQ(shot->GetStationKey(), station);
    ASSERT_TRUE(shot->GetMidWire().HasValue());
    EXPECT_DOUBLE_EQ(shot->GetMidWire().Value(), 1.2345);
    EXPECT_DOUBLE_EQ(shot->GetDistance().Value(), 30.5);
    EXPECT_EQ(shot->GetShotType(), 2);
    EXPECT_EQ(log.getTsOccupation(), nullptr);
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 2u) << "the occupation getter reports the row";

    ASSERT_TRUE(log.moveToNext());
    EXPECT_EQ(log.getTsOccupation(), nullptr) << "no occupation row for this hub row";
    EXPECT_EQ(Asserts(trace, L"DezDbxRawMeas"), 3u);
    EXPECT_EQ(Asserts(trace, L"DezDbxTsOccups"), 1u);
    EXPECT_EQ(occ->GetPointKey(), point) << "the record keeps what it held";

    // The DL occupation, read by its key as a screen standing on it would.
    CDezDbxDlOccRecord dl(&j.job);
    ASSERT_TRUE(dl.load(dlOcc));
    EXPECT_EQ(dl.GetRawMeasKey(), dlOcc);
    EXPECT_DOUBLE_EQ(dl.GetSumOfBs().Value(), 12.5);
    EXPECT_FALSE(dl.GetSumOfFs().HasValue());
    EXPECT_EQ(dl.GetLevelRunKey(), 0);
    EXPECT_FALSE(dl.load(dlShot));
    EXPECT_EQ(Asserts(trace, L"DezDbxDl"), 1u);
    EXPECT_EQ(dl.GetRawMeasKey(), dlOcc) << "unchanged by a failed load";
}
