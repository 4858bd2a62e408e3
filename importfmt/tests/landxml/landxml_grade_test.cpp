// Grade surfaces of the LandXML reader: zones become road templates and cross sections.
#include <gtest/gtest.h>

#include "landxml_test_util.h"

namespace {

using namespace ifmt;

class LandXmlGrade : public LandXmlRun {
protected:
    static std::string Cl() {
        return "<Alignments><Alignment name=\"CL\" staStart=\"0\" length=\"100\"><CoordGeom><Line><Start>0 0</Start>"
               "<End>100 0</End></Line></CoordGeom></Alignment></Alignments>";
    }
    static std::string Grade(const std::string& zones, const std::string& attributes = "") {
        return "<GradeSurface name=\"G\" alignmentRef=\"CL\" " + attributes + ">" + zones + "</GradeSurface>";
    }
    static std::string Zone(const std::string& name, const std::string& attributes, const std::string& children = "") {
        const std::string open = "<Zone name=\"" + name + "\" " + attributes;
        return children.empty() ? open + "/>" : open + ">" + children + "</Zone>";
    }
    static std::string Slope(double from, double to, double startWidth, double endWidth) {
        return "staStart=\"" + std::to_string(from) + "\" staEnd=\"" + std::to_string(to) + "\" startWidth=\"" +
               std::to_string(startWidth) + "\" endWidth=\"" + std::to_string(endWidth) +
               "\" startVertValue=\"-2\" startVertType=\"slope\" endVertValue=\"-2\" endVertType=\"slope\"";
    }

    CIECrossSectionSet* Sections() {
        CIEAlignment* cl = Dataset().FindAlignment(L"CL");
        return cl ? dynamic_cast<CIECrossSectionSet*>(cl->GetPart(IEAP_CROSS_SECTIONS)) : nullptr;
    }
    // Station and side of every section, in order.
    std::vector<std::pair<double, int>> Placed() {
        std::vector<std::pair<double, int>> out;
        if (CIECrossSectionSet* set = Sections())
            for (int i = 0; i < set->GetSectionCount(); ++i)
                out.emplace_back(set->GetSection(i)->GetStation(), set->GetSection(i)->GetSide());
        return out;
    }
    CIERoadTemplate* TemplateAt(int section) { return Sections()->GetSection(section)->GetTemplate(0); }
};

using Placement = std::vector<std::pair<double, int>>;

TEST_F(LandXmlGrade, OneZoneOfOneSlope) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" + Zone("lane", Slope(0, 100, 3.5, 3.5)) + "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    ASSERT_NE(Sections(), nullptr);
    EXPECT_EQ(Sections()->GetName(), L"G");
    EXPECT_EQ(Placed(), (Placement{{0.0, 0}}));
    CIERoadTemplate* lane = TemplateAt(0);
    EXPECT_EQ(lane->GetName(), L"CL_100.000_L");
    ASSERT_EQ(lane->GetPointCount(), 1);
    EXPECT_DOUBLE_EQ(lane->GetPoint(0)->GetValue(0), 3.5);
    EXPECT_NEAR(lane->GetPoint(0)->GetValue(1), -0.07, 1e-12);
    EXPECT_EQ(lane->GetPoint(0)->GetName(), L"lane");
    EXPECT_EQ(data->GetRoadTemplates()->GetCount(), 1);
}

TEST_F(LandXmlGrade, WideningZoneMakesTwoTemplates) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" + Zone("lane", Slope(0, 100, 3.5, 5.5)) + "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    EXPECT_EQ(Placed(), (Placement{{0.0, 0}, {100.0, 0}}));
    EXPECT_DOUBLE_EQ(TemplateAt(0)->GetPoint(0)->GetValue(0), 3.5);
    EXPECT_DOUBLE_EQ(TemplateAt(1)->GetPoint(0)->GetValue(0), 5.5);
    EXPECT_NEAR(TemplateAt(1)->GetPoint(0)->GetValue(1), -0.11, 1e-12);
    EXPECT_EQ(data->GetRoadTemplates()->GetCount(), 2);
}

// Equal templates at 0, 20 and 40, another at 60: sections at 0, 40 and 60.
TEST_F(LandXmlGrade, RunsOfEqualTemplatesShareOne) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" +
                                  Zone("a", Slope(0, 100, 3, 3),
                                       "<ZoneWidth staStart=\"0\" staEnd=\"40\" startWidth=\"3\" endWidth=\"3\"/>"
                                       "<ZoneWidth staStart=\"60\" staEnd=\"100\" startWidth=\"4\" endWidth=\"4\"/>"
                                       "<ZoneSlope staStart=\"20\" staEnd=\"40\" startVertValue=\"-2\" "
                                       "startVertType=\"slope\" endVertValue=\"-2\" endVertType=\"slope\"/>") +
                                  "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    EXPECT_EQ(Placed(), (Placement{{0.0, 0}, {40.0, 0}, {60.0, 0}}));
    EXPECT_EQ(TemplateAt(0), TemplateAt(1));
    EXPECT_EQ(TemplateAt(0)->GetName(), L"CL_40.000_L");
    EXPECT_EQ(TemplateAt(2)->GetName(), L"CL_100.000_L");
    EXPECT_EQ(data->GetRoadTemplates()->GetCount(), 2);
}

TEST_F(LandXmlGrade, ZoneWidthInsideAZoneAddsItsStations) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" +
                                  Zone("lane", Slope(0, 100, 3.5, 3.5),
                                       "<ZoneWidth staStart=\"40\" staEnd=\"60\" startWidth=\"4.5\" endWidth=\"5\"/>") +
                                  "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    EXPECT_EQ(Placed(), (Placement{{0.0, 0}, {40.0, 0}, {60.0, 0}, {100.0, 0}}));
    EXPECT_DOUBLE_EQ(TemplateAt(1)->GetPoint(0)->GetValue(0), 4.5);
    EXPECT_NEAR(TemplateAt(1)->GetPoint(0)->GetValue(1), -0.09, 1e-12);
    EXPECT_DOUBLE_EQ(TemplateAt(2)->GetPoint(0)->GetValue(0), 5.0);
    EXPECT_NEAR(TemplateAt(2)->GetPoint(0)->GetValue(1), -0.10, 1e-12);
}

TEST_F(LandXmlGrade, SidesAndJoinedPoints) {
    const struct {
        const char* what;
        std::string zones;
        Placement placed;
        const wchar_t* name;
    } cases[] = {
        {"a negative width on the left goes right",
         "<Zones side=\"left\">" + Zone("a", Slope(0, 100, -3, -3)) + "</Zones>", {{0.0, 1}}, L"a"},
        {"two zones ending alike join their names",
         "<Zones side=\"right\">" + Zone("a", Slope(0, 100, 3, 3)) + Zone("b", Slope(0, 100, 3, 3)) + "</Zones>",
         {{0.0, 1}}, L"a_b"},
        {"both sides", "<Zones side=\"both\">" + Zone("a", Slope(0, 100, 3, 3)) + "</Zones>", {{0.0, 0}, {0.0, 1}},
         L"a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Cl() + Grade(c.zones), Metric()), IE_SUCCESS);
        EXPECT_EQ(Placed(), c.placed);
        ASSERT_FALSE(Placed().empty());
        ASSERT_EQ(TemplateAt(0)->GetPointCount(), 1);
        EXPECT_EQ(TemplateAt(0)->GetPoint(0)->GetName(), c.name);
    }
}

TEST_F(LandXmlGrade, CutSlopeCarriesForwardAndOutwards) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" +
                                  Zone("a", Slope(0, 100, 3, 3),
                                       "<ZoneCutFill staStart=\"0\" staEnd=\"0.001\" cutSlope=\"2\"/>") +
                                  Zone("b", Slope(0, 100, 6, 8)) + "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    ASSERT_GE(Sections()->GetSectionCount(), 2);
    for (int i = 0; i < Sections()->GetSectionCount(); ++i) {
        CIERoadTemplate* t = TemplateAt(i);
        ASSERT_EQ(t->GetPointCount(), 2);
        // The outer point of b has no cut slope of its own: it takes a's.
        EXPECT_DOUBLE_EQ(t->GetValue(0), 2.0) << i;
    }
}

TEST_F(LandXmlGrade, StationsRoundToThreeDecimals) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" +
                                  Zone("a", "staStart=\"10.0004\" staEnd=\"50\" startWidth=\"3\" endWidth=\"4\" "
                                            "startVertValue=\"1\" endVertValue=\"1\"") +
                                  Zone("b", "staStart=\"10.0001\" staEnd=\"50\" startWidth=\"5\" endWidth=\"5\" "
                                            "startVertValue=\"2\" endVertValue=\"2\"") +
                                  "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    EXPECT_EQ(Placed(), (Placement{{10.0, 0}, {50.0, 0}}));
    EXPECT_EQ(TemplateAt(0)->GetPointCount(), 2);
}

TEST_F(LandXmlGrade, IgnoredGradeSurfacesAndZones) {
    const struct {
        const char* what;
        std::string grade;
        int sections;
    } cases[] = {
        {"no such alignment",
         "<GradeSurface alignmentRef=\"XX\"><Zones side=\"left\">" + Zone("a", Slope(0, 100, 3, 3)) +
             "</Zones></GradeSurface>",
         0},
        // The zone of one station makes one section; the reversed width adds nothing.
        {"a zone width ending before its start",
         Grade("<Zones side=\"left\"><Zone name=\"a\" staStart=\"50\" staEnd=\"50\" startWidth=\"3\" "
               "startVertValue=\"1\"><ZoneWidth staStart=\"9\" staEnd=\"2\" startWidth=\"7\"/></Zone></Zones>"),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Cl() + c.grade, Metric()), IE_SUCCESS);
        EXPECT_EQ(Sections() ? Sections()->GetSectionCount() : 0, c.sections);
    }
}

// A second grade surface is read into the templates the first one made.
TEST_F(LandXmlGrade, EveryGradeSurfaceOfTheFileIsRead) {
    const std::string two = "<Alignments><Alignment name=\"CL\" length=\"100\"><CoordGeom><Line/></CoordGeom>"
                            "</Alignment><Alignment name=\"CL2\" length=\"100\"><CoordGeom><Line/></CoordGeom>"
                            "</Alignment></Alignments>";
    EXPECT_EQ(RunDoc(two + Grade("<Zones side=\"left\">" + Zone("a", Slope(0, 100, 3, 3)) + "</Zones>") +
                         "<GradeSurface alignmentRef=\"CL2\"><Zones side=\"left\">" + Zone("a", Slope(0, 100, 3, 3)) +
                         "</Zones></GradeSurface>" +
                         Grade("<Zones side=\"left\">" + Zone("a", Slope(0, 100, 9, 9)) + "</Zones>"),
                     Metric()),
              IE_SUCCESS);
    // The third, on an alignment that has its sections, changes nothing.
    EXPECT_EQ(Dataset().FindAlignment(L"CL")->GetPart(IEAP_CROSS_SECTIONS)->GetName(), L"G");
    EXPECT_EQ(data->GetAlignmentPartsDictionary()->GetCount(IEAP_CROSS_SECTIONS), 2);
    auto* second = dynamic_cast<CIECrossSectionSet*>(Dataset().FindAlignment(L"CL2")->GetPart(IEAP_CROSS_SECTIONS));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), L"CL2");
    EXPECT_EQ(second->GetSectionCount(), 1);
    EXPECT_EQ(data->GetRoadTemplates()->GetCount(), 2);
}

// Widths and vertical values are lengths of the file's unit.
TEST_F(LandXmlGrade, WidthsInTheFileUnit) {
    EXPECT_EQ(RunDoc(Cl() + Grade("<Zones side=\"left\">" +
                                  Zone("a", "staStart=\"0\" staEnd=\"100\" startWidth=\"10\" endWidth=\"10\" "
                                            "startVertValue=\"1\" startVertType=\"value\" endVertValue=\"1\"") +
                                  "</Zones>"),
                     "<Imperial linearUnit=\"foot\"/>"),
              IE_SUCCESS);
    ASSERT_EQ(Placed().size(), 1u);
    EXPECT_NEAR(TemplateAt(0)->GetPoint(0)->GetValue(0), 3.048, 1e-12);
    EXPECT_NEAR(TemplateAt(0)->GetPoint(0)->GetValue(1), 0.3048, 1e-12);
}

} // namespace
