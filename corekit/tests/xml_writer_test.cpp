#include "corekit/zul_xml_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

CZulString Wide(const fs::path& p) { return zul_text::FromUtf8(p.string()); }

// ASCII text as UTF-16LE bytes.
std::string U16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

const std::string kMark = "\xFF\xFE";
const std::string kDeclaration = "<?xml version=\"1.0\"?>\r\n";

// The checksum of a history text: each character's low byte XORed into byte k of the
// word, k running 0..3 round, from `seed` at position `position`.
uint32_t CheckSumOf(const std::string& ascii, uint32_t seed = ZUL_JOB_HISTORY_CHECKSUM_SEED, size_t position = 0) {
    for (unsigned char c : ascii) {
        seed ^= static_cast<uint32_t>(c) << (8 * (position % 4));
        ++position;
    }
    return seed;
}

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", v);
    return buf;
}

std::string CheckSumLine(uint32_t v) { return "<CheckSum>" + Hex(v) + "</CheckSum>\r\n"; }

fs::path HistoryFile() { return zultest::FreshDir() / "jobhistory.xml"; }

} // namespace

TEST(JobHistory, NewFileLayout) {
    const fs::path file = HistoryFile();
    {
        CXMLWriter writer;
        bool created = false;
        ASSERT_TRUE(writer.OpenHistory(Wide(file), &created));
        EXPECT_TRUE(created);
        writer.WriteElement(L"Opened", L"2024-05-01");
        writer.OpenElement(L"Session");
        writer.OpenElement(L"Empty");
        writer.CloseElement();
        writer.WriteElement(L"Point", L"P1");
        writer.CloseElement();
        writer.WriteCheckSum();
        writer.CloseElement();
        EXPECT_EQ(writer.GetDepth(), 0);
    }
    const std::string body = kDeclaration +
                             "<DrevikJobHistory>\r\n"
                             " <Opened>2024-05-01</Opened>\r\n"
                             " <Session>\r\n"
                             "  <Empty></Empty>\r\n"
                             "  <Point>P1</Point>\r\n"
                             "</Session>\r\n";
    EXPECT_EQ(zultest::ReadFileBytes(file),
              kMark + U16(body + CheckSumLine(CheckSumOf(body)) + "</DrevikJobHistory>\r\n"));
}

TEST(JobHistory, ReopeningCarriesTheChecksumOn) {
    const fs::path file = HistoryFile();
    {
        CXMLWriter writer;
        ASSERT_TRUE(writer.OpenHistory(Wide(file), nullptr));
        writer.WriteElement(L"Event", L"first");
        writer.WriteCheckSum();
        writer.CloseElement();
    }
    const std::string first = kDeclaration + "<DrevikJobHistory>\r\n <Event>first</Event>\r\n";
    const std::string firstWhole = first + CheckSumLine(CheckSumOf(first));
    {
        CXMLWriter writer;
        bool created = true;
        ASSERT_TRUE(writer.OpenHistory(Wide(file), &created));
        EXPECT_FALSE(created);
        EXPECT_EQ(writer.GetDepth(), 1);
        writer.WriteCheckSum();
        writer.CloseElement();
    }
    // As if both openings had been written in one go.
    EXPECT_EQ(zultest::ReadFileBytes(file),
              kMark + U16(firstWhole + CheckSumLine(CheckSumOf(firstWhole)) + "</DrevikJobHistory>\r\n"));
}

TEST(JobHistory, AFileWithoutClosingTagIsAppendedAtItsEnd) {
    const fs::path file = HistoryFile();
    const std::string before = kDeclaration + "<DrevikJobHistory>\r\n <E>a</E>\r\n";
    const std::string old = before + "<CheckSum>1A2B</CheckSum>\r\n <E>b</E>\r\n";
    zultest::WriteFileBytes(file, kMark + U16(old));
    {
        CXMLWriter writer;
        ASSERT_TRUE(writer.OpenHistory(Wide(file), nullptr));
        writer.WriteElement(L"E", L"c");
        writer.WriteCheckSum();
        writer.CloseElement();
    }
    // The short checksum seeds the running one from where its element stood.
    const std::string tail = old.substr(before.size()) + " <E>c</E>\r\n";
    const uint32_t expected = CheckSumOf(tail, 0x1A2B, before.size());
    EXPECT_EQ(zultest::ReadFileBytes(file),
              kMark + U16(old + " <E>c</E>\r\n" + CheckSumLine(expected) + "</DrevikJobHistory>\r\n"));
}

TEST(JobHistory, AFileWithoutChecksumIsSummedAnew) {
    const fs::path file = HistoryFile();
    const std::string old = kDeclaration + "<DrevikJobHistory>\r\n <E>a</E>\r\n";
    zultest::WriteFileBytes(file, kMark + U16(old + "</DrevikJobHistory>\r\n"));
    zul_trace::CLogCapture log;
    {
        CXMLWriter writer;
        ASSERT_TRUE(writer.OpenHistory(Wide(file), nullptr));
        writer.WriteCheckSum();
        writer.CloseElement();
    }
    EXPECT_EQ(log.Count(L"XMLWriter"), 1u);
    EXPECT_EQ(zultest::ReadFileBytes(file),
              kMark + U16(old + CheckSumLine(CheckSumOf(old)) + "</DrevikJobHistory>\r\n"));
}

TEST(JobHistory, AnOpeningThatEndsEarlyLeavesNoStaleTail) {
    const fs::path file = HistoryFile();
    const std::string old = kDeclaration + "<DrevikJobHistory>\r\n <E>a</E>\r\n" +
                            CheckSumLine(CheckSumOf(kDeclaration + "<DrevikJobHistory>\r\n <E>a</E>\r\n"));
    zultest::WriteFileBytes(file, kMark + U16(old + "</DrevikJobHistory>\r\n"));
    {
        CXMLWriter writer;
        ASSERT_TRUE(writer.OpenHistory(Wide(file), nullptr));
        writer.WriteElement(L"E", L"b");
        // The job ends without its checksum and closing tag.
    }
    EXPECT_EQ(zultest::ReadFileBytes(file), kMark + U16(old + " <E>b</E>\r\n"));
}

TEST(JobHistory, NothingIsWrittenWhileClosed) {
    CXMLWriter writer;
    writer.WriteElement(L"E", L"x");
    writer.WriteCheckSum();
    EXPECT_EQ(writer.GetCheckSum(), ZUL_JOB_HISTORY_CHECKSUM_SEED);
    // A folder in the way: the file cannot be opened.
    const fs::path folder = zultest::FreshDir() / "jobhistory.xml";
    fs::create_directories(folder);
    bool created = true;
    EXPECT_FALSE(writer.OpenHistory(Wide(folder), &created));
}
