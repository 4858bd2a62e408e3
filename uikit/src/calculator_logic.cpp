// Calculator engine: construction, the key rules and the display text of the codes.
#include "uikit/calculatorlogic.h"

#include <boost/math/constants/constants.hpp>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "CalculatorLogic";
} // namespace

CCalculatorLogic::CCalculatorLogic() {
    const Number pi = boost::math::constants::pi<Number>();
    m_degToRad = Places(pi / 180, 30);
    m_radToDeg = Places(Number(180) / pi, 30);

    const CZulString bar(kFractionBar, 1), minus(kMinus, 1);
    m_classes[kDigits] = L"0123456789";
    m_classes[kNumberChars] = CZulString(L"0123456789.E-'\"") + bar;
    m_classes[kConstants] = L"Mpx";
    m_classes[kOperators] = CZulString(L"+*/IJLUVW") + minus;
    m_classes[kFunctions] = L"ABCDXFGHKNOPQRS";
    m_classes[kSign] = L"T";
    m_classes[kMarks] = CZulString(L"'\"") + bar;
    m_classes[kEndsOperand] = L"0123456789WIL)Mpx'\".";
    m_classes[kPointFollows] = L"0123456789'";
    m_classes[kNoPoint] = CZulString(L"E\".") + bar;
    m_classes[kStartsOperand] = L"(Mpx0123456789ABCDXFGHKNOPQRS";
    m_classes[kEndsExpression] = L")'\".0123456789ILMpx";
    m_classes[kPostfix] = L"IL";
    m_classes[kGroupFunctions] = L"ABCDXFGHKNOPQRS";

    m_denominators = {L"2", L"4", L"8", L"16", L"32", L"64", L"128", L"256"};

    AddPrecedence((L"+" + minus).c_str(), 1);
    AddPrecedence(L"UV", 2);
    AddPrecedence(L"/*", 3);
    AddPrecedence(L"W", 4);
    AddPrecedence(L"J", 5);
    AddPrecedence(L"IL", 6);
    AddPrecedence(L"T", 7);
    AddPrecedence(L"ABCDXFGHKNOPQRS", 8);
}

void CCalculatorLogic::AddPrecedence(const wchar_t* codes, int precedence) {
    for (const wchar_t* c = codes; *c; ++c) {
        m_operatorCodes.AppendChar(*c);
        m_precedences.push_back(precedence);
    }
}

bool CCalculatorLogic::In(int cls, wchar_t c) const { return c != 0 && m_classes[cls].Find(c) >= 0; }

wchar_t CCalculatorLogic::Last() const {
    return m_expression.IsEmpty() ? 0 : m_expression[m_expression.GetLength() - 1];
}

void CCalculatorLogic::Clear() {
    m_expression.Empty();
    m_error.Empty();
}

// ---- tests of the key rules ----

int CCalculatorLogic::FindNumberStart(const CZulString& text, int index, bool forward, bool constants) const {
    if (!IsValidIndex(text, index)) {
        ZUL_ASSERT_FAILED(kSource);
        return -1;
    }
    if (constants && In(kConstants, text[index])) return index;
    if (!In(kNumberChars, text[index])) return -1;
    const int step = forward ? 1 : -1;
    int i = index;
    while (IsValidIndex(text, i + step) && In(kNumberChars, text[i + step])) i += step;
    return i;
}

bool CCalculatorLogic::ScanTrailingNumber(TNumberScan& scan) const {
    scan = TNumberScan{};
    for (int i = m_expression.GetLength() - 1; i >= 0 && In(kNumberChars, m_expression[i]); --i) {
        scan.start = i;
        const wchar_t c = m_expression[i];
        if (c == L'\'') scan.feet = i;
        else if (c == L'"') scan.inch = i;
        else if (c == kFractionBar) scan.bar = i;
        else if (c == L'.' && scan.point < 0) scan.point = i;
        else if (c == L'E' && scan.exponent < 0) scan.exponent = i;
    }
    return scan.start >= 0;
}

bool CCalculatorLogic::EndsWithExponent() const { return Last() == L'E'; }

bool CCalculatorLogic::CanStartOperand() const {
    const wchar_t last = Last();
    return m_expression.IsEmpty() || last == L'(' || In(kOperators, last) || In(kFunctions, last);
}

// The last code is a digit of a trailing number holding an inch mark (or, with feetToo, a
// feet mark) before it but no fraction bar: such a number is still waiting for its fraction.
bool CCalculatorLogic::TrailingDigitWithMark(bool feetToo) const {
    if (!In(kDigits, Last())) return false;
    TNumberScan scan;
    ScanTrailingNumber(scan);
    return scan.bar < 0 && (scan.inch >= 0 || (feetToo && scan.feet >= 0));
}

bool CCalculatorLogic::CanAddOperator() const {
    return In(kEndsOperand, Last()) && !TrailingDigitWithMark(false);
}

bool CCalculatorLogic::CanAddOpening() const {
    if (m_expression.IsEmpty()) return true;
    const wchar_t last = Last();
    return last != L'E' && last != kFractionBar && !TrailingDigitWithMark(true);
}

bool CCalculatorLogic::CanAddFraction(bool lastIsInch) const {
    TNumberScan s;
    if (!ScanTrailingNumber(s) || s.bar >= 0) return false;
    const int lastIndex = m_expression.GetLength() - 1;
    const int p = std::max(s.point, s.exponent);
    if (lastIsInch) {
        if (s.inch == lastIndex) return s.feet >= 0 ? p < s.feet : p < 0;
        return s.inch >= 0 && p < s.inch;
    }
    if (s.inch >= 0) return s.inch != lastIndex && p < s.inch;
    if (s.feet >= 0) return s.feet != lastIndex && p < s.feet;
    return p < 0;
}

bool CCalculatorLogic::IsSingleNumber() const {
    TNumberScan s;
    if (!ScanTrailingNumber(s)) return false;
    const bool whole = s.start == 0 || (s.start == 1 && m_expression[0] == L'T');
    return whole && In(kEndsExpression, Last());
}

// ---- key entry ----

CZulString CCalculatorLogic::AddKey(wchar_t code) {
    if (!m_error.IsEmpty()) return m_error;
    if (code == L'-' && !EndsWithExponent()) code = kMinus;
    if (In(kOperators, code) && !CanAddOperator()) return ToDisplayText(m_expression);
    if ((code == L'(' || In(kFunctions, code)) && !CanAddOpening()) return ToDisplayText(m_expression);

    switch (code) {
    case L')': return AddCloseParenthesis();
    case L'.': return displayMode == 2 ? AddFeetInchSeparator() : AddDecimalPoint();
    case L' ':
        if (displayMode == 2) return AddFeetInchSeparator();
        ZUL_ASSERT_FAILED(kSource);
        return ToDisplayText(m_expression);
    case L'\'': return AddFeetMark();
    case L'"': return AddInchMark();
    case L'T': return ToggleSign();
    default: break;
    }

    if (code == kFractionBar) {
        const bool lastIsInch = Last() == L'"';
        if (!m_expression.IsEmpty() && CanAddFraction(lastIsInch)) {
            if (lastIsInch) Backspace();
            m_expression.AppendChar(kFractionBar);
        }
        return ToDisplayText(m_expression);
    }

    if (In(kStartsOperand, code) && !m_expression.IsEmpty()) {
        const wchar_t last = Last();
        bool implied = last != L'(' && last != L'T' && (In(kPostfix, last) || !In(kOperators, last));
        if (implied && (In(kNumberChars, last) || In(kConstants, last))) {
            if (In(kFunctions, code)) {
                implied = false;
            } else if (In(kNumberChars, last) && In(kNumberChars, code)) {
                TNumberScan s;
                ScanTrailingNumber(s);
                implied = s.bar >= 0;
                if (implied) {
                    const CZulString denominator = m_expression.Mid(s.bar + 1);
                    if (std::find(m_denominators.begin(), m_denominators.end(), denominator) == m_denominators.end())
                        ZUL_ASSERT_FAILED(kSource);
                }
            }
        }
        if (implied) m_expression.AppendChar(L'*');
    }

    if (In(kFunctions, code)) {
        int at = m_expression.GetLength();
        if (!m_expression.IsEmpty()) {
            const int start = FindNumberStart(m_expression, at - 1, false, true);
            if (start >= 0) at = start;
        }
        if (at > 0 && m_expression[at - 1] == L'T') --at;
        m_expression.str().insert(static_cast<size_t>(at), std::wstring{code, L'('});
    } else {
        m_expression.AppendChar(code);
    }
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::AddCloseParenthesis() {
    if (!m_error.IsEmpty()) return m_error;
    if (In(kEndsOperand, Last())) {
        int open = 0;
        for (int i = 0; i < m_expression.GetLength(); ++i) {
            if (m_expression[i] == L'(') ++open;
            else if (m_expression[i] == L')') --open;
        }
        if (open < 0) ZUL_ASSERT_FAILED(kSource);
        if (open > 0) m_expression.AppendChar(L')');
    }
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::AddDecimalPoint() {
    if (!m_error.IsEmpty()) return m_error;
    for (int i = m_expression.GetLength() - 1; i >= 0; --i) {
        const wchar_t c = m_expression[i];
        if (In(kNoPoint, c)) return ToDisplayText(m_expression);
        if (!In(kPointFollows, c)) break;
    }
    if (!In(kDigits, Last())) AddKey(L'0');
    m_expression.AppendChar(L'.');
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::ToggleSign() {
    if (!m_error.IsEmpty()) return m_error;
    std::wstring& e = m_expression.str();
    if (e.empty()) {
        e.push_back(L'T');
        return ToDisplayText(m_expression);
    }
    const wchar_t last = Last();
    if (last == L'T') {
        e.pop_back();
        return ToDisplayText(m_expression);
    }
    int start = -1;
    if (In(kNumberChars, last) || In(kConstants, last)) {
        start = FindNumberStart(m_expression, static_cast<int>(e.size()) - 1, false, true);
    } else if (last == L')') {
        int depth = 0;
        for (int i = static_cast<int>(e.size()) - 1; i >= 0; --i) {
            if (e[i] == L')') ++depth;
            else if (e[i] == L'(' && --depth == 0) {
                start = i;
                break;
            }
        }
        if (start < 0) {
            ZUL_ASSERT_FAILED(kSource);
            start = 0;
        }
        if (start > 0 && In(kGroupFunctions, e[start - 1])) --start;
    }
    if (start >= 0) {
        if (start == 0) e.insert(e.begin(), L'T');
        else if (e[start - 1] == L'T') e.erase(static_cast<size_t>(start - 1), 1);
        else e.insert(static_cast<size_t>(start), 1, L'T');
        return ToDisplayText(m_expression);
    }
    if (In(kPostfix, last)) AddKey(L'*');
    e.push_back(L'T');
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::Backspace() {
    if (!m_error.IsEmpty()) return m_error;
    std::wstring& e = m_expression.str();
    if (e.empty()) return ToDisplayText(m_expression);
    const wchar_t last = Last();
    if (!In(kNumberChars, last)) {
        const bool withFunction = last == L'(' && e.size() >= 2 && In(kFunctions, e[e.size() - 2]);
        e.erase(e.size() - (withFunction ? 2 : 1));
    } else {
        TNumberScan s;
        ScanTrailingNumber(s);
        e.erase(s.bar >= 0 ? static_cast<size_t>(s.bar) : e.size() - 1);
    }
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::AddFeetMark() {
    if (!m_error.IsEmpty()) return m_error;
    TNumberScan s;
    if (ScanTrailingNumber(s) && s.bar < 0 && s.feet < 0 && s.inch < 0 && !EndsWithExponent())
        m_expression.AppendChar(L'\'');
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::AddInchMark() {
    if (!m_error.IsEmpty()) return m_error;
    TNumberScan s;
    if (ScanTrailingNumber(s) && s.bar < 0 && s.inch < 0 && Last() != L'\'' && !EndsWithExponent())
        m_expression.AppendChar(L'"');
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::AddFeetInchSeparator() {
    if (!m_error.IsEmpty()) return m_error;
    TNumberScan s;
    if (ScanTrailingNumber(s) && s.bar < 0 && s.inch < 0 && !EndsWithExponent()) {
        if (s.feet < 0) {
            m_expression.AppendChar(L'\'');
        } else {
            if (Last() == L'\'') m_expression.str().pop_back();
            m_expression.AppendChar(L'"');
        }
    }
    return ToDisplayText(m_expression);
}

CZulString CCalculatorLogic::AddFraction(const CZulString& text) {
    const CZulString codes = FromDisplayText(text);
    if (codes.IsEmpty() || codes[0] != kFractionBar) {
        ZUL_ASSERT_FAILED(kSource);
        return ToDisplayText(m_expression);
    }
    const CZulString denominator = codes.Mid(1);
    const bool listed =
        std::find(m_denominators.begin(), m_denominators.end(), denominator) != m_denominators.end();
    if (listed && (CanAddFraction(true) || CanAddFraction(false))) {
        if (Last() == L'"') m_expression.str().pop_back();
        m_expression += codes;
    } else {
        ZUL_ASSERT_FAILED(kSource);
    }
    return ToDisplayText(m_expression);
}

// ---- display text ----

CZulString CCalculatorLogic::ToDisplayText(const CZulString& codes) const {
    using zul_text::Translate;
    const auto conversion = [](const wchar_t* from, const wchar_t* to) {
        return Translate(from) + L">" + Translate(to);
    };
    CZulString out;
    for (int i = 0; i < codes.GetLength(); ++i) {
        const wchar_t c = codes[i];
        switch (c) {
        case kFractionBar: out.AppendChar(L'/'); break;
        case L'p': out.AppendChar(L'\u03C0'); break;
        case L'x': out.AppendChar(L'e'); break;
        case L'U': out += Translate(L"DMS+"); break;
        case L'V': out += Translate(L"DMS-"); break;
        case L'*': out.AppendChar(L'\u00D7'); break;
        case L'/': out.AppendChar(L'\u00F7'); break;
        case L'W': out.AppendChar(L'%'); break;
        case L'J': out.AppendChar(L'^'); break;
        case L'I': out.AppendChar(L'\u00B2'); break;
        case L'L': out += L"-\u00B9"; break;
        case L'T': out.AppendChar(L'-'); break;
        case L'A': out += Translate(L"sin"); break;
        case L'B': out += Translate(L"cos"); break;
        case L'C': out += Translate(L"tan"); break;
        case L'D': out += Translate(L"sin") + L"-\u00B9"; break;
        case L'X': out += Translate(L"cos") + L"-\u00B9"; break;
        case L'F': out += Translate(L"tan") + L"-\u00B9"; break;
        case L'G': out += Translate(L"log"); break;
        case L'H': out += Translate(L"ln"); break;
        case L'K': out.AppendChar(L'\u221A'); break;
        case L'N': out += conversion(L"deg", L"rad"); break;
        case L'O': out += conversion(L"rad", L"deg"); break;
        case L'P': out += conversion(L"deg", L"grad"); break;
        case L'Q': out += conversion(L"grad", L"deg"); break;
        case L'R': out += conversion(L"deg", L"DMS"); break;
        case L'S': out += conversion(L"DMS", L"deg"); break;
        default: out.AppendChar(c); break;
        }
    }
    return out;
}

CZulString CCalculatorLogic::FromDisplayText(const CZulString& text) {
    CZulString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L' ' || c == L'\t' || c == L'+') continue;
        if (c == L'/') out.AppendChar(kFractionBar);
        else if (c == L'e') out.AppendChar(L'E');
        else out.AppendChar(c);
    }
    return out;
}

CZulString CCalculatorLogic::GetAngleUnitName() const {
    switch (angleUnit) {
    case 0: return L"deg";
    case 1: return L"rad";
    case 2: return L"grad";
    default: ZUL_ASSERT_FAILED(kSource); return CZulString();
    }
}
