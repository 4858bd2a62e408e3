#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <climits>
#include <cstdint>

#include "baseutil/zul_format.h"
#include "baseutil/zul_string.h"
#include "comma_locale.h"

using namespace zul_text;

TEST(ZulFormat, WideFormatStringRules) {
    const wchar_t* w = L"wide€";
    const char* n = "narrow\x80";
    EXPECT_EQ(L"[wide€]", FormatString(L"[%s]", w));
    EXPECT_EQ(L"[narrow€]", FormatString(L"[%S]", n));
    EXPECT_EQ(L"[wide€]", FormatString(L"[%ls]", w));
    EXPECT_EQ(L"[wide€]", FormatString(L"[%ws]", w));
    EXPECT_EQ(L"[narrow€]", FormatString(L"[%hs]", n));
    EXPECT_EQ(L"[narrow€]", FormatString(L"[%hS]", n));
    EXPECT_EQ(L"[wide€]", FormatString(L"[%lS]", w));
    EXPECT_EQ(L"Ж|x|y", FormatString(L"%c|%C|%hc", L'Ж', 'x', 'y'));
    EXPECT_EQ(L"€", FormatString(L"%C", '\x80'));
    EXPECT_EQ(L"(null)|(null)",
              FormatString(L"%s|%S", static_cast<const wchar_t*>(nullptr), static_cast<const char*>(nullptr)));
}

TEST(ZulFormat, NarrowFormatStringRules) {
    const wchar_t* w = L"wide€Ж";
    const char* n = "narrow";
    EXPECT_EQ("[narrow]", FormatString("[%s]", n).str());
    EXPECT_EQ("[wide\x80?]", FormatString("[%S]", w).str());
    EXPECT_EQ("[wide\x80?]", FormatString("[%ls]", w).str());
    EXPECT_EQ("[narrow]", FormatString("[%hs]", n).str());
    EXPECT_EQ("a|b|\x80", FormatString("%c|%C|%lc", 'a', L'b', L'€').str());
    EXPECT_EQ("(null)", FormatString("%s", static_cast<const char*>(nullptr)).str());
}

TEST(ZulFormat, IntegersAndSizes) {
    struct Case {
        CZulString got;
        const wchar_t* want;
    };
    const Case cases[] = {
        {FormatString(L"%d", -42), L"-42"},
        {FormatString(L"%i", INT_MIN), L"-2147483648"},
        {FormatString(L"%u", 4294967295u), L"4294967295"},
        {FormatString(L"%I64d", static_cast<int64_t>(-9007199254740993LL)), L"-9007199254740993"},
        {FormatString(L"%I64u", static_cast<uint64_t>(18446744073709551615ULL)), L"18446744073709551615"},
        {FormatString(L"%I64x", static_cast<uint64_t>(0x1234567890ABCDEFULL)), L"1234567890abcdef"},
        {FormatString(L"%I64X", static_cast<uint64_t>(0xABCULL)), L"ABC"},
        {FormatString(L"%I32d", -7), L"-7"},
        {FormatString(L"%lld", -123456789012LL), L"-123456789012"},
        {FormatString(L"%ld", -5L), L"-5"},
        {FormatString(L"%lu", 123456789012UL), L"123456789012"},
        {FormatString(L"%zu|%Iu", static_cast<size_t>(77), static_cast<size_t>(88)), L"77|88"},
        {FormatString(L"%hd|%hu", 70000, 70000), L"4464|4464"},
        {FormatString(L"%hhd|%hhu", 300, 300), L"44|44"},
        {FormatString(L"%o|%#o|%x|%#X", 8, 8, 255, 255), L"10|010|ff|0XFF"},
        // int after a 64-bit value: the argument walk must stay in step
        {FormatString(L"%I64d %d %s", static_cast<int64_t>(1) << 40, 5, L"ok"), L"1099511627776 5 ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(ZulFormat, WidthPrecisionFlags) {
    struct Case {
        CZulString got;
        const wchar_t* want;
    };
    const Case cases[] = {
        {FormatString(L"[%5d]", 42), L"[   42]"},
        {FormatString(L"[%-5d]", 42), L"[42   ]"},
        {FormatString(L"[%05d]", -42), L"[-0042]"},
        {FormatString(L"[%+d|% d]", 42, 42), L"[+42| 42]"},
        {FormatString(L"[%.3d]", 7), L"[007]"},
        {FormatString(L"[%08.3d]", 7), L"[     007]"},
        {FormatString(L"[%*d]", 4, 1), L"[   1]"},
        {FormatString(L"[%*d]", -4, 1), L"[1   ]"},
        {FormatString(L"[%.*f]", 2, 3.14159), L"[3.14]"},
        {FormatString(L"[%.*f]", -1, 0.5), L"[0.500000]"},
        {FormatString(L"[%*.*s]", 6, 2, L"abcdef"), L"[    ab]"},
        {FormatString(L"[%-6s]", L"ab"), L"[ab    ]"},
        {FormatString(L"[%.2S]", "xyz"), L"[xy]"},
        {FormatString(L"[%3c]", L'q'), L"[  q]"},
        {FormatString(L"[%10.4f]", -2.5), L"[   -2.5000]"},
        {FormatString(L"[%-10.2e]", 12345.678), L"[1.23e+04  ]"},
        {FormatString(L"[%E]", 0.5), L"[5.000000E-01]"},
        {FormatString(L"[%g|%G]", 0.0001, 1e-10), L"[0.0001|1E-10]"},
        {FormatString(L"[%#.0f]", 3.0), L"[3.]"},
        {FormatString(L"[%F]", 1.5), L"[1.500000]"},
        {FormatString(L"100%%"), L"100%"},
        {FormatString(L"%%d %d", 3), L"%d 3"},
        {FormatString(L"%y|%"), L"%y|%"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, c.got);
}

TEST(ZulFormat, PointerPrintsFixedWidthHex) {
    const CZulString s = FormatString(L"%p", reinterpret_cast<void*>(0xABCD));
    EXPECT_EQ(static_cast<int>(2 * sizeof(void*)), s.GetLength());
    EXPECT_EQ(L"ABCD", s.Right(4));
    EXPECT_EQ(L"0", s.Left(1));
}

TEST(ZulFormat, NumbersIgnoreProcessLocale) {
    baseutil_test::CCommaLocale comma;
    if (!comma.ok()) GTEST_SKIP() << "no decimal-comma locale can be had here";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ("1,5", probe); // the C library does follow the locale
    EXPECT_EQ(L"1.50", FormatString(L"%.2f", 1.5));
    EXPECT_EQ("1.50|2.5e+00", FormatString("%.2f|%.1e", 1.5, 2.5).str());
}

TEST(ZulFormat, StringMembersUseTheEngine) {
    CZulString s;
    s.Format(L"%s=%d", L"x", 5);
    EXPECT_EQ(L"x=5", s);
    s.AppendFormat(L",%S", "y");
    EXPECT_EQ(L"x=5,y", s);
    // Formatting into itself: the argument is read before the text is replaced.
    s.Format(L"<%s>", s.c_str());
    EXPECT_EQ(L"<x=5,y>", s);
    CZulStringA a;
    a.Format("%s|%S|%I64d", "n", L"w", static_cast<int64_t>(-1));
    EXPECT_EQ("n|w|-1", a.str());
    s.Format(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    // String objects given for "%s" pass their text, of either width.
    s.Format(L"%s|%S|%s|%d", CZulString(L"w"), CZulStringA("n"), std::wstring(L"std"), 4);
    EXPECT_EQ(L"w|n|std|4", s);
    s.AppendFormat(L"+%ls", CZulString(L"more"));
    EXPECT_EQ(L"w|n|std|4+more", s);
    EXPECT_EQ("x|y", FormatString("%s|%S", CZulStringA("x"), CZulString(L"y")).str());
    EXPECT_EQ(L"(null)", FormatString(L"%s", nullptr));
}

TEST(ZulFormat, LongOutputIsNotCut) {
    const CZulString big(L'z', 200000);
    const CZulString s = FormatString(L"[%s][%S]", big.c_str(), ToNarrow(big).c_str());
    EXPECT_EQ(400004, s.GetLength());
    EXPECT_EQ(L"z]", s.Right(2));
    const CZulString wide = FormatString(L"%5000d|%.300f", 1, 1.0);
    EXPECT_EQ(5000 + 1 + 302, wide.GetLength());
    // An absurd width is held to a bound rather than taking the heap.
    const CZulString absurd = FormatString(L"%99999999999999d", 1);
    EXPECT_LE(absurd.GetLength(), 1 << 20);
    EXPECT_EQ(L"1", absurd.Right(1));
}
