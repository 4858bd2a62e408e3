// The fourteen road tables of a job: their columns in stored order, the column lists
// built from them, the key readers and the column reads of the road rows.
#pragma once

#include "jobstore/core/DbBase.h"

namespace zul_roads {
using zul_text::CZulString;

enum ERoadTable : int {
    kTblLineAlntHals,
    kTblLineAlntVals,
    kTblLineAlntHElms,
    kTblLineAlntHElmIps,
    kTblLineAlntVElms,
    kTblLineAlntVElmLSs,
    kTblLineAlntXsSf,
    kTblLineAlntXsSfToTemplates,
    kTblLineAlntRoads,
    kTblRoadStringSet,
    kTblRoadStrings,
    kTblRoadString2Alnt,
    kTblStationEquationSet,
    kTblStationEquations,
    kRoadTableCount
};

// Column positions of the rows that the road code reads and writes by position.
namespace Hal {
enum { keyHal, Name, fkeyCrdDataset, StartPosCrd1, StartPosCrd2, fkeySoPoint, IniStation, fkeyStationEquationSet };
}
namespace Val {
enum { keyVal, Name, fkeyCrdDataset, StartElevation, fkeySoPoint, IniStation, fkeyStationEquationSet };
}
namespace HElm {
enum {
    keyAlntHe,
    fkeyHal,
    OrderingNumber,
    TurnAngleOrAzimut,
    TurnAngleIsAzimut,
    HLength,
    StartCurvature,
    EndCurvature,
    RepresentationType
};
}
namespace HElmIp {
enum {
    keyAlntIp,
    fkeyHal,
    OrderingNumber,
    IpPosCrd1,
    IpPosCrd2,
    fkeyCrdDataset,
    SpiralL1,
    Radius,
    SpiralL2,
    RepresentationType,
    fkeySoPoint
};
}
namespace VElm {
enum { keyAlntVe, fkeyVal, OrderingNumber, HLength, StartGrade, FinalGrade, RepresentationType, ArcRadius };
}
namespace VElmLs {
enum { keyAlntVeLs, fkeyVal, OrderingNumber, Stationing, HLength, Height, ArcRadius, LsType };
}
namespace Equation {
enum { keyStationEquation, fkeyStationEquationSet, EquationName, OriginalStation, ForwardStation };
}

// Table name and columns; the key column first, except in tblRoadString2Alnt, which has none.
const zul_job::CDbTableDef& RoadTableDef(ERoadTable table);
bool RoadTableHasKey(ERoadTable table);
CZulString RoadColumnName(ERoadTable table, int position);
// The names of the columns from `first` on, joined by `separator`.
CZulString RoadColumnList(ERoadTable table, const wchar_t* separator, int first = 0);
// Each name as prefix + name + suffix, joined by `separator`.
CZulString RoadDecoratedColumnList(ERoadTable table, const wchar_t* separator, const wchar_t* prefix,
                                   const wchar_t* suffix, int first = 0);
// The SELECT list (all columns) and the INSERT list (all but the key).
CZulString RoadSelectList(ERoadTable table);
CZulString RoadInsertList(ERoadTable table);
// "DezDb-<table>-row": the name the key reader reports a failure with.
CZulString RoadRowRecordName(ERoadTable table);

// Column 0 of a row as its key; 0 with an assertion naming the row record when it
// cannot be read (NULL included).
int ReadRoadRowKey(ERoadTable table, const DbCommonTypes::CFieldValues& row);

// Column reads of the road rows. With `nullable` a NULL succeeds and leaves `out` as it
// was (its default), telling it through `wasNull`; without, a NULL fails the read. A value
// that cannot be converted fails either way.
bool ReadRoadInt(const DbCommonTypes::CFieldValues& row, int position, int& out, bool nullable = false,
                 bool* wasNull = nullptr);
bool ReadRoadDouble(const DbCommonTypes::CFieldValues& row, int position, double& out, bool nullable = false,
                    bool* wasNull = nullptr);
bool ReadRoadBool(const DbCommonTypes::CFieldValues& row, int position, bool& out, bool nullable = false,
                  bool* wasNull = nullptr);
// A text never fails: NULL reads as an empty text.
CZulString ReadRoadText(const DbCommonTypes::CFieldValues& row, int position);

// An id column written as the id, or NULL for 0.
void SetRoadIdOrNull(DbCommonTypes::CFieldValue& value, int id);

} // namespace zul_roads
