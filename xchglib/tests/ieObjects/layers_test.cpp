#include <gtest/gtest.h>

#include "../xchg_test_util.h"
#include "xchglib/ieObjects/IELayers.h"

TEST(Layers, NewLayerIsDefault) {
    CIELayer layer;
    EXPECT_TRUE(layer.IsActive());
    EXPECT_TRUE(layer.IsPlotted());
    EXPECT_TRUE(layer.GetNotes().IsEmpty());
    double distance = -1;
    int side = -1;
    EXPECT_EQ(layer.GetAvoidance(distance, side), 0);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(distance, 0.0);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(layer.GetDrawProperties(t), nullptr);
    EXPECT_TRUE(layer.IsDefault());
}

TEST(Layers, WhatMakesALayerMoreThanDefault) {
    struct Case {
        const char* what;
        void (*change)(CIELayer&);
        bool stillDefault;
    } cases[] = {
        {"name and key",
         [](CIELayer& l) {
             l.SetName(L"Road");
             l.SetId(L"12");
         },
         true},
        {"active, unchanged", [](CIELayer& l) { l.SetActive(true); }, false},
        {"plotted", [](CIELayer& l) { l.SetPlotted(false); }, false},
        {"notes", [](CIELayer& l) { l.SetNotes(L""); }, false},
        {"empty style", [](CIELayer& l) { l.SetDrawProperties(1, new CIEDrawPropertiesLine()); }, true},
        {"colored style",
         [](CIELayer& l) {
             auto* s = new CIEDrawPropertiesArea();
             s->SetColor(1);
             l.SetDrawProperties(2, s);
         },
         false},
        {"avoidance mode 0", [](CIELayer& l) { l.SetAvoidance(0, 3, 5.0); }, true},
        {"avoidance mode 1", [](CIELayer& l) { l.SetAvoidance(1, 0, 0.0); }, false},
    };
    for (const auto& c : cases) {
        CIELayer layer;
        c.change(layer);
        EXPECT_EQ(layer.IsDefault(), c.stillDefault) << c.what;
    }
}

TEST(Layers, StylesAreOwnedPerType) {
    int deletions = 0;
    CIELayer layer;
    auto* first = new xchgtest::CountedLineStyle(deletions);
    layer.SetDrawProperties(1, first);
    EXPECT_EQ(layer.GetDrawProperties(1), first);
    // Handing in the style already held must not free it.
    layer.SetDrawProperties(1, first);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(layer.GetDrawProperties(1), first);
    layer.SetDrawProperties(1, new CIEDrawPropertiesLine());
    EXPECT_EQ(deletions, 1);

    // Type 3 is ignored and the caller keeps the style.
    xchgtest::CountedLineStyle kept(deletions);
    layer.SetDrawProperties(3, &kept);
    EXPECT_EQ(layer.GetDrawProperties(3), nullptr);
    EXPECT_EQ(layer.GetDrawProperties(-1), nullptr);
    EXPECT_EQ(deletions, 1);

    {
        CIELayer other;
        other.SetDrawProperties(1, new xchgtest::CountedLineStyle(deletions));
    }
    EXPECT_EQ(deletions, 2);
}

TEST(Layers, ListFindsExactNamesAndKeepsTheDefault) {
    CIELayers layers;
    EXPECT_EQ(layers.GetDefaultLayer(), nullptr);
    EXPECT_EQ(layers.GetLayer(0), nullptr);
    EXPECT_EQ(layers.FindLayer(L"Road"), nullptr);

    auto* road = new CIELayer();
    road->SetName(L"Road");
    auto* second = new CIELayer();
    second->SetName(L"Road");
    auto* fence = new CIELayer();
    fence->SetName(L"Fence");
    layers.AddLayer(road);
    layers.AddLayer(second);
    layers.AddLayer(fence);
    EXPECT_EQ(layers.GetLayerCount(), 3);
    EXPECT_EQ(layers.FindLayer(L"road"), nullptr);
    EXPECT_EQ(layers.FindLayer(L"Road"), road);

    EXPECT_FALSE(layers.SetDefaultLayer(3));
    EXPECT_FALSE(layers.SetDefaultLayer(-1));
    EXPECT_EQ(layers.GetDefaultLayer(), nullptr);
    EXPECT_TRUE(layers.SetDefaultLayer(2));
    EXPECT_FALSE(layers.SetDefaultLayer(3));
    EXPECT_EQ(layers.GetDefaultLayer(), fence);
    EXPECT_EQ(layers.GetLayer(3), nullptr);
    EXPECT_EQ(layers.GetLayer(-1), nullptr);
}
