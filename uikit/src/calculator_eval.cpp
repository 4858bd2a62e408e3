// Calculator engine: evaluation of the expression codes by precedence, the operations with
// their error messages, angle units, D.MMSS angles and the polar conversions.
#include <boost/math/constants/constants.hpp>

#include "baseutil/zul_trace.h"
#include "uikit/calculatorlogic.h"

using zul_text::CZulString;
using Number = CCalculatorLogic::Number;

namespace {
constexpr const char* kSource = "CalculatorLogic";

const Number& Pi() {
    static const Number pi = boost::math::constants::pi<Number>();
    return pi;
}
const Number& E() {
    static const Number e = boost::math::constants::e<Number>();
    return e;
}
// Degrees per grad.
const Number& Nine() {
    static const Number v("0.9");
    return v;
}

bool IsWhole(const Number& v) { return floor(v) == v; }

// v less whole turns, for any size of v (a loop of subtractions would never end on 1E50).
Number Reduce(const Number& magnitude, const Number& turn) {
    if (magnitude < turn) return magnitude;
    Number m = magnitude - floor(magnitude / turn) * turn;
    // Beyond the working precision the remainder is meaningless.
    if (m < 0 || m >= turn) m = 0;
    return m;
}
} // namespace

CZulString CCalculatorLogic::Calculate() {
    if (!m_error.IsEmpty()) return m_error;
    const Number value = EvaluateExpression(m_error);
    m_expression.Empty();
    if (!m_error.IsEmpty()) return m_error;
    return FormatNumber(value);
}

Number CCalculatorLogic::EvaluateExpression(CZulString& error) {
    if (m_expression.IsEmpty()) return 0;
    if (!In(kEndsExpression, Last())) {
        SetSyntaxError(error);
        return 0;
    }
    return EvaluateRange(0, m_expression.GetLength() - 1, error);
}

wchar_t CCalculatorLogic::FindSplit(int first, int last, int& leftFirst, int& leftLast, int& rightFirst,
                                    int& rightLast) const {
    leftFirst = leftLast = rightFirst = rightLast = -1;
    if (first == last && In(kConstants, m_expression[first])) return m_expression[first];
    int depth = 0, split = -1, lowest = 0;
    for (int i = first; i <= last; ++i) {
        const wchar_t c = m_expression[i];
        if (c == L'(') ++depth;
        else if (c == L')') --depth;
        else if (depth == 0) {
            const int k = m_operatorCodes.Find(c);
            if (k >= 0 && (split < 0 || m_precedences[static_cast<size_t>(k)] <= lowest)) {
                split = i;
                lowest = m_precedences[static_cast<size_t>(k)];
            }
        }
    }
    if (split >= 0) {
        leftFirst = first;
        leftLast = split - 1;
        rightFirst = split + 1;
        rightLast = last;
        return m_expression[split];
    }
    if (m_expression[first] == L'(') {
        rightFirst = first + 1;
        rightLast = m_expression[last] == L')' && last > first ? last - 1 : last;
        return L'(';
    }
    return 0;
}

Number CCalculatorLogic::EvaluateRange(int first, int last, CZulString& error) {
    // Once something failed every further value is 0 and the first message stays.
    if (!m_error.IsEmpty() || !error.IsEmpty()) return 0;
    if (last < first) {
        ZUL_ASSERT_FAILED(kSource);
        return 0;
    }
    int lf, ll, rf, rl;
    const wchar_t code = FindSplit(first, last, lf, ll, rf, rl);
    const auto side = [&](int a, int b) { return a < 0 || b < a ? Number(0) : EvaluateRange(a, b, error); };
    Number result;
    switch (code) {
    case 0: {
        Number v;
        ParseNumberToken(m_expression.Mid(first, last - first + 1), v, error);
        return v;
    }
    case L'(': return side(rf, rl);
    case L'M': ZUL_ASSERT_FAILED(kSource); return m_memory;
    case L'p': return Pi();
    case L'x': return E();
    default: break;
    }
    if (m_operatorCodes.Find(code) < 0) {
        ZUL_ASSERT_FAILED(kSource);
        return 0;
    }
    const Number l = side(lf, ll);
    const Number r = side(rf, rl);
    if (!error.IsEmpty()) return 0;
    switch (code) {
    case L'+': result = l + r; break;
    case kMinus: result = l - r; break;
    case L'*': result = l * r; break;
    case L'/': result = DoDivide(l, r, error); break;
    case L'W': result = DoPercent(l) * r; break;
    case L'J': result = DoPower(l, r, error); break;
    case L'I': result = DoSquare(l); break;
    case L'L': result = DoReciprocal(l, error); break;
    case L'T': result = DoNegate(r); break;
    case L'K': result = DoSqrt(r, error); break;
    case L'G': result = DoLog(r, error); break;
    case L'H': result = DoLn(r, error); break;
    case L'A': result = DoSin(r); break;
    case L'B': result = DoCos(r); break;
    case L'C': result = DoTan(r, error); break;
    case L'D': result = DoArcSin(r, error); break;
    case L'X': result = DoArcCos(r, error); break;
    case L'F': result = DoArcTan(r); break;
    case L'N': result = DoDegToRad(r); break;
    case L'O': result = DoRadToDeg(r); break;
    case L'P': result = DoDegToGrad(r); break;
    case L'Q': result = DoGradToDeg(r); break;
    case L'R': result = DoDegToDMS(r); break;
    case L'S': result = DoDMSToDeg(r); break;
    case L'U': result = DoDMSPlus(l, r); break;
    case L'V': result = DoDMSMinus(l, r); break;
    default: ZUL_ASSERT_FAILED(kSource); return 0;
    }
    if (!error.IsEmpty()) return 0;
    if (!boost::multiprecision::isfinite(result)) {
        SetError(error, L"ERR: Overflow");
        return 0;
    }
    return result;
}

// ---- operations ----

Number CCalculatorLogic::DoDivide(const Number& l, const Number& r, CZulString& error) {
    if (r == 0) {
        SetError(error, L"ERR: Div by 0");
        return 0;
    }
    return Places(l / r, 30);
}

Number CCalculatorLogic::DoPercent(const Number& value) { return Places(value / 100, 30); }

Number CCalculatorLogic::DoPower(const Number& l, const Number& r, CZulString& error) {
    const bool whole = IsWhole(r);
    // The decimal library computes neither of these and would carry on with 0 as if valid.
    if (l < 0 && !whole) {
        SetError(error, L"ERR: Power");
        return 0;
    }
    if (l == 0 && r < 0) {
        SetError(error, L"ERR: Div by 0");
        return 0;
    }
    if (l == 0) return r == 0 ? Number(1) : Number(0);
    Number p = pow(abs(l), r);
    if (l < 0 && fmod(r, Number(2)) != 0) p = -p;
    if (!boost::multiprecision::isfinite(p)) return p;
    int places = 30;
    for (const Number* v : {&l, &r}) {
        const std::string s = v->str(0, std::ios_base::scientific);
        places = std::max(places, static_cast<int>(std::count_if(s.begin(), s.begin() + static_cast<long>(s.find('e')),
                                                                 [](char c) { return c >= '0' && c <= '9'; })));
    }
    return Places(p, std::min(places, 90));
}

Number CCalculatorLogic::DoReciprocal(const Number& l, CZulString& error) { return DoDivide(Number(1), l, error); }

Number CCalculatorLogic::DoSqrt(const Number& r, CZulString& error) {
    if (r < 0) {
        SetError(error, CZulString(L"ERR: ") + L'\u221A' + L" < 0");
        return 0;
    }
    return Places(sqrt(r), 30);
}

Number CCalculatorLogic::DoLog(const Number& r, CZulString& error) {
    if (r <= 0) {
        SetError(error, L"ERR: Log <= 0");
        return 0;
    }
    return Places(log10(r), 30);
}

Number CCalculatorLogic::DoLn(const Number& r, CZulString& error) {
    if (r <= 0) {
        SetError(error, L"ERR: Ln <= 0");
        return 0;
    }
    return Places(log(r), 30);
}

Number CCalculatorLogic::NormalizeAngle(const Number& value) const {
    Number turn;
    switch (angleUnit) {
    case 0: turn = 360; break;
    case 2: turn = 400; break;
    default: turn = Pi() * 2; break;
    }
    const Number m = Reduce(abs(value), turn);
    return value < 0 ? Number(-m) : m;
}

Number CCalculatorLogic::ToRadians(const Number& angle) const {
    switch (angleUnit) {
    case 0: return angle * m_degToRad;
    case 2: return (angle * Nine()) * m_degToRad;
    default: return angle;
    }
}

Number CCalculatorLogic::FromRadians(const Number& radians) const {
    switch (angleUnit) {
    case 0: return radians * m_radToDeg;
    case 2: return Places(radians / Nine(), 30) * m_radToDeg;
    default: return radians;
    }
}

Number CCalculatorLogic::DoSin(const Number& r) const { return Places(sin(ToRadians(NormalizeAngle(r))), 30); }

Number CCalculatorLogic::DoCos(const Number& r) const { return Places(cos(ToRadians(NormalizeAngle(r))), 30); }

Number CCalculatorLogic::DoTan(const Number& r, CZulString& error) const {
    const Number n = NormalizeAngle(r);
    const bool negative = n < 0;
    const Number m = abs(n);
    // The poles are tested on the angle within one turn, so 450 degrees is a pole as 90 is.
    const Number c = RoundToDecimals(m, 15);
    const wchar_t* pole = nullptr;
    switch (angleUnit) {
    case 0:
        if (c == 90) pole = L"ERR: tan(90)";
        else if (c == 270) pole = L"ERR: tan(270)";
        break;
    case 2:
        if (c == 100) pole = L"ERR: tan(100)";
        else if (c == 300) pole = L"ERR: tan(300)";
        break;
    default:
        if (c == RoundToDecimals(Places(Pi() / 2, 30), 15)) pole = L"ERR: tan(pi/2)";
        else if (c == RoundToDecimals(Pi() * Number("1.5"), 15)) pole = L"ERR: tan(3pi/2)";
        break;
    }
    if (pole) {
        SetError(error, pole);
        return 0;
    }
    const Number x = ToRadians(m);
    return Places(tan(negative ? Number(-x) : x), 30);
}

Number CCalculatorLogic::DoArcSin(const Number& r, CZulString& error) const {
    if (abs(r) > 1) {
        SetError(error, L"ERR: |arcsin| > 1");
        return 0;
    }
    return FromRadians(Places(asin(r), 30));
}

Number CCalculatorLogic::DoArcCos(const Number& r, CZulString& error) const {
    if (abs(r) > 1) {
        SetError(error, L"ERR: |arccos| > 1");
        return 0;
    }
    return FromRadians(Places(acos(r), 30));
}

Number CCalculatorLogic::DoArcTan(const Number& r) const { return FromRadians(Places(atan(r), 30)); }

Number CCalculatorLogic::DoDegToGrad(const Number& r) { return Places(r / Nine(), 30); }

Number CCalculatorLogic::DoGradToDeg(const Number& r) { return r * Nine(); }

Number CCalculatorLogic::DegreesToDMS(const Number& value) {
    Number x = value;
    if (x < 0) x = 360 - Reduce(-x, Number(360));
    Number d = floor(x);
    const Number m = Places((x - d) * 60, 25);
    Number s = Places((m - floor(m)) * 60, 25);
    Number mm = floor(m);
    if (s >= 60) {
        s -= 60;
        mm += 1;
    }
    if (mm >= 60) {
        mm -= 60;
        d += 1;
    }
    d = Reduce(d, Number(360));
    return d + Places(mm / 100, 25) + Places(s / 10000, 25);
}

Number CCalculatorLogic::DMSToDegrees(const Number& value) {
    const Number a = abs(value);
    const Number d = floor(a);
    const Number t = (a - d) * 100;
    const Number m = floor(t);
    const Number s = (t - m) * 100;
    const Number k = Places(Number(1) / 60, 30);
    const Number result = d + m * k + (s * k) * k;
    return Places(value < 0 ? Number(-result) : result, 25);
}

bool CCalculatorLogic::ReadPair(const CZulString& a, const CZulString& b, Number& va, Number& vb, CZulString& outA,
                                CZulString& outB) const {
    CZulString error;
    if (ParseNumberToken(FromDisplayText(a), va, error) && ParseNumberToken(FromDisplayText(b), vb, error) &&
        error.IsEmpty())
        return true;
    outA = outB = error;
    return false;
}

void CCalculatorLogic::PolarToRect(const CZulString& distance, const CZulString& angle, CZulString& first,
                                   CZulString& second) const {
    Number d, a;
    if (!ReadPair(distance, angle, d, a, first, second)) return;
    const Number radians = ToRadians(a);
    first = FormatNumber(d * Places(cos(radians), 30));
    second = FormatNumber(d * Places(sin(radians), 30));
}

void CCalculatorLogic::RectToPolar(const CZulString& first, const CZulString& second, CZulString& distance,
                                   CZulString& angle) const {
    Number x, y;
    if (!ReadPair(first, second, x, y, distance, angle)) return;
    distance = FormatNumber(Places(sqrt(x * x + y * y), 30));
    // The quadrant comes from both signs: (0, -5) points at -90 degrees, (-1, 0) at 180.
    const Number radians = x == 0 && y == 0 ? Number(0) : Places(atan2(y, x), 30);
    angle = FormatNumber(FromRadians(radians));
}
