// Byte files, mappings, text files with encodings, stream writers, atomic writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "zul_fs_test_util.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
using namespace zul_util;
namespace fs = std::filesystem;
using zultest_fs::HookGuard;
using zultest_fs::W;

namespace {

std::vector<CZulString> AllLines(CZulTextFile& f) {
    std::vector<CZulString> lines;
    CZulString line;
    while (f.ReadLine(line)) lines.push_back(line);
    EXPECT_TRUE(line.IsEmpty());
    return lines;
}

} // namespace

TEST(ZulFile, OpenFlagsReadWriteSeek) {
    fs::path dir = zultest::FreshDir();
    CZulString path = W(dir / "data.bin");
    CZulFile file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Open(path, 33)); // missing
    EXPECT_EQ(file.Read(nullptr, 0), 0u);
    EXPECT_FALSE(file.Write("x", 1));

    ASSERT_TRUE(file.Open(path, 66));
    EXPECT_TRUE(file.Write("0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 10);
    EXPECT_EQ(file.GetLength(), 10);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 0u); // opened for writing only
    file.Close();

    ASSERT_TRUE(file.Open(path, 33));
    EXPECT_EQ(file.Seek(3), 3);
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "3456");
    EXPECT_EQ(file.Seek(-2, ZUL_SEEK_END), 8);
    EXPECT_EQ(file.Read(buf, 16), 2u); // short read at the end
    EXPECT_EQ(file.Read(buf, 16), 0u); // then 0
    EXPECT_TRUE(file.SeekToBegin());
    EXPECT_EQ(file.Read(buf, 1), 1u);
    EXPECT_EQ(buf[0], '0');
    EXPECT_FALSE(file.Write("x", 1)); // opened for reading only
    EXPECT_EQ(file.Seek(-1), -1);
    file.Close();

    // 66 empties an existing file; Create gives read and write.
    ASSERT_TRUE(file.Create(path));
    EXPECT_EQ(file.GetLength(), 0);
    EXPECT_TRUE(file.Write("abc", 3));
    EXPECT_TRUE(file.SeekToBegin());
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_TRUE(file.SetLength(1));
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ(file.GetLength(), 1);
    EXPECT_FALSE(file.Open(W(dir), 33)); // a folder is not a file
    EXPECT_FALSE(file.IsOpen());
}

TEST(ZulFile, HandleOpenCreatesWithoutEmptying) {
    fs::path dir = zultest::FreshDir();
    CZulString path = W(dir / "db.sqlite");
    int h = OpenFileHandle(path, 865);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(CommitFileHandle(h));
    CloseFileHandle(h);
    EXPECT_TRUE(fs::exists(dir / "db.sqlite"));
    zultest::WriteFileBytes(dir / "db.sqlite", "keep");
    h = OpenFileHandle(path, 865);
    ASSERT_GE(h, 0);
    CloseFileHandle(h);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "db.sqlite"), "keep");
    EXPECT_FALSE(CommitFileHandle(-1));
    EXPECT_EQ(OpenFileHandle(W(dir / "no" / "x"), 33), -1);

    EXPECT_TRUE(WriteFile(W(dir / "w.bin"), "\x00\x01\x02", 3));
    std::string bytes;
    ASSERT_TRUE(ReadFile(W(dir / "w.bin"), bytes));
    EXPECT_EQ(bytes, std::string("\x00\x01\x02", 3));
    EXPECT_FALSE(WriteFile(W(dir / "no" / "w.bin"), "x", 1));
}

TEST(ZulMappedFile, MapsWholeFilesPartsAndEmptyFiles) {
    fs::path dir = zultest::FreshDir();
    std::string content(10000, 'a');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 26);
    zultest::WriteFileBytes(dir / "script.sql", content);
    zultest::WriteFileBytes(dir / "empty", "");

    CZulMappedFile map;
    ASSERT_TRUE(map.Open(W(dir / "script.sql"), 0, 0, 0, 0, 1));
    ASSERT_EQ(map.GetSize(), content.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.GetData()), map.GetSize()), content);
    // A part that does not start on a page boundary.
    ASSERT_TRUE(map.Open(W(dir / "script.sql"), 5000, 7));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.GetData()), 7), content.substr(5000, 7));
    EXPECT_FALSE(map.Open(W(dir / "script.sql"), 9990, 20)); // beyond the end
    EXPECT_FALSE(map.IsOpen());

    ASSERT_TRUE(map.Open(W(dir / "empty")));
    EXPECT_TRUE(map.IsOpen());
    EXPECT_EQ(map.GetSize(), 0u);
    map.Close();
    EXPECT_FALSE(map.Open(W(dir / "missing")));
    EXPECT_FALSE(map.Open(W(dir / "script.sql"), 0, 0, 0, 0, 0)); // writable mappings are not made
}

TEST(TextEncoding, DetectionFromMarksAndContent) {
    struct Case {
        std::string bytes;
        EZulTextEncoding enc;
    } cases[] = {
        {"\xFF\xFE"
         "a\0",
         ZUL_ENC_UTF16LE},
        {"\xFE\xFF\0a", ZUL_ENC_UTF16BE},
        {"\xEF\xBB\xBF"
         "abc",
         ZUL_ENC_UTF8_BOM},
        {"caf\xC3\xA9", ZUL_ENC_UTF8},
        {"caf\xE9", ZUL_ENC_ANSI},
        {"plain", ZUL_ENC_ANSI},
        {"\xC0\xAF", ZUL_ENC_ANSI},     // overlong form is not UTF-8
        {"\xED\xA0\x80", ZUL_ENC_ANSI}, // encoded surrogate is not UTF-8
        {"", ZUL_ENC_ANSI},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectTextEncoding(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.enc)
            << c.bytes;
    }
    EXPECT_TRUE(IsUnicodeEncoding(ZUL_ENC_UTF16LE));
    EXPECT_TRUE(IsUnicodeEncoding(ZUL_ENC_UTF16BE));
    EXPECT_FALSE(IsUnicodeEncoding(ZUL_ENC_UTF8_BOM));
    EXPECT_TRUE(IsAltEncoding(ZUL_ENC_UTF8));
    EXPECT_FALSE(IsAltEncoding(ZUL_ENC_ANSI));

    fs::path dir = zultest::FreshDir();
    zultest::WriteFileBytes(dir / "u16.txt", std::string("\xFF\xFE"
                                                         "A\0",
                                                         4));
    CZulFile file;
    ASSERT_TRUE(file.Open(W(dir / "u16.txt")));
    EXPECT_EQ(GetTextEncoding(file), ZUL_ENC_UTF16LE);
    EXPECT_EQ(file.GetPosition(), 2); // just after the mark
}

TEST(ZulTextFile, ReadsLinesInEveryEncoding) {
    fs::path dir = zultest::FreshDir();
    std::u16string u16 = u"P1,caf\u00e9\r\n\r\nP2,\u20ac\r\nlast";
    std::string utf16(reinterpret_cast<const char*>(u16.data()), u16.size() * 2);
    struct Case {
        const char* name;
        std::string bytes;
        EZulTextEncoding enc;
        const wchar_t* second; // the first line's field
    } cases[] = {
        {"utf16", "\xFF\xFE" + utf16, ZUL_ENC_UTF16LE, L"caf\u00e9"},
        {"utf8bom", "\xEF\xBB\xBFP1,caf\xC3\xA9\r\n\r\nP2,\xE2\x82\xAC\r\nlast", ZUL_ENC_UTF8_BOM, L"caf\u00e9"},
        {"utf8", "P1,caf\xC3\xA9\n\nP2,\xE2\x82\xAC\nlast", ZUL_ENC_UTF8, L"caf\u00e9"},
        {"ansi", "P1,caf\xE9\r\n\r\nP2,\x80\r\nlast", ZUL_ENC_ANSI, L"caf\u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zultest::WriteFileBytes(dir / c.name, c.bytes);
        CZulTextFile f(512);
        ASSERT_TRUE(f.Open(W(dir / c.name)));
        EXPECT_EQ(f.GetEncoding(), c.enc);
        auto lines = AllLines(f);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], CZulString(L"P1,") + c.second);
        EXPECT_EQ(lines[1], L"");
        EXPECT_EQ(lines[2], L"P2,\u20ac");
        EXPECT_EQ(lines[3], L"last");
        EXPECT_TRUE(f.IsEof());
        f.Rewind();
        EXPECT_FALSE(f.IsEof());
        CZulString first;
        EXPECT_TRUE(f.ReadLine(first));
        EXPECT_EQ(first, lines[0]);
    }
    // A lone CR ends a line only when asked.
    zultest::WriteFileBytes(dir / "cr", "a\rb\r\nc");
    CZulTextFile f;
    ASSERT_TRUE(f.Open(W(dir / "cr")));
    CZulString line;
    EXPECT_TRUE(f.ReadLine(line, true));
    EXPECT_EQ(line, L"a");
    f.Rewind();
    EXPECT_TRUE(f.ReadLine(line, false));
    EXPECT_EQ(line, L"a\rb");
    EXPECT_FALSE(f.Open(W(dir / "missing")));
    EXPECT_FALSE(f.IsOpen());
}

TEST(ZulTextFile, InvalidEncodingsAreRefusedClearly) {
    fs::path dir = zultest::FreshDir();
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* error;
    } cases[] = {
        {"odd",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         L"invalid UTF-16 text"},
        {"surrogate",
         std::string("\xFF\xFE\x00\xD8"
                     "a\0",
                     6),
         L"invalid UTF-16 text"},
        {"badutf8",
         "\xEF\xBB\xBF"
         "ok\xFF\xFE"
         "x",
         L"invalid UTF-8 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zultest::WriteFileBytes(dir / c.name, c.bytes);
        zul_trace::CLogCapture capture;
        CZulTextFile f;
        EXPECT_FALSE(f.Open(W(dir / c.name)));
        EXPECT_EQ(f.GetError(), c.error);
        EXPECT_EQ(capture.Count(c.error), 1u);
        CZulString line(L"x");
        EXPECT_FALSE(f.ReadLine(line));
        EXPECT_TRUE(line.IsEmpty());
    }
}

TEST(ZulTextFile, WritesAndReadsBack) {
    fs::path dir = zultest::FreshDir();
    for (auto enc : {ZUL_ENC_UTF8, ZUL_ENC_UTF8_BOM, ZUL_ENC_UTF16LE, ZUL_ENC_UTF16BE, ZUL_ENC_ANSI}) {
        SCOPED_TRACE(static_cast<int>(enc));
        CZulString path = W(dir / ("out" + std::to_string(enc)));
        CZulTextFile w;
        ASSERT_TRUE(w.Create(path, enc));
        EXPECT_TRUE(w.WriteLine(L"Name,Temp \u00b0C"));
        EXPECT_TRUE(w.Write(L"end"));
        EXPECT_FALSE(w.Write(CZulString(L"bad\xDC00")));
        w.Close();
        CZulTextFile r;
        ASSERT_TRUE(r.Open(path));
        EXPECT_EQ(r.GetEncoding(), enc);
        auto lines = AllLines(r);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], L"Name,Temp \u00b0C");
        EXPECT_EQ(lines[1], L"end");
    }
    std::string u16 = zultest::ReadFileBytes(dir / ("out" + std::to_string(ZUL_ENC_UTF16LE)));
    EXPECT_EQ(u16.substr(0, 4), std::string("\xFF\xFEN\0", 4));
}

TEST(WriteString, WritesOneBytePerCharacterToStreams) {
    fs::path dir = zultest::FreshDir();
    FILE* f = OpenFileStream(W(dir) + L"\\report.txt", "wb+");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(WriteString(f, CZulString(L"P1,12.5,\u00b0\u20ac\r\n")));
    EXPECT_TRUE(WriteString(f, L""));
    // Characters the page lacks, a lone surrogate too, become '?'.
    EXPECT_TRUE(WriteString(f, CZulString(L"\u03a9x\xD800")));
    std::fclose(f);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "report.txt"), "P1,12.5,\xB0\x80\r\n?x?");
    EXPECT_FALSE(WriteString(nullptr, L"x"));

    f = OpenFileStream(W(dir / "prepared.txt"), "wb+");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(PrepareOutputFile(f));
    EXPECT_TRUE(WriteStringEx(f, L"22 \u00b0C\r\n"));
    EXPECT_FALSE(WriteStringEx(f, CZulString(L"x\xD800")));
    std::fclose(f);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "prepared.txt"),
              "\xEF\xBB\xBF"
              "22 \xC2\xB0"
              "C\r\n");
    // Read-only stream: the write fails.
    f = OpenFileStream(W(dir / "prepared.txt"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(WriteString(f, L"x"));
    std::fclose(f);
    EXPECT_EQ(OpenFileStream(W(dir / "none" / "x"), "wb+"), nullptr);
}

TEST(AtomicWrite, InterruptedWriteKeepsTheOldFile) {
    HookGuard guard;
    fs::path dir = zultest::FreshDir();
    CZulString path = W(dir / "settings.ini");
    ASSERT_TRUE(WriteFileAtomic(path, "old", 3));
    fs::permissions(dir / "settings.ini", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    int calls = 0;
    SetAtomicWriteHook([&](const CZulString& target) {
        ++calls;
        EXPECT_EQ(target, path);
        // The complete new content sits in a temporary file beside the target.
        int temps = 0;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "settings.ini") {
                ++temps;
                EXPECT_EQ(zultest::ReadFileBytes(e.path()), "new content");
            }
        EXPECT_EQ(temps, 1);
        return false;
    });
    EXPECT_FALSE(WriteFileAtomic(path, "new content", 11));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "settings.ini"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    SetAtomicWriteHook(nullptr);
    EXPECT_TRUE(WriteFileAtomic(path, "new content", 11));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "settings.ini"), "new content");
    EXPECT_EQ(fs::status(dir / "settings.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Through a link the linked file is replaced; a missing folder fails.
    fs::create_symlink(dir / "settings.ini", dir / "link.ini");
    EXPECT_TRUE(WriteFileAtomic(W(dir / "link.ini"), "via link", 8));
    EXPECT_TRUE(fs::is_symlink(dir / "link.ini"));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "settings.ini"), "via link");
    EXPECT_FALSE(WriteFileAtomic(W(dir / "missing" / "x.ini"), "x", 1));
    EXPECT_FALSE(WriteFileAtomic(W(dir), "x", 1));
}
