#include <sys/resource.h>

#include <array>
#include <csignal>

#include "CrossLinkFile.h"
#include "SHPExporter.h"
#include "SHPImporter.h"
#include "shp_fake_catalogue.h"
#include "shp_test_util.h"
#include "xchglib/ieDefinitions/IEResult.h"

using namespace shptest;

namespace {

struct TPart {
    std::vector<std::array<double, 3>> vertices;
};

// One shape of the type with the parts given, and a table with OBJNAME and one value.
void MakeShapeFile(const fs::path& base, int type, const std::vector<TPart>& parts, const char* value = "v") {
    std::vector<double> x, y, z;
    std::vector<int> starts;
    for (const TPart& p : parts) {
        starts.push_back(static_cast<int>(x.size()));
        for (const auto& v : p.vertices) {
            x.push_back(v[0]);
            y.push_back(v[1]);
            z.push_back(v[2]);
        }
    }
    SHPHandle shp = SHPCreate(base.string().c_str(), type);
    SHPObject* o = SHPCreateObject(type, -1, static_cast<int>(parts.size()), starts.data(), nullptr,
                                   static_cast<int>(x.size()), x.data(), y.data(), z.data(), nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    SHPClose(shp);
    DBFHandle dbf = DBFCreate(base.string().c_str());
    DBFAddField(dbf, "OBJNAME", FTString, 10, 0);
    DBFAddField(dbf, "VALUE", FTString, 10, 0);
    DBFWriteStringAttribute(dbf, 0, 0, "S1");
    DBFWriteStringAttribute(dbf, 0, 1, value);
    DBFClose(dbf);
}

int Import(CIEData& data, const fs::path& path) {
    CSHPImporter reader(&data, W(path), ShpFormat());
    return reader.Execute();
}

CIEObject* Object(CIEData& data, int i) { return data.GetCurrentDataset()->GetObject(i); }

TEST(ShpReaderShapes, EachShapeTypeMakesItsObjects) {
    const fs::path dir = zultest::FreshDir();
    const TPart ring{{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 1}}};
    const TPart a{{{0, 0, 1}, {5, 0, 2}}};
    const TPart b{{{7, 7, 3}, {8, 8, 4}}};
    const struct {
        const char* name;
        int type;
        std::vector<TPart> parts;
        int objects;
        int kind;
        bool heights;
    } cases[] = {
        {"rings", SHPT_POLYGONZ, {ring, ring, ring}, 3, IEOK_AREA, true},
        {"twoparts", SHPT_ARC, {a, b}, 1, IEOK_POLYLINE, false},
        {"multi", SHPT_MULTIPOINTZ, {TPart{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}}}, 3, IEOK_POINT, true},
        {"measured", SHPT_POINTM, {TPart{{{1, 2, 3}}}}, 1, IEOK_POINT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeShapeFile(dir / c.name, c.type, c.parts);
        auto data = MakeData();
        ASSERT_EQ(Import(*data, dir / (std::string(c.name) + ".shp")), IE_SUCCESS);
        ASSERT_EQ(data->GetCurrentDataset()->GetObjectCount(), c.objects);
        for (int i = 0; i < c.objects; ++i) {
            CIEObject* o = Object(*data, i);
            EXPECT_EQ(o->GetType(), c.kind);
            ASSERT_EQ(o->GetCodeCount(), 1);
            EXPECT_EQ(o->GetCode(0)->GetAttributeValue(0), L"v");
        }
        if (c.type == SHPT_ARC) {
            auto* line = static_cast<CIEPolyLine*>(Object(*data, 0));
            ASSERT_EQ(line->GetVertexCount(), 2); // the first part only
            EXPECT_EQ(line->GetVertex(1)->y, 5.0);
            EXPECT_FALSE(line->GetVertex(1)->IsHeightValid());
        }
        if (c.type == SHPT_MULTIPOINTZ) {
            for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<CIEPoint*>(Object(*data, i))->GetStation().z, 3.0 * (i + 1));
        }
        if (c.type == SHPT_POINTM) {
            EXPECT_FALSE(static_cast<CIEPoint*>(Object(*data, 0))->GetStation().IsHeightValid());
        }
    }
}

TEST(ShpReaderShapes, PointAndLineFilesShareTheirCode) {
    const fs::path dir = zultest::FreshDir();
    MakeShapeFile(dir / "roads_POINTS", SHPT_POINT, {TPart{{{1, 2, 0}}}});
    MakeShapeFile(dir / "roads_POLYLINES", SHPT_ARC, {TPart{{{0, 0, 0}, {5, 5, 0}}}});
    auto data = MakeData();
    ASSERT_EQ(Import(*data, dir / "roads_POINTS.shp"), IE_SUCCESS);
    ASSERT_EQ(Import(*data, dir / "roads_POLYLINES.shp"), IE_SUCCESS);
    ASSERT_EQ(data->GetDataDictionary()->GetSize(), 1);
    CIECode* code = data->GetDataDictionary()->FindCode(L"roads");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->GetCodeType(), CIECode::CT_LINE);
    ASSERT_EQ(data->GetLayers()->GetLayerCount(), 2);
    EXPECT_EQ(Object(*data, 1)->GetLayer(), data->GetLayers()->GetLayer(0));
    // No attribute definitions were made for the second file: its line has no values.
    EXPECT_EQ(Object(*data, 1)->GetCode(0)->GetAttributeValueCount(), 0);
}

TEST(ShpReaderShapes, RunUnitConvertsCoordinatesUnlessGeographic) {
    const fs::path dir = zultest::FreshDir();
    MakeShapeFile(dir / "feet", SHPT_POINT, {TPart{{{1000, 2000, 0}}}});
    auto data = MakeData(1);
    ASSERT_EQ(Import(*data, dir / "feet.shp"), IE_SUCCESS);
    const CIEStation& s = static_cast<CIEPoint*>(Object(*data, 0))->GetStation();
    EXPECT_NEAR(s.x, 2000 * 1200.0 / 3937.0, 1e-9);
    EXPECT_NEAR(s.y, 1000 * 1200.0 / 3937.0, 1e-9);

    auto geo = MakeData(1);
    geo->GetCoordinateMode().type = IECS_WGS84;
    ASSERT_EQ(Import(*geo, dir / "feet.shp"), IE_SUCCESS);
    EXPECT_EQ(static_cast<CIEPoint*>(Object(*geo, 0))->GetStation().x, 2000.0);
}

TEST(ShpReaderShapes, VersionOneCrossLinkFilesNameTheVertices) {
    const fs::path dir = zultest::FreshDir();
    MakeShapeFile(dir / "old", SHPT_POINT, {TPart{{{100, 200, 0}}}});
    std::string v1 = "CrossLinkFile_Ver1.0";
    v1.resize(46, '\0');
    std::string record = "OLDNAME";
    record.resize(18, '\0');
    const uint16_t kind = 1, flag = 0;
    const double values[] = {100.0, 200.0, 0.0};
    record.append(reinterpret_cast<const char*>(&kind), 2);
    record.append(reinterpret_cast<const char*>(&flag), 2);
    record.append(reinterpret_cast<const char*>(values), sizeof values);
    zultest::WriteFileBytes(dir / "old.clf", v1 + record);
    auto data = MakeData();
    ASSERT_EQ(Import(*data, dir / "old.shp"), IE_SUCCESS);
    // OBJNAME wins for a point's own name; the cross-link status stays.
    const CIEStation& s = static_cast<CIEPoint*>(Object(*data, 0))->GetStation();
    EXPECT_EQ(s.GetName(), L"S1");
    EXPECT_TRUE(s.HasStatusBit(3));
}

TEST(ShpWriterMore, ObjectWithoutTheCodeGetsZerosAndClosedFilesOnEarlyEnd) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    CIECode* code = AddCode(*data, L"TREE", {{L"HEIGHT", CIEAttributeDefinition::AT_INTEGER}});
    CIEPoint* coded = AddPoint(*data, L"A", 1, 1, false, 0);
    auto* values = new CIECodeData(code);
    values->AddAttributeValue(L"12");
    coded->AddCode(values);
    AddPoint(*data, L"B", 2, 2, false, 0);
    {
        CSHPExporter writer(data.get(), W(dir / "t.shp"), ShpFormat());
        EXPECT_EQ(writer.GetNumberOfSteps(), 4);
        ASSERT_TRUE(writer.SingleStep());
        ASSERT_TRUE(writer.SingleStep());
        ASSERT_TRUE(writer.SingleStep());
        // Deleted before the closing step, as after a cancel: the files are closed whole.
    }
    DBFHandle dbf = DBFOpen((dir / "t").string().c_str(), "rb");
    ASSERT_NE(dbf, nullptr);
    EXPECT_EQ(DBFGetRecordCount(dbf), 2);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf, 0, 1), 12);
    EXPECT_EQ(DBFReadIntegerAttribute(dbf, 1, 1), 0);
    DBFClose(dbf);
    SHPHandle shp = SHPOpen((dir / "t").string().c_str(), "rb");
    ASSERT_NE(shp, nullptr);
    int count = 0;
    SHPGetInfo(shp, &count, nullptr, nullptr, nullptr);
    EXPECT_EQ(count, 2);
    SHPClose(shp);
}

TEST(ShpWriterMore, GeographicRecordRoundTripsThroughTheProjectionFile) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    data->GetSettings().projectionsInfo = std::make_unique<FakeCatalogue>();
    data->GetCoordinateMode().type = IECS_WGS84;
    data->GetCoordinateMode().datumName = L"WGS84";
    data->GetJobEnvironment().SetDistanceUnit(0);
    AddPoint(*data, L"G", 60.5, 24.25, false, 0);
    CSHPExporter writer(data.get(), W(dir / "g.shp"), ShpFormat());
    ASSERT_EQ(writer.Execute(), IE_SUCCESS);
    ASSERT_TRUE(fs::exists(dir / "g.prj"));

    auto back = MakeData();
    back->GetSettings().projectionsInfo = std::make_unique<FakeCatalogue>();
    CSHPImporter reader(back.get(), W(dir / "g.shp"), ShpFormat());
    ASSERT_EQ(reader.Execute(), IE_SUCCESS);
    EXPECT_EQ(back->GetCoordinateMode().type, IECS_WGS84);
    EXPECT_EQ(back->GetCoordinateMode().datumName, L"WGS84");
    const CIEStation& s = static_cast<CIEPoint*>(Object(*back, 0))->GetStation();
    EXPECT_EQ(s.x, 60.5);
    EXPECT_EQ(s.y, 24.25);
}

} // namespace

namespace {

TEST(ShpWriterMore, RefusedShapeEndsTheRunWithAnError) {
    const fs::path dir = zultest::FreshDir();
    auto data = MakeData();
    for (int i = 0; i < 4; ++i) AddPoint(*data, L"P", i, i, false, 0);
    // A file-size limit makes the third shape's write fail in a child process.
    auto run = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 150;
        setrlimit(RLIMIT_FSIZE, &limit);
        CSHPExporter writer(data.get(), W(dir / "full.shp"), ShpFormat());
        return writer.Execute();
    };
    EXPECT_EXIT(std::_Exit(run() == IE_ERROR_UNDEFINED ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
