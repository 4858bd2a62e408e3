#include "jobstore/roads/XSectTemplates.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointNames.h"
#include "jobstore/roads/JoxAlnts.h"
#include "jobstore/roads/RoadTables.h"

using zul_text::CZulString;
using zul_job::CDbCondition;

namespace {
constexpr const char* kSource = "JoxSectTempl";
constexpr double kTolerance = 1e-12;

} // namespace

const zul_job::CDbTableDef& zul_roads::TemplateTableDef() {
    static const zul_job::CDbTableDef def{L"tblXSectTplates", {L"keyRdTplate", L"Name", L"CutValue", L"FillValue"},
                                          false};
    return def;
}
const zul_job::CDbTableDef& zul_roads::TemplatePointTableDef() {
    static const zul_job::CDbTableDef def{L"tblXSectTplatesOffsets",
                                          {L"keyRdTplatePt", L"fkeyRdTplate", L"Name", L"HOffset", L"VOffset",
                                           L"OrderOnTheOffset", L"RepresentationType"},
                                          false};
    return def;
}
namespace {
using namespace zul_roads;
const zul_job::CDbTableDef& TemplateDef() { return TemplateTableDef(); }
const zul_job::CDbTableDef& PointDef() { return TemplatePointTableDef(); }

SQLite::CDbConnection* ConnectionOf(VeltraJob* job) { return job ? job->getConnection() : nullptr; }

// Reads a key column; 0 with the row header's report when it cannot.
int RowKey(const DbCommonTypes::CFieldValues& row, const char* header, int line) {
    int key = 0;
    if (!zul_roads::ReadRoadInt(row, 0, key)) {
        zul_AssertFailed(header, line);
        return 0;
    }
    return key;
}

std::wstring LowerKey(const CZulString& name) {
    CZulString lower(name);
    lower.MakeLower();
    return lower.c_str();
}
} // namespace

namespace zul_roads {
CZulString TemplateSql(ETemplateSql which) {
    using namespace zul_job;
    const auto& t = TemplateDef();
    const auto& p = PointDef();
    const CZulString all = BuildColumnList(t.columns);
    const std::vector<CZulString> tCols(t.columns.begin() + 1, t.columns.end());
    const std::vector<CZulString> pCols(p.columns.begin() + 1, p.columns.end());
    const CZulString keyT = CDbCondition::equals(t.columns[0])->render();
    const CZulString keyP = CDbCondition::equals(p.columns[0])->render();
    CZulString out;
    switch (which) {
    case kTplSelectAll: return BuildSelectSql(out, all, t.table, CZulString(), t.columns[0], false, -1, 0);
    case kTplById: return BuildSelectSql(out, all, t.table, keyT, CZulString(), false, -1, 0);
    case kTplByName:
        return BuildSelectSql(out, all, t.table, CDbCondition::equals(L"Name")->render(), CZulString(), false, -1, 0);
    case kTplCount: return BuildCountSql(out, t.table, CZulString());
    case kTplInsert: return BuildInsertSql(out, t.table, BuildColumnList(tCols), 3, 0);
    case kTplUpdate: return BuildUpdateSql(out, t.table, BuildColumnList(tCols, L"", L"=?"), keyT);
    case kTplDelete: return BuildDeleteSql(out, t.table, keyT);
    case kPtSelect:
        return BuildSelectSql(out, BuildColumnList(p.columns), p.table,
                              CDbCondition::equals(p.columns[1])->render(), p.columns[0], false, -1, 0);
    case kPtInsert: return BuildInsertSql(out, p.table, BuildColumnList(pCols), 6, 0);
    case kPtUpdate: return BuildUpdateSql(out, p.table, BuildColumnList(pCols, L"", L"=?"), keyP);
    case kPtDelete: return BuildDeleteSql(out, p.table, keyP);
    case kPtDeleteAll: return BuildDeleteSql(out, p.table, CDbCondition::equals(p.columns[1])->render());
    }
    return out;
}

int CheckTemplateName(const CZulString& name) {
    int flags = 0;
    if (name.IsEmpty()) flags |= 0x1;
    if (name.GetLength() > 80) flags |= 0x10;
    if (name.FindOneOf(L",|{}\t\r\n") >= 0) flags |= 0x100;
    return flags;
}

int NormalizeTemplateName(CZulString& name) {
    CZulString normal;
    NormalizeName(normal, name);
    name = normal;
    return CheckTemplateName(name);
}
} // namespace zul_roads

namespace zul_roads {
bool RunTemplateSql(VeltraJob* job, ETemplateSql which, int key, const DbCommonTypes::CFieldValues* row) {
    SQLite::CDbConnection* c = ConnectionOf(job);
    if (!c) return false;
    const bool update = which == zul_roads::kTplUpdate || which == zul_roads::kPtUpdate;
    const int assigned = row ? row->count() - 1 : 0;
    auto cond = CDbCondition::equals(L"key");
    zul_job::CDbTextQuery q(*c, TemplateSql(which), cond, update ? assigned : 0);
    if (!update) return q.deleteById(key);
    std::vector<int> columns;
    for (int i = 1; i < row->count(); ++i) columns.push_back(i);
    return q.updateRowById(*row, columns, key);
}

bool InsertTemplateRow(VeltraJob* job, ETemplateSql which, const DbCommonTypes::CFieldValues& row, int& id) {
    SQLite::CDbConnection* c = ConnectionOf(job);
    if (!c) return false;
    zul_job::CDbTextQuery q(*c, TemplateSql(which));
    DbCommonTypes::CFieldValues values(row.count() - 1);
    for (int i = 1; i < row.count(); ++i) values[i - 1] = row[i];
    return q.insertRow(values, &id) && id != 0;
}
} // namespace zul_roads

// ---- Point ----
const MathClassName CDbCrossSectTemplPoint::kClassName = L"CDbCrossSectTemplPoint";

void* CDbCrossSectTemplPoint::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathCrossSectTemplPoint::castByClassName(name)) return p;
    return CDbObject::castByClassName(name);
}

int CDbCrossSectTemplPoint::getOrderOnOffset() const {
    if (!m_previous || !IsWithinTolerance(getOffsetStep(), kTolerance)) return 0;
    return m_previous->getOrderOnOffset() + 1;
}

void CDbCrossSectTemplPoint::setName(const CZulString& name) {
    if (name == m_name) return;
    m_name = name;
    notifyChanged();
}

void CDbCrossSectTemplPoint::shiftFromHere(double offsetDelta, double verticalDelta) {
    for (CDbCrossSectTemplPoint* p = this; p; p = p->m_next) {
        p->m_offset += offsetDelta;
        p->m_vertical += verticalDelta;
    }
}

void CDbCrossSectTemplPoint::setByDifferences(double offsetStep, double verticalStep) {
    m_representation = 0;
    shiftFromHere(offsetStep - getOffsetStep(), verticalStep - getVerticalStep());
    notifyChanged();
}

void CDbCrossSectTemplPoint::setByGrade(double offsetStep, double gradePercent) {
    setByDifferences(offsetStep, offsetStep * gradePercent * 0.01);
    m_representation = 1;
}

void CDbCrossSectTemplPoint::setBySlope(double offsetStep, double slopeRatio) {
    setByDifferences(offsetStep, std::fabs(slopeRatio) < kTolerance ? 0.0 : offsetStep / slopeRatio);
    m_representation = 2;
}

void CDbCrossSectTemplPoint::unlink() {
    if (!m_template) return;
    if (m_previous) m_previous->m_next = m_next;
    else m_template->m_first = m_next;
    if (m_next) m_next->m_previous = m_previous;
    else m_template->m_last = m_previous;
    --m_template->m_count;
    m_template = nullptr;
    m_previous = m_next = nullptr;
}

bool CDbCrossSectTemplPoint::isStored() const { return getId() != 0 && m_template && m_template->isStored(); }

void CDbCrossSectTemplPoint::notifyChanged() {
    if (m_template) m_template->notifyChanged();
}

bool CDbCrossSectTemplPoint::saveWith(int templateId) {
    VeltraJob* job = m_template ? m_template->getJob() : nullptr;
    // A point row keeps its name without outer blanks; so does the point.
    m_name.Trim();
    DbCommonTypes::CFieldValues row(7);
    row[kPtTemplate].setInt(templateId);
    if (m_name.IsEmpty()) row[kPtName].setNull();
    else row.setString(kPtName, m_name);
    row[kPtHOffset].setDouble(m_offset);
    row[kPtVOffset].setDouble(m_vertical);
    row[kPtOrder].setDouble(getOrderOnOffset());
    row[kPtRepresentation].setInt(m_representation);
    if (getId() != 0) return RunTemplateSql(job, zul_roads::kPtUpdate, getId(), &row);
    int id = 0;
    if (!InsertTemplateRow(job, zul_roads::kPtInsert, row, id)) return false;
    setId(id);
    return true;
}

bool CDbCrossSectTemplPoint::save() {
    if (!m_template || !m_template->isStored()) return false;
    return saveWith(m_template->getId());
}

bool CDbCrossSectTemplPoint::deleteFromJob() {
    if (isStored() && !RunTemplateSql(m_template->getJob(), zul_roads::kPtDelete, getId(), nullptr)) return false;
    if (m_template) {
        CDbCrossSectTemplate* owner = m_template;
        setByDifferences(0.0, 0.0);
        unlink();
        owner->notifyChanged();
    }
    delete this;
    return true;
}

// ---- Template ----
const MathClassName CDbCrossSectTemplate::kClassName = L"CDbCrossSectTemplate";

CDbCrossSectTemplate::CDbCrossSectTemplate(const DbCommonTypes::CFieldValues& row)
    : CNamedDbObject(zul_roads::ReadRoadText(row, 1), RowKey(row, "DezDb-tblXSectTplates-row", 71)),
      m_pointsLoaded(false) {
    zul_roads::ReadRoadDouble(row, 2, m_cut);
    zul_roads::ReadRoadDouble(row, 3, m_fill);
}

CDbCrossSectTemplate::CDbCrossSectTemplate(const CDbCrossSectTemplate& other)
    : CNamedDbObject(other), m_pointsLoaded(other.m_pointsLoaded), m_cut(other.m_cut), m_fill(other.m_fill) {
    copyPointsFrom(const_cast<CDbCrossSectTemplate&>(other));
}

CDbCrossSectTemplate::CDbCrossSectTemplate(const CDbCrossSectTemplate& other, const CZulString& name, int id)
    : CNamedDbObject(name, id), m_cut(other.m_cut), m_fill(other.m_fill) {
    copyPointsFrom(const_cast<CDbCrossSectTemplate&>(other));
}

CDbCrossSectTemplate::~CDbCrossSectTemplate() {
    deleteAllPoints();
    m_store = nullptr;
}

void* CDbCrossSectTemplate::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathCrossSectTemplate::castByClassName(name)) return p;
    return CNamedDbObject::castByClassName(name);
}

int CDbCrossSectTemplate::getPointCount() {
    ensurePointsLoaded();
    return m_count;
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::getPointAt(int n) {
    ensurePointsLoaded();
    CDbCrossSectTemplPoint* p = n >= 0 ? m_first : nullptr;
    for (int i = 0; p && i < n; ++i) p = p->m_next;
    if (!p) zul_AssertFailed(kSource, __LINE__);
    return p;
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::getFirstPoint() {
    ensurePointsLoaded();
    return m_first;
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::getLastPoint() {
    ensurePointsLoaded();
    return m_last;
}

void CDbCrossSectTemplate::setSlopeValue(double& member, double value) {
    if (value == member) return;
    member = value;
    if (m_store) {
        save();
        notifyChanged();
    }
}

void CDbCrossSectTemplate::linkPointBefore(CDbCrossSectTemplPoint* p, CDbCrossSectTemplPoint* q) {
    p->m_template = this;
    p->m_next = q;
    p->m_previous = q ? q->m_previous : m_last;
    if (q) q->m_previous = p;
    else m_last = p;
    if (p->m_previous) p->m_previous->m_next = p;
    else m_first = p;
    ++m_count;
}

bool CDbCrossSectTemplate::insertPointByOffset(CDbCrossSectTemplPoint* n, int order) {
    CDbCrossSectTemplPoint* p = m_first;
    while (p && (n->m_offset > p->m_offset ||
                 (std::fabs(n->m_offset - p->m_offset) < kTolerance && p->getOrderOnOffset() < order)))
        p = p->m_next;
    linkPointBefore(n, p);
    return true;
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::keepIfSaved(CDbCrossSectTemplPoint* point) {
    if (isStored()) {
        if (!point->save()) {
            delete point;
            return nullptr;
        }
        notifyChanged();
    }
    return point;
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::addPoint(const CZulString& name, double offset, double vertical,
                                                        int representation, int orderOnOffset) {
    ensurePointsLoaded();
    auto* point = new CDbCrossSectTemplPoint(name, offset, vertical, representation);
    insertPointByOffset(point, orderOnOffset);
    return keepIfSaved(point);
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::appendPoint(const CZulString& name, double offsetStep,
                                                           double verticalStep, int representation) {
    ensurePointsLoaded();
    const double x = (m_last ? m_last->m_offset : 0.0) + offsetStep;
    const double z = (m_last ? m_last->m_vertical : 0.0) + verticalStep;
    auto* point = new CDbCrossSectTemplPoint(name, x, z, representation);
    linkPointBefore(point, nullptr);
    return keepIfSaved(point);
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::appendPointByGrade(const CZulString& name, double d, double grade) {
    if (std::fabs(d) < kTolerance) return nullptr;
    return appendPoint(name, d, std::fabs(d) * grade * 0.01, 1);
}

CDbCrossSectTemplPoint* CDbCrossSectTemplate::appendPointBySlope(const CZulString& name, double d, double ratio) {
    if (std::fabs(d) < kTolerance) return nullptr;
    return appendPoint(name, d, std::fabs(ratio) < kTolerance ? 0.0 : std::fabs(d) / ratio, 2);
}

void CDbCrossSectTemplate::copyPointsFrom(CDbCrossSectTemplate& other) {
    other.ensurePointsLoaded();
    for (CDbCrossSectTemplPoint* p = other.m_first; p; p = p->m_next)
        linkPointBefore(new CDbCrossSectTemplPoint(*p, 0), nullptr);
}

void CDbCrossSectTemplate::deleteAllPoints() {
    while (m_first) delete m_first;
}

bool CDbCrossSectTemplate::SetName(const CZulString& name) {
    CZulString normal(name);
    if (zul_roads::NormalizeTemplateName(normal) != 0) return false;
    return SetNameRaw(normal);
}

bool CDbCrossSectTemplate::SetNameRaw(const CZulString& name) {
    CZulString normal(name);
    if (zul_roads::NormalizeTemplateName(normal) != 0) return false;
    if (m_store) {
        CDbCrossSectTemplate* other = m_store->findByName(normal);
        if (other && other != this) return false;
    }
    return CNamedDbObject::SetNameRaw(normal);
}

void CDbCrossSectTemplate::notifyChanged() {
    if (m_store) m_store->markChanged();
}

VeltraJob* CDbCrossSectTemplate::getJob() const {
    if (!m_store) {
        zul_AssertFailed(kSource, __LINE__);
        return nullptr;
    }
    return m_store->getJob();
}

void CDbCrossSectTemplate::loadPoints() {
    VeltraJob* job = m_store ? m_store->getJob() : nullptr;
    SQLite::CDbConnection* c = ConnectionOf(job);
    if (!c) return;
    zul_job::CDbTableCursor cursor(*c, PointDef(), CDbCondition::equals(L"fkeyRdTplate"));
    if (!cursor.openForId(getId())) return;
    // A second load must not add the rows twice.
    deleteAllPoints();
    DbCommonTypes::CFieldValues row(7);
    for (; !cursor.isEof(); cursor.moveToNext()) {
        int key = 0, representation = 0;
        double h = 0.0, v = 0.0, order = 0.0;
        if (!cursor.statement().iterator().load_row(row) || !zul_roads::ReadRoadInt(row, kPtKey, key) ||
            !zul_roads::ReadRoadDouble(row, kPtHOffset, h) || !zul_roads::ReadRoadDouble(row, kPtVOffset, v) ||
            !zul_roads::ReadRoadInt(row, kPtRepresentation, representation) ||
            !zul_roads::ReadRoadDouble(row, kPtOrder, order))
            break;
        auto* point = new CDbCrossSectTemplPoint(key, zul_roads::ReadRoadText(row, kPtName), h, v, representation);
        insertPointByOffset(point, static_cast<int>(order));
    }
    cursor.close();
    m_pointsLoaded = true;
}

bool CDbCrossSectTemplate::save() {
    if (!m_store) return false;
    DbCommonTypes::CFieldValues row(4);
    row.setString(1, GetName());
    row[2].setDouble(m_cut);
    row[3].setDouble(m_fill);
    if (getId() != 0) {
        if (!RunTemplateSql(getJob(), zul_roads::kTplUpdate, getId(), &row)) return false;
    } else {
        int id = 0;
        if (!InsertTemplateRow(getJob(), zul_roads::kTplInsert, row, id)) return false;
        setId(id);
    }
    return savePoints();
}

bool CDbCrossSectTemplate::savePoints() {
    if (!getJob()) return false;
    ensurePointsLoaded();
    for (CDbCrossSectTemplPoint* p = m_first; p; p = p->m_next)
        if (!p->saveWith(getId())) return false;
    return true;
}

bool CDbCrossSectTemplate::deletePointRows() {
    if (!isStored()) return false;
    return RunTemplateSql(getJob(), zul_roads::kPtDeleteAll, getId(), nullptr);
}

bool CDbCrossSectTemplate::deleteFromJob() {
    if (isStored()) {
        // The job connection does not enforce the points' reference to their template: the
        // point rows go first, in one transaction with the template row.
        VeltraJob* job = getJob();
        const bool began = job && job->beginTransaction();
        CDbTransactionGuard guard(job, began);
        if (!began || !RunTemplateSql(job, zul_roads::kPtDeleteAll, getId(), nullptr) ||
            !RunTemplateSql(job, zul_roads::kTplDelete, getId(), nullptr) || !guard.commit())
            return false;
    }
    if (m_store) m_store->detach(this);
    delete this;
    return true;
}

bool CDbCrossSectTemplate::assignFrom(CDbCrossSectTemplate& other) {
    if (&other == this) return true;
    if (!SetName(other.GetName())) return false;
    m_cut = other.m_cut;
    m_fill = other.m_fill;
    if (m_store) {
        if (!deletePointRows()) return false;
        deleteAllPoints();
        copyPointsFrom(other);
        m_pointsLoaded = true;
        if (!save()) return false;
        notifyChanged();
        return true;
    }
    setId(other.getId());
    deleteAllPoints();
    copyPointsFrom(other);
    return true;
}

// ---- Store ----
namespace Jox {
CDbCrossSectTemplates::~CDbCrossSectTemplates() {
    for (CDbCrossSectTemplate* t : m_templates) {
        t->clearStore();
        delete t;
    }
}

VeltraJob* CDbCrossSectTemplates::getJob() const {
    return m_owner && m_owner->getInterface() ? m_owner->getInterface()->getJob() : nullptr;
}

int CDbCrossSectTemplates::getCount() {
    if (m_allLoaded) return static_cast<int>(m_templates.size());
    SQLite::CDbConnection* c = ConnectionOf(getJob());
    if (!c) return 0;
    zul_job::CDbSelectStatement s(*c);
    if (!s.prepare(TemplateSql(zul_roads::kTplCount))) return 0;
    int count = 0;
    return s.iterator().open() && !s.iterator().isEof() && s.readIntColumn(count, 0, nullptr) ? count : 0;
}

void CDbCrossSectTemplates::buildIdIndex() {
    for (CDbCrossSectTemplate* t : m_templates) m_byId[t->getId()] = t;
}

void CDbCrossSectTemplates::buildNameIndex() {
    ensureLoaded();
    for (CDbCrossSectTemplate* t : m_templates) m_byName[LowerKey(t->GetName())] = t;
}

CDbCrossSectTemplate* CDbCrossSectTemplates::findById(int id) {
    if (m_byId.empty()) buildIdIndex();
    auto it = m_byId.find(id);
    return it != m_byId.end() ? it->second : loadById(id);
}

CDbCrossSectTemplate* CDbCrossSectTemplates::findByName(const CZulString& name) {
    if (m_byName.empty()) buildNameIndex();
    auto it = m_byName.find(LowerKey(name));
    return it != m_byName.end() ? it->second : loadByName(name);
}

bool CDbCrossSectTemplates::loadAll() {
    SQLite::CDbConnection* c = ConnectionOf(getJob());
    if (!c) return false;
    zul_job::CDbTableCursor cursor(*c, TemplateDef(), nullptr);
    if (!cursor.open()) return false;
    buildIdIndex();
    DbCommonTypes::CFieldValues row(4);
    for (; !cursor.isEof(); cursor.moveToNext()) {
        if (!cursor.statement().iterator().load_row(row)) return false;
        if (m_byId.count(RowKey(row, "DezDb-tblXSectTplates-row", 71))) continue;
        attach(new CDbCrossSectTemplate(row));
    }
    m_allLoaded = true;
    return true;
}

CDbCrossSectTemplate* CDbCrossSectTemplates::loadOne(zul_roads::ETemplateSql which,
                                                     const std::function<bool(CDbCondition&)>& bind) {
    SQLite::CDbConnection* c = ConnectionOf(getJob());
    if (!c) return nullptr;
    auto cond = CDbCondition::equals(L"key");
    zul_job::CDbSelectStatement s(*c, cond);
    DbCommonTypes::CFieldValues row(4);
    if (!s.prepare(TemplateSql(which)) || !bind(*cond) || !s.fetchOne(&row)) return nullptr;
    // Found earlier under another spelling: the object in memory stays the one handed out.
    const int key = RowKey(row, "DezDb-tblXSectTplates-row", 71);
    for (CDbCrossSectTemplate* t : m_templates)
        if (t->getId() == key) return t;
    auto* t = new CDbCrossSectTemplate(row);
    attach(t);
    return t;
}

CDbCrossSectTemplate* CDbCrossSectTemplates::loadById(int id) {
    return loadOne(zul_roads::kTplById, [id](CDbCondition& c) { return c.bind(0, id); });
}

CDbCrossSectTemplate* CDbCrossSectTemplates::loadByName(const CZulString& name) {
    return loadOne(zul_roads::kTplByName, [&name](CDbCondition& c) { return c.bind(0, name); });
}

CDbCrossSectTemplate* CDbCrossSectTemplates::add(CDbCrossSectTemplate& templ) {
    CZulString name = templ.GetName();
    if (zul_roads::NormalizeTemplateName(name) != 0) return nullptr;
    // One template per name, letter case ignored, as the name setter keeps it.
    if (findByName(name)) return nullptr;
    VeltraJob* job = getJob();
    DbCommonTypes::CFieldValues row(4);
    row.setString(1, name);
    row[2].setDouble(templ.getCutValue());
    row[3].setDouble(templ.getFillValue());
    int id = 0;
    if (!InsertTemplateRow(job, zul_roads::kTplInsert, row, id)) return nullptr;
    auto* stored = new CDbCrossSectTemplate(templ, name, id);
    attach(stored);
    if (!stored->savePoints()) {
        stored->deleteFromJob();
        return nullptr;
    }
    return stored;
}

void CDbCrossSectTemplates::attach(CDbCrossSectTemplate* templ) {
    markChanged();
    m_templates.push_back(templ);
    if (!m_byId.empty()) m_byId[templ->getId()] = templ;
    if (!m_byName.empty()) m_byName[LowerKey(templ->GetName())] = templ;
    templ->setStore(this);
}

bool CDbCrossSectTemplates::detach(CDbCrossSectTemplate* templ) {
    auto it = std::find(m_templates.begin(), m_templates.end(), templ);
    if (it == m_templates.end()) return false;
    m_byId.erase(templ->getId());
    for (auto n = m_byName.begin(); n != m_byName.end(); ++n)
        if (n->second == templ) {
            m_byName.erase(n);
            break;
        }
    m_templates.erase(it);
    return true;
}
} // namespace Jox
