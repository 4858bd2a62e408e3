// Questions screens ask about a point's stored codes: surfaces and control codes.
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/core/JoxCsx.h"
#include "ptcodekit/CodeFuncs.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;
using zul_text::CZulString;

namespace {

struct TStoredCode {
    const wchar_t* name;
    const wchar_t* ctrl1;
    const wchar_t* ctrl2;
};

class PointCodes : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        job = OpenJob();
        // Plain: no surface use; Tree: in surfaces; Fence: a breakline; Pond: an exclusion area.
        for (auto [name, type, flags] : {std::tuple{L"Plain", 1, 0}, std::tuple{L"Tree", 0, 1},
                                         std::tuple{L"Fence", 1, 3}, std::tuple{L"Pond", 2, 5}}) {
            Jox::CCodeDef code{name};
            ASSERT_TRUE(code.setCodeType(type));
            ASSERT_TRUE(code.setSurfaceFlags(flags, false));
            ASSERT_GT(job->getCodeDefs()->addCode(code, name, L""), 0);
        }
    }
    // A surveyed point with the codes stored in this order; its id.
    int StorePoint(std::initializer_list<TStoredCode> stored) {
        SQLite::CDbConnection* c = job->getConnection();
        const int system = job->getDatasets()->getDefaultSystemId();
        CZulString sql;
        sql.Format(L"INSERT INTO tblStations(StationType,C1,C2,C3,fkeyDataset) VALUES (1,1.0,2.0,3.0,%d)", system);
        EXPECT_TRUE(c->execute_query(sql.c_str()));
        const int station = c->getLastCreatedRowId();
        sql.Format(L"INSERT INTO tblSoPoints(Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType) "
                   L"VALUES ('P%d',2,%d,1.0,2.0,3.0,%d,1)",
                   ++m_points, station, system);
        EXPECT_TRUE(c->execute_query(sql.c_str()));
        const int point = c->getLastCreatedRowId();
        CCodesAttrValsWithDefs codes(job);
        for (const TStoredCode& s : stored) {
            CAttrValsForCode* entry = codes.addCode(JobCode(s.name), L"");
            EXPECT_NE(entry, nullptr) << Narrow(s.name);
            if (entry) entry->setCtrlCodes(s.ctrl1, s.ctrl2);
        }
        EXPECT_TRUE(codes.saveCodes(point, false, false));
        return point;
    }
    VeltraJob* job = nullptr;
    int m_points = 0;
};

TEST_F(PointCodes, SurfaceUseOfAnyStoredCode) {
    const int none = StorePoint({});
    const int plain = StorePoint({{L"Plain", L"", L""}});
    const int tree = StorePoint({{L"Tree", L"", L""}});
    const int fence = StorePoint({{L"Fence", L"", L""}});
    const int plainPond = StorePoint({{L"Plain", L"", L""}, {L"Pond", L"", L""}});
    struct {
        int point;
        int mask;
        bool expected;
    } cases[] = {
        {none, 7, false},     {plain, 7, false},    {tree, 1, true},      {tree, 6, false},
        {fence, 2, true},     {fence, 4, false},    {plainPond, 4, true}, {plainPond, 2, false},
        {plainPond, 1, true}, {plainPond, 0, false}, {999999, 7, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointHasSurfaceCode(c.point, c.mask, job), c.expected) << c.point << " mask " << c.mask;
    EXPECT_TRUE(PointHasSurfaceCode(tree, 1, nullptr)) << "the open job";
}

TEST_F(PointCodes, OnlyTheFirstControlCodeOfEachCodeCounts) {
    const int none = StorePoint({});
    const int bare = StorePoint({{L"Fence", L"", L""}});
    const int arc = StorePoint({{L"Fence", L"AS", L"AE"}});
    const int second = StorePoint({{L"Fence", L"C", L""}, {L"Pond", L"/r", L""}});
    const int unknown = StorePoint({{L"Fence", L"XY", L""}});
    struct {
        int point;
        int kind;
        bool expected;
    } cases[] = {
        {none, 0, false},   {bare, 0, true},    {bare, 1, false},   {arc, 1, true},      {arc, 2, false},
        {arc, 0, false},    {second, 4, true},  {second, 3, true},  {second, 0, false},  {unknown, 0, false},
        {unknown, 1, false}, {999999, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointHasControlCode(c.point, c.kind, job), c.expected) << c.point << " kind " << c.kind;
}

TEST_F(PointCodes, NoJobNoCodes) {
    const int tree = StorePoint({{L"Tree", L"", L""}});
    CloseJob();
    EXPECT_FALSE(PointHasSurfaceCode(tree, 1, nullptr));
    EXPECT_FALSE(PointHasControlCode(tree, 0, nullptr));
}

} // namespace
