// The SQL builders, condition trees, statements and transaction guards on a real job file.
#include <gtest/gtest.h>

#include <functional>

#include "baseutil/zul_trace.h"

#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/serializer/DbFieldsStore.h"
#include "sqlcore/select_cursor.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"
#include "zultest/zulsql.h"

using namespace zul_job;
using zul_text::CZulString;

namespace {
const CDbTableDef kOpts{L"tblJobPrimOpts", {L"FieldId", L"FieldType", L"binaryValue"}, true};

using zultest::W;

using zultest::Scalar;

struct OpenJob {
    VeltraJob job;
    OpenJob() {
        EXPECT_TRUE(job.open(W(zultest::FreshDir() / "job.vqr").c_str()));
        // The options table serves as the scratch table below: without the new job's options.
        EXPECT_TRUE(conn().execute_query(L"DELETE FROM tblJobPrimOpts"));
    }
    SQLite::CDbConnection& conn() { return *job.getConnection(); }
};

CZulString Text(const CDbQuery& q) {
    CZulString s;
    return q.getSqlText(s);
}
} // namespace

TEST(QueryBuilders, ProduceTheStatementTextsOfATable) {
    SQLite::CDbConnection closed;
    CZulString s;
    EXPECT_EQ(BuildReadByKeySql(s, kOpts),
              CZulString(L"SELECT FieldId,FieldType,binaryValue FROM tblJobPrimOpts WHERE (FieldId)=(?);"));
    EXPECT_EQ(Text(*MakeInsertQuery(closed, kOpts)),
              CZulString(L"INSERT INTO tblJobPrimOpts(FieldId,FieldType,binaryValue) VALUES (?,?,?);"));
    EXPECT_EQ(Text(*MakeDeleteByKeyQuery(closed, kOpts)),
              CZulString(L"DELETE FROM tblJobPrimOpts WHERE (FieldId)=(?);"));
    EXPECT_EQ(Text(*MakeUpdateByKeyQuery(closed, kOpts)),
              CZulString(L"UPDATE tblJobPrimOpts SET FieldType=?,binaryValue=? WHERE (FieldId)=(?);"));
    EXPECT_EQ(BuildCountSql(s, L"tblJobPrimOpts", CZulString()), CZulString(L"SELECT COUNT(*) FROM tblJobPrimOpts"));
    EXPECT_EQ(BuildDeleteSql(s, L"tblJobPrimOpts", CZulString()), CZulString(L"DELETE FROM tblJobPrimOpts;"));
    int mode = 1;
    EXPECT_EQ(BuildInsertSql(s, L"t", L"a", 1, mode), CZulString(L"INSERT OR REPLACE INTO t(a) VALUES (?);"));
    mode = 2;
    EXPECT_EQ(BuildInsertSql(s, L"t", L"a,b", 2, mode), CZulString(L"INSERT OR IGNORE INTO t(a,b) VALUES (?,?);"));
}

TEST(QueryBuilders, SelectClausesByDistinctLimitAndOffset) {
    struct Case {
        bool distinct;
        int limit, offset;
        const wchar_t* where;
        const wchar_t* order;
        const wchar_t* expected;
    } cases[] = {
        {false, -1, 0, L"", L"", L"SELECT a,b FROM t;"},
        {true, -1, 0, L"", L"", L"SELECT  DISTINCT a,b FROM t;"},
        {false, -1, 5, L"", L"", L"SELECT a,b FROM t LIMIT -1 OFFSET 5;"},
        {false, 0, 0, L"", L"", L"SELECT a,b FROM t LIMIT 0;"},
        {false, 3, 2, L"(a)=(?)", L"a DESC", L"SELECT a,b FROM t WHERE (a)=(?) ORDER BY a DESC LIMIT 3 OFFSET 2;"},
    };
    for (const auto& c : cases) {
        CZulString s;
        EXPECT_EQ(BuildSelectSql(s, L"a,b", L"t", c.where, c.order, c.distinct, c.limit, c.offset),
                  CZulString(c.expected));
    }
}

TEST(Conditions, RenderEmptyPartsAwayAndBindAfterTheStatementsOwnPlaceholders) {
    auto eq = CDbCondition::equals(L"FieldId");
    auto empty = std::make_shared<CDbCondition>(CDbCondition::Equals, CDbOperand::empty(), CDbOperand::empty());
    CDbCondition both(CDbCondition::And, CDbOperand::sub(eq), CDbOperand::sub(empty));
    EXPECT_EQ(both.render(), CZulString(L"(FieldId)=(?)"));
    auto gt = std::make_shared<CDbCondition>(CDbCondition::Greater, CDbOperand::column(L"FieldType"),
                                             CDbOperand::constant(2));
    CDbCondition either(CDbCondition::Or, CDbOperand::sub(eq), CDbOperand::sub(gt));
    EXPECT_EQ(either.render(), CZulString(L"((FieldId)=(?))OR((FieldType)>(2))"));
    CDbCondition isNull(CDbCondition::IsNull, CDbOperand::column(L"binaryValue"));
    EXPECT_EQ(isNull.render(), CZulString(L"(binaryValue)ISNULL"));
    CDbCondition between(CDbCondition::Between, CDbOperand::column(L"FieldId"), CDbOperand::param(),
                         CDbOperand::param());
    EXPECT_EQ(between.render(), CZulString(L"(FieldId) BETWEEN (?) AND (?)"));
    EXPECT_EQ(between.paramCount(), 2);
    eq->setEnabled(false);
    EXPECT_EQ(both.render(), CZulString());

    // An UPDATE of two columns binds its condition's parameter as number 2.
    OpenJob j;
    auto update = MakeUpdateByKeyQuery(j.conn(), kOpts);
    auto insert = MakeInsertQuery(j.conn(), kOpts);
    DbCommonTypes::CFieldValues row(3);
    row[0].setInt(4);
    row[1].setInt(0);
    row[2].setBlob(BlobDataAdapter("\1\0\0\0", 4));
    ASSERT_TRUE(insert->insertRow(row, nullptr));
    row[1].setInt(3);
    ASSERT_TRUE(update->updateRowById(row, {1, 2}, 4));
    EXPECT_EQ(Scalar(j.conn(), L"SELECT FieldType FROM tblJobPrimOpts WHERE FieldId=4"), 3);
    EXPECT_FALSE(update->condition()->bind(1, 7)) << "the key condition has one parameter";
}

TEST(Statements, InsertManyReadOneCountAndDeleteThroughOnePreparedSet) {
    OpenJob j;
    auto insert = MakeInsertQuery(j.conn(), kOpts);
    DbCommonTypes::CFieldValues row(3);
    for (int id = 1; id <= 5; ++id) {
        row[0].setInt(id);
        row[1].setInt(2);
        row[2].setString(L"x");
        int rowId = -1;
        ASSERT_TRUE(insert->insertRow(row, &rowId));
        EXPECT_EQ(rowId, id);
    }
    CDbSelectStatement count(j.conn());
    EXPECT_EQ(count.countAll(L"tblJobPrimOpts"), 5);

    CDbSelectStatement read(j.conn(), CDbCondition::equals(L"FieldId"));
    CZulString sql;
    ASSERT_TRUE(read.prepare(BuildReadByKeySql(sql, kOpts)));
    ASSERT_TRUE(read.bindId(3));
    DbCommonTypes::CFieldValues got;
    ASSERT_TRUE(read.fetchOne(&got));
    EXPECT_EQ(got.count(), 3);
    EXPECT_EQ(got[0].getInt(), 3);
    EXPECT_FALSE(read.iterator().isOpen());
    ASSERT_TRUE(read.bindId(99));
    EXPECT_FALSE(read.fetchOne(nullptr));

    auto remove = MakeDeleteByKeyQuery(j.conn(), kOpts);
    EXPECT_FALSE(remove->executeWithId(3)) << "not prepared yet: nothing is bound or run";
    ASSERT_TRUE(remove->deleteById(3));
    EXPECT_EQ(count.countRows(), 4);

    CDbTableCursor cursor(j.conn(), kOpts, nullptr, false, false, -1, 1);
    ASSERT_TRUE(cursor.open());
    std::vector<int> ids;
    for (; !cursor.isEof(); cursor.moveToNext()) {
        int v = 0;
        cursor.statement().iterator().getFieldValue(v, 0);
        ids.push_back(v);
    }
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 1}));
}

TEST(Statements, FailuresNameTheTableOrTheStatement) {
    OpenJob j;
    const CDbTableDef missing{L"tblNoSuchTable", {L"Id", L"Name"}, true};
    struct Case {
        const char* what;
        std::function<bool()> run;
        const wchar_t* named;
    } cases[] = {
        {"count of a missing table",
         [&] {
             CDbSelectStatement count(j.conn());
             return count.countAll(L"tblNoSuchTable") != 0;
         },
         L"count of tblNoSuchTable cannot be prepared: SELECT COUNT(*) FROM tblNoSuchTable"},
        {"cursor on a missing table",
         [&] {
             CDbTableCursor cursor(j.conn(), missing, CDbCondition::equals(L"Id"), false, true, -1, 0);
             return cursor.openForId(7);
         },
         L"select cannot be prepared: SELECT Id,Name FROM tblNoSuchTable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zul_trace::CLogCapture log;
        EXPECT_FALSE(c.run());
        EXPECT_EQ(log.Count(c.named), 1u);
        // The SQL layer's report reaches the job's trace with its text, beside its own log line.
        EXPECT_EQ(log.Count(L": Error: ON SQL-PREPARE("), 2u);
    }
}

TEST(TransactionGuards, CommitAfterAFailedBeginReportsFalseAndScopesRollBack) {
    VeltraJob closedJob;
    CDbTransactionGuard failed(&closedJob, closedJob.beginTransaction());
    EXPECT_FALSE(failed.commit());

    OpenJob j;
    {
        CDbTransactionGuard g(&j.job, j.job.beginTransaction());
        DbFieldsStore store(j.conn());
        ASSERT_TRUE(store.put(1, int32_t(5)));
    } // left without commit
    EXPECT_EQ(Scalar(j.conn(), L"SELECT COUNT(*) FROM tblJobPrimOpts"), 0);
    {
        CDbScopedTransaction t(&j.job);
        ASSERT_TRUE(t.began());
        DbFieldsStore store(j.conn());
        ASSERT_TRUE(store.put(1, int32_t(5)));
        t.done = true;
    }
    EXPECT_EQ(Scalar(j.conn(), L"SELECT COUNT(*) FROM tblJobPrimOpts"), 1);
    CDbScopedTransaction none(nullptr);
    EXPECT_FALSE(none.began());
    int kind = 4;
    EXPECT_FALSE(j.job.transaction(kind));
    kind = 0;
    EXPECT_FALSE(j.job.transaction(kind));
}

TEST(FieldStoreOnJob, OneRowPerFieldTypedReadsAndTextLimit) {
    OpenJob j;
    DbFieldsStore store(j.conn());
    ASSERT_TRUE(store.put(7, int32_t(12)));
    ASSERT_TRUE(store.put(7, CZulString(L"seven")));
    EXPECT_EQ(Scalar(j.conn(), L"SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId=7"), 1);
    EXPECT_EQ(Scalar(j.conn(), L"SELECT FieldType FROM tblJobPrimOpts WHERE FieldId=7"), 2);

    ASSERT_TRUE(store.put(8, 2.5));
    int32_t i = 0;
    EXPECT_THROW(store.get(8, i), IFieldsStore::baddata_exception);

    const CZulString fits(std::wstring(4096, L'a').c_str());
    const CZulString tooLong(std::wstring(4097, L'a').c_str());
    EXPECT_TRUE(store.put(9, fits));
    EXPECT_THROW(store.put(9, tooLong), IFieldsStore::baddata_exception);
    CZulString back;
    ASSERT_TRUE(store.get(9, back));
    EXPECT_EQ(back.GetLength(), 4096);
}

TEST(FieldStoreOnJob, AFailedInsertKeepsTheOldValue) {
    OpenJob j;
    DbFieldsStore store(j.conn());
    ASSERT_TRUE(store.put(7, int32_t(12)));
    // Make every insert fail: the delete before it must not stand on its own.
    ASSERT_TRUE(j.conn().execute_query(
        L"CREATE TRIGGER no_insert BEFORE INSERT ON tblJobPrimOpts BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    EXPECT_FALSE(store.put(7, int32_t(13)));
    int32_t v = 0;
    ASSERT_TRUE(store.get(7, v));
    EXPECT_EQ(v, 12);
    EXPECT_FALSE(j.conn().isInTransaction());
}

TEST(Cursors, OwnOneQueryAndLoadTheCurrentRowOnce) {
    OpenJob j;
    auto insert = MakeInsertQuery(j.conn(), kOpts);
    DbCommonTypes::CFieldValues row(3);
    for (int id = 1; id <= 3; ++id) {
        row[0].setInt(id);
        row[1].setInt(0);
        ASSERT_TRUE(insert->insertRow(row, nullptr));
    }
    struct IdCursor : CDbCursor {
        int loads = 0, id = 0;
        bool loadRow() override {
            ++loads;
            return query()->statement().iterator().getFieldValue(id, 0);
        }
    } cursor;
    auto* first = new CDbTableCursor(j.conn(), kOpts, nullptr);
    cursor.setQuery(first, nullptr);
    ASSERT_TRUE(first->open());
    ASSERT_TRUE(cursor.ensureCurrentRow());
    ASSERT_TRUE(cursor.ensureCurrentRow());
    EXPECT_EQ(cursor.loads, 1);
    EXPECT_EQ(cursor.id, 1);
    cursor.moveToNext();
    ASSERT_TRUE(cursor.ensureCurrentRow());
    EXPECT_EQ(cursor.id, 2);

    cursor.setQuery(first, nullptr); // the same query: reported, nothing changes
    EXPECT_EQ(cursor.query(), first);
    auto* second = new CDbTableCursor(j.conn(), kOpts, nullptr, false, false);
    CDbSelectItr* previous = nullptr;
    cursor.setQuery(second, &previous);
    EXPECT_EQ(previous, first);
    delete previous;
    ASSERT_TRUE(second->open());
    ASSERT_TRUE(cursor.ensureCurrentRow());
    EXPECT_EQ(cursor.id, 3);
    cursor.close();
    EXPECT_FALSE(cursor.isOpen());
}
