// Cross-section templates of the job: a template is a chain of points at offsets from
// the road's centre line with cut and fill slope values, stored in tblXSectTplates and
// tblXSectTplatesOffsets; the job's store keeps them found by id and by name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "jobstore/core/DbBase.h"
#include "jobstore/core/DbObject.h"
#include "mathlib/zul_mathroad.h"

class VeltraJob;
class CDbCrossSectTemplate;
namespace Jox {
class CAlignements;
class CDbCrossSectTemplates;
} // namespace Jox

namespace zul_roads {
// The statements of the two template tables.
enum ETemplateSql { kTplSelectAll, kTplById, kTplByName, kTplCount, kTplInsert, kTplUpdate, kTplDelete,
                    kPtSelect, kPtInsert, kPtUpdate, kPtDelete, kPtDeleteAll };
zul_text::CZulString TemplateSql(ETemplateSql which);
const zul_job::CDbTableDef& TemplateTableDef();
const zul_job::CDbTableDef& TemplatePointTableDef();
enum { kPtKey, kPtTemplate, kPtName, kPtHOffset, kPtVOffset, kPtOrder, kPtRepresentation };
// Runs a delete (key only) or an update (row columns 1 on, then the key) of the two tables.
bool RunTemplateSql(VeltraJob* job, ETemplateSql which, int key, const DbCommonTypes::CFieldValues* row);
// Runs an insert of row columns 1 on; the new row id in `id`.
bool InsertTemplateRow(VeltraJob* job, ETemplateSql which, const DbCommonTypes::CFieldValues& row, int& id);

// Name flags: 0 valid, 0x1 empty, 0x10 longer than 80 characters, 0x100 a forbidden character.
int CheckTemplateName(const zul_text::CZulString& name);
// Normalises `name` in place and gives its flags.
int NormalizeTemplateName(zul_text::CZulString& name);
} // namespace zul_roads

class CDbCrossSectTemplPoint : public CMathCrossSectTemplPoint, public CDbObject {
public:
    static const MathClassName kClassName;
    CDbCrossSectTemplPoint(const zul_text::CZulString& name, double offset, double vertical, int representation)
        : CDbCrossSectTemplPoint(0, name, offset, vertical, representation) {}
    CDbCrossSectTemplPoint(int id, const zul_text::CZulString& name, double offset, double vertical,
                           int representation)
        : CDbObject(id), m_offset(offset), m_vertical(vertical), m_name(name), m_representation(representation) {}
    CDbCrossSectTemplPoint(const CDbCrossSectTemplPoint& other, int id)
        : CDbCrossSectTemplPoint(id, other.m_name, other.m_offset, other.m_vertical, other.m_representation) {}
    ~CDbCrossSectTemplPoint() override { unlink(); }
    CDbCrossSectTemplPoint(const CDbCrossSectTemplPoint&) = delete;
    CDbCrossSectTemplPoint& operator=(const CDbCrossSectTemplPoint&) = delete;

    double getOffset() const override { return m_offset; }
    double getVerticalOffset() const override { return m_vertical; }
    double getOffsetStep() const { return m_previous ? m_offset - m_previous->m_offset : m_offset; }
    double getVerticalStep() const { return m_previous ? m_vertical - m_previous->m_vertical : m_vertical; }
    CDbCrossSectTemplPoint* getNeighbour(bool next) const { return next ? m_next : m_previous; }
    int getOrderOnOffset() const;
    int getRepresentationType() const { return m_representation; }
    const zul_text::CZulString& name() const { return m_name; }
    void setName(const zul_text::CZulString& name);
    CDbCrossSectTemplate* getTemplate() const { return m_template; }

    void shiftFromHere(double offsetDelta, double verticalDelta);
    void setByDifferences(double offsetStep, double verticalStep);
    void setByGrade(double offsetStep, double gradePercent);
    void setBySlope(double offsetStep, double slopeRatio);
    void unlink();
    bool isStored() const;
    void notifyChanged();

    // Rows: the point's row under the template id; its id after an insert.
    bool saveWith(int templateId);
    bool save();
    // Deletes its row when it has one, closes the gap in the chain and destroys itself.
    bool deleteFromJob();

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;

private:
    friend class CDbCrossSectTemplate;
    void setRepresentation(int type) { m_representation = type; }

    CDbCrossSectTemplate* m_template = nullptr;
    CDbCrossSectTemplPoint* m_previous = nullptr;
    CDbCrossSectTemplPoint* m_next = nullptr;
    double m_offset;
    double m_vertical;
    zul_text::CZulString m_name;
    int m_representation;
};

class CDbCrossSectTemplate : public CMathCrossSectTemplate, public CNamedDbObject {
public:
    static const MathClassName kClassName;
    CDbCrossSectTemplate() = default;
    // From a tblXSectTplates row: the points are read on first use.
    explicit CDbCrossSectTemplate(const DbCommonTypes::CFieldValues& row);
    CDbCrossSectTemplate(const CDbCrossSectTemplate& other);
    CDbCrossSectTemplate(const CDbCrossSectTemplate& other, const zul_text::CZulString& name, int id);
    ~CDbCrossSectTemplate() override;
    CDbCrossSectTemplate& operator=(const CDbCrossSectTemplate&) = delete;

    int getPointCount() override;
    CDbCrossSectTemplPoint* getPointAt(int n);
    CMathCrossSectTemplPoint* GetPointGeometry(int n) override { return getPointAt(n); }
    CDbCrossSectTemplPoint* getFirstPoint();
    CDbCrossSectTemplPoint* getLastPoint();
    double getCutValue() const override { return m_cut; }
    double getFillValue() const override { return m_fill; }
    double getCutGradient() const { return m_cut == 0.0 ? 0.0 : 1.0 / m_cut; }
    double getFillGradient() const { return m_fill == 0.0 ? 0.0 : 1.0 / m_fill; }
    void setCutValue(double value) { setSlopeValue(m_cut, value); }
    void setFillValue(double value) { setSlopeValue(m_fill, value); }
    void setCutGradient(double g) { setCutValue(g == 0.0 ? 0.0 : 1.0 / g); }
    void setFillGradient(double g) { setFillValue(g == 0.0 ? 0.0 : 1.0 / g); }

    CDbCrossSectTemplPoint* addPoint(const zul_text::CZulString& name, double offset, double vertical,
                                     int representation, int orderOnOffset);
    CDbCrossSectTemplPoint* appendPoint(const zul_text::CZulString& name, double offsetStep, double verticalStep,
                                        int representation);
    CDbCrossSectTemplPoint* appendPointByGrade(const zul_text::CZulString& name, double offsetStep, double grade);
    CDbCrossSectTemplPoint* appendPointBySlope(const zul_text::CZulString& name, double offsetStep, double ratio);
    bool insertPointByOffset(CDbCrossSectTemplPoint* point, int orderOnOffset);
    void linkPointBefore(CDbCrossSectTemplPoint* point, CDbCrossSectTemplPoint* before);
    void copyPointsFrom(CDbCrossSectTemplate& other);
    void deleteAllPoints();

    bool SetName(const zul_text::CZulString& name) override;
    bool SetNameRaw(const zul_text::CZulString& name) override;

    bool isStored() const { return m_store && getId() != 0; }
    Jox::CDbCrossSectTemplates* getStore() const { return m_store; }
    void setStore(Jox::CDbCrossSectTemplates* store) { m_store = store; }
    void clearStore() { m_store = nullptr; }
    void notifyChanged();
    VeltraJob* getJob() const;

    // Rows.
    void loadPoints();
    void ensurePointsLoaded() {
        if (!m_pointsLoaded) loadPoints();
    }
    bool save();
    bool savePoints();
    bool deletePointRows();
    // Deletes the row, detaches and destroys the template.
    bool deleteFromJob();
    bool assignFrom(CDbCrossSectTemplate& other);

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CDbCrossSectTemplate* isKindOf(IMathClassInfo* object) { return MathCastTo<CDbCrossSectTemplate>(object); }

private:
    friend class CDbCrossSectTemplPoint;
    CDbCrossSectTemplPoint* link(std::unique_ptr<CDbCrossSectTemplPoint> point, CDbCrossSectTemplPoint* before);
    CDbCrossSectTemplPoint* keepIfSaved(CDbCrossSectTemplPoint* point);
    // Saved and told to the store when it changes.
    void setSlopeValue(double& member, double value);

    Jox::CDbCrossSectTemplates* m_store = nullptr;
    CDbCrossSectTemplPoint* m_first = nullptr;
    CDbCrossSectTemplPoint* m_last = nullptr;
    bool m_pointsLoaded = true;
    int m_count = 0;
    double m_cut = 0.0;
    double m_fill = 0.0;
};

namespace Jox {
class CDbCrossSectTemplates {
public:
    explicit CDbCrossSectTemplates(CAlignements* owner) : m_owner(owner) {}
    ~CDbCrossSectTemplates();
    CDbCrossSectTemplates(const CDbCrossSectTemplates&) = delete;
    CDbCrossSectTemplates& operator=(const CDbCrossSectTemplates&) = delete;

    int getCount();
    void ensureLoaded() {
        if (!m_allLoaded) loadAll();
    }
    int size() {
        ensureLoaded();
        return static_cast<int>(m_templates.size());
    }
    CDbCrossSectTemplate* at(int index) {
        ensureLoaded();
        return m_templates[static_cast<size_t>(index)];
    }
    CDbCrossSectTemplate* findById(int id);
    CDbCrossSectTemplate* findByName(const zul_text::CZulString& name);
    bool loadAll();
    CDbCrossSectTemplate* loadById(int id);
    CDbCrossSectTemplate* loadByName(const zul_text::CZulString& name);
    // The stored copy, or null for an invalid name, a name another template has (case
    // ignored), or rows that cannot all be written (none are left behind).
    CDbCrossSectTemplate* add(CDbCrossSectTemplate& templ);
    void attach(CDbCrossSectTemplate* templ);
    bool detach(CDbCrossSectTemplate* templ);
    void clearIndexes() {
        m_byId.clear();
        m_byName.clear();
    }
    int getChangeStamp() {
        m_stamp.acknowledge();
        return static_cast<int>(m_stamp.getRevision());
    }
    void markChanged() { m_stamp.markChanged(); }
    VeltraJob* getJob() const;
    CAlignements* owner() const { return m_owner; }

private:
    void buildIdIndex();
    void buildNameIndex();
    CDbCrossSectTemplate* loadOne(zul_roads::ETemplateSql which, const std::function<bool(zul_job::CDbCondition&)>& bind);

    CAlignements* m_owner;
    CChangeStamp m_stamp;
    bool m_allLoaded = false;
    std::vector<CDbCrossSectTemplate*> m_templates;
    std::map<int, CDbCrossSectTemplate*> m_byId;
    std::map<std::wstring, CDbCrossSectTemplate*> m_byName;
};
} // namespace Jox
