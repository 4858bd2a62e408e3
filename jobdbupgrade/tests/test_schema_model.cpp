// The statement model and its emitter: the text forms, the message forms of the integrity
// triggers, and how the trigger clauses behave on a real database.
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

TEST(SchemaModel, MessageFormsReadExactlyAsTheSchemaWritesThem) {
    const struct {
        Form form;
        std::string table;
        Names columns;
        std::string other;
        Names otherColumns;
        std::string text;
    } cases[] = {
        {Form::A,
         "tblRoadStrings",
         {"fkeyRoadStringSet"},
         "tblRoadStringSet",
         {"keyRoadStringSet"},
         "R.I. VIOLATION BETWEEN CHLID [tblRoadStrings] AND PARENT [tblRoadStringSet]"},
        {Form::B,
         "tblSoPoints",
         {"fkeyStationDef"},
         "tblStations",
         {"keyStation"},
         "[tblSoPoints]: FOREIGN KEY [(fkeyStationDef) refs [tblStations](keyStation)] DID NOT FIND MANDATORY "
         "RELATION"},
        {Form::C,
         "tblRoadStringSet",
         {"keyRoadStringSet"},
         "",
         {},
         "[tblRoadStringSet]: CANNOT UPDATE RESTRICTED FIELDS"},
        {Form::D,
         "tblStkRepCfg",
         {"keyCfgID", "ReportType"},
         "",
         {},
         "[tblStkRepCfg]: CANNOT UPDATE RESTRICTED FIELD(S) [keyCfgID],[ReportType]"},
        {Form::E,
         "tblCrdBaseSt",
         {"keyCrdBaseSt", "fkeyCrdRawMeas"},
         "",
         {},
         "[tblCrdBaseSt]: CANNOT UPDATE READONLY FIELD(S) [keyCrdBaseSt], [fkeyCrdRawMeas]"},
        {Form::F,
         "tblStkRepCfg",
         {},
         "tblStkRepCfgFmt",
         {},
         "THE CASCADE UPDATE OF CHILD [tblStkRepCfgFmt] FROM PARENT [tblStkRepCfg] IS RESTRICTED"},
        {Form::G,
         "tblResectionOpts",
         {},
         "tblTsOccups",
         {},
         "THE CASCADE DELETE OF CHILD [tblTsOccups] FROM PARENT [tblResectionOpts] IS RESTRICTED"},
        {Form::H, "tblResectionOpts", {}, "", {}, "THE UPDATE OPERATION ON [tblResectionOpts] IS RESTRICTED"},
        {Form::I, "tblTsOccups", {}, "", {}, "THE DELETE OPERATION ON [tblTsOccups] IS RESTRICTED"},
        {Form::J, "tblVectorImageRefs", {}, "", {}, "THE INSERT OPERATION ON [tblVectorImageRefs] IS RESTRICTED"},
    };
    for (const auto& c : cases) EXPECT_EQ(Message(c.form, c.table, c.columns, c.other, c.otherColumns), c.text);
}

TEST(SchemaModel, StatementsAreWrittenWithBracketedNamesAndBodiesEndingInEnd) {
    const struct {
        Statement statement;
        std::string text;
    } cases[] = {
        {CreateTable{"T", {{"k", "INTEGER PRIMARY KEY"}, {"n", "TEXT(5)"}}, {"unique(n)"}, true, true},
         "CREATE TEMP TABLE IF NOT EXISTS [T] ([k] INTEGER PRIMARY KEY, [n] TEXT(5), unique(n))"},
        {AddColumn{"T", {"c", "REAL"}}, "ALTER TABLE [T] ADD COLUMN [c] REAL"},
        {RenameTable{"A", "B"}, "ALTER TABLE [A] RENAME TO [B]"},
        {DropObject{ObjectKind::View, "v", false}, "DROP VIEW [v]"},
        {DropIfExists(ObjectKind::Table, "t"), "DROP TABLE IF EXISTS [t]"},
        {Index("i", "T", {{"a", "ASC"}, {"b", "collate nocase"}}, true, false),
         "CREATE UNIQUE INDEX [i] ON [T] ([a] ASC, [b] collate nocase)"},
        {CreateView{"v", "SELECT 1", true}, "CREATE VIEW IF NOT EXISTS [v] AS SELECT 1"},
        {TrgBD("P", {ChildCascade{"C", {"f"}, {"k"}}, Forbidden{Form::I}}),
         "CREATE TRIGGER [trg_BD_P] BEFORE DELETE ON [P] FOR EACH ROW BEGIN DELETE FROM [C] WHERE [f] = old.[k]; "
         "SELECT RAISE(ABORT, 'THE DELETE OPERATION ON [P] IS RESTRICTED'); END"},
        {OnUpdateFk("T", "f", "P", "k", true),
         "CREATE TRIGGER [on_update_fk_T_f] BEFORE UPDATE OF [f] ON [T] FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'update "
         "violates foreign key constraint for [T].[f]') WHERE new.[f] IS NOT NULL AND NOT EXISTS (SELECT 1 FROM [P] "
         "WHERE [k] = new.[f]); END"},
        {Trigger("t", Timing::After, Event::Insert, "T", {AbortWhen{"new.[a] = 'it''s'", "it's"}}),
         "CREATE TRIGGER [t] AFTER INSERT ON [T] FOR EACH ROW BEGIN SELECT RAISE(ABORT, 'it''s') WHERE new.[a] = "
         "'it''s'; END"},
    };
    for (const auto& c : cases) EXPECT_EQ(Emit(c.statement), c.text);
}

// A parent P, a table T referring to it, and a child C of T.
class Clauses : public ::testing::Test {
protected:
    TestDb db;
    void SetUp() override {
        Statements s{
            CreateTable{"P", {{"k", "INTEGER PRIMARY KEY"}}, {}},
            CreateTable{"T", {{"id", "INTEGER PRIMARY KEY"}, {"a", "TEXT"}, {"ref", "INTEGER"}, {"x", "TEXT"}}, {}},
            CreateTable{"C", {{"tid", "INTEGER"}}, {}}};
        s.push_back(TrgBU("T", {Fixed{{"a"}, Form::D}, Parent{{"ref"}, "P", {"k"}, Form::A, true},
                                ChildRestrict{"C", {"tid"}, {"id"}, Form::F}}));
        s.push_back(TrgBI("T", {Parent{{"ref"}, "P", {"k"}, Form::B}}));
        MustExec(db.c, s);
        ASSERT_TRUE(Exec(db.c,
                         "INSERT INTO P VALUES (1); INSERT INTO T VALUES (1, NULL, 1, 'x'), (2, 'b', NULL, 'y');"
                         "INSERT INTO C VALUES (1);"));
    }
    std::string error(const std::string& sql) { return ErrorOf(db.c, sql); }
};

TEST_F(Clauses, FixedColumnsLetTheSameValuesThroughNullIncluded) {
    EXPECT_EQ(error("UPDATE T SET a = NULL WHERE id = 1"), "");
    EXPECT_EQ(error("UPDATE T SET a = 'b' WHERE id = 2"), "");
    EXPECT_EQ(error("UPDATE T SET a = 'z' WHERE id = 1"), "[T]: CANNOT UPDATE RESTRICTED FIELD(S) [a]");
    EXPECT_EQ(error("UPDATE T SET a = NULL WHERE id = 2"), "[T]: CANNOT UPDATE RESTRICTED FIELD(S) [a]");
}

TEST_F(Clauses, AParentCheckedOnChangeLeavesAnExistingDanglingReferenceAlone) {
    ASSERT_TRUE(Exec(db.c, "DROP TRIGGER trg_BI_T; INSERT INTO T VALUES (3, NULL, 99, 'dangling');"));
    EXPECT_EQ(error("UPDATE T SET x = 'other' WHERE id = 3"), "");
    EXPECT_EQ(error("UPDATE T SET ref = 98 WHERE id = 3"), "R.I. VIOLATION BETWEEN CHLID [T] AND PARENT [P]");
    EXPECT_EQ(error("UPDATE T SET ref = NULL WHERE id = 3"), "");
    EXPECT_EQ(error("UPDATE T SET ref = 1 WHERE id = 3"), "");
}

TEST_F(Clauses, ARestrictedChildStopsOnlyARealKeyChange) {
    EXPECT_EQ(error("UPDATE T SET id = 1 WHERE id = 1"), "");
    EXPECT_EQ(error("UPDATE T SET id = 5 WHERE id = 1"),
              "THE CASCADE UPDATE OF CHILD [C] FROM PARENT [T] IS RESTRICTED");
    EXPECT_EQ(error("UPDATE T SET id = 6 WHERE id = 2"), "") << "no child holds key 2";
}

TEST_F(Clauses, AnInsertNamesItsMissingParent) {
    EXPECT_EQ(error("INSERT INTO T VALUES (9, NULL, 7, NULL)"),
              "[T]: FOREIGN KEY [(ref) refs [P](k)] DID NOT FIND MANDATORY RELATION");
    EXPECT_EQ(error("INSERT INTO T VALUES (9, NULL, NULL, NULL)"), "");
}

TEST(SchemaModelClauses, CascadesFollowAKeyAndClearOnANullKey) {
    TestDb db;
    Statements s{CreateTable{"T", {{"k1", "INTEGER"}, {"k2", "INTEGER"}}, {}},
                 CreateTable{"C", {{"f1", "INTEGER"}, {"f2", "INTEGER"}}, {}}};
    s.push_back(
        TrgBU("T", {ChildNullOnNull{"C", {"f1", "f2"}, {"k1", "k2"}}, ChildCascade{"C", {"f1", "f2"}, {"k1", "k2"}}}));
    MustExec(db.c, s);
    ASSERT_TRUE(Exec(db.c, "INSERT INTO T VALUES (1, 1), (2, 2); INSERT INTO C VALUES (1, 1), (2, 2), (1, 2);"));
    ASSERT_TRUE(Exec(db.c, "UPDATE T SET k2 = 5 WHERE k1 = 1;"));
    EXPECT_EQ(Rows(db.c, "SELECT quote(f1) || ',' || quote(f2) FROM C ORDER BY rowid"),
              (std::vector<std::string>{"1,5", "2,2", "1,2"}));
    ASSERT_TRUE(Exec(db.c, "UPDATE T SET k1 = NULL WHERE k1 = 2;"));
    EXPECT_EQ(Rows(db.c, "SELECT quote(f1) || ',' || quote(f2) FROM C ORDER BY rowid"),
              (std::vector<std::string>{"1,5", "NULL,NULL", "1,2"}));
}

} // namespace
