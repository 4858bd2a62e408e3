// Alignments, plan geometry, station equations and profiles of the LandXML reader.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "landxml_test_util.h"
#include "mathlib/zul_mathalignment.h"
#include "mathlib/zul_mathvertical.h"

namespace {

using namespace ifmt;

class LandXmlAlignments : public LandXmlRun {
protected:
    static std::string Alignment(const std::string& name, const std::string& content,
                                 const std::string& attributes = "") {
        return "<Alignments><Alignment name=\"" + name + "\" " + attributes + ">" + content +
               "</Alignment></Alignments>";
    }
};

TEST_F(LandXmlAlignments, PiecesFollowTheEndsOfTheElements) {
    const struct {
        const char* what;
        const char* curveStart;
        std::vector<std::wstring> names;
        std::vector<int> elements;
        std::vector<double> starts;
    } cases[] = {
        {"joined within 0.001", "100.0005 0", {L"CL"}, {2}, {5.0}},
        {"0.5 m apart", "100.5 0", {L"CL", L"CL1"}, {1, 1}, {5.0, 100.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Alignment("CL",
                                   std::string("<CoordGeom><Line staStart=\"0\"><Start>0 0</Start><End>100 0</End>"
                                               "</Line><Curve radius=\"-250\" staStart=\"100\"><Start>") +
                                       c.curveStart +
                                       "</Start><Center>100 250</Center><End>150 10</End></Curve></CoordGeom>",
                                   "staStart=\"5\" length=\"150\""),
                         Metric()),
                  IE_SUCCESS);
        ASSERT_EQ(Dataset().GetAlignmentCount(), static_cast<int>(c.names.size()));
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(AlignmentAt(i)->GetName(), c.names[i].c_str());
            EXPECT_EQ(Horizontal(i)->GetName(), c.names[i].c_str());
            EXPECT_EQ(Horizontal(i)->GetElementCount(), c.elements[i]);
            EXPECT_DOUBLE_EQ(AlignmentAt(i)->GetStartStation(), c.starts[i]);
            EXPECT_DOUBLE_EQ(AlignmentAt(i)->GetLength(), 150.0);
        }
        const std::vector<CIEAlignment*>* made = reader->FindAlignmentsByName(L"CL");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->size(), c.names.size());
    }
}

TEST_F(LandXmlAlignments, CurveAttributes) {
    const struct {
        const char* what;
        const char* attributes;
        bool clockwise;
        double radius;
        int curveType;
        bool directionUndefined;
    } cases[] = {
        {"negative radius, no rot", "radius=\"-250\"", true, 250, 0, true},
        {"rot cw", "radius=\"250\" rot=\"cw\" crvType=\"chord\"", true, 250, 1, true},
        {"rot ccw", "radius=\"250\" rot=\"ccw\" dirStart=\"10\"", false, 250, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Alignment("A", std::string("<CoordGeom><Curve ") + c.attributes + "/></CoordGeom>"), Metric()),
                  IE_SUCCESS);
        auto* curve = dynamic_cast<CIECurve*>(Horizontal(0)->GetElement(0));
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->IsRotationClockwise(), c.clockwise);
        EXPECT_DOUBLE_EQ(curve->GetValue(1), c.radius);
        EXPECT_EQ(curve->GetCurveType(), c.curveType);
        EXPECT_EQ(curve->IsDirectionUndefined(), c.directionUndefined);
    }
}

TEST_F(LandXmlAlignments, DirectionsAndAnglesInTheFileUnits) {
    const struct {
        const char* what;
        const char* units;
        const char* dir;
        const char* delta;
        double direction;
        double angle;
    } cases[] = {
        {"packed dd.mm.ss", "directionUnit=\"decimal dd.mm.ss\" angularUnit=\"decimal dd.mm.ss\"", "45.3000",
         "10.1500", 45.5, 10.25},
        {"grads", "directionUnit=\"grads\" angularUnit=\"grads\"", "100", "50", 90.0, 45.0},
        {"decimal degrees", "directionUnit=\"decimal degrees\" angularUnit=\"decimal degrees\"", "45.3", "12", 45.3,
         12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Alignment("A", std::string("<CoordGeom><Line dir=\"") + c.dir + "\"/><Curve delta=\"" +
                                            c.delta + "\" dirStart=\"" + c.dir + "\"/></CoordGeom>"),
                         Metric(c.units)),
                  IE_SUCCESS);
        auto* line = dynamic_cast<CIELine*>(Horizontal(0)->GetElement(0));
        auto* curve = dynamic_cast<CIECurve*>(Horizontal(0)->GetElement(1));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(curve, nullptr);
        EXPECT_NEAR(line->GetValue(0), c.direction, 1e-9);
        EXPECT_NEAR(curve->GetValue(3), c.direction, 1e-9);
        EXPECT_NEAR(curve->GetValue(6), c.angle, 1e-9);
    }
}

TEST_F(LandXmlAlignments, SpiralAttributes) {
    const struct {
        const char* what;
        const char* attributes;
        double startRadius, endRadius;
        int type;
    } cases[] = {
        {"INF start, clothoid", "radiusStart=\"INF\" radiusEnd=\"300\" spiType=\"clothoid\"", 0, 300, 2},
        {"-inf end, cubic", "radiusStart=\"-200\" radiusEnd=\"-inf\" spiType=\"cubic\"", 200, 0, 4},
        {"no type", "radiusStart=\"100\" radiusEnd=\"200\"", 100, 200, 0},
        {"reverse bloss", "radiusEnd=\"1\" spiType=\"revBloss\"", 0, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Alignment("A", std::string("<CoordGeom><Spiral constant=\"12.5\" ") + c.attributes +
                                            "><Start>0 0</Start><PI>5 1</PI><End>10 0</End>"
                                            "</Spiral></CoordGeom>"),
                         Metric()),
                  IE_SUCCESS);
        auto* spiral = dynamic_cast<CIESpiral*>(Horizontal(0)->GetElement(0));
        ASSERT_NE(spiral, nullptr);
        EXPECT_DOUBLE_EQ(spiral->GetValue(1), c.startRadius);
        EXPECT_DOUBLE_EQ(spiral->GetValue(6), c.endRadius);
        EXPECT_DOUBLE_EQ(spiral->GetValue(7), 12.5);
        EXPECT_EQ(spiral->GetSpiralType(), c.type);
        EXPECT_DOUBLE_EQ(spiral->GetPoint(1)->x, 10.0);
        EXPECT_DOUBLE_EQ(spiral->GetPoint(2)->x, 5.0);
        EXPECT_DOUBLE_EQ(spiral->GetPoint(2)->y, 1.0);
    }
}

TEST_F(LandXmlAlignments, IrregularLineBecomesLines) {
    EXPECT_EQ(RunDoc(Alignment("A", "<CoordGeom><IrregularLine><Start>0 0</Start><End>30 0</End>"
                                    "<PntList2D>10 0 20 0</PntList2D></IrregularLine>"
                                    "<Line><Start>30 0</Start><End>40 0</End></Line></CoordGeom>"),
                     Metric()),
              IE_SUCCESS);
    ASSERT_EQ(Dataset().GetAlignmentCount(), 1);
    ASSERT_EQ(Horizontal(0)->GetElementCount(), 4);
    const double ends[4][4] = {{0, 0, 10, 0}, {10, 0, 20, 0}, {20, 0, 30, 0}, {30, 0, 40, 0}};
    for (int i = 0; i < 4; ++i) {
        auto* line = dynamic_cast<CIELine*>(Horizontal(0)->GetElement(i));
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->GetPoint(0)->x, ends[i][0]);
        EXPECT_DOUBLE_EQ(line->GetPoint(1)->x, ends[i][2]);
    }
}

TEST_F(LandXmlAlignments, StartPointAndStationEquations) {
    EXPECT_EQ(RunDoc("<CgPoints><CgPoint name=\"BP\">0 0 0</CgPoint></CgPoints>" +
                         Alignment("A", "<Start pntRef=\"BP\"/><CoordGeom><Line><Start>0 0</Start><End>100 0</End>"
                                        "</Line></CoordGeom>"
                                        "<StaEquation staInternal=\"50\" staAhead=\"60\" desc=\"jump\"/>"
                                        "<StaEquation staInternal=\"50\" staAhead=\"70\"/>"
                                        "<StaEquation staInternal=\"80\" staAhead=\"95\"/>"),
                     Metric()),
              IE_SUCCESS);
    ASSERT_EQ(Dataset().GetAlignmentCount(), 1);
    EXPECT_EQ(Horizontal(0)->GetStartPoint(), PointAt(0));
    EXPECT_EQ(ObjectCount(), 1);
    CIEStaEquationSet* set = AlignmentAt(0)->GetStaEquationSet();
    ASSERT_NE(set, nullptr);
    // The repeated internal station is dropped.
    EXPECT_EQ(set->GetEquationCount(), 2);
    EXPECT_EQ(Horizontal(0)->GetStaEquationSet(), set);
    EXPECT_EQ(data->GetStaEquationSets()->GetSetCount(), 1);
}

TEST_F(LandXmlAlignments, BadStationEquationsFailTheAlignment) {
    const struct {
        const char* what;
        const char* equations;
        int result;
        bool set;
    } cases[] = {
        {"no internal station", "<StaEquation staAhead=\"60\"/>", IE_WARN_RECORD_FORMAT, false},
        {"ahead is no number", "<StaEquation staInternal=\"5\" staAhead=\"x\"/>", IE_WARN_RECORD_FORMAT, false},
        {"a good one after a bad one", "<StaEquation staAhead=\"60\"/><StaEquation staInternal=\"5\" staAhead=\"6\"/>",
         IE_SUCCESS, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc(Alignment("A", std::string("<CoordGeom><Line/></CoordGeom>") + c.equations), Metric()),
                  c.result);
        ASSERT_EQ(Dataset().GetAlignmentCount(), 1);
        EXPECT_EQ(AlignmentAt(0)->GetStaEquationSet() != nullptr, c.set);
    }
}

// An unnamed alignment costs only itself: the ones after it are still read.
TEST_F(LandXmlAlignments, AnUnnamedAlignmentIsSkippedAlone) {
    EXPECT_EQ(RunDoc("<Alignments><Alignment><CoordGeom><Line/></CoordGeom></Alignment>"
                     "<Alignment name=\"B\"><CoordGeom><Line/></CoordGeom></Alignment></Alignments>"
                     "<CgPoints><CgPoint name=\"after\">1 2 3</CgPoint></CgPoints>",
                     Metric()),
              IE_WARN_RECORD_FORMAT);
    ASSERT_EQ(Dataset().GetAlignmentCount(), 1);
    EXPECT_EQ(AlignmentAt(0)->GetName(), L"B");
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(LandXmlAlignments, ProfilesBecomeVerticalAlignments) {
    EXPECT_EQ(RunDoc(Alignment("CL",
                               "<CoordGeom><Line><Start>0 0</Start><End>200 0</End></Line></CoordGeom>"
                               "<Profile name=\"P\" staStart=\"10\"><ProfAlign name=\"FG\"><PVI>0 100</PVI>"
                               "<ParaCurve length=\"80\">100 110</ParaCurve><PVI>200 105</PVI></ProfAlign>"
                               "<ProfAlign name=\"FG\"><PVI>0 90</PVI><CircCurve radius=\"3000\">100 95</CircCurve>"
                               "<PVI>200 90</PVI></ProfAlign><ProfAlign name=\"empty\"/></Profile>"),
                     Metric()),
              IE_SUCCESS);
    ASSERT_EQ(data->GetAlignmentPartsDictionary()->GetCount(IEAP_VERTICAL), 2);
    CIEVerticalAlignment* first = VerticalPart(0);
    CIEVerticalAlignment* second = VerticalPart(1);
    EXPECT_EQ(first->GetName(), L"FG");
    EXPECT_EQ(second->GetName(), L"FG1");
    EXPECT_DOUBLE_EQ(first->GetStartStation(), 10.0);
    ASSERT_EQ(first->GetElementCount(), 3);
    EXPECT_EQ(first->GetElement(0)->GetType(), 1);
    EXPECT_EQ(first->GetElement(1)->GetType(), 0);
    EXPECT_DOUBLE_EQ(first->GetElement(1)->GetValue(2), 80.0);
    EXPECT_EQ(second->GetElement(1)->GetType(), 1);
    EXPECT_DOUBLE_EQ(second->GetElement(1)->GetValue(4), 3000.0);
    // Two verticals on one alignment: each is set in turn, the second holds the slot.
    ASSERT_EQ(Dataset().GetAlignmentCount(), 1);
    EXPECT_EQ(AlignmentAt(0)->GetPart(IEAP_VERTICAL), first);
    EXPECT_EQ(AlignmentAt(0)->GetPartListCount(), 3);

    const auto& profiles = reader->GetProfileComputations();
    ASSERT_EQ(profiles.size(), 2u);
    EXPECT_EQ(profiles[0].first, L"FG");
    ASSERT_EQ(profiles[0].second->GetElementCount(), 3);
    auto* parabola = dynamic_cast<CMathVerticalLSElement*>(profiles[0].second->GetElement(1));
    ASSERT_NE(parabola, nullptr);
    LsPoint point;
    parabola->GetPoint(point);
    EXPECT_DOUBLE_EQ(point.startStation, 60.0);
    EXPECT_DOUBLE_EQ(point.length, 80.0);
    double z = 0.0;
    ASSERT_TRUE(profiles[0].second->ElevationAt(0.0, z));
    EXPECT_NEAR(z, 100.0, 1e-9);
}

TEST_F(LandXmlAlignments, VerticalsPairWithPiecesWhenTheyCountAlike) {
    EXPECT_EQ(RunDoc(Alignment("CL", "<CoordGeom><Line><Start>0 0</Start><End>10 0</End></Line>"
                                     "<Line><Start>50 0</Start><End>60 0</End></Line></CoordGeom>"
                                     "<Profile><ProfAlign name=\"V\"><PVI>0 1</PVI></ProfAlign>"
                                     "<ProfAlign name=\"W\"><PVI>0 2</PVI></ProfAlign></Profile>"),
                     Metric()),
              IE_SUCCESS);
    ASSERT_EQ(Dataset().GetAlignmentCount(), 2);
    EXPECT_EQ(AlignmentAt(0)->GetPart(IEAP_VERTICAL)->GetName(), L"V");
    EXPECT_EQ(AlignmentAt(1)->GetPart(IEAP_VERTICAL)->GetName(), L"W");
}

TEST_F(LandXmlAlignments, CrossSectionsNeedTheAssembler) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(RunDoc(Alignment("CL", "<CoordGeom><Line/></CoordGeom><CrossSects><CrossSect sta=\"10\">"
                                     "<CrossSectSurf><PntList2D>-5 1 5 1</PntList2D></CrossSectSurf></CrossSect>"
                                     "</CrossSects>") +
                         "<CgPoints><CgPoint name=\"after\">1 2 3</CgPoint></CgPoints>",
                     Metric()),
              IE_SUCCESS);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: CrossSectionAssembler"), 1u);
    EXPECT_EQ(Dataset().GetAlignmentCount(), 1);
    EXPECT_EQ(ObjectCount(), 1);
}

} // namespace

namespace {

using namespace ifmt;

class LandXmlStringLayers : public LandXmlRun {};

TEST_F(LandXmlStringLayers, LayersChainTheAlignmentsTheyName) {
    const std::string alignments =
        "<Alignment name=\"A\"><CoordGeom><Line/></CoordGeom></Alignment>"
        "<Alignment name=\"B\"><CoordGeom><Line><Start>0 0</Start><End>1 0</End></Line>"
        "<Line><Start>5 0</Start><End>6 0</End></Line></CoordGeom></Alignment>"
        "<Alignment name=\"CL\"><CoordGeom><Line/></CoordGeom><Profile><ProfAlign name=\"V\"><PVI>0 1</PVI>"
        "</ProfAlign></Profile></Alignment>";
    const struct {
        const char* what;
        std::string layer;
        int sets;
        std::vector<std::wstring> strings;
        std::vector<int> segments;
    } cases[] = {
        {"A, B and CL", "<Property label=\"name\" value=\"L1\"/><Property label=\"centreline\" value=\"CL\"/>A,B,CL",
         1, {L"A", L"B", L"CL"}, {1, 2, 1}},
        {"a name never read", "<Property label=\"name\" value=\"L1\"/><Property label=\"centerline\" value=\"CL\"/>"
                              "CL, Z",
         1, {L"CL"}, {1}},
        {"no centreline", "<Property label=\"name\" value=\"L1\"/>A,B", 0, {}, {}},
        {"no string names", "<Property label=\"name\" value=\"L1\"/><Property label=\"centreline\" value=\"CL\"/>", 0,
         {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunDoc("<Alignments>" + alignments +
                             "<Feature code=\"RR Stringline Layers\"><Feature code=\"RR Stringline Layer\">" +
                             c.layer + "</Feature></Feature></Alignments>",
                         Metric()),
                  IE_SUCCESS);
        ASSERT_EQ(data->GetAlignmentPartsDictionary()->GetCount(IEAP_ROAD_STRINGS), c.sets);
        CIEAlignment* cl = Dataset().FindAlignment(L"CL");
        ASSERT_NE(cl, nullptr);
        if (!c.sets) {
            EXPECT_EQ(cl->GetPart(IEAP_ROAD_STRINGS), nullptr);
            continue;
        }
        auto* set = dynamic_cast<CIERoadStringSet*>(cl->GetPart(IEAP_ROAD_STRINGS));
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetName(), L"L1");
        ASSERT_EQ(set->GetRoadStringCount(), static_cast<int>(c.strings.size()));
        for (size_t i = 0; i < c.strings.size(); ++i) {
            EXPECT_EQ(set->GetRoadString(i)->GetName(), c.strings[i].c_str());
            EXPECT_EQ(set->GetRoadString(i)->GetSegmentCount(), c.segments[i]);
        }
        // The centreline's own string carries its profile.
        const TIERoadStringSegment* own = set->GetRoadString(c.strings.size() - 1)->GetSegment(0);
        EXPECT_EQ(own->horizontal, cl->GetPart(IEAP_HORIZONTAL));
        EXPECT_EQ(own->vertical, cl->GetPart(IEAP_VERTICAL));
    }
}

} // namespace
