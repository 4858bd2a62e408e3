// Point filter sets over a job: selection by code strings, codes, name ranges and patterns,
// each point handed out once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "jobstore/points/PointFilterSets.h"
#include "points_test_job.h"
#include "sqlcore/select_cursor.h"

using zul_text::CZulString;

namespace {
class FilterSetTest : public OpenJobTest {
protected:
    int addCode(const wchar_t* name) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblCodeDefs(nameCode) VALUES ('%ls')", name);
        exec(sql);
        return job->getConnection()->getLastCreatedRowId();
    }
    void link(int point, int code, const wchar_t* text) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblCodesToPts(fkeyPoint, fkeyCodeDef, CodeString) VALUES (%d, %d, '%ls')", point, code,
                   text);
        exec(sql);
    }
    template <class Reader>
    static std::vector<CZulString> drain(Reader* set) {
        std::vector<CZulString> names;
        DbCommonTypes::CFieldValues row;
        while (set->next(row)) {
            CZulString name;
            bool isNull = true;
            EXPECT_TRUE(row.getNullableValue(1, name, isNull));
            names.push_back(name);
        }
        return names;
    }
    bool tableExists(const CZulString& table) {
        CZulString sql;
        sql.Format(L"SELECT name FROM sqlite_temp_master WHERE name = '%ls'", table.c_str());
        SQLite::CSqlSelectFoItr rows(*job->getConnection());
        return rows.open(sql) && !rows.isEof();
    }
};

template <class Reader>
struct Release {
    void operator()(Reader* r) const { r->release(); }
};
template <class Reader>
using SetPtr = std::unique_ptr<Reader, Release<Reader>>;
} // namespace

TEST_F(FilterSetTest, TableNumbersComeFromTwoProcessWideCounters) {
    SetPtr<IPointFilterByCodes> a(CreatePointFilterByCodes(*job->getConnection(), false));
    SetPtr<IPointFilterByNameRange> range(CreatePointFilterByNameRange(*job->getConnection(), false));
    SetPtr<IPointFilterByCodeStrings> b(CreatePointFilterByCodeStrings(*job->getConnection(), false));
    ASSERT_TRUE(a && range && b);
    const IPointFilterTableNames* na = GetPointFilterTableNames(a.get());
    const IPointFilterTableNames* nr = GetPointFilterTableNames(range.get());
    const IPointFilterTableNames* nb = GetPointFilterTableNames(b.get());
    ASSERT_TRUE(na && nr && nb);
    // Numbers only grow within the process: read the first, then check the steps.
    int first = 0, firstName = 0;
    ASSERT_EQ(swscanf(na->keyTable().c_str(), L"CS%d", &first), 1);
    ASSERT_EQ(swscanf(nr->ignoreTable().c_str(), L"PTS2IGN%d", &firstName), 1);
    CZulString expected;
    expected.Format(L"IGNORED%d", first);
    EXPECT_EQ(na->ignoreTable(), expected);
    expected.Format(L"CS%d", first + 1);
    EXPECT_EQ(nb->keyTable(), expected) << "the name-range set did not advance the code counter";
    expected.Format(L"IGNORED%d", first + 1);
    EXPECT_EQ(nb->ignoreTable(), expected);
    EXPECT_TRUE(nr->keyTable().IsEmpty());
    EXPECT_TRUE(tableExists(na->keyTable()));
    const CZulString gone = na->keyTable();
    a.reset();
    EXPECT_FALSE(tableExists(gone)) << "dropped with its set";
    SetPtr<IPointFilterByNamePattern> pattern(CreatePointFilterByNamePattern(*job->getConnection(), false));
    expected.Format(L"PTS2IGN%d", firstName + 1);
    EXPECT_EQ(GetPointFilterTableNames(pattern.get())->ignoreTable(), expected);
}

TEST_F(FilterSetTest, FirstSetsOfTheProcessAreNumberedFromOne) {
    // A fresh process (the test binary run again for this test alone) starts both counters.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SQLite::CDbConnection& c = *job->getConnection();
            SetPtr<IPointFilterByCodeStrings> a(CreatePointFilterByCodeStrings(c, false));
            SetPtr<IPointFilterByNameRange> range(CreatePointFilterByNameRange(c, false));
            SetPtr<IPointFilterByCodes> b(CreatePointFilterByCodes(c, false));
            const IPointFilterTableNames* na = GetPointFilterTableNames(a.get());
            const IPointFilterTableNames* nr = GetPointFilterTableNames(range.get());
            const IPointFilterTableNames* nb = GetPointFilterTableNames(b.get());
            const bool ok = na->keyTable() == CZulString(L"CS1") && na->ignoreTable() == CZulString(L"IGNORED1") &&
                            nr->ignoreTable() == CZulString(L"PTS2IGN1") && nb->keyTable() == CZulString(L"CS2") &&
                            nb->ignoreTable() == CZulString(L"IGNORED2");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FilterSetTest, CodeStringsMatchIdAndExactText) {
    const int tree = addCode(L"TREE"), pole = addCode(L"POLE");
    const int p1 = addPoint(L"P1"), p2 = addPoint(L"P2"), p3 = addPoint(L"P3"), hidden = addPoint(L"!000P4");
    link(p1, tree, L"TREE oak");
    link(p2, tree, L"tree oak");
    link(p3, pole, L"TREE oak");
    link(hidden, tree, L"TREE oak");
    SetPtr<IPointFilterByCodeStrings> set(CreatePointFilterByCodeStrings(*job->getConnection(), true));
    IPointFilterCodeStringsFiller* filler = nullptr;
    ASSERT_TRUE(set->getFiller(filler));
    EXPECT_FALSE(filler->addCodeString(tree, L""));
    EXPECT_FALSE(filler->addCodeString(0, L"TREE oak"));
    EXPECT_TRUE(drain(set.get()).empty());
    EXPECT_TRUE(filler->addCodeString(tree, L"TREE oak"));
    EXPECT_TRUE(filler->addCodeString(tree, L"TREE oak")) << "a pair already there still succeeds";
    EXPECT_EQ(drain(set.get()), (std::vector<CZulString>{L"P1"}));
    EXPECT_EQ(set->count(), 1);
}

TEST_F(FilterSetTest, CodesSelectAndIgnoredPointsStartTheWalkOver) {
    const int tree = addCode(L"TREE"), pole = addCode(L"POLE");
    const int p1 = addPoint(L"B"), p2 = addPoint(L"A"), p3 = addPoint(L"C");
    link(p1, tree, L"T");
    link(p2, tree, L"T");
    link(p3, pole, L"P");
    for (bool byName : {false, true}) {
        SetPtr<IPointFilterByCodes> set(CreatePointFilterByCodes(*job->getConnection(), byName));
        IPointFilterCodesFiller* filler = nullptr;
        ASSERT_TRUE(set->getFiller(filler));
        EXPECT_TRUE(filler->addCode(tree));
        EXPECT_TRUE(filler->addCode(tree));
        const std::vector<CZulString> expected =
            byName ? std::vector<CZulString>{L"A", L"B"} : std::vector<CZulString>{L"B", L"A"};
        EXPECT_EQ(drain(set.get()), expected);
        // Walk, take the first, walk again: it starts over without the taken one.
        DbCommonTypes::CFieldValues row;
        ASSERT_TRUE(set->reset());
        ASSERT_TRUE(set->next(row));
        int taken = 0;
        bool isNull = true;
        ASSERT_TRUE(row.getNullableValue(0, taken, isNull));
        EXPECT_TRUE(filler->ignorePoint(taken));
        std::vector<CZulString> rest = drain(set.get());
        EXPECT_EQ(rest.size(), 1u);
        EXPECT_EQ(set->count(), 1);
    }
}

TEST_F(FilterSetTest, NameRangesLeaveOutHiddenAndTypes25And18) {
    for (const wchar_t* name : {L"P1", L"P2", L"P10", L"P11", L"Q1"}) addPoint(name, 5);
    addPoint(L"P3", 25);
    addPoint(L"P4", 18);
    addPoint(L"!000P5", 5);
    SetPtr<IPointFilterByNameRange> set(CreatePointFilterByNameRange(*job->getConnection(), true));
    EXPECT_TRUE(drain(set.get()).empty()) << "no range set: nothing found";
    IPointFilterNameRangeFiller* filler = nullptr;
    ASSERT_TRUE(set->getFiller(filler));
    EXPECT_FALSE(filler->setNameRange(nullptr, L"P9"));
    ASSERT_TRUE(filler->setNameRange(L"p2", L"P10"));
    EXPECT_EQ(drain(set.get()), (std::vector<CZulString>{L"P2", L"P10"}));
    // A second, overlapping range of the same selection after taking P10.
    DbCommonTypes::CFieldValues row;
    ASSERT_TRUE(filler->setNameRange(L"P10", L"P11"));
    ASSERT_TRUE(set->next(row));
    EXPECT_TRUE(filler->ignorePoint(row[0].getInt()));
    EXPECT_EQ(drain(set.get()), (std::vector<CZulString>{L"P11"}));
}

TEST_F(FilterSetTest, NamePatternsUseLike) {
    for (const wchar_t* name : {L"Tree1", L"Tree2", L"Pole"}) addPoint(name, 5);
    addPoint(L"!000Tree3", 5);
    SetPtr<IPointFilterByNamePattern> set(CreatePointFilterByNamePattern(*job->getConnection(), false));
    IPointFilterNamePatternFiller* filler = nullptr;
    ASSERT_TRUE(set->getFiller(filler));
    EXPECT_FALSE(filler->setNamePattern(L""));
    ASSERT_TRUE(filler->setNamePattern(L"tree%"));
    EXPECT_EQ(drain(set.get()), (std::vector<CZulString>{L"Tree1", L"Tree2"}));
}

TEST_F(FilterSetTest, AReaderHandsOutOnlyTheFillerOfItsKind) {
    SetPtr<IPointFilterByCodes> set(CreatePointFilterByCodes(*job->getConnection(), false));
    IPointFilterCodesFiller* codes = nullptr;
    EXPECT_TRUE(set->getFiller(codes));
    EXPECT_NE(codes, nullptr);
    // The same object seen through another kind's reader refuses its filler.
    auto* asRange = dynamic_cast<IPointFilterByNameRange*>(set.get());
    ASSERT_NE(asRange, nullptr);
    IPointFilterNameRangeFiller* range = nullptr;
    EXPECT_FALSE(asRange->getFiller(range));
    EXPECT_EQ(range, nullptr);
    auto* strings = dynamic_cast<IPointFilterCodeStringsFiller*>(codes);
    ASSERT_NE(strings, nullptr);
    EXPECT_FALSE(strings->addCodeString(1, L"x")) << "a filler of another kind";
}
