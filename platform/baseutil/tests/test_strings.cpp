#include <gtest/gtest.h>

#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"

using namespace zul_text;

TEST(ZulString, NullPointersAndBasics) {
    CZulString s(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(0, s.Compare(nullptr));
    s = L"abc";
    s += static_cast<const wchar_t*>(nullptr);
    EXPECT_EQ(L"abc", s);
    EXPECT_EQ(3, s.GetLength());
    EXPECT_EQ(0, s.GetAt(-1));
    EXPECT_EQ(0, s.GetAt(3));
    EXPECT_EQ(CZulString(L"xyz", 2), L"xy");
    EXPECT_EQ(CZulString(L"xyz", -4), L"");
    EXPECT_EQ(CZulString(L'-', 3), L"---");
}

TEST(ZulString, OtherWidthIsConverted) {
    const CZulString fromAnsi("Gr\xFC\xDF \x80");
    EXPECT_EQ(L"Grüß €", fromAnsi);
    EXPECT_EQ(L"Grüß", CZulString("Gr\xC3\xBC\xC3\x9F", CP_UTF8));
    CZulString w;
    w = "\x80";
    EXPECT_EQ(L"€", w);
    w = static_cast<const char*>(nullptr);
    EXPECT_TRUE(w.IsEmpty());
    CZulStringA n(L"Grüß €Ж");
    EXPECT_EQ("Gr\xFC\xDF \x80?", n.str());
    n = L"\u00E9";
    EXPECT_EQ("\xE9", n.str());
    EXPECT_EQ("\xC3\xA9", CZulStringA(L"\u00E9", CP_UTF8).str());
    const CZulStringA narrow("abc");
    EXPECT_EQ(L"abc", CZulString(narrow));
}

TEST(ZulString, CompareOrderAndCase) {
    EXPECT_LT(CZulString(L"abc").Compare(L"abd"), 0);
    EXPECT_GT(CZulString(L"abc").Compare(L"ab"), 0);
    EXPECT_EQ(0, CZulString(L"Straße ÄÖÜ Ω Ж Č").CompareNoCase(L"STRAßE äöü ω ж č"));
    EXPECT_NE(0, CZulString(L"a").CompareNoCase(L"b"));
    // Narrow text is ANSI: bytes above 0x7F compare above ASCII.
    EXPECT_GT(CZulStringA("\xC4").Compare("A"), 0);
    EXPECT_EQ(0, CZulStringA("\xC4\x8A").CompareNoCase("\xE4\x9A")); // Ä Š vs ä š
}

TEST(ZulString, CaseFoldingTable) {
    struct {
        wchar_t upper, lower;
    } pairs[] = {{L'A', L'a'},     {L'Z', L'z'},     {0xC0, 0xE0},     {0xDE, 0xFE},     {0x0178, 0xFF},
                 {0x0100, 0x0101}, {0x0139, 0x013A}, {0x0147, 0x0148}, {0x0160, 0x0161}, {0x017D, 0x017E},
                 {0x0391, 0x03B1}, {0x03A9, 0x03C9}, {0x0386, 0x03AC}, {0x038F, 0x03CE}, {0x0410, 0x0430},
                 {0x042F, 0x044F}, {0x0401, 0x0451}, {0x0490, 0x0491}, {0x04C1, 0x04C2}};
    for (const auto& p : pairs) {
        EXPECT_EQ(p.lower, ToLowerChar(p.upper)) << std::hex << int(p.upper);
        EXPECT_EQ(p.upper, ToUpperChar(p.lower)) << std::hex << int(p.lower);
    }
    EXPECT_EQ(0xD7, ToLowerChar(wchar_t(0xD7))); // multiplication sign has no case
    EXPECT_EQ(0xDF, ToUpperChar(wchar_t(0xDF))); // sharp s stays
    EXPECT_EQ(0x03A3, ToUpperChar(wchar_t(0x03C2)));
    EXPECT_EQ(L'1', ToUpperChar(L'1'));
    CZulString s(L"Ärger mit Ωmega");
    EXPECT_EQ(L"ÄRGER MIT ΩMEGA", CZulString(s).MakeUpper());
    EXPECT_EQ(L"ärger mit ωmega", CZulString(s).MakeLower());
    EXPECT_EQ('a', ToLowerChar('A'));
    EXPECT_EQ('\xE9', ToLowerChar('\xC9'));
}

TEST(ZulString, FindEdges) {
    const CZulString s(L"abcabc");
    EXPECT_EQ(1, s.Find(L'b'));
    EXPECT_EQ(4, s.Find(L'b', 2));
    EXPECT_EQ(-1, s.Find(L'b', 5));
    EXPECT_EQ(-1, s.Find(L'b', 100));
    EXPECT_EQ(1, s.Find(L'b', -3));
    EXPECT_EQ(3, s.Find(L"abc", 1));
    EXPECT_EQ(-1, s.Find(L"abcd"));
    EXPECT_EQ(-1, s.Find(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(-1, s.Find(L"a", 7));
    EXPECT_EQ(4, s.ReverseFind(L'b'));
    EXPECT_EQ(-1, s.ReverseFind(L'z'));
    EXPECT_EQ(2, s.FindOneOf(L"xc"));
    EXPECT_EQ(-1, s.FindOneOf(L""));
}

TEST(ZulString, MidLeftRightEdges) {
    const CZulString s(L"hello");
    struct {
        int first, count;
        const wchar_t* want;
    } cases[] = {
        {1, 3, L"ell"}, {0, 5, L"hello"}, {3, 100, L"lo"},           {5, 1, L""},          {9, 2, L""}, {-2, 2, L"he"},
        {2, -1, L""},   {2, 0, L""},      {0, 0x7FFFFFFF, L"hello"}, {4, 0x7FFFFFFF, L"o"}};
    for (const auto& c : cases) EXPECT_EQ(c.want, s.Mid(c.first, c.count)) << c.first << "," << c.count;
    EXPECT_EQ(L"llo", s.Mid(2));
    EXPECT_EQ(L"", s.Mid(6));
    EXPECT_EQ(L"he", s.Left(2));
    EXPECT_EQ(L"", s.Left(-1));
    EXPECT_EQ(L"hello", s.Left(10));
    EXPECT_EQ(L"lo", s.Right(2));
    EXPECT_EQ(L"", s.Right(-1));
    EXPECT_EQ(L"hello", s.Right(10));
    EXPECT_EQ(L"he", s.SpanIncluding(L"eh"));
    EXPECT_EQ(L"hel", s.SpanExcluding(L"lo") + L"l");
}

TEST(ZulString, TrimVariants) {
    EXPECT_EQ(L"a b", CZulString(L" \t a b \r\n").Trim());
    EXPECT_EQ(L"a b \n", CZulString(L"  a b \n").TrimLeft());
    EXPECT_EQ(L"  a", CZulString(L"  a \n\t").TrimRight());
    EXPECT_EQ(L"", CZulString(L"   ").Trim());
    EXPECT_EQ(L"", CZulString().Trim());
    EXPECT_EQ(L"b", CZulString(L"xxbxx").Trim(L'x'));
    EXPECT_EQ(L"b", CZulString(L"xyb;yx").Trim(L"xy;"));
    EXPECT_EQ(L"xyb", CZulString(L"xyb").TrimRight(static_cast<const wchar_t*>(nullptr)));
    EXPECT_EQ(L".50", CZulString(L"000.50").TrimLeft(L'0'));
    EXPECT_EQ(L"12", CZulString(L"12000").TrimRight(L'0'));
}

TEST(ZulString, ReplaceRemoveInsertDelete) {
    CZulString s(L"a.b.c");
    EXPECT_EQ(2, s.Replace(L'.', L'/'));
    EXPECT_EQ(L"a/b/c", s);
    EXPECT_EQ(2, s.Replace(L"/", L"::"));
    EXPECT_EQ(L"a::b::c", s);
    EXPECT_EQ(0, s.Replace(L"", L"x"));
    EXPECT_EQ(0, s.Replace(static_cast<const wchar_t*>(nullptr), L"x"));
    EXPECT_EQ(2, s.Replace(L"::", nullptr));
    EXPECT_EQ(L"abc", s);
    CZulString aa(L"aaaa");
    EXPECT_EQ(2, aa.Replace(L"aa", L"a")); // no re-scan of replaced text
    EXPECT_EQ(L"aa", aa);
    EXPECT_EQ(2, aa.Remove(L'a'));
    EXPECT_TRUE(aa.IsEmpty());
    CZulString t(L"ace");
    EXPECT_EQ(4, t.Insert(1, L'b'));
    EXPECT_EQ(5, t.Insert(99, L'!'));
    EXPECT_EQ(6, t.Insert(-5, L"<"));
    EXPECT_EQ(L"<abce!", t);
    EXPECT_EQ(4, t.Delete(4, 10));
    EXPECT_EQ(L"<abc", t);
    EXPECT_EQ(4, t.Delete(10, 1));
    EXPECT_EQ(4, t.Delete(1, -1));
    EXPECT_EQ(3, t.Delete(-1));
    EXPECT_EQ(L"abc", t);
    t.Truncate(10);
    EXPECT_EQ(L"abc", t);
    t.Truncate(1);
    EXPECT_EQ(L"a", t);
    EXPECT_EQ(L"cba", CZulString(L"abc").MakeReverse());
}

TEST(ZulString, TokenizeWalk) {
    struct Case {
        const wchar_t* text;
        const wchar_t* delims;
        std::vector<std::wstring> tokens;
    };
    const Case cases[] = {
        {L"a,b,,c", L",", {L"a", L"b", L"c"}},
        {L",,a;b,", L",;", {L"a", L"b"}},
        {L"", L",", {}},
        {L",,,", L",", {}},
        {L"abc", L"", {L"abc"}},
        {L"abc", nullptr, {L"abc"}},
        {L"x", L",", {L"x"}},
    };
    for (const auto& c : cases) {
        CZulString s(c.text);
        std::vector<std::wstring> got;
        int pos = 0;
        for (int guard = 0; guard < 20; ++guard) {
            CZulString tok = s.Tokenize(c.delims, pos);
            if (pos < 0) break;
            got.push_back(tok.str());
        }
        EXPECT_EQ(c.tokens, got) << c.text;
        EXPECT_EQ(-1, pos);
    }
    int pos = -1;
    EXPECT_TRUE(CZulString(L"a,b").Tokenize(L",", pos).IsEmpty());
    pos = 50;
    EXPECT_TRUE(CZulString(L"a,b").Tokenize(L",", pos).IsEmpty());
    EXPECT_EQ(-1, pos);
}

TEST(ZulString, BufferAccess) {
    CZulString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"hi");
    s.ReleaseBuffer();
    EXPECT_EQ(L"hi", s);
    p = s.GetBuffer(4);
    p[2] = L'!';
    s.ReleaseBuffer(3);
    EXPECT_EQ(L"hi!", s);
}

TEST(ZulString, LongTextsDoNotBreak) {
    CZulString big(L'x', 1 << 20);
    big += L"end";
    EXPECT_EQ((1 << 20), big.Find(L"end"));
    EXPECT_EQ(2, big.Replace(L"end", L"fin") + big.Replace(L"fin", L"end"));
    EXPECT_EQ(L"xend", big.Right(4));
    CZulStringA narrow = ToNarrow(big);
    EXPECT_EQ(big.GetLength(), narrow.GetLength());
    EXPECT_EQ(big, ToWide(narrow));
}

TEST(ZulCodePage, AnsiTable) {
    EXPECT_EQ("\x80", ToNarrow(L"€").str());
    EXPECT_EQ(L"€", ToWide("\x80"));
    EXPECT_EQ(L"€", ToWide("\x80", CP_1252));
    // Every byte decodes and encodes back unchanged.
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const CZulString wide = ToWide(all.c_str());
    EXPECT_EQ(255, wide.GetLength());
    EXPECT_EQ(all, ToNarrow(wide).str());
    EXPECT_EQ(wchar_t(0x0160), wide[0x8A - 1]);
    EXPECT_EQ(wchar_t(0x0178), wide[0x9F - 1]);
    EXPECT_EQ(wchar_t(0x00E9), wide[0xE9 - 1]);
    EXPECT_EQ("a?b?", ToNarrow(L"aЖb\U0001D11E").str());
    EXPECT_EQ("", ToNarrow(static_cast<const wchar_t*>(nullptr)).str());
}

TEST(ZulCodePage, Utf8) {
    const CZulString text(L"aé€\U0001D11EЖ");
    const CZulStringA utf8 = ToUtf8(text);
    EXPECT_EQ("a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\xD0\x96", utf8.str());
    EXPECT_EQ(text, FromUtf8(utf8.str()));
    EXPECT_EQ(text, ToWide(utf8, CP_UTF8));
    struct {
        const char* bytes;
        const wchar_t* want;
    } bad[] = {
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
        {"\xC3", L"\uFFFD"},                               // truncated
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                     // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82"
         "x",
         L"\uFFFDx"},
    };
    for (const auto& b : bad) EXPECT_EQ(b.want, FromUtf8(b.bytes)) << b.bytes;
    // A surrogate code point in wide text cannot be UTF-8: it becomes U+FFFD.
    CZulString lone;
    lone += wchar_t(0xD800);
    EXPECT_EQ("\xEF\xBF\xBD", ToUtf8(lone).str());
}

TEST(ZulCodePage, Utf16SurrogatePairs) {
    const CZulString clef(L"\U0001D11E");
    const std::vector<uint8_t> bytes = ToUtf16LeBytes(clef);
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0xD8, 0x1E, 0xDD}), bytes);
    CZulString back;
    ASSERT_TRUE(FromUtf16LeBytes(bytes.data(), bytes.size(), back));
    EXPECT_EQ(clef, back);
    EXPECT_EQ(2u, Utf16Length(clef));
    EXPECT_EQ(4u, Utf16Length(L"a\U0001D11Eb"));
    const CZulString mixed(L"Aé€\U0001F600\uFFFF\U0010FFFF");
    const std::u16string units = ToUtf16(mixed);
    EXPECT_EQ(8u, units.size());
    CZulString round;
    ASSERT_TRUE(FromUtf16(units, round));
    EXPECT_EQ(mixed, round);
    EXPECT_TRUE(FromUtf16LeBytes(nullptr, 0, round));
    EXPECT_TRUE(round.IsEmpty());
}

TEST(ZulCodePage, Utf16InvalidInputFailsClearly) {
    zul_trace::CLogCapture capture;
    CZulString out(L"stale");
    const std::u16string loneHigh = {u'a', char16_t(0xD834)};
    EXPECT_FALSE(FromUtf16(loneHigh, out));
    EXPECT_TRUE(out.IsEmpty());
    const std::u16string loneLow = {char16_t(0xDD1E), u'b'};
    EXPECT_FALSE(FromUtf16(loneLow, out));
    const std::u16string reversed = {char16_t(0xDD1E), char16_t(0xD834)};
    EXPECT_FALSE(FromUtf16(reversed, out));
    const uint8_t odd[] = {0x41, 0x00, 0x42};
    EXPECT_FALSE(FromUtf16LeBytes(odd, sizeof odd, out));
    CZulString bad(L"x");
    bad += wchar_t(0xDC00);
    EXPECT_TRUE(ToUtf16(bad).empty());
    EXPECT_TRUE(ToUtf16LeBytes(bad).empty());
    CZulString tooBig;
    tooBig += static_cast<wchar_t>(0x110000);
    EXPECT_TRUE(ToUtf16(tooBig).empty());
    EXPECT_GE(capture.Lines().size(), 6u);
}
