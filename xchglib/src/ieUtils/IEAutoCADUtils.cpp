#include "xchglib/ieUtils/IEAutoCADUtils.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IEAutoCADUtils";

enum AngleUnit { RADIANS = 0, GRADS_GONS = 1, MILS = 2, DECDEG = 3, DDDMMSSS = 4 };
enum DistanceUnit {
    METERS = 0,
    USFEET = 1,
    IFEET = 2,
    USFEETINCHES = 3,
    IFEETINCHES = 4,
    MILE = 7,
    INCHES = 8,
    MILLIMETERS = 9,
    CENTIMETERS = 10,
    KILOMETERS = 11,
    MICROINCHES = 12,
    MILS_LENGTH = 13,
    IYARDS = 14,
    USYARDS = 15,
    ANGSTROMS = 16,
    PARSECS = 25,
    ANY_UNITS = 26,
};

const CIEAutoCADUtils::TPaletteEntry kPalette[256] = {
#include "IEAutoCADPalette.inc"
};

// "$INSUNITS" codes 1 to 23 and the distance unit each stands for, -1 for none. Code 2
// (feet) follows the job's foot; 21 is the US survey foot and 23 the US survey yard, as
// the drawing header defines them; the US survey inch (22) has no unit here.
const int kInsUnits[] = {
    -1, INCHES, USFEET, MILE, MILLIMETERS, CENTIMETERS, METERS, KILOMETERS, MICROINCHES, MILS_LENGTH, IYARDS, ANGSTROMS,
    17, 18,     19,     20,   21,          22,          23,     24,         PARSECS,     USFEET,      -1,     USYARDS,
};
constexpr int kInsUnitCodes = static_cast<int>(sizeof(kInsUnits) / sizeof(kInsUnits[0]));

int WithoutInches(int unit) {
    if (unit == USFEETINCHES) return USFEET;
    if (unit == IFEETINCHES) return IFEET;
    return unit;
}

struct Vector {
    double x, y, z;
};

Vector Cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector Normalized(const Vector& v) {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0) return v;
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

CIEAutoCADUtils::CIEAutoCADUtils() { InitPalette(); }

void CIEAutoCADUtils::InitPalette() { m_palette.assign(std::begin(kPalette), std::end(kPalette)); }

CZulString& CIEAutoCADUtils::MakeValidName(CZulString& out, int kind, const CZulString& name, bool check) const {
    if (!check) return out = name;
    if (name.IsEmpty()) return out = L"0";
    const wchar_t* replaced = L"";
    switch (kind) {
    case ACAD_NAME_BLOCK: replaced = L"! .,?%*@#$%^&'\"\\/|~;[]{}()<>`\t\r\n+="; break;
    case ACAD_NAME_LAYER: replaced = L"< >\\/\":?*|,+="; break;
    case ACAD_NAME_TEXT: break;
    default: zul_AssertFailed(kSource, 297, L"unknown name kind"); break;
    }
    out = name;
    for (int i = 0; i < out.GetLength(); ++i)
        if (out[i] != 0 && std::wcschr(replaced, out[i])) out.SetAt(i, L'_');
    return out;
}

CZulString& CIEAutoCADUtils::MakeValidBlockName(CZulString& out, const CZulString& name) const {
    return MakeValidName(out, ACAD_NAME_BLOCK, name, true);
}

CZulString& CIEAutoCADUtils::GetLineTypeName(CZulString& out, int lineType) const {
    switch (lineType) {
    case 1: return out = L"DASHED";
    case 2: return out = L"DOTTED";
    case 3: return out = L"DASHDOTTED";
    case 4: return out = L"DASHDOTDOTTED";
    default: return out = L"Continuous";
    }
}

int CIEAutoCADUtils::GetLineTypeByName(const CZulString& name) const {
    static const wchar_t* const kNames[] = {L"CONTINUOUS", L"DASHED", L"DOTTED", L"DASHDOTTED", L"DASHDOTDOTTED"};
    for (int type = 0; type < 5; ++type)
        if (name.CompareNoCase(kNames[type]) == 0) return type;
    return 0;
}

int CIEAutoCADUtils::LineWeightToWidth(double lineweight) const {
    if (lineweight <= 30) return 1;
    if (lineweight <= 60) return 2;
    if (lineweight <= 90) return 3;
    if (lineweight <= 106) return 4;
    return 5;
}

int CIEAutoCADUtils::WidthToLineWeight(int width) const {
    switch (width) {
    case 2: return 60;
    case 3: return 90;
    case 4: return 106;
    case 5: return 140;
    default: return width < 2 ? 30 : 200;
    }
}

int CIEAutoCADUtils::ColorToIndex(uint32_t color) const {
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    int best = 0;
    int bestDistance = 17000000;
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const TPaletteEntry& e = m_palette[i];
        const int distance = std::abs(e.red - red) + std::abs(e.green - green) + std::abs(e.blue - blue);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            if (distance == 0) break;
        }
    }
    // Index 0 means "by block" in a drawing, so black goes to the dark grey.
    return best == 0 ? 250 : best;
}

uint32_t CIEAutoCADUtils::IndexToColor(int index) const {
    if (index < 0 || index >= static_cast<int>(m_palette.size())) return 0;
    const TPaletteEntry& e = m_palette[static_cast<size_t>(index)];
    return static_cast<uint32_t>(e.red) | static_cast<uint32_t>(e.green) << 8 | static_cast<uint32_t>(e.blue) << 16;
}

void CIEAutoCADUtils::SetAngleUnits(int unit) { m_angleUnit = unit == MILS ? DECDEG : unit; }

void CIEAutoCADUtils::SetAngleUnitsFromAUNITS(int code) {
    switch (code) {
    case 0: m_angleUnit = DECDEG; break;
    case 1: m_angleUnit = DDDMMSSS; break;
    case 2: m_angleUnit = GRADS_GONS; break;
    case 3: m_angleUnit = RADIANS; break;
    default: zul_AssertFailed(kSource, 334, L"unknown $AUNITS"); break;
    }
}

int CIEAutoCADUtils::GetAUNITS() const {
    switch (m_angleUnit) {
    case RADIANS: return 3;
    case GRADS_GONS: return 2;
    case MILS:
    case DECDEG: return 0;
    case DDDMMSSS: return 1;
    default: zul_AssertFailed(kSource, 347, L"no $AUNITS for the angle unit"); return 0;
    }
}

void CIEAutoCADUtils::SetDistanceUnits(int unit) { m_distanceUnit = WithoutInches(unit); }

void CIEAutoCADUtils::SetDistanceUnitsFromINSUNITS(int code, int jobDistanceUnit) {
    if (code == 0) {
        m_distanceUnit = WithoutInches(jobDistanceUnit);
    } else if (code == 2) {
        m_distanceUnit = jobDistanceUnit == IFEET || jobDistanceUnit == IFEETINCHES ? IFEET : USFEET;
    } else if (code > 0 && code < kInsUnitCodes && kInsUnits[code] >= 0) {
        m_distanceUnit = kInsUnits[code];
    } else {
        zul_AssertFailed(kSource, 393, L"unknown $INSUNITS");
    }
}

int CIEAutoCADUtils::GetINSUNITS() const {
    if (m_distanceUnit == IFEET) return 2;
    if (m_distanceUnit == ANY_UNITS) return 6;
    for (int code = 1; code < kInsUnitCodes && m_distanceUnit >= 0; ++code)
        if (kInsUnits[code] == m_distanceUnit) return code;
    zul_AssertFailed(kSource, 424, L"no $INSUNITS for the distance unit");
    return 6;
}

void CIEAutoCADUtils::OcsToWcs(double x, double y, double z, double nx, double ny, double nz, double& wx, double& wy,
                               double& wz) const {
    const Vector n{nx, ny, nz};
    const Vector w = std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64 ? Vector{0, 1, 0} : Vector{0, 0, 1};
    const Vector ax = Normalized(Cross(w, n));
    const Vector ay = Normalized(Cross(n, ax));
    wx = x * ax.x + y * ay.x + z * nx;
    wy = x * ax.y + y * ay.y + z * ny;
    wz = x * ax.z + y * ay.z + z * nz;
}
