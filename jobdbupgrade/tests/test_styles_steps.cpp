// The styles database steps, run on a styles database of the first schema.
#include <gtest/gtest.h>

#include <cstring>

#include "UpgradeTestDb.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "jobstore/styles/StyleDataFieldsStore.h"
#include "sqlcore/select_cursor.h"
#include "sqlcore/sql_statement.h"

using namespace upgrade_test;
using namespace zul_upgrade;
using zul_text::CZulString;

namespace {

using Bytes = std::vector<uint8_t>;

void OldStylesDb(SQLite::CDbConnection& c, const DbVersion& version = {1, 700, 700}) {
    MustExec(c, StylesSchemaBeforeFirstStep());
    // The history alone, without the guards the steps bring.
    MustExec(c, {VersionHistory().front()});
    SetVersion(c, version);
}

void AddStyle(SQLite::CDbConnection& c, int objId, const std::string& name) {
    ASSERT_TRUE(Exec(c, "INSERT INTO tblStyles (ObjId, Name, StyleType) VALUES (" + std::to_string(objId) + ", '" +
                            name + "', 3);"));
}

void AddField(SQLite::CDbConnection& c, int objId, int fieldId, int type, const Bytes* value) {
    SQLite::CSqlStatementBase s(c);
    ASSERT_TRUE(s.prepare(L"INSERT INTO tblStyleFields (ObjId, FieldId, FieldType, binaryValue) VALUES (?,?,?,?)"));
    ASSERT_TRUE(s.bindParameter(0, objId) && s.bindParameter(1, fieldId) && s.bindParameter(2, type));
    ASSERT_TRUE(value ? s.bindParameter(3, BlobDataAdapter(value->data(), static_cast<int>(value->size())))
                      : s.bindParameterNull(3));
    bool row = false;
    ASSERT_TRUE(s.doStep(row));
}

Bytes Utf16(const char16_t* text) {
    Bytes b;
    for (; *text; ++text) {
        b.push_back(static_cast<uint8_t>(*text & 0xFF));
        b.push_back(static_cast<uint8_t>(*text >> 8));
    }
    return b;
}

Bytes Le(long long v, int size) {
    Bytes b;
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<uint8_t>((static_cast<unsigned long long>(v) >> (8 * i)) & 0xFF));
    return b;
}

Bytes StyleData(SQLite::CDbConnection& c, int objId) {
    SQLite::CSqlSelectFoItr it(c);
    EXPECT_TRUE(
        it.open(CZulString(L"SELECT StyleData FROM tblStyles WHERE ObjId = ") + std::to_wstring(objId).c_str()));
    if (!it.isOpen() || it.isEof() || it.getFieldType(0) == DbCommonTypes::eNull) return {};
    BlobDataAdapter blob;
    EXPECT_TRUE(it.getFieldValue(blob, 0));
    const auto* p = static_cast<const uint8_t*>(blob.data());
    return Bytes(p, p + blob.size());
}

TEST(StylesUpgrade, FieldRowsArePackedIntoStyleDataAndTheVersionIsTwoZeroOne) {
    TestDb db("styles.db");
    OldStylesDb(db.c);
    AddStyle(db.c, 1, "Total station");
    const Bytes minusOne = Le(-1, 2), abc = Utf16(u"Abc"), four = Le(1, 4), wide = Le(-5, 8), odd = {0x41, 0, 0x42};
    double d = 2.5;
    Bytes dbl(8);
    std::memcpy(dbl.data(), &d, 8);
    const Bytes raw = {1, 2, 3};
    AddField(db.c, 1, 7, 0, &minusOne);
    AddField(db.c, 1, 9, 2, &abc);
    AddField(db.c, 1, 11, 1, &four);   // a double of 4 bytes: left out
    AddField(db.c, 1, 12, 0, nullptr); // NULL: left out
    AddField(db.c, 1, 13, 1, &dbl);
    AddField(db.c, 1, 14, 0, &wide);
    AddField(db.c, 1, 15, 2, &odd); // the odd last byte is dropped
    AddField(db.c, 1, 16, 3, &raw);
    AddField(db.c, 1, 17, 6, &raw); // no such type: left out
    AddStyle(db.c, 2, "Empty");
    AddField(db.c, 40, 1, 0, &four); // of a style that is gone

    DbVersion reached{};
    EXPECT_EQ(UpgradeStylesDB_Explicit(db.c, &reached), 1);
    EXPECT_EQ(V(reached), "2.0.1");
    EXPECT_EQ(Versions(db.c), (std::vector<std::string>{"1.700.700", "1.700.701", "2.0.0", "2.0.1"}));

    const Bytes data = StyleData(db.c, 1);
    ASSERT_FALSE(data.empty());
    CStyleDataFieldsStore store(db.c);
    ASSERT_TRUE(store.openForReading(1, data.data(), static_cast<int>(data.size())));
    int32_t i = 0;
    EXPECT_TRUE(store.get(7, i));
    EXPECT_EQ(i, -1);
    CZulString text;
    EXPECT_TRUE(store.get(9, text));
    EXPECT_EQ(text, CZulString(L"Abc"));
    double value = 0;
    EXPECT_TRUE(store.get(13, value));
    EXPECT_EQ(value, 2.5);
    int64_t big = 0;
    EXPECT_TRUE(store.get(14, big));
    EXPECT_EQ(big, -5);
    EXPECT_TRUE(store.get(15, text));
    EXPECT_EQ(text, CZulString(L"A"));
    zul_trace::CLogCapture log;
    for (int absent : {11, 12, 17}) EXPECT_FALSE(store.get(absent, i)) << absent;

    EXPECT_TRUE(StyleData(db.c, 2).empty()) << "a style without fields keeps StyleData NULL";
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblStyleFields WHERE ObjId = 40"), 0);
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblStyleFields WHERE ObjId = 1"), 9) << "the field rows stay";
}

TEST(StylesUpgrade, TheStepsLeaveTheGuardsAndIndexesOfTheCurrentSchema) {
    TestDb db("styles.db");
    OldStylesDb(db.c);
    AddStyle(db.c, 1, "A");
    ASSERT_EQ(UpgradeStylesDB_Explicit(db.c, nullptr), 1);
    EXPECT_EQ(ColumnsOf(db.c, "tblStyles"), (std::vector<std::string>{"ObjId", "Name", "StyleType", "StyleData"}));
    EXPECT_EQ(IndexesOf(db.c, "tblStyles"), (std::vector<std::string>{"ndx_tblStyles_UX1"}));
    EXPECT_EQ(IndexesOf(db.c, "tblVersionHistory"),
              (std::vector<std::string>{"ndx_tblVersionHistory_Major_Medium_Minor"}));
    EXPECT_EQ(TriggersOf(db.c, "tblVersionHistory"),
              (std::vector<std::string>{"on_delete_from_tblVersionHistory", "on_update_tblVersionHistory",
                                        "trg_BD_tblVersionHistory", "trg_BU_tblVersionHistory"}));
    EXPECT_EQ(TriggersOf(db.c, "tblStyles"), (std::vector<std::string>{"trg_BD_tblStyles", "trg_BU_tblStyles"}));
    EXPECT_EQ(TriggersOf(db.c, "tblStyleFields"),
              (std::vector<std::string>{"trg_BI_tblStyleFields", "trg_BU_tblStyleFields"}));
    EXPECT_TRUE(Exists(db.c, "view", "vuVersionHistory"));

    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblStyles (Name, StyleType) VALUES ('a', 3)"),
              "UNIQUE constraint failed: tblStyles.Name, tblStyles.StyleType");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblStyleFields VALUES (99, 1, 0, NULL)"),
              "[tblStyleFields]: FOREIGN KEY [(ObjId) refs [tblStyles](ObjId)] DID NOT FIND MANDATORY RELATION");
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblStyles SET ObjId = 5"), "[tblStyles]: CANNOT UPDATE READONLY FIELD(S) [ObjId]");
    ASSERT_TRUE(Exec(db.c, "INSERT INTO tblStyleFields VALUES (1, 1, 0, NULL);"));
    ASSERT_TRUE(Exec(db.c, "DELETE FROM tblStyles WHERE ObjId = 1;"));
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblStyleFields"), 0) << "a style's fields go with it";
    EXPECT_EQ(ErrorOf(db.c, "DELETE FROM tblVersionHistory"),
              "THE DELETE OPERATION ON [tblVersionHistory] IS RESTRICTED");
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblVersionHistory SET Minor = 9"),
              "THE UPDATE OPERATION ON [tblVersionHistory] IS RESTRICTED");
}

TEST(StylesUpgrade, AStyleDatabaseAtTwoZeroZeroRunsOnlyTheLastStep) {
    TestDb db("styles.db");
    OldStylesDb(db.c, {2, 0, 0});
    DbVersion reached{};
    EXPECT_EQ(UpgradeStylesDB_Explicit(db.c, &reached), 1);
    EXPECT_EQ(V(reached), "2.0.1");
    EXPECT_EQ(ColumnsOf(db.c, "tblStyles"), (std::vector<std::string>{"ObjId", "Name", "StyleType"}))
        << "step 2.0.0 did not run";
}

TEST(StylesUpgrade, ThePackingFailsTheUpgradeWhenAStyleCannotBeWritten) {
    TestDb db("styles.db");
    OldStylesDb(db.c);
    AddStyle(db.c, 1, "A");
    const Bytes v = Le(3, 4);
    AddField(db.c, 1, 1, 0, &v);
    // A guard of this database's own refuses every change of the styles.
    ASSERT_TRUE(Exec(db.c,
                     "CREATE TRIGGER [no_change] BEFORE UPDATE OF [StyleData] ON [tblStyles] BEGIN SELECT "
                     "RAISE(ABORT, 'no'); END;"));
    const std::string before = Dump(db.c);
    zul_trace::CLogCapture log;
    DbVersion reached{};
    EXPECT_EQ(UpgradeStylesDB_Explicit(db.c, &reached), 0);
    EXPECT_EQ(V(reached), "1.700.700");
    EXPECT_EQ(Dump(db.c), before);
}

TEST(StylesUpgrade, EmptyTextsAndEmptyBytesArePackedToo) {
    TestDb db("styles.db");
    OldStylesDb(db.c);
    AddStyle(db.c, 1, "A");
    ASSERT_TRUE(Exec(db.c, "INSERT INTO tblStyleFields VALUES (1, 2, 2, x''), (1, 3, 3, x'');"));
    ASSERT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblStyleFields WHERE length(binaryValue) = 0"), 2);
    ASSERT_EQ(UpgradeStylesDB_Explicit(db.c, nullptr), 1);
    const Bytes data = StyleData(db.c, 1);
    CStyleDataFieldsStore store(db.c);
    ASSERT_TRUE(store.openForReading(1, data.data(), static_cast<int>(data.size())));
    CZulString text = L"x";
    EXPECT_TRUE(store.get(2, text));
    EXPECT_EQ(text, CZulString());
}

// The styles store opens an old file through the plug-in, which it loads by name.
TEST(StylesUpgrade, TheStylesStoreUpgradesAnOldFileThroughThePlugIn) {
    CZulString path;
    GetStylesFilePath(path);
    const fs::path file(path.c_str());
    fs::create_directories(file.parent_path());
    fs::remove(file);
    {
        SQLite::CDbConnection c;
        ASSERT_TRUE(c.open(path.c_str(), false, false));
        OldStylesDb(c);
        AddStyle(c, 1, "Old style");
        const Bytes v = Le(-1, 2);
        AddField(c, 1, 7, 0, &v);
        c.close();
    }
    CDezDbxStyles styles;
    ASSERT_TRUE(styles.openDatabase(path)) << zul_text::ToUtf8(styles.openReport()).c_str();
    EXPECT_TRUE(styles.movedAsidePath().IsEmpty()) << "upgraded in place";
    SQLite::CDbConnection& c = styles.connection();
    EXPECT_EQ(Text(c, "SELECT Name FROM tblStyles WHERE ObjId = 1"), "Old style");
    EXPECT_EQ(Text(c, "SELECT Major || '.' || Medium || '.' || Minor FROM vuVersionHistory"), "2.0.1");
    const Bytes data = StyleData(c, 1);
    CStyleDataFieldsStore store(c);
    ASSERT_TRUE(store.openForReading(1, data.data(), static_cast<int>(data.size())));
    int32_t i = 0;
    EXPECT_TRUE(store.get(7, i));
    EXPECT_EQ(i, -1);
}

} // namespace
