#include <gtest/gtest.h>

#include <cmath>

#include "../importfmt_test_util.h"
#include "raw/PemoraPlqImporter.h"
#include "raw/TDSRawDataImporter.h"
#include "xchglib/ieObjects/IERawData.h"

namespace {

using namespace ifmt;

const wchar_t kPlq[] = L"{B4F78B56-7F7D-4945-AA5A-F89D4A02FB9B}";

// A header line of the layout ("2" or "33") with the angle, distance and order digits.
std::string Header(const std::string& model, char angle = '1', char distance = '1', char order = '1') {
    std::string line = "00NMPLQ" + model;
    line.resize(45, ' ');
    line[40] = angle;
    line[41] = distance;
    line[44] = order;
    return line + "\r\n";
}

std::string Padded(const std::string& text, size_t width, bool right = true) {
    if (text.size() >= width) return text;
    const std::string pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

// Record 08 in the narrow (4/10) or wide (16/16) layout.
std::string Coordinates(const std::string& name, const std::string& a, const std::string& b, const std::string& c,
                        const std::string& code, bool wide = false) {
    const size_t id = wide ? 16 : 4;
    const size_t value = wide ? 16 : 10;
    return "08NM" + Padded(name, id, false) + Padded(a, value) + Padded(b, value) + Padded(c, value) + code + "\r\n";
}

const std::string kTree = "08NM1001  1000.000  2000.000   100.000TREE\r\n";

class PlqReader : public ReaderRun {
protected:
    void ExpectCode(int i, const wchar_t* code) {
        CIEPoint* point = PointAt(i);
        ASSERT_NE(point, nullptr);
        ASSERT_EQ(point->GetCodeCount(), 1);
        EXPECT_EQ(point->GetCode(0)->GetDictionaryCode()->GetName(), code);
    }
};

TEST_F(PlqReader, TheFactoryMakesTheRawReaders) {
    CIEData run(settings);
    const struct {
        const wchar_t* guid;
        bool (*isReader)(IIEImporter*);
    } cases[] = {
        {kPlq, [](IIEImporter* r) { return dynamic_cast<PemoraPlqImporter*>(r) != nullptr; }},
        {L"{E41C6AE4-A785-40b2-A2E9-70A13FBB004E}",
         [](IIEImporter* r) { return dynamic_cast<TDSRawDataImporter*>(r) != nullptr; }},
    };
    for (const auto& c : cases) {
        const CIEFormat format = MakeFormat(c.guid);
        std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(&run, L"in.raw", &format));
        EXPECT_TRUE(c.isReader(reader.get()));
    }
}

TEST_F(PlqReader, ACoordinateRecordFollowsTheHeadersCoordinateOrder) {
    ASSERT_EQ(kTree, Coordinates("1001", "1000.000", "2000.000", "100.000", "TREE"));
    EXPECT_EQ(Run(kPlq, Header("2") + kTree), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(0, L"1001", 1000, 2000, 100);
    ExpectCode(0, L"TREE");
    ASSERT_NE(Dataset().GetRawData(), nullptr);
    EXPECT_EQ(Dataset().GetRawData()->GetRecordCount(), 0);

    for (char order : {'2', '3'}) {
        EXPECT_EQ(Run(kPlq, Header("2", '1', '1', order) + kTree), IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 1);
        ExpectPoint(0, L"1001", 2000, 1000, 100);
    }
}

TEST_F(PlqReader, TheWideLayoutReadsSixteenCharacterFields) {
    const std::string line = Coordinates("STATION-NORTH-1", "5000.125", "6000.25", "12.5", "FENCE", true);
    EXPECT_EQ(Run(kPlq, Header("33") + line), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(0, L"STATION-NORTH-1", 5000.125, 6000.25, 12.5);
    ExpectCode(0, L"FENCE");
}

TEST_F(PlqReader, AWrongHeaderFailsAndReadsNothing) {
    const char* headers[] = {"00NMPLQ34", "00NMPLQ", "00NMPLQ3", "00nmPLQ2 ", "00NMPLQ4  ", "08NM1001", ""};
    for (const char* header : headers) {
        EXPECT_EQ(Run(kPlq, std::string(header) + "\r\n" + kTree), IE_ERROR_INCORRECT_FILE_FORMAT) << header;
        EXPECT_EQ(ObjectCount(), 0) << header;
        EXPECT_EQ(Dataset().GetRawData(), nullptr) << header;
    }
    // The model digit with one more character is enough; the units stay the run's.
    EXPECT_EQ(Run(kPlq, "00NMPLQ2x\r\n" + kTree), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(RunFile(kPlq, Path("missing.plq")), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(PlqReader, ARecordThatDoesNotReadMakesNothing) {
    const std::string records[] = {
        Coordinates("1001", "1000.000", "2000.000", "", "TREE"),       // blank height
        Coordinates("1001", "1000.000", "", "100.000", "TREE"),       // blank easting
        Coordinates("1001", "1000.0x0", "2000.000", "100.000", "TREE"), // not a number
        "08NM1001  1000.000  2000.00\r\n",                              // shorter than the record
        "0XNM1001  1000.000  2000.000   100.000TREE\r\n",                // no record code
        "00NM1001  1000.000  2000.000   100.000TREE\r\n",                // a second header code
        "X8NM1001  1000.000  2000.000   100.000TREE\r\n",
    };
    for (const std::string& record : records) {
        EXPECT_EQ(Run(kPlq, Header("2") + record), IE_SUCCESS) << record;
        EXPECT_EQ(ObjectCount(), 0) << record;
    }
}

TEST_F(PlqReader, BlankLinesAreSkippedAndTheRecordsAfterThemRead) {
    const std::string second = Coordinates("1002", "1.5", "2.5", "3.5", "");
    for (const char* gap : {"\r\n", "   \r\n", "\t\r\n", "1\r\n"}) {
        EXPECT_EQ(Run(kPlq, Header("2") + kTree + gap + second), IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 2) << gap;
        ExpectPoint(1, L"1002", 1.5, 2.5, 3.5);
        EXPECT_EQ(PointAt(1)->GetCodeCount(), 0);
    }
}

TEST_F(PlqReader, ARepeatedNameAddsItsCodeOrASecondPoint) {
    const std::string same = Coordinates("1001", "1000.000", "2000.000", "100.000", "POLE");
    EXPECT_EQ(Run(kPlq, Header("2") + kTree + same), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    ASSERT_EQ(PointAt(0)->GetCodeCount(), 2);
    EXPECT_EQ(PointAt(0)->GetCode(1)->GetDictionaryCode()->GetName(), L"POLE");

    const std::string moved = Coordinates("1001", "1000.000", "2000.000", "100.001", "POLE");
    EXPECT_EQ(Run(kPlq, Header("2") + kTree + moved), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(0, L"1001", 1000, 2000, 100);
    ExpectPoint(1, L"1001", 1000, 2000, 100.001);
    ExpectCode(1, L"POLE");
}

TEST_F(PlqReader, HeaderAndNoteUnits) {
    const double ft = 0.3048;
    const struct {
        int runUnit;
        char headerDigit;
        std::string note;
        double factor;
    } cases[] = {
        {kIEAnyDistanceUnit, '1', "", 1.0},
        {kIEAnyDistanceUnit, '2', "", ft},
        // The header knows no US feet: the job's unit (metres) stands.
        {kIEAnyDistanceUnit, '3', "", 1.0},
        {kIEAnyDistanceUnit, '3', "13DU3\r\n", 1200.0 / 3937.0},
        // The run's unit wins over the header, the note over both.
        {IEDU_METERS, '2', "", 1.0},
        {IEDU_METERS, '1', "13DU2\r\n", ft},
        {IEDU_METERS, '1', "13DU9\r\n", 1.0},
    };
    for (const auto& c : cases) {
        settings.distUnits = c.runUnit;
        EXPECT_EQ(Run(kPlq, Header("2", '1', c.headerDigit) + c.note + kTree), IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 1);
        ExpectPoint(0, L"1001", 1000 * c.factor, 2000 * c.factor, 100 * c.factor);
    }
}

TEST_F(PlqReader, AShortHeaderKeepsTheRunsUnitsAndOrder) {
    std::string header = "00NMPLQ2";
    header.resize(42, ' ');
    EXPECT_EQ(Run(kPlq, header + "\r\n" + kTree), IE_SUCCESS);
    ExpectPoint(0, L"1001", 1000, 2000, 100);
}

TEST_F(PlqReader, CancelKeepsWhatWasReadAndHandsTheBlockOver) {
    g_IECancelRequested = 1;
    EXPECT_EQ(Run(kPlq, Header("2") + kTree), IE_ERROR_CANCELED);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_NE(Dataset().GetRawData(), nullptr);
}

TEST_F(PlqReader, FieldsAndPointLookup) {
    EXPECT_EQ(PemoraPlqImporter::GetField(L"08NM12", 4, 4), L"12");
    EXPECT_EQ(PemoraPlqImporter::GetField(L"08NM12", 6, 4), L"");
    EXPECT_EQ(PemoraPlqImporter::GetTrimmedField(L"08NM 7  X", 4, 4), L"7");
    EXPECT_NEAR(PemoraPlqImporter::AngleToRadians(180, 3), M_PI, 1e-12);
    EXPECT_NEAR(PemoraPlqImporter::AngleToRadians(200, 1), M_PI, 1e-12);
    EXPECT_EQ(PemoraPlqImporter::AngleToRadians(kIEUndefinedValue, 1), kIEUndefinedValue);

    EXPECT_EQ(Run(kPlq, Header("2") + Coordinates("A", "1", "1", "1", "") + Coordinates("AB", "2", "2", "2", "") +
                            Coordinates("AB", "3", "3", "3", "") + Coordinates("ABC", "4", "4", "4", "")),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 4);
    CIEData& run = *data;
    const CIEFormat format = MakeFormat(kPlq);
    PemoraPlqImporter reader(&run, L"in.plq", &format);
    EXPECT_EQ(reader.FindPoint(L"AB", true), PointAt(2));
    EXPECT_EQ(reader.FindPoint(L"ABX", false), PointAt(2));
    EXPECT_EQ(reader.FindPoint(L"ABCD", false), PointAt(3));
    EXPECT_EQ(reader.FindPoint(L"AX", false), PointAt(0));
    EXPECT_EQ(reader.FindPoint(L"B", false), nullptr);
    EXPECT_EQ(reader.FindPoint(L"ABX", true), nullptr);
}

} // namespace
