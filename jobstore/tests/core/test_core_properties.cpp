// The job options store: new-job head, compared setters, writes deferred to the outermost
// commit, rollback, refusals, bad stored fields, device data-file paths, point names.
#include <gtest/gtest.h>

#include <chrono>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DbFieldsStore.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_exec.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;

// Records options messages (before and after) and refuses them when asked.
class OptionsListener : public CSourceMsgListener {
public:
    explicit OptionsListener(CDezDbxJobMsgs& job) : CSourceMsgListener(&job.getMsgSource(), 1) {}
    int onMessage(TJobMsg* msg, IJobMsgSender*, uintptr_t arg) override {
        if (msg->kind != JM_OPTIONS_CHANGED) return JOB_MSG_NOT_HANDLED;
        if (msg->isDone()) after.push_back(static_cast<int>(arg));
        else ++before;
        return refuse && !msg->isDone() && !msg->isCancelled() ? JOB_MSG_REFUSED : JOB_MSG_ACCEPTED;
    }
    bool refuse = false;
    int before = 0;
    std::vector<int> after;
};

struct Messages {
    std::vector<std::wstring> errors;
    Messages() {
        zul_util::SetMessageAnswerProvider([this](zul_util::EMessageKind k, const wchar_t* t, unsigned) {
            if (k == zul_util::EMessageKind::Error) errors.emplace_back(t ? t : L"");
            return zul_util::ZUL_IDOK;
        });
    }
    ~Messages() { zul_util::SetMessageAnswerProvider(nullptr); }
};

// The stored value of an integer option field, read around the store.
int StoredInt(VeltraJob& job, int id) {
    DbFieldsStore store(*job.getConnection());
    int32_t v = -12345;
    store.get(id, v);
    return v;
}

struct JobProps : ::testing::Test {
    void SetUp() override {
        dir = zultest::FreshDir();
        path = dir / "Quarry 7.vqr";
        ASSERT_TRUE(job.open(W(path).c_str()));
    }
    std::unique_ptr<CDezDbxProperties> Loaded(bool newJob) {
        auto p = std::make_unique<CDezDbxProperties>(&job);
        EXPECT_TRUE(p->load(newJob));
        return p;
    }
    fs::path dir, path;
    VeltraJob job;
};
constexpr int kDistanceUnitField = 144;
} // namespace

TEST_F(JobProps, ANewJobTakesItsNameAndTheFileTimes) {
    auto props = Loaded(true);
    const DezJobOptionsHead& head = props->getOptions().head;
    EXPECT_EQ(head.jobName, CZulString(L"Quarry 7"));
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(head.createdTime, now, 600.0);
    EXPECT_NEAR(head.accessedTime, now, 600.0);
    EXPECT_TRUE(props->getSavedOptions() == props->getOptions());
    // A second store reads what the first wrote.
    props->onJobClose(nullptr);
    auto again = Loaded(false);
    EXPECT_EQ(again->getOptions().head.jobName, CZulString(L"Quarry 7"));
    EXPECT_DOUBLE_EQ(again->getOptions().head.createdTime, head.createdTime);
    again->onJobClose(nullptr);
}

TEST_F(JobProps, AnEqualValueSendsNothingAndWritesNothing) {
    auto props = Loaded(true);
    OptionsListener l(job);
    ASSERT_TRUE(job.getConnection()->execute_query(L"DELETE FROM tblJobPrimOpts WHERE FieldId = 144"));
    EXPECT_TRUE(props->setCoordDisplay(props->getOptions().coordDisplay));
    EXPECT_TRUE(props->setMapView(props->getOptions().mapView));
    EXPECT_TRUE(props->setCoordSystem(props->getOptions().coordSystem, false));
    EXPECT_EQ(l.before, 0);
    EXPECT_TRUE(l.after.empty());
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), -12345); // nothing rewritten
    IntBlock15 units = props->getOptions().units;
    units.distanceUnit = 2;
    EXPECT_TRUE(props->setUnits(units));
    EXPECT_EQ(l.after, std::vector<int>{5});
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), 2);
    props->onJobClose(nullptr);
}

TEST_F(JobProps, InsideATransactionTheWriteWaitsForTheOutermostCommit) {
    auto props = Loaded(true);
    IntBlock15 units = props->getOptions().units;
    units.distanceUnit = 3;
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(props->setUnits(units));
    EXPECT_TRUE(props->isPending());
    EXPECT_NE(StoredInt(job, kDistanceUnitField), 3);
    ASSERT_TRUE(job.commitTransaction()); // inner
    EXPECT_TRUE(props->isPending());
    EXPECT_NE(StoredInt(job, kDistanceUnitField), 3);
    ASSERT_TRUE(job.commitTransaction()); // outermost
    EXPECT_FALSE(props->isPending());
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), 3);
    // With force the whole record goes at once, even inside a transaction.
    DezJobOptions all = props->getOptions();
    all.units.distanceUnit = 4;
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(props->setSection70(all, true));
    EXPECT_FALSE(props->isPending());
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), 4);
    ASSERT_TRUE(job.commitTransaction());
    props->onJobClose(nullptr);
}

TEST_F(JobProps, ARolledBackTransactionTakesThePendingOptionsBack) {
    auto props = Loaded(true);
    const int stored = StoredInt(job, kDistanceUnitField);
    OptionsListener l(job);
    IntBlock15 units = props->getOptions().units;
    units.distanceUnit = stored + 1;
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(props->setUnits(units));
    ASSERT_TRUE(job.rollbackTransaction());
    EXPECT_FALSE(props->isPending());
    EXPECT_EQ(props->getOptions().units.distanceUnit, stored);
    EXPECT_EQ(l.after, (std::vector<int>{5, CDezDbxProperties::SecAll})); // readers are told
    // A later save does not bring the rolled-back value back.
    DezJobGeoid geoid = props->getOptions().geoid;
    geoid.text_265 = L"later";
    ASSERT_TRUE(props->setGeoid(geoid));
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), stored);
    props->onJobClose(nullptr);
}

TEST_F(JobProps, ARefusedChangeIsNeverApplied) {
    auto props = Loaded(true);
    OptionsListener l(job);
    l.refuse = true;
    const DezJobOptions before = props->getOptions();
    zul_trace::CLogCapture log;
    VezSurveyStylePara gnss = before.gnss;
    gnss.name = L"Refused";
    DezJobGeoid geoid = before.geoid;
    geoid.text_265 = L"Refused";
    DezJobValues20 status = before.values20;
    status.i32_164 = 77;
    IntBlock15 units = before.units;
    units.angleUnit = 9;
    EXPECT_FALSE(props->setVezStylePara(gnss));
    EXPECT_FALSE(props->setGeoid(geoid));
    EXPECT_FALSE(props->setSurveyStatus(status));
    EXPECT_FALSE(props->setUnits(units));
    EXPECT_FALSE(props->setSection70(DezJobOptions(), false));
    EXPECT_FALSE(props->addPointName(5, L"P1"));
    EXPECT_TRUE(props->getOptions() == before);
    EXPECT_TRUE(l.after.empty());
    props->onJobClose(nullptr);
}

TEST_F(JobProps, OneBadStoredFieldResetsOnlyThatField) {
    {
        auto props = Loaded(true);
        IntBlock15 units = props->getOptions().units;
        units.angleUnit = 1;
        ASSERT_TRUE(props->setUnits(units));
        props->onJobClose(nullptr);
    }
    // The distance unit's row now holds a text where an integer belongs.
    ASSERT_TRUE(job.getConnection()->execute_query(
        L"UPDATE tblJobPrimOpts SET FieldType = 2, binaryValue = x'41004200' WHERE FieldId = 144"));
    zul_trace::CLogCapture log;
    auto props = Loaded(false);
    EXPECT_EQ(props->badFieldsAtLoad(), std::vector<int>{kDistanceUnitField});
    EXPECT_EQ(props->getOptions().units.angleUnit, 1); // the good field kept
    EXPECT_EQ(props->getOptions().units.distanceUnit, DezJobOptions().units.distanceUnit);
    EXPECT_EQ(props->getOptions().head.jobName, CZulString(L"Quarry 7"));
    // The bad row is not overwritten by the read, nor by the close.
    props->onJobClose(nullptr);
    auto again = Loaded(false);
    EXPECT_EQ(again->badFieldsAtLoad(), std::vector<int>{kDistanceUnitField});
    EXPECT_EQ(again->getOptions().units.angleUnit, 1);
    again->onJobClose(nullptr);
    isql_result* r = nullptr;
    db_handle h = job.getConnection()->Pin_DB_Handle();
    sql_scalar_val id(static_cast<int64_t>(kDistanceUnitField));
    ASSERT_TRUE(Exec_SQL(static_cast<void*>(h), L"SELECT FieldType FROM tblJobPrimOpts WHERE FieldId = ?", 1, &id, &r));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getFieldValue(0).value.integer, 2);
    r->release();
}

TEST_F(JobProps, DeviceDataFilePathsAreFoundWithoutCaseAndMissingOnesKeepTheirName) {
    const fs::path card = fs::path(zul_util::GetDeviceRoot().GetString()) / "Storage Card" / "Geodata";
    fs::create_directories(card);
    zultest::WriteFileBytes(card / "ntv2_0.gsb", "grid");
    {
        auto props = Loaded(true);
        DezJobCoordSystem cs = props->getOptions().coordSystem;
        cs.datumDataFile = L"\\Storage Card\\GEODATA\\NTV2_0.GSB";
        cs.datumDataFile2 = L"\\Storage Card\\Geodata\\gone.gsb";
        ASSERT_TRUE(props->setCoordSystem(cs, false));
        props->onJobClose(nullptr);
    }
    Messages m;
    auto props = Loaded(false);
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_NE(m.errors[0].find(L"\"gone.gsb\""), std::wstring::npos);
    EXPECT_EQ(m.errors[0].find(L"Storage Card"), std::wstring::npos);
    EXPECT_EQ(props->getOptions().coordSystem.datumDataFile, CZulString(L"\\Storage Card\\GEODATA\\NTV2_0.GSB"));
    EXPECT_EQ(props->getOptions().coordSystem.datumDataFile2, CZulString(L"\\Storage Card\\Geodata\\gone.gsb"));
    props->onJobClose(nullptr);
    auto reread = Loaded(false);
    EXPECT_EQ(reread->getOptions().coordSystem.datumDataFile2, CZulString(L"\\Storage Card\\Geodata\\gone.gsb"));
    reread->onJobClose(nullptr);
}

TEST_F(JobProps, PointNamesLiveInTheOptionsAndSurviveReload) {
    {
        auto props = Loaded(true);
        CZulString name;
        bool known = false;
        props->getPointName(4, name, known, CZulString());
        EXPECT_EQ(name, CZulString(L"Base1"));
        ASSERT_TRUE(props->addPointName(5, L"T17"));
        ASSERT_TRUE(props->addPointName(6, L"T18"));
        EXPECT_FALSE(props->addPointName(5, L"A,B"));
        EXPECT_EQ(props->getPointNameTexts()[1], CZulString(L"T17,T18"));
        props->onJobClose(nullptr);
    }
    auto props = Loaded(false);
    CZulString name;
    bool known = false;
    props->getPointName(9, name, known, CZulString());
    EXPECT_EQ(name, CZulString(L"T18"));
    zul_pointnames::TGroupTexts texts = props->getPointNameTexts();
    ASSERT_TRUE(props->setPointNameTexts(texts, true));
    EXPECT_EQ(props->getPointNameTexts()[1], CZulString(L"T18,T19"));
    props->onJobClose(nullptr);
}

TEST_F(JobProps, ClosingTheJobWritesPendingOptions) {
    auto props = Loaded(true);
    IntBlock15 units = props->getOptions().units;
    units.distanceUnit = 5;
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(props->setUnits(units));
    ASSERT_TRUE(job.commitTransaction());
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), 5);
    units.distanceUnit = 6;
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(props->setUnits(units));
    props->flushPending();
    EXPECT_EQ(StoredInt(job, kDistanceUnitField), 6);
    ASSERT_TRUE(job.commitTransaction());
    props->onJobClose(nullptr);
}

TEST_F(JobProps, AGeoidFoundOnlyInTheJobsGeoFolderIsTakenFromThere) {
    CZulString geo;
    job.getJobGeoFolder(geo);
    const fs::path geoDir(geo.GetString());
    fs::create_directories(geoDir);
    zultest::WriteFileBytes(geoDir / "site.gtx", "geoid");
    {
        auto props = Loaded(true);
        DezJobGeoid g = props->getOptions().geoid;
        g.useGeoid = true;
        g.geoidName = L"Site";
        g.geoidFile = L"\\Storage Card\\Geoids\\site.gtx";
        ASSERT_TRUE(props->setGeoid(g));
        props->onJobClose(nullptr);
    }
    Messages m;
    auto props = Loaded(false);
    EXPECT_TRUE(m.errors.empty());
    EXPECT_TRUE(props->getOptions().geoid.useGeoid);
    EXPECT_EQ(fs::path(props->getOptions().geoid.geoidFile.GetString()), geoDir / "site.gtx");
    // A geoid found nowhere is reported by its file name and keeps its stored name.
    DezJobGeoid g = props->getOptions().geoid;
    g.geoidFile = L"\\Storage Card\\Geoids\\other.gtx";
    ASSERT_TRUE(props->setGeoid(g));
    props->onJobClose(nullptr);
    auto again = Loaded(false);
    ASSERT_EQ(m.errors.size(), 1u);
    EXPECT_NE(m.errors[0].find(L"\"other.gtx\""), std::wstring::npos);
    EXPECT_EQ(again->getOptions().geoid.geoidFile, CZulString(L"\\Storage Card\\Geoids\\other.gtx"));
    again->onJobClose(nullptr);
}

TEST_F(JobProps, AChangeTheSectionEqualityHidesIsStillStored) {
    {
        auto props = Loaded(true);
        DezJobCoordSystem cs = props->getOptions().coordSystem;
        cs.b_326 = !cs.b_326; // left out of the section's equality
        ASSERT_TRUE(cs == props->getOptions().coordSystem);
        EXPECT_TRUE(props->setCoordSystem(cs, false));
        EXPECT_EQ(props->getOptions().coordSystem.b_326, cs.b_326);
        props->onJobClose(nullptr);
    }
    auto again = Loaded(false);
    EXPECT_EQ(again->getOptions().coordSystem.b_326, !DezJobOptions().coordSystem.b_326);
    again->onJobClose(nullptr);
}
