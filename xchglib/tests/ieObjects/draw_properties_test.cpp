#include <gtest/gtest.h>

#include <memory>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDrawProperties.h"

TEST(DrawStyles, CreateAcceptsExactlyTheTypeNames) {
    struct Case {
        const wchar_t* name;
        int type; // -1: no style
    } cases[] = {
        {L"Point", 0}, {L"Line", 1}, {L"Area", 2}, {L"area", -1}, {L"Areas", -1}, {L"POINT", -1}, {L"", -1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<IIEDrawProperties> style(IIEDrawProperties::Create(c.name));
        if (c.type < 0) {
            EXPECT_EQ(style, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(style, nullptr) << c.name;
        EXPECT_EQ(style->GetDrawType(), c.type);
        CZulString typeName;
        style->GetTypeName(typeName);
        EXPECT_EQ(typeName, CZulString(c.name));
        EXPECT_FALSE(style->IsDefined());
    }
}

TEST(DrawStyles, LineWidthKeepsOneToHundred) {
    CIEDrawPropertiesLine line;
    int width = -7;
    EXPECT_FALSE(line.GetWidth(width));
    EXPECT_EQ(width, -7);
    struct Case {
        int given, stored;
    } cases[] = {{0, 1}, {101, 1}, {-5, 1}, {100, 100}, {1, 1}, {42, 42}};
    for (const auto& c : cases) {
        CIEDrawPropertiesLine l;
        l.SetWidth(c.given);
        int w = 0;
        EXPECT_TRUE(l.GetWidth(w));
        EXPECT_EQ(w, c.stored) << c.given;
        EXPECT_TRUE(l.IsDefined());
    }
}

TEST(DrawStyles, OnlyByLayerFlagsDefineNothing) {
    CIEDrawPropertiesPoint point;
    point.SetColorByLayer();
    point.SetSymbolByLayer();
    EXPECT_FALSE(point.IsDefined());
    CIEDrawPropertiesLine line;
    line.SetColorByLayer();
    line.SetLineTypeByLayer();
    line.SetWidthByLayer();
    EXPECT_FALSE(line.IsDefined());
    CIEDrawPropertiesArea area;
    area.SetColorByLayer();
    area.SetFillByLayer();
    area.SetTransparencyByLayer();
    EXPECT_FALSE(area.IsDefined());
    area.SetTransparency(0);
    EXPECT_TRUE(area.IsDefined());
}

TEST(DrawStyles, ByLayerAndSetFlagsInteract) {
    CIEDrawPropertiesPoint point;
    point.SetColor(0x0000FF);
    point.SetColorByLayer();
    IEColor color = 0;
    EXPECT_TRUE(point.GetColor(color));
    EXPECT_EQ(color, 0x0000FFu);
    EXPECT_TRUE(point.IsColorByLayer());
    point.SetColor(0x00FF00);
    EXPECT_FALSE(point.IsColorByLayer());
}

TEST(DrawStyles, NameSettersAndGetters) {
    CIEDrawPropertiesPoint point;
    EXPECT_TRUE(point.SetSymbolByName(L"filled circle"));
    int symbol = -1;
    EXPECT_TRUE(point.GetSymbol(symbol));
    EXPECT_EQ(symbol, 3);
    point.SetSymbolByLayer();
    EXPECT_FALSE(point.SetSymbolByName(L"Star"));
    EXPECT_FALSE(point.GetSymbol(symbol));
    // A miss leaves the value and the by-layer flag.
    EXPECT_TRUE(point.IsSymbolByLayer());
    point.SetSymbolByLayer();
    EXPECT_TRUE(point.SetSymbolByName(L"CIRCLE"));
    EXPECT_TRUE(point.GetSymbol(symbol));
    EXPECT_EQ(symbol, 7);
    EXPECT_FALSE(point.IsSymbolByLayer());

    CIEDrawPropertiesLine line;
    CZulString name;
    EXPECT_FALSE(line.GetLineTypeName(name));
    EXPECT_TRUE(line.SetLineTypeByName(L"dash dot dot"));
    EXPECT_TRUE(line.GetLineTypeName(name));
    EXPECT_EQ(name, CZulString(L"Dash Dot Dot"));

    CIEDrawPropertiesArea area;
    EXPECT_FALSE(area.GetFillName(name));
    area.SetFill(5);
    EXPECT_TRUE(area.GetFillName(name));
    EXPECT_EQ(name, CZulString(L"Vert. Lines"));
}

TEST(DrawStyles, ValueToNameOutsideTheTables) {
    zul_trace::CLogCapture log;
    CZulString name;
    CIEDrawPropertiesPoint::SymbolToName(15, name);
    EXPECT_EQ(name, CZulString(L"None"));
    EXPECT_EQ(xchgtest::Checks(log, L"IEDrawProperties"), 0u);
    CZulString none;
    CIEDrawPropertiesPoint::SymbolToName(16, none);
    EXPECT_TRUE(none.IsEmpty());
    CIEDrawPropertiesLine::LineTypeToName(-1, none);
    CIEDrawPropertiesArea::FillToName(6, none);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(xchgtest::Checks(log, L"IEDrawProperties"), 3u);
    CIEDrawPropertiesArea::FillToName(4, name);
    EXPECT_EQ(name, CZulString(L"Horz. Lines"));
}

TEST(DrawStyles, CloneIsASeparateEqualObject) {
    CIEDrawPropertiesArea area;
    area.SetFill(4);
    area.SetFillByLayer();
    area.SetTransparency(30);
    std::unique_ptr<IIEDrawProperties> clone(area.Clone());
    auto* copy = dynamic_cast<CIEDrawPropertiesArea*>(clone.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &area);
    int fill = 0;
    int16_t transparency = 0;
    EXPECT_TRUE(copy->GetFill(fill));
    EXPECT_EQ(fill, 4);
    EXPECT_TRUE(copy->IsFillByLayer());
    EXPECT_TRUE(copy->GetTransparency(transparency));
    EXPECT_EQ(transparency, 30);
    EXPECT_FALSE(copy->IsTransparencyByLayer());
    IEColor color = 0;
    EXPECT_FALSE(copy->GetColor(color));

    CIEDrawPropertiesLine line;
    line.SetColor(0x123456);
    line.SetColorByLayer();
    line.SetWidth(7);
    std::unique_ptr<IIEDrawProperties> lineClone(line.Clone());
    auto* lineCopy = dynamic_cast<CIEDrawPropertiesLine*>(lineClone.get());
    ASSERT_NE(lineCopy, nullptr);
    int width = 0, type = 0;
    EXPECT_TRUE(lineCopy->GetColor(color));
    EXPECT_EQ(color, 0x123456u);
    EXPECT_TRUE(lineCopy->IsColorByLayer());
    EXPECT_TRUE(lineCopy->GetWidth(width));
    EXPECT_EQ(width, 7);
    EXPECT_FALSE(lineCopy->GetLineType(type));
    line.SetWidth(9);
    EXPECT_TRUE(lineCopy->GetWidth(width));
    EXPECT_EQ(width, 7);
}

TEST(DrawStyles, StyleIsTheEnumeratedPropertyOfTheClass) {
    CIEDrawPropertiesPoint point;
    CIEDrawPropertiesLine line;
    CIEDrawPropertiesArea area;
    int style = -1;
    EXPECT_FALSE(point.GetStyle(style));
    point.SetSymbol(9);
    line.SetLineType(2);
    area.SetFill(1);
    EXPECT_TRUE(point.GetStyle(style));
    EXPECT_EQ(style, 9);
    EXPECT_TRUE(line.GetStyle(style));
    EXPECT_EQ(style, 2);
    EXPECT_TRUE(area.GetStyle(style));
    EXPECT_EQ(style, 1);
}
