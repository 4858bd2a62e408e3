// Angle-set classes: the store, the cursor and the filling from the predefined classes file.
#include "jobstore/observations/TsAngleSetClasses.h"
#include "jobstore/observations/TsOccups.h"
#include "obs_test_env.h"

using zul_text::CZulString;

namespace {
DezDb_tblTsAngleSetClasses_row Class(const wchar_t* name, bool editable = true) {
    DezDb_tblTsAngleSetClasses_row r;
    r.Name = name;
    r.EnableEdit = editable;
    r.HAngleCount = 1.5;
    r.VAngleCount = 2.0;
    r.DistanceCount = 3.0;
    r.HAngleTolerance = 5.0;
    return r;
}

CZulString WriteClasses(const std::string& body) {
    const auto file = zultest::FreshDir() / "PredefinedClasses.xml";
    zultest::WriteFileBytes(file, "<?xml version=\"1.0\"?>\n<ClassDefined>\n" + body + "</ClassDefined>\n");
    return zul_text::FromUtf8(file.string());
}
} // namespace

TEST(AngleSetClasses, SaveFindUpdateAndDelete) {
    ObsJob j;
    CDbxTsAngleSetClasses_rwdc store(&j.job);
    DezDb_tblTsAngleSetClasses_row r = Class(L"Fine");
    const int key = store.Save(r);
    ASSERT_GT(key, 0);
    EXPECT_EQ(j.real(L"select HAngleCount from tblTsAngleSetClasses"), 1.5);
    EXPECT_TRUE(j.isNull(L"select DoubleHAngleTolerance from tblTsAngleSetClasses"));

    DezDb_tblTsAngleSetClasses_row found;
    ASSERT_TRUE(store.FindByName(L"FINE", &found));
    EXPECT_EQ(found.key, key);
    EXPECT_EQ(found.Name, CZulString(L"Fine"));
    EXPECT_TRUE(found.HAngleTolerance.HasValue());
    EXPECT_FALSE(found.DoubleHAngleTolerance.HasValue());

    found.HAngleTolerance = 7.0;
    found.EnableEdit = false; // an update never changes it
    EXPECT_EQ(store.Save(found), key);
    EXPECT_EQ(j.real(L"select HAngleTolerance from tblTsAngleSetClasses"), 7.0);
    EXPECT_EQ(j.scalar(L"select EnableEdit from tblTsAngleSetClasses"), 1);

    DezDb_tblTsAngleSetClasses_row missing = Class(L"Nowhere");
    missing.key = key + 50;
    EXPECT_EQ(store.Save(missing), 0);
    EXPECT_FALSE(store.FindByKey(key + 50, nullptr));
    EXPECT_TRUE(store.FindByKey(key, nullptr));

    // A class an occupation names stays.
    CDbxTsOccups_rw occ(&j.job);
    ASSERT_TRUE(occ.StartOccupation(0, TTsOccupSetup(), false));
    occ.SetAngleSetClass(key);
    ASSERT_TRUE(occ.UpdateCurrent());
    zul_trace::CLogCapture log;
    EXPECT_FALSE(store.Delete(key));
    EXPECT_TRUE(store.FindByKey(key, nullptr));
    EXPECT_TRUE(store.Delete(key + 50));

    // A read-only class cannot be renamed.
    DezDb_tblTsAngleSetClasses_row fixed = Class(L"Fixed", false);
    fixed.key = store.Save(fixed);
    ASSERT_GT(fixed.key, 0);
    fixed.Name = L"Renamed";
    EXPECT_EQ(store.Save(fixed), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsAngleSetClasses where Name='Fixed'"), 1);
}

TEST(AngleSetClasses, FilledFromThePredefinedClassesFileOnlyWhenEmpty) {
    ObsJob j;
    const CZulString file = WriteClasses(
        "<ClassInfo><Info AngleUnits=\"sec\" DistUnits=\"mm\" Min=\"1\" Max=\"50\"/></ClassInfo>\n"
        "<PredefinedClass>\n"
        " <Class Name=\"Standard\" EnableEdit=\"false\">\n"
        "  <NumSets HAngleCount=\"2\" VAngleCount=\"2\" DistanceCount=\"1\" ReadingDistanceCount=\"3\"/>\n"
        "  <Tolerances HAngleTolerance=\"5\" DistanceEachSetsTolerance=\"0.003\"/>\n"
        " </Class>\n"
        " <Class Name=\"Own\" EnableEdit=\"TRUE\"/>\n"
        "</PredefinedClass>\n");
    ASSERT_TRUE(EnsureDefaultAngleSetClasses(&j.job, &file));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsAngleSetClasses"), 2);

    CDbxTsAngleSetClasses_r cursor(&j.job);
    struct Expect {
        const wchar_t* name;
        bool editable;
        double h;
        bool hasReading;
        bool hasEach;
    } expected[] = {{L"Standard", false, 2.0, true, true}, {L"Own", true, 0.0, false, false}};
    int seen = 0;
    for (; !cursor.IsEof(); cursor.moveToNext(), ++seen) {
        ASSERT_LT(seen, 2);
        DezDb_tblTsAngleSetClasses_row r;
        ASSERT_TRUE(cursor.ReadCurrent(r));
        const Expect& e = expected[seen];
        EXPECT_EQ(r.Name, CZulString(e.name));
        EXPECT_EQ(r.EnableEdit, e.editable);
        EXPECT_EQ(r.HAngleCount, e.h);
        EXPECT_EQ(r.ReadingDistanceCount.HasValue(), e.hasReading);
        EXPECT_EQ(r.DistanceEachSetsTolerance.HasValue(), e.hasEach);
    }
    EXPECT_EQ(seen, 2);

    // A table with classes reads no file, even one that does not exist.
    const CZulString none = L"/nonexistent/PredefinedClasses.xml";
    EXPECT_TRUE(EnsureDefaultAngleSetClasses(&j.job, &none));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsAngleSetClasses"), 2);
}

TEST(AngleSetClasses, NoFileOnAnEmptyJobInsertsNothing) {
    ObsJob j;
    const CZulString none = L"/nonexistent/PredefinedClasses.xml";
    zul_trace::CLogCapture log;
    EXPECT_FALSE(EnsureDefaultAngleSetClasses(&j.job, &none));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsAngleSetClasses"), 0);
}

TEST(AngleSetClasses, ANewJobGetsTheInstalledClasses) {
    ObsJob j;
    ASSERT_EQ(j.scalar(L"select count(*) from tblTsAngleSetClasses"), 0);
    zul_trace::CLogCapture log;
    ASSERT_TRUE(EnsureDefaultAngleSetClasses(&j.job));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED"), 0u);
    struct Expect {
        const wchar_t* name;
        bool editable;
        double sets; // horizontal, vertical and distance sets alike
        double tolerances[7];
    } expected[] = {
        {L"1 Set", false, 1.0, {1.0, 10.0, 20.0, 10.0, 10.0, 0.005, 0.003}},
        {L"2 Sets", false, 2.0, {1.0, 5.0, 10.0, 5.0, 5.0, 0.003, 0.002}},
        {L"4 Sets", false, 4.0, {1.0, 3.0, 6.0, 3.0, 3.0, 0.002, 0.001}},
        {L"User", true, 2.0, {1.0, 5.0, 10.0, 5.0, 5.0, 0.003, 0.002}},
    };
    CDbxTsAngleSetClasses_r cursor(&j.job);
    size_t seen = 0;
    for (; !cursor.IsEof(); cursor.moveToNext(), ++seen) {
        ASSERT_LT(seen, std::size(expected));
        DezDb_tblTsAngleSetClasses_row r;
        ASSERT_TRUE(cursor.ReadCurrent(r));
        const Expect& e = expected[seen];
        EXPECT_EQ(r.Name, CZulString(e.name));
        EXPECT_EQ(r.EnableEdit, e.editable) << seen;
        EXPECT_EQ(r.HAngleCount, e.sets) << seen;
        EXPECT_EQ(r.VAngleCount, e.sets) << seen;
        EXPECT_EQ(r.DistanceCount, e.sets) << seen;
        const zul_core::nullable<double>* optional[] = {&r.ReadingDistanceCount,  &r.HAngleTolerance,
                                                        &r.DoubleHAngleTolerance, &r.HAngleSetsTolerance,
                                                        &r.VAngleCorrection,      &r.DistanceSetsTolerance,
                                                        &r.DistanceEachSetsTolerance};
        for (int i = 0; i < 7; ++i) {
            ASSERT_TRUE(optional[i]->HasValue()) << seen << " " << i;
            EXPECT_EQ(optional[i]->Value(), e.tolerances[i]) << seen << " " << i;
        }
    }
    EXPECT_EQ(seen, std::size(expected));
    // The class list of the job is filled once.
    ASSERT_TRUE(EnsureDefaultAngleSetClasses(&j.job));
    EXPECT_EQ(j.scalar(L"select count(*) from tblTsAngleSetClasses"), 4);
}
