#include <thread>

#include "IECrdSysESRI.h"
#include "ProjectionDictionary.h"
#include "shp_fake_catalogue.h"
#include "shp_test_util.h"

using namespace shptest;

namespace {

ProjectionDictionary DictionaryFrom(const fs::path& dir, const std::string& text) {
    zultest::WriteFileBytes(dir / "dictionary.ini", text);
    ProjectionDictionary d;
    d.Build(W(dir / "dictionary.ini"));
    return d;
}

const char kSmall[] =
    "# comment\n"
    "KEY=before any section\n"
    "[SPHEROIDS]\n"
    "WGS84 = WGS_1984\n"
    "[DATUMS]\n"
    "WGS84 = D_WGS_1984, , , True\n"
    "OLD = D_Old, a, b, False\n"
    "[PROJECTION_TYPE]\n"
    "TMERC = Transverse_Mercator\n"
    "[UNITS]\n"
    "Meters = Meter, 1.0\n"
    "USFeet = Foot_US, 0.3048006096012192\n"
    "[PROJECTIONS]\n"
    "UTM_##N = WGS_1984_UTM_Zone_##N, 60\n"
    "Zone$$ = Zone-$$, 3\n"
    "Zero## = Z##, 0\n"
    "Many## = M##, 61\n"
    "Word## = W##, x\n"
    "NoMark = Plain, 3\n"
    "Both##$$ = B\n"
    "Grid1 = ESRI_Grid_1\n";

TEST(ShpDictionary, TemplatesExpandAndBadLinesAreDropped) {
    const ProjectionDictionary d = DictionaryFrom(zultest::FreshDir(), kSmall);
    ASSERT_TRUE(d.IsLoaded());
    const auto& p = d.Projections();
    ASSERT_EQ(p.size(), 60u + 3u + 1u);
    EXPECT_EQ(p[0].key, L"UTM_1N");
    EXPECT_EQ(p[0].value, L"WGS_1984_UTM_Zone_1N");
    EXPECT_EQ(p[59].key, L"UTM_60N");
    const wchar_t* zones[] = {L"Zone01", L"Zone02", L"Zone03"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(p[60 + i].key, zones[i]);
    EXPECT_EQ(p[62].value, L"Zone-03");
    EXPECT_EQ(p[63].key, L"Grid1");
    DictionaryEntry e;
    EXPECT_TRUE(d.FindUnit(L"usfeet", e, true));
    EXPECT_EQ(e.key, L"USFeet");
    ASSERT_TRUE(d.FindUnit(L"Meters", e, true));
    EXPECT_EQ(e.value, L"Meter");
    ASSERT_EQ(e.items.size(), 1u);
    EXPECT_EQ(e.items[0], L"1.0");
    EXPECT_FALSE(d.FindDatum(L"wgs84", e, true));
    EXPECT_TRUE(d.FindDatum(L"OLD", e, true));
    EXPECT_FALSE(d.FindDatum(L"D_Old", e, false));
    EXPECT_TRUE(d.FindDatum(L"D_WGS_1984", e, false));
}

TEST(ShpDictionary, MissingSectionLeavesTheLaterOnesEmpty) {
    const ProjectionDictionary d = DictionaryFrom(zultest::FreshDir(), "[SPHEROIDS]\nWGS84 = WGS_1984\n[UNITS]\nMeters = Meter, 1\n");
    DictionaryEntry e;
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_TRUE(d.FindSpheroid(L"WGS84", e, true));
    EXPECT_FALSE(d.FindUnit(L"Meters", e, true));
}

TEST(ShpDictionary, TheProcessDictionaryIsBuiltOnceForAllThreads) {
    std::vector<const ProjectionDictionary*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &ProjectionDictionary::Instance(); });
    for (auto& t : threads) t.join();
    for (const auto* p : seen) EXPECT_EQ(p, seen[0]);
    // The installed dictionary knows the meter.
    DictionaryEntry e;
    EXPECT_TRUE(seen[0]->FindUnit(L"Meters", e, true));
}

TEST(ShpPrj, GridFileWritesTheParametersOfItsType) {
    const fs::path dir = zultest::FreshDir();
    const ProjectionDictionary d = DictionaryFrom(dir, kSmall);
    const IECrdSysESRI esri(&d);
    FakeCatalogue info({L"Grid1"});
    ASSERT_TRUE(esri.WritePrj(&info, true, L"WGS84", L"MyGrid", 0, W(dir / "a.prj")));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "a.prj"),
              "PROJCS[\"MyGrid\",GEOGCS[\"GCS_D_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,"
              "298.257223563000025]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.017453292519943298943819]],"
              "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"Central_Meridian\",27],PARAMETER[\"Scale_Factor\","
              "0.9996],PARAMETER[\"Latitude_Of_Origin\",0],PARAMETER[\"False_Easting\",500000],"
              "PARAMETER[\"False_Northing\",0],UNIT[\"Meter\",1]]");
    // In US feet only the lengths change.
    ASSERT_TRUE(esri.WritePrj(&info, true, L"WGS84", L"MyGrid", 1, W(dir / "f.prj")));
    const std::string feet = zultest::ReadFileBytes(dir / "f.prj");
    EXPECT_NE(feet.find("PARAMETER[\"Central_Meridian\",27]"), std::string::npos);
    EXPECT_NE(feet.find("PARAMETER[\"False_Easting\",1640416.66666"), std::string::npos) << feet;
    EXPECT_NE(feet.find("UNIT[\"Foot_US\",0.304800609601219"), std::string::npos);
    // A unit the dictionary cannot name writes nothing.
    EXPECT_FALSE(esri.WritePrj(&info, true, L"WGS84", L"MyGrid", 7, W(dir / "m.prj")));
    EXPECT_FALSE(fs::exists(dir / "m.prj"));
}

TEST(ShpPrj, NumbersLoseTrailingZeros) {
    const struct {
        double value;
        int decimals;
        const wchar_t* text;
    } cases[] = {{0.0, 16, L"0"}, {500000.0, 16, L"500000"}, {0.25, 6, L"0.25"}, {-12.5, 16, L"-12.5"}, {1.0, 20, L"1"}};
    for (const auto& c : cases) EXPECT_EQ(IECrdSysESRI::FormatWktNumber(c.value, c.decimals), c.text);
}

TEST(ShpPrj, ReadingTellsGeographicFromGridAndRefusesUnknownUnits) {
    const fs::path dir = zultest::FreshDir();
    const ProjectionDictionary d = DictionaryFrom(dir, kSmall);
    const IECrdSysESRI esri(&d);
    FakeCatalogue info({L"Grid1"});
    const std::string geo =
        "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]]";
    TEsriPrj parsed;
    ASSERT_TRUE(IECrdSysESRI::ParsePrjText(zul_text::ToWide(geo.c_str(), zul_text::CP_UTF8), parsed));
    EXPECT_TRUE(parsed.geographic);
    EXPECT_EQ(parsed.projectionName, L"Geographic");
    EXPECT_EQ(parsed.semiMajorAxis, 6378137.0);

    const struct {
        std::string text;
        bool ok;
        bool grid;
    } cases[] = {
        {"PROJCS[\"ESRI_Grid_1\"," + geo + ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",0],"
                                          "UNIT[\"Meter\",1]]", true, true},
        {"PROJCS[\"ESRI_Grid_1\"," + geo + ",PROJECTION[\"Transverse_Mercator\"],UNIT[\"Furlong\",201.168]]", false, false},
        {"GEOGCS[\"G\",DATUM[\"D_Nowhere\",SPHEROID[\"S\",1,2]],PRIMEM[\"Greenwich\",0],UNIT[\"Meter\",1]]", false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path prj = dir / ("c" + std::to_string(n++) + ".prj");
        zultest::WriteFileBytes(prj, c.text);
        int unit = -1;
        bool grid = false;
        CZulString datum, projection;
        EXPECT_EQ(esri.ReadPrj(&info, W(prj), unit, grid, datum, projection), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(grid, c.grid);
            EXPECT_EQ(unit, 0);
            EXPECT_EQ(datum, L"WGS84");
            EXPECT_EQ(projection, L"Grid1");
        }
    }
    int unit = 0;
    bool grid = false;
    CZulString datum, projection;
    EXPECT_FALSE(esri.ReadPrj(&info, L"c0.prj", unit, grid, datum, projection)); // no folder
}

} // namespace

namespace {

TEST(ShpPrj, PredefinedFilesAreCopiedAsTheyAre) {
    const fs::path dir = zultest::FreshDir();
    const ProjectionDictionary d = DictionaryFrom(dir, std::string(kSmall) + "SPC83_X = NAD_1983_X\n");
    const IECrdSysESRI esri(&d);
    FakeCatalogue info;
    info.m_geoDir = W(dir / "geo");
    fs::create_directories(dir / "geo" / "ArcPadPrj");
    zultest::WriteFileBytes(dir / "geo" / "ArcPadPrj" / "WGS 1984 UTM Zone 35N.prj", "PREDEFINED 35N");
    zultest::WriteFileBytes(dir / "geo" / "ArcPadPrj" / "NAD 1983 X (Feet).prj", "PREDEFINED FEET");
    ASSERT_TRUE(esri.WritePrj(&info, true, L"WGS84", L"UTM_35N", 0, W(dir / "a.prj")));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "a.prj"), "PREDEFINED 35N");
    ASSERT_TRUE(esri.WritePrj(&info, true, L"WGS84", L"SPC83_X", 1, W(dir / "b.prj")));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "b.prj"), "PREDEFINED FEET");
    // Without a predefined file the text is written from the catalogue.
    ASSERT_TRUE(esri.WritePrj(&info, true, L"WGS84", L"UTM_36N", 0, W(dir / "c.prj")));
    EXPECT_EQ(zultest::ReadFileBytes(dir / "c.prj").rfind("PROJCS[\"UTM_36N\"", 0), 0u);
}

} // namespace
