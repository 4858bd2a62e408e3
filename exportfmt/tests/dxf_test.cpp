#include <map>

#include "ReaderFactory.h"
#include "export_test_util.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "zultest/zultext.h"
#include "xchglib/ieObjects/IEArcs.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IESurface.h"

using namespace exporttest;

namespace {

constexpr wchar_t kDxf[] = L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}";

struct TGroup {
    int code;
    std::string value;
    bool operator==(const TGroup&) const = default;
};
using TGroups = std::vector<TGroup>;

// A small reader of the text form: group code lines and value lines, CR LF ends.
TGroups ParseGroups(const std::string& text) {
    const std::vector<std::string> lines = CrLfLines(text);
    TGroups groups;
    EXPECT_EQ(lines.size() % 2, 0u);
    for (size_t i = 0; i + 1 < lines.size(); i += 2) groups.push_back({std::stoi(lines[i]), lines[i + 1]});
    return groups;
}

// The groups of each record (from one "0" group to the next) of the given type.
std::vector<TGroups> Records(const TGroups& groups, const std::string& type) {
    std::vector<TGroups> records;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].code != 0 || groups[i].value != type) continue;
        TGroups record;
        for (size_t j = i + 1; j < groups.size() && groups[j].code != 0; ++j) record.push_back(groups[j]);
        records.push_back(record);
    }
    return records;
}

std::string Value(const TGroups& record, int code) {
    for (const TGroup& g : record)
        if (g.code == code) return g.value;
    return "<none>";
}

std::vector<std::string> Values(const TGroups& record, int code) {
    std::vector<std::string> values;
    for (const TGroup& g : record)
        if (g.code == code) values.push_back(g.value);
    return values;
}

// Section names in file order and whether the file ends with EOF.
std::vector<std::string> Sections(const TGroups& groups) {
    std::vector<std::string> names;
    for (size_t i = 0; i + 1 < groups.size(); ++i)
        if (groups[i] == TGroup{0, "SECTION"}) names.push_back(groups[i + 1].value);
    return names;
}

// What a drawing holds in exchange terms, read back from the groups.
struct TReadBack {
    struct Point {
        std::string layer;
        double east, north, height;
        bool operator==(const Point&) const = default;
    };
    struct Line {
        std::string layer;
        bool closed;
        std::vector<Point> vertices;
        bool operator==(const Line&) const = default;
    };
    std::vector<std::string> layers;
    std::vector<Point> points;
    std::vector<Line> lines;
};

// What the drawing reader of the reader plug-in makes of a written file.
TReadBack ReadBack(const std::filesystem::path& file) {
    TReadBack back;
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    CIEData data(settings);
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(kDxf, guid));
    const CIEFormat format(&guid, L"DXF", IEFD_IMPORT, L"", L"importfmt", L"DXF", L"dxf", L"", 0, 0,
                           IEUtils::BitOf(IEDT_POINTS), 0, 0, 0);
    std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(&data, zultest::W(file), &format));
    EXPECT_NE(reader, nullptr);
    if (!reader) return back;
    EXPECT_EQ(reader->Execute(), IE_SUCCESS);
    // The names here are plain ASCII.
    const auto narrow = [](const CZulString& text) {
        const std::wstring wide(text.c_str());
        return std::string(wide.begin(), wide.end());
    };
    for (int i = 0; i < data.GetLayers()->GetLayerCount(); ++i)
        back.layers.push_back(narrow(data.GetLayers()->GetLayer(i)->GetName()));
    const auto layerOf = [&](const CIEObject& object) {
        return object.GetLayer() ? narrow(object.GetLayer()->GetName()) : std::string();
    };
    const CIEDataset& dataset = *data.GetCurrentDataset();
    for (int i = 0; i < dataset.GetObjectCount(); ++i) {
        const CIEObject* object = dataset.GetObject(i);
        if (const auto* point = dynamic_cast<const CIEPoint*>(object)) {
            const CIEStation& s = point->GetStation();
            back.points.push_back({layerOf(*point), s.y, s.x, s.z});
        } else if (const auto* line = dynamic_cast<const CIEPolyLine*>(object)) {
            TReadBack::Line read{layerOf(*line), line->IsClosed(), {}};
            for (int k = 0; k < line->GetVertexCount(); ++k) {
                const CIEStation& v = *line->GetVertex(k);
                read.vertices.push_back({read.layer, v.y, v.x, v.z});
            }
            back.lines.push_back(read);
        }
    }
    return back;
}

CIELayer* MakeLayer(const CZulString& name, IEColor colour, bool withColour = true, bool on = true) {
    auto* layer = new CIELayer();
    layer->SetName(name);
    auto* line = new CIEDrawPropertiesLine();
    if (withColour) line->SetColor(colour);
    layer->SetDrawProperties(IIEDrawProperties::DT_LINE, line);
    if (!on) layer->SetActive(false);
    return layer;
}

class DxfRun : public WriterRun {
protected:
    void SetUp() override {
        WriterRun::SetUp();
        settings.AddDataType(IEDT_LINES);
        settings.autodeskSettings = std::make_unique<TIEAutodeskSettings>();
        settings.autodeskSettings->pointStyle = 0;
    }
    TGroups Write(int expectedResult = IE_SUCCESS) {
        EXPECT_EQ(Run(kDxf, dir / "out.dxf"), expectedResult);
        return ParseGroups(Bytes(dir / "out.dxf"));
    }
};

} // namespace

TEST_F(DxfRun, EmptyDatasetWithoutLayers) {
    Dataset();
    const TGroups groups = Write();
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Sections(groups), (std::vector<std::string>{"HEADER", "TABLES", "ENTITIES"}));
    ASSERT_GE(groups.size(), 4u);
    // The entities section is empty and the file ends there.
    EXPECT_EQ(TGroups(groups.end() - 4, groups.end()),
              (TGroups{{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}, {0, "EOF"}}));
    // One layer table with the one layer "0", which is current.
    EXPECT_EQ(Records(groups, "TABLE").size(), 3u);
    const auto layers = Records(groups, "LAYER");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0], (TGroups{{2, "0"}, {70, "64"}, {62, "7"}, {6, "Continuous"}}));
    const auto header = groups.begin() + 2;
    const auto clayer = std::find(header, groups.end(), TGroup{9, "$CLAYER"});
    ASSERT_NE(clayer, groups.end());
    EXPECT_EQ(*(clayer + 1), (TGroup{8, "0"}));
    // The continuous line type the layers name is defined, and the three styles differ.
    std::vector<std::string> types;
    for (const TGroups& t : Records(groups, "LTYPE")) types.push_back(Value(t, 2));
    EXPECT_EQ(types, (std::vector<std::string>{"CONTINUOUS", "DASHED", "DOTTED", "DASHDOTTED", "DASHDOTDOTTED",
                                               "DASHED_CUSTOM"}));
    std::vector<std::string> styles;
    for (const TGroups& s : Records(groups, "STYLE")) styles.push_back(Value(s, 2));
    EXPECT_EQ(styles, (std::vector<std::string>{"STANDARD", "PTXT", "PTXT_MONO"}));
}

TEST_F(DxfRun, CustomDashPatternFollowsTheExtents) {
    struct Case {
        double span;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{-1.0, {"0.375000", "0.250000", "-0.125000"}},
                          {40.0, {"1.000000", "0.666667", "-0.333333"}},
                          {10.0, {"0.500000", "0.333333", "-0.166667"}}};
    for (const Case& c : cases) {
        data.reset();
        if (c.span > 0) {
            Dataset().GetExtents()->Extend(CIEPosition3D(100.0, 200.0, 0.0));
            Dataset().GetExtents()->Extend(CIEPosition3D(100.0 + c.span, 201.0, 0.0));
        } else {
            Dataset();
        }
        const TGroups groups = Write();
        const auto types = Records(groups, "LTYPE");
        ASSERT_EQ(types.size(), 6u);
        const TGroups& custom = types.back();
        std::vector<std::string> values = {Value(custom, 40)};
        for (const std::string& v : Values(custom, 49)) values.push_back(v);
        EXPECT_EQ(values, c.expected) << c.span;
    }
}

TEST_F(DxfRun, LayersNamesColoursAndVisibility) {
    Data().GetLayers()->AddLayer(MakeLayer(L"Road edge", 0x0000FF));
    Data().GetLayers()->AddLayer(MakeLayer(L"Black", 0x000000));
    Data().GetLayers()->AddLayer(MakeLayer(L"Unset", 0, false));
    Data().GetLayers()->AddLayer(MakeLayer(L"Hidden", 0x000000, true, false));
    Dataset();
    const TGroups groups = Write();
    const auto layers = Records(groups, "LAYER");
    ASSERT_EQ(layers.size(), 4u);
    EXPECT_EQ(layers[0], (TGroups{{2, "Road_edge"}, {70, "64"}, {62, "1"}}));
    EXPECT_EQ(layers[1], (TGroups{{2, "Black"}, {70, "64"}, {62, "250"}}));
    EXPECT_EQ(layers[2], (TGroups{{2, "Unset"}, {70, "64"}, {62, "250"}}));
    EXPECT_EQ(layers[3], (TGroups{{2, "Hidden"}, {70, "0"}, {62, "-250"}}));
}

TEST_F(DxfRun, ClosedPolylinesAndBulges) {
    Dataset().AddObject(MakePolyline(L"L1", {Vertex(10, 20, 1, -0.5), Vertex(11, 21, 2), Vertex(12, 20, 3)}, true));
    const TGroups groups = Write();
    const auto lines = Records(groups, "POLYLINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Value(lines[0], 70), "9");
    EXPECT_EQ(Value(lines[0], 66), "1");
    const auto vertices = Records(groups, "VERTEX");
    // The closing vertex is not repeated.
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[0], (TGroups{{8, "0"}, {42, "-0.500000"}, {70, "32"}, {10, "20.000000"}, {20, "10.000000"},
                                    {30, "1.000000"}}));
    EXPECT_EQ(Value(vertices[1], 42), "<none>");
    EXPECT_EQ(Values(vertices[2], 70), std::vector<std::string>{"32"});
    EXPECT_EQ(Records(groups, "SEQEND").size(), 1u);
}

TEST_F(DxfRun, UndefinedValuesAreNoNumbers) {
    Dataset().AddObject(MakePoint(L"NoHeight", 10.0, 20.0, kIEUndefinedValue));
    Dataset().AddObject(MakePoint(L"NoPlace", kIEUndefinedValue, 20.0, 1.0));
    Dataset().AddObject(
        MakePolyline(L"L", {Vertex(1, 2, 3), Vertex(kIEUndefinedValue, 2, 3), Vertex(4, 5, kIEUndefinedValue)}, false));
    Dataset().AddObject(MakePolyline(L"Short", {Vertex(1, 2, 3), Vertex(1, kIEUndefinedValue, 3)}, false));
    const TGroups groups = Write();
    EXPECT_EQ(Bytes(dir / "out.dxf").find("NAN"), std::string::npos);
    const auto points = Records(groups, "POINT");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], (TGroups{{8, "0"}, {10, "20.000000"}, {20, "10.000000"}, {30, "0.000000"}}));
    const auto vertices = Records(groups, "VERTEX");
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(Value(vertices[1], 30), "0.000000");
    EXPECT_EQ(Records(groups, "POLYLINE").size(), 1u);
}

TEST_F(DxfRun, BinaryFormForDxbPaths) {
    Dataset();
    EXPECT_EQ(Run(kDxf, dir / "x.DXB"), IE_SUCCESS);
    const std::string bytes = Bytes(dir / "x.DXB");
    EXPECT_EQ(bytes.substr(0, 4 + 8 + 4 + 7), std::string("\0\0\0\0SECTION\0\2\0\0\0HEADER", 23));
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("\0\0\0\0EOF\0", 8));
}

TEST_F(DxfRun, FailedWritesEndTheRunAsFailed) {
    Dataset().AddObject(MakePoint(L"P1", 1, 2, 3));
    EXPECT_EQ(Run(kDxf, "/dev/full"), IE_ERROR_UNDEFINED);
    EXPECT_EQ(Run(kDxf, dir / "no" / "x.dxf"), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(DxfRun, PointStylesLabelsAndAttributeInserts) {
    settings.autodeskSettings->pointStyle = 1;
    settings.autodeskSettings->textFontHeight = 2.0;
    Dataset().AddObject(MakePoint(L"P1", 10.0, 20.0, 5.0));
    TGroups groups = Write();
    // Name on the name layer at the point's Y, the elevation one row lower.
    const auto texts = Records(groups, "TEXT");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], (TGroups{{8, "PNTNO"}, {10, "21.200000"}, {20, "10.000000"}, {40, "2.000000"}, {1, "P1"}}));
    EXPECT_EQ(texts[1], (TGroups{{8, "PNTELEV"}, {10, "21.200000"}, {20, "7.500000"}, {40, "2.000000"}, {1, "5.000"}}));
    EXPECT_EQ(Value(texts[2], 8), "PNTATTRS");
    EXPECT_EQ(Records(groups, "POINT").size(), 1u);

    data.reset();
    settings.autodeskSettings->pointStyle = 2;
    Dataset().AddObject(MakePoint(L"P1", 10.0, 20.0, 5.0));
    groups = Write();
    EXPECT_EQ(steps, 2 * 1 + 2);
    EXPECT_EQ(Sections(groups), (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    const auto blocks = Records(groups, "BLOCK");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Value(blocks[0], 2), "SRVPNO2");
    EXPECT_EQ(Records(groups, "ATTDEF").size(), 3u);
    const auto inserts = Records(groups, "INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(Value(inserts[0], 2), "SRVPNO2");
    std::vector<std::string> tags;
    for (const TGroups& a : Records(groups, "ATTRIB")) tags.push_back(Value(a, 2));
    EXPECT_EQ(tags, (std::vector<std::string>{"PT#", "ELEV2"}));
    EXPECT_EQ(Records(groups, "POINT").size(), 1u);
    EXPECT_EQ(Records(groups, "SEQEND").size(), 1u);
}

TEST_F(DxfRun, DrawingReadsBackWithTheSamePointsLayersAndLines) {
    Data().GetLayers()->AddLayer(MakeLayer(L"Trees", 0x00FF00));
    Data().GetLayers()->AddLayer(MakeLayer(L"Kerbs", 0x0000FF));
    CIEPoint* tree = MakePoint(L"T1", 6700000.125, 385000.5, 12.25);
    tree->SetLayer(Data().GetLayers()->GetLayer(0));
    Dataset().AddObject(tree);
    Dataset().AddObject(MakePoint(L"T2", 6700010.0, 385010.0, 13.0));
    CIEPolyLine* kerb = MakePolyline(L"K1", {Vertex(1, 2, 3), Vertex(4, 5, 6), Vertex(7, 8, 9)}, true);
    kerb->SetLayer(Data().GetLayers()->GetLayer(1));
    Dataset().AddObject(kerb);
    Dataset().AddObject(MakePolyline(L"K2", {Vertex(10, 20, 30), Vertex(40, 50, 60)}, false));
    Write();
    const TReadBack back = ReadBack(dir / "out.dxf");
    EXPECT_EQ(back.layers, (std::vector<std::string>{"Trees", "Kerbs"}));
    const std::vector<TReadBack::Point> points = {{"Trees", 385000.5, 6700000.125, 12.25},
                                                  {"Trees", 385010.0, 6700010.0, 13.0}};
    EXPECT_EQ(back.points, points);
    const std::vector<TReadBack::Line> lines = {
        {"Kerbs", true, {{"Kerbs", 2, 1, 3}, {"Kerbs", 5, 4, 6}, {"Kerbs", 8, 7, 9}}},
        {"Trees", false, {{"Trees", 20, 10, 30}, {"Trees", 50, 40, 60}}}};
    EXPECT_EQ(back.lines, lines);
}

TEST_F(DxfRun, ArcsSurfacesAndColours) {
    settings.AddDataType(IEDT_SURFACES);
    auto* arc = new CIEArc();
    arc->SetName(L"A1");
    arc->SetCoordinates(10.0, 20.0, 1.0, 0.0);
    arc->SetValue(0, 5.0);
    arc->SetValue(1, 30.0);
    arc->SetValue(2, 120.0);
    Dataset().AddObject(arc);
    // Its own colour wins over the code's; the code gives what the point lacks.
    auto* code = new CIECode(L"TREE");
    auto* codeStyle = new CIEDrawPropertiesPoint();
    codeStyle->SetColor(0x00FF00);
    code->SetDrawProperties(IIEDrawProperties::DT_POINT, codeStyle);
    Data().AddCode(code);
    for (bool own : {true, false}) {
        CIEPoint* point = MakePoint(own ? L"Own" : L"Coded", 1.0, 2.0, 3.0);
        point->AddCode(new CIECodeData(code));
        if (own) {
            auto* style = new CIEDrawPropertiesPoint();
            style->SetColor(0x0000FF);
            point->SetDrawProperties(style);
        }
        Dataset().AddObject(point);
    }
    auto* surface = new CIESurface();
    surface->AddVertex(CIEPosition3D(1.0, 2.0, 3.0));
    surface->AddVertex(CIEPosition3D(4.0, 5.0, 6.0));
    surface->AddVertex(CIEPosition3D(7.0, 8.0, kIEUndefinedValue));
    auto* triangle = new CIETriangle();
    for (int k = 0; k < 3; ++k) triangle->SetVertexIndex(k, k);
    surface->AddTriangle(triangle);
    Dataset().AddSurface(surface);
    const TGroups groups = Write();
    EXPECT_EQ(steps, 3 + 1 + 2);
    const auto arcs = Records(groups, "ARC");
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0], (TGroups{{8, "0"}, {10, "20.000000"}, {20, "10.000000"}, {30, "1.000000"}, {40, "5.000000"},
                                {50, "30.000000"}, {51, "120.000000"}}));
    const auto points = Records(groups, "POINT");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(Value(points[0], 62), "1");
    EXPECT_EQ(Value(points[1], 62), "3");
    // Surfaces come first; a face repeats its first corner as the fourth.
    const auto faces = Records(groups, "3DFACE");
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0], (TGroups{{8, "0"},
                                 {10, "2.000000"}, {20, "1.000000"}, {30, "3.000000"},
                                 {11, "5.000000"}, {21, "4.000000"}, {31, "6.000000"},
                                 {12, "8.000000"}, {22, "7.000000"}, {32, "0.000000"},
                                 {13, "2.000000"}, {23, "1.000000"}, {33, "3.000000"}}));
    const auto face = std::find(groups.begin(), groups.end(), TGroup{0, "3DFACE"});
    const auto first = std::find(groups.begin(), groups.end(), TGroup{0, "ARC"});
    EXPECT_LT(face - groups.begin(), first - groups.begin());
}

TEST_F(DxfRun, LineBlocksWithCodeAttributes) {
    settings.autodeskSettings->lineStyle = 2;
    auto* code = new CIECode(L"TREE");
    code->AddAttributeDefinition(new CIEAttributeDefinition(L"1.Depth", CIEAttributeDefinition::AT_FLOAT));
    Data().AddCode(code);
    CIEPolyLine* line = MakePolyline(L"P.1", {Vertex(10, 20, 1), Vertex(12, 23, 2)}, false);
    auto* applied = new CIECodeData(code);
    applied->AddAttributeValue(L"2.5");
    applied->AddStringId(L"7");
    line->AddCode(applied);
    Dataset().AddObject(line);
    const TGroups groups = Write();
    EXPECT_EQ(steps, 2 * 1 + 2);
    EXPECT_EQ(Sections(groups), (std::vector<std::string>{"HEADER", "TABLES", "BLOCKS", "ENTITIES"}));
    const auto blocks = Records(groups, "BLOCK");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], (TGroups{{8, "0"}, {2, "P_1"}, {70, "2"}, {10, "0.000000"}, {20, "0.000000"},
                                  {30, "0.000000"}}));
    // Inside the block the name label sits one row up and the vertices are relative.
    const auto texts = Records(groups, "TEXT");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Value(texts[0], 1), "P.1");
    const auto vertices = Records(groups, "VERTEX");
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(Values(vertices[1], 10), std::vector<std::string>{"3.000000"});
    EXPECT_EQ(Values(vertices[1], 20), std::vector<std::string>{"2.000000"});
    std::vector<std::string> definitions;
    for (const TGroups& d : Records(groups, "ATTDEF")) definitions.push_back(Value(d, 2) + "=" + Value(d, 1));
    EXPECT_EQ(definitions, (std::vector<std::string>{"Depth:TREE:N006006=2.5", "CODESTRING:TREE=7"}));
    const auto inserts = Records(groups, "INSERT");
    ASSERT_EQ(inserts.size(), 1u);
    EXPECT_EQ(inserts[0], (TGroups{{8, "0"}, {66, "1"}, {2, "P_1"}, {10, "20.000000"}, {20, "10.000000"},
                                   {30, "1.000000"}}));
    std::vector<std::string> attributes;
    for (const TGroups& a : Records(groups, "ATTRIB"))
        attributes.push_back(Value(a, 2) + "=" + Value(a, 1) + " " + Value(a, 70));
    EXPECT_EQ(attributes, (std::vector<std::string>{"Depth:TREE:N006006=2.5 1", "CODESTRING:TREE=7 1"}));
    // One sequence end closes the line in the block, one the insert's attributes.
    EXPECT_EQ(Records(groups, "SEQEND").size(), 2u);
    EXPECT_EQ(Records(groups, "POLYLINE").size(), 1u);
}
