#include <atomic>
#include <thread>
#include <vector>

#include "../importfmt_test_util.h"
#include "ReaderConventions.h"
#include "dxf/DXFImporter.h"
#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IESurface.h"

using namespace ifmt;

namespace {

constexpr wchar_t kDxf[] = L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}";

// Groups given as code and value lines, one per element.
std::string Groups(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    return text;
}

std::string Entities(const std::string& body) {
    return Groups({"0", "SECTION", "2", "ENTITIES"}) + body + Groups({"0", "ENDSEC", "0", "EOF"});
}

class DxfRead : public ReaderRun {
protected:
    void TearDown() override {
        importfmt::SetFreeMemoryQuery(nullptr);
        ReaderRun::TearDown();
    }
    int ReadDxf(const std::string& text) { return RunFile(kDxf, Write(text, "site plan.dxf")); }
    CIELayers& Layers() { return *data->GetLayers(); }
    template <class T> T* ObjectAt(int i) { return dynamic_cast<T*>(Dataset().GetObject(i)); }
    static bool HasColor(const IIEDrawProperties* style) {
        IEColor color = 0;
        return style && style->GetColor(color);
    }
};

TEST_F(DxfRead, PointWithoutHeaderKeepsMetresWhateverTheRunUnit) {
    for (int runUnit : {kIEAnyDistanceUnit, 9}) {
        SCOPED_TRACE(runUnit);
        settings.distUnits = runUnit;
        ASSERT_EQ(ReadDxf(Groups({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "8", "L1", "10", "1.5", "20", "2.5",
                                  "30", "3.0", "0", "ENDSEC", "0", "EOF"})),
                  IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 1);
        const CIEStation& station = PointAt(0)->GetStation();
        EXPECT_EQ(station.x, 2.5);
        EXPECT_EQ(station.y, 1.5);
        EXPECT_EQ(station.z, 3.0);
        EXPECT_EQ(station.GetStatus(), 2u);
        EXPECT_EQ(station.GetCoordinateType(), IECS_NOT_SET);
        ASSERT_EQ(Layers().GetLayerCount(), 1);
        CIELayer* layer = Layers().GetLayer(0);
        EXPECT_EQ(layer->GetName(), L"L1");
        EXPECT_EQ(PointAt(0)->GetLayer(), layer);
        for (int type : {0, 1, 2}) {
            ASSERT_NE(layer->GetDrawProperties(type), nullptr) << type;
            EXPECT_FALSE(layer->GetDrawProperties(type)->IsDefined()) << type;
        }
        EXPECT_EQ(PointAt(0)->GetState(), 1);
    }
}

TEST_F(DxfRead, RefusedFilesMakeNothing) {
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"comment first", Groups({"999", "made by hand", "0", "SECTION", "2", "ENTITIES", "0", "POINT", "0", "ENDSEC",
                                  "0", "EOF"}),
         IE_ERROR_INCORRECT_FILE_FORMAT},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0\2ENTITIES\0", 40),
         IE_ERROR_FORMAT_NOT_SUPPORTED},
        {"no section", Groups({"0", "EOF"}), IE_ERROR_INCORRECT_FILE_FORMAT},
        {"ends after SECTION", Groups({"0", "SECTION"}), IE_ERROR_INCORRECT_FILE_FORMAT},
        {"empty", "", IE_ERROR_INCORRECT_FILE_FORMAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadDxf(c.text), c.result);
        EXPECT_EQ(ObjectCount(), 0);
        EXPECT_EQ(Layers().GetLayerCount(), 0);
    }
    EXPECT_EQ(RunFile(kDxf, Path("missing.dxf")), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(DxfRead, GroupCodesWithBlanksSignsAndMixedCase) {
    // Leading blanks, a negative code read as its magnitude and "section" in lower case.
    EXPECT_EQ(ReadDxf(Groups({"  0", "section", "  2", "Entities", "  0", "POINT", " -10", "7", "20", "8", "0",
                              "ENDSEC"})),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(PointAt(0)->GetStation().y, 7.0);
    EXPECT_EQ(PointAt(0)->GetStation().x, 8.0);
}

TEST_F(DxfRead, HeaderUnitsDecideLengths) {
    const std::string header = Groups({"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "4", "9", "$AUNITS",
                                       "70", "2", "0", "ENDSEC"});
    const std::string body = Groups({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "10", "1500", "20", "2500", "30",
                                     "300", "0", "CIRCLE", "10", "0", "20", "0", "40", "2000", "0", "ENDSEC", "0",
                                     "EOF"});
    settings.distUnits = kIEAnyDistanceUnit;
    ASSERT_EQ(ReadDxf(header + body), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_DOUBLE_EQ(PointAt(0)->GetStation().x, 2.5);
    EXPECT_DOUBLE_EQ(PointAt(0)->GetStation().y, 1.5);
    EXPECT_DOUBLE_EQ(PointAt(0)->GetStation().z, 0.3);
    EXPECT_DOUBLE_EQ(ObjectAt<CIEArc>(1)->GetValue(0), 2.0);
    EXPECT_EQ(Dataset().GetJobEnvironment()->GetDistanceUnit(), 9);
    EXPECT_EQ(Dataset().GetJobEnvironment()->GetAngleUnit(), 1);

    // A unit chosen for the run wins over the file's.
    settings.distUnits = 0;
    ASSERT_EQ(ReadDxf(header + body), IE_SUCCESS);
    EXPECT_EQ(PointAt(0)->GetStation().x, 2500.0);
}

TEST_F(DxfRead, LayerTableEntries) {
    const std::string tables = Groups({"0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER", "70", "3",
                                       "0", "LAYER", "2", "ROADS", "62", "-3", "6", "DASHED", "370", "50",
                                       "0", "LAYER", "2", "PNTNO", "62", "1", "70", "0",
                                       "0", "LAYER", "2", "Kerbs", "62", "7", "70", "3", "1000", "edge",
                                       "0", "ENDTAB", "0", "ENDSEC"});
    const std::string body = Groups({"0", "SECTION", "2", "ENTITIES", "0", "POINT", "8", "ROADS", "62", "256", "0",
                                     "POINT", "8", "pntno", "62", "1", "0", "ENDSEC", "0", "EOF"});
    ASSERT_EQ(ReadDxf(tables + body), IE_SUCCESS);
    ASSERT_EQ(Layers().GetLayerCount(), 3);
    CIELayer* roads = Layers().GetLayer(0);
    EXPECT_EQ(roads->GetName(), L"ROADS");
    EXPECT_FALSE(roads->IsActive());
    EXPECT_FALSE(roads->IsPlotted());
    auto* line = dynamic_cast<CIEDrawPropertiesLine*>(roads->GetDrawProperties(IIEDrawProperties::DT_LINE));
    ASSERT_NE(line, nullptr);
    IEColor color = 0;
    ASSERT_TRUE(line->GetColor(color));
    EXPECT_EQ(color, 65280u);
    int value = -1;
    EXPECT_TRUE(line->GetLineType(value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(line->GetWidth(value));
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(roads->GetDrawProperties(IIEDrawProperties::DT_POINT)->GetColor(color));
    EXPECT_EQ(color, 65280u);
    EXPECT_EQ(roads->GetDrawProperties(IIEDrawProperties::DT_AREA), nullptr);

    CIELayer* kerbs = Layers().GetLayer(1);
    EXPECT_EQ(kerbs->GetName(), L"Kerbs");
    EXPECT_TRUE(kerbs->IsActive());
    EXPECT_TRUE(kerbs->IsPlotted());
    EXPECT_EQ(kerbs->GetNotes(), L"edge");
    ASSERT_TRUE(kerbs->GetDrawProperties(IIEDrawProperties::DT_LINE)->GetColor(color));
    EXPECT_EQ(color, 0u);

    // The label layer entry made nothing; the point on it made the layer with empty styles.
    EXPECT_EQ(Layers().GetLayer(2)->GetName(), L"pntno");
    EXPECT_FALSE(Layers().GetLayer(2)->GetDrawProperties(IIEDrawProperties::DT_LINE)->IsDefined());
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(PointAt(0)->GetLayer(), roads);
    EXPECT_FALSE(HasColor(PointAt(0)->GetDrawProperties()));
    EXPECT_TRUE(HasColor(PointAt(1)->GetDrawProperties()));
}

TEST_F(DxfRead, LightPolylineBulgePassesOverARepeatedVertex) {
    ASSERT_EQ(ReadDxf(Entities(Groups({"0", "LWPOLYLINE", "8", "0", "90", "3", "70", "0", "10", "0", "20", "0", "42",
                                       "1", "10", "0", "20", "0", "10", "10", "20", "0"}))),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    auto* line = ObjectAt<CIEPolyLine>(0);
    ASSERT_EQ(line->GetVertexCount(), 2);
    EXPECT_EQ(line->GetVertex(0)->GetBulge(), 0.0);
    EXPECT_EQ(line->GetVertex(1)->y, 10.0);
    EXPECT_FALSE(line->IsClosed());
}

TEST_F(DxfRead, LightPolylineKeepsBulgesWidthsAndClosedFlag) {
    ASSERT_EQ(ReadDxf(Entities(Groups({"0", "LWPOLYLINE", "70", "1", "38", "4", "40", "2.7", "41", "3.5", "10", "0",
                                       "20", "0", "42", "0.5", "10", "5", "20", "5", "10", "9", "20", "0"}))),
              IE_SUCCESS);
    auto* line = ObjectAt<CIEPolyLine>(0);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetVertexCount(), 3);
    EXPECT_TRUE(line->IsClosed());
    EXPECT_EQ(line->GetVertex(0)->GetBulge(), 0.5);
    EXPECT_EQ(line->GetVertex(1)->GetBulge(), 0.0);
    EXPECT_EQ(line->GetVertex(2)->z, 4.0);
    int width = 0;
    ASSERT_TRUE(dynamic_cast<CIEDrawPropertiesLine*>(line->GetDrawProperties())->GetWidth(width));
    EXPECT_EQ(width, 2);
}

TEST_F(DxfRead, CircleArcAndLine) {
    ASSERT_EQ(ReadDxf(Entities(Groups({"0", "CIRCLE", "10", "1", "20", "2", "30", "3", "40", "4", "0", "ARC", "10",
                                       "0", "20", "0", "40", "1", "50", "30", "51", "120", "0", "LINE", "10", "1",
                                       "20", "2", "11", "1", "21", "2", "0", "LINE", "10", "0", "20", "0", "11", "3",
                                       "21", "4", "31", "5"}))),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 4);
    auto* circle = ObjectAt<CIEArc>(0);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetStation().x, 2.0);
    EXPECT_EQ(circle->GetValue(0), 4.0);
    EXPECT_EQ(circle->GetValue(1), 0.0);
    EXPECT_EQ(circle->GetValue(2), 0.0);
    EXPECT_EQ(ObjectAt<CIEArc>(1)->GetValue(1), 30.0);
    EXPECT_EQ(ObjectAt<CIEArc>(1)->GetValue(2), 120.0);
    // A line of no length keeps one vertex; lines without a layer of their own get width 1.
    EXPECT_EQ(ObjectAt<CIEPolyLine>(2)->GetVertexCount(), 1);
    auto* line = ObjectAt<CIEPolyLine>(3);
    ASSERT_EQ(line->GetVertexCount(), 2);
    EXPECT_EQ(line->GetVertex(1)->x, 4.0);
    EXPECT_EQ(line->GetVertex(1)->y, 3.0);
    EXPECT_EQ(line->GetVertex(1)->z, 5.0);
    int width = 0;
    ASSERT_TRUE(dynamic_cast<CIEDrawPropertiesLine*>(line->GetDrawProperties())->GetWidth(width));
    EXPECT_EQ(width, 1);
}

TEST_F(DxfRead, PolylineRepeatingItsFirstVertexIsClosed) {
    const std::string polyline = Groups({"0", "POLYLINE", "8", "P", "66", "1", "10", "0", "20", "0", "30", "0",
                                         "0", "VERTEX", "10", "0", "20", "0", "30", "1", "42", "0.25",
                                         "0", "VERTEX", "10", "5", "20", "0", "30", "1",
                                         "0", "VERTEX", "10", "5", "20", "5", "30", "1",
                                         "0", "VERTEX", "10", "0", "20", "0", "30", "1", "0", "SEQEND"});
    ASSERT_EQ(ReadDxf(Entities(polyline)), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    auto* line = ObjectAt<CIEPolyLine>(0);
    EXPECT_TRUE(line->IsClosed());
    ASSERT_EQ(line->GetVertexCount(), 4);
    EXPECT_EQ(line->GetVertex(0)->GetBulge(), 0.25);
    EXPECT_EQ(line->GetVertex(3)->y, 0.0);
    EXPECT_EQ(line->GetLayer()->GetName(), L"P");
}

// The vertex list of a polyline without SEQEND ends at the next entity or at the end of
// the file; the vertices read stay and the next entity is read as usual.
TEST_F(DxfRead, PolylineWithoutSeqendEndsAtTheNextEntity) {
    const std::string vertices = Groups({"0", "POLYLINE", "70", "0", "0", "VERTEX", "10", "0", "20", "0", "0",
                                         "VERTEX", "10", "5", "20", "0", "0", "VERTEX", "10", "5", "20", "5"});
    ASSERT_EQ(ReadDxf(Entities(vertices + Groups({"0", "POINT", "10", "7", "20", "8"}))), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(ObjectAt<CIEPolyLine>(0)->GetVertexCount(), 3);
    EXPECT_FALSE(ObjectAt<CIEPolyLine>(0)->IsClosed());
    ASSERT_NE(PointAt(1), nullptr);
    EXPECT_EQ(PointAt(1)->GetStation().x, 8.0);

    ASSERT_EQ(ReadDxf(Groups({"0", "SECTION", "2", "ENTITIES"}) + vertices), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt<CIEPolyLine>(0)->GetVertexCount(), 3);
}

TEST_F(DxfRead, FacesShareSurfaceVertices) {
    const std::string faces = Groups({"0", "3DFACE", "8", "TIN", "10", "0", "20", "0", "30", "1", "11", "10", "21",
                                      "0", "31", "2", "12", "0", "22", "10", "32", "3", "13", "0", "23", "10", "33",
                                      "3", "0", "3DFACE", "10", "10", "20", "0", "30", "2", "11", "10", "21", "10",
                                      "31", "4", "12", "0", "22", "10", "32", "3", "13", "0", "23", "10", "33", "3"});
    settings.AddDataType(10);
    ASSERT_EQ(ReadDxf(Entities(faces)), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 0);
    ASSERT_EQ(Dataset().GetSurfaceCount(), 1);
    CIESurface* surface = Dataset().GetSurface(0);
    EXPECT_EQ(surface->GetName(), L"site plan");
    EXPECT_EQ(surface->GetLayer()->GetName(), L"TIN");
    EXPECT_EQ(surface->GetTriangleCount(), 2);
    EXPECT_EQ(surface->GetVertexCount(), 4);
}

TEST_F(DxfRead, HiddenEntitiesAddNothing) {
    ASSERT_EQ(ReadDxf(Entities(Groups({"0", "POINT", "67", "1", "10", "1", "20", "1", "0", "POINT", "10", "2", "20",
                                       "2"}))),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(PointAt(0)->GetStation().x, 2.0);
}

TEST_F(DxfRead, TextsOnlyWhenAsked) {
    const std::string body = Entities(Groups({"0", "MTEXT", "1", "first\\Psecond  ", "10", "1", "20", "2", "40",
                                              "2.5", "50", "-90"}));
    ASSERT_EQ(ReadDxf(body), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 0);
    settings.autodeskSettings = std::make_unique<TIEAutodeskSettings>();
    settings.autodeskSettings->importTextObjects = true;
    ASSERT_EQ(ReadDxf(body), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    auto* text = ObjectAt<CIEText>(0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"first; second");
    EXPECT_EQ(text->GetRotation(), 270.0);
    EXPECT_EQ(text->GetHeight(), 2.5);
}

TEST_F(DxfRead, BlockMembersAreRelativeAndMarked) {
    const std::string blocks = Groups({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK", "8", "0", "2", "TREE", "10", "100",
                                       "20", "200", "30", "0", "70", "0", "0", "POINT", "10", "101", "20", "202", "0",
                                       "ENDBLK", "0", "ENDSEC"});
    ASSERT_EQ(ReadDxf(blocks + Entities(Groups({"0", "POINT", "10", "1", "20", "2"}))), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(PointAt(0)->GetName(), L"TREE");
    EXPECT_EQ(PointAt(0)->GetState(), 0);
    EXPECT_EQ(PointAt(0)->GetStation().x, 2.0);
    EXPECT_EQ(PointAt(0)->GetStation().y, 1.0);
    EXPECT_EQ(PointAt(1)->GetState(), 1);
}

TEST_F(DxfRead, CoordinateModeOneKeepsHorizontalAsRead) {
    const std::string header = Groups({"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "4", "0", "ENDSEC"});
    const std::string body = Entities(Groups({"0", "POINT", "10", "1500", "20", "2500", "30", "300"}));
    data = std::make_unique<CIEData>(settings);
    TIECoordSystemInfo mode;
    mode.type = IECS_WGS84;
    data->SetCoordinateMode(mode);
    const std::string text = header + body;
    const CIEFormat format = MakeFormat(kDxf);
    std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(data.get(), Write(text, "a.dxf"), &format));
    ASSERT_EQ(reader->Execute(), IE_SUCCESS);
    EXPECT_EQ(PointAt(0)->GetStation().x, 2500.0);
    EXPECT_DOUBLE_EQ(PointAt(0)->GetStation().z, 0.3);
}

TEST_F(DxfRead, ExtrusionTurnsObjectCoordinatesToWorld) {
    ASSERT_EQ(ReadDxf(Entities(Groups({"0", "POINT", "10", "1", "20", "2", "30", "3", "210", "0", "220", "0", "230",
                                       "-1"}))),
              IE_SUCCESS);
    const CIEStation& station = PointAt(0)->GetStation();
    EXPECT_DOUBLE_EQ(station.y, -1.0);
    EXPECT_DOUBLE_EQ(station.x, 2.0);
    EXPECT_DOUBLE_EQ(station.z, -3.0);
}

// A cancelled run answers as every cancelled reader does, not with success or refusal.
TEST_F(DxfRead, CancelledRunAnswersCancelled) {
    g_IECancelRequested = 1;
    EXPECT_EQ(ReadDxf(Entities(Groups({"0", "POINT", "10", "1", "20", "2"}))), IE_ERROR_CANCELED);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(DxfRead, LowMemoryStopsTheRun) {
    std::string many = Groups({"0", "SECTION", "2", "OBJECTS"});
    for (int i = 0; i < 1100; ++i) many += Groups({"5", "ABC"});
    importfmt::SetFreeMemoryQuery([]() -> uint64_t { return 0x5FFFFF; });
    EXPECT_EQ(ReadDxf(many), IE_ERROR_NOT_ENOUGH_MEMORY);
    importfmt::SetFreeMemoryQuery([]() -> uint64_t { return 0x600000; });
    EXPECT_EQ(ReadDxf(many), IE_SUCCESS);
}

// Runs on several threads at once, the first of them building the keyword table, all
// read the same drawing.
TEST(DxfKeywords, RunsOnSeveralThreadsReadAlike) {
    const std::filesystem::path dir = zultest::FreshDir("dxfthreads");
    const std::string text = Entities(Groups({"0", "POINT", "8", "LINE", "10", "1", "20", "2", "0", "LWPOLYLINE",
                                              "10", "0", "20", "0", "10", "1", "20", "1"}));
    zultest::WriteFileBytes(dir / "t.dxf", text);
    const CZulString path = zultest::W(dir / "t.dxf");
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            TIESettings settings;
            settings.AddDataType(IEDT_POINTS);
            CIEData data(settings);
            const CIEFormat format = MakeFormat(kDxf);
            std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(&data, path, &format));
            if (reader && reader->Execute() == IE_SUCCESS && data.GetCurrentDataset()->GetObjectCount() == 2 &&
                DXFLookupKeyword(L"LWPOLYLINE") == DXFK_LWPOLYLINE)
                ++good;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(good.load(), 8);
    EXPECT_EQ(DXFLookupKeyword(L"NOTAKEYWORD"), DXFK_NONE);
    EXPECT_EQ(DXFLookupKeyword(L"CIRCLE"), DXFK_CIRCLE);
}

} // namespace
