#include <new>

#include "Exporters/Hrn5RawDataExporter.h"
#include "baseutil/zul_memory.h"
#include "export_test_util.h"
#include "outwriters/RawDataGenerators.h"
#include "xchglib/ieObjects/IETSRawData.h"
#include "xchglib/ieUtils/IEFileUtils.h"
#include "xchglib/ieUtils/IEImporter.h"

using namespace exporttest;

namespace {

constexpr wchar_t kHrn5Raw[] = L"{5A9E50A7-90DA-451c-B2DC-9ED3C6F6052E}";

IIEExporter* Factory(CIEData* data, const CZulString& path, const CIEFormat* format) {
    return exportfmt::MakeWriter(data, path, format);
}

IIERawDataInterface* Station(const CZulString& name, double height) {
    auto* station = new CIETSRawStn();
    station->SetName(name);
    station->SetHeight(height);
    return station;
}

IIERawDataInterface* SideShot(const CZulString& name, int measurementType) {
    auto* shot = new CIETSRawSS();
    shot->SetName(name);
    shot->SetHeight(1.5);
    CIETSRawData measurement(measurementType);
    measurement.SetValue(0, 45.0);
    measurement.SetValue(1, 90.0);
    measurement.SetValue(2, 12.345);
    shot->SetMeasurement(&measurement);
    return shot;
}

// Every line one block: STX, 128 characters, the digit, the check of the 129 before it
// as three digits, ETX, CR LF. Returns the digits in file order.
std::string CheckBlocks(const std::string& bytes) {
    std::string digits;
    EXPECT_EQ(bytes.size() % 136, 0u);
    for (size_t at = 0; at + 136 <= bytes.size(); at += 136) {
        const std::string line = bytes.substr(at, 136);
        EXPECT_EQ(line[0], '\x02');
        EXPECT_EQ(line.substr(133), "\x03\r\n");
        int check = 0;
        for (size_t i = 1; i <= 129; ++i) check ^= static_cast<unsigned char>(line[i]);
        char expected[4];
        std::snprintf(expected, sizeof expected, "%03d", check);
        EXPECT_EQ(line.substr(130, 3), expected) << "block " << at / 136;
        digits += line[129];
    }
    return digits;
}

} // namespace

TEST_F(WriterRun, Hrn5EmptyRawDataGivesTheHeaderInBlocks) {
    Dataset();
    EXPECT_EQ(Run(kHrn5Raw, dir / "a.hrn5"), IE_SUCCESS);
    EXPECT_EQ(steps, 2);
    const std::string empty = Bytes(dir / "a.hrn5");
    EXPECT_EQ(CheckBlocks(empty), "0");
    Dataset().SetRawData(new CIERawData());
    EXPECT_EQ(Run(kHrn5Raw, dir / "b.hrn5"), IE_SUCCESS);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Bytes(dir / "b.hrn5"), empty);
}

TEST_F(WriterRun, Hrn5BlocksCountTheirDigitsRound) {
    auto* raw = new CIERawData();
    raw->AddRecord(Station(L"STATION123", 1.6));
    for (int i = 0; i < 30; ++i) raw->AddRecord(SideShot(CZulString(L"P") + std::to_wstring(i).c_str(), 0));
    Dataset().SetRawData(raw);
    EXPECT_EQ(Run(kHrn5Raw, dir / "a.hrn5"), IE_SUCCESS);
    EXPECT_EQ(steps, 31 + 2);
    const std::string bytes = Bytes(dir / "a.hrn5");
    const std::string digits = CheckBlocks(bytes);
    EXPECT_EQ(digits, "0123456789012");
    // A station name keeps its first 8 characters.
    EXPECT_NE(bytes.find("STATION1"), std::string::npos);
    EXPECT_EQ(bytes.find("STATION12"), std::string::npos);
}

TEST(TransferBlocks, BlankBlocksCarryTheCheckOfTheirDigit) {
    struct Case {
        const wchar_t* pending;
        const char* check;
    };
    for (const Case& c : {Case{L"1", "049"}, Case{L"0", "048"}}) {
        CZulString pending = c.pending, lines;
        ASSERT_TRUE(IEUtils::MakeTransferBlocks(CZulString(), pending, lines, true));
        ASSERT_EQ(lines.GetLength(), 136);
        EXPECT_EQ(Narrow(lines.Mid(1, 128)), std::string(128, ' '));
        EXPECT_EQ(Narrow(lines.Mid(129, 4)), Narrow(c.pending) + c.check);
    }
}

TEST_F(WriterRun, Hrn5OffsetSightsWriteNothing) {
    auto* raw = new CIERawData();
    raw->AddRecord(Station(L"S1", 1.6));
    raw->AddRecord(SideShot(L"P1", 0));
    Dataset().SetRawData(raw);
    EXPECT_EQ(Run(kHrn5Raw, dir / "a.hrn5"), IE_SUCCESS);
    raw->AddRecord(SideShot(L"P2", TSST_OFFSET));
    EXPECT_EQ(Run(kHrn5Raw, dir / "b.hrn5"), IE_SUCCESS);
    EXPECT_EQ(steps, 3 + 2);
    EXPECT_EQ(Bytes(dir / "b.hrn5"), Bytes(dir / "a.hrn5"));
    EXPECT_NE(Bytes(dir / "a.hrn5").find("P1"), std::string::npos);
}

TEST_F(WriterRun, Hrn5CancelLeavesNoFileAndFailedWritesFail) {
    auto* raw = new CIERawData();
    raw->AddRecord(Station(L"S1", 1.6));
    raw->AddRecord(SideShot(L"P1", 0));
    Dataset().SetRawData(raw);
    const CIEFormat format = MakeFormat(kHrn5Raw);
    g_IECancelRequested = 1;
    EXPECT_EQ(RunExportInCaller(&Data(), W(dir / "a.hrn5"), &format, Factory), IE_ERROR_CANCELED);
    g_IECancelRequested = 0;
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(Run(kHrn5Raw, "/dev/full"), IE_ERROR_UNDEFINED);
    EXPECT_EQ(Run(kHrn5Raw, dir / "no" / "a.hrn5"), IE_ERROR_CANNOT_OPEN_FILE);
}

namespace {

// A generator that refuses the header or the station records.
class RefusingGenerator : public Hrn5RawDataGenerator {
public:
    RefusingGenerator(TIEJobEnvironment* environment, bool header) : Hrn5RawDataGenerator(environment), m_header(header) {}
    bool MakeHeaderRecord(CZulString& out) override { return !m_header && Hrn5RawDataGenerator::MakeHeaderRecord(out); }
    bool MakeStationRecord(CZulString&, CZulString, CZulString, double) override { return false; }

private:
    bool m_header;
};

class RefusedWriter : public CHrn5RawDataExporter {
public:
    RefusedWriter(CIEData* data, const CZulString& path, const CIEFormat* format, bool header)
        : CHrn5RawDataExporter(data, path, format) {
        delete m_generator;
        // Generators go back to the heap they came from.
        m_generator = new (zul_alloc(sizeof(RefusingGenerator))) RefusingGenerator(&data->GetJobEnvironment(), header);
    }
};

} // namespace

TEST_F(WriterRun, Hrn5RefusedRecordsEndTheRunAsFailed) {
    auto* raw = new CIERawData();
    raw->AddRecord(SideShot(L"P1", 0));
    raw->AddRecord(Station(L"S1", 1.6));
    raw->AddRecord(SideShot(L"P2", 0));
    Dataset().SetRawData(raw);
    const CIEFormat format = MakeFormat(kHrn5Raw);
    for (bool header : {true, false}) {
        RefusedWriter writer(&Data(), W(dir / "a.hrn5"), &format, header);
        EXPECT_EQ(writer.Execute(), IE_ERROR_UNDEFINED) << header;
    }
}
