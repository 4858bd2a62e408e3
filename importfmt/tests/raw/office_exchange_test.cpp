#include <gtest/gtest.h>

#include <fstream>

#include "../importfmt_test_util.h"
#include "baseutil/zul_trace.h"
#include "raw/OfficeExchangeImporter.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieObjects/IERoad.h"

namespace IEPluginAllowList {
void AddForTests(const zul_text::CZulString& libraryName);
}

namespace {

using namespace ifmt;

const wchar_t kOffice[] = L"{BBC45CD5-DF04-47d2-AA28-8F647CCE92AF}";

// A format table in which the three nested formats are read by the fake plug-in (the
// surfaces by the plug-in named, which may be one that does not exist).
std::string FormatTable(const std::string& surfacePlugin) {
    const auto format = [](const char* guid, const std::string& plugin) {
        return std::string("<IEFormat guid=\"") + guid + "\" name=\"Nested\" directionType=\"Import\" importDLL=\"" +
               plugin + "\" exportDLL=\"\" titleForVerticalScreen=\"Nested\" extension=\"x\" filterExtension=\"\"/>\r\n";
    };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<IEFormatsData version=\"1.9\" useDataFromFile=\"true\">\r\n"
           "<IEFormats>\r\n" +
           format("{99BD3252-216C-4fdc-B645-54A20E28FF31}", "importfmtfakeplugin") +
           format("{E517507E-9E64-41bc-AF09-65D4B4491227}", "importfmtfakeplugin") +
           format("{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F}", surfacePlugin) + "</IEFormats>\r\n</IEFormatsData>\r\n";
}

class OfficeExchange : public ReaderRun {
protected:
    void SetUp() override {
        ReaderRun::SetUp();
        for (const wchar_t* name : {L"importfmtfakeplugin", L"importfmtmissingplugin"})
            IEPluginAllowList::AddForTests(name);
        UseFormatTable("importfmtfakeplugin");
        folder = dir / "job";
        std::filesystem::create_directories(folder);
        for (int type : {IEDT_CODES, IEDT_SURFACES, IEDT_LOCALIZATION}) settings.AddDataType(type);
    }
    void TearDown() override {
        CIEFormatsData::ReleaseInstance();
        ReaderRun::TearDown();
    }
    void UseFormatTable(const std::string& surfacePlugin) {
        CIEFormatsData::ReleaseInstance();
        zultest::WriteFileBytes(dir / "formats.xml", FormatTable(surfacePlugin));
        ASSERT_NE(CIEFormatsData::CreateInstance(Path("formats.xml")), nullptr);
    }
    void Put(const std::string& name, const std::string& content) { zultest::WriteFileBytes(folder / name, content); }
    int RunFolder(const std::string& suffix = "") { return RunFile(kOffice, zultest::W(folder) + CZulString(suffix.c_str())); }
    // The files the nested readers got, in order.
    std::string Calls() {
        std::ifstream in(folder / "calls.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path folder;
};

TEST_F(OfficeExchange, SettingsWithOnlyTheDistanceUnit) {
    Put("$$tvSet1.ttmp", "DISTUNIT=0\r\n");
    settings.distUnits = 2;
    EXPECT_EQ(RunFolder(), IE_SUCCESS);
    EXPECT_EQ(data->GetSettings().distUnits, 0);
    EXPECT_EQ(data->GetSettings().angleUnits, 3);
    const TIECoordSystemInfo& system = data->GetCoordinateMode();
    EXPECT_EQ(system.type, 1);
    EXPECT_EQ(system.datumName, L"");
    EXPECT_EQ(system.projectionName, L"");
    EXPECT_EQ(system.geoidName, L"");
    EXPECT_EQ(system.geoidFile, L"");
    EXPECT_NE(data->GetRoadTemplates(), nullptr);
    EXPECT_EQ(Calls(), "");
}

TEST_F(OfficeExchange, SettingsKeys) {
    const struct {
        const char* file;
        int distance, angle, kind;
        const wchar_t* projection;
        const wchar_t* geoid;
    } cases[] = {
        {"PROJECTIONID=\r\n", 0, 3, 2, L"", L""},
        {"projectionid=UTM 33\r\ndistunit=1\r\nDISTUNIT=0\r\n", 1, 3, 2, L"UTM 33", L""},
        {"ANGLEUNIT=2\r\nANGLEUNIT=7\r\n", 0, 1, 1, L"", L""},
        {"ANGLEUNIT=\r\n", 0, 3, 1, L"", L""},
        {"ANGLEUNIT=0\r\n=x\r\nnoequals\r\n", 0, 4, 1, L"", L""},
        {"GEOIDFILE=geoids/egm08.ggf\r\nGEOIDFILETYPE=GGF\r\n", 0, 3, 1, L"", L"geoids/egm08"},
    };
    for (const auto& c : cases) {
        Put("$$tvSet1.ttmp", c.file);
        EXPECT_EQ(RunFolder(), IE_SUCCESS) << c.file;
        EXPECT_EQ(data->GetSettings().distUnits, c.distance) << c.file;
        EXPECT_EQ(data->GetSettings().angleUnits, c.angle) << c.file;
        EXPECT_EQ(data->GetCoordinateMode().type, c.kind) << c.file;
        EXPECT_EQ(data->GetCoordinateMode().projectionName, c.projection);
        EXPECT_EQ(data->GetCoordinateMode().geoidName, c.geoid);
    }
    EXPECT_EQ(data->GetCoordinateMode().geoidFile, L"geoids/egm08.ggf");
    EXPECT_EQ(data->GetCoordinateMode().geoidFileType, L"GGF");
}

TEST_F(OfficeExchange, AnEmptyFolderChangesNothingButTheTemplates) {
    settings.distUnits = 2;
    EXPECT_EQ(RunFolder("/"), IE_SUCCESS);
    EXPECT_EQ(data->GetSettings().distUnits, 2);
    EXPECT_EQ(data->GetCoordinateMode().type, TIECoordSystemInfo().type);
    EXPECT_NE(data->GetRoadTemplates(), nullptr);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(OfficeExchange, AnInputThatIsNoFolderFails) {
    Put("$$tvSet1.ttmp", "DISTUNIT=1\r\n");
    settings.distUnits = 2;
    const CZulString file = zultest::W(folder / "$$tvSet1.ttmp");
    for (const CZulString& path : {file, file + L"/", CZulString(), zultest::W(dir / "nothing")}) {
        EXPECT_EQ(RunFile(kOffice, path), IE_ERROR_CANNOT_OPEN_FILE);
        EXPECT_EQ(data->GetSettings().distUnits, 2);
        EXPECT_EQ(data->GetRoadTemplates(), nullptr);
    }
}

TEST_F(OfficeExchange, ARejectedLocalizationStopsTheRun) {
    Put("$$tvGC3_.ttmp", "-11");
    Put("$$tvSet1.ttmp", "DISTUNIT=1\r\n");
    Put("$$tvCode1_.xml", "19");
    Put("$$ccSurface_a.TN3", "19");
    settings.distUnits = 2;
    EXPECT_EQ(RunFolder(), IE_ERROR_UNDEFINED);
    EXPECT_EQ(Calls(), "$$tvGC3_.ttmp\n");
    EXPECT_EQ(data->GetSettings().distUnits, 2);

    // Read and accepted, the run goes on in order.
    std::filesystem::remove(folder / "calls.log");
    Put("$$tvGC3_.ttmp", "19");
    EXPECT_EQ(RunFolder(), IE_SUCCESS);
    EXPECT_EQ(Calls(), "$$tvGC3_.ttmp\n$$tvCode1_.xml\n$$ccSurface_a.TN3\n");
    EXPECT_EQ(data->GetSettings().distUnits, 1);
}

TEST_F(OfficeExchange, NestedFormatsAreReadOnlyWhenAsked) {
    Put("$$tvGC3_.ttmp", "-11");
    Put("$$tvCode1_.xml", "-11");
    Put("$$ccSurface_a.TN3", "19");
    settings.dataTypes = 0;
    settings.AddDataType(IEDT_POINTS);
    EXPECT_EQ(RunFolder(), IE_SUCCESS);
    EXPECT_EQ(Calls(), "");
    // A code library that fails does not fail the run.
    settings.AddDataType(IEDT_CODES);
    EXPECT_EQ(RunFolder(), IE_SUCCESS);
    EXPECT_EQ(Calls(), "$$tvCode1_.xml\n");
}

TEST_F(OfficeExchange, TheFirstFailingSurfaceEndsTheSurfaces) {
    Put("$$ccSurface_a.TN3", "-11");
    Put("$$ccSurface_b.TN3", "19");
    Put("$$ccSurface_c.txt", "19");
    EXPECT_EQ(RunFolder(), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(Calls(), "$$ccSurface_a.TN3\n");

    std::filesystem::remove(folder / "calls.log");
    Put("$$ccSurface_a.TN3", "19");
    EXPECT_EQ(RunFolder(), IE_SUCCESS);
    EXPECT_EQ(Calls(), "$$ccSurface_a.TN3\n$$ccSurface_b.TN3\n");
}

TEST_F(OfficeExchange, ASurfaceReaderThatCannotBeLoaded) {
    UseFormatTable("importfmtmissingplugin");
    EXPECT_EQ(RunFolder(), IE_SUCCESS);
    Put("$$ccSurface_a.TN3", "19");
    zul_trace::CLogCapture log;
    EXPECT_EQ(RunFolder(), IE_ERROR_REQUIRED_FILES_MISSING);
    EXPECT_EQ(Calls(), "");
}

TEST_F(OfficeExchange, CancelGivesCancelledAtTheEnd) {
    Put("$$tvSet1.ttmp", "DISTUNIT=1\r\n");
    g_IECancelRequested = 1;
    EXPECT_EQ(RunFolder(), IE_ERROR_CANCELED);
    EXPECT_EQ(data->GetSettings().distUnits, 1);
}

TEST(OfficeFields, NextField) {
    const CZulString line(L",a,,bc");
    int position = 0;
    CZulString field;
    const wchar_t* expected[] = {L"", L"a", L"", L"bc"};
    const int positions[] = {1, 3, 4, 7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(COfficeExchangeImporter::GetNextField(field, line, position, L","), expected[i]);
        EXPECT_EQ(position, positions[i]);
    }
    EXPECT_EQ(COfficeExchangeImporter::GetNextField(field, line, position, L","), L"");
    EXPECT_EQ(position, -1);
}

} // namespace
