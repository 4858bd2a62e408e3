#include <gtest/gtest.h>

#include <vector>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IELayers.h"

TEST(CodeLibrary, AttributeTypesAndWidths) {
    struct Case {
        int type;
        const wchar_t* name;
        int width;
        int fixedSize;
    } cases[] = {
        {0, L"String", 255, -1}, {1, L"Bool", 10, 4},   {2, L"Integer", 10, 4},
        {3, L"Float", 18, 8},    {4, L"List", 255, -1}, {5, L"Date-Time", 19, -1},
    };
    for (const auto& c : cases) {
        CIEAttributeDefinition a(L"A", c.type);
        EXPECT_EQ(a.GetTypeName(), CZulString(c.name));
        EXPECT_EQ(a.GetWidth(), c.width) << c.type;
        EXPECT_EQ(a.GetFixedSize(), c.fixedSize) << c.type;
    }
    zul_trace::CLogCapture log;
    CIEAttributeDefinition odd(L"A", 9);
    EXPECT_EQ(odd.GetTypeName(), CZulString(L"NotSupported"));
    EXPECT_EQ(odd.GetWidth(), 255);
    EXPECT_EQ(xchgtest::Checks(log, L"IEDataDictionary, line 77"), 1u);
}

TEST(CodeLibrary, TypeChangesResetTheWidth) {
    CIEAttributeDefinition a(L"Height", CIEAttributeDefinition::AT_STRING);
    a.SetWidth(40);
    a.SetType(3);
    EXPECT_EQ(a.GetWidth(), 18);
    EXPECT_EQ(a.GetFractionDigits(), 18);
    a.SetType(2);
    EXPECT_EQ(a.GetFractionDigits(), 0);

    a.SetTypeByName(L"date-time");
    EXPECT_EQ(a.GetType(), 5);
    EXPECT_EQ(a.GetWidth(), 19);
    a.SetTypeByName(L"Decimal");
    EXPECT_EQ(a.GetType(), 0);
    EXPECT_EQ(a.GetWidth(), 255);

    CIEAttributeDefinition fresh;
    EXPECT_EQ(fresh.GetType(), 0);
    EXPECT_TRUE(fresh.GetName().IsEmpty());
    EXPECT_TRUE(fresh.IsOptional());
    EXPECT_FALSE(fresh.IsSortList());
}

TEST(CodeLibrary, NewCodeHasOnlyItsName) {
    CIECode code(L"CL");
    EXPECT_EQ(code.GetCodeType(), 3);
    EXPECT_EQ(code.GetAttributePromptType(), 3);
    EXPECT_EQ(code.GetSurfaceRole(), 2);
    EXPECT_TRUE(code.HasOnlyName());
    code.SetDescription(L"Centre line");
    EXPECT_FALSE(code.HasOnlyName());

    struct Case {
        const char* what;
        void (*change)(CIECode&);
    } cases[] = {
        {"attribute", [](CIECode& c) { c.AddAttributeDefinition(new CIEAttributeDefinition(L"H", 3)); }},
        {"style", [](CIECode& c) { c.SetDrawProperties(0, new CIEDrawPropertiesPoint()); }},
        {"code type", [](CIECode& c) { c.SetCodeType(1); }},
        {"prompt type", [](CIECode& c) { c.SetAttributePromptType(0); }},
    };
    for (const auto& c : cases) {
        CIECode other(L"X");
        c.change(other);
        EXPECT_FALSE(other.HasOnlyName()) << c.what;
    }
    // The surface role is not part of the test.
    CIECode role(L"R");
    role.SetSurfaceRole(0);
    EXPECT_TRUE(role.HasOnlyName());
    CIELayer layer;
    role.SetLayer(&layer);
    EXPECT_FALSE(role.HasOnlyName());
}

TEST(CodeLibrary, CodeStylesAreOwnedPerType) {
    int deletions = 0;
    CIECode code(L"CL");
    auto* first = new xchgtest::CountedLineStyle(deletions);
    code.SetDrawProperties(1, first);
    code.SetDrawProperties(1, first);
    EXPECT_EQ(deletions, 0);
    code.SetDrawProperties(1, new CIEDrawPropertiesLine());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(code.GetDrawProperties(3), nullptr);
    EXPECT_TRUE(code.HasDrawProperties());
}

TEST(CodeLibrary, AttributeLookups) {
    CIECode code(L"TREE");
    code.AddAttributeDefinition(new CIEAttributeDefinition(L"Height", 3));
    code.AddAttributeDefinition(new CIEAttributeDefinition(L"Kind", 4));
    code.AddAttributeDefinition(new CIEAttributeDefinition(L"Height", 0));
    EXPECT_EQ(code.GetAttributeDefinitionCount(), 3);
    EXPECT_EQ(code.IndexOfAttributeDefinition(L"Kind"), 1);
    EXPECT_EQ(code.IndexOfAttributeDefinition(L"kind"), -1);
    EXPECT_EQ(code.FindAttributeDefinition(L"Height"), code.GetAttributeDefinition(0));
    EXPECT_EQ(code.GetAttributeDefinition(3), nullptr);
}

TEST(CodeLibrary, DictionaryOrderAndExactLookup) {
    CIEDataDictionary dictionary;
    EXPECT_EQ(dictionary.GetNext(), nullptr);
    for (const wchar_t* name : {L"b", L"B", L"a"}) dictionary.AddCode(new CIECode(name));
    dictionary.AddCode(nullptr);
    EXPECT_EQ(dictionary.GetSize(), 3);
    std::vector<CZulString> order;
    dictionary.ResetIterator();
    while (CIECode* code = dictionary.GetNext()) order.push_back(code->GetName());
    EXPECT_EQ(order, (std::vector<CZulString>{L"B", L"a", L"b"}));
    EXPECT_EQ(dictionary.GetNext(), nullptr);

    EXPECT_NE(dictionary.FindCode(L"B"), nullptr);
    EXPECT_EQ(dictionary.FindCode(L"A"), nullptr);
}

TEST(CodeLibrary, OrderFollowsUtf16UnitsNotCodePoints) {
    // U+1F600 is written as surrogates (0xD83D ...), which sort below U+FF21.
    CIEDataDictionary dictionary;
    dictionary.AddCode(new CIECode(CZulString(L"\xFF21")));
    dictionary.AddCode(new CIECode(CZulString(L"\U0001F600")));
    dictionary.ResetIterator();
    EXPECT_EQ(dictionary.GetNext()->GetName(), CZulString(L"\U0001F600"));
    EXPECT_EQ(dictionary.GetNext()->GetName(), CZulString(L"\xFF21"));
}

TEST(CodeLibrary, ASecondCodeOfANameKeepsTheFirstAlive) {
    CIEDataDictionary dictionary;
    auto* first = new CIECode(L"CL");
    auto* second = new CIECode(L"CL");
    dictionary.AddCode(first);
    dictionary.AddCode(first);
    dictionary.AddCode(second);
    EXPECT_EQ(dictionary.GetSize(), 1);
    EXPECT_EQ(dictionary.FindCode(L"CL"), second);
    // Applied codes may still point at the first one: it is still a live code.
    EXPECT_EQ(first->GetName(), CZulString(L"CL"));
}
