// The fixed names under which the job history writes the job's small-integer kinds, and
// the fixed English texts of its unit, display and precision settings. Never translated.
#pragma once

#include "baseutil/zul_string.h"

namespace ts_types_repr {
using zul_text::CZulString;
// A value without a name gives its decimal text (after an internal check).
CZulString PointTypeName(int value);
CZulString AttrTypeName(int value);
CZulString RawMeasTypeName(int value);
CZulString TsShotRoleName(int value);
CZulString TsMeasKindName(int value);
CZulString OffsetKindName(int value);
CZulString DlMeasModeName(int value);
CZulString DlMeasTypeName(int value);
CZulString DlShotTypeName(int value);
CZulString GnssSolutionName(int value);
} // namespace ts_types_repr

namespace zul_jobhistory {
using zul_text::CZulString;
// Sample numbers of a precision index 0 to 10.
CZulString LinearPrecisionText(int precision, int distanceUnit);
CZulString AngularPrecisionText(int precision, int angleUnit);
CZulString AngleUnitName(int unit);
CZulString DistanceUnitName(int unit);
CZulString AreaUnitName(int unit);
CZulString VolumeUnitName(int unit);
CZulString PressureUnitName(int unit);
CZulString TemperatureUnitName(int unit);
// Display settings; a value outside the table gives an empty text.
CZulString DispCoordSysName(int value);
CZulString NezName(int value);
CZulString AzimuthTypeName(int value);
CZulString DisplayDirAsName(int value);
CZulString DisplayCLPosAsName(int value);
CZulString GeneralMapName(int value);
// Stake types; 12 and values outside 0..17 give an empty text after an internal check.
CZulString StakeTypeName(int value);
} // namespace zul_jobhistory
