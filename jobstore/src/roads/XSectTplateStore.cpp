#include "jobstore/roads/XSectTplateStore.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/RoadTables.h"
#include "jobstore/roads/XSectTemplates.h"

using namespace zul_roads;
using DbCommonTypes::CFieldValues;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxRdXSectTplate";
constexpr double kTolerance = 1e-12;

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }
bool SamePosition(const TXSectTplateOffset& a, const TXSectTplateOffset& b) {
    return Near(a.HOffset, b.HOffset) && a.OrderOnTheOffset == b.OrderOnTheOffset;
}
bool OrderedBefore(const TXSectTplateOffset& a, const TXSectTplateOffset& b) {
    return Near(a.HOffset, b.HOffset) ? a.OrderOnTheOffset < b.OrderOnTheOffset : a.HOffset < b.HOffset;
}

// The sorted position of a point; -1 when its position is taken.
int InsertSorted(TXSectTplateOffsets& list, const TXSectTplateOffset& point) {
    if (list.empty() || OrderedBefore(list.back(), point)) {
        list.push_back(point);
        return static_cast<int>(list.size()) - 1;
    }
    auto it = std::lower_bound(list.begin(), list.end(), point, OrderedBefore);
    if (it != list.end() && SamePosition(*it, point)) return -1;
    const auto at = it - list.begin();
    list.insert(it, point);
    return static_cast<int>(at);
}

// Every column, so an edit of the vertical offset, name or kind is written too.
bool SameColumns(const TXSectTplateOffset& a, const TXSectTplateOffset& b) {
    return SamePosition(a, b) && a.VOffset == b.VOffset && a.Name == b.Name &&
           a.RepresentationType == b.RepresentationType;
}

SQLite::CDbConnection* ConnectionOf(VeltraJob* job) { return job && job->isOpen() ? job->getConnection() : nullptr; }

double Lerp(double a, double b, double spacing, double distance) {
    return spacing == 0.0 ? a : a + (b - a) * distance / spacing;
}
} // namespace

// ---- Free operations ----
int countXSectTemplates(VeltraJob* job) {
    SQLite::CDbConnection* c = ConnectionOf(job);
    if (!c) return 0;
    zul_job::CDbSelectStatement s(*c);
    int count = 0;
    return s.prepare(TemplateSql(kTplCount)) && s.iterator().open() && !s.iterator().isEof() &&
                   s.readIntColumn(count, 0, nullptr)
               ? count
               : 0;
}

void offsetsToSegments(const TXSectTplateOffsets& points, std::vector<TXSectTplateSegment>& out) {
    out.clear();
    double h = 0.0, v = 0.0;
    for (const TXSectTplateOffset& p : points) {
        out.push_back({p.HOffset - h, p.VOffset - v, p.key, p.Name, p.RepresentationType});
        h = p.HOffset;
        v = p.VOffset;
    }
}

void segmentsToOffsets(const std::vector<TXSectTplateSegment>& segments, TXSectTplateOffsets& out) {
    out.clear();
    double h = 0.0, v = 0.0, order = 0.0;
    for (const TXSectTplateSegment& s : segments) {
        order = IsWithinTolerance(s.dH, kTolerance) ? order + 1.0 : 0.0;
        h += s.dH;
        v += s.dV;
        InsertSorted(out, TXSectTplateOffset(h, v, order, s.key, s.Name, s.RepresentationType));
    }
}

void interpolateSections(const TXSectTplateSection& a, const TXSectTplateSection& b, double spacing, double distance,
                         TXSectTplateSection& out) {
    out.points.clear();
    if (!a.Name.IsEmpty()) out.Name = b.Name.IsEmpty() ? a.Name : a.Name + L"_" + b.Name;
    else if (!b.Name.IsEmpty()) out.Name = b.Name;
    if (a.points.empty() || b.points.empty()) {
        const TXSectTplateSection& from = a.points.empty() ? b : a;
        out.points = from.points;
        out.CutValue = from.CutValue;
        out.FillValue = from.FillValue;
        return;
    }
    bool same = a.points.size() == b.points.size();
    for (size_t i = 0; same && i < a.points.size(); ++i)
        same = a.points[i].HOffset == b.points[i].HOffset && a.points[i].VOffset == b.points[i].VOffset;
    if (same) {
        out.points = a.points;
    } else {
        const size_t n = std::max(a.points.size(), b.points.size());
        for (size_t j = 0; j < n; ++j) {
            const TXSectTplatePoint& p = a.points[std::min(j, a.points.size() - 1)];
            const TXSectTplatePoint& q = b.points[std::min(j, b.points.size() - 1)];
            out.points.push_back({Lerp(p.HOffset, q.HOffset, spacing, distance),
                                  Lerp(p.VOffset, q.VOffset, spacing, distance), p.Name});
        }
    }
    out.CutValue = Lerp(a.CutValue, b.CutValue, spacing, distance);
    out.FillValue = Lerp(a.FillValue, b.FillValue, spacing, distance);
}

double sectionElevationAt(const TXSectTplateSection& section, double offset, double* grade) {
    const double d = std::fabs(offset);
    double g = 0.0, z = 0.0;
    const auto& pts = section.points;
    if (!IsWithinTolerance(d, kTolerance) && !pts.empty()) {
        int k = -1;
        for (int i = 0; i < static_cast<int>(pts.size()); ++i)
            if (pts[static_cast<size_t>(i)].HOffset <= d) k = i;
        if (k == static_cast<int>(pts.size()) - 1) {
            z = pts.back().VOffset;
        } else if (k < 0) {
            const TXSectTplatePoint& f = pts.front();
            const bool flat = IsWithinTolerance(f.HOffset, kTolerance);
            g = flat ? 0.0 : f.VOffset / std::fabs(f.HOffset) * 100.0;
            z = flat ? f.VOffset : f.VOffset / f.HOffset * d;
        } else {
            const TXSectTplatePoint& p = pts[static_cast<size_t>(k)];
            const TXSectTplatePoint& q = pts[static_cast<size_t>(k) + 1];
            const double dh = q.HOffset - p.HOffset, dv = q.VOffset - p.VOffset;
            const bool vertical = IsWithinTolerance(std::fabs(dh), kTolerance);
            g = vertical ? 0.0 : dv / std::fabs(dh) * 100.0;
            z = vertical ? q.VOffset : p.VOffset + dv / dh * (d - p.HOffset);
        }
    }
    if (grade) *grade = g;
    return z;
}

// ---- The current template ----
CDbx_RdXSectTplate::CDbx_RdXSectTplate(VeltraJob* job) : m_job(job), m_templateRow(4) {}

int CDbx_RdXSectTplate::getKey() const {
    int key = 0;
    if (!ReadRoadInt(m_templateRow, 0, key) || key == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    return key;
}

bool CDbx_RdXSectTplate::getName(CZulString& out) const {
    out = ReadRoadText(m_templateRow, 1);
    return true;
}

bool CDbx_RdXSectTplate::getCutValue(double& out) const {
    const bool ok = ReadRoadDouble(m_templateRow, 2, out);
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDbx_RdXSectTplate::getFillValue(double& out) const {
    const bool ok = ReadRoadDouble(m_templateRow, 3, out);
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

const TXSectTplateOffsets& CDbx_RdXSectTplate::getOffsets() {
    if (m_pointsLoaded) return m_points;
    m_points.clear();
    m_pointsLoaded = true;
    const int key = getKey();
    SQLite::CDbConnection* c = ConnectionOf(m_job);
    if (key == 0 || !c) return m_points;
    zul_job::CDbTableCursor cursor(*c, TemplatePointTableDef(), zul_job::CDbCondition::equals(L"fkeyRdTplate"));
    if (!cursor.openForId(key)) return m_points;
    CFieldValues row(7);
    for (; !cursor.isEof(); cursor.moveToNext()) {
        TXSectTplateOffset p;
        if (!cursor.statement().iterator().load_row(row) || !ReadRoadInt(row, kPtKey, p.key) ||
            !ReadRoadDouble(row, kPtHOffset, p.HOffset) || !ReadRoadDouble(row, kPtVOffset, p.VOffset) ||
            !ReadRoadInt(row, kPtRepresentation, p.RepresentationType) ||
            !ReadRoadDouble(row, kPtOrder, p.OrderOnTheOffset)) {
            zul_AssertFailed(kSource, __LINE__);
            break;
        }
        p.Name = ReadRoadText(row, kPtName);
        if (InsertSorted(m_points, p) < 0) {
            zul_AssertFailed(kSource, __LINE__);
            break;
        }
    }
    cursor.close();
    return m_points;
}

bool CDbx_RdXSectTplate::update() {
    const int key = getKey();
    return key != 0 && RunTemplateSql(m_job, kTplUpdate, key, &m_templateRow);
}

bool CDbx_RdXSectTplate::setCutValue(double value) {
    m_templateRow[2].setDouble(value);
    return update();
}

bool CDbx_RdXSectTplate::setFillValue(double value) {
    m_templateRow[3].setDouble(value);
    return update();
}

bool CDbx_RdXSectTplate::orderForAdd(double h, double& order) const {
    order = 0.0;
    if (m_points.empty()) return true;
    const TXSectTplateOffset& first = m_points.front();
    const TXSectTplateOffset& last = m_points.back();
    if (Near(h, last.HOffset)) {
        order = last.OrderOnTheOffset + 1.0;
        return true;
    }
    if (h < last.HOffset && Near(h, first.HOffset)) {
        order = first.OrderOnTheOffset - 1.0;
        return true;
    }
    if (h < first.HOffset || h > last.HOffset) return true;
    for (const TXSectTplateOffset& p : m_points)
        if (Near(p.HOffset, h)) return false;
    return true;
}

bool CDbx_RdXSectTplate::runPoint(const TXSectTplateOffset& point, int& key) {
    CFieldValues row(7);
    row[kPtTemplate].setInt(getKey());
    row[kPtHOffset].setDouble(point.HOffset);
    row[kPtOrder].setDouble(point.OrderOnTheOffset);
    if (point.Name.IsEmpty()) row[kPtName].setNull();
    else row.setString(kPtName, point.Name);
    row[kPtVOffset].setDouble(point.VOffset);
    row[kPtRepresentation].setInt(point.RepresentationType);
    key = point.key;
    if (key != 0) return RunTemplateSql(m_job, kPtUpdate, key, &row);
    return InsertTemplateRow(m_job, kPtInsert, row, key);
}

bool CDbx_RdXSectTplate::savePoint(TXSectTplateOffset point, int* key) {
    const int at = InsertSorted(m_points, point);
    if (at < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    int newKey = 0;
    if (!runPoint(point, newKey) || newKey == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_points[static_cast<size_t>(at)].key = newKey;
    if (key) *key = newKey;
    return true;
}

bool CDbx_RdXSectTplate::addOffset(double h, double v, const CZulString& name, int* key, int representation) {
    if (getKey() == 0) return false;
    getOffsets();
    double order = 0.0;
    if (!orderForAdd(h, order)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return savePoint(TXSectTplateOffset(h, v, order, 0, name, representation), key);
}

bool CDbx_RdXSectTplate::insertOffsetAt(int index, double h, double v, const CZulString& name, int* key,
                                        int representation) {
    if (getKey() == 0) return false;
    const int n = static_cast<int>(getOffsets().size());
    if (index == n) return addOffset(h, v, name, key, 0);
    if (index < 0 || index > n) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const TXSectTplateOffset& cur = m_points[static_cast<size_t>(index)];
    const TXSectTplateOffset* prev = index > 0 ? &m_points[static_cast<size_t>(index) - 1] : nullptr;
    if (h - cur.HOffset >= kTolerance || (prev && prev->HOffset - h >= kTolerance)) return false;
    double order = 0.0;
    if (cur.HOffset - h >= kTolerance) order = prev && Near(h, prev->HOffset) ? prev->OrderOnTheOffset + 1.0 : 0.0;
    else order = prev && Near(h, prev->HOffset) ? (prev->OrderOnTheOffset + cur.OrderOnTheOffset) * 0.5
                                                : cur.OrderOnTheOffset - 1.0;
    return savePoint(TXSectTplateOffset(h, v, order, 0, name, representation), key);
}

bool CDbx_RdXSectTplate::replaceOffsetAt(int index, TXSectTplateOffset point) {
    if (getKey() == 0) return false;
    if (index < 0 || index >= static_cast<int>(getOffsets().size())) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    double order = 0.0;
    if (!orderForAdd(point.HOffset, order)) order = m_points[static_cast<size_t>(index)].OrderOnTheOffset;
    m_points.erase(m_points.begin() + index);
    point.OrderOnTheOffset = order;
    return savePoint(point, nullptr);
}

bool CDbx_RdXSectTplate::deleteOffsetAt(int index) {
    if (index < 0 || index >= static_cast<int>(getOffsets().size()) || m_points[static_cast<size_t>(index)].key == 0 ||
        !RunTemplateSql(m_job, kPtDelete, m_points[static_cast<size_t>(index)].key, nullptr)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_points.erase(m_points.begin() + index);
    return true;
}

void CDbx_RdXSectTplate::syncOffsets(const TXSectTplateOffsets& points) {
    auto indexOfKey = [this](int key) {
        for (size_t i = 0; i < m_points.size(); ++i)
            if (m_points[i].key == key) return static_cast<int>(i);
        return -1;
    };
    getOffsets();
    for (int i = static_cast<int>(m_points.size()) - 1; i >= 0; --i) {
        const int key = m_points[static_cast<size_t>(i)].key;
        if (std::none_of(points.begin(), points.end(), [key](const TXSectTplateOffset& p) { return p.key == key; }))
            deleteOffsetAt(i);
    }
    std::vector<const TXSectTplateOffset*> rewrites;
    for (const TXSectTplateOffset& p : points) {
        if (p.key == 0) continue;
        const int at = indexOfKey(p.key);
        if (at < 0) zul_AssertFailed(kSource, __LINE__);
        else if (!SameColumns(m_points[static_cast<size_t>(at)], p)) rewrites.push_back(&p);
    }
    // Each rewrite keeps the order the list gives: the list is in store order.
    for (auto it = rewrites.rbegin(); it != rewrites.rend(); ++it) {
        m_points.erase(m_points.begin() + indexOfKey((*it)->key));
        if (!savePoint(**it, nullptr)) zul_AssertFailed(kSource, __LINE__);
    }
    for (const TXSectTplateOffset& p : points)
        if (p.key == 0 && !savePoint(p, nullptr)) zul_AssertFailed(kSource, __LINE__);
}

void CDbx_RdXSectTplate::syncFromSegments(const std::vector<TXSectTplateSegment>& segments) {
    TXSectTplateOffsets points;
    segmentsToOffsets(segments, points);
    syncOffsets(points);
}

void CDbx_RdXSectTplate::readSection(TXSectTplateSection& out) {
    out.points.clear();
    getName(out.Name);
    getCutValue(out.CutValue);
    getFillValue(out.FillValue);
    for (const TXSectTplateOffset& p : getOffsets()) out.points.push_back({p.HOffset, p.VOffset, p.Name});
}

// ---- Seeks ----
namespace {
bool SeekOne(VeltraJob* job, ETemplateSql which, const std::function<bool(zul_job::CDbCondition&)>& bind,
             CFieldValues& row) {
    SQLite::CDbConnection* c = ConnectionOf(job);
    if (!c) return false;
    auto cond = zul_job::CDbCondition::equals(L"key");
    zul_job::CDbSelectStatement s(*c, cond);
    return s.prepare(TemplateSql(which)) && bind(*cond) && s.fetchOne(&row);
}
} // namespace

bool CDbx_SkName_RdXSectTplate_r::seekByName(const CZulString& name) {
    changedTemplate();
    return SeekOne(job(), kTplByName, [&name](zul_job::CDbCondition& c) { return c.bind(0, name); }, templateRow());
}

bool CDbx_SkId_RdXSectTplate_rw::seekById(int key) {
    changedTemplate();
    const bool ok =
        SeekOne(job(), kTplById, [key](zul_job::CDbCondition& c) { return c.bind(0, key); }, templateRow());
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDbx_SkId_RdXSectTplate_rwdc::create(const CZulString& name) {
    changedTemplate();
    CZulString normal(name);
    if (NormalizeTemplateName(normal) != 0) return false;
    // One name per template, letter case ignored, as the job's template store keeps it.
    CDbx_Itr_RdXSectTplate_rw all(job());
    if (!all.open()) return false;
    for (; !all.isEof(); all.moveToNext()) {
        CZulString other;
        if (all.loadRow() && all.getName(other) && other.CompareNoCase(normal.c_str()) == 0) return false;
    }
    CFieldValues& row = templateRow();
    row[0].setNull();
    row.setString(1, normal);
    row[2].setDouble(0.0);
    row[3].setDouble(0.0);
    int key = 0;
    if (!InsertTemplateRow(job(), kTplInsert, row, key)) return false;
    row[0].setInt(key);
    return true;
}

bool CDbx_SkId_RdXSectTplate_rwdc::remove() {
    const int key = getKey();
    VeltraJob* j = job();
    const bool began = j && j->beginTransaction();
    CDbTransactionGuard guard(j, began);
    // The point rows first: the job connection does not enforce their reference.
    if (key == 0 || !began || !RunTemplateSql(j, kPtDeleteAll, key, nullptr) ||
        !RunTemplateSql(j, kTplDelete, key, nullptr) || !guard.commit()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    changedTemplate();
    return true;
}

bool CDbx_SkId_RdXSectTplate_rwdc::createFromSection(const TXSectTplateSection& section, int* key) {
    bool ok = create(section.Name);
    ok = ok && setCutValue(section.CutValue);
    ok = ok && setFillValue(section.FillValue);
    if (key) *key = ok ? getKey() : 0;
    if (!ok) return false;
    for (const TXSectTplatePoint& p : section.points)
        if (!addOffset(p.HOffset, p.VOffset, p.Name, nullptr, 0)) return false;
    return true;
}

// ---- Iterator ----
CDbx_Itr_RdXSectTplate_rw::CDbx_Itr_RdXSectTplate_rw(VeltraJob* job) : CDbx_RdXSectTplate(job) {}

CDbx_Itr_RdXSectTplate_rw::~CDbx_Itr_RdXSectTplate_rw() = default;

bool CDbx_Itr_RdXSectTplate_rw::open() {
    SQLite::CDbConnection* c = ConnectionOf(job());
    if (!m_cursor && c) m_cursor = std::make_unique<zul_job::CDbTableCursor>(*c, TemplateTableDef(), nullptr);
    const bool ok = m_cursor && m_cursor->open();
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDbx_Itr_RdXSectTplate_rw::moveToNext() {
    changedTemplate();
    return m_cursor && m_cursor->moveToNext();
}

bool CDbx_Itr_RdXSectTplate_rw::isEof() const { return !m_cursor || !m_cursor->isOpen() || m_cursor->isEof(); }

bool CDbx_Itr_RdXSectTplate_rw::loadRow() {
    changedTemplate();
    const bool ok = m_cursor && !m_cursor->isEof() && m_cursor->statement().iterator().load_row(templateRow());
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}
