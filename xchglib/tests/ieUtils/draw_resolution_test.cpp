#include <gtest/gtest.h>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/DrawingPropertiesHelpers.h"

namespace {

CIEDrawPropertiesLine* LineStyle(int type = -1, bool typeByLayer = false, IEColor color = 0, bool colorSet = false) {
    auto* style = new CIEDrawPropertiesLine();
    if (type >= 0) style->SetLineType(type);
    if (typeByLayer) style->SetLineTypeByLayer();
    if (colorSet) style->SetColor(color);
    return style;
}

// A line on a layer, with a code whose definition sits on a layer of its own, and a
// default layer: every place a line type can come from.
struct LineWorld {
    CIELayer objectLayer, codeLayer, defaultLayer;
    CIECode code{L"CL"};
    CIEPolyLine line;

    LineWorld() {
        objectLayer.SetDrawProperties(1, LineStyle(1));
        codeLayer.SetDrawProperties(1, LineStyle(3));
        defaultLayer.SetDrawProperties(1, LineStyle(4));
        code.SetLayer(&codeLayer);
        line.SetLayer(&objectLayer);
    }
    void WithCode(CIEDrawPropertiesLine* style) {
        code.SetDrawProperties(1, style);
        line.AddCode(new CIECodeData(&code));
    }
};

} // namespace

TEST(DrawResolution, ObjectLayerCodeAndDefaultLayerInTurn) {
    struct Case {
        const char* what;
        int ownType; // -2: no own style; -1: own style without a type
        bool ownByLayer;
        int codeType; // -2: no code; -1: code style without a type
        bool codeByLayer;
        int source, type;
    } cases[] = {
        {"own value", 0, false, 2, false, DPS_OBJECT, 0},
        {"own style sends to its layer", -1, true, 2, false, DPS_LAYER, 1},
        {"own style without the flag skips the layer", -1, false, 2, false, DPS_CODE, 2},
        {"no own style skips the layer", -2, false, 2, false, DPS_CODE, 2},
        {"code style sends to the code's layer", -2, false, -1, true, DPS_CODE_LAYER, 3},
        {"code style without the flag", -2, false, -1, false, DPS_DEFAULT_LAYER, 4},
        {"no code", -1, false, -2, false, DPS_DEFAULT_LAYER, 4},
    };
    for (const auto& c : cases) {
        LineWorld w;
        if (c.ownType > -2) w.line.SetDrawProperties(LineStyle(c.ownType, c.ownByLayer));
        if (c.codeType > -2) w.WithCode(LineStyle(c.codeType, c.codeByLayer));
        int type = -9;
        EXPECT_EQ(ResolveLineType(1, &w.line, type, &w.defaultLayer), c.source) << c.what;
        EXPECT_EQ(type, c.type) << c.what;
    }
}

TEST(DrawResolution, NothingFoundKeepsThePresetAndLogs) {
    zul_trace::CLogCapture log;
    CIELayer layer;
    auto* style = new CIEDrawPropertiesPoint();
    style->SetColor(255);
    layer.SetDrawProperties(0, style);
    CIEPoint point;
    point.SetLayer(&layer);
    IEColor color = 77;
    EXPECT_EQ(ResolveDrawColor(0, &point, color, nullptr), DPS_NOT_FOUND);
    EXPECT_EQ(color, 77u);
    EXPECT_EQ(xchgtest::Checks(log, L"DrawingPropertiesHelpers, line 91"), 1u);
    EXPECT_EQ(log.Count(L"couldn't read color even from default layer style"), 1u);
}

TEST(DrawResolution, AreasUseTheirAreaStyleForAreas) {
    CIEArea area;
    auto* outline = new CIEDrawPropertiesLine();
    outline->SetColor(0x0000FF);
    area.SetDrawProperties(outline);
    auto* filling = new CIEDrawPropertiesArea();
    filling->SetColor(0x00FF00);
    filling->SetFill(3);
    filling->SetTransparency(40);
    area.SetAreaDrawProperties(filling);
    IEColor color = 0;
    EXPECT_EQ(ResolveDrawColor(2, &area, color, nullptr), DPS_OBJECT);
    EXPECT_EQ(color, 0x00FF00u);
    EXPECT_EQ(ResolveDrawColor(1, &area, color, nullptr), DPS_OBJECT);
    EXPECT_EQ(color, 0x0000FFu);
    int fill = 0;
    int16_t transparency = 0;
    EXPECT_EQ(ResolveAreaFill(2, &area, fill, nullptr), DPS_OBJECT);
    EXPECT_EQ(fill, 3);
    EXPECT_EQ(ResolveAreaTransparency(2, &area, transparency, nullptr), DPS_OBJECT);
    EXPECT_EQ(transparency, 40);
}

TEST(DrawResolution, OwnStyleOfAnotherTypeGivesNoValue) {
    zul_trace::CLogCapture log;
    CIEPoint point;
    point.SetDrawProperties(LineStyle(2, false, 0x112233, true));
    IEColor color = 0;
    int symbol = -1;
    EXPECT_EQ(ResolveDrawColor(0, &point, color, nullptr), DPS_NOT_FOUND);
    EXPECT_EQ(ResolvePointSymbol(0, &point, symbol, nullptr), DPS_NOT_FOUND);
    EXPECT_EQ(ResolveLineType(3, &point, symbol, nullptr), DPS_NOT_FOUND);
    EXPECT_EQ(symbol, -1);
}

TEST(DrawResolution, OnlyTheFirstCodeCounts) {
    CIECode first(L"A"), second(L"B");
    auto* style = new CIEDrawPropertiesPoint();
    style->SetSymbol(14);
    second.SetDrawProperties(0, style);
    CIEPoint point;
    point.AddCode(new CIECodeData(&first));
    point.AddCode(new CIECodeData(&second));
    CIELayer defaultLayer;
    auto* fallback = new CIEDrawPropertiesPoint();
    fallback->SetSymbol(2);
    defaultLayer.SetDrawProperties(0, fallback);
    int symbol = 0;
    EXPECT_EQ(ResolvePointSymbol(0, &point, symbol, &defaultLayer), DPS_DEFAULT_LAYER);
    EXPECT_EQ(symbol, 2);
}

TEST(DrawResolution, WidthFromTheCodesLayer) {
    LineWorld w;
    auto* codeStyle = new CIEDrawPropertiesLine();
    codeStyle->SetWidthByLayer();
    w.WithCode(codeStyle);
    auto* layerStyle = new CIEDrawPropertiesLine();
    layerStyle->SetWidth(3);
    w.codeLayer.SetDrawProperties(1, layerStyle);
    int width = 0;
    EXPECT_EQ(ResolveLineWidth(1, &w.line, width, nullptr), DPS_CODE_LAYER);
    EXPECT_EQ(width, 3);
}
