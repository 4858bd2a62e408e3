#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEJobHistory.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieUtils/IEImporter.h"

namespace fs = std::filesystem;

namespace {

class JobHistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("xchg_history_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        g_IECancelRequested = 0;
    }
    void TearDown() override {
        g_IECancelRequested = 0;
        fs::remove_all(m_dir);
    }

    CZulString Write(const std::string& body, const char* root = "DrevikJobHistory") {
        const fs::path path = m_dir / "job.xml";
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" << root << ">\n" << body << "</" << root << ">\n";
        return CZulString(path.wstring().c_str());
    }

    static std::string Table(const char* date, const char* type, const std::string& content) {
        return std::string("<Table><Date>") + date + "</Date><Type>" + type + "</Type><Content>" + content +
               "</Content></Table>\n";
    }

    static int OwnedCount(const CIEJobHistory& h) {
        return h.GetRawRecordCount() + h.GetSetupStateCount() + h.GetUnitStateCount() + h.GetBacksightCount() +
               h.GetOccupationCount();
    }

    fs::path m_dir;
};

const std::string kPoint =
    "<Station Name=\"101\" X=\"10\" Y=\"20\" Z=\"3\"/><Code Name=\"CL\" String=\"1\"/><Attrib/>"
    "<Item Name=\"Kind\" Value=\"Oak\"/><Data Shot=\"e_HVS\" X=\"90\" Y=\"91.5\" Z=\"12.25\" RodHt=\"1.8\"/>";

} // namespace

TEST_F(JobHistoryFile, AnotherRootIsNoHistory) {
    CIEJobHistory history;
    EXPECT_EQ(history.Load(Write(Table("07/04/2014 10:00:00", "JobInfo", "<Job Name=\"J\"/>"), "OtherRoot")), -11);
    EXPECT_TRUE(history.GetRecords().empty());
    EXPECT_EQ(OwnedCount(history), 0);
}

TEST_F(JobHistoryFile, FilesThatCannotBeRead) {
    CIEJobHistory history;
    EXPECT_EQ(history.Load(CZulString((m_dir / "missing.xml").wstring().c_str())), -16);
    const fs::path broken = m_dir / "broken.xml";
    std::ofstream(broken) << "<DrevikJobHistory><Table>";
    EXPECT_EQ(history.Load(CZulString(broken.wstring().c_str())), -11);
    // Type before Date: records read before stay.
    const std::string body = Table("07/04/2014 10:00:00", "Note", "") +
                             "<Table><Type>JobInfo</Type><Date>07/04/2014</Date><Content/></Table>";
    CIEJobHistory partial;
    EXPECT_EQ(partial.Load(Write(body)), -11);
    EXPECT_EQ(partial.GetRecords().size(), 1u);
}

TEST_F(JobHistoryFile, RawShotBeforeAnyPointEmptiesTheConvertedLists) {
    const std::string body = Table("07/04/2014 10:00:00", "JobInfo", "<Job Name=\"J\" Product=\"F\"/>") +
                             Table("07/04/2014 10:01:00", "OccupationChanged", "<Station Name=\"S\" X=\"1\"/>") +
                             Table("07/04/2014 10:02:00", "RawTSAdded", "<Type>ERawMeasShotTsSideShot</Type>") +
                             Table("07/04/2014 10:03:00", "PointAdded", kPoint);
    CIEJobHistory history;
    EXPECT_EQ(history.Load(Write(body)), -11);
    EXPECT_EQ(history.GetRecords().size(), 4u);
    EXPECT_EQ(history.GetRawRecordCount(), 0);
    EXPECT_EQ(history.GetSetupStateCount(), 0);
    EXPECT_EQ(history.GetUnitStateCount(), 0);
    EXPECT_EQ(history.GetBacksightCount(), 0);
    EXPECT_EQ(history.GetOccupationCount(), 0);
}

TEST_F(JobHistoryFile, SetupStatesAreKeptOnce) {
    const std::string job = "<Job Name=\"J\" Product=\"F\" Version=\"1.0\" Author=\"Ann\"/>";
    const std::string body =
        Table("07/04/2014 10:00:00", "JobInfo", job) + Table("07/04/2014 10:00:01", "JobInfo", job) +
        Table("07/04/2014 10:00:02", "InstrumentParams", "<Params T=\"21.5\" P=\"1013.25\" InstrHeight=\"1.6\"/>") +
        Table("07/04/2014 10:00:03", "JobInfo", "<Job Name=\"J\" Product=\"F\" Version=\"2.0\" Author=\"Ann\"/>");
    CIEJobHistory history;
    ASSERT_EQ(history.Load(Write(body)), 19);
    ASSERT_EQ(history.GetSetupStateCount(), 3);
    EXPECT_EQ(history.GetSetupState(0)->GetVersion(), CZulString(L"1.0"));
    const CIESetupState* last = history.GetSetupState(2);
    EXPECT_EQ(last->GetVersion(), CZulString(L"2.0"));
    EXPECT_EQ(last->GetTemperature(), 21.5);
    EXPECT_EQ(last->GetPressure(), 1013.25);
    EXPECT_EQ(last->GetInstrumentHeight(), 1.6);
    EXPECT_EQ(history.GetSetupState(3), nullptr);
}

TEST_F(JobHistoryFile, RawShotWithItsStatesAndCodes) {
    CIEDataDictionary dictionary;
    const std::string body =
        Table("07/04/2014 09:00:00", "JobUnits",
              "<Units Distance=\"US Feet\" Angles=\"Gon\" Pressure=\"hPa\" Temperature=\"Fahrenheit\"/>") +
        Table("07/04/2014 09:10:00", "OccupationChanged", "<Station Name=\"OCC\" X=\"1\" Y=\"2\" Z=\"3\"/>") +
        Table("07/04/2014 09:20:00", "BackSightChanged",
              "<Station Name=\"BS\"/><Params BSAngleCalc=\"45.5\" BSAngleMeas=\"45.25\"/>") +
        Table("07/04/2014 09:30:00", "PointAdded", kPoint) +
        Table("07/04/2014 09:30:01", "RawTSAdded", "<Type>ERawMeasShotTsSideShot</Type><Type>Unknown</Type>") +
        Table("07/04/2014 09:40:00", "Other", "<Anything A=\"1\"/>");
    CIEJobHistory history(&dictionary);
    ASSERT_EQ(history.Load(Write(body)), 19);
    EXPECT_EQ(history.GetRecords().size(), 6u);
    ASSERT_EQ(history.GetRawRecordCount(), 1);
    auto* shot = dynamic_cast<CIETSRawSS*>(history.GetRawRecord(0));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetName(), CZulString(L"101"));
    EXPECT_EQ(shot->GetHeight(), 1.8);
    ASSERT_NE(shot->GetMeasurement(), nullptr);
    EXPECT_EQ(shot->GetMeasurement()->GetValue(0), 90.0);
    EXPECT_EQ(shot->GetMeasurement()->GetValue(1), 91.5);
    EXPECT_EQ(shot->GetMeasurement()->GetValue(2), 12.25);
    EXPECT_EQ(shot->GetTime(), CIEJobHistory::ParseDate(L"07/04/2014 09:30:00"));
    ASSERT_EQ(shot->GetCodeCount(), 1);
    EXPECT_EQ(shot->GetCode(0)->GetDictionaryCode(), dictionary.FindCode(L"CL"));
    EXPECT_EQ(shot->GetCode(0)->GetAttributeValueByName(L"Kind"), CZulString(L"Oak"));
    EXPECT_EQ(shot->GetOccupationStation(), history.GetOccupation(0));
    EXPECT_EQ(shot->GetBacksightRecord(), history.GetBacksight(0));
    EXPECT_EQ(history.GetBacksight(0)->GetBSAngleCalc(), 45.5);
    ASSERT_EQ(history.GetUnitStateCount(), 1);
    const CIEUnitState* units = shot->GetUnitState();
    ASSERT_EQ(units, history.GetUnitState(0));
    EXPECT_EQ(units->GetDistanceUnit(), 1);
    EXPECT_EQ(units->GetAngleUnit(), 3);
    EXPECT_EQ(units->GetPressureUnit(), 1);
    EXPECT_EQ(units->GetTemperatureUnit(), 0);

    // A copy links its records to its own states.
    CIEJobHistory copy(history);
    ASSERT_EQ(copy.GetRawRecordCount(), 1);
    auto* copied = dynamic_cast<CIETSRawSS*>(copy.GetRawRecord(0));
    EXPECT_EQ(copied->GetUnitState(), copy.GetUnitState(0));
    EXPECT_NE(copied->GetUnitState(), units);

    // The dataset owns the history it is given.
    CIEDataset dataset(L"D");
    dataset.SetJobHistory(new CIEJobHistory(history));
    EXPECT_EQ(dataset.GetJobHistory()->GetRawRecordCount(), 1);
}

TEST_F(JobHistoryFile, CancelledLoadSaysSo) {
    std::string body;
    for (int i = 0; i < 3; ++i) body += Table("07/04/2014 10:00:00", "Note", "");
    g_IECancelRequested = 1;
    CIEJobHistory history;
    EXPECT_EQ(history.Load(Write(body)), -17);
    EXPECT_EQ(OwnedCount(history), 0);
    g_IECancelRequested = 0;
    EXPECT_EQ(history.Load(Write(body)), 19);
}

TEST(JobHistoryTables, UnitAndUseNames) {
    EXPECT_EQ(CIEJobHistory::AngleUnitFromName(L"Degrees"), 4);
    EXPECT_EQ(CIEJobHistory::AngleUnitFromName(L"Gon"), 3);
    EXPECT_EQ(CIEJobHistory::AngleUnitFromName(L"Grads"), 1);
    EXPECT_EQ(CIEJobHistory::DistanceUnitFromName(L"IFeet and Inches"), 4);
    EXPECT_EQ(CIEJobHistory::DistanceUnitFromName(L"feet"), 0);
    EXPECT_EQ(CIEJobHistory::PressureUnitFromName(L"mbar"), 3);
    EXPECT_EQ(CIEJobHistory::TemperatureUnitFromName(L"Kelvin"), 1);
    EXPECT_EQ(CIEJobHistory::ShotDataTypeFromName(L"e_BRGAZ"), 5);
    EXPECT_EQ(CIEJobHistory::ShotDataTypeFromName(L"x"), -1);
    EXPECT_EQ(CIEJobHistory::ShotTypeFromName(L"ERawMeasShotTsPlaneAndCornerOffset"), 8);
    EXPECT_EQ(CIEJobHistory::DimensionFromName(L"3D"), 2);
    EXPECT_EQ(CIEJobHistory::DimensionFromName(L"4D"), 3);
    zul_trace::CLogCapture log;
    EXPECT_EQ(CIEJobHistory::ResectionUseFromName(L"-VSD"), 6);
    EXPECT_EQ(xchgtest::Checks(log, L"IEJobHistory"), 0u);
    EXPECT_EQ(CIEJobHistory::ResectionUseFromName(L"H-S-"), 7);
    EXPECT_EQ(xchgtest::Checks(log, L"IEJobHistory"), 1u);
}

TEST(JobHistoryDate, UtcReadInTheLocalZone) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC-2", 1);
    tzset();
    const zul_util::CZulTime time = CIEJobHistory::ParseDate(L"07/04/2014 23:30:00");
    EXPECT_EQ(time.GetYear(), 2014);
    EXPECT_EQ(time.GetMonth(), 7);
    EXPECT_EQ(time.GetDay(), 5);
    EXPECT_EQ(time.GetHour(), 1);
    EXPECT_EQ(time.GetMinute(), 30);
    EXPECT_EQ(time.GetSecond(), 0);
    // A date that does not scan is no time, not one made of unset fields.
    for (const wchar_t* text : {L"", L"yesterday", L"07/04/2014", L"07/04/2014 23:30", L"13/45/2014 23:30:00"})
        EXPECT_FALSE(CIEJobHistory::ParseDate(text).IsSet()) << text;
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
