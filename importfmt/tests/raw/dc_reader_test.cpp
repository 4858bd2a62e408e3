#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../importfmt_test_util.h"
#include "baseutil/zul_trace.h"
#include "raw/TrimbleDCRawDataImporter.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieUtils/IEGeocentric.h"

namespace {

using namespace ifmt;

const wchar_t kDc[] = L"{807BD698-C95A-4bc3-A607-D2E715AE15AE}";
constexpr double U = kIEUndefinedValue;

std::string Header(char distance = '1', char order = '1') {
    std::string line = "00NMDC header";
    line.resize(45, ' ');
    line[41] = distance;
    line[44] = order;
    return line + "\r\n";
}

// A record: type and subtype, then fields left-aligned in their widths.
std::string Record(const std::string& head, const std::vector<std::pair<std::string, int>>& fields) {
    std::string line = head;
    for (const auto& [text, width] : fields) {
        std::string field = text;
        field.resize(static_cast<size_t>(width), ' ');
        line += field;
    }
    return line + "\r\n";
}

std::string Base(const std::string& subtype, const std::string& name, const std::string& code = "", char status = ' ') {
    return Record("66" + subtype, {{name, 16}, {"45.0", 16}, {"10.0", 16}, {"100.0", 16}, {code, 16}, {" ", 1},
                                   {std::string(1, status), 1}, {"0", 16}, {"0", 16}});
}

std::string Vector(const std::string& name, const std::string& dz, const std::string& code = "") {
    return Record("67KI", {{name, 16}, {"0", 16}, {"0", 16}, {dz, 16}, {code, 16}, {" ", 1}, {"3", 1}, {"0", 16}, {"0", 16}});
}

std::string Covariance(const std::string& term) {
    return Record("59NM", {{"01", 2}, {"0", 16}, {term, 16}, {term, 16}, {term, 16}, {term, 16}, {term, 16}, {term, 16}});
}

std::string Quality(const std::string& endSeconds) {
    return Record("C6NM", {{"01", 2}, {" ", 1}, {"3.0", 16}, {"1.5", 16}, {"2.5", 16}, {"0", 16}, {"0", 4}, {"0", 16},
                           {"0", 16}, {"1800", 4}, {"0", 16}, {"1800", 4}, {endSeconds, 16}});
}

class DcReader : public ReaderRun {
protected:
    int RunDc(const std::string& records) { return Run(kDc, Header() + records); }
    int RecordCount() { return Dataset().GetRawData() ? Dataset().GetRawData()->GetRecordCount() : -1; }
    template <class T>
    T* RecordAt(int i) {
        return dynamic_cast<T*>(Dataset().GetRawData()->GetRecord(i));
    }
};

TEST_F(DcReader, AFirstLineThatIsNoHeaderFails) {
    for (const char* first : {"01NM", "0", "", "X00"}) {
        EXPECT_EQ(Run(kDc, std::string(first) + "\r\n" + Base("KI", "B1")), IE_ERROR_INCORRECT_FILE_FORMAT) << first;
        EXPECT_EQ(Dataset().GetRawData(), nullptr);
        EXPECT_EQ(ObjectCount(), 0);
    }
    EXPECT_EQ(RunFile(kDc, Path("missing.dc")), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(DcReader, ABaseAndAVectorFromIt) {
    EXPECT_EQ(RunDc(Record("57BA", {{"1.5", 16}, {"2", 1}}) +
                    Record("E2BA", {{"a", 8}, {"b", 10}, {"1", 3}, {"c", 1}, {"Base antenna", 30}, {"d", 10}, {"0", 16},
                                    {"0", 16}, {"0.25", 16}}) +
                    Record("57NM", {{"2.0", 16}, {"1", 1}}) + Base("KI", "B1", "BASE", '2') + Vector("R1", "0", "ROVER")),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    auto* base = RecordAt<CIEGPSBase>(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetName(), L"B1");
    EXPECT_EQ(base->GetStation().x, 45.0);
    EXPECT_EQ(base->GetStation().y, 10.0);
    EXPECT_EQ(base->GetStation().z, 100.0);
    EXPECT_EQ(base->GetStation().GetCoordinateType(), IECS_WGS84);
    EXPECT_EQ(base->GetStation().GetStatus(), 32u);
    EXPECT_EQ(base->GetAntennaHeight(), 1.75);
    EXPECT_EQ(base->GetAntennaType(), L"Base antenna");
    ASSERT_EQ(base->GetCodeCount(), 1);
    EXPECT_EQ(base->GetCode(0)->GetDictionaryCode()->GetDescription(), L"BASE");

    auto* rover = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(rover, nullptr);
    EXPECT_EQ(rover->GetName(), L"R1");
    EXPECT_NEAR(rover->GetStation().x, 45.0, 1e-9);
    EXPECT_NEAR(rover->GetStation().y, 10.0, 1e-9);
    EXPECT_NEAR(rover->GetStation().z, 100.0, 1e-6);
    EXPECT_EQ(rover->GetStation().GetStatus(), 64u);
    EXPECT_EQ(rover->GetAntennaHeight(), 2.0);
    ASSERT_NE(rover->GetBase(), nullptr);
    EXPECT_EQ(rover->GetBase()->GetName(), L"B1");
    ASSERT_NE(rover->GetBaselineVector(), nullptr);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(DcReader, AVectorMovesTheRoverFromItsBase) {
    EXPECT_EQ(RunDc(Base("KI", "B1") + Vector("R1", "1000")), IE_SUCCESS);
    auto* rover = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(rover, nullptr);
    CIEPosition3D base, moved;
    ASSERT_TRUE(GeodeticToGeocentricWGS84(CIEPosition3D(45 * M_PI / 180, 10 * M_PI / 180, 100), base));
    const CIEStation& s = rover->GetStation();
    ASSERT_TRUE(GeodeticToGeocentricWGS84(CIEPosition3D(s.x * M_PI / 180, s.y * M_PI / 180, s.z), moved));
    EXPECT_NEAR(moved.x - base.x, 0.0, 1e-5);
    EXPECT_NEAR(moved.y - base.y, 0.0, 1e-5);
    EXPECT_NEAR(moved.z - base.z, 1000.0, 1e-5);
}

TEST_F(DcReader, CovarianceInFeetIsSquareMetres) {
    settings.distUnits = IEDU_IFEET;
    EXPECT_EQ(RunDc(Base("KI", "B1") + Vector("R1", "0") + Covariance("1")), IE_SUCCESS);
    auto* rover = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(rover, nullptr);
    for (double term : rover->GetVectorCovariance().values) EXPECT_NEAR(term, 0.09290304, 1e-12);
    // The header's metres do not override the run's feet.
    EXPECT_NEAR(RecordAt<CIEGPSBase>(0)->GetStation().z, 30.48, 1e-9);
}

TEST_F(DcReader, QualityRecordGivesDopsTimeAndDuration) {
    EXPECT_EQ(RunDc(Base("KI", "B1") + Vector("R1", "0") + Quality("1.2345")), IE_SUCCESS);
    auto* rover = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(rover, nullptr);
    EXPECT_EQ(rover->GetDuration(), 1235);
    EXPECT_EQ(rover->GetDops().pdop, 3.0);
    EXPECT_EQ(rover->GetDops().hdop, 1.5);
    EXPECT_EQ(rover->GetDops().vdop, 2.5);
    // Week 1800 begins on Sunday 2014-07-06.
    EXPECT_EQ(rover->GetDateTime().time.GetTime(), zul_util::CZulTime(2014, 7, 6, 0, 0, 0).GetTime());
    EXPECT_EQ(TrimbleDCRawDataImporter::DurationMs(1800, 604799.5, 1801, 0.25), 750);
}

TEST_F(DcReader, QualityTimesOutOfRangeLeaveTimeAndDurationUnset) {
    EXPECT_EQ(RunDc(Base("KI", "B1") + Vector("R1", "0") +
                    Record("C6NM", {{"01", 2}, {" ", 1}, {"1", 16}, {"1", 16}, {"1", 16}, {"0", 16}, {"0", 4}, {"0", 16},
                                    {"0", 16}, {"9e99", 4}, {"1e300", 16}, {"1800", 4}, {"0", 16}})),
              IE_SUCCESS);
    auto* rover = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(rover, nullptr);
    EXPECT_EQ(rover->GetDuration(), -1);
    EXPECT_EQ(rover->GetDateTime().time.GetTime(), 0);
    EXPECT_EQ(rover->GetDops().pdop, 1.0);
}

TEST_F(DcReader, QualityRecordsAfterASkippedVectorChangeNothing) {
    EXPECT_EQ(RunDc(Base("KI", "B1") + Vector("R1", "0") + Vector("R2", "bad") + Covariance("1") + Quality("1.2345")),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    auto* rover = RecordAt<CIEGPSPosition>(1);
    EXPECT_EQ(rover->GetVectorCovariance().values[TIEGPSCovariance::XX], 0.0);
    EXPECT_EQ(rover->GetDuration(), -1);
}

TEST_F(DcReader, VectorsNeedABase) {
    EXPECT_EQ(RunDc(Vector("R1", "0")), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 0);
    EXPECT_EQ(RunDc(Base("KI", "B1") + Record("82NM", {{"6", 1}, {"", 20}}) + Vector("R1", "0") +
                    Record("73NM", {{"B1", 16}, {"", 4}}) + Vector("R2", "0")),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    EXPECT_EQ(RecordAt<CIEGPSPosition>(1)->GetName(), L"R2");
}

TEST_F(DcReader, BaseSubtypesAndRepeats) {
    EXPECT_EQ(RunDc(Base("NM", "B1", "X")), IE_SUCCESS);
    EXPECT_EQ(RecordAt<CIEGPSBase>(0)->GetStation().x, U);
    EXPECT_EQ(RunDc(Base("KI", "B1", "X", '2') + Base("FD", "B1", "X", '4')), IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 1);
    auto* base = RecordAt<CIEGPSBase>(0);
    EXPECT_EQ(base->GetStation().x, 45.0);
    EXPECT_EQ(base->GetStation().GetStatus(), 32u | 128u);
    EXPECT_EQ(base->GetCodeCount(), 2);
}

TEST_F(DcReader, AttributesGoToTheAppliedCodeOfTheirCode) {
    const std::string records = Base("KI", "B1", "PIPE") + Record("87NM", {{"PIPE", 20}}) +
                                Record("88NM", {{"Depth", 20}, {"1.5", 16}}) + Record("90NM", {{"Laid", 20}, {"2020-01-02", 10}}) +
                                Record("91NM", {{"At", 20}, {"12:30:00", 8}}) + Record("87NM", {{"OTHER", 20}}) +
                                Record("89NM", {{"Note", 20}, {"x", 100}});
    EXPECT_EQ(RunDc(records), IE_SUCCESS);
    CIECodeData* code = RecordAt<CIEGPSBase>(0)->GetCode(0);
    EXPECT_EQ(code->GetAttributeValueByName(L"Depth"), L"1.5");
    EXPECT_EQ(code->GetAttributeValueByName(L"Laid"), L"2020-01-02 00:00:00");
    EXPECT_EQ(code->GetAttributeValueByName(L"At"), L"0000-00-0012:30:00");
    EXPECT_EQ(code->GetAttributeValueByName(L"Note"), L"");
}

TEST_F(DcReader, LocalizationFilesWaitForTheirImport) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(RunDc(Base("KI", "B1") + Record("B1NM", {{"G1", 16}, {"L1", 16}, {"3", 1}})), IE_ERROR_NO_LOCALIZATION);
    EXPECT_EQ(Dataset().GetRawData(), nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: Trimble DC localization import"), 1u);
}

TEST_F(DcReader, BlankAndShortLinesAreSkipped) {
    EXPECT_EQ(RunDc(Base("KI", "B1") + "\r\n   \r\nshort\r\n" + Vector("R1", "0")), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 2);
}

TEST(DcValues, RecordCodesNamesStatusAndAntennas) {
    EXPECT_EQ(DcRecordCode(L"66NM"), 3538998u);
    EXPECT_EQ(DcRecordCode(L"67"), 3538999u);
    EXPECT_EQ(DcRecordCode(L"57"), 3473463u);
    EXPECT_EQ(DcRecordCode(L"E2"), 4522034u);
    EXPECT_EQ(DcRecordCode(L"6"), 0u);
    EXPECT_EQ(TrimbleDCRawDataImporter::ReadNameField(L"66KI  B1            X"), L"B1");
    EXPECT_EQ(TrimbleDCRawDataImporter::ReadNameField(L"66KI B"), L"B");
    const struct {
        wchar_t digit;
        unsigned bits;
    } bits[] = {{L'2', 32}, {L'3', 64}, {L'4', 128}, {L'1', 0}, {L'5', 0}, {L' ', 0}};
    for (const auto& c : bits) EXPECT_EQ(TrimbleDCRawDataImporter::StatusBitOfDigit(c.digit), c.bits);
    TDcAntennaRecord antenna;
    antenna.height = 1.5;
    antenna.thirdDistance = 0.25;
    antenna.heightMethod = 2;
    EXPECT_EQ(antenna.GetEffectiveHeight(), 1.75);
    antenna.heightMethod = 1;
    EXPECT_EQ(antenna.GetEffectiveHeight(), 1.5);
}

} // namespace
