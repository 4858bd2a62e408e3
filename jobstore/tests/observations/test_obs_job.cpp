// The open job's observation sessions, equipment and raw-data checks.
#include "jobstore/core/JobProperties.h"
#include "jobstore/observations/RawNotes.h"
#include "jobstore/observations/SessionRecorder.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "obs_test_env.h"

using zul_text::CZulString;

namespace {
TRawDataEquipment Instrument(int kind, const wchar_t* model) {
    TRawDataEquipment e;
    e.ObsType = kind;
    e.ModelName = CZulString(model);
    return e;
}
} // namespace

TEST(JobObsSessions, OpenLoadsTheSessionsAndKeysNeedEquipment) {
    zul_trace::CLogCapture log;
    ObsJob j;
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: observation sessions"), 0u);
    ASSERT_NE(j.job.getObsSessionManager(), nullptr);
    log.Clear();
    EXPECT_EQ(j.job.getCurrentGnssSessionKey(), 0);
    EXPECT_EQ(j.job.getCurrentTsSessionKey(), 0);
    EXPECT_EQ(log.Lines().size(), 0u) << "no session without equipment, and no trace either";
    EXPECT_FALSE(j.job.hasRawObservations());
    EXPECT_FALSE(j.job.hasShotsToTargetsFrom(1));
    EXPECT_FALSE(j.job.isBacksightTarget(1));
    EXPECT_EQ(Asserts(log, L"JobObsSessions"), 0u);
}

TEST(JobObsSessions, ObservationsCarryTheCurrentGnssSession) {
    ObsJob j;
    ASSERT_TRUE(j.job.startObsSession(Instrument(1, L"R9")));
    ASSERT_TRUE(j.job.writeSessionInfo(false));
    TObsSessionVez vez;
    vez.SurveyType = 0;
    j.job.getObsSessionManager()->setVezSettings(vez);
    EXPECT_EQ(j.job.getGnssSessionId(), 0) << "not opened before an observation asks";
    const int session = j.job.getCurrentGnssSessionKey();
    ASSERT_GT(session, 0);
    EXPECT_EQ(j.job.getGnssSessionId(), session);
    // Weather and wind settings 0: neither is stored.
    EXPECT_TRUE(j.isNull(L"select Weather from tblCrdObsSession"));
    EXPECT_TRUE(j.isNull(L"select Wind from tblCrdObsSession"));
    EXPECT_EQ(j.scalar(L"select Integrated from tblCrdObsSession"), 0);

    CDezDbxRawMeasRecord record(&j.job);
    const int hub = record.insertNew(ERawMeasShotGnssTopo, 1700000000.0, 1);
    ASSERT_GT(hub, 0);
    EXPECT_EQ(j.scalar(L"select fkeyObsSession from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(hub)),
              session);
    CDezDbxRawNotesHandle notes;
    CDezDbxRawNotes::create(notes, &j.job);
    TRawNoteRec note;
    note.text = CZulString(L"n");
    const int noteKey = CDezDbxRawNotes::add(notes, note);
    EXPECT_EQ(j.scalar(L"select fkeyObsSession from tblCrdRawMeas where keyCrdRawMeas=" + std::to_wstring(noteKey)),
              session);

    TObsSession head;
    EXPECT_TRUE(j.job.getGnssSessionRecord(head));
    EXPECT_EQ(head.key, session);
    EXPECT_FALSE(j.job.getTsSessionRecord(head));
    EXPECT_EQ(head.key, 0);
    EXPECT_EQ(head.end, kObsTimeNotSet);

    TRawDataEquipment stored;
    ASSERT_TRUE(j.job.getEquipmentRecord(1, stored));
    EXPECT_TRUE(stored == Instrument(1, L"R9"));
    CZulString name;
    EXPECT_TRUE(j.job.getEquipmentName(1, name));
    EXPECT_EQ(name, CZulString(L"R9"));
    EXPECT_EQ(j.job.findOrAddEquipment(Instrument(1, L"R9")), 1);
    EXPECT_EQ(j.job.findOrAddEquipment(Instrument(0, L"R9")), 0);

    j.job.endGnssSession();
    EXPECT_EQ(j.job.getGnssSessionId(), 0);
    EXPECT_EQ(j.scalar(L"select EndSecondsFrom1970 is not null from tblCrdObsSession"), 1);
}

TEST(JobObsSessions, ClosingTheJobEndsTheOpenSession) {
    const auto path = zultest::FreshDir() / "closing.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(zultest::W(path).c_str()));
        ASSERT_TRUE(job.startObsSession(Instrument(2, L"T5")));
        ASSERT_TRUE(job.writeSessionInfo(false));
        TObsSessionTs ts;
        ts.PPM = 4.0;
        job.getObsSessionManager()->setTsSettings(ts);
        ASSERT_GT(job.getCurrentTsSessionKey(), 0);
        job.close();
    }
    VeltraJob again;
    ASSERT_TRUE(again.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true));
    EXPECT_EQ(zultest::Scalar(*again.getConnection(),
                              L"select count(*) from tblCrdObsSession where "
                              L"EndSecondsFrom1970 is not null"),
              1);
    EXPECT_EQ(zultest::Scalar(*again.getConnection(), L"select count(*) from tblObsEquipment"), 2);
    again.close();
}

TEST(JobObsSessions, TotalStationSessionTakesTheCorrectionOfItsMode) {
    struct Case {
        int mode;
        double storedPpm;
        bool written;
        double ppm;
    } cases[] = {{3, 7.5, true, 0.0}, {1, 7.5, true, 7.5}, {0, 7.5, false, 0.0}};
    for (const auto& c : cases) {
        ObsJob j;
        DezJobOptionsHead head = j.job.getProperties()->getOptions().head;
        head.atmosphere.e_3365 = c.mode;
        head.atmosphere.f64_3364 = c.storedPpm;
        ASSERT_TRUE(j.job.getProperties()->setOptionsHead(head, true));
        ASSERT_TRUE(j.job.startObsSession(Instrument(2, L"T5")));
        EXPECT_EQ(j.job.writeTsSessionInfo(), c.written) << "mode " << c.mode;
        ASSERT_GT(j.job.getCurrentTsSessionKey(), 0);
        if (c.written) EXPECT_DOUBLE_EQ(j.real(L"select PPM from tblObsSessionTs"), c.ppm) << "mode " << c.mode;
        else EXPECT_EQ(j.scalar(L"select count(*) from tblObsSessionTs"), 0);
    }
}

TEST(JobObsSessions, RawObservationsOfAnyKind) {
    ObsJob j;
    EXPECT_FALSE(j.job.hasRawObservations());
    ASSERT_TRUE(j.exec(L"insert into tblCrdDlOccs(fkeyCrdRawMeas) values (1)"));
    EXPECT_TRUE(j.job.hasRawObservations());
}

// A point with a backsight shot and one with a foresight shot on it, from one occupation.
TEST(JobObsSessions, BacksightTargetsAndShotsFromAnOccupation) {
    ObsJob j;
    auto point = [&](const wchar_t* name) { return j.addPoint(name); };
    const auto [occupied, occupiedStation] = point(L"OCC");
    const auto [backsight, backsightStation] = point(L"BS");
    const auto [foresight, foresightStation] = point(L"FS");
    (void)occupiedStation;
    std::unique_ptr<zul_job::CDbQuery> insert;
    const int occHub = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotTsOccupation, 1.0, 0, 0);
    ASSERT_TRUE(j.exec(L"insert into tblTsOccups(fkeySoPoint, fkeyCrdRawMeas) values (" + std::to_wstring(occupied) +
                       L", " + std::to_wstring(occHub) + L")"));
    const int occupation = j.scalar(L"select max(keyTsOccupations) from tblTsOccups");
    for (auto [kind, station] :
         {std::pair{ERawMeasShotTsBs, backsightStation}, {ERawMeasShotTsForeSight, foresightStation}}) {
        const int hub = InsertRawMeasRecord(insert, j.conn(), kind, 2.0, 0, 0);
        ASSERT_TRUE(j.exec(L"insert into tblTsShots(fkeyTsOccupations, fkeyTargetStation, fkeyCrdRawMeas) values (" +
                           std::to_wstring(occupation) + L", " + std::to_wstring(station) + L", " +
                           std::to_wstring(hub) + L")"));
    }
    EXPECT_TRUE(j.job.isBacksightTarget(backsight));
    EXPECT_FALSE(j.job.isBacksightTarget(foresight));
    EXPECT_TRUE(j.job.hasShotsToTargetsFrom(occupied));
    EXPECT_FALSE(j.job.hasShotsToTargetsFrom(backsight));
    EXPECT_TRUE(j.job.hasRawObservations());
}

// A session row written inside a transaction that is rolled back is not handed out again.
TEST(JobObsSessions, RolledBackSessionIsNotHandedOut) {
    ObsJob j;
    ASSERT_TRUE(j.job.startObsSession(Instrument(1, L"R3")));
    TObsSessionVez vez;
    vez.SurveyType = 0;
    j.job.getObsSessionManager()->setVezSettings(vez);
    ASSERT_TRUE(j.job.beginTransaction());
    ASSERT_GT(j.job.getCurrentGnssSessionKey(), 0);
    ASSERT_TRUE(j.job.rollbackTransaction());
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdObsSession"), 0);

    // The reload drops the recorder's session; the instrument and settings stay, so the next
    // observation gets a session row that exists.
    zul_trace::CLogCapture log;
    const int session = j.job.getCurrentGnssSessionKey();
    ASSERT_GT(session, 0);
    EXPECT_EQ(log.Count(L"open session dropped"), 1u);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdObsSession where keyObsSession=" + std::to_wstring(session)), 1);
    CDezDbxRawMeasRecord record(&j.job);
    const int hub = record.insertNew(ERawMeasShotGnssTopo, 5.0, 1);
    ASSERT_GT(hub, 0);
    EXPECT_EQ(j.scalar(L"select fkeyObsSession from tblCrdRawMeas"), session);
}

// The GNSS session takes the options' GNSS style: its kind and corrections, and the
// elevation mask (and, for post-processing, the minimum satellites) of the chosen section.
TEST(JobObsSessions, GnssSessionTakesTheStyleAndTheChosenReceiverSection) {
    struct Case {
        bool firstSection;
        int kind;
        uint8_t postProcessing;
        double elevation;
        bool hasMinSvs;
        int minSvs;
    } cases[] = {
        {false, VezSurveyStylePara::KIND_PP_STATIC, 0, 15.0, true, 6},
        {true, VezSurveyStylePara::KIND_PP_STATIC, 0, 10.0, true, 4},
        {false, VezSurveyStylePara::KIND_RTK, 0, 15.0, false, 0},
        {false, VezSurveyStylePara::KIND_RTK, 1, 15.0, true, 6},
    };
    for (const auto& c : cases) {
        ObsJob j;
        VezSurveyStylePara style = j.job.getProperties()->getOptions().gnss;
        style.kind = c.kind;
        style.postProcessing = c.postProcessing;
        style.roverReceiver.elevationMask = 15.0;
        style.roverReceiver.ints10[1] = 6;
        style.baseReceiver.elevationMask = 10.0;
        style.baseReceiver.ints10[1] = 4;
        ASSERT_TRUE(j.job.getProperties()->setVezStylePara(style));
        ASSERT_TRUE(j.job.startObsSession(Instrument(1, L"R9")));
        ASSERT_TRUE(j.job.writeGnssSessionInfo(c.firstSection));
        const int session = j.job.getCurrentGnssSessionKey();
        ASSERT_GT(session, 0);
        const std::wstring row = L" from tblObsSessionVez where fkeyCrdObsSession=" + std::to_wstring(session);
        EXPECT_EQ(j.scalar(L"select SurveyType" + row), c.kind);
        EXPECT_EQ(j.real(L"select ElevMask" + row), c.elevation);
        EXPECT_EQ(j.real(L"select PdopMask" + row), 0.0);
        EXPECT_EQ(j.scalar(L"select MeasFreq" + row), 0);
        EXPECT_TRUE(j.isNull(L"select EpochInterval" + row));
        EXPECT_EQ(j.isNull(L"select PpMinSVs" + row), !c.hasMinSvs) << c.kind;
        EXPECT_EQ(j.scalar(L"select ifnull(PpMinSVs, 0)" + row), c.minSvs);
    }
}
