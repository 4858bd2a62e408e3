#include <gtest/gtest.h>

#include "CustomTextImporter.h"
#include "importfmt_test_util.h"
#include "xchglib/ieObjects/IEGPSRawData.h"

namespace {

using namespace ifmt;

class ReaderConventions : public ReaderRun {
protected:
    void TearDown() override {
        importfmt::SetFreeMemoryQuery(nullptr);
        ReaderRun::TearDown();
    }
};

// A text-file reader that only counts whether it was asked to read.
class CountingTextReader : public CTextFileImporter {
public:
    using CTextFileImporter::CTextFileImporter;
    int ReadAll(CIETextFile&) override {
        ++reads;
        return IE_SUCCESS;
    }
    int reads = 0;
};

TEST_F(ReaderConventions, AMissingInputFileGivesCannotOpenWithoutReading) {
    CIEData run(settings);
    const CIEFormat format = MakeFormat(kCustomText);
    CountingTextReader reader(&run, Path("missing.txt"), &format);
    EXPECT_EQ(reader.Execute(), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_EQ(reader.reads, 0);
    // Even a cancelled run tells that the file was not there.
    g_IECancelRequested = 1;
    EXPECT_EQ(reader.Execute(), IE_ERROR_CANNOT_OPEN_FILE);
    g_IECancelRequested = 0;
    for (const wchar_t* guid : {kCustomText, kNez, kHrn4, kGt, kApa}) {
        EXPECT_EQ(RunFile(guid, Path("missing.txt")), IE_ERROR_CANNOT_OPEN_FILE);
        EXPECT_EQ(ObjectCount(), 0);
    }
}

TEST_F(ReaderConventions, EveryLineMalformedGivesFormatIncorrectAndOnlyEmptyLinesNoObjects) {
    SetRunLayout({0, 1, 2, 3});
    const struct {
        const char* content;
        int result;
    } cases[] = {
        {"P1,abc,2,3\r\nP2,1,x,3\r\nP3\r\n", IE_ERROR_INCORRECT_FILE_FORMAT},
        {"\r\n\r\n\r\n", IE_ERROR_NO_OBJECTS},
        {"", IE_ERROR_NO_OBJECTS},
        {"P1,1,2,3\r\nP2,x,2,3\r\n", IE_WARN_RECORD_FORMAT},
        {"P1,1,2,3\r\nP2,1,2,3\r\n", IE_SUCCESS},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(kCustomText, c.content), c.result) << c.content;
    // The point files of the other readers follow the same results.
    EXPECT_EQ(Run(kNez, "P1,a,b\r\nP2,c,d\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(Run(kNez, ""), IE_ERROR_NO_OBJECTS);
    EXPECT_EQ(Run(kApa, ""), IE_ERROR_NO_OBJECTS);
}

TEST_F(ReaderConventions, TextWhoseEncodingIsBrokenIsAWrongFileNotAMissingOne) {
    SetRunLayout({0, 1, 2, 3});
    // A UTF-16 mark followed by half a character and a lone surrogate.
    const std::string broken("\xFF\xFE" "P\0" "1\0" "\x00\xD8" ",\0" "1", 11);
    EXPECT_EQ(Run(kCustomText, broken), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(), 0);
}

// Cancels the run while the third line is parsed.
class CancellingReader : public CCustomTextImporter {
public:
    using CCustomTextImporter::CCustomTextImporter;
    int ParseLine(const TIETextFileLayout& layout, const CZulString& line, CIEObject*& out) override {
        if (++lines == 3) g_IECancelRequested = 1;
        return CCustomTextImporter::ParseLine(layout, line, out);
    }
    int lines = 0;
};

TEST_F(ReaderConventions, ACancelledTextReaderEndsCancelledAndKeepsWhatItRead) {
    SetRunLayout({0, 1, 2, 3});
    CIEData run(settings);
    const CIEFormat format = MakeFormat(kCustomText);
    CancellingReader reader(&run, Write("P1,1,1,1\r\nP2,2,2,2\r\nP3,3,3,3\r\nP4,4,4,4\r\nP5,5,5,5\r\n"), &format);
    EXPECT_EQ(reader.Execute(), IE_ERROR_CANCELED);
    EXPECT_EQ(reader.lines, 3);
    EXPECT_EQ(run.GetCurrentDataset()->GetObjectCount(), 3);
}

int g_memoryChecks = 0;
uint64_t g_freeBytes = 0;
uint64_t CountedFreeMemory() {
    ++g_memoryChecks;
    return g_freeBytes;
}

std::string NumberedPoints(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "P" + std::to_string(i) + "," + std::to_string(i) + ",1,1\r\n";
    return text;
}

TEST_F(ReaderConventions, MemoryIsAskedAfterEvery1001RecordsAndTooLittleEndsTheRun) {
    SetRunLayout({0, 1, 2, 3});
    importfmt::SetFreeMemoryQuery(&CountedFreeMemory);
    const std::string file = NumberedPoints(2500);

    g_memoryChecks = 0;
    g_freeBytes = importfmt::kMinFreeMemory;
    EXPECT_EQ(Run(kCustomText, file), IE_SUCCESS);
    EXPECT_EQ(g_memoryChecks, 2);
    EXPECT_EQ(ObjectCount(), 2500);

    g_memoryChecks = 0;
    g_freeBytes = importfmt::kMinFreeMemory - 1;
    EXPECT_EQ(Run(kCustomText, file), IE_ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(g_memoryChecks, 1);
    EXPECT_EQ(ObjectCount(), 1001);
}

TEST_F(ReaderConventions, RunningOutOfMemoryEndsTheRunNotTheProgram) {
    EXPECT_EQ(importfmt::RunGuarded([]() -> int { throw std::bad_alloc(); }), IE_ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(importfmt::RunGuarded([] { return IE_WARN_RECORD_FORMAT; }), IE_WARN_RECORD_FORMAT);
}

TEST_F(ReaderConventions, SplitFieldsByTheLayout) {
    TIETextFileLayout delimited;
    delimited.columns.resize(3);
    TIETextFileLayout fixed;
    fixed.fixedWidth = true;
    fixed.columns.resize(3);
    for (auto& column : fixed.columns) column.width = 4;
    const struct {
        const TIETextFileLayout* layout;
        const wchar_t* line;
        CIETextList fields;
    } cases[] = {
        {&delimited, L"1,2,", {L"1", L"2", L""}},
        {&delimited, L"1,2", {L"1", L"2"}},
        {&delimited, L" \"a,b\" ,c,d", {L"a,b", L"c", L"d"}},
        {&fixed, L"ab  cd", {L"ab", L"cd", L""}},
        {&fixed, L"", {L"", L"", L""}},
    };
    for (const auto& c : cases) {
        CIETextList fields;
        SplitFields(*c.layout, c.line, fields);
        EXPECT_EQ(fields, c.fields) << zul_text::ToNarrow(c.line).GetString();
    }
}

TEST_F(ReaderConventions, ObjectPositionOfAGnssPointIsItsGridStationWhenItHasOne) {
    CIEGPSPosition gnss;
    EXPECT_EQ(GetObjectPosition(&gnss), &gnss.GetStation());
    auto* grid = new CIEStation();
    gnss.SetGridPosition(grid);
    EXPECT_EQ(GetObjectPosition(&gnss), grid);
    CIEPoint point;
    EXPECT_EQ(GetObjectPosition(&point), &point.GetStation());
    CIEPolyLine line;
    EXPECT_EQ(GetObjectPosition(&line), nullptr);
}

TEST_F(ReaderConventions, HeaderLines) {
    const struct {
        const wchar_t* line;
        bool header;
        bool layout;
        wchar_t separator;
        std::vector<int> ids;
    } cases[] = {
        {L"Header>> Delimiter(;) FileFormat(Name,Northing,Easting,Ht) <<", true, true, L';', {0, 96, 97, 3}},
        {L"Header>> Delimiter(,) FileFormat(Name,Lat(North),Lon(East)) <<", true, true, L',', {0, 1, 2}},
        {L"Header>> Delimiter(;) FileFormat(Name,Nothing) <<", true, false, 0, {}},
        {L"Header>> Delimiter(;;) FileFormat(Name) <<", true, false, 0, {}},
        {L"Header>> FileFormat(Name) <<", true, false, 0, {}},
        {L"Header>> Delimiter(;) FileFormat(Name <<", true, false, 0, {}},
        {L"Header>> Delimiter(;) FileFormat() <<", true, false, 0, {}},
        {L"<<", false, false, 0, {}},
        {L"P1,1,2,3", false, false, 0, {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TIETextFileLayout> layout;
        EXPECT_EQ(ParseCustomTextHeader(c.line, layout), c.header) << zul_text::ToNarrow(c.line).GetString();
        ASSERT_EQ(layout != nullptr, c.layout) << zul_text::ToNarrow(c.line).GetString();
        if (!layout) continue;
        EXPECT_EQ(static_cast<wchar_t>(layout->separator), c.separator);
        std::vector<int> ids;
        for (const auto& column : layout->columns) ids.push_back(column.first);
        EXPECT_EQ(ids, c.ids);
        EXPECT_FALSE(layout->fixedWidth);
    }
}

} // namespace
