#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "baseutil/zul_file.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IETextUtils.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;

namespace {

CZulString W(const fs::path& p) { return CZulString(p.wstring().c_str()); }

CIETextList Split(const CZulString& text, wchar_t separator) {
    CIETextList fields;
    IEUtils::SplitQuoted(text, fields, separator);
    return fields;
}

// Every line the reader gives until the end of the file.
CIETextList ReadAll(const fs::path& path, bool wide, bool skip) {
    zul_util::CZulFile file;
    EXPECT_TRUE(file.Open(W(path)));
    if (wide) {
        EXPECT_TRUE(IEUtils::IsUnicodeFile(file));
    }
    CIETextList lines;
    CZulString line;
    while (IEUtils::ReadLine(file, line, wide, skip)) lines.push_back(line);
    return lines;
}

std::string Utf16(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

} // namespace

TEST(IETextUtils, NamesAndCodes) {
    EXPECT_FALSE(IEUtils::IsValidName(L"a b"));
    EXPECT_TRUE(IEUtils::IsValidCode(L"a b"));
    EXPECT_TRUE(IEUtils::IsValidName(L"PT-1.2_x:y"));
    for (wchar_t c : {L'\t', L' ', L'%', L',', L'/', L';', L'@', L'[', L'^', L'`', L'{', L'~'})
        EXPECT_FALSE(IEUtils::IsValidNameChar(c)) << int(c);
    EXPECT_FALSE(IEUtils::IsValidName(L""));
    EXPECT_TRUE(IEUtils::IsValidName(CZulString(L'a', 50)));
    EXPECT_FALSE(IEUtils::IsValidName(CZulString(L'a', 51)));
    EXPECT_FALSE(IEUtils::IsValidCode(L"a|b"));

    CZulString out = L"kept";
    EXPECT_TRUE(IEUtils::MakeValidCode(L"a,b\t\r\n", out));
    EXPECT_EQ(out, CZulString(L"a_b "));
    out = L"kept";
    EXPECT_FALSE(IEUtils::MakeValidCode(L"\r\n", out));
    EXPECT_EQ(out, CZulString(L"kept"));
    EXPECT_TRUE(IEUtils::HasNoFieldSeparators(L""));
    EXPECT_TRUE(IEUtils::HasNoFieldSeparators(L"a b"));
    EXPECT_FALSE(IEUtils::HasNoFieldSeparators(L"a}b"));
}

TEST(IETextUtils, SplittingAtACharacter) {
    CIETextList fields;
    EXPECT_TRUE(IEUtils::SplitByChar(L"a, b ,", fields, L',', L""));
    EXPECT_EQ(fields, (CIETextList{L"a", L"b", L""}));
    fields.clear();
    EXPECT_TRUE(IEUtils::SplitByChar(L"", fields, L',', L""));
    EXPECT_EQ(fields, (CIETextList{L""}));
    fields.clear();
    EXPECT_FALSE(IEUtils::SplitByChar(L"a,b\"c,d", fields, L',', L"\""));
    EXPECT_EQ(fields, (CIETextList{L"a"}));
    fields.clear();
    EXPECT_TRUE(IEUtils::SplitCommaFields5(L"1,2,3,4,5,6,7", fields, L';', L"2"));
    EXPECT_EQ(fields, (CIETextList{L"1", L"2", L"3", L"4", L"5"}));
    fields.clear();
    EXPECT_TRUE(IEUtils::SplitCommaFields6(L"1,2\r\n", fields, L';', L""));
    EXPECT_EQ(fields, (CIETextList{L"1", L"2"}));
}

TEST(IETextUtils, QuotedFields) {
    struct Case {
        const wchar_t* text;
        wchar_t separator;
        CIETextList fields;
    } cases[] = {
        {L"\"x,y\",z", L',', {L"x,y", L"z"}},
        {L"a,\"open", L',', {L"a"}},
        {L"a ,  b  ,", L',', {L"a", L"b", L""}},
        {L"  a   b", L' ', {L"", L"a", L"b"}},
        {L"\"say \"\"hi\"\"\",2", L',', {L"say \"\"hi\"\"", L"2"}},
        {L"", L',', {L""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, c.separator), c.fields) << c.text;
}

TEST(IETextUtils, JoiningAndTidying) {
    CZulString out;
    EXPECT_EQ(IEUtils::JoinWithCommas(out, {L"a", L"", L"b c"}), CZulString(L"a,,b c"));
    EXPECT_TRUE(IEUtils::ContainsText({L"a", L"B"}, L"B"));
    EXPECT_FALSE(IEUtils::ContainsText({L"a", L"B"}, L"b"));

    struct Quote {
        const wchar_t* in;
        const wchar_t* out;
    } quotes[] = {{L"\"abc\"", L"abc"}, {L"\"a\"b\"", L"a\"b\""}, {L"abc\"", L"abc\""}, {L"\"", L""}};
    for (const Quote& q : quotes) {
        CZulString text = q.in;
        IEUtils::RemoveQuotes(text);
        EXPECT_EQ(text, CZulString(q.out)) << q.in;
    }
    CZulString text = L"--a---b--";
    IEUtils::CollapseChar(text, L'-');
    EXPECT_EQ(text, CZulString(L"a-b"));
    text = L"-";
    IEUtils::CollapseChar(text, L'-');
    EXPECT_EQ(text, CZulString(L""));
    EXPECT_EQ(IEUtils::MakeSpaces(out, 3), CZulString(L"   "));
}

TEST(IETextUtils, FixedWidthFields) {
    struct Case {
        int width;
        bool right;
        const wchar_t* text;
        bool keepOne;
        const wchar_t* out;
    } cases[] = {
        {5, true, L"123456", false, L"12345"}, {5, true, L"123456", true, L" 1234"}, {5, false, L"12", false, L"12..."},
        {5, true, L"12", false, L"...12"},     {0, true, L"12", false, L""},         {-1, true, L"12", false, L""},
        {3, false, L"123", true, L"12."},
    };
    for (const Case& c : cases) {
        CZulString out;
        const wchar_t fill = c.width == 5 && std::wstring(c.out).find(L' ') != std::wstring::npos ? L' ' : L'.';
        EXPECT_EQ(IEUtils::GetFixedWidthText(out, fill, c.width, c.right, c.text, c.keepOne), CZulString(c.out))
            << c.text << " " << c.width;
    }
}

TEST(IETextUtils, AnsiCodePage) {
    const CZulString text = L"Stra\u00DFe \u20AC"; // both in the device's page
    EXPECT_EQ(IEUtils::GetAnsiLength(text), 8);
    char whole[16];
    IEUtils::WideToAnsi(text, whole);
    EXPECT_STREQ(whole,
                 "Stra\xDF"
                 "e \x80");

    char cut[8] = "zzzzzzz";
    EXPECT_EQ(IEUtils::WideToAnsiN(L"abcdef", cut, 4), 4);
    EXPECT_EQ(std::string(cut, 5), "abcdz"); // no terminator
    EXPECT_EQ(IEUtils::WideToAnsiN(L"ab", cut, 4), 3);
    EXPECT_STREQ(cut, "ab");

    char low[8];
    IEUtils::WideToNarrowTruncate(L"A\u0142BC", low, 3);
    EXPECT_STREQ(low,
                 "A\x42"
                 "B");
    char limited[4] = "zzz";
    EXPECT_EQ(IEUtils::WideToMultiByte(limited, L"abcdef", 3), 3u);
    EXPECT_EQ(std::string(limited, 3), "abc");

    CZulString head, rest = L"abcdef";
    int shortfall = -1;
    IEUtils::SplitAtAnsiByte(head, rest, 4, shortfall);
    EXPECT_EQ(head, CZulString(L"abcd"));
    EXPECT_EQ(rest, CZulString(L"ef"));
    EXPECT_EQ(shortfall, 0);
    rest = L"ab";
    IEUtils::SplitAtAnsiByte(head, rest, 4, shortfall);
    EXPECT_EQ(head, CZulString(L"ab"));
    EXPECT_EQ(rest, CZulString(L""));
    EXPECT_EQ(shortfall, 2);
}

TEST(IETextUtils, NarrowTextBuffer) {
    CIENarrowText text;
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_STREQ(text.GetData(), "");
    text.Append("bc");
    text.Append(CZulString(L"\u00E9"));
    text.PushFront('a');
    text.Prepend("<<");
    EXPECT_STREQ(text.GetData(), "<<abc\xE9");
    EXPECT_EQ(text.GetLength(), 6);
    text.PadTo(8, '.');
    EXPECT_STREQ(text.GetData(), "<<abc\xE9..");
    text.PadTo(3, '.');
    EXPECT_EQ(text.GetLength(), 8);

    std::vector<char> front;
    EXPECT_EQ(text.CutFront(front, 2), 2);
    EXPECT_EQ(std::string(front.begin(), front.end()), "<<");
    EXPECT_STREQ(text.GetData(), "abc\xE9..");

    CIENarrowText small;
    small.Append("xyz");
    EXPECT_EQ(small.CutFront(front, 5), 3);
    EXPECT_EQ(std::string(front.begin(), front.end()), "xyz");
    EXPECT_TRUE(small.IsEmpty());
    EXPECT_STREQ(small.GetData(), "");
}

TEST(IELineReaders, NarrowAndWideLines) {
    const fs::path dir = zultest::FreshDir("lines");
    zultest::WriteFileBytes(dir / "crlf.txt", "one\r\ntwo\r\n\r\nthree\n\rfour \t\r\n   \r\n");
    EXPECT_EQ(ReadAll(dir / "crlf.txt", false, false), (CIETextList{L"one", L"two", L"", L"three", L"four \t", L""}));
    EXPECT_EQ(ReadAll(dir / "crlf.txt", false, true), (CIETextList{L"one", L"two", L"three", L"four \t", L""}));

    zultest::WriteFileBytes(dir / "wide.txt", Utf16(u"\u00C5a\r\n\r\nb\u20AC"));
    EXPECT_EQ(ReadAll(dir / "wide.txt", true, false), (CIETextList{L"\u00C5a", L"", L"b\u20AC"}));
    EXPECT_EQ(ReadAll(dir / "wide.txt", true, true), (CIETextList{L"\u00C5a", L"b\u20AC"}));

    // A long line comes whole through several chunks.
    const std::string longLine(300, 'x');
    zultest::WriteFileBytes(dir / "long.txt", longLine + "\r\nend");
    const CIETextList lines = ReadAll(dir / "long.txt", false, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].GetLength(), 300);
    EXPECT_EQ(lines[1], CZulString(L"end"));

    zul_util::CZulFile file;
    ASSERT_TRUE(file.Open(W(dir / "crlf.txt")));
    EXPECT_FALSE(IEUtils::IsUnicodeFile(file));
    file.SeekToBegin();
    CZulString chunk;
    EXPECT_TRUE(IEUtils::ReadNarrowChars(file, chunk, 2, false));
    EXPECT_EQ(chunk, CZulString(L"on"));
    EXPECT_TRUE(IEUtils::ReadNarrowChars(file, chunk, -10, false));
    EXPECT_EQ(chunk, CZulString(L"e\n"));
    CZulString trimmed;
    EXPECT_EQ(IEUtils::ReadTrimmedLine(file, trimmed, false, true), CZulString(L"two"));
}

TEST(IELineReaders, AnsiLines) {
    const fs::path dir = zultest::FreshDir("ansi");
    zultest::WriteFileBytes(dir / "a.txt", "caf\xE9\r\nx\r" + std::string(130, 'y'));
    zul_util::CZulFile file;
    ASSERT_TRUE(file.Open(W(dir / "a.txt")));
    CZulString line;
    EXPECT_TRUE(IEUtils::ReadAnsiLine(file, line));
    EXPECT_EQ(line, CZulString(L"caf\u00E9"));
    EXPECT_TRUE(IEUtils::ReadAnsiLine(file, line));
    EXPECT_EQ(line, CZulString(L"x")); // the byte after the CR goes with it
    EXPECT_TRUE(IEUtils::ReadAnsiLine(file, line));
    EXPECT_EQ(line.GetLength(), 128);
    EXPECT_TRUE(IEUtils::ReadAnsiLine(file, line));
    EXPECT_EQ(line, CZulString(L"y"));
    EXPECT_FALSE(IEUtils::ReadAnsiLine(file, line));
}

TEST(IETransferBlocks, BlocksCountersAndChecksums) {
    const CZulString text(L'A', 130);
    CZulString pending, lines;
    EXPECT_TRUE(IEUtils::MakeTransferBlocks(text, pending, lines, true));
    ASSERT_EQ(lines.GetLength(), 2 * (1 + 128 + 1 + 3 + 1 + 2));
    const CZulString first = lines.Left(136);
    const CZulString second = lines.Mid(136);
    EXPECT_EQ(first[0], wchar_t(2));
    EXPECT_EQ(first.Mid(1, 128), CZulString(L'A', 128));
    EXPECT_EQ(first[129], L'0');
    // 128 'A's cancel out; the counter '0' is left.
    EXPECT_EQ(first.Mid(130, 3), CZulString(L"048"));
    EXPECT_EQ(first.Mid(133), CZulString(L"\x03\r\n"));
    EXPECT_EQ(second.Mid(1, 128), CZulString(L"AA") + CZulString(L' ', 126));
    EXPECT_EQ(second[129], L'1');
    EXPECT_EQ(second.Mid(130, 3), CZulString(L"049")); // 'A'^'A'^126 blanks = 0, then '1'
    EXPECT_EQ(pending, CZulString(L"2"));

    // Without flush the rest waits; the counter wraps after '9'.
    pending = L"9";
    lines.Empty();
    EXPECT_TRUE(IEUtils::MakeTransferBlocks(CZulString(L'B', 129), pending, lines, false));
    EXPECT_EQ(lines.GetLength(), 136);
    EXPECT_EQ(lines[129], L'9');
    EXPECT_EQ(pending, CZulString(L"0B"));

    const fs::path dir = zultest::FreshDir("blocks");
    FILE* file = std::fopen((dir / "t.txt").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    pending.Empty();
    EXPECT_NE(IEUtils::WriteTransferBlocks(file, L"xy", pending, true), 0);
    std::fclose(file);
    const std::string bytes = zultest::ReadFileBytes(dir / "t.txt");
    EXPECT_EQ(bytes.size(), 136u);
    EXPECT_EQ(bytes.substr(0, 3), "\x02xy");
}

TEST(IEFolders, ListingFilesAndFolders) {
    const fs::path dir = zultest::FreshDir("list");
    zultest::WriteFileBytes(dir / "a.txt", "a");
    zultest::WriteFileBytes(dir / "b.csv", "b");
    fs::create_directory(dir / "sub");
    std::vector<zul_util::TZulFileEntry> list;
    IEUtils::ListFolder(list, 2, W(dir), nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, CZulString(L"sub"));
    EXPECT_FALSE(IEUtils::IsDotFolder(list[0]));
    IEUtils::ListFolder(list, 1, W(dir), L".txt");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, CZulString(L"a.txt"));
    IEUtils::ListFolder(list, 3, W(dir), nullptr);
    EXPECT_EQ(list.size(), 3u);
    IEUtils::ListFolder(list, 3, W(dir / "missing"), nullptr);
    EXPECT_TRUE(list.empty());
    zul_util::TZulFileEntry dots;
    dots.name = L"..";
    EXPECT_TRUE(IEUtils::IsDotFolder(dots));
    CZulString out;
    EXPECT_EQ(IEUtils::RemoveExtension(out, L"/a/b.c/name.txt"), CZulString(L"/a/b.c/name"));
}
