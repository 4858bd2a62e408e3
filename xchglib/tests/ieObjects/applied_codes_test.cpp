#include <gtest/gtest.h>

#include <initializer_list>

#include "../xchg_test_util.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IECodesDataInterface.h"
#include "xchglib/ieObjects/IEDataDictionary.h"

namespace {

TIECodeStyle StyleWithColumns(std::initializer_list<int> ids) {
    TIECodeStyle style;
    for (int id : ids) style.columns.push_back({id, 0, 0});
    style.separators[TIECodeStyle::SEP_CODE] = L"/";
    style.separators[TIECodeStyle::SEP_STRING] = L"_";
    style.separators[TIECodeStyle::SEP_CONTROL_CODE] = L"~";
    style.separators[TIECodeStyle::SEP_NOTE] = L"#";
    style.separators[TIECodeStyle::SEP_GENERAL_PREFIX] = L">";
    style.separators[TIECodeStyle::SEP_ATTRIBUTE_NAME] = L"[";
    style.separators[TIECodeStyle::SEP_ATTRIBUTE_VALUE] = L"=";
    const wchar_t* texts[] = {L"as", L"ae", L"r", L"c", L"start", L"end"};
    for (int i = 0; i < TIECodeStyle::kControlCodeCount; ++i) style.controlCodes[i] = texts[i];
    return style;
}

CIECodeData* Applied(CIECode& code, const wchar_t* stringId = nullptr, const wchar_t* control = nullptr) {
    auto* data = new CIECodeData(&code);
    if (stringId) data->AddStringId(stringId);
    if (control) data->SetControlCode(0, control);
    return data;
}

} // namespace

TEST(AppliedCodes, CodeColumnsRenderInStyleOrder) {
    CIECode cl(L"CL"), tr(L"TR");
    CIECodesDataInterface codes;
    codes.AddCode(Applied(cl, L"1", L"BEG_LINE"));
    codes.AddCode(Applied(tr));
    const TIECodeStyle style = StyleWithColumns({61, 65, 62, 63});
    EXPECT_EQ(codes.GetCodesText(&style, L""), CZulString(L"CL1/startTR"));
}

TEST(AppliedCodes, CodesTextCases) {
    CIECode cl(L"CL");
    cl.AddAttributeDefinition(new CIEAttributeDefinition(L"H", 3));
    cl.AddAttributeDefinition(new CIEAttributeDefinition(L"M", 0));
    struct Case {
        const char* what;
        std::initializer_list<int> columns;
        const wchar_t* note;
        const wchar_t* expected;
    } cases[] = {
        {"no string id: no string separator", {61, 66, 65}, L"", L"CL"},
        {"note after the last code", {60, 61, 68, 67}, L"n", L">CL#n"},
        {"empty note: no note separator", {61, 68, 67}, L"", L"CL"},
        {"control code separator only with a control code", {61, 64, 63}, L"", L"CL"},
        {"attributes once, in fixed order", {61, 71, 69, 70, 72}, L"", L"CL[H=2.5[M="},
        {"attribute names only", {61, 69}, L"", L"CLHM"},
    };
    for (const auto& c : cases) {
        CIECodesDataInterface codes;
        CIECodeData* data = Applied(cl);
        data->AddAttributeValue(L"2.5");
        data->AddAttributeValue(L"");
        codes.AddCode(data);
        const TIECodeStyle style = StyleWithColumns(c.columns);
        EXPECT_EQ(codes.GetCodesText(&style, c.note), CZulString(c.expected)) << c.what;
    }
}

TEST(AppliedCodes, SecondControlCodeAndItsSeparator) {
    CIECode cl(L"CL");
    CIECodesDataInterface codes;
    CIECodeData* data = Applied(cl, nullptr, L"AS");
    data->SetControlCode(1, L"X");
    data->SetControlCode(2, L"never");
    codes.AddCode(data);
    const TIECodeStyle style = StyleWithColumns({61, 64, 63});
    EXPECT_EQ(codes.GetCodesText(&style, L""), CZulString(L"CL~as~X"));
}

TEST(AppliedCodes, NoteWithoutCodes) {
    CIECodesDataInterface none;
    struct Case {
        std::initializer_list<int> columns;
        const wchar_t* note;
        const wchar_t* expected;
    } cases[] = {
        {{61, 67}, L"note", L"note"}, {{67, 68}, L"note", L"note#"}, {{68, 67}, L"note", L"#note"},
        {{68, 67}, L"", L""},         {{61, 68}, L"note", L""},
    };
    for (const auto& c : cases) {
        const TIECodeStyle style = StyleWithColumns(c.columns);
        EXPECT_EQ(none.GetCodesText(&style, c.note), CZulString(c.expected)) << c.expected;
    }
    EXPECT_TRUE(none.GetCodesText(nullptr, L"note").IsEmpty());
}

TEST(AppliedCodes, UnknownColumnsAreReportedAndSkipped) {
    zul_trace::CLogCapture log;
    CIECode cl(L"CL");
    CIECodesDataInterface codes;
    codes.AddCode(Applied(cl));
    codes.AddCode(new CIECodeData(nullptr));
    const TIECodeStyle style = StyleWithColumns({61, 5});
    EXPECT_EQ(codes.GetCodesText(&style, L""), CZulString(L"CL"));
    EXPECT_EQ(xchgtest::Checks(log, L"IECodesDataInterface, line 349"), 1u);
}

TEST(AppliedCodes, ControlCodeTexts) {
    const TIECodeStyle style = StyleWithColumns({});
    EXPECT_EQ(CIECodesDataInterface::ControlCodeToText(&style, L"END_LINE"), CZulString(L"end"));
    EXPECT_EQ(CIECodesDataInterface::ControlCodeToText(&style, L"end_line"), CZulString(L"end_line"));
    EXPECT_EQ(CIECodesDataInterface::ControlCodeToText(nullptr, L"AS"), CZulString(L"AS"));
}

TEST(AppliedCodes, SettingAValueOfANewAttributeExtendsTheSharedDefinition) {
    CIECode tree(L"TREE");
    CIECodeData first(&tree), second(&tree);
    first.SetAttributeValue(L"Kind", L"Oak");
    ASSERT_EQ(tree.GetAttributeDefinitionCount(), 1);
    EXPECT_EQ(tree.GetAttributeDefinition(0)->GetType(), 0);
    CZulString value = L"untouched";
    EXPECT_TRUE(second.GetAttributeValueByName(L"Kind", value));
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(first.GetAttributeValueByName(L"Kind"), CZulString(L"Oak"));
    value = L"untouched";
    EXPECT_FALSE(first.GetAttributeValueByName(L"kind", value));
    EXPECT_EQ(value, CZulString(L"untouched"));
    CIECodeData orphan(nullptr);
    EXPECT_FALSE(orphan.GetAttributeValueByName(L"Kind", value));
}

TEST(AppliedCodes, SettingValueThreePadsTheValues) {
    CIECode code(L"C");
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
        code.AddAttributeDefinition(new CIEAttributeDefinition(name, 0));
    CIECodeData data(&code);
    data.AddAttributeValue(L"1");
    data.SetAttributeValue(L"d", L"4");
    ASSERT_EQ(data.GetAttributeValueCount(), 4);
    EXPECT_EQ(data.GetAttributeValue(0), CZulString(L"1"));
    EXPECT_TRUE(data.GetAttributeValue(1).IsEmpty());
    EXPECT_TRUE(data.GetAttributeValue(2).IsEmpty());
    EXPECT_EQ(data.GetAttributeValue(3), CZulString(L"4"));
    data.SetAttributeValue(L"a", L"one");
    EXPECT_EQ(data.GetAttributeValue(0), CZulString(L"one"));
    EXPECT_EQ(data.GetAttributeValueCount(), 4);
}

TEST(AppliedCodes, IndexesPastTheEndAreChecks) {
    zul_trace::CLogCapture log;
    CIECode code(L"C");
    CIECodeData data(&code);
    EXPECT_TRUE(data.GetAttributeValue(0).IsEmpty());
    EXPECT_TRUE(data.GetStringId(0).IsEmpty());
    EXPECT_EQ(xchgtest::Checks(log, L"IECodesDataInterface, line 50"), 1u);
    EXPECT_EQ(xchgtest::Checks(log, L"IECodesDataInterface, line 109"), 1u);
}

TEST(AppliedCodes, FindWithAndWithoutStringIds) {
    CIECode cl(L"CL"), cl1(L"CL1");
    CIECodesDataInterface codes;
    CIECodeData* withString = Applied(cl, L"1");
    codes.AddCode(withString);
    EXPECT_EQ(codes.FindCode(L"CL1", true), withString);
    EXPECT_EQ(codes.FindCode(L"CL1", false), nullptr);
    EXPECT_EQ(codes.FindCode(L"CL", false), withString);
    CIECodeData* named = Applied(cl1);
    codes.AddCode(named);
    EXPECT_EQ(codes.FindCode(L"CL1", false), named);
    EXPECT_EQ(codes.IndexOfCode(L"CL1"), 1);
    EXPECT_EQ(codes.IndexOfCode(L"cl"), -1);
}

TEST(AppliedCodes, RemoveCopyAndAttributeByCodeName) {
    CIECode cl(L"CL"), tr(L"TR");
    tr.AddAttributeDefinition(new CIEAttributeDefinition(L"H", 3));
    CIECodesDataInterface codes;
    EXPECT_FALSE(codes.RemoveCode(L"CL"));
    codes.AddCode(Applied(cl, L"7", L"AE"));
    CIECodeData* trData = Applied(tr);
    trData->AddAttributeValue(L"12");
    codes.AddCode(trData);
    EXPECT_EQ(codes.GetAttributeValueByCodeName(L"TR", L"H"), CZulString(L"12"));
    EXPECT_TRUE(codes.GetAttributeValueByCodeName(L"TR", L"X").IsEmpty());
    EXPECT_TRUE(codes.GetAttributeValueByCodeName(L"XX", L"H").IsEmpty());

    CIECodesDataInterface copy;
    codes.CopyTo(&copy);
    codes.CopyTo(nullptr);
    ASSERT_EQ(copy.GetCodeCount(), 2);
    EXPECT_NE(copy.GetCode(0), codes.GetCode(0));
    EXPECT_EQ(copy.GetCode(0)->GetDictionaryCode(), &cl);
    EXPECT_EQ(copy.GetCode(0)->GetStringId(0), CZulString(L"7"));
    EXPECT_TRUE(copy.GetCode(0)->HasControlCode(L"AE"));
    EXPECT_FALSE(copy.GetCode(0)->HasControlCode(L"ae"));

    EXPECT_FALSE(codes.RemoveCode(L"XX"));
    EXPECT_TRUE(codes.RemoveCode(L"CL"));
    ASSERT_EQ(codes.GetCodeCount(), 1);
    EXPECT_EQ(codes.GetCode(0), trData);
    codes.RemoveAllCodes();
    EXPECT_EQ(codes.GetCodeCount(), 0);
    EXPECT_EQ(copy.GetCodeCount(), 2);
}
