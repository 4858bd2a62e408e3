#include "jobstore/roads/RoadDirTexts.h"

#include <cwctype>

#include "baseutil/zul_texts.h"
#include "jobstore/points/UnitConvert.h"
#include "mathlib/zul_mathangles.h"

namespace zul_roads {

double GetAzimuthOriginAngle(int origin) {
    switch (origin) {
    case 1: return 180.0;
    case 2: return 90.0;
    case 3: return 270.0;
    default: return 0.0;
    }
}

double AzimuthToOrigin(double northAzimuth, int origin) {
    return math_normalise_angle(northAzimuth - GetAzimuthOriginAngle(origin));
}

double AzimuthFromOrigin(double azimuth, int origin) {
    return math_normalise_angle(GetAzimuthOriginAngle(origin) + azimuth);
}

void GetBearingQuadrant(double northAzimuth, CZulString& first, CZulString& second, int& quadrant) {
    const double a = math_normalise_angle(northAzimuth);
    if (a <= 90.0) {
        quadrant = 1;
    } else if (a <= 180.0) {
        quadrant = 2;
    } else if (a < 270.0) {
        quadrant = 3;
    } else {
        quadrant = 4;
    }
    first = zul_text::Translate(quadrant == 1 || quadrant == 4 ? L"N" : L"S");
    second = zul_text::Translate(quadrant <= 2 ? L"E" : L"W");
}

CZulString& FormatBearingText(CZulString& out, double northAzimuth, int latLonSelector, int angleKind, bool cogo) {
    CZulString first, second;
    int quadrant = 1;
    GetBearingQuadrant(northAzimuth, first, second, quadrant);
    const double a = math_normalise_angle(northAzimuth);
    const double fromMeridian = quadrant == 1 ? a : quadrant == 2 ? 180.0 - a : quadrant == 3 ? a - 180.0 : 360.0 - a;
    CZulString angle;
    zul_units::FormatAngle(angle, fromMeridian, angleKind, latLonSelector, false, cogo);
    out = first + angle + second;
    return out;
}

namespace {

bool Contains(const CZulString& letters, const CZulString& translated) {
    return !translated.IsEmpty() && letters.Find(translated.c_str()) >= 0;
}

} // namespace

bool ParseBearingText(const CZulString& text, double& northAzimuth, int angleKind, bool cogo) {
    northAzimuth = 0.0;
    CZulString t = text;
    t.Trim();
    // Letters in front of the number, then everything from the first letter after it.
    int start = 0;
    while (start < t.GetLength() && std::iswalpha(t.GetAt(start))) ++start;
    int end = start;
    while (end < t.GetLength() && !std::iswalpha(t.GetAt(end))) ++end;
    const CZulString letters = t.Left(start) + t.Mid(end);
    CZulString number = t.Mid(start, end - start);
    number.Trim();

    double value = 0.0;
    if (!zul_units::ParseAngleText(number, value, angleKind, cogo, false)) return false;
    if (letters.IsEmpty()) {
        northAzimuth = value;
        return true;
    }
    const bool north = Contains(letters, zul_text::Translate(L"N")) || Contains(letters, zul_text::Translate(L"n"));
    const bool east = Contains(letters, zul_text::Translate(L"E")) || Contains(letters, zul_text::Translate(L"e"));
    if (north)
        northAzimuth = east ? value : 360.0 - value;
    else
        northAzimuth = east ? 180.0 - value : value + 180.0;
    return true;
}

} // namespace zul_roads
