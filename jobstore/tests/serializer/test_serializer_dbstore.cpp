// The job options field store on a real job database.
#include <filesystem>

#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/DbFieldsStore.h"
#include "jobstore/serializer/PreferencesRecord.h"
#include "jobstore/serializer/SecretText.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"
#include "zultest/zulsql.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {

using zultest::W;

// A new job database made from the new-job script.
struct JobDb {
    fs::path path = zultest::FreshDir() / "job.db";
    SQLite::CDbConnection conn;
    JobDb() {
        EXPECT_TRUE(conn.open(W(path).c_str(), false, false));
        EXPECT_TRUE(conn.executeSqlFile(W(zultest::BinDir() / "zuldata" / "drevik-newjob.sql")));
    }
};

using zultest::Scalar;

class FailingDbStore : public DbFieldsStore {
public:
    using DbFieldsStore::DbFieldsStore;
    int failPutNumber = 0, puts = 0;
    bool putRaw(int id, int type, const void* data, int size) override {
        if (++puts == failPutNumber) return false;
        return DbFieldsStore::putRaw(id, type, data, size);
    }
};

} // namespace

TEST(DbFieldsStoreTest, ARewriteReplacesTheRowWhateverItsType) {
    JobDb db;
    DbFieldsStore store(db.conn);
    ASSERT_TRUE(store.put(7, int32_t(12)));
    ASSERT_TRUE(store.put(7, CZulString(L"seven")));
    EXPECT_EQ(Scalar(db.conn, L"SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId=7"), 1);
    EXPECT_EQ(Scalar(db.conn, L"SELECT FieldType FROM tblJobPrimOpts WHERE FieldId=7"), 2);
    EXPECT_EQ(Scalar(db.conn, L"SELECT length(binaryValue) FROM tblJobPrimOpts WHERE FieldId=7"), 10);
    CZulString t;
    ASSERT_TRUE(store.get(7, t));
    EXPECT_EQ(t, CZulString(L"seven"));
}

TEST(DbFieldsStoreTest, ConversionsAndBadData) {
    JobDb db;
    DbFieldsStore store(db.conn);
    ASSERT_TRUE(store.put(1, 2.5));
    ASSERT_TRUE(store.put(2, int32_t(3)));
    ASSERT_TRUE(store.put(3, -2.7));
    ASSERT_TRUE(
        db.conn.execute_query(L"INSERT INTO tblJobPrimOpts VALUES (4, 0, x'05000000'), (5, 2, NULL), (6, 0, x'0100')"));
    int32_t i = 9;
    EXPECT_THROW(store.get(1, i), IFieldsStore::baddata_exception);
    EXPECT_EQ(i, 9);
    double d = 0;
    ASSERT_TRUE(store.get(2, d));
    EXPECT_EQ(d, 3.0);
    int64_t l = 0;
    ASSERT_TRUE(store.get(3, l));
    EXPECT_EQ(l, -2);
    bool b = false;
    ASSERT_TRUE(store.get(4, b));
    EXPECT_TRUE(b);
    CZulString t(L"x");
    ASSERT_TRUE(store.get(5, t));
    EXPECT_EQ(t, CZulString(L""));
    EXPECT_THROW(store.get(6, i), IFieldsStore::baddata_exception);
    EXPECT_FALSE(store.get(99, i));
    EXPECT_FALSE(store.hasField(99));
}

TEST(DbFieldsStoreTest, TextLimit) {
    JobDb db;
    DbFieldsStore store(db.conn);
    const CZulString full(std::wstring(4096, L'q').c_str());
    ASSERT_TRUE(store.put(10, full));
    CZulString back;
    ASSERT_TRUE(store.get(10, back));
    EXPECT_EQ(back, full);
    EXPECT_THROW(store.put(10, CZulString(std::wstring(4097, L'q').c_str())), IFieldsStore::baddata_exception);
    ASSERT_TRUE(store.get(10, back));
    EXPECT_EQ(back, full);
}

TEST(DbFieldsStoreTest, PreferencesRoundTripThroughAJobDatabase) {
    JobDb db;
    PreferencesRecord r;
    r.codingMode = 1;
    r.newJobCodeFile = L"\\Storage Card\\Codes\\city.fxl";
    r.cloud.cloudLogin = L"field crew";
    r.cloud.cloudPassword = L"pa55\u00fc";
    r.exchange.exchangeLogin = L"ex";
    r.block_4011.f64_4012 = 1766000000.25;
    r.block_4011.block_4007.text_4007 = L"\u65e5\u672c";
    zul_serializer::EntryBytes8 e;
    e.bytes = {9, 8, 7, 6, 5, 4, 3, 2};
    r.list_4016 = {e};
    r.newestNewsTime = 1766000000123LL;
    r.i32_3118 = 0;
    {
        DbFieldsStore store(db.conn);
        ASSERT_TRUE(SerializeToStore(r, store));
    }
    EXPECT_EQ(Scalar(db.conn, L"SELECT COUNT(*) FROM tblJobPrimOpts"), 68);
    EXPECT_EQ(Scalar(db.conn, L"SELECT FieldType FROM tblJobPrimOpts WHERE FieldId=3027"), 4);
    EXPECT_EQ(Scalar(db.conn, L"SELECT FieldType FROM tblJobPrimOpts WHERE FieldId=4016"), 3);
    db.conn.close();

    SQLite::CDbConnection again;
    ASSERT_TRUE(again.open(W(db.path).c_str(), false, false));
    DbFieldsStore store(again);
    PreferencesRecord back;
    DeserializeFromStore(back, store);
    EXPECT_EQ(back, r);
}

TEST(DbFieldsStoreTest, FailedWriteLeavesTheTableAsItWasAndNestsInAnOuterTransaction) {
    JobDb db;
    FailingDbStore store(db.conn);
    ASSERT_TRUE(SerializeToStore(PreferencesRecord(), store));
    PreferencesRecord changed;
    changed.codingMode = 2;
    changed.cloud.cloudLogin = L"someone";
    store.puts = 0;
    store.failPutNumber = 3;
    EXPECT_FALSE(SerializeToStore(changed, store));
    PreferencesRecord back;
    back.codingMode = 7;
    DeserializeFromStore(back, store);
    EXPECT_EQ(back, PreferencesRecord());
    EXPECT_EQ(db.conn.transaction_level(), 0);

    // Inside the caller's transaction the store's one nests; the caller decides.
    store.failPutNumber = 0;
    ASSERT_TRUE(db.conn.transaction_begin());
    ASSERT_TRUE(SerializeToStore(changed, store));
    ASSERT_TRUE(db.conn.transaction_rollback());
    DeserializeFromStore(back, store);
    EXPECT_EQ(back.codingMode, 0);
}
