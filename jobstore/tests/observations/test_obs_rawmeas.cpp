// The raw measurement hub: kinds and categories, hub rows, the hub-and-detail writer, and
// raw notes.
#include "jobstore/observations/RawNotes.h"
#include "obs_test_env.h"

using zul_text::CZulString;

TEST(RawMeasKinds, CategoryOfEveryKindAndTheInvalidOnes) {
    struct Case {
        int kind;
        TRawMeasCategory category;
        size_t traces;
    } cases[] = {
        {0, ERawMeasCatInvalid, 1}, {37, ERawMeasCatInvalid, 1},     {-3, ERawMeasCatInvalid, 1},
        {33, ERawMeasCatNote, 0},   {10, ERawMeasCatTs, 0},          {31, ERawMeasCatOffset, 0},
        {1, ERawMeasCatGnss, 0},    {11, ERawMeasCatTape, 0},        {22, ERawMeasCatDlOccupation, 0},
        {27, ERawMeasCatDlShot, 0}, {28, ERawMeasCatFindStation, 0}, {29, ERawMeasCatFindStation, 0},
        {30, ERawMeasCatGnss, 0},   {32, ERawMeasCatGnss, 0},        {35, ERawMeasCatTs, 0},
        {36, ERawMeasCatOffset, 0}, {13, ERawMeasCatOffset, 0},      {21, ERawMeasCatTs, 0},
    };
    for (const auto& c : cases) {
        zul_trace::CLogCapture log;
        EXPECT_EQ(rawMeasCategoryOf(c.kind), c.category) << "kind " << c.kind;
        EXPECT_EQ(Asserts(log, L"DezDbxRawMeas"), c.traces) << "kind " << c.kind;
    }
}

TEST(RawMeasKinds, TargetShotKinds) {
    int targets = 0;
    for (int kind = 0; kind <= 37; ++kind) targets += isTsTargetShotKind(kind) ? 1 : 0;
    EXPECT_EQ(targets, 6);
    for (auto [kind, expected] : {std::pair{7, false},
                                  {9, false},
                                  {21, true},
                                  {5, true},
                                  {6, true},
                                  {8, true},
                                  {14, true},
                                  {16, true},
                                  {15, false}})
        EXPECT_EQ(isTsTargetShotKind(kind), expected) << "kind " << kind;
}

TEST(RawMeasHub, InsertStoresNullsForNoSessionNoDepthAndNoNote) {
    ObsJob j;
    std::unique_ptr<zul_job::CDbQuery> insert;
    const int first = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsOccupation, 1700000000.0, 0, 0);
    ASSERT_GT(first, 0);
    const int second = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotGnssTopo, 1700000001.0, 1, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 2);
    const std::wstring row = L" from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(first);
    EXPECT_TRUE(j.isNull(L"select fkeyObsSession" + row));
    EXPECT_TRUE(j.isNull(L"select DepthSounder" + row));
    EXPECT_TRUE(j.isNull(L"select RawNote" + row));
    EXPECT_EQ(j.scalar(L"select MeasType" + row), 1);
    EXPECT_EQ(j.scalar(L"select MeasExtraType" + row), 4);

    DezDb_tblCrdRawMeas_row depthRow;
    const int third =
        insertRawMeasRow(insert, j.conn(), depthRow, ERawMeasShotGnssAutoTopo, 1700000002.0, 1, 0, 1.25, true);
    EXPECT_GT(third, second);
    EXPECT_DOUBLE_EQ(j.real(L"select DepthSounder from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(third)),
                     1.25);
}

TEST(RawMeasHub, RecordLoadsByKeyAndRefusesMissingKeys) {
    ObsJob j;
    CDezDbxRawMeasRecord record(&j.job);
    const int key = record.insertNew(ERawMeasShotRdGnssFindSt, 1700000100.0, 1);
    ASSERT_GT(key, 0);
    for (int missing : {0, key + 1}) {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(record.load(missing));
        EXPECT_EQ(Asserts(log, L"DezDbxRawMeas"), 1u);
    }
    ASSERT_TRUE(record.load(key));
    EXPECT_EQ(record.row().getKey(), key);
    EXPECT_EQ(record.row().getKind(), ERawMeasShotRdGnssFindSt);
    EXPECT_EQ(record.row().getCategory(), ERawMeasCatFindStation);
    double time = 0.0;
    int system = -1;
    EXPECT_TRUE(record.row().getTimeAndSystem(time, system));
    EXPECT_DOUBLE_EQ(time, 1700000100.0);
    EXPECT_EQ(system, 1);
    // No GNSS session is current in a job without equipment.
    zul_trace::CLogCapture log;
    EXPECT_EQ(record.row().getObsSession(), 0);
    EXPECT_EQ(Asserts(log, L"DezDbxRawMeas"), 1u);
}

TEST(RawMeasHub, MismatchedCategoryIsTracedAndTheKindKept) {
    DezDb_tblCrdRawMeas_row row;
    row[DezDb_tblCrdRawMeas_row::colMeasType].setInt(ERawMeasCatGnss);
    row[DezDb_tblCrdRawMeas_row::colMeasExtraType].setInt(ERawMeasShotTape);
    zul_trace::CLogCapture log;
    EXPECT_EQ(row.getKind(), ERawMeasShotTape);
    EXPECT_EQ(Asserts(log, L"DezDbxRawMeas"), 1u);
}

// Hub rows cannot be deleted, so a hub row whose detail fails must never be committed.
TEST(RawMeasHub, FailedDetailTakesItsHubRowBack) {
    ObsJob j;
    std::unique_ptr<zul_job::CDbQuery> insert;
    DezDb_tblCrdRawMeas_row row;
    int seen = 0;
    EXPECT_EQ(WriteRawMeasWithDetail(j.job, insert, row, ERawMeasShotTape, 1.0, 0, 0, 0.0, false,
                                     [&](int key) {
                                         seen = key;
                                         return false;
                                     }),
              0);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);

    // Inside a caller's transaction the failure takes back only its own rows.
    ASSERT_TRUE(j.job.beginTransaction());
    const int kept = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotMlm, 2.0, 0, 0);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(
        WriteRawMeasWithDetail(j.job, insert, row, ERawMeasShotTape, 3.0, 0, 0, 0.0, false, [](int) { return false; }),
        0);
    const int written =
        WriteRawMeasWithDetail(j.job, insert, row, ERawMeasShotTape, 4.0, 0, 0, 0.0, false, [](int) { return true; });
    EXPECT_GT(written, kept);
    ASSERT_TRUE(j.job.commitTransaction());
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 2);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where SecondsFrom1970=3"), 0);
}

TEST(RawNotes, AddLoadFillAndUpdate) {
    ObsJob j;
    CDezDbxRawNotesHandle notes;
    CDezDbxRawNotes::create(notes, &j.job);
    ASSERT_EQ(CDezDbxRawNotes::getJob(notes), &j.job);
    TRawNoteRec note;
    note.text = CZulString(L"fence corner");
    const int key = CDezDbxRawNotes::add(notes, note);
    ASSERT_GT(key, 0);
    EXPECT_EQ(j.scalar(L"select MeasExtraType from tblCrdRawMeas"), 33);
    EXPECT_EQ(j.scalar(L"select MeasType from tblCrdRawMeas"), 7);
    EXPECT_TRUE(j.isNull(L"select fkeyObsSession from tblCrdRawMeas"));
    EXPECT_TRUE(j.isNull(L"select DepthSounder from tblCrdRawMeas"));

    TRawNoteRec read;
    ASSERT_TRUE(CDezDbxRawNotes::load(notes, key, &read));
    ASSERT_TRUE(read.key.HasValue() && read.text.HasValue());
    EXPECT_EQ(read.key.Value(), key);
    EXPECT_EQ(read.text.Value(), CZulString(L"fence corner"));

    read.text = CZulString(L"gate post");
    EXPECT_TRUE(CDezDbxRawNotes::update(notes, read));
    EXPECT_EQ(j.text(L"select RawNote from tblCrdRawMeas"), L"gate post");

    TRawNoteRec empty;
    empty.text = CZulString();
    const int emptyKey = CDezDbxRawNotes::add(notes, empty);
    EXPECT_GT(emptyKey, key);
    EXPECT_EQ(j.text(L"select RawNote from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(emptyKey)), L"");

    zul_trace::CLogCapture log;
    EXPECT_EQ(CDezDbxRawNotes::add(notes, TRawNoteRec()), 0);
    EXPECT_EQ(Asserts(log, L"DezDbxRawNotes"), 1u);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 2);
}

TEST(RawNotes, UpdateChangesOnlyExistingNoteRows) {
    ObsJob j;
    std::unique_ptr<zul_job::CDbQuery> insert;
    const int shot = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsSideShot, 5.0, 0, 0);
    CDezDbxRawNotesHandle notes;
    CDezDbxRawNotes::create(notes, &j.job);
    TRawNoteRec note;
    note.text = CZulString(L"kept");
    const int key = CDezDbxRawNotes::add(notes, note);
    ASSERT_GT(key, 0);

    struct Case {
        int key;
        const char* what;
    } cases[] = {{key + 10, "a key with no row"}, {shot, "a hub row that is no note"}};
    for (const auto& c : cases) {
        TRawNoteRec change;
        change.key = c.key;
        change.text = CZulString(L"replaced");
        zul_trace::CLogCapture log;
        EXPECT_FALSE(CDezDbxRawNotes::update(notes, change)) << c.what;
        EXPECT_EQ(Asserts(log, L"DezDbxRawNotes"), 1u) << c.what;
    }
    EXPECT_TRUE(j.isNull(L"select RawNote from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(shot)));
    EXPECT_EQ(j.text(L"select RawNote from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(key)), L"kept");
    EXPECT_FALSE(CDezDbxRawNotes::load(notes, shot, nullptr)) << "a shot is no note";

    TRawNoteRec noKey;
    noKey.text = CZulString(L"x");
    zul_trace::CLogCapture log;
    EXPECT_FALSE(CDezDbxRawNotes::update(notes, noKey));
    EXPECT_EQ(Asserts(log, L"DezDbxRawNotes"), 1u);
}

TEST(RawNotes, StoreWithoutJobAnswersNothing) {
    CDezDbxRawNotesHandle notes;
    EXPECT_EQ(CDezDbxRawNotes::getJob(notes), nullptr);
    CDezDbxRawNotes::create(notes, nullptr);
    ASSERT_TRUE(notes);
    EXPECT_EQ(CDezDbxRawNotes::getJob(notes), nullptr);
    TRawNoteRec note;
    note.text = CZulString(L"t");
    EXPECT_EQ(CDezDbxRawNotes::add(notes, note), 0);
    EXPECT_FALSE(CDezDbxRawNotes::load(notes, 1, nullptr));
    EXPECT_FALSE(CDezDbxRawNotes::fill(notes, note));
    CDezDbxRawNotes::destroy(notes);
    EXPECT_FALSE(notes);
}
