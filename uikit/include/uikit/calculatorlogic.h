// The calculator engine behind the standard, scientific and feet-and-inches calculator
// screens: key entry into an expression of one-character codes, numbers as text, the
// memory register and evaluation in decimal arithmetic (so 0.9 stays exactly 0.9).
#pragma once

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <vector>

#include "baseutil/zul_string.h"

class CCalculatorLogic {
public:
    // 100 significant digits: every "places" of the engine (at most 30) is emulated by
    // rounding below that, and products of two such values stay exact.
    using Number = boost::multiprecision::number<boost::multiprecision::cpp_dec_float<100>,
                                                 boost::multiprecision::et_off>;
    using CZulString = zul_text::CZulString;

    // Codes that are not plain ASCII.
    static constexpr wchar_t kFractionBar = L'\u21AA';
    static constexpr wchar_t kMinus = L'\u2212';

    struct TNumberScan {
        int start = -1; // first index of the trailing run, -1 when there is none
        int feet = -1, inch = -1, bar = -1; // leftmost of each
        int point = -1, exponent = -1;      // rightmost of each
    };

    CCalculatorLogic();
    CCalculatorLogic(const CCalculatorLogic&) = default;
    CCalculatorLogic& operator=(const CCalculatorLogic&) = default;
    ~CCalculatorLogic() = default;

    // Written directly by the screens: 0 degrees, 1 radians, 2 grads.
    int angleUnit = 0;
    // 0 plain, 1 plain with exponent form for small magnitudes, 2 feet and inches.
    int displayMode = 0;

    // Key entry; each returns the text to show.
    CZulString AddKey(wchar_t code);
    CZulString AddDecimalPoint();
    CZulString ToggleSign();
    CZulString Backspace();
    CZulString AddCloseParenthesis();
    CZulString AddFeetMark();
    CZulString AddInchMark();
    CZulString AddFeetInchSeparator();
    CZulString AddFraction(const CZulString& text);
    void Clear();

    CZulString AddSin() { return AddKey(L'A'); }
    CZulString AddCos() { return AddKey(L'B'); }
    CZulString AddTan() { return AddKey(L'C'); }
    CZulString AddArcSin() { return AddKey(L'D'); }
    CZulString AddArcCos() { return AddKey(L'X'); }
    CZulString AddArcTan() { return AddKey(L'F'); }
    CZulString AddLog() { return AddKey(L'G'); }
    CZulString AddLn() { return AddKey(L'H'); }
    CZulString AddSquare() { return AddKey(L'I'); }
    CZulString AddPower() { return AddKey(L'J'); }
    CZulString AddSqrt() { return AddKey(L'K'); }
    CZulString AddReciprocal() { return AddKey(L'L'); }
    CZulString AddDegToRad() { return AddKey(L'N'); }
    CZulString AddRadToDeg() { return AddKey(L'O'); }
    CZulString AddDegToGrad() { return AddKey(L'P'); }
    CZulString AddGradToDeg() { return AddKey(L'Q'); }
    CZulString AddDegToDMS() { return AddKey(L'R'); }
    CZulString AddDMSToDeg() { return AddKey(L'S'); }
    CZulString AddChangeSign() { return AddKey(L'T'); }
    CZulString AddDMSPlus() { return AddKey(L'U'); }
    CZulString AddDMSMinus() { return AddKey(L'V'); }
    CZulString AddPercent() { return AddKey(L'W'); }
    CZulString AddE() { return AddKey(L'x'); }
    CZulString AddPi() { return AddKey(L'p'); }

    CZulString ToDisplayText(const CZulString& codes) const;
    static CZulString FromDisplayText(const CZulString& text);
    CZulString GetAngleUnitName() const;
    void SetDigits(int digits) { m_digits = digits; }
    int GetDigits() const { return m_digits; }

    const CZulString& GetExpression() const { return m_expression; }
    const CZulString& GetError() const { return m_error; }
    const Number& GetMemory() const { return m_memory; }

    // Tests of the key rules on the current expression.
    int FindNumberStart(const CZulString& text, int index, bool forward, bool constants) const;
    bool ScanTrailingNumber(TNumberScan& scan) const;
    bool EndsWithExponent() const;
    bool CanStartOperand() const;
    bool CanAddOperator() const;
    bool CanAddOpening() const;
    bool CanAddFraction(bool lastIsInch) const;
    bool IsSingleNumber() const;

    // Numbers and text.
    CZulString FormatNumber(const Number& value) const;
    static Number RoundToDecimals(const Number& value, int decimals);
    static CZulString ToText(const Number& value);
    static double ToDouble(const Number& value);
    static Number ParsePlainNumber(const CZulString& text);
    bool ParseNumberToken(const CZulString& token, Number& value, CZulString& error) const;
    bool ParseFeetInches(const CZulString& literal, Number& value, CZulString& error) const;
    static bool IsDigitOrPoint(wchar_t c);
    static bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
    static bool IsValidIndex(const CZulString& text, int index) { return index >= 0 && index < text.GetLength(); }
    static void SetSyntaxError(CZulString& error);
    void TypeValue(const Number& value);
    CZulString SetValue(const CZulString& text);
    void MemoryClear();
    void MemoryStore(const CZulString& text);
    void MemoryAdd(const CZulString& text);
    CZulString MemoryRecall();
    void GetState(CZulString& codes, CZulString& memoryText) const;
    CZulString SetState(const CZulString& codes, const CZulString& memoryText);

    // Evaluation.
    CZulString Calculate();
    Number EvaluateExpression(CZulString& error);
    Number EvaluateRange(int first, int last, CZulString& error);
    wchar_t FindSplit(int first, int last, int& leftFirst, int& leftLast, int& rightFirst, int& rightLast) const;
    Number NormalizeAngle(const Number& value) const;
    static Number DegreesToDMS(const Number& value);
    static Number DMSToDegrees(const Number& value);
    void PolarToRect(const CZulString& distance, const CZulString& angle, CZulString& first, CZulString& second) const;
    void RectToPolar(const CZulString& first, const CZulString& second, CZulString& distance, CZulString& angle) const;

    static Number DoDivide(const Number& l, const Number& r, CZulString& error);
    static Number DoPercent(const Number& value);
    static Number DoPower(const Number& l, const Number& r, CZulString& error);
    static Number DoSquare(const Number& l) { return l * l; }
    static Number DoReciprocal(const Number& l, CZulString& error);
    static Number DoNegate(const Number& r) { return -r; }
    static Number DoSqrt(const Number& r, CZulString& error);
    static Number DoLog(const Number& r, CZulString& error);
    static Number DoLn(const Number& r, CZulString& error);
    Number DoSin(const Number& r) const;
    Number DoCos(const Number& r) const;
    Number DoTan(const Number& r, CZulString& error) const;
    Number DoArcSin(const Number& r, CZulString& error) const;
    Number DoArcCos(const Number& r, CZulString& error) const;
    Number DoArcTan(const Number& r) const;
    Number DoDegToRad(const Number& r) const { return r * m_degToRad; }
    Number DoRadToDeg(const Number& r) const { return r * m_radToDeg; }
    static Number DoDegToGrad(const Number& r);
    static Number DoGradToDeg(const Number& r);
    static Number DoDegToDMS(const Number& r) { return DegreesToDMS(r); }
    static Number DoDMSToDeg(const Number& r) { return DMSToDegrees(r); }
    static Number DoDMSPlus(const Number& l, const Number& r) { return DegreesToDMS(DMSToDegrees(l) + DMSToDegrees(r)); }
    static Number DoDMSMinus(const Number& l, const Number& r) { return DegreesToDMS(DMSToDegrees(l) - DMSToDegrees(r)); }

    // The value rounded as the decimal library rounds a result computed with `places`.
    static Number Places(const Number& value, int places);

private:
    enum EClass { kDigits, kNumberChars, kConstants, kOperators, kFunctions, kSign, kMarks, kEndsOperand,
                  kPointFollows, kNoPoint, kStartsOperand, kEndsExpression, kPostfix, kGroupFunctions, kClassCount };
    bool In(int cls, wchar_t c) const;
    wchar_t Last() const;
    bool TrailingDigitWithMark(bool feetToo) const;
    void AddPrecedence(const wchar_t* codes, int precedence);
    // Writes an error unless one is already there: the first failure is the one to show.
    static void SetError(CZulString& error, const CZulString& message);
    Number ToRadians(const Number& angle) const;
    Number FromRadians(const Number& radians) const;
    // Reads the two input lines of a conversion; on failure both outputs get the message.
    bool ReadPair(const CZulString& a, const CZulString& b, Number& va, Number& vb, CZulString& outA,
                  CZulString& outB) const;

    CZulString m_expression;
    Number m_memory;
    CZulString m_error;
    int m_digits = 15;
    Number m_degToRad;
    Number m_radToDeg;
    CZulString m_classes[kClassCount];
    std::vector<CZulString> m_denominators;
    CZulString m_operatorCodes;
    std::vector<int> m_precedences;
};
