#include "jobstore/core/EnumNames.h"

#include <map>

#include "baseutil/zul_trace.h"

namespace {
using zul_text::CZulString;
using Names = std::map<int, const wchar_t*>;

CZulString Lookup(const Names& names, int value, const char* source) {
    auto it = names.find(value);
    if (it != names.end()) return CZulString(it->second);
    zul_AssertFailed(source, __LINE__);
    CZulString s;
    s.Format(L"%d", value);
    return s;
}

CZulString Pick(int value, std::initializer_list<const wchar_t*> names) {
    if (value < 0 || value >= static_cast<int>(names.size())) return CZulString();
    const wchar_t* n = names.begin()[value];
    return CZulString(n ? n : L"");
}
} // namespace

namespace ts_types_repr {
constexpr const char* kSource = "ts_types_repr";

CZulString PointTypeName(int v) {
    static const Names n = {{0, L"EPntTypeUnknown"},           {1, L"EPntTypeDesignPoint"},
                            {2, L"EPntTypeControlPoint"},      {3, L"EPntTypeCogoPoint"},
                            {4, L"EPntTypeBaseStation"},       {5, L"EPntTypeTopoPoint"},
                            {6, L"EPntTypeOffsetTopoPoint"},   {7, L"EPntTypeAutoTopoPoint"},
                            {8, L"EPntTypeSideshot"},          {9, L"EPntTypeOffset"},
                            {10, L"EPntTypeRemote"},           {11, L"EPntTypeReflectorlessPoint"},
                            {12, L"EPntTypeBackSightPoint"},   {13, L"EPntTypeStakePoint"},
                            {14, L"EPntTypeStakeLine"},        {15, L"EPntCheckPoint"},
                            {16, L"EPntTypeManuallyTyped"},    {17, L"EPntTypeTapeDimension"},
                            {18, L"EPntTypeLinePosition"},     {19, L"EPntTypeScannedPos"},
                            {20, L"EPntTypeTsEdgeExraction"},  {21, L"EPntTypeShotDlFs"},
                            {22, L"EPntTypeShotDlSs"},         {23, L"EPntTypeShotDlBs"},
                            {24, L"EPntTypeShotDlTp"},         {25, L"EPntTypeUserEnteredElevation"},
                            {26, L"EPntTypeTopo_LumoraPoint"}, {27, L"EPntTypeAutoTopo_LumoraPoint"}};
    return Lookup(n, v, kSource);
}

CZulString AttrTypeName(int v) {
    static const Names n = {{0, L"EAttrTypeMenu"},   {1, L"EAttrTypeText"},         {2, L"EAttrTypeInt"},
                            {3, L"EAttrTypeDouble"}, {4, L"EAttrTypeDateWithTime"}, {5, L"EAttrTypeBool"}};
    return Lookup(n, v, kSource);
}

CZulString RawMeasTypeName(int v) {
    static const Names n = {{1, L"ERawMeasShotGnssBase"},
                            {2, L"ERawMeasShotGnssTopo"},
                            {3, L"ERawMeasShotGnssAutoTopo"},
                            {4, L"ERawMeasShotTsOccupation"},
                            {5, L"ERawMeasShotTsSideShot"},
                            {6, L"ERawMeasShotTsBs"},
                            {7, L"ERawMeasShotTsResection"},
                            {8, L"ERawMeasShotTsPtmOffset"},
                            {9, L"ERawMeasShotTsPtlOffset"},
                            {10, L"ERawMeasShotMlm"},
                            {11, L"ERawMeasShotTape"},
                            {12, L"ERawMeasShotAzDOffset"},
                            {13, L"ERawMeasShotPtlOffset"},
                            {14, L"ERawMeasShotTs2PtHaDOffset"},
                            {15, L"ERawMeasShotTsHaVaOffset"},
                            {16, L"ERawMeasShotTsHiddenPtOffset"},
                            {17, L"ERawMeasShotTs2LinesOffset"},
                            {18, L"ERawMeasShotTsLineAndCornerOffset"},
                            {19, L"ERawMeasShotTsPlaneAndCornerOffset"},
                            {20, L"ERawMeasShotTsBacksightBrgShot"},
                            {21, L"ERawMeasShotTsForeSight"},
                            {22, L"ERawMeasShotDlOccupation"},
                            {23, L"ERawMeasShotDlFs"},
                            {24, L"ERawMeasShotDlSs"},
                            {25, L"ERawMeasShotDlBs"},
                            {26, L"ERawMeasShotDlTp"},
                            {27, L"ERawMeasShotDlStakedSs"},
                            {28, L"ERawMeasShotRdTsFindSt"},
                            {29, L"ERawMeasShotRdGnssFindSt"},
                            {30, L"ERawMeasShotGnssStaticOcc"},
                            {31, L"ERawMeasShotLaserOffset"},
                            {32, L"ERawMeasGnssReceiverSetup"},
                            {34, L"ERawMeasShotTsReferenceLineSetup"},
                            {35, L"ERawMeasShotTsReferenceLineSetupOffset"},
                            {36, L"ERawMeasShotTwoDistOffset"}};
    return Lookup(n, v, kSource);
}

CZulString TsShotRoleName(int v) {
    static const Names n = {{0, L"e_BKB"}, {1, L"e_BS"}, {2, L"e_FS"}, {3, L"e_SS"}, {4, L"e_BSCHECK"}};
    return Lookup(n, v, kSource);
}

CZulString TsMeasKindName(int v) {
    static const Names n = {{0, L"e_HV"},     {1, L"e_HVS"},   {2, L"e_HVD"}, {3, L"e_NEU"},
                            {4, L"e_Offset"}, {5, L"e_BRGAZ"}, {6, L"e_Sd"},  {7, L"e_HdVd"}};
    return Lookup(n, v, kSource);
}

CZulString OffsetKindName(int v) {
    static const Names n = {{-8, L"e_cornermeas"},
                            {-7, L"e_horvertmeas"},
                            {-6, L"e_missingptmeas"},
                            {-5, L"e_referenceLine"},
                            {-4, L"e_fixedReferenceLine"},
                            {0, L"e_offsetnull"},
                            {1, L"e_linearoffset"},
                            {2, L"e_radialoffset"},
                            {3, L"e_sidemeas"},
                            {4, L"e_centermeas"},
                            {5, L"e_vertmeas"},
                            {6, L"e_linemeas"},
                            {7, L"e_planemeas"}};
    return Lookup(n, v, kSource);
}

CZulString DlMeasModeName(int v) {
    static const Names n = {{0, L"EDlMeasModeSingle"}, {1, L"EDlMeasModeNTimes"}, {2, L"EDlMeasModeRepeat"}};
    return Lookup(n, v, kSource);
}

CZulString DlMeasTypeName(int v) {
    static const Names n = {{0, L"EDlMeasType1Wire"}, {1, L"EDlMeasType3Wire"}, {2, L"EDlMeasType3WireStadia"}};
    return Lookup(n, v, kSource);
}

CZulString DlShotTypeName(int v) {
    static const Names n = {{0, L"EDlShotTypeBS"},
                            {1, L"EDlShotTypeFS"},
                            {2, L"EDlShotTypeSS"},
                            {3, L"EDlShotTypeTP"},
                            {4, L"EDlShotTypeStakedSS"}};
    return Lookup(n, v, kSource);
}

CZulString GnssSolutionName(int v) {
    static const Names n = {{0, L"ST_NOSOLUTION"},
                            {1, L"ST_STANDALONE"},
                            {2, L"ST_CODEDIFF"},
                            {3, L"ST_PHASEDIFFLOAT"},
                            {4, L"ST_PHASEDIFFIXED"},
                            {13, L"ST_DEGRADED_FIXED"},
                            {14, L"ST_DEGRADED_FLOAT"},
                            {65, L"ST_STANDALONE_HP"},
                            {66, L"ST_CODEDIFF_HP"},
                            {67, L"ST_PHASEDIFFLOAT_HP"},
                            {131, L"ST_PHASEDIFFLOAT_LUMORA"},
                            {132, L"ST_PHASEDIFFIXED_LUMORA"},
                            {141, L"ST_DEGRADED_FIXED_LUMORA"},
                            {142, L"ST_DEGRADED_FLOAT_LUMORA"}};
    return Lookup(n, v, kSource);
}
} // namespace ts_types_repr

namespace zul_jobhistory {
namespace {
const wchar_t* const kDecimal[] = {L"0",          L"0.1",         L"0.12",         L"0.123",
                                   L"0.1234",     L"0.12345",     L"0.123456",     L"0.1234567",
                                   L"0.12345678", L"0.123456789", L"0.12345678910"};
const wchar_t* const kFractions[] = {L"1/8", L"1/16", L"1/32", L"1/64", L"1/128", L"1/256"};
const wchar_t* kNoPrecision = L"No Precision was found.";
} // namespace

CZulString LinearPrecisionText(int p, int distanceUnit) {
    if (p < 0 || p > 10) return kNoPrecision;
    if ((distanceUnit == 3 || distanceUnit == 4) && p >= 1 && p <= 6) return kFractions[p - 1];
    return kDecimal[p];
}

CZulString AngularPrecisionText(int p, int angleUnit) {
    if (p < 0 || p > 10) return kNoPrecision;
    if (angleUnit != 3) return kDecimal[p];
    CZulString s(L"0°00'00");
    if (p > 0) s += CZulString(kDecimal[p]).Mid(1);
    return s;
}

CZulString AngleUnitName(int u) { return Pick(u, {L"Radians", L"Grads", L"Mils", L"Degrees"}); }
CZulString DistanceUnitName(int u) {
    return Pick(u,
                {L"Meters", L"US Feet", L"IFeet", L"US Feet and Inches", L"IFeet and Inches", L"US Chain", L"IChain"});
}
CZulString AreaUnitName(int u) {
    return Pick(u, {L"Square Meters", L"Square US Feet", L"Square IFeet", L"Square US Feet and Inches",
                    L"Square IFeet and Inches", L"US Chain", L"IChain"});
}
CZulString VolumeUnitName(int u) {
    return Pick(u,
                {L"Cubic Meters", L"Cubic Feet", L"Cubic Feet", L"Cubic US Feet and Inches", L"Cubic IFeet and Inches",
                 L"Cubic US Chains", L"Cubic IChains", nullptr, nullptr, L"Cubic IYards", L"Cubic USYards"});
}
CZulString PressureUnitName(int u) { return Pick(u, {L"mmHg", L"hPa"}); }
CZulString TemperatureUnitName(int u) { return Pick(u, {L"Fahrenheit", L"Celsius"}); }

CZulString DispCoordSysName(int v) {
    return Pick(v, {L"CrdSpaceBLH", L"CrdSpaceXYZ", L"CrdDatumBLH", L"CrdDatumXYZ", L"CrdGrid", L"CrdGround"});
}
CZulString NezName(int v) { return Pick(v, {L"ENH", L"NEH", L"ENZ", L"NEZ", L"XYZ", L"YZX"}); }
CZulString AzimuthTypeName(int v) { return Pick(v, {L"North", L"South", L"East", L"West"}); }
CZulString DisplayDirAsName(int v) { return Pick(v, {L"Bearing", L"Azimuth"}); }
CZulString DisplayCLPosAsName(int v) { return Pick(v, {L"US Station", L"Chainage", L"EU Station", L"SWE Station"}); }
CZulString GeneralMapName(int v) { return Pick(v, {L"Available", L"Disable"}); }

CZulString StakeTypeName(int v) {
    CZulString s =
        Pick(v, {L"Point", L"Line", L"Dir", L"List", L"Align", L"LineOff", L"CurveOff", L"SpiralOff", L"SlopeCP",
                 L"SlopeOP", L"TwoLine", L"AlignRT", nullptr, L"DTM", L"Curve", L"Linework", L"SurfaceRoad", L"Grid"});
    if (s.IsEmpty()) zul_AssertFailed("JobHistory", __LINE__);
    return s;
}
} // namespace zul_jobhistory
