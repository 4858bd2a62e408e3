// The document walk, the units and the points of the LandXML reader.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "landxml_test_util.h"

namespace {

using namespace ifmt;

class LandXmlDocument : public LandXmlRun {};

TEST_F(LandXmlDocument, TheFactoryHandsOutTheReaderForTheFormat) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(Run(kLandXml, Doc("<Project name=\"x\"/>")), IE_SUCCESS);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT"), 0u);
}

TEST_F(LandXmlDocument, WalkResults) {
    // With the outer element: 1001 items, then 1000.
    std::string junk;
    for (int i = 0; i < 1000; ++i) junk += "<a/>";
    const struct {
        const char* what;
        std::string text;
        int result;
        int objects;
    } cases[] = {
        {"only Project and Application", Doc("<Project name=\"p\"/><Application name=\"a\"><Author/></Application>"),
         IE_SUCCESS, 0},
        {"1001 items without the root", "<x>" + junk + "<LandXML><CgPoints><CgPoint name=\"1\">1 2 3</CgPoint>"
                                                     "</CgPoints></LandXML></x>",
         IE_ERROR_INCORRECT_FILE_FORMAT, 0},
        {"1000 items before the root", "<x>" + junk.substr(4) + "<LandXML><CgPoints><CgPoint name=\"1\">1 2 3"
                                                               "</CgPoint></CgPoints></LandXML></x>",
         IE_SUCCESS, 1},
        {"no root at all", "<Other><CgPoints><CgPoint name=\"1\">1 2 3</CgPoint></CgPoints></Other>",
         IE_ERROR_INCORRECT_FILE_FORMAT, 0},
        {"unknown elements around points",
         Doc("<Survey><Unknown a=\"1\"><Deeper>text</Deeper></Unknown>"
             "<CgPoints><CgPoint name=\"1\">1 2 3</CgPoint></CgPoints></Survey>"),
         IE_SUCCESS, 1},
        {"malformed XML", "<LandXML><CgPoints></LandXML>", IE_ERROR_INCORRECT_FILE_FORMAT, 0},
        {"not XML at all", "P1,1,2,3\r\n", IE_ERROR_INCORRECT_FILE_FORMAT, 0},
        {"empty file", "", IE_ERROR_INCORRECT_FILE_FORMAT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunText(c.text), c.result);
        EXPECT_EQ(ObjectCount(), c.objects);
    }
}

TEST_F(LandXmlDocument, AMissingFileCannotBeOpened) {
    data = std::make_unique<CIEData>(settings);
    const CIEFormat format = MakeFormat(kLandXml);
    LandXMLImporter missing(data.get(), Path("none.xml"), &format);
    EXPECT_EQ(missing.Execute(), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(LandXmlDocument, CgPointValuesInTheFileUnits) {
    const struct {
        const char* what;
        const char* unit;
        const char* value;
        bool made;
        double north, east, height;
    } cases[] = {
        {"foot", "foot", "1000.0 2000.0 50.0", true, 304.8, 609.6, 15.24},
        {"metre", "meter", "1000.0 2000.0 50.0", true, 1000.0, 2000.0, 50.0},
        {"US survey foot", "USSurveyFoot", "1200 0 0", true, 1200.0 * 1200.0 / 3937.0, 0, 0},
        {"two numbers keep elevation 0", "meter", "10 20", true, 10, 20, 0},
        {"four numbers make no point", "meter", "1 2 3 4", false, 0, 0, 0},
        {"no value makes no point", "meter", "", false, 0, 0, 0},
        {"an overflowing number makes no point", "meter", "1e999 2 3", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string units = std::string("<Imperial linearUnit=\"") + c.unit + "\"/>";
        EXPECT_EQ(RunDoc(std::string("<CgPoints name=\"A\"><CgPoint name=\"P1\">") + c.value + "</CgPoint></CgPoints>",
                         units),
                  IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), c.made ? 1 : 0);
        ASSERT_EQ(Dataset().GetObjectListCount(), 1);
        EXPECT_EQ(Dataset().GetObjectList(0)->GetCount(), c.made ? 1 : 0);
        if (c.made) ExpectPoint(0, L"P1", c.north, c.east, c.height);
    }
}

TEST_F(LandXmlDocument, UnitsFromTheFileOnlyWhenTheRunLeavesThemToIt) {
    const std::string body = "<CgPoints><CgPoint name=\"P\">100 0 0</CgPoint></CgPoints>";
    EXPECT_EQ(RunDoc(body, "<Imperial linearUnit=\"USSurveyFoot\"/>"), IE_SUCCESS);
    EXPECT_EQ(Dataset().GetJobEnvironment()->GetDistanceUnit(), 1);
    EXPECT_NEAR(PointAt(0)->GetStation().x, 100.0 * 1200.0 / 3937.0, 1e-9);

    settings.distUnits = kIEDistanceMeters;
    EXPECT_EQ(RunDoc(body, "<Imperial linearUnit=\"USSurveyFoot\"/>"), IE_SUCCESS);
    EXPECT_DOUBLE_EQ(PointAt(0)->GetStation().x, 100.0);
    EXPECT_EQ(reader->GetLinearUnit(), kIEDistanceMeters);

    // A unit the table does not know: the job's.
    settings.distUnits = kIEAnyDistanceUnit;
    jobEnvironment.SetDistanceUnit(2);
    EXPECT_EQ(RunDoc(body, "<Metric linearUnit=\"furlong\"/>"), IE_SUCCESS);
    EXPECT_EQ(reader->GetLinearUnit(), 2);
    EXPECT_NEAR(PointAt(0)->GetStation().x, 30.48, 1e-9);
}

TEST_F(LandXmlDocument, AngleUnitsOfTheMetricElement) {
    EXPECT_EQ(RunDoc("", "<Metric linearUnit=\"meter\" angularUnit=\"decimal dd.mm.ss\" directionUnit=\"grads\"/>"),
              IE_SUCCESS);
    EXPECT_EQ(reader->GetAngularUnit(), 4);
    EXPECT_EQ(reader->GetDirectionUnit(), 1);
    EXPECT_EQ(Dataset().GetJobEnvironment()->GetAngleUnit(), 4);
}

// Without Units the file is read in the run's units, else the job's, never in none.
TEST_F(LandXmlDocument, AFileWithoutUnitsTakesTheRunThenTheJobUnits) {
    const std::string body = "<CgPoints><CgPoint name=\"P\">100 0 0</CgPoint></CgPoints>"
                             "<Alignments><Alignment name=\"A\"><CoordGeom><Line dir=\"100\"/></CoordGeom>"
                             "</Alignment></Alignments>";
    const struct {
        const char* what;
        int runDistance, runAngle, jobDistance, jobAngle;
        double north, direction;
    } cases[] = {
        {"run units", 2, 1, 0, 3, 30.48, 90.0},
        {"job units", kIEAnyDistanceUnit, kIEAnyAngleUnit, 2, 1, 30.48, 90.0},
        {"nothing set anywhere", kIEAnyDistanceUnit, kIEAnyAngleUnit, -1, -1, 100.0, 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settings.distUnits = c.runDistance;
        settings.angleUnits = c.runAngle;
        jobEnvironment = TIEJobEnvironment();
        if (c.jobDistance >= 0) jobEnvironment.SetDistanceUnit(c.jobDistance);
        if (c.jobAngle >= 0) jobEnvironment.SetAngleUnit(c.jobAngle);
        EXPECT_EQ(RunDoc(body), IE_SUCCESS);
        EXPECT_NEAR(PointAt(0)->GetStation().x, c.north, 1e-9);
        auto* line = dynamic_cast<CIELine*>(Horizontal(0)->GetElement(0));
        ASSERT_NE(line, nullptr);
        EXPECT_NEAR(line->GetValue(0), c.direction, 1e-9);
    }
}

TEST_F(LandXmlDocument, PointListsReferencesAndCodes) {
    EXPECT_EQ(RunDoc("<CgPoints name=\"A\"><CgPoint name=\"1\" code=\"TREE\" desc=\"oak\">1 2 3</CgPoint>"
                     "<CgPoint name=\"2\" code=\"TREE\">4 5 6</CgPoint></CgPoints>"
                     "<CgPoints name=\"B\"><CgPoint pntRef=\"1\"/><CgPoint pntRef=\"nobody\" name=\"3\">7 8 9"
                     "</CgPoint><CgPoint name=\"2\">10 11 12</CgPoint></CgPoints>"
                     "<CgPoints name=\"A\"><CgPoint name=\"4\">1 1 1</CgPoint></CgPoints>",
                     Metric()),
              IE_SUCCESS);
    // The reference makes no second point; a name inside CgPoints is no reference.
    ASSERT_EQ(ObjectCount(), 5);
    ExpectPoint(2, L"3", 7, 8, 9);
    ExpectPoint(3, L"2", 10, 11, 12);
    EXPECT_EQ(PointAt(0)->GetStation().GetDescription(), L"oak");
    ASSERT_EQ(Dataset().GetObjectListCount(), 2);
    CIEObjectList* a = Dataset().FindObjectList(L"A");
    CIEObjectList* b = Dataset().FindObjectList(L"B");
    EXPECT_EQ(a->GetCount(), 3);
    EXPECT_EQ(b->GetCount(), 3);
    EXPECT_EQ(b->Find(L"1"), PointAt(0));
    EXPECT_EQ(b->Find(L"2"), PointAt(3));
    EXPECT_EQ(data->GetDataDictionary()->GetSize(), 1);
    CIECode* tree = data->GetDataDictionary()->FindCode(L"TREE");
    ASSERT_EQ(PointAt(1)->GetCodeCount(), 1);
    EXPECT_EQ(PointAt(1)->GetCode(0)->GetDictionaryCode(), tree);
    EXPECT_EQ(PointAt(0)->GetCode(0)->GetDictionaryCode(), tree);
}

TEST_F(LandXmlDocument, ParcelsWithCentreAndBoundaries) {
    EXPECT_EQ(RunDoc("<CgPoints><CgPoint name=\"C\">5 5 0</CgPoint></CgPoints>"
                     "<Parcels><Parcel name=\"Lot1\"><Center pntRef=\"C\"/><CoordGeom>"
                     "<Line><Start>0 0</Start><End>10 0</End></Line>"
                     "<Line><Start>20 0</Start><End>20 10</End></Line></CoordGeom></Parcel>"
                     "<Parcels><Parcel name=\"Lot2\"><Center>1 1</Center><CoordGeom>"
                     "<Line><Start>0 0</Start><End>1 0</End></Line></CoordGeom></Parcel></Parcels>"
                     "</Parcels>",
                     Metric()),
              IE_SUCCESS);
    ASSERT_EQ(Dataset().GetParcelCount(), 3);
    // A boundary broken in two makes two parcels of one name.
    EXPECT_EQ(Dataset().GetParcel(0)->GetName(), L"Lot1");
    EXPECT_EQ(Dataset().GetParcel(1)->GetName(), L"Lot1");
    EXPECT_EQ(Dataset().GetParcel(0)->GetBoundary()->GetName(), L"Lot1");
    EXPECT_EQ(Dataset().GetParcel(1)->GetBoundary()->GetName(), L"Lot11");
    EXPECT_EQ(Dataset().GetParcel(0)->GetCenter(), PointAt(0));
    EXPECT_EQ(Dataset().GetParcel(2)->GetName(), L"Lot2");
    EXPECT_EQ(Dataset().GetParcel(2)->GetCenter(), PointAt(1));
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(data->GetAlignmentPartsDictionary()->GetCount(IEAP_HORIZONTAL), 3);
}

TEST_F(LandXmlDocument, PlanFeatureGeometryBecomesPlanFeatures) {
    EXPECT_EQ(RunDoc("<PlanFeatures><PlanFeature name=\"Kerb\"><CoordGeom>"
                     "<Line><Start>0 0</Start><End>10 0</End></Line>"
                     "<Curve radius=\"5\" rot=\"ccw\"><Start>10 0</Start><Center>10 5</Center><End>15 5</End>"
                     "</Curve></CoordGeom></PlanFeature></PlanFeatures>",
                     Metric()),
              IE_SUCCESS);
    ASSERT_EQ(Dataset().GetHorizontalAlignmentCount(), 1);
    EXPECT_EQ(Dataset().GetHorizontalAlignment(0)->GetName(), L"Kerb");
    EXPECT_EQ(Dataset().GetHorizontalAlignment(0)->GetElementCount(), 2);
}

// The memory check runs once per 1001 items; cancelling stops the walk at the next item.
TEST_F(LandXmlDocument, MemoryAndCancel) {
    std::string points;
    for (int i = 0; i < 600; ++i) points += "<CgPoint name=\"" + std::to_string(i) + "\">1 2 3</CgPoint>";
    const std::string doc = Doc("<CgPoints>" + points + "</CgPoints>", Metric());

    importfmt::SetFreeMemoryQuery([]() -> uint64_t { return 0x100000; });
    EXPECT_EQ(RunText(doc), IE_ERROR_NOT_ENOUGH_MEMORY);
    // The points of the first 1001 items stay: five items of root, units and list, then
    // three per point.
    EXPECT_EQ(ObjectCount(), 332);

    importfmt::SetFreeMemoryQuery([]() -> uint64_t {
        g_IECancelRequested = 1;
        return 0x10000000;
    });
    EXPECT_EQ(RunText(doc), IE_ERROR_CANCELED);
    EXPECT_EQ(ObjectCount(), 332);
}

TEST_F(LandXmlDocument, HostileInputEndsWithAResultCode) {
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
        "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
        "]>\n<LandXML><CgPoints><CgPoint name=\"&g;\">1 2 3</CgPoint></CgPoints></LandXML>\n";
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE LandXML [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                 "<LandXML><CgPoints><CgPoint name=\"&x;\">1 2 3</CgPoint></CgPoints></LandXML>";
    std::string nested;
    for (int i = 0; i < 5000; ++i) nested += "<CgPoints>";
    nested += "<CgPoint name=\"deep\">1 2 3</CgPoint>";
    for (int i = 0; i < 5000; ++i) nested += "</CgPoints>";
    const struct {
        const char* what;
        std::string text;
        int result;
    } cases[] = {
        {"entity expansion", laughs, IE_ERROR_INCORRECT_FILE_FORMAT},
        {"external entity", external, IE_ERROR_INCORRECT_FILE_FORMAT},
        // Deep nesting is read without recursion past a sane depth.
        {"deeply nested point lists", Doc(nested, Metric()), IE_SUCCESS},
        {"self-closing containers", Doc("<CgPoints/><Alignments/><Parcels/><Surfaces/><PlanFeature/><Units/>"
                                        "<CgPoints><CgPoint name=\"1\">1 2 3</CgPoint></CgPoints>"),
         IE_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunText(c.text), c.result);
    }
    // The point after the self-closing containers was still read.
    EXPECT_EQ(ObjectCount(), 1);
}

} // namespace
