// Tape dimensions and missing-line measurements.
#include "jobstore/observations/TapeMlm.h"
#include "obs_test_env.h"

TEST(TapeDimensions, PairsAndMeasurements) {
    ObsJob j;
    const auto [p1, s1] = j.addPoint(L"A");
    const auto [p2, s2] = j.addPoint(L"B");
    const auto [p3, s3] = j.addPoint(L"C");
    (void)s1, (void)s2;
    CDezDbxTapeDimPts pairs(&j.job);
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(pairs.addMeasurement(s3, 4.0));
        EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
        struct Refused {
            int first, second;
        } refused[] = {{0, p2}, {p1, 0}, {p1, p1}};
        for (const auto& r : refused) EXPECT_FALSE(pairs.setCurrentPair(r.first, r.second));
        EXPECT_EQ(j.scalar(L"select count(*) from tblTapeDimensionPts"), 0);
    }
    ASSERT_TRUE(pairs.setCurrentPair(p1, p2));
    const int firstPair = pairs.getKey();
    ASSERT_TRUE(pairs.setCurrentPair(p1, p2));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTapeDimensionPts"), 1);
    ASSERT_TRUE(pairs.addMeasurement(s3, 4.0));
    ASSERT_TRUE(pairs.addMeasurement(s3, 4.5));
    ASSERT_TRUE(pairs.setCurrentPair(p2, p1));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTapeDimensionPts"), 2);
    ASSERT_TRUE(pairs.addMeasurement(s3, 5.0));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTapeDimensionMeas where fkeyTapeDimensionPts=" +
                       std::to_wstring(firstPair)),
              2);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=11 and MeasType=2"), 3);

    CDbxTapeDimensionMeas_rw meas(&j.job);
    const int hub = j.scalar(L"select min(fkeyCrdRawMeas) from tblTapeDimensionMeas");
    ASSERT_TRUE(meas.loadByRawMeas(hub));
    meas.row()[3].setDouble(4.25);
    ASSERT_TRUE(meas.save());
    EXPECT_EQ(j.real(L"select TapeMeas from tblTapeDimensionMeas where fkeyCrdRawMeas=" + std::to_wstring(hub)), 4.25);
    EXPECT_EQ(j.scalar(L"select count(*) from tblTapeDimensionMeas where TapeMeas=4.25"), 1);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(meas.loadByRawMeas(hub + 100));
    // A measurement row that is not stored is not saved.
    meas.row()[4].setInt(hub + 100);
    EXPECT_FALSE(meas.save());

    ASSERT_TRUE(pairs.loadById(firstPair));
    EXPECT_EQ(pairs.getFirstPt(), p1);
    EXPECT_FALSE(pairs.loadById(firstPair + 10));
}

TEST(MissingLines, AddLoadSaveAndTime) {
    ObsJob j;
    const auto [p1, s1] = j.addPoint(L"A");
    const auto [p2, s2] = j.addPoint(L"B");
    (void)s1, (void)s2;
    CDbxMLM_rw mlm(&j.job);
    {
        zul_trace::CLogCapture log;
        EXPECT_EQ(mlm.getTime(), -2147483648.0);
        EXPECT_FALSE(mlm.add(1.0, 2.0, 3.0, nullptr, p1, p2));
        EXPECT_EQ(Asserts(log, L"DezDbxMLM"), 2u);
        EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), 0);
    }
    const double t = 1700000500.0;
    ASSERT_TRUE(mlm.add(10.0, -1.0, 10.05, &t, p1, p2));
    ASSERT_TRUE(mlm.add(20.0, 1.0, 20.02, &t, p2, p1));
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=10 and SecondsFrom1970=1700000500"), 2);
    const int hub = j.scalar(L"select min(fkeyCrdRawMeas) from tblMissingLineMeas");

    CDbxMLM_rw reader(&j.job);
    ASSERT_TRUE(reader.loadByRawMeas(hub));
    EXPECT_EQ(reader.getTime(), t);
    double vd = 0.0;
    ASSERT_TRUE(zul_obs::ReadDouble(reader.row(), 4, vd));
    EXPECT_EQ(vd, -1.0);
    reader.row()[5].setDouble(10.5);
    ASSERT_TRUE(reader.save());
    EXPECT_EQ(j.scalar(L"select count(*) from tblMissingLineMeas where dSD=10.5"), 1);
    EXPECT_EQ(j.real(L"select dSD from tblMissingLineMeas where fkeyCrdRawMeas<>" + std::to_wstring(hub)), 20.02);
    zul_trace::CLogCapture log;
    reader.row()[6].setInt(hub + 100);
    EXPECT_FALSE(reader.save());
}
