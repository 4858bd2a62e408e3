// The calculator engine: key entry, numbers as text, feet and inches, memory and evaluation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "uikit/calculatorlogic.h"

namespace {

using Number = CCalculatorLogic::Number;
constexpr wchar_t kBar = CCalculatorLogic::kFractionBar;
constexpr wchar_t kMinus = CCalculatorLogic::kMinus;

std::string Narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Types each code as a key; "/" is division, "|" the fraction bar.
CCalculatorLogic& Keys(CCalculatorLogic& c, const std::wstring& keys) {
    for (wchar_t k : keys) c.AddKey(k == L'|' ? kBar : k);
    return c;
}

std::wstring Codes(const CCalculatorLogic& c) { return c.GetExpression().str(); }

std::wstring Result(const std::wstring& keys, int angleUnit = 0, int displayMode = 0) {
    CCalculatorLogic c;
    c.angleUnit = angleUnit;
    c.displayMode = displayMode;
    Keys(c, keys);
    return c.Calculate().str();
}

TEST(CalculatorFormat, FifteenDigitsPlainAndExponentForms) {
    struct Case {
        const char* value;
        int mode;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"0.333333333333333333333333333333", 0, L"0.33333333333333"},
        {"0.666666666666666666666666666667", 0, L"0.66666666666667"},
        {"2.5", 0, L"2.5"},
        {"100", 0, L"100"},
        {"1234567890123456", 0, L"1.23456789012E15"},
        {"123456789012345", 0, L"123456789012345"},
        {"-42.125", 0, L"-42.125"},
        {"0.00000015", 1, L"1.5E-7"},
        {"0.00000015", 0, L"0.00000015"},
        {"0.000004", 0, L"0.000004"},
        {"0.000000000000004", 0, L"0"},
        {"9.999999999999999", 0, L"10"},
        {"0", 0, L"0"},
        {"0", 1, L"0"},
    };
    for (const Case& k : cases) {
        CCalculatorLogic c;
        c.displayMode = k.mode;
        EXPECT_EQ(c.FormatNumber(Number(k.value)).str(), k.shown) << k.value << " mode " << k.mode;
    }
}

TEST(CalculatorFormat, DivisionResultsShowFifteenDigits) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"1/3", L"0.33333333333333"}, {L"2/3", L"0.66666666666667"}, {L"10/4", L"2.5"}, {L"8/4/2", L"1"}};
    for (const auto& [keys, shown] : cases) EXPECT_EQ(Result(keys), shown) << Narrow(keys);
}

TEST(CalculatorFormat, RoundToDecimalsTiesGoToEven) {
    struct Case {
        const char* value;
        int decimals;
        const char* rounded;
    };
    const Case cases[] = {{"2.5", 0, "2"},     {"3.5", 0, "4"},     {"-2.5", 0, "-2"},  {"2.51", 0, "3"},
                          {"0.125", 2, "0.12"}, {"0.135", 2, "0.14"}, {"15000", -4, "20000"}, {"25000", -4, "20000"}};
    for (const Case& k : cases)
        EXPECT_EQ(CCalculatorLogic::RoundToDecimals(Number(k.value), k.decimals), Number(k.rounded))
            << k.value << " to " << k.decimals;
}

TEST(CalculatorFormat, TextFormsAndDoubles) {
    EXPECT_EQ(CCalculatorLogic::ToText(Number("1.5")).str(), L"1." + std::wstring(L"5") + std::wstring(29, L'0') + L"E+0");
    EXPECT_EQ(CCalculatorLogic::ToText(Number("-0.00025")).str(), L"-2.5" + std::wstring(29, L'0') + L"E-4");
    EXPECT_DOUBLE_EQ(CCalculatorLogic::ToDouble(Number("0.1")), 0.1);
    EXPECT_DOUBLE_EQ(CCalculatorLogic::ToDouble(Number("-12345.678")), -12345.678);
    const std::pair<const wchar_t*, const char*> plain[] = {
        {L"  12.5 ", "12.5"}, {L"-3e2", "-300"}, {L"1.5E-7", "0.00000015"}, {L"abc", "0"}, {L"1.2.3", "0"}, {L"", "0"}};
    for (const auto& [text, value] : plain)
        EXPECT_EQ(CCalculatorLogic::ParsePlainNumber(text), Number(value)) << Narrow(text);
}

TEST(CalculatorFeetInches, LiteralsReadInFeet) {
    const Number fiveSixThreeEighths = Number(5) + (Number(6) + Number(3) / 8) / 12;
    struct Case {
        std::wstring literal;
        bool ok;
        Number feet;
    };
    const std::wstring b(1, kBar);
    const std::vector<Case> cases = {
        {L"5'6", true, Number("5.5")},
        {L"5'6\"3" + b + L"8", true, fiveSixThreeEighths},
        {L"3" + b + L"8", true, Number("0.03125")},
        {L"'", true, Number(0)},
        {L"-5'6", true, Number("-5.5")},
        {L"6\"", true, Number("0.5")},
        {L"5\"3", false, Number(0)},
        {L"3" + b + L"0", false, Number(0)},
        {L"3" + b + L"0\"", false, Number(0)},
        {L"1.5" + b + L"8", false, Number(0)},
        {L"5", false, Number(0)},
        {L"5'6'", false, Number(0)},
        {L".'", false, Number(0)},
    };
    for (const Case& k : cases) {
        CCalculatorLogic c;
        Number v = 99;
        zul_text::CZulString error;
        EXPECT_EQ(c.ParseFeetInches(k.literal, v, error), k.ok) << Narrow(k.literal);
        EXPECT_EQ(CCalculatorLogic::Places(v, 28), CCalculatorLogic::Places(k.feet, 28)) << Narrow(k.literal);
        EXPECT_EQ(error.str(), k.ok ? L"" : L"ERR: Syntax") << Narrow(k.literal);
    }
}

TEST(CalculatorFeetInches, BadLiteralInTheExpressionShowsSyntaxError) {
    const std::wstring b(1, kBar);
    for (const std::wstring& codes : {std::wstring(L"5\"3"), std::wstring(L"3") + b + L"0"}) {
        CCalculatorLogic c;
        c.displayMode = 2;
        c.SetState(codes, L"0");
        EXPECT_EQ(c.Calculate().str(), L"ERR: Syntax") << Narrow(codes);
    }
    CCalculatorLogic c;
    c.displayMode = 2;
    c.SetState(L"5'6\"3" + b + L"8", L"0");
    EXPECT_EQ(c.Calculate().str(), L"5'6\"3/8");
}

TEST(CalculatorFeetInches, MarksAndFractionsFromKeys) {
    struct Case {
        std::wstring keys;
        std::wstring fraction; // passed to AddFraction when not empty
        std::wstring codes;
    };
    const std::wstring b(1, kBar);
    const std::vector<Case> cases = {
        {L"5..", L"", L"5\""},             // the separator twice turns feet into inches
        {L"5.6.3", L"/8", L"5'6\"3" + b + L"8"},
        {L"5.6", L"/8", L"5'6" + b + L"8"},
        {L"3", L"/8", L"3" + b + L"8"},
        {L"5.6.", L"/8", L"5'6" + b + L"8"}, // a trailing inch mark gives way to the fraction
        {L"3", L"/7", L"3"},               // unlisted denominator
        {L"5.6.3", L"", L"5'6\"3"},
        {L"5.6.3(", L"", L"5'6\"3"},       // no parenthesis while the fraction is missing
        {L"5.6.3+", L"", L"5'6\"3"},
    };
    for (const Case& k : cases) {
        CCalculatorLogic c;
        c.displayMode = 2;
        Keys(c, k.keys);
        if (!k.fraction.empty()) c.AddFraction(k.fraction);
        EXPECT_EQ(Codes(c), k.codes) << Narrow(k.keys) << " " << Narrow(k.fraction);
    }
}

TEST(CalculatorKeys, KeyRulesBuildTheExpression) {
    struct Case {
        std::wstring keys;
        std::wstring codes;
    };
    const std::wstring m(1, kMinus);
    const std::vector<Case> cases = {
        {L"+", L""},   {L"*", L""},   {L"/", L""},   {L"I", L""},  {L"L", L""},  {L"W", L""},
        {L"J", L""},   {L")", L""},   {L"-", L""},   {L"T", L"T"}, {L"7", L"7"}, {L"(", L"("},
        {L"p", L"p"},  {L"A", L"A("},
        {L"2(", L"2*("},             // implied multiplication before a parenthesis
        {L"2+(", L"2+("},
        {L"1.2.3", L"1.23"},         // a second point in one number is ignored
        {L".", L"0."},
        {L"2)", L"2"},               // nothing open to close
        {L"(2+)", L"(2+"},           // right after an operator
        {L"(2)", L"(2)"},
        {L"5I3", L"5I*3"},           {L"(2)p", L"(2)*p"}, {L"2p", L"2*p"},
        {L"2A", L"A(2"},             {L"T2A", L"A(T2"},   {L"(2)A", L"(2)*A("},
        {L"1-", L"1" + m},
        {L"12T", L"T12"},            {L"12TT", L"12"},    {L"3+45T", L"3+T45"},
        {L"A30)T", L"TA(30)"},       {L"5IT", L"5I*T"},
    };
    for (const Case& k : cases) {
        CCalculatorLogic c;
        EXPECT_EQ(Codes(Keys(c, k.keys)), k.codes) << Narrow(k.keys);
    }
}

TEST(CalculatorKeys, ExponentSignAndPointsAfterMarks) {
    CCalculatorLogic c;
    c.SetState(L"1E", L"0");
    c.AddKey(L'-');
    EXPECT_EQ(Codes(c), L"1E-");
    c.SetState(L"1E", L"0");
    c.AddKey(L'.');
    EXPECT_EQ(Codes(c), L"1E");
    c.SetState(L"5\"", L"0");
    c.AddKey(L'.');
    EXPECT_EQ(Codes(c), L"5\"");
}

TEST(CalculatorKeys, BackspaceRemovesOneElement) {
    const std::wstring b(1, kBar);
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"7A(", L"7"}, {L"3" + b + L"8", L"3"}, {L"12", L"1"}, {L"2+", L"2"}, {L"", L""}};
    for (const auto& [codes, left] : cases) {
        CCalculatorLogic c;
        c.SetState(codes, L"0");
        c.Backspace();
        EXPECT_EQ(Codes(c), left) << Narrow(codes);
    }
}

TEST(CalculatorKeys, AnErrorFreezesEveryKeyUntilClear) {
    CCalculatorLogic c;
    Keys(c, L"7/0");
    EXPECT_EQ(c.Calculate().str(), L"ERR: Div by 0");
    for (wchar_t k : std::wstring(L"5+(A.T)")) EXPECT_EQ(c.AddKey(k).str(), L"ERR: Div by 0");
    EXPECT_EQ(c.Backspace().str(), L"ERR: Div by 0");
    EXPECT_EQ(c.Calculate().str(), L"ERR: Div by 0");
    c.Clear();
    EXPECT_EQ(c.AddKey(L'5').str(), L"5");
}

TEST(CalculatorKeys, DisplayText) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"2*p", L"2\u00D7\u03C0"},
        {L"D(1", L"sin-\u00B9(1"},
        {L"N(1", L"deg>rad(1"},
        {L"T5I/3L", L"-5\u00B2\u00F7" L"3-\u00B9"},
        {L"1U2", L"1DMS+2"},
        {std::wstring(L"3") + kBar + L"8", L"3/8"},
    };
    CCalculatorLogic c;
    for (const auto& [codes, shown] : cases) EXPECT_EQ(c.ToDisplayText(codes).str(), shown) << Narrow(codes);
    EXPECT_EQ(CCalculatorLogic::FromDisplayText(L" 3/8 + 1e5").str(), std::wstring(L"3") + kBar + L"81E5");
}

TEST(CalculatorEvaluate, OperatorsFunctionsAndTheirErrors) {
    struct Case {
        std::wstring keys;
        int unit;
        std::wstring shown;
    };
    const std::vector<Case> cases = {
        {L"2+3*4", 0, L"14"},
        {L"2J3J2", 0, L"64"},
        {L"2J3I", 0, L"512"},
        {L"T5I", 0, L"25"},
        {L"50W200", 0, L"100"},
        {L"7/0", 0, L"ERR: Div by 0"},
        {L"0L", 0, L"ERR: Div by 0"},
        {L"KT4", 0, L"ERR: \u221A < 0"},
        {L"H0", 0, L"ERR: Ln <= 0"},
        {L"G100", 0, L"2"},
        {L"A30", 0, L"0.5"},
        {L"A390", 0, L"0.5"},
        {L"AT390", 0, L"-0.5"},
        {L"C45", 0, L"1"},
        {L"C90", 0, L"ERR: tan(90)"},
        {L"C270", 0, L"ERR: tan(270)"},
        {L"C450", 0, L"ERR: tan(90)"},
        {L"D2", 0, L"ERR: |arcsin| > 1"},
        {L"X2", 0, L"ERR: |arccos| > 1"},
        {L"D1", 0, L"90"},
        {L"C100", 2, L"ERR: tan(100)"},
        {L"C300", 2, L"ERR: tan(300)"},
        {L"D1", 2, L"100"},
        {L"Cp/2", 1, L"ERR: tan(pi/2)"},
        {L"A30)I", 0, L"0.25"},
        {L"5+", 0, L"ERR: Syntax"},
        {L"", 0, L"0"},
        {L"1.3U1.45", 0, L"3.15"},
        {L"R12.5", 0, L"12.3"},
        {L"S12.3", 0, L"12.5"},
        {L"Q100", 0, L"90"},
        {L"P90", 0, L"100"},
    };
    for (const Case& k : cases) EXPECT_EQ(Result(k.keys, k.unit), k.shown) << Narrow(k.keys) << " unit " << k.unit;
}

TEST(CalculatorEvaluate, TangentCloseToAPoleIsComputed) {
    CCalculatorLogic c;
    c.angleUnit = 1;
    c.SetState(L"C(1.5707963267949", L"0");
    const std::wstring shown = c.Calculate().str();
    EXPECT_TRUE(c.GetError().IsEmpty());
    EXPECT_GT(abs(CCalculatorLogic::ParsePlainNumber(shown)), Number(1e12)) << Narrow(shown);
}

TEST(CalculatorEvaluate, TheFirstErrorIsTheOneShown) {
    // The square root fails first; the division must not replace its message.
    EXPECT_EQ(Result(L"KT4)/2"), L"ERR: \u221A < 0");
    EXPECT_EQ(Result(L"G0)+7/0"), L"ERR: Log <= 0");
}

TEST(CalculatorEvaluate, PowersTheDecimalLibraryCannotComputeAreErrors) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"T8J0.5", L"ERR: Power"},
        {L"T8J(1/3", L"ERR: Power"},
        {L"0JT1", L"ERR: Div by 0"},
        {L"T2J3", L"-8"},
        {L"T2J2", L"4"},
        {L"4J0.5", L"2"},
        {L"0J0", L"1"},
        {L"10J99999999", L"ERR: Overflow"},
    };
    for (const auto& [keys, shown] : cases) EXPECT_EQ(Result(keys), shown) << Narrow(keys);
}

TEST(CalculatorEvaluate, DegreesAndDMS) {
    const std::pair<const char*, const char*> toDms[] = {
        {"12.5", "12.3"}, {"12.75", "12.45"}, {"-12.5", "347.3"}, {"370", "10"}, {"-1e60", "80"}};
    for (const auto& [deg, dms] : toDms)
        EXPECT_EQ(CCalculatorLogic::DegreesToDMS(Number(deg)), Number(dms)) << deg;
    const std::pair<const char*, const char*> toDeg[] = {{"12.3", "12.5"}, {"-12.3", "-12.5"}, {"0.0036", "0.01"}};
    for (const auto& [dms, deg] : toDeg)
        EXPECT_EQ(CCalculatorLogic::DMSToDegrees(Number(dms)), Number(deg)) << dms;
    // Minutes are read as given: 70 minutes are one degree and ten.
    EXPECT_EQ(CCalculatorLogic::DMSToDegrees(Number("12.7")), CCalculatorLogic::DMSToDegrees(Number("13.1")));
}

TEST(CalculatorEvaluate, NormalizeAngleKeepsTheSignForEveryUnit) {
    struct Case {
        int unit;
        const char* value;
        const char* normal;
    };
    const Case cases[] = {{0, "725", "5"}, {0, "-725", "-5"}, {2, "810", "10"}, {0, "1e60", "280"}, {0, "359", "359"}};
    for (const Case& k : cases) {
        CCalculatorLogic c;
        c.angleUnit = k.unit;
        EXPECT_EQ(c.NormalizeAngle(Number(k.value)), Number(k.normal)) << k.value;
    }
}

TEST(CalculatorEvaluate, PolarAndRectangular) {
    struct Case {
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* distance;
        const wchar_t* angle;
    };
    const Case cases[] = {
        {L"0", L"-5", L"5", L"-90"}, {L"-1", L"0", L"1", L"180"}, {L"3", L"4", L"5", L"53.130102354156"},
        {L"-1", L"-1", L"1.4142135623731", L"-135"}, {L"0", L"0", L"0", L"0"}};
    for (const Case& k : cases) {
        CCalculatorLogic c;
        zul_text::CZulString d, a;
        c.RectToPolar(k.first, k.second, d, a);
        EXPECT_EQ(d.str(), k.distance) << Narrow(k.first) << "," << Narrow(k.second);
        EXPECT_EQ(a.str(), k.angle) << Narrow(k.first) << "," << Narrow(k.second);
    }
    CCalculatorLogic c;
    zul_text::CZulString x, y;
    c.PolarToRect(L"10", L"30", x, y);
    EXPECT_EQ(x.str(), L"8.66025403784439");
    EXPECT_EQ(y.str(), L"5");
    c.PolarToRect(L"5\"3", L"30", x, y);
    EXPECT_EQ(x.str(), L"ERR: Syntax");
    EXPECT_EQ(y.str(), L"ERR: Syntax");
}

TEST(CalculatorMemory, StoreAddRecallAndState) {
    CCalculatorLogic c;
    c.MemoryStore(L"12.5");
    c.MemoryAdd(L"-2.5");
    EXPECT_EQ(c.GetMemory(), Number(10));
    Keys(c, L"3");
    c.MemoryRecall(); // after a digit: nothing
    EXPECT_EQ(Codes(c), L"3");
    Keys(c, L"+");
    c.MemoryRecall();
    EXPECT_EQ(Codes(c), L"3+10");
    EXPECT_EQ(c.Calculate().str(), L"13");

    zul_text::CZulString codes, memory;
    c.MemoryStore(L"0.1");
    c.GetState(codes, memory);
    CCalculatorLogic other;
    other.SetState(L"T2", memory);
    EXPECT_EQ(other.GetMemory(), Number("0.1"));
    EXPECT_EQ(other.Calculate().str(), L"-2");

    c.MemoryStore(L"5\"3"); // not a number: the memory stays
    EXPECT_EQ(c.GetMemory(), Number("0.1"));
    c.MemoryClear();
    EXPECT_EQ(c.GetMemory(), Number(0));
}

TEST(CalculatorMemory, SetValueTypesTheNumber) {
    const std::pair<const wchar_t*, std::wstring> cases[] = {
        {L"-12.5", L"T12.5"}, {L"0.00000015", L"0.00000015"}, {L"42", L"42"}, {L"", L""}};
    for (const auto& [text, codes] : cases) {
        CCalculatorLogic c;
        c.SetValue(text);
        EXPECT_EQ(Codes(c), codes) << Narrow(text);
    }
    CCalculatorLogic feet;
    feet.displayMode = 2;
    feet.SetValue(L"-5'6\"3/8");
    EXPECT_EQ(Codes(feet), std::wstring(L"T5'6\"3") + kBar + L"8");
    EXPECT_EQ(feet.Calculate().str(), L"-5'6\"3/8");
}

} // namespace
