// Control-code kinds and texts, the job's control-code library and its loading at open.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "codes/codes_test_env.h"
#include "jobstore/codes/DezDbxCtrlCode.h"
#include "zultest/zultext.h"

using zul_text::CZulString;

TEST(CtrlCodes, TextToKind) {
    struct {
        const wchar_t* text;
        bool known;
        int kind;
    } cases[] = {
        {L"", true, 0},    {L"AS", true, 1},  {L"/as", true, 1}, {L"ae", true, 2},  {L"/AE", true, 2},
        {L"Ae", true, 2},  {L"r", true, 3},   {L"C", true, 4},   {L"ce", true, 5},  {L"/CR", true, 6},
        {L"/", false, -1}, {L"A", false, -1}, {L"//AS", false, -1}, {L"beg", false, -1}, {L"AS ", false, -1},
    };
    for (const auto& c : cases) {
        int kind = -1;
        EXPECT_EQ(CDezDbxCtrlCode::textToKind(c.text, kind), c.known) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
    }
}

TEST(CtrlCodes, KindToTextAndDisplayName) {
    struct {
        int kind;
        bool known;
        const wchar_t* text;
        const wchar_t* display;
    } cases[] = {
        {0, true, L"", L"None"},          {1, true, L"AS", L"Arc Start"},  {2, true, L"AE", L"Arc End"},
        {3, true, L"R", L"Rectangle"},    {4, true, L"C", L"Close"},       {5, true, L"CE", L"Circle Edge"},
        {6, true, L"CR", L"Circle Radius"}, {7, false, L"", L""},          {-1, false, L"", L""},
    };
    for (const auto& c : cases) {
        CZulString text = L"stale", display = L"stale";
        EXPECT_EQ(CDezDbxCtrlCode::kindToText(c.kind, text), c.known) << c.kind;
        EXPECT_EQ(text, CZulString(c.text)) << c.kind;
        EXPECT_EQ(CDezDbxCtrlCode::kindToDisplayText(c.kind, display), c.known) << c.kind;
        EXPECT_EQ(display, CZulString(c.display)) << c.kind;
    }
}

TEST(CtrlCodes, KnownTextsIncludeBegAndEnd) {
    struct {
        const wchar_t* text;
        bool known;
    } cases[] = {{L"", true}, {L"cr", true}, {L"BEG", true}, {L"End", true}, {L"ending", false}, {L"X", false}};
    for (const auto& c : cases) EXPECT_EQ(CDezDbxCtrlCode::isCtrlCodeOrBegEnd(c.text), c.known) << c.text;
}

TEST_F(CodesJob, TheJobKeepsEveryControlCodeText) {
    CDezDbxCtrlCode* codes = job.getCtrlCodes();
    ASSERT_NE(codes, nullptr) << "made and loaded by the open";
    EXPECT_EQ(codes->getCount(), Scalar(L"SELECT COUNT(*) FROM tblCtrlCodesLib"));
    const int rowsBefore = Scalar(L"SELECT COUNT(*) FROM tblCtrlCodesLib");

    const int cr = codes->idOfText(L"CR");
    ASSERT_GT(cr, 0);
    EXPECT_EQ(codes->idOfText(L"cr"), cr) << "found ignoring case, no new row";
    EXPECT_EQ(codes->textAt(codes->indexOfId(cr)), CZulString(L"CR"));
    const int odd = codes->idOfText(L"Odd");
    EXPECT_NE(odd, cr);
    EXPECT_EQ(codes->idOfText(L"Odd"), odd);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCtrlCodesLib"), rowsBefore + 2);
    EXPECT_EQ(codes->getCount(), rowsBefore + 2);

    int kind = -1;
    EXPECT_TRUE(codes->idToKind(0, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_TRUE(codes->idToKind(cr, kind));
    EXPECT_EQ(kind, 6);
    EXPECT_FALSE(codes->idToKind(odd, kind));
    EXPECT_TRUE(codes->idToKind(99999, kind)) << "an unknown id reads as no control code";
    EXPECT_EQ(kind, 0);
    {
        zul_trace::CLogCapture log;
        EXPECT_EQ(codes->add(L""), 0);
        EXPECT_EQ(codes->textAt(-1), CZulString());
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxCtrlCode"), 2u);
    }

    // A second library over the same job reads the rows back in key order.
    CDezDbxCtrlCode again(&job);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.getCount(), rowsBefore + 2);
    EXPECT_EQ(again.indexOfId(odd), rowsBefore + 1);
    EXPECT_EQ(again.textAt(again.indexOfText(L"odd")), CZulString(L"Odd"));
}

TEST_F(CodesJob, AnInitialisationWhoseControlCodesCannotLoadFails) {
    ASSERT_TRUE(Exec(L"ALTER TABLE tblCtrlCodesLib RENAME TO tblCtrlCodesOld"));
    const int codesBefore = Scalar(L"SELECT COUNT(*) FROM tblCodeDefs");
    zul_trace::CLogCapture log;
    EXPECT_FALSE(job.initAfterOpen(false));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxCtrlCode"), 1u);
    EXPECT_EQ(job.getConnection()->transaction_level(), 0) << "rolled back";
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), codesBefore);
    ASSERT_TRUE(Exec(L"ALTER TABLE tblCtrlCodesOld RENAME TO tblCtrlCodesLib"));
    EXPECT_TRUE(job.initAfterOpen(false));
    EXPECT_NE(job.getCtrlCodes(), nullptr);
}

TEST_F(CodesJob, TheJobHandsOutItsLoadedCodeLibrary) {
    Jox::CCodeDefs* codeDefs = job.getCodeDefs();
    ASSERT_NE(codeDefs, nullptr);
    EXPECT_TRUE(codeDefs->isLoaded());
    EXPECT_EQ(job.getCodeDefs(), codeDefs) << "made once";
    // The fixture's library stored the hidden code; the job's library found that one.
    EXPECT_EQ(codeDefs->getHiddenCode()->getId(), library->getHiddenCode()->getId());
    EXPECT_EQ(codeDefs->findById(codeDefs->getHiddenCode()->getId()), codeDefs->getHiddenCode());
    const int id = codeDefs->addCode(Jox::CCodeDef(L"Kerb"), L"", L"");
    ASSERT_GT(id, 0);
    EXPECT_EQ(codeDefs->findByName(L"KERB"), codeDefs->findById(id));
    EXPECT_EQ(job.getStoreHub().codes(), codeDefs->store());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM tblCodeDefs"), 2);
}
