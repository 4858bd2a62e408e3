// TIN surfaces and breaklines of the LandXML reader.
#include <gtest/gtest.h>

#include <array>

#include "landxml_test_util.h"

namespace {

using namespace ifmt;

class LandXmlSurfaces : public LandXmlRun {
protected:
    static std::string Surface(const std::string& points, const std::string& faces,
                               const std::string& type = "TIN", const std::string& extra = "") {
        return "<Surfaces><Surface name=\"EG\"><Definition surfType=\"" + type + "\"><Pnts>" + points +
               "</Pnts><Faces>" + faces + "</Faces></Definition>" + extra + "</Surface></Surfaces>";
    }
    static std::string Four() {
        return "<P id=\"1\">0 0 1</P><P id=\"2\">10 0 2</P><P id=\"3\">0 10 3</P><P id=\"4\">10 10 4</P>";
    }
};

TEST_F(LandXmlSurfaces, TinPointsAndFaces) {
    const struct {
        const char* what;
        std::string points;
        std::string faces;
        std::string type;
        int surfaces;
        int vertices;
        std::vector<std::array<int, 3>> triangles;
    } cases[] = {
        {"two faces", Four(), "<F>1 2 3</F><F>2 3 4</F>", "TIN", 1, 4, {{0, 1, 2}, {1, 2, 3}}},
        {"an invisible face", Four(), "<F>1 2 3</F><F i=\"1\">2 3 4</F>", "TIN", 1, 4, {{0, 1, 2}}},
        {"a face naming id 9", Four(), "<F>1 2 3</F><F>2 3 9</F>", "TIN", 0, 0, {}},
        {"face numbers with decimals", Four(), "<F>1.0 2.0 3.9</F>", "TIN", 1, 4, {{0, 1, 2}}},
        {"a grid surface", Four(), "<F>1 2 3</F>", "grid", 0, 0, {}},
        {"equal coordinates share a vertex",
         "<P id=\"5\">1 1 1</P><P id=\"6\">1 1 1</P><P id=\"7\">2 2 2</P><P id=\"8\">3 1 1</P>",
         "<F>5 7 8</F><F>6 7 8</F>", "TIN", 1, 3, {{0, 1, 2}, {0, 1, 2}}},
        {"a point of four numbers is no vertex",
         "<P id=\"1\">0 0 1</P><P id=\"2\">1 0 1 7</P><P id=\"3\">0 1 1</P>", "<F>1 2 3</F>", "TIN", 0, 0, {}},
        {"a huge face number", Four(), "<F>1 2 1e300</F>", "TIN", 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Surface(c.points, c.faces, c.type), Metric()), IE_SUCCESS);
        ASSERT_EQ(Dataset().GetSurfaceCount(), c.surfaces);
        if (!c.surfaces) continue;
        CIESurface* surface = Dataset().GetSurface(0);
        EXPECT_EQ(surface->GetName(), L"EG");
        EXPECT_EQ(surface->GetVertexCount(), c.vertices);
        ASSERT_EQ(surface->GetTriangleCount(), static_cast<int>(c.triangles.size()));
        for (size_t t = 0; t < c.triangles.size(); ++t)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(surface->GetTriangle(t)->GetVertexIndex(k), c.triangles[t][k]);
    }
}

TEST_F(LandXmlSurfaces, VerticesInTheFileUnits) {
    EXPECT_EQ(RunDoc(Surface("<P id=\"1\">1000 2000 50</P>", ""), "<Imperial linearUnit=\"foot\"/>"), IE_SUCCESS);
    ASSERT_EQ(Dataset().GetSurfaceCount(), 1);
    const CIEPosition3D* vertex = Dataset().GetSurface(0)->GetVertex(0);
    EXPECT_NEAR(vertex->x, 304.8, 1e-9);
    EXPECT_NEAR(vertex->y, 609.6, 1e-9);
    EXPECT_NEAR(vertex->z, 15.24, 1e-9);
}

TEST_F(LandXmlSurfaces, Breaklines) {
    const struct {
        const char* what;
        std::string list;
        std::vector<double> heights;
        int type;
    } cases[] = {
        {"3D list of six numbers", "<PntList3D>0 0 5 10 0 6</PntList3D>", {5, 6}, 2},
        {"2D list of six numbers", "<PntList2D>0 0 10 0 20 0</PntList2D>", {0, 0, 0}, 2},
        {"3D list short of the last elevation", "<PntList3D>0 0 5 10 0</PntList3D>", {5}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Surface(Four(), "<F>1 2 3</F>", "TIN",
                                 "<Breaklines><Breakline name=\"EP\" brkType=\"WALL\">" + c.list +
                                     "</Breakline></Breaklines>"),
                         Metric()),
                  IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 1);
        auto* breakline = dynamic_cast<CIEBreakline*>(Dataset().GetObject(0));
        ASSERT_NE(breakline, nullptr);
        EXPECT_EQ(breakline->GetName(), L"EG_EP");
        EXPECT_EQ(breakline->GetBreaklineType(), c.type);
        ASSERT_EQ(breakline->GetVertexCount(), static_cast<int>(c.heights.size()));
        for (size_t i = 0; i < c.heights.size(); ++i) EXPECT_DOUBLE_EQ(breakline->GetVertex(i)->z, c.heights[i]);
        ASSERT_EQ(Dataset().GetSurfaceCount(), 1);
        EXPECT_EQ(Dataset().GetSurface(0)->GetBreaklineCount(), 1);
    }
}

// Cancelling inside the points keeps the surface read so far.
TEST_F(LandXmlSurfaces, CancelInsideThePointsKeepsTheSurface) {
    std::string points;
    for (int i = 1; i <= 2000; ++i) points += "<P id=\"" + std::to_string(i) + "\">" + std::to_string(i) + " 0 0</P>";
    importfmt::SetFreeMemoryQuery([]() -> uint64_t {
        g_IECancelRequested = 1;
        return 0x10000000;
    });
    EXPECT_EQ(RunDoc(Surface(points, ""), Metric()), IE_ERROR_CANCELED);
    ASSERT_EQ(Dataset().GetSurfaceCount(), 1);
    // Eight items of root, units, surfaces, surface, definition and points, three per point.
    EXPECT_EQ(Dataset().GetSurface(0)->GetVertexCount(), 331);
}

} // namespace
