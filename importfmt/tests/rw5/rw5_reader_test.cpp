#include "../importfmt_test_util.h"
#include "rw5/CRW5RawDataImporter.h"
#include "rw5/RawRecordFields.h"
#include "xchglib/ieObjects/IETSRawData.h"

using namespace ifmt;

namespace {

constexpr wchar_t kRw5[] = L"{E168626D-01BE-4409-BC7C-ABBDE9C79A56}";

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

class Rw5Read : public ReaderRun {
protected:
    int Read(const std::string& text) { return RunFile(kRw5, Write(text, "survey.rw5")); }
    CIERawData* Raw() { return Dataset().GetRawData(); }
    int RecordCount() { return Raw() ? Raw()->GetRecordCount() : -1; }
    IIETSRawDataInterface* Record(int i) { return dynamic_cast<IIETSRawDataInterface*>(Raw()->GetRecord(i)); }
    CIEPoint* Point(const wchar_t* name) { return dynamic_cast<CIEPoint*>(Dataset().FindObject(name, 0)); }
    static std::vector<double> Values(const IIETSRawDataInterface* record) {
        const CIETSRawData* m = record->GetMeasurement();
        return {m->GetValue(0), m->GetValue(1), m->GetValue(2)};
    }
};

TEST_F(Rw5Read, SetupAndSideShotWithNote) {
    ASSERT_EQ(Read(Lines({"JB,NMjob", "MO,AD0,UN1", "OC,OP1,N 1000,E 2000,EL 100",
                          "SS,OP1,FP3,AR90.3000,ZE90.0000,SD10.000,--TREE"})),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    EXPECT_EQ(Record(0)->GetTSKind(), TSRK_STATION);
    EXPECT_EQ(Record(0)->GetName(), L"1");
    IIETSRawDataInterface* shot = Record(1);
    EXPECT_EQ(shot->GetTSKind(), TSRK_SIDE_SHOT);
    EXPECT_EQ(shot->GetName(), L"3");
    EXPECT_EQ(shot->GetMeasurement()->GetType(), 0);
    EXPECT_EQ(Values(shot), (std::vector<double>{90.5, 90.0, 10.0}));

    CIEPoint* occupied = Point(L"1");
    ASSERT_NE(occupied, nullptr);
    EXPECT_EQ(occupied->GetStation().x, 1000.0);
    EXPECT_EQ(occupied->GetStation().y, 2000.0);
    EXPECT_EQ(occupied->GetStation().z, 100.0);
    EXPECT_TRUE(occupied->GetStation().IsHorizontalValid());
    CIEPoint* target = Point(L"3");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetStation().x, kIEUndefinedValue);
    EXPECT_EQ(target->GetStation().y, kIEUndefinedValue);
    EXPECT_EQ(target->GetStation().z, kIEUndefinedValue);
    EXPECT_FALSE(target->GetStation().IsHorizontalValid());
    ASSERT_EQ(target->GetCodeCount(), 1);
    EXPECT_EQ(target->GetCode(0)->GetDictionaryCode()->GetName(), L"TREE");
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(data->GetJobEnvironment().GetDistanceUnit(), 0);

    // A second shot to the point with the same code adds no second code.
    ASSERT_EQ(Read(Lines({"JB,NMjob", "OC,OP1", "SS,OP1,FP3,AR1.0000,--TREE", "SS,OP1,FP3,AR2.0000,--TREE"})),
              IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 3);
    EXPECT_EQ(Point(L"3")->GetCodeCount(), 1);
}

TEST_F(Rw5Read, AzimuthShotsAfterTheModeRecord) {
    for (const char* ad : {"MO,AD0", "MO,AD1", "--MO,AD1"}) {
        SCOPED_TRACE(ad);
        ASSERT_EQ(Read(Lines({"JB,NMjob", ad, "SS,OP1,FP2,AZ45.3000,ZE90.0000,SD10.000"})), IE_SUCCESS);
        ASSERT_EQ(RecordCount(), 3);
        EXPECT_EQ(Record(1)->GetTSKind(), TSRK_BACKSIGHT_SETUP);
        EXPECT_EQ(Record(1)->GetMeasurement()->GetType(), TSST_CIRCLE_AZIMUTH);
        EXPECT_EQ(Record(1)->GetMeasurement()->GetValue(0), 0.0);
        EXPECT_EQ(Record(1)->GetMeasurement()->GetValue(1), 0.0);
        EXPECT_EQ(Record(2)->GetMeasurement()->GetValue(0), std::string(ad) == "MO,AD0" ? 45.5 : 134.5);
    }
}

TEST_F(Rw5Read, RefusedFiles) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"first record not JB", Lines({"MO,AD0", "JB,NMjob"})},
        {"short first line", Lines({"JB", "MO,AD0"})},
        {"second JB", Lines({"JB,NMa", "JB,NMb"})},
        {"unknown record", Lines({"JB,NMa", "XX,AB1"})},
        {"HR outside a note", Lines({"JB,NMa", "HR,HRMS:1"})},
        {"GP without S", Lines({"JB,NMa", "GPX,PN1"})},
        {"AD out of range", Lines({"JB,NMa", "MO,AD2"})},
        {"unit out of range", Lines({"JB,NMa", "MO,UN7"})},
        {"EO no number", Lines({"JB,NMa", "MO,EOx"})},
        {"height no number", Lines({"JB,NMa", "LS,HIabc"})},
        {"OC without OP", Lines({"JB,NMa", "OC,N 1"})},
        {"SP without PN", Lines({"JB,NMa", "SP,N 1"})},
        {"BS without BC", Lines({"JB,NMa", "BK,OP1,BP2,BS45"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.text), IE_ERROR_INCORRECT_FILE_FORMAT);
        EXPECT_EQ(Raw(), nullptr);
    }
    EXPECT_EQ(RunFile(kRw5, Path("none.rw5")), IE_ERROR_CANNOT_OPEN_FILE);
}

// Blank or white-space lines between records are passed over; the records after them
// are read, and an empty file still gives an empty block.
TEST_F(Rw5Read, BlankLinesDoNotEndTheFile) {
    ASSERT_EQ(Read("JB,NMjob\r\n\r\n   \r\nOC,OP1\r\n\t\r\n\r\nOC,OP2\r\n"), IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    EXPECT_EQ(Record(1)->GetName(), L"2");
    for (const char* text : {"", "\r\n", "  \r\n\r\n"}) {
        ASSERT_EQ(Read(text), IE_SUCCESS);
        EXPECT_EQ(RecordCount(), 0);
    }
}

TEST_F(Rw5Read, NotesGnssAndIgnoredRecords) {
    // Noted shots are skipped, GNSS records are read past until they have their reader.
    ASSERT_EQ(Read(Lines({"JB,NMa", "--SS,OP1,FP2,AR1", "--JB,NMb", "OF,x", "BP,PN1,LA40,LN105,EL1", "GPS,PN2,LA1",
                          "--GPS,PN3", "G0,x", "G1,BP1", "G2,VX1", "G3,XY1", "--HRMS:0.01,VRMS:0.02", "--HR other",
                          "--ZZ whatever", "OC,OP9"})),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 1);
    EXPECT_EQ(Record(0)->GetName(), L"9");
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(Rw5Read, SetupsAndHeights) {
    ASSERT_EQ(Read(Lines({"JB,NMa", "MO,UN0", "LS,HI5.000,HR6.000", "OC,OP1", "OC,OP1", "LS,HI2.000",
                          "BD,OP1,BP4,AR0.0000", "FD,OP7,FP5,AL10.0000,ZE80.0000,HD3.0,CE1.0"})),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 5);
    EXPECT_EQ(Record(0)->GetTSKind(), TSRK_STATION);
    EXPECT_DOUBLE_EQ(Record(0)->GetHeight(), 5.0 * 0.3048);
    EXPECT_EQ(Record(1)->GetTSKind(), TSRK_STATION);
    // The height changed after the second setup goes to it.
    EXPECT_DOUBLE_EQ(Record(1)->GetHeight(), 2.0 * 0.3048);
    EXPECT_EQ(Record(2)->GetTSKind(), TSRK_BACKSIGHT);
    EXPECT_EQ(Record(2)->GetMeasurement()->GetType(), 6);
    EXPECT_DOUBLE_EQ(Record(2)->GetHeight(), 6.0 * 0.3048);
    // Another station named by OP starts a setup.
    EXPECT_EQ(Record(3)->GetName(), L"7");
    // AL keeps the start mode, ZE makes angles, HD after it ends the fields.
    EXPECT_EQ(Record(4)->GetMeasurement()->GetType(), 2);
    EXPECT_EQ(Values(Record(4)), (std::vector<double>{350.0, 80.0, kIEUndefinedValue}));
}

TEST_F(Rw5Read, ShotModesAndBacksights) {
    ASSERT_EQ(Read(Lines({"JB,NMa", "OC,OP1", "SS,FP2,AR10.0000", "SS,FP3,ZE90.0000,SD5,HD4", "SS,FP4,HD4,CE1",
                          "SS,FP5,BRS 30.5 W,SD2", "SS,FP6,BRX,SD2", "BK,OP1,BP8,BS45.3,BC0.0", "BK,OP1,BP9,BC12.5",
                          "SP,PN1,N 1,E 2,EL3,--KEEP", "SP,PN10,N 1,E 2,EL3"})),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 9);
    EXPECT_EQ(Record(1)->GetMeasurement()->GetType(), 6);
    EXPECT_EQ(Record(2)->GetMeasurement()->GetType(), 0);
    EXPECT_EQ(Values(Record(2)), (std::vector<double>{kIEUndefinedValue, 90.0, 5.0}));
    EXPECT_EQ(Record(3)->GetMeasurement()->GetType(), 1);
    EXPECT_EQ(Values(Record(3)), (std::vector<double>{kIEUndefinedValue, 4.0, 1.0}));
    EXPECT_EQ(Record(4)->GetTSKind(), TSRK_BACKSIGHT_SETUP);
    EXPECT_EQ(Values(Record(5))[0], 210.5);
    // A bearing that does not read ends the fields; the shot is still made.
    EXPECT_EQ(Record(6)->GetTSKind(), TSRK_SIDE_SHOT);
    EXPECT_EQ(Record(6)->GetMeasurement()->GetType(), 12);
    EXPECT_EQ(Record(7)->GetTSKind(), TSRK_BACKSIGHT_SETUP);
    EXPECT_EQ(Record(7)->GetMeasurement()->GetValue(1), 45.3);
    EXPECT_EQ(Record(8)->GetTSKind(), TSRK_BACKSIGHT);
    EXPECT_EQ(Record(8)->GetMeasurement()->GetValue(0), 12.5);
    // A stored point keeps the coordinates the setup gave it; its note still adds a code.
    CIEPoint* one = Point(L"1");
    EXPECT_EQ(one->GetStation().x, kIEUndefinedValue);
    EXPECT_EQ(one->GetCodeCount(), 1);
    EXPECT_EQ(Point(L"10")->GetStation().z, 3.0);
}

TEST_F(Rw5Read, CancelledRunAnswersCancelled) {
    g_IECancelRequested = 1;
    EXPECT_EQ(Read(Lines({"JB,NMa", "OC,OP1"})), IE_ERROR_CANCELED);
    ASSERT_NE(Raw(), nullptr);
    EXPECT_EQ(RecordCount(), 0);
}

TEST(RawRecordFields, NumbersBearingsCodesAndNotes) {
    using namespace importfmt;
    double v = 0.0;
    EXPECT_TRUE(ParseNumberField(L"   ", v));
    EXPECT_EQ(v, kIEUndefinedValue);
    EXPECT_TRUE(ParseNumberField(L"12.5m", v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(ParseNumberField(L" -1.5e2x", v));
    EXPECT_EQ(v, -150.0);
    EXPECT_FALSE(ParseNumberField(L"abc", v));
    EXPECT_EQ(v, kIEUndefinedValue);
    const struct {
        const wchar_t* text;
        double azimuth;
    } bearings[] = {{L"S 30.5 W", 210.5}, {L"N 30.5 W", 329.5}, {L"S 30.5 E", 149.5},
                    {L"N 30.5", 329.5},   {L"X 10 E", 170.0},   {L"N45E", 45.0}};
    for (const auto& b : bearings) {
        ASSERT_TRUE(ParseQuadrantBearing(b.text, v)) << zultest::W(b.text).c_str();
        EXPECT_EQ(v, b.azimuth);
    }
    EXPECT_FALSE(ParseQuadrantBearing(L"N E", v));
    EXPECT_EQ(RecordCode(L"EL1"), 0x0045004Cu);
    EXPECT_EQ(RecordCode(L"E"), 0x00450000u);
    EXPECT_EQ(GetNoteField({L"PN1", L"--Fence corner"}), L"Fence corner");
    EXPECT_EQ(GetNoteField({L"PN1", L"-F"}), L"");
    CIETextList fields;
    RW5SplitFields(L"OP1 , FP2,--a note, and more,x", fields);
    EXPECT_EQ(fields, (CIETextList{L"OP1", L"FP2", L"--a note"}));
}

} // namespace
