#include "jobstore/observations/TsAngleSetClasses.h"

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_predefined_classes.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/db_regist.h"

using zul_job::CDbCondition;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxTsAngleSetClasses";

class CClassSelect : public zul_job::CDbSelectItr {
public:
    CClassSelect(SQLite::CDbConnection& connection, const wchar_t* column)
        : zul_job::CDbSelectItr(connection, false, true, -1, 0, CDbCondition::equals(column)), m_column(column) {}
    CZulString& getSqlText(CZulString& out) const override {
        return zul_job::AngleSetClassSelectSql(out, CDbCondition::equals(m_column)->render(), CZulString(), false, -1,
                                               0);
    }

private:
    const wchar_t* m_column;
};

zul_core::nullable<double>* Optionals(DezDb_tblTsAngleSetClasses_row& r, int i) {
    zul_core::nullable<double>* all[] = {&r.ReadingDistanceCount, &r.HAngleTolerance,    &r.DoubleHAngleTolerance,
                                         &r.HAngleSetsTolerance,  &r.VAngleCorrection,   &r.DistanceSetsTolerance,
                                         &r.DistanceEachSetsTolerance};
    return all[i];
}
} // namespace

bool DezDb_tblTsAngleSetClasses_row::load(const DbCommonTypes::CFieldValues& row) {
    if (row.count() < zul_job::kAngleSetClassColumnCount) return false;
    DezDb_tblTsAngleSetClasses_row r;
    int edit = 0;
    if (!zul_obs::ReadInt(row, 0, r.key) || !zul_obs::ReadInt(row, 2, edit) ||
        !zul_obs::ReadDouble(row, 3, r.HAngleCount) || !zul_obs::ReadDouble(row, 4, r.VAngleCount) ||
        !zul_obs::ReadDouble(row, 5, r.DistanceCount))
        return false;
    r.EnableEdit = edit != 0;
    zul_core::nullable<CZulString> name;
    zul_obs::ReadOpt(row, 1, name);
    if (name.HasValue()) r.Name = name.Value();
    for (int i = 0; i < 7; ++i) zul_obs::ReadOpt(row, 6 + i, *Optionals(r, i));
    *this = r;
    return true;
}

void DezDb_tblTsAngleSetClasses_row::store(DbCommonTypes::CFieldValues& row, bool withEnableEdit) const {
    row[1].setString(Name);
    if (withEnableEdit) row[2].setInt(EnableEdit ? 1 : 0);
    row[3].setDouble(HAngleCount);
    row[4].setDouble(VAngleCount);
    row[5].setDouble(DistanceCount);
    auto& self = const_cast<DezDb_tblTsAngleSetClasses_row&>(*this);
    for (int i = 0; i < 7; ++i) zul_obs::WriteOpt(row, 6 + i, *Optionals(self, i));
}

struct CDbxTsAngleSetClasses_rwdc::Statements {
    SQLite::CDbConnection* connection;
    CClassSelect byName;
    CClassSelect byKey;
    std::unique_ptr<zul_job::CDbTextQuery> insert;
    std::unique_ptr<zul_job::CDbTextQuery> update;
    std::unique_ptr<zul_job::CDbTextQuery> remove;
    explicit Statements(SQLite::CDbConnection& c) : connection(&c), byName(c, L"Name"), byKey(c, L"keyAngleSetClass") {
        CZulString list, sql;
        const int plain = 0;
        zul_job::BuildInsertSql(sql, L"tblTsAngleSetClasses", zul_job::AngleSetClassValueColumns(list, L","),
                                zul_job::kAngleSetClassColumnCount - 1, plain);
        insert = std::make_unique<zul_job::CDbTextQuery>(c, sql);
        auto where = CDbCondition::equals(L"keyAngleSetClass");
        CZulString assignments = L"Name=?";
        zul_job::AngleSetClassValueColumns(list, L"=?,");
        // Every value column but EnableEdit, which an update never changes.
        assignments += CZulString(L",") + CZulString(list.c_str() + std::wstring(list.c_str()).find(L"HAngleCount")) +
                       L"=?";
        zul_job::BuildUpdateSql(sql, L"tblTsAngleSetClasses", assignments, where->render());
        update = std::make_unique<zul_job::CDbTextQuery>(c, sql, where, 11);
        zul_job::BuildDeleteSql(sql, L"tblTsAngleSetClasses", where->render());
        remove = std::make_unique<zul_job::CDbTextQuery>(c, sql, CDbCondition::equals(L"keyAngleSetClass"), 0);
    }
};

CDbxTsAngleSetClasses_rwdc::CDbxTsAngleSetClasses_rwdc(VeltraJob* job) : m_job(job) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (connection) m_statements = std::make_shared<Statements>(*connection);
}

bool CDbxTsAngleSetClasses_rwdc::find(zul_job::CDbSelectItr& select, const std::function<bool()>& bind,
                                      DezDb_tblTsAngleSetClasses_row* out) {
    if (!select.ensurePrepared()) return false;
    if (select.isOpen()) select.close();
    if (!bind()) return false;
    DbCommonTypes::CFieldValues row;
    if (!select.statement().fetchOne(&row)) return false;
    if (out) out->load(row);
    return true;
}

bool CDbxTsAngleSetClasses_rwdc::FindByKey(int key, DezDb_tblTsAngleSetClasses_row* out) {
    if (!m_statements) return false;
    auto& select = m_statements->byKey;
    return find(select, [&] { return select.statement().condition()->bind(0, key); }, out);
}

bool CDbxTsAngleSetClasses_rwdc::FindByName(const CZulString& name, DezDb_tblTsAngleSetClasses_row* out) {
    if (!m_statements) return false;
    auto& select = m_statements->byName;
    return find(select, [&] { return select.statement().condition()->bind(0, name); }, out);
}

int CDbxTsAngleSetClasses_rwdc::Save(const DezDb_tblTsAngleSetClasses_row& record) {
    if (!m_statements) return 0;
    SQLite::CDbConnection& connection = *m_statements->connection;
    db_handle pin = connection.Pin_DB_Handle();
    if (!pin) return 0;
    DbCommonTypes::CFieldValues row(zul_job::kAngleSetClassColumnCount);
    record.store(row, record.key == 0);
    if (record.key == 0) {
        DbCommonTypes::CFieldValues values(zul_job::kAngleSetClassColumnCount - 1);
        for (int i = 1; i < zul_job::kAngleSetClassColumnCount; ++i) values[i - 1].assign(row[i]);
        int key = 0;
        return m_statements->insert->insertRow(values, &key) ? key : 0;
    }
    unsigned changed = 0;
    if (!zul_obs::UpdateCountingChanges(*m_statements->update, connection, row, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                        record.key, changed))
        return 0;
    return changed == 0 ? 0 : record.key;
}

bool CDbxTsAngleSetClasses_rwdc::Delete(int key) { return m_statements && m_statements->remove->deleteById(key); }

CDbxTsAngleSetClasses_r::CDbxTsAngleSetClasses_r(VeltraJob* job) {
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) return;
    zul_job::CDbSelectItr* previous = nullptr;
    setQuery(new zul_job::AngleSetClassCursor(*connection, true, -1, 0), &previous);
    if (!m_query->open()) m_query.reset();
}

bool CDbxTsAngleSetClasses_r::ReadCurrent(DezDb_tblTsAngleSetClasses_row& out) {
    if (IsEof()) return false;
    DbCommonTypes::CFieldValues row;
    return m_query->statement().iterator().load_row(row) && out.load(row);
}

bool EnsureDefaultAngleSetClasses(VeltraJob* job, const CZulString* file) {
    {
        CDbxTsAngleSetClasses_r cursor(job);
        if (!cursor.IsEof()) return true;
    }
    std::vector<TPredefinedClass> classes;
    auto loader = file ? std::make_unique<CXmlPredefinedClassesLoader>(*file)
                       : std::make_unique<CXmlPredefinedClassesLoader>();
    if (!loader->LoadPredefinedClasses(classes)) return false;
    CDbxTsAngleSetClasses_rwdc store(job);
    bool all = true;
    for (const TPredefinedClass& c : classes) {
        DezDb_tblTsAngleSetClasses_row r;
        r.Name = c.name;
        r.EnableEdit = c.editable;
        r.HAngleCount = c.hAngleCount;
        r.VAngleCount = c.vAngleCount;
        r.DistanceCount = c.distanceCount;
        const TOptionalDouble* from[] = {&c.readingDistanceCount, &c.hAngleTolerance,    &c.doubleHAngleTolerance,
                                         &c.hAngleSetsTolerance,  &c.vAngleCorrection,   &c.distanceSetsTolerance,
                                         &c.distanceEachSetsTolerance};
        for (int i = 0; i < 7; ++i)
            if (from[i]->present) *Optionals(r, i) = from[i]->value;
        if (store.Save(r) == 0) {
            zul_AssertFailed(kSource, __LINE__, L"predefined class not saved: " + c.name);
            all = false;
        }
    }
    return all;
}
