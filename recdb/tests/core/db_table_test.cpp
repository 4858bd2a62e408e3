// Table descriptors and typed fields: NULL rules, criteria, numbering, key ids, auto columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "recdb/core/database.h"
#include "recdb/core/exceptions.h"
#include "recdb/schema/descriptors.h"
#include "recdb_test_support.h"

using namespace zul::dbsdk;

namespace {

// A table with one column of every kind and one row of NULLs.
class NullRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.execute("CREATE TABLE T (S TEXT, D REAL, I INTEGER, U INTEGER, B BOOLEAN, Y INTEGER, K INTEGER, "
                   "L BLOB, W INTEGER);"
                   "INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);");
        db.selectWhere(table);
        ASSERT_FALSE(table.eof());
    }
    struct AllKinds : DbTable {
        AllKinds() : DbTable(L"T") {}
        DbStringField S{this, L"S", false};
        DbDoubleField D{this, L"D", false};
        DbIntField I{this, L"I", false};
        DbUIntField U{this, L"U", false};
        DbBoolField B{this, L"B", false};
        DbByteField Y{this, L"Y", false};
        DbIdField K{this, L"K", true};
        DbBlobField L{this, L"L", false};
        DbDateTimeField W{this, L"W", false};
    };
    SqliteDatabase db{L":memory:", true};
    AllKinds table;
};

} // namespace

TEST_F(NullRowTest, NullColumnsReadAsTheirEmptyValueWhereTheKindHasOne) {
    EXPECT_EQ(L"", table.S.getString());
    EXPECT_EQ(0xFFFFFFFFu, table.K.getId());
    EXPECT_TRUE(table.L.getBlob().isNull());
    EXPECT_EQ(0u, table.W.getDateTime().getValue());
    EXPECT_TRUE(table.S.isNull());
}

TEST_F(NullRowTest, NullColumnsRaiseForTheKindsWithoutANullForm) {
    const std::pair<const char*, std::function<void()>> reads[] = {
        {"double", [&] { table.D.getDouble(); }}, {"int", [&] { table.I.getInt(); }},
        {"uint", [&] { table.U.getInt(); }},      {"bool", [&] { table.B.getBool(); }},
        {"byte", [&] { table.Y.getByte(); }},
    };
    for (const auto& [kind, read] : reads) {
        try {
            read();
            ADD_FAILURE() << kind << " read a NULL";
        } catch (const DbException& e) {
            EXPECT_EQ(0, e.getMessage().Find(L"Trying to access null database field.\nTable: T\nField: ")) << kind;
        }
    }
    // The optional getters have a NULL form.
    EXPECT_FALSE(table.D.getNullableDouble().has_value());
    EXPECT_FALSE(table.I.getNullableInt().has_value());
    EXPECT_FALSE(table.Y.getNullableByte().has_value());
}

TEST_F(NullRowTest, AReadFieldIsCachedUntilNextAndNextMovesOn) {
    db.execute("INSERT INTO T (S) VALUES ('second');");
    // The statement already ran on the first row; a fresh select sees both.
    db.selectWhere(table);
    EXPECT_EQ(L"", table.S.getString());
    table.next();
    ASSERT_FALSE(table.eof());
    EXPECT_EQ(L"second", table.S.getString());
    table.next();
    EXPECT_TRUE(table.eof());
}

TEST(DbFieldTest, IdMinusOneIsNullBothWays) {
    LayerTable layer;
    layer.Id.assignId(0xFFFFFFFFu);
    EXPECT_TRUE(layer.Id.isAssigned());
    EXPECT_TRUE(layer.Id.isNull());
    EXPECT_EQ(0xFFFFFFFFu, layer.Id.getId());
    EXPECT_FALSE(layer.Id.notEqualId(0xFFFFFFFFu));
    EXPECT_TRUE(layer.Id.notEqualId(5));
}

TEST(DbFieldTest, ColumnSqlIsBracketedAndQualifiedOnRequest) {
    LineStringTable lineString;
    EXPECT_EQ(L"[Name]", lineString.Name.getColumnSql(true));
    EXPECT_EQ(L"Name", lineString.Name.getColumnSql(false));
    lineString.setQualified();
    EXPECT_EQ(L"LineString.[Name]", lineString.Name.getColumnSql(true));
    EXPECT_EQ(L"LineString.Name", lineString.Name.getColumnSql(false));
}

TEST(DbFieldTest, ThreeEnabledFieldsAndOneCriterionNumberZeroToThree) {
    TextStyleTable style;
    style.disableAllFields();
    style.Id.setEnabled(true);
    style.Name.setEnabled(true);
    style.Font.setEnabled(true);
    style.Size.setDoubleCriterion(2.5);
    int counter = 0;
    style.assignValueIndexes(counter);
    style.assignCriterionIndexes(counter);
    EXPECT_EQ(4, counter);
    EXPECT_EQ(0, style.Id.getValueIndex());
    EXPECT_EQ(1, style.Name.getValueIndex());
    EXPECT_EQ(2, style.Font.getValueIndex());
    EXPECT_EQ(3, style.Size.getCriterionIndex());
    EXPECT_THROW(style.Color.getValueIndex(), DbException);
    EXPECT_THROW(style.Name.getCriterionIndex(), DbException);
}

namespace {

struct OwnedRow : DbTable {
    OwnedRow() : DbTable(L"T") {}
    DbIdField Id{this, L"Id", true};
    DbStringField Name{this, L"Name", false};
    DbIdField Owner_Id{this, L"Owner_Id", false};
};

} // namespace

TEST(DbFieldTest, IdCriterionMinusOneIsIsNullAndBindsNothing) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, Owner_Id INTEGER);"
               "INSERT INTO T VALUES (1, 'a', NULL); INSERT INTO T VALUES (2, 'b', 7);");
    OwnedRow row;
    row.Owner_Id.setCriterion(0xFFFFFFFFu);
    int counter = 0;
    row.assignCriterionIndexes(counter);
    EXPECT_EQ(L"[Owner_Id] IS NULL", db.whereCriteria(row));
    db.selectWhere(row);
    // No placeholder: nothing is bound for the criterion.
    EXPECT_EQ(L"SELECT [Id],[Name],[Owner_Id] FROM T WHERE [Owner_Id] IS NULL", row.getRecordSet().getSql());
    ASSERT_FALSE(row.eof());
    EXPECT_EQ(1u, row.Id.getId());
    row.next();
    EXPECT_TRUE(row.eof());

    OwnedRow byOwner;
    byOwner.Owner_Id.setCriterion(7);
    db.selectWhere(byOwner);
    EXPECT_EQ(L"SELECT [Id],[Name],[Owner_Id] FROM T WHERE [Owner_Id]=?4", byOwner.getRecordSet().getSql());
    EXPECT_EQ(L"b", byOwner.Name.getString());
}

TEST(DbFieldTest, CriterionTextsOfTheKinds) {
    TextStyleTable style;
    EXPECT_THROW(style.Name.criterionText(), DbException);
    style.Name.setStringCriterion(L"bold");
    EXPECT_EQ(L"\"bold\"", style.Name.criterionText());
    style.Id.setCriterion(12);
    EXPECT_EQ(L"12", style.Id.criterionText());
    MediaNoteTable note;
    note.Media.setHasCriterion(true);
    note.TimeStamp.setDateTimeCriterion(DateTime2(5));
    EXPECT_THROW(note.Media.criterionText(), DbException);
    EXPECT_THROW(note.TimeStamp.criterionText(), DbException);
}

TEST(DbTableTest, AnEmptyTableIsAllEnabledAndAllDisabledButNotAnyEnabled) {
    DbTable empty(L"Nothing");
    EXPECT_TRUE(empty.allFieldsEnabled());
    EXPECT_TRUE(empty.allFieldsDisabled());
    EXPECT_FALSE(empty.anyFieldEnabled());
    EXPECT_FALSE(empty.anyCriterion());
    EXPECT_FALSE(empty.anyAssigned());
}

TEST(DbTableTest, ReadingATableThatIsNotOpenNamesTheTable) {
    TextStyleTable style;
    try {
        style.eof();
        FAIL();
    } catch (const DbException& e) {
        EXPECT_EQ(L"Trying to access a table that has not been opened.\nTable: TextStyle\n", e.getMessage());
    }
}

TEST(DbTableTest, AssignKeyIdFillsTheOneUnassignedKeyOnly) {
    TextStyleTable style; // one key
    style.assignKeyId(9);
    EXPECT_EQ(9u, style.Id.getId());

    AreaAnnotationStyleTable annotation; // two keys, both unassigned
    annotation.assignKeyId(9);
    EXPECT_FALSE(annotation.Id.isAssigned());
    EXPECT_FALSE(annotation.TextStyle_Id.isAssigned());

    AreaAnnotationStyleTable oneGiven; // the given key is skipped
    oneGiven.TextStyle_Id.assignId(3);
    oneGiven.assignKeyId(9);
    EXPECT_EQ(9u, oneGiven.Id.getId());
    EXPECT_EQ(3u, oneGiven.TextStyle_Id.getId());
}

TEST(DbTableTest, AutoColumnsAddOwnedFieldsForUndescribedColumns) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, Extra BLOB);"
               "INSERT INTO T VALUES (1, 'one', NULL);");
    struct IdOnly : DbTable {
        IdOnly() : DbTable(L"T") {}
        DbIdField Id{this, L"Id", true};
    } table;
    table.setAutoColumns(true);
    db.executeWith(L"SELECT Id, Name, Extra FROM T", &table);
    DbField* name = table.findField(L"Name");
    ASSERT_NE(nullptr, name);
    EXPECT_TRUE(name->isOwned());
    EXPECT_EQ(1, name->getValueIndex());
    ASSERT_NE(nullptr, dynamic_cast<DbStringField*>(name));
    EXPECT_EQ(L"one", static_cast<DbStringField*>(name)->getString());
    EXPECT_NE(nullptr, dynamic_cast<DbBlobField*>(table.findField(L"Extra")));
    EXPECT_EQ(nullptr, table.findField(L"name")); // names compare with case
    int fields = 0;
    for (DbField* f = table.nextField(nullptr); f; f = table.nextField(f)) ++fields;
    EXPECT_EQ(3, fields);
}

TEST(DbTableTest, AnAutoColumnsDescriptorWithoutFieldsSelectsEveryColumn) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Size REAL);"
               "INSERT INTO T VALUES (4, 1.5);");
    DbTable table(L"T");
    EXPECT_THROW(db.selectWhere(table), SqliteException);
    table.setAutoColumns(true);
    db.selectWhere(table);
    EXPECT_EQ(L"SELECT * FROM T", table.getRecordSet().getSql());
    auto* size = dynamic_cast<DbDoubleField*>(table.findField(L"Size"));
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(1.5, size->getDouble());
    EXPECT_NE(nullptr, dynamic_cast<DbIntField*>(table.findField(L"Id")));
}

TEST(DbTableTest, JoinLinksTwoRingsIntoOne) {
    TextStyleTable a, b, c;
    b.join(c);
    a.join(b);
    EXPECT_EQ(&b, a.getNextJoined());
    EXPECT_EQ(&c, b.getNextJoined());
    EXPECT_EQ(&a, c.getNextJoined());
}

TEST(DbTableTest, BoolAndByteKindsOfDeclaredIntegerColumns) {
    SqliteDatabase db(L":memory:", true);
    db.ensureCodeTables();
    db.execute("INSERT INTO AttributeDef (Id, Name, DataType, CanBeNull, MaxLength, NumOfDecimals, SortMenuItems) "
               "VALUES (1, 'a', 0, 0, 0, 0, 5);");
    AttributeDefTable attribute;
    db.selectWhere(attribute);
    ASSERT_FALSE(attribute.eof());
    EXPECT_TRUE(attribute.SortMenuItems.getBool());
    EXPECT_EQ(1, attribute.SortMenuItems.getByte());
}

namespace {

// A record set that counts the reads of column values.
class CountingRecordSet : public SqliteTable {
public:
    using SqliteTable::SqliteTable;
    CZulString getString(int index) const override {
        ++reads;
        return SqliteTable::getString(index);
    }
    mutable int reads = 0;
};

} // namespace

TEST(DbTableTest, AFieldReadTwiceOnOneRowAsksTheRecordSetOnce) {
    SqliteDatabase db(L":memory:", true);
    db.execute("CREATE TABLE T (Id INTEGER PRIMARY KEY, Name TEXT, Owner_Id INTEGER);"
               "INSERT INTO T VALUES (1, 'a', NULL); INSERT INTO T VALUES (2, 'b', NULL);");
    const char* sql = "SELECT Id, Name, Owner_Id FROM T ORDER BY Id";
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db.getHandle(), sql, -1, &statement, nullptr));
    auto* recordSet = new CountingRecordSet(db.getHandle(), statement, L"SELECT Id, Name, Owner_Id FROM T");
    OwnedRow row;
    int counter = 0;
    row.assignValueIndexes(counter);
    recordSet->step();
    row.setRecordSet(recordSet);
    EXPECT_EQ(L"a", row.Name.getString());
    EXPECT_EQ(L"a", row.Name.getString());
    EXPECT_EQ(1, recordSet->reads);
    row.next();
    EXPECT_EQ(L"b", row.Name.getString());
    EXPECT_EQ(2, recordSet->reads);
}

TEST(DbFieldTest, ComparisonsTreatNullAsAbsent) {
    TextStyleTable a, b;
    a.Size.assignDouble(std::optional<double>());
    b.Size.assignDouble(2.0);
    EXPECT_TRUE(a.Size == std::optional<double>());
    EXPECT_FALSE(a.Size.notEqualOptionalDouble(std::optional<double>()));
    EXPECT_TRUE(a.Size.notEqualOptionalDouble(2.0));
    EXPECT_THROW(a.Size.notEqualDouble(2.0), DbException);
    EXPECT_FALSE(a.Size == b.Size);
    EXPECT_FALSE(b.Size.notEqualDouble(2.0));
    b.Name.setNull();
    EXPECT_TRUE(b.Name == L""); // a NULL text compares as empty
    EXPECT_TRUE(b.Name.notEqualString(L"x"));
    MediaNoteTable note;
    note.TimeStamp.assignDateTime(DateTime2());
    EXPECT_TRUE(note.TimeStamp.isNull());
    EXPECT_FALSE(note.TimeStamp.notEqualDateTime(DateTime2()));
    note.Media.assignBlob(Blob());
    EXPECT_TRUE(note.Media.isNull());
    const uint8_t bytes[] = {1, 2};
    note.Media.assignBlob(Blob(bytes, 2, true));
    EXPECT_TRUE(note.Media == Blob(bytes, 2, true));
    EXPECT_EQ(L"NULL", note.TimeStamp.valueTextOrNull());
    EXPECT_THROW(note.Media.valueText(), DbException);
}
