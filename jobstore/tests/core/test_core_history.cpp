// The job history log: the file beside the job, its records and the events of the stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobHistory.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/observations/TapeMlm.h"
#include "jobstore/observations/TsOccups.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
// The file's UTF-16LE text after its byte-order mark, narrowed (the records are ASCII).
std::string HistoryText(const fs::path& jobPath) {
    const fs::path path = jobPath.parent_path() / jobPath.stem() / "jobhistory.xml";
    const std::string bytes = zultest::ReadFileBytes(path);
    std::string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
    return text;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void SwitchHistory(VeltraJob& job, bool on) {
    DezJobOptions options = job.getProperties()->getOptions();
    options.single.historyEnabled = on;
    ASSERT_TRUE(job.getProperties()->setSection70(options, true));
}

struct HistoryJob : ::testing::Test {
    void SetUp() override {
        path = zultest::FreshDir() / "hist.vqr";
        ASSERT_TRUE(job.open(zultest::W(path).c_str()));
    }
    fs::path path;
    VeltraJob job;
};
} // namespace

TEST(JobHistoryTexts, AttributesValuesAndShots) {
    using namespace zul_jobhistory;
    CZulString t;
    AddLeadingAttribute(t, L"Name", CZulString());
    EXPECT_EQ(t, CZulString());
    AddLeadingAttribute(t, L"Name", L"J<1>\"");
    AddAttribute(t, L"Author", L"");
    AddYesNo(t, L"SLANT", true);
    EXPECT_EQ(t, CZulString(L"Name=\"J<1>\"\" Author=\"\" SLANT=\"Yes\""));
    zul_trace::CLogCapture log;
    CZulString n;
    AddAttribute(n, L"Z", nullptr);
    EXPECT_EQ(n, CZulString(L"Z=NULL"));
    EXPECT_EQ(DistanceText(1.23456), CZulString(L"1.2346"));
    struct Case {
        int kind;
        bool x, y, z;
    } cases[] = {{0, true, true, false}, {1, true, true, true},  {2, true, true, true},  {4, true, true, true},
                 {6, false, false, true}, {7, false, true, true}, {9, false, false, false}};
    for (const auto& c : cases) {
        const std::wstring s = ShotText(c.kind, 10.0, 20.0, 30.0).str();
        EXPECT_EQ(s.find(L"X=\"\"") == std::wstring::npos, c.x) << c.kind;
        EXPECT_EQ(s.find(L"Y=\"\"") == std::wstring::npos, c.y) << c.kind;
        EXPECT_EQ(s.find(L"Z=\"\"") == std::wstring::npos, c.z) << c.kind;
    }
    TCoords c;
    c.c[0] = 1.0, c.c[1] = 2.0, c.c[2] = 3.0;
    EXPECT_EQ(CoordinatesText(c, 4), CZulString(L"CrdType=\"NEH\" X=\"1.0000\" Y=\"2.0000\" Z=\"3.0000\""));
    EXPECT_EQ(CoordinatesText(c, 0), CZulString(L"CrdType=\"XYZ\" X=\"1.0000\" Y=\"2.0000\" Z=\"3.0000\""));
    EXPECT_EQ(CoordinatesText(c, 7), CZulString());
}

TEST_F(HistoryJob, OffWritesNothing) {
    ASSERT_TRUE(job.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true));
    EXPECT_FALSE(job.getJobHistory()->IsEnabled());
    CZulString file;
    job.getHistoryFilePath(file);
    EXPECT_FALSE(fs::exists(zul_text::ToUtf8(file).c_str()));
}

TEST_F(HistoryJob, OpeningsAppendInsideOneRootAndStoresLogTheirEvents) {
    SwitchHistory(job, true);
    ASSERT_TRUE(job.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true));
    ASSERT_TRUE(job.getJobHistory()->IsEnabled());

    CDbxTsOccups_rw occ(&job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    TTsShotValues shot;
    shot.h = 45.0, shot.v = 90.0, shot.d = 10.0, shot.prismMode = 1, shot.aFlag = 0x13, shot.time = 1.0e9;
    ASSERT_TRUE(occ.AddShot(shot));
    CDbxMLM_rw mlm(&job);
    const double t = 1.0e9;
    ASSERT_TRUE(mlm.add(1.0, 2.0, 3.0, &t, 0, 0));
    job.close();

    std::string text = HistoryText(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\r\n<DrevikJobHistory>\r\n", 0), 0u);
    EXPECT_EQ(Count(text, "<Type>JobInfo</Type>"), 1u);
    EXPECT_EQ(Count(text, "<Type>JobUnits</Type>"), 1u);
    EXPECT_EQ(Count(text, "<Type>JobOpened</Type>"), 1u);
    EXPECT_EQ(Count(text, "<Type>RawTSAdded</Type>"), 1u);
    EXPECT_EQ(Count(text, "<Type>RawMLMAdded</Type>"), 1u);
    EXPECT_EQ(Count(text, "  <Content></Content>\r\n"), 1u) << "the JobOpened record";
    EXPECT_EQ(Count(text, "Raw=\"e_SS\""), 1u);
    EXPECT_EQ(Count(text, "<CheckSum>"), 1u);
    EXPECT_LT(text.find("<Type>JobUnits</Type>"), text.find("<Type>JobOpened</Type>"));
    EXPECT_NE(text.find("</DrevikJobHistory>"), std::string::npos);

    // A second opening adds its JobOpened inside the same root, and no second JobInfo.
    VeltraJob again;
    ASSERT_TRUE(again.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true));
    again.close();
    text = HistoryText(path);
    EXPECT_EQ(Count(text, "<DrevikJobHistory>"), 1u);
    EXPECT_EQ(Count(text, "</DrevikJobHistory>"), 1u);
    EXPECT_EQ(Count(text, "<Type>JobOpened</Type>"), 2u);
    EXPECT_EQ(Count(text, "<Type>JobInfo</Type>"), 1u);
    EXPECT_EQ(Count(text, "<CheckSum>"), 2u);
}

TEST_F(HistoryJob, AReplacementCarriesTheOpenFileOn) {
    SwitchHistory(job, true);
    job.getJobHistory()->OpenHistory(true);
    ASSERT_TRUE(job.getJobHistory()->IsEnabled());
    auto* replacement = new CJobHistory(&job);
    job.setJobHistory(replacement);
    EXPECT_EQ(job.getJobHistory(), replacement);
    EXPECT_TRUE(replacement->IsEnabled());
    replacement->PointRestored(L"P\"1", 7);
    job.close();
    const std::string text = HistoryText(path);
    EXPECT_EQ(Count(text, "P\"1 ID=\"7\""), 1u);
    EXPECT_EQ(Count(text, "<CheckSum>"), 1u);
}

TEST_F(HistoryJob, MissingLineEndsAreWrittenWhenThePointCursorFindsThem) {
    SwitchHistory(job, true);
    ASSERT_TRUE(job.checkVersionAndUpgrade(zultest::W(path).c_str(), false, true));
    ASSERT_TRUE(job.getJobHistory()->IsEnabled());
    CZulString sql;
    sql.Format(L"insert into tblStations(Name, C1, C2, C3, fkeyDataset) values ('MLM1', 100.0, 200.0, 5.0, %d)",
               job.getDatasets()->getDefaultSystemId());
    ASSERT_TRUE(job.getConnection()->execute_query(sql));
    const int station = job.getConnection()->getLastCreatedRowId();
    sql.Format(L"insert into tblSoPoints(Name, fkeyStationDef, C1, C2, C3, fkeyDataset) "
               L"values ('MLM1', %d, 100.0, 200.0, 5.0, %d)",
               station, job.getDatasets()->getDefaultSystemId());
    ASSERT_TRUE(job.getConnection()->execute_query(sql));
    const int point = job.getConnection()->getLastCreatedRowId();

    // Both ends known, one end unknown, no ends.
    job.getJobHistory()->RawMLMAdded(1.0, 2.0, 3.0, point, point);
    job.getJobHistory()->RawMLMAdded(1.0, 2.0, 3.0, point + 100, point);
    job.getJobHistory()->RawMLMAdded(1.0, 2.0, 3.0, 0, 0);
    job.close();

    const std::string text = HistoryText(path);
    EXPECT_EQ(Count(text, "<Type>RawMLMAdded</Type>"), 3u);
    EXPECT_EQ(Count(text, "<Pt>"), 3u);
    EXPECT_EQ(Count(text, "Name=\"MLM1\" PtAddInfo=\"First\""), 1u);
    EXPECT_EQ(Count(text, "Name=\"MLM1\" PtAddInfo=\"Second\""), 2u);
    EXPECT_EQ(Count(text, "Shot=\"e_Offset\""), 3u);
}
