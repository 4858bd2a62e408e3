// The template tables as the screens and the exchange library handle them: one current
// template row with its points in a sorted list, seeks by key and by name, an iterator
// over all templates, and the segment and section forms of a point list.
#pragma once

#include <memory>
#include <vector>

#include "jobstore/core/DbBase.h"

class VeltraJob;

struct TXSectTplateOffset {
    TXSectTplateOffset() = default;
    TXSectTplateOffset(double h, double v, double order, int key, const zul_text::CZulString& name, int representation)
        : HOffset(h), OrderOnTheOffset(order), VOffset(v), key(key), Name(name), RepresentationType(representation) {}
    double HOffset = 0.0;
    double OrderOnTheOffset = 0.0;
    double VOffset = 0.0;
    int key = 0;
    zul_text::CZulString Name;
    int RepresentationType = 0;
};

struct TXSectTplateSegment {
    double dH = 0.0, dV = 0.0;
    int key = 0;
    zul_text::CZulString Name;
    int RepresentationType = 0;
};

struct TXSectTplatePoint {
    double HOffset = 0.0, VOffset = 0.0;
    zul_text::CZulString Name;
};

struct TXSectTplateSection {
    std::vector<TXSectTplatePoint> points;
    zul_text::CZulString Name;
    double CutValue = 0.0, FillValue = 0.0;
};

using TXSectTplateOffsets = std::vector<TXSectTplateOffset>;

int countXSectTemplates(VeltraJob* job);
void offsetsToSegments(const TXSectTplateOffsets& points, std::vector<TXSectTplateSegment>& out);
void segmentsToOffsets(const std::vector<TXSectTplateSegment>& segments, TXSectTplateOffsets& out);
void interpolateSections(const TXSectTplateSection& a, const TXSectTplateSection& b, double spacing, double distance,
                         TXSectTplateSection& out);
double sectionElevationAt(const TXSectTplateSection& section, double offset, double* grade);

// The current template and its points.
class CDbx_RdXSectTplate {
public:
    explicit CDbx_RdXSectTplate(VeltraJob* job);
    virtual ~CDbx_RdXSectTplate() = default;
    CDbx_RdXSectTplate(const CDbx_RdXSectTplate&) = delete;
    CDbx_RdXSectTplate& operator=(const CDbx_RdXSectTplate&) = delete;

    int getKey() const;
    bool getName(zul_text::CZulString& out) const;
    bool getCutValue(double& out) const;
    bool getFillValue(double& out) const;
    const TXSectTplateOffsets& getOffsets();
    bool update();
    bool setCutValue(double value);
    bool setFillValue(double value);
    bool addOffset(double h, double v, const zul_text::CZulString& name, int* key, int representation);
    bool insertOffsetAt(int index, double h, double v, const zul_text::CZulString& name, int* key, int representation);
    bool replaceOffsetAt(int index, TXSectTplateOffset point);
    bool deleteOffsetAt(int index);
    // Makes the stored points equal to the list (in store order), every column compared.
    void syncOffsets(const TXSectTplateOffsets& points);
    void syncFromSegments(const std::vector<TXSectTplateSegment>& segments);
    void readSection(TXSectTplateSection& out);

protected:
    DbCommonTypes::CFieldValues& templateRow() { return m_templateRow; }
    // A new current template: its points are read again on next use.
    void changedTemplate() { m_pointsLoaded = false; }
    VeltraJob* job() const { return m_job; }

private:
    // Algorithms of the order of a new point: false when its position is taken.
    bool orderForAdd(double h, double& order) const;
    bool savePoint(TXSectTplateOffset point, int* key);
    bool runPoint(const TXSectTplateOffset& point, int& key);

    bool m_pointsLoaded = false;
    TXSectTplateOffsets m_points;
    VeltraJob* m_job;
    DbCommonTypes::CFieldValues m_templateRow;
};

class CDbx_SkName_RdXSectTplate_r : public CDbx_RdXSectTplate {
public:
    using CDbx_RdXSectTplate::CDbx_RdXSectTplate;
    bool seekByName(const zul_text::CZulString& name);
};

class CDbx_SkId_RdXSectTplate_rw : public CDbx_RdXSectTplate {
public:
    using CDbx_RdXSectTplate::CDbx_RdXSectTplate;
    bool seekById(int key);
};

class CDbx_SkId_RdXSectTplate_rwdc : public CDbx_SkId_RdXSectTplate_rw {
public:
    using CDbx_SkId_RdXSectTplate_rw::CDbx_SkId_RdXSectTplate_rw;
    // A new row under the name (the template name rule, and no other template of that name,
    // letter case ignored), made current.
    bool create(const zul_text::CZulString& name);
    bool remove();
    bool createFromSection(const TXSectTplateSection& section, int* key);
};

class CDbx_Itr_RdXSectTplate_rw : public CDbx_RdXSectTplate {
public:
    explicit CDbx_Itr_RdXSectTplate_rw(VeltraJob* job);
    ~CDbx_Itr_RdXSectTplate_rw() override;
    bool open();
    bool moveToNext();
    bool isEof() const;
    bool loadRow();

private:
    std::unique_ptr<zul_job::CDbTableCursor> m_cursor;
};
