// The codes of points as stored: rows, values, control codes, and loads that keep what is stored.
#include <gtest/gtest.h>

#include "jobstore/codes/DezDbxAttrs.h"
#include "layers/lines_test_env.h"

using zul_text::CZulString;

namespace {
class StoredCodes : public LinesJob {
protected:
    void SetUp() override {
        LinesJob::SetUp();
        Jox::CCodeDef hedge(L"Hedge");
        Jox::CCodeAttrDef species(L"Species", EAttrTypeText, 0);
        ASSERT_TRUE(species.setMaxLength(20));
        ASSERT_TRUE(hedge.addNewAttr(species));
        ASSERT_TRUE(hedge.setCodeType(CodeTypeLine));
        code = codeDefs->findById(codeDefs->addCode(hedge, L"", L""));
        ASSERT_NE(code, nullptr);
        point = AddPoint(L"T1");
    }
    Jox::CCodeDef* code = nullptr;
    int point = 0;
};

TEST_F(StoredCodes, EntriesComeBackInOrderWithTheirControlCodes) {
    CCodesAttrValsWithDefs codes(&job);
    codes.addCode(code, L"L2")->setCtrlCodes(L"AS", L"");
    codes.addCode(code, L"L1");
    ASSERT_TRUE(codes.at(0)->setValueAt(0, L"Beech"));
    ASSERT_TRUE(codes.saveForPoint(point, false, false));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodeAttrVal"), 2);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodeAttrVal WHERE textValue=''"), 1) << "an empty text is written";
    CCodesAttrValsWithDefs loaded(&job);
    ASSERT_TRUE(loaded.loadForPoint(point));
    ASSERT_EQ(loaded.count(), 2);
    EXPECT_EQ(loaded.at(0)->getCodeString(), CZulString(L"L2"));
    EXPECT_EQ(loaded.at(0)->ctrlCode1(), CZulString(L"AS"));
    EXPECT_EQ(loaded.at(1)->getCodeString(), CZulString(L"L1"));
    EXPECT_LT(loaded.at(0)->getStoredKey(), loaded.at(1)->getStoredKey());
    EXPECT_EQ(*loaded.at(0)->getAttrVal(0).value, CZulString(L"Beech"));
    CZulString t1, t2;
    EXPECT_TRUE(loaded.getStoredCtrlCodes(point, code->getId(), L"L2", t1, t2));
    EXPECT_EQ(t1, CZulString(L"AS"));
    std::vector<int> points;
    ASSERT_TRUE(CCodesAttrValsWithDefs::pointsWithCode(&job, code->getId(), points, L""));
    EXPECT_EQ(points, (std::vector<int>{point, point}));
}

TEST_F(StoredCodes, ACodeStringWithACommaFailsTheWholeSave) {
    CCodesAttrValsWithDefs codes(&job);
    codes.addCode(code, L"ok");
    codes.addCode(code, L"a,b");
    EXPECT_FALSE(codes.saveCodes(point, false, false));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 0);
}

TEST_F(StoredCodes, AValueThatNoLongerPassesItsCheckStillLoadsAndSurvivesTheNextSave) {
    CCodesAttrValsWithDefs codes(&job);
    codes.addCode(code, L"H1");
    codes.at(0)->getAttrVal(0).value.reset();
    ASSERT_TRUE(codes.saveCodes(point, false, false));
    // A value stored under an older, looser definition: longer than the 20 characters allowed now.
    CZulString sql;
    sql.Format(L"INSERT INTO tblCodeAttrVal(fkeyCodesToPoints,fkeyAttrDef,fkeyPoint,textValue) "
               L"SELECT keyCodesToPoints,%d,%d,'Quercus robur fastigiata' FROM tblCodesToPts",
               code->getAttrAt(0)->getId(), point);
    ASSERT_TRUE(Exec(sql.c_str()));
    CCodesAttrValsWithDefs loaded(&job);
    ASSERT_TRUE(loaded.loadForPoint(point));
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(*loaded.at(0)->getAttrVal(0).value, CZulString(L"Quercus robur fastigiata"));
    loaded.at(0)->setCtrlCodes(L"C", L"");
    ASSERT_TRUE(loaded.saveCodes(point, true, false));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 1);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodeAttrVal WHERE textValue='Quercus robur fastigiata'"), 1);
}

TEST_F(StoredCodes, AnEmptyListWritesNothingUnlessItReplaces) {
    CCodesAttrValsWithDefs codes(&job);
    codes.addCode(code, L"H1");
    ASSERT_TRUE(codes.saveCodes(point, false, false));
    CCodesAttrValsWithDefs empty(&job);
    ASSERT_TRUE(empty.saveCodes(point, false, false));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 1);
    ASSERT_TRUE(empty.saveCodes(point, true, false));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 0);
}
} // namespace

namespace {
TEST_F(StoredCodes, QueriesOverEveryPointsCodes) {
    const int other = AddPoint(L"T2");
    auto save = [&](int p, const wchar_t* codeString, const wchar_t* value) {
        CCodesAttrValsWithDefs codes(&job);
        codes.addCode(code, codeString);
        EXPECT_TRUE(codes.at(0)->setValueAt(0, value));
        return codes.saveCodes(p, false, false);
    };
    ASSERT_TRUE(save(point, L"H1", L"Beech"));
    ASSERT_TRUE(save(other, L"", L"Yew"));
    std::set<CZulString> strings;
    ASSERT_TRUE(CCodesAttrValsWithDefs::distinctCodeStrings(strings, &job));
    EXPECT_EQ(strings, (std::set<CZulString>{L"H1"}));
    EXPECT_TRUE(CCodesAttrValsWithDefs::hasAnyCodeString(&job));
    std::vector<int> points;
    ASSERT_TRUE(CCodesAttrValsWithDefs::pointsWithCode(&job, code->getId(), points, L"H1"));
    EXPECT_EQ(points, (std::vector<int>{point}));
    struct Case {
        const wchar_t* codeString;
        const wchar_t* value;
    } cases[] = {{L"H1", L"Beech"}, {L"", L"Yew"}, {L"H9", L""}};
    for (const Case& c : cases) {
        CAttrValsForCode entry;
        entry.setCodeString(L"keep");
        ASSERT_TRUE(CCodesAttrValsWithDefs::loadValuesOfLatestPoint(entry, &job, code->getId(), c.codeString));
        ASSERT_EQ(entry.getCount(), 1) << c.codeString;
        EXPECT_EQ(*entry.getAttrVal(0).value, CZulString(c.value)) << c.codeString;
        EXPECT_EQ(entry.getCodeString(), CZulString(L"keep"));
    }
}
} // namespace

namespace {
TEST_F(StoredCodes, DeletingAPointsCodesTakesTheirValues) {
    const int other = AddPoint(L"T2");
    for (int p : {point, other}) {
        CCodesAttrValsWithDefs codes(&job);
        codes.addCode(code, L"H1");
        ASSERT_TRUE(codes.at(0)->setValueAt(0, L"Beech"));
        ASSERT_TRUE(codes.saveCodes(p, false, false));
    }
    ASSERT_TRUE(CCodesAttrValsWithDefs::deleteCodesOfPoint(&job, point));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 1);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodeAttrVal"), 1);
    CCodesAttrValsWithDefs rest(&job);
    ASSERT_TRUE(rest.refreshLayersAndLines(other));
    ASSERT_EQ(lines->getCount(), 1) << "the line of the code string is made from the stored codes";
    EXPECT_EQ(lines->getAt(0)->getPointIds(), (std::vector<int>{other}));
}
} // namespace
