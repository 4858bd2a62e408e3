#include "outwriters/RawDataGenerators.h"

#include <cmath>

#include "OutText.h"
#include "mathlib/zul_mathangles.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IETSRawData.h"

using namespace zul_outwriters;

namespace {
const char kSource[] = "Rvn6RawDataGenerator";
const wchar_t kObservationTail[] = L"***+**+**000";
} // namespace

Rvn6RawDataGenerator::~Rvn6RawDataGenerator() = default;

CZulString& Rvn6RawDataGenerator::GetAngleUnitLetter(CZulString& out, bool upperCase) {
    return Hrn5RawDataGenerator::GetAngleUnitLetter(out, upperCase);
}

CZulString& Rvn6RawDataGenerator::FormatAngle(CZulString& out, double degrees, int decimals) {
    // Mils have four integer digits, so the format gives them one decimal fewer.
    if (environment->GetAngleUnit() == 2 && decimals > 0) --decimals;
    return Hrn5RawDataGenerator::FormatAngle(out, degrees, decimals);
}

CZulString& Rvn6RawDataGenerator::FormatCoordinateField(CZulString& out, double value, bool withSign, bool withUnit,
                                                        int decimals, int width) {
    CZulString field, digits;
    IEUtils::AngleToString(digits, 5, std::fabs(value), decimals, 0);
    const int point = digits.Find(L'.');
    const int integerDigits = point >= 0 ? point : digits.GetLength();
    digits.Remove(L'.');
    // A coordinate with more integer digits than the field holds gives up its sign for
    // one more digit.
    if (integerDigits > width - decimals) ++width;
    else if (withSign) field = value < 0.0 ? L"-" : L"+";
    field += ZeroFilledDigits(digits, width, kSource, __LINE__);
    if (withUnit) field += GetDistanceUnitLetter(digits, false);
    out = field;
    return out;
}

bool Rvn6RawDataGenerator::MakeObservationRecord(CZulString& out, CZulString name, int kind, double value0,
                                                 double value1, double value2, CZulString code,
                                                 double targetHeight) {
    return MakeObservationRecord(out, name, kind, value0, value1, value2, code, targetHeight, nullptr, nullptr);
}

bool Rvn6RawDataGenerator::MakeObservationRecord(CZulString& out, CZulString name, int kind, double value0,
                                                 double value1, double value2, CZulString code,
                                                 double targetHeight, const CIETSRawData* auxiliary,
                                                 const CIETSRawData* coordinates) {
    out.Empty();
    if (kind == 3) return true;
    CZulString record = L"+", field;
    record += name.IsEmpty() ? CZulString(L" ") : GetOutputName(field, name, true);
    record += L"_ ";
    switch (kind) {
    case 0:
        if (coordinates) {
            record += L"W" + FormatDistanceField(field, value2, true, true, 4, 9);
            record += FormatAngleField(field, value1, false, false, 5);
            record += FormatAngleField(field, value0, true, true, 5);
            for (int i = 0; i < 3; ++i) record += FormatCoordinateField(field, coordinates->GetValue(i), true, false, 4, 10);
        } else {
            const double hd = auxiliary && auxiliary->GetType() == 10
                                  ? auxiliary->GetValue(0)
                                  : std::fabs(std::sin(value1 * zul_math::kPi / 180.0) * value2);
            record += L"?" + FormatDistanceField(field, value2, true, true, 3, 8);
            record += FormatAngleField(field, value1, false, false, 4);
            record += FormatAngleField(field, value0, true, true, 4);
            record += FormatDistanceField(field, hd, true, false, 3, 8);
        }
        record += kObservationTail;
        break;
    case 1: {
        double zenith = 0.0;
        if (auxiliary && auxiliary->GetType() == 7) zenith = auxiliary->GetValue(0);
        else if (value1 != 0.0) zenith = std::atan2(value1, value2) * 180.0 / zul_math::kPi;
        record += L"R" + FormatDistanceField(field, value1, true, true, 3, 8);
        record += FormatAngleField(field, zenith, false, false, 4);
        record += FormatAngleField(field, value0, true, true, 4);
        record += FormatDistanceField(field, value2, true, false, 3, 8);
        record += kObservationTail;
        break;
    }
    case 2:
        record += L"<" + FormatAngleField(field, value1, false, false, 4);
        record += FormatAngleField(field, value0, true, false, 4);
        record += L"+****" + GetAngleUnitLetter(field, false) + L"000";
        break;
    case 9:
    case 10:
    case 11:
        record += CZulString(kind == 9 ? L"D" : kind == 10 ? L"A" : L"E");
        record += FormatDistanceField(field, value0, true, true, 3, 8) + L"000";
        break;
    default:
        if (coordinates) {
            record += L"U" + FormatCoordinateField(field, coordinates->GetValue(0), true, false, 3, 8);
            record += FormatCoordinateField(field, coordinates->GetValue(1), true, false, 3, 8);
            record += FormatCoordinateField(field, coordinates->GetValue(2), true, true, 3, 8);
            record += FormatAngleField(field, kind == 6 ? value0 : 0.0, true, true, 4) + L"000";
        }
        break;
    }
    record += L"_*" + CleanCode(field, code) + L"_,";
    record += FormatDistance(field, targetHeight, 4) + L"_";
    out = record;
    return true;
}
