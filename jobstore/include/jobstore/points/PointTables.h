// The point and station tables as the points code reads and writes them: column
// positions of the rows, the column lists of the statements, the station types.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"

// Columns of a point row (tblSoPoints), in table order.
enum EPointColumn {
    PtKey = 0,
    PtName,
    PtType,
    PtStationDef,
    PtC1,
    PtC2,
    PtC3,
    PtDataset,
    PtStationType,
    PtExtraTypeFlags,
    PtLayer,
    PtColumnCount
};

// Columns of a station row (tblStations), in table order.
enum EStationColumn {
    StKey = 0,
    StPoint,
    StName,
    StStationType,
    StC1,
    StC2,
    StC3,
    StDataset,
    StNotes,
    StDeleted,
    StSeconds,
    StTimeSystem,
    StUseInWA,
    StWaSwitchEnabled,
    StColumnCount
};

// The station (point) types; stored in StationType and as bit numbers in a point's Type.
enum TStationType {
    EPntTypeUnknown = 0,
    EPntTypeDesignPoint = 1,
    EPntTypeControlPoint = 2,
    EPntTypeCogoPoint = 3,
    EPntTypeBaseStation = 4,
    EPntTypeTopoPoint = 5,
    EPntTypeOffsetTopoPoint = 6,
    EPntTypeAutoTopoPoint = 7,
    EPntTypeSideshot = 8,
    EPntTypeOffset = 9,
    EPntTypeRemote = 10,
    EPntTypeReflectorlessPoint = 11,
    EPntTypeBackSightPoint = 12,
    EPntTypeStakePoint = 13,
    EPntTypeStakeLine = 14,
    EPntCheckPoint = 15,
    EPntTypeManuallyTyped = 16,
    EPntTypeTapeDimension = 17,
    EPntTypeLinePosition = 18,
    EPntTypeScannedPos = 19,
    EPntTypeTsEdgeExraction = 20,
    EPntTypeShotDlFs = 21,
    EPntTypeShotDlSs = 22,
    EPntTypeShotDlBs = 23,
    EPntTypeShotDlTp = 24,
    EPntTypeUserEnteredElevation = 25,
    EPntTypeTopo_LumoraPoint = 26,
    EPntTypeAutoTopo_LumoraPoint = 27,
    EPntTypeLast = 27
};

// Measured types as a bit set over the type numbers: 4 to 15, 17, 19 to 24, 26, 27.
constexpr uint32_t kMeasuredStationTypes = 0x0DFAFFF0u;
inline bool IsMeasuredStationType(int type) {
    return type >= 0 && type <= EPntTypeLast && (kMeasuredStationTypes >> type) & 1u;
}

namespace zul_points {
extern const wchar_t* const kPointTable;   // tblSoPoints
extern const wchar_t* const kStationTable; // tblStations
// The column names in table order.
const std::vector<zul_text::CZulString>& PointColumns();
const std::vector<zul_text::CZulString>& StationColumns();
} // namespace zul_points
