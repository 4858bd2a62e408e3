#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEOrientationJob.h"
#include "xchglib/ieObjects/IEReports.h"
#include "xchglib/ieObjects/IEScanningSession.h"

using xchgtest::Counted;

TEST(FindChainage, ValuesAndCut) {
    CIEFindChainageRecord record;
    EXPECT_FALSE(record.IsCutSet());
    record.SetValue(5, 0.0);
    EXPECT_TRUE(record.IsCutSet());
    for (int index : {7, -1}) {
        record.SetValue(index, 3.0);
        EXPECT_EQ(record.GetValue(index), 0.0) << index;
    }
    for (int i = 0; i < CIEFindChainageRecord::VALUE_COUNT; ++i) EXPECT_EQ(record.GetValue(i), 0.0) << i;

    int deletions = 0;
    auto report = std::make_unique<CIEFindChainageReport>();
    report->SetRoadName(L"Main");
    report->AddRecord(new Counted<CIEFindChainageRecord>(deletions));
    report->AddRecord(new Counted<CIEFindChainageRecord>(deletions));
    report->AddRecord(nullptr);
    EXPECT_EQ(report->GetRecordCount(), 2);
    EXPECT_EQ(report->GetRecord(2), nullptr);
    auto copy = std::make_unique<CIEFindChainageReport>(*report);
    EXPECT_EQ(copy->GetRoadName(), CZulString(L"Main"));
    EXPECT_NE(copy->GetRecord(0), report->GetRecord(0));
    copy.reset();
    EXPECT_EQ(deletions, 0);
    report.reset();
    EXPECT_EQ(deletions, 2);
}

TEST(FieldReport, DateAndTimeTexts) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    CIEFieldReport report;
    EXPECT_TRUE(report.GetCoordinateFlag());
    EXPECT_EQ(report.GetLocation()->GetCoordinateType(), IECS_NOT_SET);
    report.SetCreateTime(zul_util::CZulTime(2014, 7, 5, 1, 30, 0));
    EXPECT_EQ(report.GetCreateDate(), CZulString(L"2014-07-05"));
    EXPECT_EQ(report.GetCreateTimeOfDay(), CZulString(L"01:30:00"));
    std::vector<int> images = {3, 4};
    report.SwapImages(images);
    EXPECT_TRUE(images.empty());
    EXPECT_EQ(report.GetImages().size(), 2u);
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(StakeoutReport, ReadsOutsideTheTable) {
    zul_trace::CLogCapture log;
    CIEStakeoutReport report(CIEStakeoutReport::SR_POINT);
    report.AddColumn(L"Pt");
    auto* row = new CIEStakeoutReportRow();
    row->SetTimeText(L"2014-07-05 01:30");
    report.AddRow(row);
    CZulString text = L"x";
    EXPECT_TRUE(row->GetCellText(text, 0).IsEmpty());
    EXPECT_EQ(row->GetCellKind(-1), 0);
    EXPECT_TRUE(report.GetColumn(text, 1).IsEmpty());
    EXPECT_EQ(report.GetRow(1), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEStakeoutReports"), 4u);
    EXPECT_EQ(report.GetColumn(text, 0), CZulString(L"Pt"));
    EXPECT_EQ(row->GetTimeText(), CZulString(L"2014-07-05 01:30"));
    CIEStakeoutReport copy(report);
    EXPECT_NE(copy.GetRow(0), row);
    EXPECT_EQ(copy.GetKind(), CIEStakeoutReport::SR_POINT);
}

TEST(ScanningSession, PartsSetAgainReplaceTheOldOnes) {
    int deletions = 0;
    auto session = std::make_unique<CIEScanningSession>();
    EXPECT_EQ(session->GetImage(), nullptr);
    EXPECT_EQ(session->GetCamera(), nullptr);
    EXPECT_EQ(session->GetSetup(), nullptr);
    EXPECT_EQ(session->GetOrientationErrors(), nullptr);
    EXPECT_EQ(session->GetScanPointCount(), 0);
    auto* first = new Counted<CIEImage>(deletions);
    session->SetImage(first);
    session->SetImage(first);
    EXPECT_EQ(deletions, 0);
    session->SetImage(new Counted<CIEImage>(deletions));
    EXPECT_EQ(deletions, 1);
    session->AddScanPoint(new Counted<CIEScanPoint>(deletions));
    session->AddControlPoint(L"C1", 1, 2, 3);
    auto copy = std::make_unique<CIEScanningSession>(*session);
    EXPECT_NE(copy->GetImage(), session->GetImage());
    EXPECT_EQ(copy->GetControlPoint(0)->GetName(), CZulString(L"C1"));
    copy.reset();
    EXPECT_EQ(deletions, 1);
    session.reset();
    EXPECT_EQ(deletions, 3);
}

TEST(ScanningSession, IndexesOutsideTheLists) {
    zul_trace::CLogCapture log;
    CIEScanPoint point;
    point.SetText(0, L"w.jpg");
    point.SetText(4, L"x");
    EXPECT_EQ(point.GetText(4), CZulString(L"w.jpg"));
    CIECameraCalibration camera;
    camera.SetPosition(0, 0.0125, 0.0);
    EXPECT_EQ(camera.GetPosition(2).x, 0.0125);
    EXPECT_EQ(camera.GetDistortionParameter(0), 0.0);
    CIEScanningSession session;
    EXPECT_EQ(session.GetScanPoint(-1), nullptr);
    EXPECT_EQ(session.GetControlPoint(0), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEScanningSession"), 5u);
}

TEST(OrientationJob, GettersOutsideTheLists) {
    zul_trace::CLogCapture log;
    CIEOrientationJob job;
    job.AddOccupation(new CIEOrientationOccupation());
    job.AddPIRRecord(new CIEOrientationPIRRecord());
    struct {
        int index;
        bool found;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const auto& c : cases) {
        log.Clear();
        EXPECT_EQ(job.GetOccupation(c.index) != nullptr, c.found) << c.index;
        EXPECT_EQ(xchgtest::Checks(log, L"IEOrientationJob, line 229"), c.found ? 0u : 1u) << c.index;
        EXPECT_EQ(job.GetPIRRecord(c.index) != nullptr, c.found) << c.index;
        EXPECT_EQ(xchgtest::Checks(log, L"IEOrientationJob, line 248"), c.found ? 0u : 1u) << c.index;
        EXPECT_EQ(job.GetOccupation(0)->GetMeasuredPoint(c.index - 1), nullptr);
        EXPECT_EQ(xchgtest::Checks(log, L"IEOrientationJob, line 180"), 1u) << c.index;
    }
    log.Clear();
    CIEExteriorOrientation orientation;
    orientation.SetValue(6, 1.0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(orientation.GetValue(i), 0.0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEOrientationJob"), 0u);
    EXPECT_EQ(orientation.GetValue(-1), 0.0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEOrientationJob, line 32"), 1u);
    CIEOrientationCamera camera;
    camera.SetValue(3, 2.0);
    camera.SetOrientationValue(0, 0.125);
    EXPECT_EQ(camera.GetValue(3), 2.0);
    EXPECT_EQ(camera.GetOrientationValue(0), 0.125);
    EXPECT_EQ(camera.GetValue(4), 0.0);
    EXPECT_EQ(xchgtest::Checks(log, L"IEOrientationJob, line 55"), 1u);
}

TEST(OrientationJob, PartsAndCopies) {
    int cameras = 0, points = 0;
    auto job = std::make_unique<CIEOrientationJob>();
    auto* occupation = new CIEOrientationOccupation();
    occupation->SetCamera(new Counted<CIEOrientationCamera>(cameras));
    // A camera set again replaces the one held.
    occupation->SetCamera(new Counted<CIEOrientationCamera>(cameras));
    EXPECT_EQ(cameras, 1);
    occupation->SetCamera(occupation->GetCamera());
    EXPECT_EQ(cameras, 1);
    auto* point = new Counted<CIEOrientationMeasuredPoint>(points);
    EXPECT_EQ(point->GetExteriorOrientation(), nullptr);
    EXPECT_FALSE(point->GetTime().IsSet());
    point->SetExteriorOrientation(new CIEExteriorOrientation());
    occupation->AddMeasuredPoint(point);
    occupation->SetSetup(new CIETSSetup());
    job->AddOccupation(occupation);

    auto copy = std::make_unique<CIEOrientationJob>(*job);
    CIEOrientationOccupation* copied = copy->GetOccupation(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->GetCamera(), occupation->GetCamera());
    EXPECT_NE(copied->GetMeasuredPoint(0)->GetExteriorOrientation(), point->GetExteriorOrientation());
    copy.reset();
    EXPECT_EQ(cameras, 1);
    EXPECT_EQ(points, 0);

    CIEDataset dataset(L"D");
    dataset.AddOrientationJob(job.release());
    EXPECT_EQ(dataset.GetOrientationJobCount(), 1);
}

TEST(DatasetRecords, ReportListsAndTheirGuards) {
    zul_trace::CLogCapture log;
    CIEDataset dataset(L"D");
    EXPECT_EQ(dataset.GetRawData(), nullptr);
    EXPECT_EQ(dataset.GetJobHistory(), nullptr);
    dataset.AddFieldReport(new CIEFieldReport());
    dataset.AddStakeoutReport(new CIEStakeoutReport(1));
    dataset.AddScanningSession(new CIEScanningSession());
    dataset.AddFindChainageReport(new CIEFindChainageReport());
    EXPECT_NE(dataset.GetFieldReport(0), nullptr);
    EXPECT_EQ(dataset.GetFieldReport(1), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEDataset, line 747"), 1u);
    EXPECT_EQ(dataset.GetStakeoutReport(1), nullptr);
    EXPECT_EQ(xchgtest::Checks(log, L"IEDataset, line 724"), 1u);
    EXPECT_EQ(dataset.GetScanningSessionCount(), 1);
    EXPECT_EQ(dataset.GetFindChainageReportCount(), 1);
    EXPECT_EQ(dataset.GetScanningSession(-1), nullptr);
    auto* raw = new CIERawData();
    dataset.SetRawData(raw);
    dataset.SetRawData(raw);
    EXPECT_EQ(dataset.GetRawData(), raw);
}
