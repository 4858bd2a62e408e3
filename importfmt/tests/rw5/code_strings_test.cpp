#include <gtest/gtest.h>

#include "rw5/FieldCodeStrings.h"
#include "xchglib/ieObjects/IEObjects.h"

using namespace importfmt;

namespace {

std::vector<CZulString> Values(const CIECodeData* code) {
    std::vector<CZulString> values;
    for (int i = 0; i < code->GetAttributeValueCount(); ++i) values.push_back(code->GetAttributeValue(i));
    return values;
}

std::vector<CZulString> Strings(const CIECodeData* code) {
    std::vector<CZulString> ids;
    for (int i = 0; i < code->GetStringCount(); ++i) ids.push_back(code->GetStringId(i));
    return ids;
}

class CodeStrings : public ::testing::Test {
protected:
    CIECodeData* Apply(const wchar_t* text, const TCodeStringForm& form = TCodeStringForm()) {
        return ApplyCodeString(*data, point, text, form);
    }
    CIECode* Code(const wchar_t* name) { return data->GetDataDictionary()->FindCode(name); }

    TIESettings settings;
    std::unique_ptr<CIEData> data = std::make_unique<CIEData>(settings);
    CIEPoint point;
};

TEST_F(CodeStrings, FullStringMakesDefinitionAndAppliedCode) {
    CIECodeData* applied = Apply(L"PIPE(Storm pipe):DIAM.INT=300$MAT.TEXT=\"PVC\"&5@ST@END");
    ASSERT_NE(applied, nullptr);
    CIECode* code = Code(L"PIPE");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(applied->GetDictionaryCode(), code);
    EXPECT_EQ(code->GetDescription(), L"Storm pipe");
    ASSERT_EQ(code->GetAttributeDefinitionCount(), 2);
    EXPECT_EQ(code->GetAttributeDefinition(0)->GetName(), L"DIAM");
    EXPECT_EQ(code->GetAttributeDefinition(0)->GetType(), 2);
    EXPECT_EQ(code->GetAttributeDefinition(1)->GetName(), L"MAT");
    EXPECT_EQ(code->GetAttributeDefinition(1)->GetType(), 0);
    EXPECT_EQ(Values(applied), (std::vector<CZulString>{L"300", L"PVC"}));
    EXPECT_EQ(Strings(applied), (std::vector<CZulString>{L"5"}));
    EXPECT_EQ(applied->GetControlCode(0), L"ST");
    EXPECT_EQ(applied->GetControlCode(1), L"END");
    EXPECT_EQ(point.GetCodeCount(), 1);
}

TEST_F(CodeStrings, ControlCodesAndStringsInOrder) {
    // Of three control codes the middle one is lost.
    CIECodeData* three = Apply(L"CL@A@B@C");
    EXPECT_EQ(three->GetControlCode(0), L"A");
    EXPECT_EQ(three->GetControlCode(1), L"C");
    // A control code before a string takes the string into its text.
    CIECodeData* swallowed = Apply(L"CL:@BEG&7");
    EXPECT_TRUE(Strings(swallowed).empty());
    EXPECT_EQ(swallowed->GetControlCode(0), L"BEG&7");
    // The definition made first stays; later attributes only give values.
    CIECodeData* strings = Apply(L"CL:W.REAL=2.5&1&&2");
    EXPECT_EQ(Strings(strings), (std::vector<CZulString>{L"1", L"2"}));
    EXPECT_EQ(Code(L"CL")->GetAttributeDefinitionCount(), 0);
    EXPECT_EQ(Values(strings), (std::vector<CZulString>{L"2.5"}));
}

TEST_F(CodeStrings, AttributeSuffixesAndRunSettings) {
    Apply(L"T:A.REAL=1$B.BOOL=1$C.DATE=x$D.LIST(a#b)=a$E.ODD=q$F=\"v\"$nothing");
    CIECode* code = Code(L"T");
    ASSERT_EQ(code->GetAttributeDefinitionCount(), 6);
    const int types[] = {3, 1, 5, 4, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(code->GetAttributeDefinition(i)->GetType(), types[i]) << i;
    EXPECT_EQ(code->GetAttributeDefinition(3)->GetListValues(), (std::vector<CZulString>{L"a", L"b"}));
    EXPECT_EQ(code->GetAttributeDefinition(4)->GetName(), L"E");
    // Without a suffix the quotes stay.
    EXPECT_EQ(Values(point.GetCode(0))[5], L"\"v\"");

    settings.withType = false;
    settings.inQuotes = false;
    data = std::make_unique<CIEData>(settings);
    Apply(L"U:N.INT=4$M.TEXT=\"q\"");
    CIECode* plain = Code(L"U");
    EXPECT_EQ(plain->GetAttributeDefinition(0)->GetName(), L"N.INT");
    EXPECT_EQ(plain->GetAttributeDefinition(0)->GetType(), 0);
    EXPECT_EQ(Values(point.GetCode(1))[1], L"\"q\"");
}

TEST_F(CodeStrings, FormLeavesOutWhatItDoesNotRead) {
    TCodeStringForm codesOnly;
    codesOnly.descriptions = codesOnly.attributes = codesOnly.controlCodes = codesOnly.strings = false;
    CIECodeData* applied = Apply(L"KERB(edge):H.INT=1&3@END", codesOnly);
    EXPECT_EQ(Code(L"KERB")->GetDescription(), L"");
    EXPECT_EQ(Code(L"KERB")->GetAttributeDefinitionCount(), 0);
    EXPECT_TRUE(Values(applied).empty());
    EXPECT_TRUE(Strings(applied).empty());
    EXPECT_EQ(applied->GetControlCode(0), L"");
}

TEST_F(CodeStrings, NoteAddsACodeOnceAndFillsAnEmptyNote) {
    RW5ApplyNote(*data, point, L"PIPE(Storm pipe):DIAM.INT=300$MAT.TEXT=\"PVC\"&5@ST@END");
    RW5ApplyNote(*data, point, L"PIPE:DIAM.INT=400");
    ASSERT_EQ(point.GetCodeCount(), 1);
    EXPECT_EQ(Values(point.GetCode(0))[0], L"300");

    RW5ApplyNote(*data, point, L"TREE/old oak");
    ASSERT_EQ(point.GetCodeCount(), 2);
    EXPECT_EQ(point.GetStation().GetDescription(), L"old oak");
    RW5ApplyNote(*data, point, L"BUSH/young");
    EXPECT_EQ(point.GetStation().GetDescription(), L"old oak");

    settings.codeStyle = std::make_unique<TIECodeStyle>();
    settings.codeStyle->separators[TIECodeStyle::SEP_NOTE] = L"#";
    data = std::make_unique<CIEData>(settings);
    CIEPoint other;
    RW5ApplyNote(*data, other, L"FENCE#corner/post");
    ASSERT_EQ(other.GetCodeCount(), 1);
    EXPECT_EQ(other.GetCode(0)->GetDictionaryCode()->GetName(), L"FENCE");
    EXPECT_EQ(other.GetStation().GetDescription(), L"corner/post");
    RW5ApplyNote(*data, other, L"");
    EXPECT_EQ(other.GetCodeCount(), 1);
}

} // namespace
