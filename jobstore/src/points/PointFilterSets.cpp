#include "jobstore/points/PointFilterSets.h"

#include <memory>

#include "baseutil/zul_trace.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/points/PointTables.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_regist.h"
#include "sqlcore/sql_exec.h"

using zul_text::CZulString;

namespace {
const char* const kSource = "DezDbxSoPoint";

enum EKind { KindCodeStrings = 0, KindNameRange = 1, KindCodes = 2, KindNamePattern = 3 };

// Process-wide table numbers, never reused: one for the code kinds, one for the name kinds.
int g_codeTables = 0;
int g_nameTables = 0;

CZulString PointRowColumns() { return zul_job::BuildColumnList(zul_points::PointColumns()); }

CZulString BaseSelect(const CZulString& where) {
    CZulString out;
    return zul_job::BuildSelectSql(out, PointRowColumns(), zul_points::kPointTable, where, CZulString(), false, -1, 0);
}

// The select of one kind, with the temporary tables it reads.
class CPointFilterItr : public zul_job::CDbSelectItr {
public:
    CPointFilterItr(SQLite::CDbConnection& connection, int kind, bool orderByName)
        : CDbSelectItr(connection, false, true, -1, 0), m_kind(kind), m_orderByName(orderByName) {
        db_handle handle = connection.Pin_DB_Handle();
        if (!handle) return;
        m_descriptor = handle.getDescriptor();
        if (m_descriptor <= 0) return;
        if (kind == KindCodeStrings || kind == KindCodes) {
            const int number = ++g_codeTables;
            m_keyTable.Format(L"CS%d", number);
            m_ignoreTable.Format(L"IGNORED%d", number);
        } else {
            m_ignoreTable.Format(L"PTS2IGN%d", ++g_nameTables);
        }
    }
    ~CPointFilterItr() override {
        close();
        db_handle handle(m_descriptor);
        if (!handle) return;
        for (const CZulString* table : {&m_keyTable, &m_ignoreTable})
            if (!table->IsEmpty())
                Exec_SQL(static_cast<void*>(handle), (L"drop table if exists " + *table).c_str(), 0, nullptr, nullptr);
    }

    CZulString& getSqlText(CZulString& out) const override {
        const wchar_t* order = m_orderByName ? L"Name" : L"keySoPoint";
        if (m_kind == KindCodeStrings || m_kind == KindCodes) {
            CZulString base = BaseSelect(CZulString());
            const int from = base.Find(L"FROM");
            if (from < 0) {
                zul_AssertFailed(kSource, __LINE__, L"select without FROM");
                return out = CZulString();
            }
            CZulString condition;
            if (m_kind == KindCodeStrings)
                condition.Format(
                    L"%ls in (select %ls from %ls where hex(md5(%ls,%ls)) in (select A from %ls)) and %ls "
                    L"not in (select n from %ls)",
                    L"keySoPoint", L"fkeyPoint", L"tblCodesToPts", L"fkeyCodeDef", L"CodeString", m_keyTable.c_str(),
                    L"keySoPoint", m_ignoreTable.c_str());
            else
                condition.Format(
                    L"%ls in (select %ls from %ls where %ls in (select A from %ls)) and %ls not in "
                    L"(select n from %ls)",
                    L"keySoPoint", L"fkeyPoint", L"tblCodesToPts", L"fkeyCodeDef", m_keyTable.c_str(), L"keySoPoint",
                    m_ignoreTable.c_str());
            out.Format(L"%ls FROM %ls WHERE %ls NOT LIKE '!%%' AND ( %ls ) ORDER BY %ls", base.Left(from).c_str(),
                       zul_points::kPointTable, L"Name", condition.c_str(), order);
            return out;
        }
        if (m_kind == KindNameRange) {
            using zul_job::CDbCondition;
            using zul_job::CDbOperand;
            auto node = [](CDbCondition::EKind k, CDbOperand a, CDbOperand b, CDbOperand c = {}) {
                return std::make_shared<CDbCondition>(k, a, b, c);
            };
            const CDbOperand name = CDbOperand::column(L"Name"), type = CDbOperand::column(L"StationType");
            auto between = node(CDbCondition::Between, name, CDbOperand::param(), CDbOperand::param());
            auto notHidden = node(CDbCondition::NotLike, name, CDbOperand::param());
            auto not25 = node(CDbCondition::NotEqual, type, CDbOperand::constant(25));
            auto not18 = node(CDbCondition::NotEqual, type, CDbOperand::constant(18));
            auto tail = node(CDbCondition::And, CDbOperand::sub(not25), CDbOperand::sub(not18));
            tail = node(CDbCondition::And, CDbOperand::sub(notHidden), CDbOperand::sub(tail));
            auto where = node(CDbCondition::And, CDbOperand::sub(between), CDbOperand::sub(tail));
            out.Format(L"%ls and %ls not in (select * from %ls) order by %ls", BaseSelect(where->render()).c_str(),
                       L"keySoPoint", m_ignoreTable.c_str(), order);
            out.Remove(L';');
            return out;
        }
        out.Format(
            L"@base-select where not(@keyid in (select * from @ignored)) and not (@name like '!%%') and not "
            L"(@station-type in (%d, %d)) and @name like ? order by %ls",
            25, 18, order);
        out.Replace(L"@base-select", BaseSelect(CZulString()).c_str());
        out.Replace(L"@name", L"Name");
        out.Replace(L"@station-type", L"StationType");
        out.Remove(L';');
        out.Replace(L"@keyid", L"keySoPoint");
        out.Replace(L"@ignored", m_ignoreTable.c_str());
        return out;
    }

    const CZulString& keyTable() const { return m_keyTable; }
    const CZulString& ignoreTable() const { return m_ignoreTable; }
    // The first table the set needs: the key table of the code kinds, else the ignore table.
    const CZulString& firstTable() const {
        return m_kind == KindCodeStrings || m_kind == KindCodes ? m_keyTable : m_ignoreTable;
    }

private:
    int m_kind;
    bool m_orderByName;
    int m_descriptor = -1;
    CZulString m_keyTable, m_ignoreTable;
};

class CPointFilterSet : public IPointFilterByCodeStrings,
                        public IPointFilterByNameRange,
                        public IPointFilterByCodes,
                        public IPointFilterByNamePattern,
                        public IPointFilterCodeStringsFiller,
                        public IPointFilterNameRangeFiller,
                        public IPointFilterCodesFiller,
                        public IPointFilterNamePatternFiller,
                        public IPointFilterTableNames {
public:
    CPointFilterSet(SQLite::CDbConnection& connection, int kind, bool orderByName) : m_kind(kind) {
        if (kind < KindCodeStrings || kind > KindNamePattern) {
            zul_AssertFailed(kSource, __LINE__, L"unknown filter kind");
            return;
        }
        if (!connection.Pin_DB_Handle()) {
            zul_AssertFailed(kSource, __LINE__, L"no database");
            return;
        }
        m_select = std::make_unique<CPointFilterItr>(connection, kind, orderByName);
        if (m_select->firstTable().IsEmpty()) {
            zul_AssertFailed(kSource, __LINE__, L"no table name");
            return;
        }
        if (isCodeKind()) {
            CZulString create;
            create.Format(kind == KindCodeStrings ? L"create temp table %ls(A text primary key);"
                                                  : L"create temp table %ls(A integer primary key);",
                          m_select->keyTable().c_str());
            CZulString insert;
            insert.Format(kind == KindCodeStrings ? L"insert or ignore into %ls(A) select hex(md5(?,?))"
                                                  : L"insert or ignore into %ls(A) values(?)",
                          m_select->keyTable().c_str());
            if (!makeTable(connection, create, insert, m_keyInsert)) return;
        }
        CZulString create, insert;
        create.Format(L"create temp table %ls(n integer primary key);", m_select->ignoreTable().c_str());
        insert.Format(L"insert or ignore into %ls(n) values(?)", m_select->ignoreTable().c_str());
        if (!makeTable(connection, create, insert, m_ignoreInsert)) return;
        if (!m_select->ensurePrepared()) zul_AssertFailed(kSource, __LINE__, L"filter select not prepared");
    }
    ~CPointFilterSet() override {
        m_keyInsert.reset();
        m_ignoreInsert.reset();
        m_select.reset();
    }

    // Read side.
    bool next(DbCommonTypes::CFieldValues& row) override {
        if (!m_select || !m_select->statement().isPrepared()) return false;
        const bool moved = m_select->isOpen() ? m_select->moveToNext() : m_select->open();
        if (!moved || m_select->isEof()) return false;
        row = DbCommonTypes::CFieldValues(PtColumnCount);
        return m_select->statement().iterator().load_row(row);
    }
    int count() override {
        return m_select && m_select->statement().isPrepared() ? m_select->statement().iterator().countRows() : 0;
    }
    bool reset() override {
        if (!m_select || m_kind < KindCodeStrings || m_kind > KindNamePattern) return false;
        if (m_select->isOpen()) m_select->close();
        return true;
    }
    void release() override { delete this; }
    bool getFiller(IPointFilterCodeStringsFiller*& f) override { return fillerOf(KindCodeStrings, f); }
    bool getFiller(IPointFilterNameRangeFiller*& f) override { return fillerOf(KindNameRange, f); }
    bool getFiller(IPointFilterCodesFiller*& f) override { return fillerOf(KindCodes, f); }
    bool getFiller(IPointFilterNamePatternFiller*& f) override { return fillerOf(KindNamePattern, f); }

    // Fillers.
    bool addCodeString(const int& codeDefId, const CZulString& codeString) override {
        if (m_kind != KindCodeStrings) return wrongKind(__LINE__);
        if (!m_keyInsert) return false;
        if (codeDefId == 0 || codeString.IsEmpty()) {
            zul_AssertFailed(kSource, __LINE__, L"code string key without id or text");
            return false;
        }
        return m_keyInsert->bindInt(0, codeDefId) && m_keyInsert->bindText(1, codeString) && runAndReset(*m_keyInsert);
    }
    bool addCode(const int& codeDefId) override {
        if (m_kind != KindCodes) return wrongKind(__LINE__);
        if (!m_keyInsert) return false;
        const bool bound = codeDefId == 0 ? m_keyInsert->bindNull(0) : m_keyInsert->bindInt(0, codeDefId);
        return bound && runAndReset(*m_keyInsert);
    }
    bool setNameRange(const wchar_t* first, const wchar_t* last) override {
        if (m_kind != KindNameRange || !m_select || !m_select->statement().isPrepared()) return false;
        if (!first || !last) {
            zul_AssertFailed(kSource, __LINE__, L"name range without bounds");
            return false;
        }
        if (m_select->isOpen()) m_select->close();
        zul_job::CDbSelectStatement& s = m_select->statement();
        if (!s.bindText(0, first) || !s.bindText(1, last) || !s.bindText(2, L"!%")) return false;
        return reset();
    }
    bool setNamePattern(const wchar_t* pattern) override {
        if (m_kind != KindNamePattern || !m_select) return false;
        if (!m_select->statement().isPrepared() || !pattern || !*pattern) return false;
        if (m_select->isOpen()) m_select->close();
        return m_select->statement().bindText(0, pattern);
    }
    bool ignorePoint(const int& pointId) override {
        if (m_kind < KindCodeStrings || m_kind > KindNamePattern || !m_ignoreInsert) return false;
        return m_ignoreInsert->bindInt(0, pointId) && runAndReset(*m_ignoreInsert);
    }

    CZulString keyTable() const override { return m_select ? m_select->keyTable() : CZulString(); }
    CZulString ignoreTable() const override { return m_select ? m_select->ignoreTable() : CZulString(); }

private:
    bool isCodeKind() const { return m_kind == KindCodeStrings || m_kind == KindCodes; }
    bool wrongKind(int line) {
        zul_AssertFailed(kSource, line, L"filler of another kind");
        return false;
    }
    bool makeTable(SQLite::CDbConnection& connection, const CZulString& create, const CZulString& insert,
                   std::unique_ptr<zul_job::CDbStatement>& statement) {
        if (!connection.execute_query(create)) {
            zul_AssertFailed(kSource, __LINE__, L"temporary table not made");
            return false;
        }
        auto made = std::make_unique<zul_job::CDbStatement>(connection);
        if (!made->prepare(insert)) {
            zul_AssertFailed(kSource, __LINE__, L"temporary table insert not prepared");
            return false;
        }
        statement = std::move(made);
        return true;
    }
    bool runAndReset(zul_job::CDbStatement& statement) {
        if (!statement.step()) return false;
        reset();
        return true;
    }
    template <class Filler>
    bool fillerOf(int kind, Filler*& filler) {
        if (filler) zul_AssertFailed(kSource, __LINE__, L"filler pointer not empty");
        filler = m_kind == kind ? static_cast<Filler*>(this) : nullptr;
        return filler != nullptr;
    }

    int m_kind;
    std::unique_ptr<CPointFilterItr> m_select;
    std::unique_ptr<zul_job::CDbStatement> m_keyInsert;
    std::unique_ptr<zul_job::CDbStatement> m_ignoreInsert;
};

template <class Reader>
Reader* MakeSet(SQLite::CDbConnection& connection, int kind, bool orderByName) {
    CPointFilterSet* set = new (std::nothrow) CPointFilterSet(connection, kind, orderByName);
    return set ? static_cast<Reader*>(set) : nullptr;
}
} // namespace

IPointFilterByCodeStrings* CreatePointFilterByCodeStrings(SQLite::CDbConnection& connection, bool orderByName) {
    return MakeSet<IPointFilterByCodeStrings>(connection, KindCodeStrings, orderByName);
}
IPointFilterByNameRange* CreatePointFilterByNameRange(SQLite::CDbConnection& connection, bool orderByName) {
    return MakeSet<IPointFilterByNameRange>(connection, KindNameRange, orderByName);
}
IPointFilterByCodes* CreatePointFilterByCodes(SQLite::CDbConnection& connection, bool orderByName) {
    return MakeSet<IPointFilterByCodes>(connection, KindCodes, orderByName);
}
IPointFilterByNamePattern* CreatePointFilterByNamePattern(SQLite::CDbConnection& connection, bool orderByName) {
    return MakeSet<IPointFilterByNamePattern>(connection, KindNamePattern, orderByName);
}
