#include "corekit/zul_predefined_classes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "zultest/zultest.h"

using zul_text::CZulString;
namespace fs = std::filesystem;

namespace {

CZulString WriteClasses(const std::string& body) {
    const fs::path file = zultest::FreshDir() / "PredefinedClasses.xml";
    zultest::WriteFileBytes(file, "<?xml version=\"1.0\"?>\n<ClassDefined>\n" + body + "</ClassDefined>\n");
    return zul_text::FromUtf8(file.string());
}

const std::string kTwoClassesOneCombo =
    "<ClassInfo><Info AngleUnits=\"sec\" DistUnits=\"mm\" Min=\"1\" Max=\"50.5\"/></ClassInfo>\n"
    "<PredefinedClass>\n"
    " <Class Name=\"First\" EnableEdit=\"TRUE\">\n"
    "  <NumSets HAngleCount=\"2\" VAngleCount=\"1\" DistanceCount=\"3\" ReadingDistanceCount=\"4\"/>\n"
    "  <Tolerances HAngleTolerance=\"5\" DoubleHAngleTolerance=\"6\" HAngleSetsTolerance=\"7\"\n"
    "              DistanceSetsTolerance=\"0.002\" DistanceEachSetsTolerance=\"0.003\"/>\n"
    " </Class>\n"
    " <Class Name=\"Second\"><NumSets HAngleCount=\"x\" VAngleCount=\"\"/></Class>\n"
    "</PredefinedClass>\n"
    "<ClassCombination><Combo Id=\"C1\" EnableEdit=\"true\"><NumSets HAngleCount=\"1\"/></Combo></ClassCombination>\n";

} // namespace

TEST(PredefinedClasses, ClassesAndCombinationsInFileOrder) {
    CXmlPredefinedClassesLoader loader(WriteClasses(kTwoClassesOneCombo));
    std::vector<TPredefinedClass> classes(3);
    ASSERT_TRUE(loader.LoadPredefinedClasses(classes));
    ASSERT_EQ(classes.size(), 2u);
    const TPredefinedClass& first = classes[0];
    EXPECT_EQ(first.name, L"First");
    EXPECT_TRUE(first.editable);
    EXPECT_EQ(first.hAngleCount, 2.0);
    EXPECT_EQ(first.vAngleCount, 1.0);
    EXPECT_EQ(first.distanceCount, 3.0);
    EXPECT_TRUE(first.readingDistanceCount.present);
    EXPECT_EQ(first.readingDistanceCount.value, 4.0);
    EXPECT_EQ(first.hAngleTolerance.value, 5.0);
    EXPECT_EQ(first.doubleHAngleTolerance.value, 6.0);
    EXPECT_EQ(first.hAngleSetsTolerance.value, 7.0);
    EXPECT_FALSE(first.vAngleCorrection.present);        // no attribute: stays absent
    EXPECT_EQ(first.distanceSetsTolerance.value, 0.002); // stored as read, no factor applied
    EXPECT_EQ(first.distanceEachSetsTolerance.value, 0.003);
    // Bad or missing attributes leave the defaults.
    const TPredefinedClass& second = classes[1];
    EXPECT_EQ(second.name, L"Second");
    EXPECT_FALSE(second.editable);
    EXPECT_EQ(second.hAngleCount, 0.0);
    EXPECT_EQ(second.vAngleCount, 0.0);
    EXPECT_FALSE(second.readingDistanceCount.present);

    std::vector<TPredefinedClass> combos;
    ASSERT_TRUE(loader.LoadClassCombinations(combos));
    ASSERT_EQ(combos.size(), 1u);
    EXPECT_EQ(combos[0].name, L"C1");
    EXPECT_FALSE(combos[0].editable); // a combination is never editable
    EXPECT_EQ(combos[0].hAngleCount, 1.0);

    EXPECT_DOUBLE_EQ(loader.GetAngleUnitFactor(), 1.0 / 3600.0);
    EXPECT_DOUBLE_EQ(loader.GetDistanceUnitFactor(), 0.001);
    EXPECT_EQ(loader.GetMinValue(), 1.0);
    EXPECT_EQ(loader.GetMaxValue(), 50.5);
}

TEST(PredefinedClasses, DefaultsWithoutInfo) {
    CXmlPredefinedClassesLoader loader(WriteClasses("<PredefinedClass><Class Name=\"A\"/></PredefinedClass>"));
    std::vector<TPredefinedClass> classes;
    EXPECT_TRUE(loader.LoadPredefinedClasses(classes));
    EXPECT_EQ(classes.size(), 1u);
    EXPECT_EQ(loader.GetMinValue(), 0.0);
    EXPECT_EQ(loader.GetMaxValue(), 999.0);
    EXPECT_DOUBLE_EQ(loader.GetAngleUnitFactor(), 1.0 / 3600.0);
    EXPECT_EQ(loader.GetDistanceUnitFactor(), 1.0);
    EXPECT_EQ(loader.GetAngleUnitCode(), 3);
    EXPECT_EQ(loader.GetDistanceUnitCode(), 0);
    // No combinations: false and an empty list.
    std::vector<TPredefinedClass> combos(1);
    EXPECT_FALSE(loader.LoadClassCombinations(combos));
    EXPECT_TRUE(combos.empty());
}

TEST(PredefinedClasses, UnitWords) {
    struct Case {
        const char* info;
        double angle;
        double distance;
        int traces;
    };
    const Case cases[] = {
        {"AngleUnits=\"MIN\"", 1.0 / 60.0, 1.0, 0},
        {"AngleUnits=\"min\"", 1.0 / 60.0, 1.0, 0},
        {"AngleUnits=\"Deg\" DistUnits=\"M\"", 1.0, 1.0, 0},
        {"AngleUnits=\"sec\" DistUnits=\"mm\"", 1.0 / 3600.0, 0.001, 0},
        {"AngleUnits=\"grad\" DistUnits=\"ft\"", 1.0 / 3600.0, 1.0, 2},
        {"AngleUnits=\"\" DistUnits=\"\"", 1.0 / 3600.0, 1.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        CXmlPredefinedClassesLoader loader(
            WriteClasses(std::string("<ClassInfo><Info ") + c.info + "/><Other/></ClassInfo>"));
        zul_trace::CLogCapture log;
        std::vector<TPredefinedClass> classes;
        EXPECT_FALSE(loader.LoadPredefinedClasses(classes));
        EXPECT_DOUBLE_EQ(loader.GetAngleUnitFactor(), c.angle);
        EXPECT_DOUBLE_EQ(loader.GetDistanceUnitFactor(), c.distance);
        // The unknown "Other" element is traced as well.
        EXPECT_EQ(log.Count(L"XmlPredefinedClassesLoader"), static_cast<size_t>(c.traces + 1));
    }
}

TEST(PredefinedClasses, UnknownElementsInsideAClassAreSkipped) {
    CXmlPredefinedClassesLoader loader(
        WriteClasses("<PredefinedClass><Note>x</Note><Class Name=\"A\"><Extra><NumSets HAngleCount=\"9\"/></Extra>"
                     "<NumSets HAngleCount=\"3\"/></Class></PredefinedClass><After><Class Name=\"Z\"/></After>"));
    zul_trace::CLogCapture log;
    std::vector<TPredefinedClass> classes;
    ASSERT_TRUE(loader.LoadPredefinedClasses(classes));
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].hAngleCount, 3.0);
    EXPECT_EQ(log.Count(L"XmlPredefinedClassesLoader"), 1u); // "Extra" only; "Note" goes silently
}

TEST(PredefinedClasses, MissingFileAndCopies) {
    CXmlPredefinedClassesLoader loader(zul_text::FromUtf8((zultest::FreshDir() / "none.xml").string()));
    std::vector<TPredefinedClass> classes(2);
    EXPECT_FALSE(loader.LoadPredefinedClasses(classes));
    EXPECT_TRUE(classes.empty());
    EXPECT_EQ(loader.GetMaxValue(), 999.0);

    CXmlPredefinedClassesLoader read(WriteClasses("<ClassInfo><Info AngleUnits=\"deg\" Max=\"10\"/></ClassInfo>"));
    read.LoadPredefinedClasses(classes);
    const CXmlPredefinedClassesLoader copy(read);
    EXPECT_EQ(copy.GetAngleUnitFactor(), 1.0);
    EXPECT_EQ(copy.GetMaxValue(), 10.0);
    // Without a document, numbers cannot be read: traced, unchanged.
    CXmlPredefinedClassesLoader fresh;
    zul_trace::CLogCapture log;
    fresh.ReadClassInfo(L"Min=\"5\" AngleUnits=\"min\"");
    EXPECT_EQ(fresh.GetMinValue(), 0.0);
    EXPECT_DOUBLE_EQ(fresh.GetAngleUnitFactor(), 1.0 / 60.0);
    EXPECT_EQ(log.Count(L"XmlPredefinedClassesLoader"), 2u);
}

TEST(PredefinedClasses, TheInstalledFileReadsWithoutATrace) {
    CXmlPredefinedClassesLoader loader; // the install data folder
    zul_trace::CLogCapture log;
    std::vector<TPredefinedClass> combinations;
    ASSERT_TRUE(loader.LoadClassCombinations(combinations));
    ASSERT_EQ(combinations.size(), 3u);
    const struct {
        const wchar_t* id;
        double sets;
    } expected[] = {{L"1", 1.0}, {L"2", 2.0}, {L"4", 4.0}};
    for (size_t i = 0; i < combinations.size(); ++i) {
        EXPECT_EQ(combinations[i].name, zul_text::CZulString(expected[i].id)) << i;
        EXPECT_EQ(combinations[i].hAngleCount, expected[i].sets) << i;
        EXPECT_EQ(combinations[i].vAngleCount, expected[i].sets) << i;
        EXPECT_EQ(combinations[i].distanceCount, expected[i].sets) << i;
        EXPECT_FALSE(combinations[i].editable) << i;
    }
    EXPECT_DOUBLE_EQ(loader.GetAngleUnitFactor(), 1.0 / 3600.0);
    EXPECT_EQ(loader.GetDistanceUnitFactor(), 1.0);
    EXPECT_EQ(loader.GetMinValue(), 1.0);
    EXPECT_EQ(loader.GetMaxValue(), 99.0);
    std::vector<TPredefinedClass> classes;
    ASSERT_TRUE(loader.LoadPredefinedClasses(classes));
    EXPECT_EQ(classes.size(), 4u);
    EXPECT_EQ(log.Count(L"XmlPredefinedClassesLoader"), 0u);
}
