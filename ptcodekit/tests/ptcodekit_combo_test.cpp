// The code combo box: its entry list behind the combo messages, look-ups, hiding, items,
// several codes, the digest and following the job's code library.
#include "jobstore/codes/DezDbxAttrs.h"
#include "ptcodekit/CodeFuncs.h"
#include "ptcodekit/CodeListPainter.h"
#include "ptcodekit/CodeMessages.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;
using zul_text::CZulString;

namespace {

class CodeBox : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        OpenJob();
        tree = AddJobCode(L"Tree", 0);
        fence = AddJobCode(L"Fence", 1, L"Wire fence");
        kerb = AddJobCode(L"Kerb10", 1);
        kerb2 = AddJobCode(L"Kerb2", 2);
        ASSERT_GT(tree, 0);
        ASSERT_GT(kerb2, 0);
    }
    void Fill(CCodeComboBox& box) { ASSERT_TRUE(LoadCodesIntoBox(VeltraJob::instance(), &box)); }
    // A filled code box with a string box for its line and area codes.
    void MakeBoxWithStringBox(CCodeComboBox& box, CWnd& stringBox) {
        MakeStringBox(stringBox);
        MakeBox(box);
        box.SetCompanionControls(&stringBox, nullptr, nullptr);
        Fill(box);
    }
    int tree = 0, fence = 0, kerb = 0, kerb2 = 0;
};

TEST_F(CodeBox, TheEntryListDecidesTheRows) {
    CCodeComboBox box;
    MakeBox(box);
    // Rows land in collation order whatever index the caller passes.
    EXPECT_TRUE(box.AddCode(JobCode(L"Tree"), 0));
    EXPECT_TRUE(box.AddCode(JobCode(L"Kerb10"), 0));
    EXPECT_TRUE(box.AddCode(JobCode(L"Kerb2"), 5));
    EXPECT_TRUE(box.AddCode(JobCode(L"Fence"), -1));
    EXPECT_EQ(Rows(box), (std::vector<std::wstring>{L"Fence", L"Kerb2", L"Kerb10", L"Tree"}));

    // A name differing only in case is refused and adds no row.
    Jox::CCodeDef upper(nullptr, 99, L"TREE", TPlotStyle(), 0, L"", 0, 1, 0);
    EXPECT_FALSE(box.AddCode(&upper));
    EXPECT_EQ(box.GetCount(), 4);
    // A row the box's list does not hold is refused; a listed name keeps one row.
    EXPECT_EQ(box.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Gate")), CB_ERR);
    EXPECT_EQ(box.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Kerb10")), 2);
    EXPECT_EQ(box.GetCount(), 4);
    // Item data are the box's own: code ids, not settable.
    EXPECT_EQ(box.GetItemData(3), static_cast<DWORD_PTR>(tree));
    EXPECT_EQ(box.SetItemData(3, 1234), CB_ERR);
    EXPECT_EQ(box.GetItemData(3), static_cast<DWORD_PTR>(tree));
    EXPECT_EQ(box.GetItemData(9), 0u);
}

TEST_F(CodeBox, RowTextIsThePlainNameAlsoWithDescriptions) {
    CCodeComboBox box;
    box.m_bNamesOnly = false;
    MakeBox(box);
    ASSERT_TRUE(box.AddCode(JobCode(L"Fence")));
    CCodeListPainter* painter = box.GetPainter();
    ASSERT_NE(painter, nullptr);
    const CZulString shown = painter->MakeDisplayText(L"Fence", L"Wire fence");
    EXPECT_GT(shown.GetLength(), 12) << Narrow(shown);
    EXPECT_EQ(shown.Right(10), CZulString(L"Wire fence"));
    EXPECT_EQ(RowText(box, 0), L"Fence");
    EXPECT_EQ(box.SendMessage(CB_GETLBTEXTLEN, 0), 6);
    EXPECT_EQ(box.SendMessage(CB_GETLBTEXTLEN, 1), CB_ERR);
    // Choosing the row leaves only the code name in the box.
    box.SetCurSel(0);
    CZulString text;
    box.GetCodeText(text);
    EXPECT_EQ(text, CZulString(L"Fence"));
}

TEST_F(CodeBox, FindStringStartsAtTheGivenRowAndNeverWraps) {
    CCodeComboBox box;
    MakeBox(box);
    for (const wchar_t* name : {L"B1", L"B2", L"B3", L"B4"}) ASSERT_GT(AddJobCode(name, 0), 0);
    Fill(box);
    // Fence, Kerb2, Kerb10, B1.. sorted: B1 B2 B3 B4 Fence Kerb2 Kerb10 Tree.
    struct {
        int start;
        const wchar_t* text;
        int found;
    } cases[] = {{3, L"b", 3}, {-1, L"b", 0}, {4, L"b", CB_ERR}, {3, L"b2", CB_ERR}, {1, L"b2", 1},
                 {0, L"", CB_ERR}, {8, L"Tree", CB_ERR}, {0, L"kerb1", 6}};
    for (const auto& c : cases)
        EXPECT_EQ(box.FindString(c.start, c.text), c.found) << c.start << " " << Narrow(c.text);
    EXPECT_EQ(box.FindStringExact(-1, L"kerb10"), 6);
    EXPECT_EQ(box.FindStringExact(7, L"kerb10"), CB_ERR) << "before the start";
    EXPECT_EQ(box.FindStringExact(-1, L"kerb"), CB_ERR);
}

TEST_F(CodeBox, LookUps) {
    CStyleCodeType line(2);
    CCodeComboBox box;
    MakeBox(box);
    Fill(box);
    EXPECT_EQ(box.GetCodeTypeOf(L"Gate"), 1) << "the survey style's default type";
    EXPECT_EQ(box.GetCodeTypeOf(L"  "), -1);
    EXPECT_EQ(box.GetCodeTypeOf(L" kerb2 "), 2);
    EXPECT_EQ(box.GetCodeStatusOf(L""), 0);
    EXPECT_EQ(box.GetCodeStatusOf(L"tree"), 2);
    EXPECT_EQ(box.GetCodeStatusOf(L"Gate"), 4);
    ASSERT_NE(box.GetCodeDefOf(L"FENCE"), nullptr);
    EXPECT_EQ(box.GetCodeDefOf(L"FENCE")->getId(), fence);
    EXPECT_EQ(box.GetCodeDefAt(3)->getId(), tree);
    EXPECT_EQ(box.GetCodeDefAt(4), nullptr);
    EXPECT_TRUE(CCodeComboBox::IsJobCode(L"kerb10"));
    EXPECT_FALSE(CCodeComboBox::IsGlobalOnlyCode(L"kerb10"));
    EXPECT_EQ(CCodeComboBox::FromWnd(&box), &box);
    EXPECT_EQ(CCodeComboBox::FromWnd(&m_parent), nullptr);
    EXPECT_EQ(GetCodeBoxCodeIdAt(&box, 0), fence);
    EXPECT_EQ(GetCodeBoxCodeType(&m_parent), 0) << "no code box: 0, not -1";
    CStyleCodeType none(7);
    CCodeComboBox other;
    EXPECT_EQ(other.DefaultCodeType(), -1);
}

TEST_F(CodeBox, HiddenStaysHiddenWhenShown) {
    CCodeComboBox box;
    CWnd stringBox;
    MakeBoxWithStringBox(box, stringBox);
    box.SetHidden(true);
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_FALSE(stringBox.IsWindowVisible());
    box.ShowWindow(SW_SHOW);
    EXPECT_FALSE(box.IsWindowVisible());
    // A null string box keeps the one set before.
    box.SetCompanionControls(nullptr, nullptr, nullptr);
    EXPECT_EQ(box.GetStringBox(), &stringBox);
    box.SetHidden(false);
    EXPECT_TRUE(box.IsWindowVisible());
    box.SetCode(L"Fence", L"", L"", L"", false);
    EXPECT_TRUE(stringBox.IsWindowVisible()) << "line codes show their string box";
    box.SetCode(L"Tree", L"", L"", L"", false);
    EXPECT_FALSE(stringBox.IsWindowVisible());
}

TEST_F(CodeBox, NoJobMeansNamesOnly) {
    CloseJob();
    CCodeComboBox box;
    EXPECT_TRUE(box.NamesOnly());
    MakeBox(box);
    EXPECT_FALSE(LoadCodesIntoBox(nullptr, &box));
    EXPECT_EQ(box.GetCount(), 0);
    Jox::CCodeDef free(nullptr, 5, L"Post", TPlotStyle(), 0, L"Fence post", 0, 1, 0);
    ASSERT_TRUE(box.AddCode(&free));
    EXPECT_EQ(RowText(box, 0), L"Post");
    EXPECT_EQ(box.GetCodeDefOf(L"Post"), nullptr) << "no job to hold the definition";
}

TEST_F(CodeBox, TypedTextBecomesATrimmedItem) {
    CCodeComboBox box;
    CWnd stringBox;
    MakeBoxWithStringBox(box, stringBox);
    box.SetWindowText(L"  Tree  ");
    stringBox.SetWindowText(L"T1");
    ICodeItemPtr item;
    box.GetSelectedCode(item);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetName(), CZulString(L"Tree"));
    EXPECT_EQ(item->GetCodeId(), tree);
    EXPECT_EQ(item->GetCodeType(), 0);
    EXPECT_TRUE(item->GetCodeString().IsEmpty()) << "a point code carries no code string";
    EXPECT_TRUE(item->GetCtrlCode1().IsEmpty());

    // A line code with a code string takes it; a typed code that the list lacks has id 0.
    box.SetWindowText(L" Fence");
    stringBox.SetWindowText(L"F1 ");
    box.GetSelectedCode(item);
    EXPECT_EQ(item->GetName(), CZulString(L"Fence"));
    EXPECT_EQ(item->GetCodeString(), CZulString(L"F1"));
    box.SetWindowText(L"Gate ");
    box.GetSelectedCode(item);
    EXPECT_EQ(item->GetName(), CZulString(L"Gate"));
    EXPECT_EQ(item->GetCodeId(), 0);
}

TEST_F(CodeBox, TwoCodesShownTogether) {
    CCodeComboBox box;
    MakeBox(box);
    Fill(box);
    auto a = boost::shared_ptr<CCodeItem>(new CCodeItem);
    auto b = boost::shared_ptr<CCodeItem>(new CCodeItem);
    a->m_name = L"tree";
    b->m_name = L"Fence";
    b->m_codeString = L"F7";
    b->m_ctrl1 = L"AS";
    a->m_next = b;
    box.SetCodes(a, false);
    EXPECT_FALSE(box.IsWindowEnabled());
    EXPECT_EQ(Text(box), L"Tree, Fence");
    CZulString text = L"stale";
    box.GetCodeText(text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(box.GetCodeType(), -1);
    EXPECT_EQ(box.GetCodeStatus(), 1);
    ICodeItemPtr chain;
    box.GetSelectedCode(chain);
    ASSERT_TRUE(chain && chain->GetNext());
    EXPECT_EQ(chain->GetCodeId(), tree);
    EXPECT_EQ(chain->GetNext()->GetCodeString(), CZulString(L"F7"));
    EXPECT_EQ(chain->GetNext()->GetCtrlCode1(), CZulString(L"AS"));
    EXPECT_FALSE(chain->GetNext()->GetNext());
    box.EnableWindow(TRUE);
    EXPECT_FALSE(box.IsWindowEnabled()) << "re-enabling does not take";
    EXPECT_EQ(box.SetCurSel(0), CB_ERR);
    // One code again leaves the multiple mode.
    box.SetCode(L"Kerb10", L"", L"", L"", false);
    EXPECT_TRUE(box.IsWindowEnabled());
    EXPECT_EQ(box.GetCodeType(), 1);
}

TEST(CodeDigest, OverNameTypeIdStringAndControlCodes) {
    struct {
        const wchar_t* name;
        int type, id;
        const wchar_t *string, *ctrl1, *ctrl2;
        const char* digest;
    } cases[] = {
        {L"TREE", 0, 5, L"", L"", L"", "3793b7684803ca8df2b8237826843ddd"},
        {L"FENCE", 1, 7, L"F1", L"AS", L"C", "cb487a1fd820914c9157a3f08990ebfc"},
        {L"FENCE", 1, 7, L"F1", L"C", L"AS", "dd02f5b62dc5bc018ca223c88260dc2d"},
    };
    for (const auto& c : cases) {
        CCodeItem item;
        item.m_name = c.name;
        item.m_codeType = c.type;
        item.m_codeId = c.id;
        item.m_codeString = c.string;
        item.m_ctrl1 = c.ctrl1;
        item.m_ctrl2 = c.ctrl2;
        EXPECT_EQ(Narrow(zul_ptcode::CodeItemDigest(&item, false)), c.digest) << Narrow(c.name);
    }
}

TEST_F(CodeBox, DigestOfWhatTheBoxShows) {
    CCodeComboBox box;
    MakeBox(box);
    Fill(box);
    box.SetWindowText(L"Tree");
    CZulString one, again;
    box.GetCodeDigest(one);
    box.GetCodeDigest(again);
    CCodeItem item;
    item.m_name = L"Tree";
    item.m_codeType = 0;
    item.m_codeId = tree;
    EXPECT_EQ(one, zul_ptcode::CodeItemDigest(&item, false));
    EXPECT_EQ(one, again);
    // Several codes: the chain's digest, each item in turn.
    auto a = boost::shared_ptr<CCodeItem>(new CCodeItem(item));
    auto b = boost::shared_ptr<CCodeItem>(new CCodeItem);
    b->m_name = L"Fence";
    a->m_next = b;
    box.SetCodes(a, false);
    CZulString chain;
    box.GetCodeDigest(chain);
    ICodeItemPtr shown;
    box.GetSelectedCode(shown);
    EXPECT_EQ(chain, zul_ptcode::CodeItemDigest(shown.get(), true));
    EXPECT_NE(chain, one);
}

TEST_F(CodeBox, ReloadFollowsTheJobsLibrary) {
    CCodeComboBox box;
    MakeBox(box);
    ASSERT_TRUE(box.ReloadCodes()) << "the first fill";
    EXPECT_EQ(Rows(box), (std::vector<std::wstring>{L"Fence", L"Kerb2", L"Kerb10", L"Tree"}));
    box.SetCode(L"Kerb2", L"", L"", L"", false);
    const TCodeEntry* kept = box.GetEntryList()->Find(L"Tree");
    ASSERT_TRUE(box.ReloadCodes()) << "unchanged";
    EXPECT_EQ(box.GetEntryList()->Find(L"Tree"), kept) << "rows untouched";
    EXPECT_EQ(box.GetCount(), 4);

    ASSERT_TRUE(VeltraJob::instance()->getCodeDefs()->deleteCode(kerb2));
    ASSERT_GT(AddJobCode(L"Gate", 0), 0);
    ASSERT_TRUE(box.ReloadCodes());
    EXPECT_EQ(Rows(box), (std::vector<std::wstring>{L"Fence", L"Gate", L"Kerb10", L"Tree"}));
    EXPECT_EQ(Text(box), L"Kerb2") << "the shown code stays shown";
    EXPECT_EQ(box.GetCodeStatus(), 4) << "now a new code";
    EXPECT_EQ(box.GetEntryList()->Find(L"Tree"), kept);
}

TEST_F(CodeBox, APointsCodes) {
    CCodesAttrValsWithDefs codes(VeltraJob::instance());
    ASSERT_NE(codes.addCode(JobCode(L"Tree"), L""), nullptr);
    CAttrValsForCode* second = codes.addCode(JobCode(L"Fence"), L"F3");
    ASSERT_NE(second, nullptr);
    second->setCtrlCodes(L" AS ", L"");
    CZulString text;
    EXPECT_EQ(GetPointCodesText(text, &codes), CZulString(L"Tree; Fence AS"));

    CCodeComboBox box;
    MakeBox(box);
    Fill(box);
    ShowPointCodesInBox(&codes, &box);
    EXPECT_EQ(Text(box), L"Tree, Fence");
    ICodeItemPtr chain;
    box.GetSelectedCode(chain);
    ASSERT_TRUE(chain && chain->GetNext());
    EXPECT_EQ(chain->GetNext()->GetCodeString(), CZulString(L"F3"));
    EXPECT_EQ(chain->GetNext()->GetCtrlCode1(), CZulString(L" AS "));

    // One code left: the box shows it alone, enabled, with its values remembered.
    codes.removeAt(0);
    box.SetCodes(&codes, false);
    EXPECT_TRUE(box.IsWindowEnabled());
    EXPECT_EQ(Text(box), L"Fence");
    EXPECT_EQ(box.GetEntryList()->Find(L"Fence")->item.m_codeString, CZulString(L"F3"));
    box.SetCodes(static_cast<const CCodesAttrValsWithDefs*>(nullptr), false);
    EXPECT_EQ(Text(box), L"");
}

TEST_F(CodeBox, CodeRatherThanNote) {
    CCodeComboBox box;
    MakeBox(box);
    CWnd label, note;
    ASSERT_TRUE(label.CreateEx(0, L"STATIC", L"Code", WS_CHILD, RECT{10, 40, 60, 55}, &m_parent, 81));
    ASSERT_TRUE(note.CreateEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, RECT{10, 60, 160, 75}, &m_parent, 82));
    box.SetHidden(true);
    zul_trace::CLogCapture log;
    SetupCodeOrNoteControls(&box, &label, nullptr, &note, nullptr, nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: note mode of the survey style"), 1u);
    EXPECT_TRUE(box.IsWindowVisible());
    EXPECT_TRUE(label.IsWindowVisible());
    EXPECT_FALSE(note.IsWindowVisible());
    const std::wstring longNote(140, L'x');
    note.SetWindowText(L"");
    for (wchar_t ch : longNote) note.SendMessage(WM_CHAR, ch, 0);
    EXPECT_EQ(Text(note).size(), 128u) << "the note takes 128 characters";
}

TEST_F(CodeBox, GlobalCodesFollowTheJobsCodes) {
    Jox::CCodeDefs& global = JoxGdd::instance()->codeDefs();
    ASSERT_TRUE(global.load(true));
    ASSERT_NE(global.addCode(Jox::CCodeDef(L"TREE"), L"", L""), 0);
    const int hedge = global.addCode(Jox::CCodeDef(L"Hedge"), L"", L"");
    ASSERT_LT(hedge, 0) << "global codes have ids below 0";
    CCodeComboBox box;
    MakeBox(box);
    Fill(box);
    EXPECT_EQ(Rows(box), (std::vector<std::wstring>{L"Fence", L"Hedge", L"Kerb2", L"Kerb10", L"Tree"}));
    EXPECT_EQ(box.GetCodeStatusOf(L"tree"), 2) << "the job's code hides the global one";
    EXPECT_EQ(box.GetCodeStatusOf(L"hedge"), 3);
    EXPECT_EQ(box.GetCodeDefOf(L"Hedge")->getId(), hedge);
    EXPECT_TRUE(CCodeComboBox::IsGlobalOnlyCode(L"HEDGE"));
    EXPECT_FALSE(CCodeComboBox::IsGlobalOnlyCode(L"Tree"));
    ASSERT_NE(global.addCode(Jox::CCodeDef(L"Wall"), L"", L""), 0);
    ASSERT_TRUE(box.ReloadCodes());
    EXPECT_EQ(box.GetCount(), 6);
    EXPECT_EQ(box.GetCodeStatusOf(L"Wall"), 3);
    JoxGdd::releaseInstance();
}

} // namespace
