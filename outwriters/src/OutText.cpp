#include "OutText.h"

#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathangles.h"
#include "xchglib/ieUtils/IETextUtils.h"

namespace zul_outwriters {

CZulString& AngleInUnitToString(CZulString& out, int unit, double degrees, int decimals) {
    double value = degrees;
    if (!IsNoValue(degrees)) {
        switch (unit) {
        case 0: value = zul_math::DegreesToRadians(degrees, true); break;
        case 1: value = zul_math::DegreesToGons(degrees, true); break;
        case 2: value = zul_math::DegreesToMils(degrees, true); break;
        case 4: value = zul_math::DegreesToPackedDms(degrees, decimals, true); break;
        default: break;
        }
    }
    return IEUtils::DoubleToString(out, value, decimals);
}

CZulString& PadText(CZulString& out, wchar_t fill, int width, bool fillInFront, const CZulString& text,
                    bool keepOnePad) {
    return IEUtils::GetFixedWidthText(out, fill, width, fillInFront, text, keepOnePad);
}

CZulString ZeroFilledDigits(const CZulString& digits, int width, const char* source, int line) {
    if (digits.GetLength() > width) {
        zul_AssertFailed(source, line, L"number wider than its field; the field is widened");
        return digits;
    }
    return CZulString(L'0', width - digits.GetLength()) + digits;
}

CZulString NumberedName(const CZulString& base, int n, int width) {
    CZulString number;
    IEUtils::IntToString(number, n);
    if (width > 0 && base.GetLength() + number.GetLength() > width)
        return base.Left(width > number.GetLength() ? width - number.GetLength() : 0) + number;
    return base + number;
}

CZulString NextFreeNumber(int& last, const std::set<CZulString>& issued) {
    CZulString text;
    do {
        IEUtils::IntToString(text, ++last);
    } while (issued.count(text) != 0);
    return text;
}

} // namespace zul_outwriters
