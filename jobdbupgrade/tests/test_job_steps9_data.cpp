// What the job steps 9.0.1 to 9.4.4 do to the rows of a job and the guards they leave.
#include <gtest/gtest.h>

#include <cstring>

#include "UpgradeTestDb.h"
#include "baseutil/zul_trace.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

using Strings = std::vector<std::string>;

// Points need their dataset.
class Step9 : public JobStepTest {
protected:
    void step(const std::string& version, const std::string& rows) {
        JobStepTest::step(version, "INSERT INTO tblDatasets (keyDataset) VALUES (0);" + rows);
    }
};

TEST_F(Step9, PointsAndStationsAreRebuiltLinkedBothWays) {
    step("9.1.3",
         "INSERT INTO tblStations (keyStation, fkeySoPoint, Name) VALUES (1, 4, 'P10'), (2, NULL, 'P9'), "
         "(3, 4, 'P10-2');"
         "INSERT INTO tblSoPoints (keySoPoint, Name, fkeyStationDef) VALUES (4, 'P10', 1), (9, 'P9', 2);");
    EXPECT_EQ(Rows(db.c, "SELECT keyStation || ':' || IFNULL(fkeySoPoint, '-') FROM tblStations ORDER BY keyStation"),
              (Strings{"1:4", "2:9", "3:4"}))
        << "the default stations point back; the old reference of station 3 is restored";
    EXPECT_FALSE(Exists(db.c, "table", "tblSoPoints_Old"));
    EXPECT_FALSE(Exists(db.c, "table", "tblStations_Old"));
    // A new point linked to a fresh station.
    fill(
        "INSERT INTO tblStations (keyStation, Name) VALUES (7, 'N');"
        "INSERT INTO tblSoPoints (keySoPoint, Name, fkeyStationDef) VALUES (11, 'N', 7);");
    EXPECT_EQ(Int(db.c, "SELECT fkeySoPoint FROM tblStations WHERE keyStation = 7"), 11);
    ExpectRefused(db.c, {{"UPDATE tblStations SET fkeySoPoint = NULL WHERE keyStation = 7",
                          "[tblStations]: CANNOT BREAK LINK BETWEEN DEFAULT STATION AND ITS POINT"},
                         {"INSERT INTO tblSoPoints (Name, fkeyStationDef) VALUES ('X', 99)",
                          "[tblSoPoints]: FOREIGN KEY [(fkeyStationDef) refs [tblStations](keyStation)] DID NOT FIND "
                          "MANDATORY RELATION"},
                         {"INSERT INTO tblSoPoints (Name, fkeyStationDef) VALUES ('Y', 3)",
                          "CHECK constraint failed: ExecScalar('select 1 from tblStations where keyStation = ? and "
                          "(fkeySoPoint is null or fkeySoPoint = ?)', fkeyStationDef, keySoPoint) is not null"},
                         {"DELETE FROM tblStations WHERE keyStation = 7",
                          "THE CASCADE DELETE OF CHILD [tblSoPoints] FROM PARENT [tblStations] IS RESTRICTED"}});
    fill("DELETE FROM tblSoPoints WHERE keySoPoint = 11;");
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblStations WHERE keyStation = 7"), 0) << "its stations go with it";
}

TEST_F(Step9, CodesThatCollideGetTheirKeyAndBracedDuplicatesAreDropped) {
    step("9.1.4",
         "DROP INDEX ndx_tblCodeDefs_nameCode; CREATE INDEX ndx_tblCodeDefs_nameCode ON tblCodeDefs (nameCode);"
         "INSERT INTO tblCodeDefs (keyCodeDef, nameCode, DescName) VALUES (1, 'AB', 'first'), (2, 'ab', "
         "'second'), (3, '{x}', 'kept'), (4, '{X}', 'dropped');");
    EXPECT_EQ(Rows(db.c,
                   "SELECT keyCodeDef || ':' || nameCode || ':' || DescName || ':' || DtmFlags FROM tblCodeDefs "
                   "ORDER BY keyCodeDef"),
              (Strings{"1:AB:first:0", "2:ab2:second:0", "3:{x}:kept:0"}));
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblCodeDefs (nameCode, CodeType, DtmFlags) VALUES ('T', 0, 3)"),
              "CHECK constraint failed: ( 3 = DtmFlags and CodeType in (1, 2) ) or ( DtmFlags in (0, 1) )");
}

TEST_F(Step9, TheLaserOffsetGuardTakesTheBacksightColumnsByEditingItsText) {
    step("9.3.1", "");
    const std::string sql = Text(db.c, "SELECT sql FROM sqlite_master WHERE name = 'trg_BU_tblCrdLaserOffset'");
    EXPECT_NE(sql.find("[SD], [BSVA], [BSHA], [BSSD]')"), std::string::npos) << sql;
    EXPECT_NE(sql.find("md5(0, OLD.[keyCrdLaserOffset], OLD.[fkeyOccPt], OLD.[fkeyTargetStation], OLD.[HI], "
                       "OLD.[HA], OLD.[VA], OLD.[SD], OLD.[BSVA], OLD.[BSHA], OLD.[BSSD]) <> md5(0, "),
              std::string::npos)
        << sql;
    fill(
        "INSERT INTO tblCrdRawMeas (keyCrdRawMeas) VALUES (5);"
        "INSERT INTO tblStations (keyStation) VALUES (1), (2);"
        "INSERT INTO tblSoPoints (keySoPoint, Name, fkeyStationDef) VALUES (1, 'A', 1);"
        "INSERT INTO tblCrdLaserOffset (keyCrdLaserOffset, fkeyOccPt, fkeyTargetStation, Azimuth) "
        "VALUES (5, 1, 2, 0.5);");
    const std::string refused =
        "[tblCrdLaserOffset]: CANNOT UPDATE READONLY FIELD(S) [keyCrdLaserOffset], "
        "[fkeyOccPt], [fkeyTargetStation], [HI], [HA], [VA], [SD], [BSVA], [BSHA], [BSSD]";
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblCrdLaserOffset SET BSVA = 1.5"), refused);
    EXPECT_EQ(ErrorOf(db.c, "UPDATE tblCrdLaserOffset SET BSSD = NULL, Azimuth = 0.7"), "");
}

// Three points whose names compare equal: all but one are renamed, so the unique name
// index can be rebuilt and the upgrade goes on.
TEST_F(Step9, EveryPointButOneOfAGroupOfEqualNamesIsRenamed) {
    at("9.3.3");
    fill(
        "INSERT INTO tblDatasets (keyDataset) VALUES (0); DROP INDEX ndx_tblSoPoints_Name; CREATE INDEX ndx_tblSoPoints_Name ON tblSoPoints (Name);"
        "INSERT INTO tblStations (keyStation) VALUES (1), (2), (3), (4);"
        "INSERT INTO tblSoPoints (keySoPoint, Name, fkeyStationDef) VALUES (5, 'pt', 1), (6, 'PT', 2), (7, 'Pt', 3), "
        "(8, 'other', 4);");
    // The unique index as an old job has it: built under an older ordering of the names.
    fill(
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX ndx_tblSoPoints_Name ON "
        "tblSoPoints (Name)' WHERE name = 'ndx_tblSoPoints_Name'; PRAGMA writable_schema = OFF;");
    db.c.close();
    ASSERT_TRUE(db.c.open(db.path.wstring().c_str(), false, false));
    ASSERT_TRUE(run("9.3.3"));
    EXPECT_EQ(
        Rows(db.c, "SELECT keySoPoint || ':' || Name FROM tblSoPoints ORDER BY keySoPoint"),
        (Strings{"5:pt", "6:" + Text(db.c, "SELECT hex(md5(6))"), "7:" + Text(db.c, "SELECT hex(md5(7))"), "8:other"}));
    fill("INSERT INTO tblStations (keyStation) VALUES (9);");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblSoPoints (Name, fkeyStationDef) VALUES ('PT', 9)"),
              "UNIQUE constraint failed: tblSoPoints.Name");
}

TEST_F(Step9, ADuplicatedPointListEntryKeepsOneRow) {
    step("9.3.6",
         "INSERT INTO tblSetOfPtsPoints (keySetOfPtsPoints, fkeySetOfPoints, fkeySoPoint) VALUES (1, 1, 10), "
         "(2, 1, 10), (3, 1, 11), (4, 2, 10), (5, 1, 10);");
    EXPECT_EQ(Rows(db.c, "SELECT keySetOfPtsPoints FROM tblSetOfPtsPoints ORDER BY 1"), (Strings{"1", "3", "4"}));
    EXPECT_TRUE(Exists(db.c, "index", "ndx_tblSetOfPtsPoints_fkeySoPoint_fkeySetOfPoints"));
}

TEST_F(Step9, ARenamedPointRenamesItsDefaultStationUnlessOnlyLowered) {
    step("9.3.9",
         "INSERT INTO tblStations (keyStation, Name) VALUES (1, 'Abc'), (2, 'abc2');"
         "INSERT INTO tblSoPoints (keySoPoint, Name, fkeyStationDef) VALUES (1, 'Abc', 1), (2, 'abc2', 2);");
    struct Case {
        const char* update;
        int station;
        const char* name;
    } cases[] = {{"UPDATE tblSoPoints SET Name = 'abc' WHERE keySoPoint = 1", 1, "Abc"},
                 {"UPDATE tblSoPoints SET Name = 'Abc2' WHERE keySoPoint = 2", 2, "Abc2"},
                 {"UPDATE tblStations SET Name = 'x' WHERE keyStation = 2; UPDATE tblSoPoints SET C1 = 1 WHERE "
                  "keySoPoint = 2",
                  2, "Abc2"},
                 {"UPDATE tblSoPoints SET Name = '!gone' WHERE keySoPoint = 2", 2, "Abc2"}};
    for (const Case& c : cases) {
        fill(c.update);
        EXPECT_EQ(Text(db.c, "SELECT Name FROM tblStations WHERE keyStation = " + std::to_string(c.station)), c.name)
            << c.update;
    }
}

TEST_F(Step9, RinexNamesArePaddedToSixteenAndNone) {
    step("9.4.2", "");
    fill(
        "INSERT INTO tblAntennaModels (keyAntennaModel, RinexName) VALUES (1, 'ABC'), (2, 'unKnown'), "
        "(3, 'ABCDEFGHIJKLMNOPQ');");
    EXPECT_EQ(Rows(db.c, "SELECT RinexName FROM tblAntennaModels ORDER BY 1"),
              (Strings{"ABC             NONE", "ABCDEFGHIJKLMNOPQ", "unKnown"}));
    EXPECT_EQ(Text(db.c, "SELECT length(RinexName) FROM tblAntennaModels WHERE keyAntennaModel = 1"), "20");
    fill(
        "UPDATE tblAntennaModels SET RinexName = 'XY' WHERE keyAntennaModel = 3;"
        "UPDATE tblAntennaModels SET RinexName = 'UNKNOWN' WHERE keyAntennaModel = 2;");
    EXPECT_EQ(Rows(db.c, "SELECT RinexName FROM tblAntennaModels ORDER BY keyAntennaModel"),
              (Strings{"ABC             NONE", "UNKNOWN", "XY              NONE"}));
}

std::string Double(double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);
    std::string hex;
    char buf[3];
    for (uint8_t x : b) {
        std::snprintf(buf, sizeof buf, "%02X", x);
        hex += buf;
    }
    return "X'" + hex + "'";
}

TEST_F(Step9, OptionOneThirtySevenFollowsAZeroOptionTwoSixtyTwo) {
    struct Case {
        const char* rows;
        const char* option137;
    } cases[] = {{"(262, 1, @0), (137, 0, X'00000000')", "01000000"},
                 {"(262, 1, @5), (137, 0, X'01000000')", "00000000"},
                 {"(137, 0, X'05000000')", "05000000"},
                 {"(262, 1, X'0000'), (137, 0, X'05000000')", "05000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TestDb job;
        BuildJobAtStep(job.c, IndexOf("9.4.4"));
        std::string rows = c.rows;
        for (auto [mark, value] : {std::pair{"@0", 0.0}, std::pair{"@5", 0.5}})
            if (const size_t at = rows.find(mark); at != std::string::npos) rows.replace(at, 2, Double(value));
        ASSERT_TRUE(Exec(job.c, "INSERT INTO tblJobPrimOpts (FieldId, FieldType, binaryValue) VALUES " + rows + ";"));
        EXPECT_TRUE(RunUpgradeSteps(std::span(&JobUpgradeSteps()[IndexOf("9.4.4")], 1), job.c, nullptr));
        EXPECT_EQ(Text(job.c, "SELECT hex(binaryValue) || ':' || FieldType FROM tblJobPrimOpts WHERE FieldId = 137"),
                  std::string(c.option137) + ":0");
    }
}

} // namespace
