// The ways of reaching one survey point: by id, by name, and a forward walk over all
// points in id or name order that leaves out the kinds a caller does not want.
#pragma once

#include <memory>

#include "jobstore/core/DbBase.h"
#include "jobstore/points/DezDbxSoPoint.h"

// A point record filled by seeking a point id.
class CDbx_SkId_PointSf_rwdc : public CDbx_PointSf_rwdc {
public:
    explicit CDbx_SkId_PointSf_rwdc(VeltraJob* job);
    ~CDbx_SkId_PointSf_rwdc() override;
    // False when not found, or when the point is hidden and hidden points are not accepted
    // (its row then stays loaded and the id kept).
    bool Seek(int id, bool acceptHidden);
    int lastId() const { return m_id; }
    // Deletes or hides the loaded point after the listeners agreed (PointEdits.cpp).
    bool DeleteCurrent();
    // Whether another point holds the former name of the hidden point with this id.
    bool IsUnhiddenNameTaken(int id);

private:
    int m_id = 0;
    std::unique_ptr<zul_job::CDbSelectStatement> m_select;
};

// A point record filled by seeking a point name (letter case does not matter).
class CDbx_SkName_PointSf_rwdc : public CDbx_PointSf_rwdc {
public:
    explicit CDbx_SkName_PointSf_rwdc(VeltraJob* job);
    ~CDbx_SkName_PointSf_rwdc() override;
    // The name is normalised and checked against the point-name mode (0 any name, 1 digits
    // only) first; an invalid name asks nothing. Mode 1 does not find hidden points.
    bool Seek(const CZulString& name, int mode);
    const CZulString& lastName() const { return m_name; }

private:
    CZulString m_name;
    std::unique_ptr<zul_job::CDbSelectStatement> m_select;
};

// The job's shared station cursor that seeks stations by id and writes them back.
class CDbx_SkId_StationSf_rwdc : public CDbx_SkId_Station_rw {
public:
    using CDbx_SkId_Station_rw::CDbx_SkId_Station_rw;
};

class CDbx_Itr_PointSf;

// Called for the current point of a walk; false ends it as failed.
class IPointRowCallback {
public:
    virtual ~IPointRowCallback() = default;
    virtual bool onPointRow(CDbx_PointSf_rwdc& point, CDbx_Itr_PointSf& cursor) = 0;
};

// A forward walk over all points in key or name order. Type 25 is never handed out.
class CDbx_Itr_PointSf : public zul_job::CDbCursor {
public:
    CDbx_Itr_PointSf(VeltraJob* job, bool orderByName, bool includeHidden);
    ~CDbx_Itr_PointSf() override;

    // Set before Open.
    bool includeType18 = false;
    bool includeType19 = true;
    bool include7And27 = true;
    bool includeHidden;
    IPointRowCallback* callback = nullptr;

    // True when the query opened, whether or not a point passes; stands on the first one.
    bool Open();
    // Moves on to the first point at or after the current row that passes the filter.
    bool SkipToMatch();
    bool MoveToNextMatch();
    bool CallRowCallback();
    bool loadRow() override;

    CDbx_PointSf_rwdc& point() { return m_point; }
    const CDbx_PointSf_rwdc& point() const { return m_point; }

private:
    bool filteredOut();

    CDbx_PointSf_rwdc m_point;
    bool m_orderByName;
};
