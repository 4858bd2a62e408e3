// INI settings files: round trips, encodings, malformed input, atomic replacement.
#include <gtest/gtest.h>

#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_ini.h"
#include "baseutil/zul_trace.h"
#include "zul_fs_test_util.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_util;
namespace fs = std::filesystem;
using zultest_fs::HookGuard;
using zultest_fs::W;

namespace {

IniTree SampleTree() {
    IniTree tree;
    SetIniText(tree, L"Settings", L"MenuType", L"1");
    SetIniText(tree, L"Settings", L"LastFirmwareCheck2", L"1702828800.5");
    SetIniText(tree, L"Settings", L"Empty", L"");
    SetIniText(tree, L"settings", L"MenuType", L"2"); // another section: names are exact
    SetIniText(tree, L"Comm", L"Padded", L"  both ends  ");
    SetIniText(tree, L"Comm", L"Quoted", L"\"quoted\"");
    SetIniText(tree, L"Comm", L"Equals", L"a=b;c # d");
    SetIniText(tree, L"Comm", L"Unicode \u00e9", L"\u20ac \u65e5\u672c \U0001F600");
    SetIniText(tree, L"JOB-BACKUP-CFG", L"target-folder", L"\\Storage Card\\Backups");
    SetIniText(tree, L"", L"TopLevel", L"before any section");
    return tree;
}

void ExpectSameTree(const IniTree& a, const IniTree& b) {
    ASSERT_EQ(a.size(), b.size());
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        EXPECT_EQ(ia->first, ib->first);
        EXPECT_EQ(ib->second.name, ib->first);
        EXPECT_EQ(ia->second.keys, ib->second.keys) << ia->first.GetLength();
    }
}

} // namespace

TEST(IniFile, RoundTripKeepsSectionsKeysAndValuesExactly) {
    fs::path dir = zultest::FreshDir();
    CZulString path = W(dir / "VELTRA_Terra.ini");
    IniTree tree = SampleTree();
    ASSERT_TRUE(WriteIniFile(path, tree, 3));
    IniTree back;
    ASSERT_TRUE(ReadIniFile(path, back, 3));
    ExpectSameTree(tree, back);
    // Written again, the file is byte for byte the same.
    std::string first = zultest::ReadFileBytes(dir / "VELTRA_Terra.ini");
    ASSERT_TRUE(WriteIniFile(path, back, 2));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "VELTRA_Terra.ini"), first);
}

TEST(IniFile, WrittenLayout) {
    IniTree tree;
    SetIniInt(tree, L"Settings", L"MenuType", 1);
    SetIniBool(tree, L"Settings", L"BoldFont", true);
    SetIniText(tree, L"Comm", L"BtPortVez", L" 3");
    CZulString text;
    ASSERT_TRUE(FormatIniText(tree, text));
    EXPECT_EQ(text, L"[Comm]\r\nBtPortVez=\" 3\"\r\n\r\n[Settings]\r\nBoldFont=1\r\nMenuType=1\r\n");
    fs::path dir = zultest::FreshDir();
    ASSERT_TRUE(WriteIniFile(W(dir / "a.ini"), tree));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "a.ini"),
              "[Comm]\r\nBtPortVez=\" 3\"\r\n\r\n[Settings]\r\nBoldFont=1\r\nMenuType=1\r\n");
}

TEST(IniFile, ReadsEveryEncodingWithCommentsAndBlanks) {
    fs::path dir = zultest::FreshDir();
    const char16_t u16text[] = u"; comment\r\n[Caf\u00e9]\r\n  key = val\u00fce  \r\n# other\r\n\r\nx=\r\n";
    std::string utf16 = "\xFF\xFE" + std::string(reinterpret_cast<const char*>(u16text), (sizeof u16text) - 2);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"utf16", utf16},
        {"utf8bom",
         "\xEF\xBB\xBF; comment\n[Caf\xC3\xA9]\n  key = val\xC3\xBC"
         "e  \n# other\n\nx=\n"},
        {"utf8",
         "; comment\r\n[Caf\xC3\xA9]\r\nkey=val\xC3\xBC"
         "e\r\n# other\r\n\r\nx=\r\n"},
        {"ansi",
         "; comment\r\n[Caf\xE9]\r\nkey\t=\tval\xFC"
         "e\r\n# other\r\n\r\nx="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zultest::WriteFileBytes(dir / c.name, c.bytes);
        IniTree tree;
        ASSERT_TRUE(ReadIniFile(W(dir / c.name), tree));
        ASSERT_EQ(tree.size(), 1u);
        EXPECT_EQ(tree.begin()->first, L"Caf\u00e9");
        EXPECT_EQ(GetIniTextOr(tree, L"Caf\u00e9", L"key", L"-"), L"val\u00fce");
        CZulString x(L"unchanged");
        EXPECT_TRUE(GetIniText(tree, L"Caf\u00e9", L"x", x));
        EXPECT_EQ(x, L"");
    }
}

TEST(IniFile, MalformedInputGivesAnErrorAndATraceLineButKeepsGoodLines) {
    fs::path dir = zultest::FreshDir();
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* trace;
    } cases[] = {
        {"unclosed", "[A]\nk=1\n[Broken\nlost=1\n[B]\nk=2\n", L"line 3: section line without \"]\""},
        {"noequals", "[A]\nk=1\njust words\n[B]\nk=2\n", L"line 3: line without \"=\""},
        {"emptykey", "[A]\nk=1\n = v\n[B]\nk=2\n", L"line 3: empty key name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zultest::WriteFileBytes(dir / c.name, c.bytes);
        zul_trace::CLogCapture capture;
        IniTree tree;
        EXPECT_FALSE(ReadIniFile(W(dir / c.name), tree));
        ASSERT_EQ(capture.Count(L"malformed ini file"), 1u);
        EXPECT_EQ(capture.Count(c.trace), 1u) << capture.Lines()[0];
        EXPECT_EQ(capture.Count(W(dir / c.name).str()), 1u);
        EXPECT_EQ(GetIniInt(tree, L"A", L"k", 0), 1);
        EXPECT_EQ(GetIniInt(tree, L"B", L"k", 0), 2);
        EXPECT_EQ(tree.size(), 2u); // nothing slipped into section A or a stray section
    }
    // Bytes that are not valid in the file's marked encoding.
    for (std::string bytes : {std::string("\xEF\xBB\xBF[A]\nk=\xFF\n"), std::string("\xFF\xFE[\0A\0]", 7),
                              std::string("\xFF\xFE\x00\xDC", 4)}) {
        zultest::WriteFileBytes(dir / "enc.ini", bytes);
        zul_trace::CLogCapture capture;
        IniTree tree;
        EXPECT_FALSE(ReadIniFile(W(dir / "enc.ini"), tree));
        EXPECT_EQ(capture.Count(L"are not valid"), 1u);
        EXPECT_TRUE(tree.empty());
    }
    zul_trace::CLogCapture capture;
    IniTree tree;
    EXPECT_FALSE(ReadIniFile(W(dir / "missing.ini"), tree));
    EXPECT_FALSE(LoadIniFile(W(dir / "missing.ini"), tree));
    EXPECT_EQ(capture.Count(L"GUARD ERROR: (error) should be true."), 1u);
}

TEST(IniFile, ReadMergesAndTheLastDuplicateWins) {
    IniTree tree;
    SetIniText(tree, L"Keep", L"a", L"1");
    ASSERT_TRUE(ParseIniText(L"[S]\nk=1\nk=2\n[S]\nm=3\n[Keep]\nb=2", tree));
    EXPECT_EQ(GetIniTextOr(tree, L"S", L"k", L""), L"2");
    EXPECT_EQ(GetIniTextOr(tree, L"S", L"m", L""), L"3");
    EXPECT_EQ(GetIniTextOr(tree, L"Keep", L"a", L""), L"1");
    EXPECT_EQ(GetIniTextOr(tree, L"Keep", L"b", L""), L"2");
}

TEST(IniFile, InterruptedWriteLeavesTheOldFileIntact) {
    HookGuard guard;
    fs::path dir = zultest::FreshDir();
    CZulString path = W(dir / "columns.ini");
    IniTree oldTree = SampleTree();
    ASSERT_TRUE(WriteIniFile(path, oldTree, 2));
    std::string before = zultest::ReadFileBytes(dir / "columns.ini");

    IniTree newTree;
    SetIniText(newTree, L"List", L"order", L"1 2 3");
    SetAtomicWriteHook([](const CZulString&) { return false; });
    zul_trace::CLogCapture capture;
    EXPECT_FALSE(WriteIniFile(path, newTree, 2));
    EXPECT_EQ(capture.Count(L"the old file is kept"), 1u);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "columns.ini"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    IniTree back;
    ASSERT_TRUE(ReadIniFile(path, back));
    ExpectSameTree(oldTree, back);

    SetAtomicWriteHook(nullptr);
    EXPECT_TRUE(WriteIniFile(path, newTree, 2));
    back.clear();
    ASSERT_TRUE(ReadIniFile(path, back));
    ExpectSameTree(newTree, back);
}

TEST(IniFile, UnwritableTreesAndPlacesFailWithoutTouchingTheFile) {
    fs::path dir = zultest::FreshDir();
    CZulString path = W(dir / "s.ini");
    ASSERT_TRUE(WriteIniFile(path, SampleTree()));
    std::string before = zultest::ReadFileBytes(dir / "s.ini");
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"S", L"k", L"two\nlines"}, {L"S", L"a=b", L"v"}, {L"S", L" pad", L"v"},
        {L"S", L";k", L"v"},         {L"S", L"[k", L"v"},  {L"a]b", L"k", L"v"},
        {L"S", L"", L"v"},           {L"S\r", L"k", L"v"}, {L"S", L"k", L"bad \xD800"},
    };
    for (const auto& c : cases) {
        IniTree tree;
        SetIniText(tree, c.section, c.key, c.value);
        zul_trace::CLogCapture capture;
        EXPECT_FALSE(WriteIniFile(path, tree)) << CZulString(c.key).GetLength();
        EXPECT_EQ(capture.Count(L"not written"), 1u);
        EXPECT_EQ(zultest::ReadFileBytes(dir / "s.ini"), before);
    }
    EXPECT_FALSE(WriteIniFile(W(dir / "missing" / "s.ini"), SampleTree()));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(IniValues, LookupsAndSetters) {
    IniTree tree;
    SetIniText(tree, L"S", L"int", L"-42");
    SetIniText(tree, L"S", L"big", L"99999999999");
    SetIniText(tree, L"S", L"word", L"12a");
    EXPECT_EQ(tree[L"S"].name, L"S");
    EXPECT_EQ(GetIniInt(tree, L"S", L"int", 7), -42);
    EXPECT_EQ(GetIniInt(tree, L"S", L"big", 7), 7);
    EXPECT_EQ(GetIniInt(tree, L"S", L"word", 7), 7);
    EXPECT_EQ(GetIniInt(tree, L"S", L"missing", 7), 7);
    EXPECT_EQ(GetIniInt(tree, L"s", L"int", 7), 7); // exact section names
    EXPECT_EQ(GetIniInt(tree, L"S", L"INT", 7), 7); // exact key names

    struct BoolCase {
        const wchar_t* text;
        bool def;
        bool expect;
    } bools[] = {
        {L"0", true, false},   {L"1", false, true},   {L"false", true, false}, {L"true", false, true},
        {L"no", true, false},  {L"yes", false, true}, {L"True", false, false}, {L"YES", true, true},
        {L" 1", false, false}, {L"2", true, true},    {L"", true, true},       {L"", false, false},
    };
    for (const auto& b : bools) {
        SetIniText(tree, L"B", L"flag", b.text);
        EXPECT_EQ(GetIniBool(tree, L"B", L"flag", b.def), b.expect) << CZulString(b.text).GetLength();
    }
    EXPECT_TRUE(GetIniBool(tree, L"B", L"missing", true));

    size_t sections = tree.size();
    CZulString text(L"unchanged");
    EXPECT_FALSE(GetIniText(tree, L"Nope", L"k", text));
    EXPECT_FALSE(GetIniText(tree, L"S", L"nope", text));
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(GetIniTextOr(tree, L"Nope", L"k", L"dflt"), L"dflt");
    EXPECT_EQ(tree.size(), sections); // lookups never add

    SetIniInt(tree, L"New", L"n", -1111111111);
    SetIniBool(tree, L"New", L"f", false);
    EXPECT_EQ(GetIniTextOr(tree, L"New", L"n", L""), L"-1111111111");
    EXPECT_EQ(GetIniTextOr(tree, L"New", L"f", L""), L"0");
    SetIniInt(tree, L"New", L"n", 5);
    EXPECT_EQ(GetIniInt(tree, L"New", L"n", 0), 5);
}
