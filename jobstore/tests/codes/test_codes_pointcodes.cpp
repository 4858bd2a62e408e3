// The codes of a point in memory: adding, visible entries, texts, copies and reductions.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "codes/codes_test_env.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/styles/DezDbxStyles.h"

using zul_text::CZulString;

namespace {
class PointCodes : public CodesJob {
protected:
    void SetUp() override {
        CodesJob::SetUp();
        codeDefs = job.getCodeDefs();
        ASSERT_NE(codeDefs, nullptr);
        Jox::CCodeDef tree(L"Tree");
        ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
        ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Species", EAttrTypeText, 0)));
        ASSERT_TRUE(tree.setCodeType(CodeTypePoint));
        Jox::CCodeDef fence(L"Fence");
        ASSERT_TRUE(fence.setCodeType(CodeTypeLine));
        Jox::CCodeDef kerb(L"Kerb");
        ASSERT_TRUE(kerb.setCodeType(CodeTypeLine));
        point = codeDefs->findById(codeDefs->addCode(tree, L"", L""));
        line = codeDefs->findById(codeDefs->addCode(fence, L"", L""));
        other = codeDefs->findById(codeDefs->addCode(kerb, L"", L""));
        hidden = codeDefs->getHiddenCode();
        ASSERT_TRUE(point && line && other && hidden);
    }

    Jox::CCodeDefs* codeDefs = nullptr;
    const Jox::CCodeDef* point = nullptr;
    const Jox::CCodeDef* line = nullptr;
    const Jox::CCodeDef* other = nullptr;
    const Jox::CCodeDef* hidden = nullptr;
};
} // namespace

TEST_F(PointCodes, AddingCodesMatchesByCodeAndCodeString) {
    CCodesAttrValsWithDefs list(&job);
    CAttrValsForCode* first = list.addCode(point, L"A");
    EXPECT_EQ(list.addCode(point, L"B"), first) << "one entry of a point code";
    EXPECT_EQ(first->getCodeString(), CZulString(L"A"));
    CAttrValsForCode* l1 = list.addCode(line, L"  L1 \t");
    EXPECT_EQ(l1->getCodeString(), CZulString(L"L1"));
    EXPECT_EQ(list.addCode(line, L"L1"), l1);
    CAttrValsForCode* l2 = list.addCode(line, L"L2");
    EXPECT_NE(l2, l1);
    EXPECT_EQ(list.addCode(line, L""), l1) << "an empty text finds the code with any string";
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.addCodeById(other->getId(), L"K")->getCodeString(), CZulString(L"K"));
    zul_trace::CLogCapture log;
    EXPECT_EQ(list.addCodeById(424242, L""), nullptr);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.indexOfCodeIdAndString(line->getId(), L"L2"), 2);
    EXPECT_EQ(list.indexOfKey(0), 0);
    EXPECT_EQ(first->getCount(), 2);
}

TEST_F(PointCodes, HiddenEntriesAreNotVisible) {
    CCodesAttrValsWithDefs list(&job);
    list.addCode(hidden, L"h1");
    list.addCode(hidden, L"h2");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.countVisibleCodes(), 0);
    EXPECT_EQ(list.findNextVisibleCode(-1), -1);
    list.addCode(point, L"");
    EXPECT_EQ(list.findNextVisibleCode(-1), 2);
    list.removeAt(0);
    EXPECT_EQ(list.findNextVisibleCode(-1), 1);
    list.removeVisibleCodes();
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.countVisibleCodes(), 0);
}

TEST_F(PointCodes, TextsOfCodesAndControlCodes) {
    CCodesAttrValsWithDefs list(&job);
    list.addCode(other, L"");     // Kerb, no string
    list.addCode(line, L"x");     // Fence(x)
    list.addCode(hidden, L"");    // never shown
    EXPECT_EQ(list.getCodesText(true, L", "), CZulString(L"Fence(x), Kerb"));
    EXPECT_EQ(list.getCodesText(false, L";"), CZulString(L"Fence;Kerb"));

    CCodesAttrValsWithDefs controls(&job);
    controls.addCode(point, L"");
    controls.addCode(other, L"");
    controls.addCode(line, L"a")->setCtrlCodes(L"AS", L"");
    CZulString text;
    controls.ctrlCodesText(text, L"|");
    EXPECT_EQ(text, CZulString(L"||AS"));
    controls.at(0)->setCtrlCodes(L"C", L"R");
    controls.ctrlCodesText(text, L"|");
    EXPECT_EQ(text, CZulString(L"C,R||AS"));
    controls.clearAllCtrlCodes(false);
    controls.ctrlCodesText(text, L"|");
    EXPECT_EQ(text, CZulString());
}

TEST_F(PointCodes, CopiesAndEquality) {
    CCodesAttrValsWithDefs a(&job), b(&job);
    a.addCode(point, L"")->setValueAt(0, L"1.5");
    a.addCode(line, L"L1")->setCtrlCodes(L"AS", L"");
    b.addCode(line, L"L1")->setCtrlCodes(L"AS", L"");
    b.addCode(point, L"")->setValueAt(0, L"1.5");
    EXPECT_TRUE(a.equals(b)) << "order does not matter";
    b.at(1)->setValueAt(1, L"oak");
    EXPECT_FALSE(a.equals(b));

    CCodesAttrValsWithDefs copy(a);
    EXPECT_TRUE(copy.equals(a));
    EXPECT_EQ(copy.at(0)->getAttrValue(0), CZulString(L"1.5"));
    EXPECT_EQ(copy.at(1)->ctrlCode1(), CZulString(L"AS"));

    // Carried into a job whose ids differ through a map; a missing id empties the list.
    const std::map<int, int> ids{{point->getId(), point->getId()}, {line->getId(), other->getId()}};
    CCodesAttrValsWithDefs mapped(&job);
    EXPECT_TRUE(mapped.copyFrom(a, &ids));
    ASSERT_EQ(mapped.count(), 2);
    EXPECT_EQ(mapped.at(1)->getCode(), other);
    const std::map<int, int> partial{{point->getId(), point->getId()}};
    zul_trace::CLogCapture log;
    EXPECT_TRUE(mapped.copyFrom(a, &partial));
    EXPECT_EQ(mapped.count(), 0);

    CCodesAttrValsWithDefs replaced(&job);
    replaced.addCode(hidden, L"");
    replaced.addCode(other, L"");
    replaced.replaceVisibleCodes(a);
    ASSERT_EQ(replaced.count(), 3);
    EXPECT_EQ(replaced.at(0)->getCode(), hidden);
    EXPECT_EQ(replaced.at(1)->getAttrValue(0), CZulString(L"1.5"));
}

TEST_F(PointCodes, EndCodesAndTheFirstCode) {
    CCodesAttrValsWithDefs list(&job);
    list.addCode(line, L"L1")->setCtrlCodes(L"AS", L"end");
    list.addCode(other, L"K")->setCtrlCodes(L"Note", L"");
    list.applyEndCodes();
    EXPECT_EQ(list.at(0)->getCodeString(), CZulString());
    EXPECT_EQ(list.at(0)->ctrlCode1(), CZulString());
    EXPECT_EQ(list.at(0)->ctrlCode2(), CZulString());
    EXPECT_EQ(list.at(1)->ctrlCode1(), CZulString(L"Note"));

    // Reduced to its first code: kinds go, another text moves up, when the style keeps them.
    StylePreferences& style = CDezDbxStyles::instance()->getCurrentStyle();
    const StylePreferences saved = style;
    struct Case {
        bool flags;
        const wchar_t* c1;
        const wchar_t* c2;
    } cases[] = {{true, L"Note", L""}, {false, L"", L""}};
    for (const Case& c : cases) {
        style.b_6 = style.b_7 = c.flags;
        CCodesAttrValsWithDefs reduced(&job);
        reduced.addCode(hidden, L"");
        CAttrValsForCode* first = reduced.addCode(line, L"L1");
        first->setCtrlCodes(L"AS", L"Note");
        reduced.addCode(other, L"K");
        reduced.reduceToFirstCode();
        ASSERT_EQ(reduced.count(), 2) << c.flags;
        EXPECT_EQ(reduced.at(1)->getCode(), line);
        EXPECT_EQ(reduced.at(1)->getCodeString(), CZulString(L"L1"));
        EXPECT_EQ(reduced.at(1)->ctrlCode1(), CZulString(c.c1)) << c.flags;
        EXPECT_EQ(reduced.at(1)->ctrlCode2(), CZulString(c.c2)) << c.flags;
    }
    style = saved;
}

TEST_F(PointCodes, ValuesByAttributeAndKey) {
    CCodesAttrValsWithDefs list(&job);
    CAttrValsForCode* entry = list.addCode(point, L"");
    const int girth = point->getAttrAt(0)->getId();
    EXPECT_TRUE(list.setValueByKey(girth, L"2.5", 0));
    EXPECT_EQ(entry->valueByAttrId(girth).value.value_or(L"none"), CZulString(L"2.5"));
    EXPECT_TRUE(entry->hasAttr(girth));
    EXPECT_EQ(entry->indexOfAttrName(L"Species"), 1);
    EXPECT_EQ(entry->indexOfAttrName(L"species"), -1);
    CZulString text;
    entry->appendValuesText(text, L"; ", L"=");
    EXPECT_EQ(text, CZulString(L"Girth=2.5; Species="));
    zul_trace::CLogCapture log;
    EXPECT_FALSE(list.setValueByKey(girth, L"1", 77));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxAttrs"), 1u);
}

TEST_F(PointCodes, CodesOfTheExternalLibraryMapByNameAndAttributes) {
    JoxGdd::releaseInstance();
    Jox::CCodeDefs& external = JoxGdd::instance()->codeDefs();
    ASSERT_TRUE(external.load(true));
    Jox::CCodeDef tree(L"TREE");
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Girth", EAttrTypeDouble, 0)));
    ASSERT_TRUE(tree.addNewAttr(Jox::CCodeAttrDef(L"Species", EAttrTypeText, 0)));
    const Jox::CCodeDef* externalTree = external.findById(external.addCode(tree, L"", L""));
    const Jox::CCodeDef* externalFence = external.findById(external.addCode(Jox::CCodeDef(L"fence"), L"", L""));
    Jox::CCodeDef odd(L"Kerb");
    ASSERT_TRUE(odd.addNewAttr(Jox::CCodeAttrDef(L"Height", EAttrTypeInt, 0)));
    const Jox::CCodeDef* externalKerb = external.findById(external.addCode(odd, L"", L""));
    ASSERT_TRUE(externalTree && externalFence && externalKerb);

    CCodesAttrValsWithDefs fieldData(&job);
    fieldData.addCode(externalTree, L"")->setValueAt(1, L"oak");
    fieldData.addCode(externalFence, L"F1")->setCtrlCodes(L"AS", L"");
    // An id map is for codes of another job, not for these.
    const std::map<int, int> unrelated;
    CCodesAttrValsWithDefs copy(&job);
    EXPECT_TRUE(copy.copyFrom(fieldData, &unrelated));
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.at(0)->getCode(), point);
    EXPECT_EQ(copy.at(0)->getAttrValue(1), CZulString(L"oak"));
    EXPECT_EQ(copy.at(1)->getCode(), line);
    EXPECT_EQ(copy.at(1)->ctrlCode1(), CZulString(L"AS"));

    // The job's Kerb has no attributes: not the same code.
    fieldData.addCode(externalKerb, L"");
    zul_trace::CLogCapture log;
    EXPECT_TRUE(copy.copyFrom(fieldData, nullptr));
    EXPECT_EQ(copy.count(), 0);
    JoxGdd::releaseInstance();
}
