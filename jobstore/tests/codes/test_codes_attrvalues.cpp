// Attribute definitions and the checks of attribute values with their user messages.
#include <gtest/gtest.h>

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "baseutil/zul_valuetext.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/JoxCodeDefs.h"

using zul_text::CZulString;

namespace {
Jox::CCodeAttrDef Attr(int type, int maxLength, const wchar_t* min = L"", const wchar_t* max = L"",
                       bool canBeEmpty = true) {
    Jox::CCodeAttrDef a(L"Value", type, 0);
    EXPECT_TRUE(a.setMaxLength(maxLength));
    EXPECT_TRUE(a.setMaxValue(max));
    EXPECT_TRUE(a.setMinValue(min));
    EXPECT_TRUE(a.setCanBeEmpty(canBeEmpty));
    return a;
}
} // namespace

TEST(AttrDefs, ValueChecks) {
    Jox::CCodeAttrDef menu(L"Species", EAttrTypeMenu, 0);
    ASSERT_TRUE(menu.setMenuItems({L"Oak", L"Elm"}));
    const Jox::CCodeAttrDef integer = Attr(EAttrTypeInt, 10);
    const Jox::CCodeAttrDef required = Attr(EAttrTypeInt, 10, L"", L"", false);
    const Jox::CCodeAttrDef ranged = Attr(EAttrTypeDouble, 32, L"1.5", L"10");
    const Jox::CCodeAttrDef flag = Attr(EAttrTypeBool, 1);
    const Jox::CCodeAttrDef date = Attr(EAttrTypeDateWithTime, 19);
    struct Case {
        const Jox::CCodeAttrDef* attr;
        const wchar_t* text;
        int result;
    } cases[] = {
        {&integer, L"12345678901", 2}, {&integer, L"1234567890", 0}, {&integer, L"12.5", 3},
        {&integer, L"", 0},            {&required, L"", 1},          {&required, L" ", 1},
        {&ranged, L"1.49", 4},         {&ranged, L"10.0", 0},        {&ranged, L"10.01", 5},
        {&ranged, L"1.5", 0},          {&ranged, L"abc", 3},         {&menu, L"oak", 6},
        {&menu, L"Oak", 0},            {&flag, L"TRUE", 0},          {&flag, L"false", 0},
        {&flag, L"1", 3},              {&date, L"2024-03-05 07:08:09", 0}, {&date, L"2024-03-05", 0},
        {&date, L"5.3.2024", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.attr->validateValue(c.text), c.result) << c.text;
}

TEST(AttrDefs, UserMessagesOfRefusedValues) {
    const Jox::CCodeAttrDef ranged = Attr(EAttrTypeDouble, 32, L"1.5", L"10.000");
    Jox::CCodeAttrDef menu(L"Species", EAttrTypeMenu, 0);
    ASSERT_TRUE(menu.setMenuItems({L"Oak", L"Elm"}));
    const Jox::CCodeAttrDef required = Attr(EAttrTypeInt, 4, L"", L"", false);
    struct Case {
        const Jox::CCodeAttrDef* attr;
        const wchar_t* text;
        bool ok;
        const wchar_t* message;
    } cases[] = {
        {&ranged, L"2", true, L""},
        {&ranged, L"10.01", false, L"10.01 is out of range. Please enter a value between 1.5 and 10.000"},
        {&ranged, L"1", false, L"1 is out of range. Please enter a value between 1.5 and 10.000"},
        {&ranged, L"x", false, L"x is not of the same type as Attributes \" Value \" "},
        {&required, L"", false, L"Attribute Value cannot be NULL"},
        {&required, L"12345", false, L"Length of 12345 is more than max length"},
        {&menu, L"oak", false, L"oak is not in the list."},
    };
    for (const Case& c : cases) {
        CZulString message = L"stale";
        EXPECT_EQ(CAttrValsForCode::validateValue(*c.attr, c.text, message), c.ok) << c.text;
        EXPECT_EQ(message, CZulString(c.message)) << c.text;
    }
    CZulString message;
    EXPECT_FALSE(CAttrValsForCode::checkRequired(required, L"", message));
    EXPECT_EQ(message, CZulString(L"Attribute \"Value\" is a required attribute and cannot be empty"));
    EXPECT_TRUE(CAttrValsForCode::checkRequired(required, L" ", message)) << "only a text without characters";
    EXPECT_EQ(message, CZulString());
    EXPECT_TRUE(CAttrValsForCode::checkRequired(ranged, L"", message));
}

TEST(AttrDefs, SettersRefuseWhatTheTypeDoesNotAllow) {
    Jox::CCodeAttrDef integer(L"Count", EAttrTypeInt, 0);
    EXPECT_FALSE(integer.setMaxLength(0));
    EXPECT_FALSE(integer.setMaxLength(11));
    EXPECT_EQ(integer.getMaxLength(), 10);
    Jox::CCodeAttrDef text(L"Note", EAttrTypeText, 0);
    EXPECT_FALSE(text.setDecimals(1));
    EXPECT_EQ(text.getDecimals(), 0);
    EXPECT_TRUE(text.setDefaultValue(L"abc") == AttrValueOk);
    EXPECT_TRUE(text.setMinValue(L"a"));
    EXPECT_FALSE(text.setMenuItems({L"x"}));
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(text.setMenuOrderType(2));
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxCodeDefs"), 1u);
    }

    // A new type resets what belonged to the old one.
    ASSERT_TRUE(text.setType(EAttrTypeDouble));
    EXPECT_EQ(text.getMaxLength(), 32);
    EXPECT_EQ(text.getDecimals(), 18);
    EXPECT_EQ(text.getDefaultValue(), CZulString());
    EXPECT_EQ(text.getMinValue(), CZulString());

    // Bounds must be of the type and not cross.
    Jox::CCodeAttrDef ranged(L"Range", EAttrTypeDouble, 0);
    ASSERT_TRUE(ranged.setMaxValue(L"10"));
    EXPECT_FALSE(ranged.setMinValue(L"11"));
    EXPECT_FALSE(ranged.setMinValue(L"low"));
    EXPECT_TRUE(ranged.setMinValue(L"2"));
    EXPECT_FALSE(ranged.setMaxValue(L"1"));
    EXPECT_EQ(ranged.setDefaultValue(L"20"), AttrValueAboveMax);
    EXPECT_EQ(ranged.getDefaultValue(), CZulString());
    // No default at all is always allowed, also where a value is required.
    ASSERT_TRUE(ranged.setCanBeEmpty(false));
    EXPECT_EQ(ranged.setDefaultValue(L""), AttrValueOk);

    Jox::CCodeAttrDef menu(L"Species", EAttrTypeMenu, 0);
    ASSERT_TRUE(menu.setMenuItems({L"Oak", L"Elm", L"Oak"}));
    EXPECT_EQ(menu.getMenuItems(), (std::vector<CZulString>{L"Oak", L"Elm"}));
    EXPECT_FALSE(menu.addMenuItem(L"Oak"));
    EXPECT_FALSE(menu.addMenuItem(L""));
    EXPECT_TRUE(menu.addMenuItem(L"oak"));
    EXPECT_EQ(menu.getMenuItems().size(), 3u);
}

TEST(AttrDefs, NamesAndTypeLimits) {
    struct {
        CZulString name;
        bool valid;
    } names[] = {{CZulString(L'a', 49), true}, {CZulString(L'a', 50), false}, {L"a,b", false},
                 {L"a{b", false},              {L"", false},                   {L"Height", true}};
    for (const auto& c : names) EXPECT_EQ(Jox::CCodeAttrDef::isValidName(c.name), c.valid) << c.name.c_str();

    struct {
        int type;
        int length;
        int decimals;
    } limits[] = {{0, 255, 0}, {1, 255, 0}, {2, 10, 0}, {3, 32, 18}, {4, 19, 0}, {5, 1, 0},
                  {6, 32, 0},  {7, 32, 0},  {8, 255, 0}, {9, 255, 0}};
    for (const auto& c : limits) {
        EXPECT_EQ(Jox::CCodeAttrDef::maxLengthOfType(c.type), c.length) << c.type;
        EXPECT_EQ(Jox::CCodeAttrDef::maxDecimalsOfType(c.type), c.decimals) << c.type;
    }
    zul_trace::CLogCapture log;
    EXPECT_EQ(Jox::CCodeAttrDef::maxLengthOfType(10), 255);
    EXPECT_FALSE(Jox::CCodeAttrDef::isKindAllowed(6, 1));
    EXPECT_EQ(Jox::CCodeAttrDef::compareValues(EAttrTypeBool, L"True", L"False"), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxCodeDefs"), 3u);
}

TEST(AttrDefs, CompareValuesByType) {
    struct {
        int type;
        const wchar_t* a;
        const wchar_t* b;
        int result;
    } cases[] = {
        {EAttrTypeInt, L"9", L"10", -1},     {EAttrTypeText, L"9", L"10", 1},
        {EAttrTypeDouble, L"2.50", L"2.5", 0}, {EAttrTypeDouble, L"", L"5", 0},
        {EAttrTypeDouble, L"x", L"5", 0},    {EAttrTypeDateWithTime, L"2024-01-02 10:00:00", L"2024-01-02 09:59:59", 1},
        {EAttrTypeText, L"B", L"a", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Jox::CCodeAttrDef::compareValues(c.type, c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST(AttrValues, StoringValuesInACodeEntry) {
    Jox::CCodeDef code(nullptr, 1, L"Tree", TPlotStyle{}, 0, L"", CodeTypePoint, 1, 1);
    Jox::CCodeAttrDef girth = Attr(EAttrTypeDouble, 10);
    ASSERT_TRUE(girth.setName(L"Girth"));
    Jox::CCodeAttrDef count = Attr(EAttrTypeInt, 10);
    ASSERT_TRUE(count.setName(L"Count"));
    ASSERT_TRUE(code.addNewAttr(girth));
    ASSERT_TRUE(code.addNewAttr(count));
    CAttrValsForCode entry(&code, 0);
    ASSERT_EQ(entry.getCount(), 2);

    struct Case {
        int index;
        const wchar_t* text;
        bool stored;
        bool adjusted;
        const wchar_t* value;
    } cases[] = {
        {0, L"3.14159265358979", true, true, L"3.1415927"},
        {0, L"2.5", true, false, L"2.5"},
        {0, L"123456789012.5", false, false, L"2.5"}, // no shortening fits ten characters
        {1, L"12.5", false, false, L""},
        {1, L"42", true, false, L"42"},
    };
    for (const Case& c : cases) {
        bool adjusted = !c.adjusted;
        EXPECT_EQ(entry.setValueAt(c.index, c.text, &adjusted), c.stored) << c.text;
        EXPECT_EQ(adjusted, c.adjusted) << c.text;
        EXPECT_EQ(entry.getAttrValue(c.index), CZulString(c.value)) << c.text;
    }
}

TEST(AttrValues, DefaultsOfANewEntry) {
    Jox::CCodeDef code(nullptr, 1, L"Survey", TPlotStyle{}, 0, L"", CodeTypePoint, 1, 1);
    Jox::CCodeAttrDef when(L"When", EAttrTypeDateWithTime, 0);
    ASSERT_EQ(when.setDefaultValue(L"currdateandtime"), AttrValueOk);
    Jox::CCodeAttrDef note(L"Note", EAttrTypeText, 0);
    ASSERT_EQ(note.setDefaultValue(L"CurrDateAndTime"), AttrValueOk);
    Jox::CCodeAttrDef fixed(L"Fixed", EAttrTypeDateWithTime, 0);
    ASSERT_EQ(fixed.setDefaultValue(L"2024-03-05 07:08:09"), AttrValueOk);
    for (const Jox::CCodeAttrDef* a : {&when, &note, &fixed}) ASSERT_TRUE(code.addNewAttr(*a));

    CAttrValsForCode entry(&code, 0);
    const CZulString now = entry.getAttrValue(0);
    EXPECT_EQ(now.GetLength(), 19) << now.c_str();
    EXPECT_EQ(zul_ClassifyValueText(now.c_str()), 5) << now.c_str();
    EXPECT_EQ(entry.getAttrValue(1), CZulString(L"CurrDateAndTime")) << "a literal for a text attribute";
    EXPECT_EQ(entry.getAttrValue(2), CZulString(L"2024-03-05 07:08:09"));
    // A fresh entry has every value present, none null.
    for (int i = 0; i < entry.getCount(); ++i) EXPECT_TRUE(entry.getAttrVal(i).value.has_value()) << i;
}

TEST(AttrValues, RememberingValuesStopsAtTheFirstRefusal) {
    // A library without a store gives the attributes their ids.
    Jox::CCodeDefs library(nullptr, nullptr);
    ASSERT_TRUE(library.load(true));
    Jox::CCodeDef pipe(L"Pipe");
    for (const wchar_t* name : {L"A", L"B", L"C"}) ASSERT_TRUE(pipe.addNewAttr(Jox::CCodeAttrDef(name, EAttrTypeInt, 0)));
    Jox::CCodeDef& code = *library.findById(library.addCode(pipe, L"", L""));
    CAttrValsForCode entry(&code, 0);
    ASSERT_TRUE(entry.setValueAt(0, L"1"));
    ASSERT_TRUE(entry.setValueAt(1, L"2"));
    ASSERT_TRUE(entry.setValueAt(2, L"3"));
    ASSERT_TRUE(code.getAttrAt(1)->setMaxValue(L"1")); // the stored 2 is now out of range
    zul_trace::CLogCapture log;
    EXPECT_FALSE(entry.rememberValuesAsDefaults());
    EXPECT_EQ(code.getAttrAt(0)->getDefaultValue(), CZulString(L"1"));
    EXPECT_EQ(code.getAttrAt(1)->getDefaultValue(), CZulString());
    EXPECT_EQ(code.getAttrAt(2)->getDefaultValue(), CZulString());

    EXPECT_TRUE(entry.storeLastValues());
    EXPECT_EQ(code.getAttrAt(2)->getLastValue(), CZulString(L"3"));
    CAttrValsForCode last;
    ASSERT_TRUE(last.setCodeWithLastValues(&code));
    EXPECT_EQ(last.getAttrValue(1), CZulString(L"2"));
}

namespace {
class OneText : public zul_text::ITextProvider {
public:
    bool Lookup(const wchar_t* text, CZulString& out) const override {
        if (CZulString(text) != L"{1} is out of range. Please enter a value between {2} and {3}") return false;
        out = L"{1}: allowed {2} to {3}";
        return true;
    }
};
} // namespace

TEST(AttrDefs, MessagesAreTranslatedBeforeTheyAreFilled) {
    OneText texts;
    zul_text::ITextProvider* before = zul_text::SetTextProvider(&texts);
    const Jox::CCodeAttrDef ranged = Attr(EAttrTypeDouble, 32, L"1.5", L"10");
    CZulString message;
    EXPECT_FALSE(CAttrValsForCode::validateValue(ranged, L"11", message));
    EXPECT_EQ(message, CZulString(L"11: allowed 1.5 to 10"));
    zul_text::SetTextProvider(before);
}
