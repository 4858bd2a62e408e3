// What the job steps 9.5.0 to 10.1.15 and their conversions do to the rows of a job.
#include <gtest/gtest.h>

#include "UpgradeTestDb.h"
#include "baseutil/zul_trace.h"

using namespace upgrade_test;
using namespace zul_upgrade;

namespace {

using Strings = std::vector<std::string>;

class LateStep : public JobStepTest {
protected:
    void SetUp() override {}
    // The job at the start of `version` with a dataset for its points.
    void atWithDataset(const std::string& version) {
        ASSERT_NO_FATAL_FAILURE(at(version));
        ASSERT_NO_FATAL_FAILURE(fill("INSERT INTO tblDatasets (keyDataset) VALUES (0);"));
    }
};

TEST_F(LateStep, PointsShowTheEquipmentAndTheControllerThatMeasuredThem) {
    atWithDataset("9.5.0");
    ASSERT_TRUE(runSteps("9.5.0", "9.6.3"));
    fill(
        "INSERT INTO tblObsEquipment (keyObsEquipment, ObsType, DeviceId, ModelName) VALUES (1, 1, 'R10', NULL), (2, "
        "2, NULL, 'CTRL');"
        "INSERT INTO tblCrdObsSession (keyObsSession, fkeyObsEquipment, fkeyCrtlEquipment, Integrated) VALUES (1, 1, "
        "2, 1);"
        "INSERT INTO tblCrdRawMeas (keyCrdRawMeas, fkeyObsSession) VALUES (8, 1);"
        "INSERT INTO tblStations (keyStation) VALUES (3);"
        "INSERT INTO tblSoPoints (keySoPoint, Name, fkeyStationDef) VALUES (4, 'A', 3);"
        "INSERT INTO tblAntennaModels (keyAntennaModel) VALUES (1);"
        "INSERT INTO tblCrdGnssRaw (keyCrdGnssRaw, fkeyRoverStation, fkeyCrdRawMeas, fkeyAntennaModel) VALUES (1, 3, "
        "8, 1);");
    EXPECT_EQ(ColumnsOf(db.c, "vuPoints2Equipment"),
              (Strings{"PointId", "StationId", "DefStation", "StationType", "MeasId", "SessionId", "ObsType",
                       "ModelName", "ModelSource", "DeviceId", "DeviceIdSource", "SerialNum", "SerialNumSource",
                       "FwVer", "HwRev", "Manufacturer", "ObsEquipmentId"}));
    EXPECT_EQ(Text(db.c,
                   "SELECT PointId || ':' || StationId || ':' || DefStation || ':' || MeasId || ':' || SessionId "
                   "|| ':' || DeviceId || ':' || ObsEquipmentId FROM vuPoints2Equipment"),
              "4:3:1:8:1:R10:1");
    EXPECT_EQ(Text(db.c, "SELECT Integrated || ':' || ModelName || ':' || ObsEquipmentId FROM vuPoints2Controller"),
              "1:CTRL:2");
    EXPECT_EQ(Text(db.c, "SELECT PointId || ':' || MeasId FROM vuMeasuredPoints"), "4:8");
}

TEST_F(LateStep, LayersGetUniqueNamesAndOrderingNumbers) {
    step("9.6.0",
         "INSERT INTO tblLayers (keyLayers, Name, OrderingNumber) VALUES (1, 'Roads', 1), (2, 'ROADS', 1), "
         "(3, 'Trees', 2);");
    EXPECT_EQ(Rows(db.c, "SELECT keyLayers || ':' || Name || ':' || OrderingNumber FROM tblLayers ORDER BY keyLayers"),
              (Strings{"1:Roads:3.0", "2:Layer-ROADS2:4.0", "3:Trees:2.0"}));
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblLayers (Name, OrderingNumber) VALUES ('x', 2)"),
              "UNIQUE constraint failed: tblLayers.OrderingNumber");
}

TEST_F(LateStep, TheDeleteTriggersOfPointsAndStationsAreExtendedByText) {
    at("9.6.8");
    ASSERT_TRUE(run("9.6.8"));
    for (const char* t : {"trg_BD_tblSoPoints", "trg_BD_tblStations"}) {
        const std::string sql = Text(db.c, std::string("SELECT sql FROM sqlite_master WHERE name = '") + t + "'");
        EXPECT_NE(sql.find("DELETE FROM [tblCrdTwoDistOffset] WHERE"), std::string::npos) << sql;
        EXPECT_EQ(sql.substr(sql.size() - 4), " END") << sql;
    }
}

TEST_F(LateStep, AttributeRangesThatStoredValuesBreakAreClearedAndNewValuesAreChecked) {
    at("9.6.9");
    fill(
        "INSERT INTO tblCodeAttrDef (keyCodeAttrDef, typeOfVal, minVal, maxVal, CanBe0, defVal) VALUES (1, 2, '1', "
        "'5', 1, NULL), (2, 3, '0.5', '2.5', 1, NULL), (3, 2, '1', '9', 1, NULL);"
        "INSERT INTO tblCodeAttrVal (fkeyAttrDef, fkeyCodesToPoints, textValue) VALUES (1, 1, '7'), (2, 1, '1.5');");
    ASSERT_TRUE(run("9.6.9"));
    EXPECT_EQ(Rows(db.c,
                   "SELECT keyCodeAttrDef || ':' || IFNULL(minVal, '-') || ':' || IFNULL(maxVal, '-') FROM "
                   "tblCodeAttrDef ORDER BY 1"),
              (Strings{"1:-:-", "2:0.5:2.5", "3:1:9"}));
    EXPECT_FALSE(Exists(db.c, "table", "tmpDummy123456"));
    ExpectRefused(db.c,
                  {{"INSERT INTO tblCodeAttrVal (fkeyAttrDef, fkeyCodesToPoints, textValue) VALUES (3, 2, '12')",
                    "[tblCodeAttrVal]: The [textValue] is out of MIN-MAX range"},
                   {"INSERT INTO tblCodeAttrVal (fkeyAttrDef, fkeyCodesToPoints, textValue) VALUES (2, 2, '0.4')",
                    "[tblCodeAttrVal]: The [textValue] is out of MIN-MAX range"},
                   {"INSERT INTO tblCodeAttrVal (fkeyAttrDef, fkeyCodesToPoints, textValue) VALUES (3, 3, '9')", ""},
                   {"UPDATE tblCodeAttrVal SET textValue = '10' WHERE fkeyCodesToPoints = 3",
                    "[tblCodeAttrVal]: The [textValue] is out of MIN-MAX range"}});
    EXPECT_EQ(Text(db.c, "SELECT LastVal FROM tblCodeAttrDef WHERE keyCodeAttrDef = 3"), "9");
}

// The job just before 9.7.1, holding the given vector image references.
struct VectorRefs : LateStep {
    void with(const std::string& paths) {
        atWithDataset("9.7.1");
        fill(
            "INSERT INTO tblLayers (keyLayers, Name, OrderingNumber) VALUES (1, 'L1', 1), (2, 'L2', 2);"
            "INSERT INTO tblVectorImageRefs (keyVectorImageRef, FilePath, fkeyDataset, fkeyLayer) VALUES " +
            paths + ";");
    }
};

TEST_F(VectorRefs, ReferencesBecomeImportedLayersByFolder) {
    with("(1, 'Maps\\a.dxf', 0, 1), (2, ' maps/B.dxf ', 0, 2), (3, 'Maps\\Roads\\c.dxf', 0, 1)");
    ASSERT_TRUE(run("9.7.1"));
    EXPECT_EQ(
        Rows(db.c,
             "SELECT keyImportedLayers || ':' || IFNULL(ParentKey, '-') || ':' || IFNULL(isRoot, '-') || "
             "':' || Name || ':' || IFNULL(fkeyLayers, '-') || ':' || IFNULL(fkeyDataset, '-') FROM "
             "tblImportedLayers ORDER BY keyImportedLayers"),
        (Strings{"1:-:1:Maps:-:-", "2:1:-:a.dxf:1:0", "3:1:-:B.dxf:2:0", "4:-:1:Maps/Roads:-:-", "5:4:-:c.dxf:1:0"}));
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblVectorImageRefs"), 0);
    EXPECT_EQ(Rows(db.c,
                   "SELECT FolderName || '/' || FileName || ':' || FileSwitchedOn FROM vuImportedLayers ORDER "
                   "BY FileId"),
              (Strings{"Maps/a.dxf:1", "Maps/B.dxf:1", "Maps/Roads/c.dxf:1"}));
    EXPECT_EQ(ErrorOf(db.c, "DELETE FROM tblImportedLayers WHERE keyImportedLayers = 2"),
              "Cannot delete a background layer while it selected for drawing on map");
    EXPECT_EQ(ErrorOf(db.c,
                      "INSERT INTO tblImportedLayers (ParentKey, Name, fkeyLayers, fkeyDataset) VALUES (1, "
                      "'x.dxf', 1, 77)"),
              "[tblImportedLayers]: FOREIGN KEY [(fkeyDataset) refs [tblDatasets](keyDataset)] DID NOT FIND MANDATORY "
              "RELATION");
    EXPECT_EQ(ErrorOf(db.c, "INSERT INTO tblVectorImageRefs (FilePath) VALUES ('x')"),
              "THE INSERT OPERATION ON [tblVectorImageRefs] IS RESTRICTED");
}

TEST_F(VectorRefs, AFolderAndFileAlreadyImportedAreTakenOver) {
    with("(1, 'maps\\A.DXF', 0, 1), (2, 'Maps\\c.dxf', 0, 2)");
    fill(
        "INSERT INTO tblImportedLayers (keyImportedLayers, isRoot, Name) VALUES (5, 1, 'MAPS');"
        "INSERT INTO tblImportedLayers (keyImportedLayers, ParentKey, Name, fkeyLayers) VALUES (6, 5, 'a.dxf', 1);");
    ASSERT_TRUE(run("9.7.1"));
    EXPECT_EQ(Rows(db.c,
                   "SELECT keyImportedLayers || ':' || IFNULL(ParentKey, '-') || ':' || Name || ':' || "
                   "IFNULL(fkeyLayers, '-') || ':' || IFNULL(fkeyDataset, '-') FROM tblImportedLayers ORDER BY 1"),
              (Strings{"5:-:MAPS:-:-", "6:5:a.dxf:1:0", "7:5:c.dxf:2:0"}));
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblVectorImageRefs"), 0);
}

TEST_F(VectorRefs, APathWithoutAFolderFailsTheUpgrade) {
    with("(1, 'Maps\\a.dxf', 0, 1), (2, 'a.dxf', 0, 1)");
    const std::string before = Dump(db.c);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(run("9.7.1"));
    EXPECT_EQ(Dump(db.c), before);
}

TEST_F(LateStep, PrismOffsetsAreStoredInTenths) {
    step("9.7.7", "INSERT INTO tblTsPrismInfo (keyPrismInfo, Name, Offset) VALUES (1, 'A', -30), (2, 'B', 0);");
    EXPECT_EQ(Rows(db.c, "SELECT Offset10 FROM tblTsPrismInfo ORDER BY keyPrismInfo"), (Strings{"-300", "0"}));
}

TEST_F(LateStep, SatelliteCountsAreAddedOnlyWhereMissing) {
    step("10.1.1", "ALTER TABLE tblCrdGnssRaw ADD COLUMN NumOfGalileoSats INTEGER;");
    const Strings cols = ColumnsOf(db.c, "tblCrdGnssRaw");
    EXPECT_EQ(Strings(cols.end() - 4, cols.end()),
              (Strings{"NumOfGalileoSats", "NumOfBeidouSats", "NumOfSbasSats", "NumOfQzssSats"}));
}

TEST_F(LateStep, BaseStationOffsetsMoveIntoTheirOwnTable) {
    step("10.1.9",
         "INSERT INTO tblCrdRawMeas (keyCrdRawMeas) VALUES (1), (2), (3);"
         "INSERT INTO tblCrdBaseSt (keyCrdBaseSt, fkeyCrdRawMeas, dLatOffset, dLonOffset, dHtOffset) VALUES "
         "(1, 1, 0, 0, 0), (2, 2, 0.5, 0, 0), (3, 3, NULL, 0, 0);");
    EXPECT_EQ(Rows(db.c, "SELECT keyCrdBaseSt || ':' || IFNULL(fkeyCrdBaseStOffset, '-') FROM tblCrdBaseSt ORDER BY 1"),
              (Strings{"1:-", "2:2", "3:-"}));
    EXPECT_EQ(Rows(db.c, "SELECT keyCrdBaseStOffset || ':' || dLatOffset FROM tblCrdBaseStOffsets"),
              (Strings{"2:0.5"}));
    // The newest before-delete trigger runs first: it lets go of the reference, so the
    // restricting one finds no station left.
    EXPECT_EQ(ErrorOf(db.c, "DELETE FROM tblCrdBaseStOffsets"), "");
    EXPECT_EQ(Text(db.c, "SELECT IFNULL(fkeyCrdBaseStOffset, '-') FROM tblCrdBaseSt WHERE keyCrdBaseSt = 2"), "-");
}

TEST_F(LateStep, CameraMountingValuesChangeSign) {
    step("10.1.15",
         "INSERT INTO tblCrdImageCamera (ViewOffsetYInM, ViewOffsetZInM, ViewRotXtoYInDeg) VALUES (0.12, "
         "-1.5, 90.0);");
    EXPECT_EQ(Text(db.c,
                   "SELECT ViewOffsetYInM || ':' || ViewOffsetZInM || ':' || ViewRotXtoYInDeg FROM "
                   "tblCrdImageCamera"),
              "-0.12:1.5:-90.0");
}

// Option 3301: format number, record size, then 206-byte records of two 51-unit texts,
// the active flag and a spare byte.
std::string QuickCodeOption(int format, const std::vector<std::tuple<std::string, std::string, int>>& records) {
    std::string hex;
    auto le32 = [&](int v) {
        char b[9];
        std::snprintf(b, sizeof b, "%02X%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, (v >> 24) & 0xFF);
        hex += b;
    };
    auto text = [&](const std::string& t) {
        for (size_t i = 0; i < 51; ++i) {
            char b[5];
            std::snprintf(b, sizeof b, "%02X00", i < t.size() ? static_cast<unsigned char>(t[i]) : 0);
            hex += b;
        }
    };
    le32(format);
    le32(206);
    for (const auto& [name, code, active] : records) {
        text(name);
        text(code);
        hex += active ? "0100" : "0000";
    }
    return "X'" + hex + "'";
}

TEST_F(LateStep, QuickCodesMoveFromTheOptionIntoTheirTables) {
    at("10.1.8");
    fill("INSERT INTO tblJobPrimOpts (FieldId, FieldType, binaryValue) VALUES (3301, 3, " +
         QuickCodeOption(100, {{"Fence", "FE", 1}, {"", "", 0}}) + "), (4134, 2, X'4100');");
    ASSERT_TRUE(run("10.1.8"));
    EXPECT_EQ(Rows(db.c, "SELECT keyQuickCodesGroup || ':' || Name FROM tblJobQuickCodesGroups"),
              (Strings{"1:My Quick Codes"}));
    EXPECT_EQ(Rows(db.c,
                   "SELECT fkeyJobQuickCodesGroup || ':' || Name || ':' || CodeString || ':' || IsActive FROM "
                   "tblJobQuickCodes"),
              (Strings{"1:Fence:FE:1"}));
    EXPECT_EQ(Rows(db.c, "SELECT FieldType || ':' || hex(binaryValue) FROM tblJobPrimOpts WHERE FieldId = 4134"),
              (Strings{"2:4D007900200051007500690063006B00200043006F00640065007300"}));
    EXPECT_EQ(Int(db.c, "SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId = 3301"), 1) << "the option stays";
}

TEST_F(LateStep, QuickCodesCannotJoinAGroupOfTheSameName) {
    at("10.1.8");
    fill(
        "INSERT INTO tblJobQuickCodesGroups (Name) VALUES ('My Quick Codes');"
        "INSERT INTO tblJobPrimOpts (FieldId, FieldType, binaryValue) VALUES (3301, 3, " +
        QuickCodeOption(100, {{"Fence", "FE", 0}}) + ");");
    const std::string before = Dump(db.c);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(run("10.1.8"));
    EXPECT_EQ(Dump(db.c), before);
}

TEST_F(LateStep, AnOptionWithoutQuickCodesChangesNothing) {
    for (const std::string& value : {std::string("NULL"), std::string("X''"), QuickCodeOption(100, {{"", "", 1}})}) {
        SCOPED_TRACE(value);
        TestDb job;
        BuildJobAtStep(job.c, IndexOf("10.1.8"));
        ASSERT_TRUE(Exec(
            job.c, "INSERT INTO tblJobPrimOpts (FieldId, FieldType, binaryValue) VALUES (3301, 3, " + value + ");"));
        EXPECT_TRUE(RunUpgradeSteps(std::span(&JobUpgradeSteps()[IndexOf("10.1.8")], 1), job.c, nullptr));
        EXPECT_EQ(Int(job.c, "SELECT COUNT(*) FROM tblJobQuickCodesGroups"), 0);
        EXPECT_EQ(Int(job.c, "SELECT COUNT(*) FROM tblJobPrimOpts WHERE FieldId = 4134"), 0);
    }
}

TEST_F(LateStep, AQuickCodeOptionOfAnotherFormatRollsTheWholeUpgradeBack) {
    at("10.1.1");
    fill("INSERT INTO tblJobPrimOpts (FieldId, FieldType, binaryValue) VALUES (3301, 3, " +
         QuickCodeOption(101, {{"Fence", "FE", 1}}) + ");");
    const std::string before = Dump(db.c);
    zul_trace::CLogCapture log;
    DbVersion reached{};
    EXPECT_EQ(UpgradeJobDB_Explicit(db.c, &reached), 0);
    EXPECT_EQ(V(reached), "9.8.1");
    EXPECT_EQ(Dump(db.c), before);
    EXPECT_EQ(log.Count(L"func_10_x_x"), 1u);
}

} // namespace
