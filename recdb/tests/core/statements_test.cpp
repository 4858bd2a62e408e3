// SELECT, INSERT, UPDATE and DELETE written from descriptors, with their checked counts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb/schema/descriptors.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;
using recdb_test::StatementLog;

namespace {

// Points with their layer and position; foreign keys are left off so the rows need no
// coordinate system.
class PointStatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.ensurePointTables();
        db.execute("PRAGMA foreign_keys = OFF;"
                   "INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
                   "VALUES (1, 'P1', 1, 0, 1, 0);"
                   "INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
                   "VALUES (2, 'P2', 1, 0, 1, 0);"
                   "INSERT INTO Point (Id, Name, Layer_Id, ExtraTypeFlags, DefaultPosition_Id, DeletedFlag) "
                   "VALUES (3, NULL, 1, 0, 1, 0);"
                   "INSERT INTO PointCode (Id, Point_Id, CodeDef_Id) VALUES (10, 2, 1);");
        log = std::make_unique<StatementLog>(db.getHandle());
    }
    std::vector<std::string> statements() const { return log->statements(); }

    SqliteDatabase db{L":memory:", true};
    std::unique_ptr<StatementLog> log;
};

std::wstring names(PointTable& point) {
    std::wstring text;
    for (; !point.eof(); point.next()) text += point.Name.getString().str() + L";";
    return text;
}

} // namespace

TEST_F(PointStatementsTest, SelectWhereNumbersValuesBeforeCriteria) {
    PointTable point;
    point.disableAllFields();
    point.Id.setEnabled(true);
    point.Name.setEnabled(true);
    point.Name.setStringCriterion(L"P2");
    db.selectWhere(point);
    EXPECT_EQ(L"SELECT [Id],[Name] FROM Point WHERE [Name]=?3", point.getRecordSet().getSql());
    ASSERT_FALSE(point.eof());
    EXPECT_EQ(2u, point.Id.getId());
    point.next();
    EXPECT_TRUE(point.eof());
}

TEST_F(PointStatementsTest, UpdateAssignsByCriterion) {
    PointTable point;
    point.Name.assignString(L"renamed");
    point.Id.setCriterion(1);
    db.update(point, 1);
    EXPECT_EQ((std::vector<std::string>{"UPDATE Point SET [Name]=?1 WHERE [Id]=?2"}), statements());
    PointTable check;
    check.Id.setCriterion(1);
    db.selectWhere(check);
    EXPECT_EQ(L"renamed", check.Name.getString());
}

TEST_F(PointStatementsTest, UpdateWithoutCriteriaChangesEveryRow) {
    PointTable point;
    point.DeletedFlag.assignBool(true);
    db.update(point, 3);
    PointTable check;
    check.DeletedFlag.setByteCriterion(1);
    db.selectWhere(check);
    EXPECT_EQ(L"P1;P2;;", names(check));
}

TEST_F(PointStatementsTest, RemoveWithoutCriteriaRaisesAndRunsNothing) {
    PointTable point;
    try {
        db.remove(point, -1);
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(L"SQLiteError\nDelete from table without criteria.", e.getMessage());
        EXPECT_EQ(-1, e.getResultCode());
    }
    EXPECT_TRUE(statements().empty());
}

TEST_F(PointStatementsTest, ExpectedCountsAreCheckedAfterTheStatementRan) {
    struct Case {
        const char* what;
        std::function<void(int)> run;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"update",
         [&](int expected) {
             PointTable point;
             point.Name.assignString(L"none");
             point.Id.setCriterion(99);
             db.update(point, expected);
         },
         L"SQLiteError\nDuring updating was affected 0 records, but was expected 1"},
        {"remove",
         [&](int expected) {
             PointTable point;
             point.Id.setCriterion(99);
             db.remove(point, expected);
         },
         L"SQLiteError\nDuring deleting was affected 0 records, but was expected 1"},
    };
    for (const Case& c : cases) {
        log->clear();
        try {
            c.run(1);
            ADD_FAILURE() << c.what << " accepted 0 changed rows";
        } catch (const SqliteException& e) {
            EXPECT_EQ(c.message, e.getMessage()) << c.what;
            EXPECT_EQ(-1, e.getResultCode()) << c.what;
        }
        EXPECT_EQ(1u, statements().size()) << c.what << ": the statement ran before the count was checked";
        EXPECT_NO_THROW(c.run(-1)) << c.what;
    }
}

TEST_F(PointStatementsTest, RemoveDeletesTheRowsOfItsCriteria) {
    PointTable point;
    point.Id.setCriterion(1);
    db.remove(point, 1);
    EXPECT_EQ((std::vector<std::string>{"DELETE FROM Point WHERE [Id]=?1"}), statements());
    PointTable rest;
    db.selectWhere(rest);
    EXPECT_EQ(L"P2;;", names(rest));
}

TEST_F(PointStatementsTest, InCriterionOfOneIdIsAnEquality) {
    PointTable point;
    EXPECT_EQ(L"[Id]=5", db.inCriterion(point.Id, {5}));
    EXPECT_EQ(L"", db.inCriterion(point.Id, {}));
    EXPECT_EQ(L"[Id] IN (5,7)", db.inCriterion(point.Id, {5, 7}));
    // The base form writes one OR-ed condition per id.
    EXPECT_EQ(L"([Id]=3 OR [Id] IS NULL OR [Id]=5)", db.IDatabase::inCriterion(point.Id, {3, -1, 5}));
}

TEST_F(PointStatementsTest, InCriterionWithMinusOneFindsTheNullRows) {
    PointTable point;
    EXPECT_EQ(L"([Name] IN (5,7) OR [Name] IS NULL)", db.inCriterion(point.Name, {5, -1, 7}));
    EXPECT_EQ(L"[Name] IS NULL", db.inCriterion(point.Name, {-1}));
    EXPECT_EQ(L"([Id]=2 OR [Id] IS NULL)", db.inCriterion(point.Id, {2, -1}));

    // Positions 20 to 22 belong to point 2, to no point and to point 3.
    for (const char* row : {"(20, 2)", "(21, NULL)", "(22, 3)"})
        db.execute(std::string("INSERT INTO Position (Id, Point_Id, [Type], Source, CoordinateSystem_Id, "
                               "[TimeStamp], TimeSource, UseInWeightedAverage, WaSwitchEnabled) SELECT ") +
                   std::string(row + 1, std::string(row).size() - 2) + ", 0, 0, 1, 0, 0, 1, 0;");
    PositionTable position;
    db.selectWhereIn(position, position.Point_Id, {2, -1});
    std::vector<uint32_t> ids;
    for (; !position.eof(); position.next()) ids.push_back(position.Id.getId());
    EXPECT_EQ((std::vector<uint32_t>{20, 21}), ids);
}

TEST_F(PointStatementsTest, SelectWhereInCombinesTheIdsWithTheOwnCriteria) {
    PointTable point;
    point.DeletedFlag.setByteCriterion(0);
    db.selectWhereIn(point, point.Id, {1, 3});
    EXPECT_EQ(L"SELECT [Id],[Name],[Layer_Id],[ExtraTypeFlags],[DefaultPosition_Id],[DeletedFlag] FROM Point WHERE "
              L"[Id] IN (1,3) AND [DeletedFlag]=?7",
              point.getRecordSet().getSql());
    EXPECT_EQ(L"P1;;", names(point));
}

TEST_F(PointStatementsTest, AJoinWithOnlyTheRightFieldsEnabledHasNoLeadingComma) {
    PointTable point;
    point.disableAllFields();
    PointCodeTable code;
    code.disableAllFields();
    code.Id.setEnabled(true);
    db.selectJoin(point.Id, code.Point_Id);
    EXPECT_EQ(L"SELECT PointCode.[Id] FROM Point JOIN PointCode WHERE Point.[Id]=PointCode.[Point_Id]",
              code.getRecordSet().getSql());
    EXPECT_EQ(&point.getRecordSet(), &code.getRecordSet());
    ASSERT_FALSE(code.eof());
    EXPECT_EQ(10u, code.Id.getId());
}

TEST_F(PointStatementsTest, AJoinReadsBothDescriptorsFromOneRecordSet) {
    PointTable point;
    PointCodeTable code;
    code.disableAllFields();
    code.Id.setEnabled(true);
    point.Name.setStringCriterion(L"P2");
    db.selectJoinIn(point.Id, code.Point_Id, code.Id, {10, 11});
    EXPECT_EQ(L"SELECT Point.[Id],Point.[Name],Point.[Layer_Id],Point.[ExtraTypeFlags],Point.[DefaultPosition_Id],"
              L"Point.[DeletedFlag],PointCode.[Id] FROM Point JOIN PointCode WHERE Point.[Id]=PointCode.[Point_Id] "
              L"AND Point.[Name]=?8 AND PointCode.[Id] IN (10,11)",
              point.getRecordSet().getSql());
    ASSERT_FALSE(point.eof());
    EXPECT_EQ(L"P2", point.Name.getString());
    EXPECT_EQ(10u, code.Id.getId());
    point.next();
    EXPECT_TRUE(code.eof());
}

TEST_F(PointStatementsTest, SelectsWithoutEnabledFieldsRaise) {
    PointTable point;
    point.disableAllFields();
    PointCodeTable code;
    code.disableAllFields();
    const std::function<void()> selects[] = {
        [&] { db.selectWhere(point); },
        [&] { db.selectJoin(point.Id, code.Point_Id); },
    };
    for (const auto& select : selects) {
        try {
            select();
            ADD_FAILURE();
        } catch (const SqliteException& e) {
            EXPECT_EQ(L"SQLiteError\nSelect from table with no fields enabled.", e.getMessage());
        }
    }
    EXPECT_TRUE(statements().empty());
}

TEST_F(PointStatementsTest, FreeCriteriaTextTakesOnlyProgramMadeText) {
    // Values in the text would bypass binding: they are refused before anything runs.
    const wchar_t* const refused[] = {
        L"[Name]='P1'", L"Name = \"P1\"", L"[Id]=1; DROP TABLE Point", L"[Id]=1 -- x", L"[Id]=1 /* x */",
        L"[Unknown]=1", L"Nope IS NULL", L"[Id]=0x10", L"[Id]=1 OR Näme IS NULL", L"[Id]=1e3",
    };
    for (const wchar_t* text : refused) {
        PointTable point;
        EXPECT_THROW(db.selectWhere(point, text), SqliteException) << zul_text::CZulStringA(text).c_str();
    }
    EXPECT_TRUE(statements().empty());

    const std::pair<const wchar_t*, const wchar_t*> accepted[] = {
        {L"[Id] >= 2 AND [Name] IS NOT NULL", L"P2;"},
        {L"(Id=1 OR Point.[Id]=3)", L"P1;;"},
        {L"[DeletedFlag]=0 AND NOT [Id] IN (1,2)", L";"},
    };
    for (const auto& [text, expected] : accepted) {
        PointTable point;
        db.selectWhere(point, text);
        EXPECT_EQ(expected, names(point)) << zul_text::CZulStringA(text).c_str();
    }
}

namespace {

struct TwoKeys : DbTable {
    explicit TwoKeys(bool secondIsKey) : DbTable(L"K"), A(this, L"A", true), B(this, L"B", secondIsKey) {}
    DbIdField A;
    DbIdField B;
    DbStringField Name{this, L"Name", false};
};

} // namespace

TEST(InsertTest, TheNewRowIdGoesToTheOneUnassignedKey) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE K (A INTEGER PRIMARY KEY, B INTEGER, Name TEXT);");
    struct Case {
        bool secondIsKey;
        bool aGetsId;
    } const cases[] = {{false, true}, {true, false}};
    uint32_t expectedRow = 0;
    for (const Case& c : cases) {
        TwoKeys row(c.secondIsKey);
        row.Name.assignString(L"n");
        db.insert(row, 1);
        ++expectedRow;
        EXPECT_EQ(c.aGetsId, row.A.isAssigned()) << c.secondIsKey;
        if (c.aGetsId) {
            EXPECT_EQ(expectedRow, row.A.getId());
        }
        EXPECT_FALSE(row.B.isAssigned());
    }
}

TEST(InsertTest, InsertWritesOnlyAssignedEnabledFieldsAndChecksItsCount) {
    SqliteDatabase db(L":memory:", true);
    db.ensureTextStyleTables();
    recdb_test::StatementLog log(db.getHandle());
    TextStyleTable style;
    style.Name.assignString(L"S");
    style.Color.assignInt(0x80000001u);
    style.Font.assignString(L"Sans");
    style.Size.assignDouble(2.5);
    style.FontStyle.assignInt(0u);
    style.FontStyle.setEnabled(false);
    EXPECT_THROW(db.insert(style, 1), SqliteException); // FontStyle is NOT NULL
    style.FontStyle.setEnabled(true);
    EXPECT_THROW(db.insert(style, 2), SqliteException); // the row is in, the count is wrong
    style.Name.assignString(L"T");
    db.insert(style, 1);
    EXPECT_EQ(2u, style.Id.getId());
    ASSERT_EQ(3u, log.statements().size());
    EXPECT_EQ("INSERT INTO TextStyle ([Name],[Color],[Font],[Size]) VALUES (?1,?2,?3,?4)", log.statements()[0]);
    EXPECT_EQ("INSERT INTO TextStyle ([Name],[Color],[Font],[Size],[FontStyle]) VALUES (?1,?2,?3,?4,?5)",
              log.statements()[1]);

    TextStyleTable nothing;
    try {
        db.insert(nothing, 1);
        FAIL();
    } catch (const SqliteException& e) {
        EXPECT_EQ(L"SQLiteError\nInsert to table with no fields assigned.", e.getMessage());
    }
}

TEST(ColourTest, StandardColoursAreStoredZeroExtended) {
    SqliteDatabase db(L":memory:", true);
    db.ensureTextStyleTables();
    TextStyleTable style;
    style.Name.assignString(L"S");
    style.Color.assignInt(0x80000001u); // standard colour 1, by layer
    style.Font.assignString(L"Sans");
    style.Size.assignDouble(1);
    style.FontStyle.assignInt(0u);
    db.insert(style, 1);
    std::unique_ptr<SqliteTable> raw(db.prepare(L"SELECT Color FROM TextStyle"));
    raw->step();
    EXPECT_EQ(2147483649LL, raw->getInt64(0));
    TextStyleTable back;
    db.selectWhere(back);
    EXPECT_EQ(0x80000001u, back.Color.getInt());
}
