#include <algorithm>
#include <cstring>
#include <fstream>

#include "export_test_util.h"
#include "outwriters/OutJobTexts.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEJobHistory.h"
#include "xchglib/ieUtils/IEImporter.h"

using namespace exporttest;

namespace {

constexpr wchar_t kCmm[] = L"{AD550736-513E-4c55-8455-5FEF5B339179}";
constexpr wchar_t kCr5[] = L"{5F6E7C0E-CE45-4ea2-88FA-C344ADAC0CDB}";
constexpr wchar_t kCredo[] = L"{285EFB43-69EE-43f9-BFA4-1FA98F4C940A}";
constexpr wchar_t kJobHistory[] = L"{6A1813D3-BC6F-4124-A991-4AB55CBB061E}";
constexpr wchar_t kCsvReport[] = L"{5B1E51B1-F49B-4a99-A859-657A7D3B0E29}";

IIEExporter* Factory(CIEData* data, const CZulString& path, const CIEFormat* format) {
    return exportfmt::MakeWriter(data, path, format);
}

int32_t Int32At(const std::string& bytes, size_t at) {
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return static_cast<int32_t>(u);
}

double DoubleAt(const std::string& bytes, size_t at) {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

} // namespace

TEST_F(WriterRun, CmmNamesValuesAndFiles) {
    Dataset().AddObject(MakePoint(L"ABCDEFGHIJKLMNOPQRST", 1000.0, 2000.0, 5.0));
    Dataset().AddObject(MakePoint(L"P12", -1.5, 3.25, kIEUndefinedValue));
    Dataset().AddObject(MakePolyline(L"L", {Vertex(1, 1, 1), Vertex(2, 2, 2)}, false));
    // Only the name's own extension goes; a folder named like it stays.
    fs::create_directories(dir / "a.cor");
    EXPECT_EQ(Run(kCmm, dir / "a.cor" / "job.cor"), IE_SUCCESS);
    EXPECT_EQ(Bytes(dir / "a.cor" / "job.cor"),
              " EFGHIJKLMNOPQRST     2000.0000     1000.0000\r\n"
              " P12" + std::string(13, ' ') + "        3.2500       -1.5000\r\n");
    // A height never given is a blank field, not a number of 300 digits.
    EXPECT_EQ(Bytes(dir / "a.cor" / "job.lev"),
              "EFGHIJKLMNOPQRST        5.0000\r\n"
              "P12" + std::string(13 + 1 + 13, ' ') + "\r\n");
    const std::vector<CZulString> recorded = {W(dir / "a.cor" / "job.cor"), W(dir / "a.cor" / "job.lev")};
    EXPECT_EQ(Data().GetOutputFiles(), recorded);
    EXPECT_EQ(Run(kCmm, dir / "b.COR"), IE_SUCCESS);
    EXPECT_TRUE(fs::exists(dir / "b.cor"));
    EXPECT_TRUE(fs::exists(dir / "b.lev"));
}

TEST_F(WriterRun, Cr5HeaderNumbersAndRecords) {
    Data().GetJobEnvironment().jobTexts[OJT_APPLICATION_NAME] = L"Field";
    Data().GetJobEnvironment().jobTexts[OJT_APPLICATION_VERSION] = L"2.1";
    auto* code = new CIECode(L"ABCDEFGHIJKLMNOPQRS");
    Data().AddCode(code);
    CIEPoint* first = MakePoint(L"12", 10.0, 20.0, 1.5);
    first->AddCode(new CIECodeData(code));
    Dataset().AddObject(first);
    Dataset().AddObject(MakePoint(L"7", 11.0, 21.0, 2.5));
    Dataset().AddObject(MakePolyline(L"L", {Vertex(1, 1, 1), Vertex(2, 2, 2)}, false));
    Dataset().AddObject(MakePoint(L"A", 12.0, 22.0, 3.5));
    EXPECT_EQ(Run(kCr5, dir / "out.cr5"), IE_SUCCESS);
    const std::string bytes = Bytes(dir / "out.cr5");
    ASSERT_EQ(bytes.size(), 38u + 45u * 3u);
    EXPECT_EQ(bytes.substr(0, 30), std::string("Field 2.1") + std::string(21, '\0'));
    EXPECT_EQ(Int32At(bytes, 30), 13);
    EXPECT_EQ(Int32At(bytes, 34), -1);
    const int numbers[] = {12, 7, 13};
    const double north[] = {10.0, 11.0, 12.0};
    for (size_t r = 0; r < 3; ++r) {
        const size_t at = 38 + 45 * r;
        EXPECT_EQ(Int32At(bytes, at), numbers[r]);
        EXPECT_EQ(DoubleAt(bytes, at + 4), north[r]);
        EXPECT_EQ(DoubleAt(bytes, at + 12), north[r] + 10.0);
        EXPECT_EQ(DoubleAt(bytes, at + 20), 1.5 + static_cast<double>(r));
    }
    EXPECT_EQ(bytes.substr(38 + 28, 17), std::string("ABCDEFGHIJKLMNOP") + '\0');
    EXPECT_EQ(bytes.substr(38 + 45 + 28, 17), std::string(17, '\0'));
    // The file is recorded like every other output, so a cancel removes it.
    EXPECT_EQ(Data().GetOutputFiles(), std::vector<CZulString>{W(dir / "out.cr5")});
}

TEST_F(WriterRun, CancelledRunsLeaveNoFiles) {
    Dataset().AddObject(MakePoint(L"1", 1, 1, 1));
    for (const wchar_t* guid : {kCr5, kCmm, kCredo}) {
        const CIEFormat format = MakeFormat(guid);
        g_IECancelRequested = 1;
        EXPECT_EQ(RunExportInCaller(&Data(), W(dir / "out.cor"), &format, Factory), IE_ERROR_CANCELED);
        g_IECancelRequested = 0;
        EXPECT_TRUE(fs::is_empty(dir)) << Narrow(guid);
    }
}

TEST_F(WriterRun, CredoLines) {
    Dataset().AddObject(MakePoint(L"ABCDEFGHIJ", 1000.0, 2000.0, 5.0));
    Dataset().AddObject(MakePoint(L"P2", 1.0, 2.0, kIEUndefinedValue));
    Dataset().AddObject(MakePolyline(L"L", {Vertex(1, 1, 1), Vertex(2, 2, 2)}, false));
    EXPECT_EQ(Run(kCredo, dir / "out.top"), IE_SUCCESS);
    EXPECT_EQ(Bytes(dir / "out.top"),
              "ABCDEFGH 001 1000.000000  2000.000000  5.000000        ABCDEFGHIJ\r\n"
              "P2       001 1.000000     2.000000                     P2\r\n");
}

TEST_F(WriterRun, CsvJobHistory) {
    Dataset().AddObject(MakePoint(L"P1", 1, 1, 1));
    EXPECT_EQ(Run(kJobHistory, dir / "none.csv"), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(fs::exists(dir / "none.csv"));

    std::ofstream(dir / "history.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DrevikJobHistory>\n"
           "<Table><Date>05/06/2024 10:00:00</Date><Type>Note</Type><Content><Text>a,b</Text><Empty></Empty>"
           "<Other>c</Other></Content></Table>\n"
           "<Table><Date>05/06/2024 10:05:00</Date><Type>Note</Type><Content><Text>x</Text></Content></Table>\n"
           "</DrevikJobHistory>\n";
    auto* history = new CIEJobHistory();
    ASSERT_EQ(history->Load(W(dir / "history.xml")), IE_SUCCESS);
    Dataset().SetJobHistory(history);
    EXPECT_EQ(Run(kJobHistory, dir / "out.csv"), IE_SUCCESS);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(Bytes(dir / "out.csv"),
              "1,05/06/2024 10:00:00,Note,Text{a b}Other{c}\r\n"
              "2,05/06/2024 10:05:00,Note,Text{x}\r\n");
}

TEST_F(WriterRun, CsvReportTablesQuoteWhatNeedsIt) {
    auto* first = new CIEStakeoutReport(CIEStakeoutReport::SR_POINT);
    first->AddColumn(L"Point");
    first->AddColumn(L"Cut, fill");
    auto* row = new CIEStakeoutReportRow();
    row->AddCell(L"P1", 1);
    row->AddCell(L"say \"hi\"", 1);
    first->AddRow(row);
    first->AddRow(new CIEStakeoutReportRow());
    auto* second = new CIEStakeoutReport(CIEStakeoutReport::SR_LINE);
    second->AddColumn(L"Line");
    auto* lineRow = new CIEStakeoutReportRow();
    lineRow->AddCell(L"two\r\nlines", 1);
    second->AddRow(lineRow);
    Dataset().AddStakeoutReport(first);
    Dataset().AddStakeoutReport(second);
    EXPECT_EQ(Run(kCsvReport, dir / "out.csv"), IE_SUCCESS);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(Bytes(dir / "out.csv"),
              "Point,\"Cut, fill\"\r\nP1,\"say \"\"hi\"\"\"\r\n\r\n"
              "Line\r\n\"two\r\nlines\"\r\n");
}
