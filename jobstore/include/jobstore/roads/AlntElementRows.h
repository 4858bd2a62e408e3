// Alignment elements to and from their rows: which element a row becomes, and how an
// element is stored.
#pragma once

#include <functional>
#include <memory>

#include "jobstore/roads/AlntElements.h"
#include "jobstore/roads/RoadTables.h"

namespace zul_roads {

// Stored azimuths are radians, the elements take degrees.
constexpr double kRadiansToDegrees = 57.29577951308232;

// |a| < |b|.
bool absLess(double a, double b);

// What an element reader gives: the element, its alignment's id and its ordering.
template <class Element>
struct TElementRow {
    std::unique_ptr<Element> element;
    int parentId = 0;
    double ordering = 0.0;
};

// The plan position of a job point in the working system, from the road interface.
using PointPositionFn = std::function<bool(int pointId, double& x, double& y)>;

// Null element (with an assertion) when a column cannot be read.
TElementRow<CMathAlignElement> ReadHElementRow(const DbCommonTypes::CFieldValues& row);
// The intersection point takes the position of its job point when `pointPosition`
// resolves it; otherwise the stored position stays and the point id is kept.
TElementRow<CMathAlignElement> ReadHElementIpRow(const DbCommonTypes::CFieldValues& row,
                                                 const PointPositionFn& pointPosition);
TElementRow<CMathValElement> ReadVElementRow(const DbCommonTypes::CFieldValues& row);
TElementRow<CMathValElement> ReadVElementLsRow(const DbCommonTypes::CFieldValues& row);

// Fill the values of an element row (all columns, the key left to the caller). False,
// with an assertion, for an element kind the table does not hold.
bool WriteHElementRow(const CMathAlignElement& element, int fkeyHal, double ordering,
                      DbCommonTypes::CFieldValues& row);
// `datasetId`: the job's projected-or-WGS84 dataset the stored position is given in.
bool WriteHElementIpRow(const CMathAlntHeIp& element, int fkeyHal, double ordering, int datasetId,
                        DbCommonTypes::CFieldValues& row);
bool WriteVElementRow(const CMathValElement& element, int fkeyVal, double ordering, DbCommonTypes::CFieldValues& row);
bool WriteVElementLsRow(const CMathValElement& element, int fkeyVal, double ordering,
                        DbCommonTypes::CFieldValues& row);

} // namespace zul_roads
