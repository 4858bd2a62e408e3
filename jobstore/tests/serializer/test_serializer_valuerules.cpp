// Value semantics of the option and style records: tolerances and members left out of
// record equality, while the changed-fields writer still saves every real change.
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/serializer/SettingsBlocks.h"
#include "jobstore/serializer/ValueRules.h"
#include "serializer/serializer_test_stores.h"
#include "styles/styles_test_env.h"

using namespace serializer_test;

namespace {

class ValueRulesTest : public styles_test::StyleEnvTest {};

class WrittenIds : public CountingStore {
public:
    std::set<int> written;
    bool putRaw(int id, int type, const void* data, int size) override {
        written.insert(id);
        return CountingStore::putRaw(id, type, data, size);
    }
};

} // namespace

TEST(ValueRules, RealTolerances) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double a, b;
        bool near, eps;
    };
    const Case cases[] = {
        {"same", 3.5, 3.5, true, true},
        {"signed zeros", 0.0, -0.0, true, true},
        {"1e-13 apart", 0.0, 1e-13, true, false},
        {"exactly 1e-12 apart", 0.0, 1e-12, false, false},
        {"half an epsilon", 1.0, std::nextafter(1.0, 0.0), true, true},
        {"exactly one epsilon", 1.0, std::nextafter(1.0, 2.0), true, false},
        {"NaN with itself", nan, nan, false, false},
        {"NaN with a number", nan, 1.0, false, false},
        {"equal infinities", inf, inf, false, false},
        {"infinity and a number", inf, 1.0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zul_values::NearD(c.a, c.b), c.near) << c.what;
        EXPECT_EQ(zul_values::NearD(c.b, c.a), c.near) << c.what;
        EXPECT_EQ(zul_values::EpsD(c.a, c.b), c.eps) << c.what;
    }
    EXPECT_TRUE(zul_values::EpsF(1e-6f, 1e-6f + 1e-8f));
    EXPECT_FALSE(zul_values::EpsF(0.0f, 1.1920929e-07f));
    EXPECT_FALSE(zul_values::EpsF(std::numeric_limits<float>::quiet_NaN(), 0.0f));
}

TEST(ValueRules, CoordinatesComparePresenceAndEveryAxis) {
    const uint32_t all = TCoords::HasAll, plane = TCoords::HasFirst | TCoords::HasSecond;
    struct Case {
        const char* what;
        uint32_t flags;
        std::function<void(TCoords&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"height 5e-5 apart", all, [](TCoords& c) { c.c[2] += 5e-5; }, true},
        {"height 2e-4 apart", all, [](TCoords& c) { c.c[2] += 2e-4; }, false},
        {"plane axis 1e-9 apart", all, [](TCoords& c) { c.c[1] += 1e-9; }, true},
        {"plane axis 3e-9 apart", all, [](TCoords& c) { c.c[0] += 3e-9; }, false},
        {"axis 0 absent", all, [](TCoords& c) { c.flags &= ~TCoords::HasFirst; }, false},
        {"absent axis value differs", plane, [](TCoords& c) { c.c[2] = 9.0; }, false},
        {"absent axis value close", plane, [](TCoords& c) { c.c[2] += 5e-5; }, true},
    };
    for (const Case& c : cases) {
        TCoords a;
        a.c[0] = 0.7;
        a.c[1] = -1.2;
        a.c[2] = 120.0;
        a.flags = c.flags;
        TCoords b = a;
        c.change(b);
        EXPECT_EQ(zul_values::CoordsEqual(a, b), c.equal) << c.what;
        EXPECT_EQ(zul_values::CoordsEqual(b, a), c.equal) << c.what;
    }
}

// Record equality follows each section's rule; the changed-fields writer, comparing
// exactly, writes every one of these changes and leaves the saved record field-equal.
TEST_F(ValueRulesTest, OptionSectionsCompareByTheirRulesAndChangesAreStillWritten) {
    struct Case {
        const char* what;
        std::function<void(DezJobOptions&)> change;
        bool equal;
        bool written;
    };
    const Case cases[] = {
        {"nothing", [](DezJobOptions&) {}, true, false},
        // members left out of equality
        {"flags block b_125", [](DezJobOptions& o) { o.flagsAndFactors.b_125 = !o.flagsAndFactors.b_125; }, true, true},
        {"geoid fifth text", [](DezJobOptions& o) { o.geoid.text_973 = L"egm"; }, true, true},
        {"coordinate system b_326", [](DezJobOptions& o) { o.coordSystem.b_326 = true; }, true, true},
        {"remote port int5", [](DezJobOptions& o) { o.ts.remotePort.int5 = 7; }, true, true},
        // near rule
        {"coord system real +1e-13", [](DezJobOptions& o) { o.coordSystem.f64_8 = 1e-13; }, true, true},
        {"coord system real +1e-12", [](DezJobOptions& o) { o.coordSystem.f64_8 = 1e-12; }, false, true},
        {"atmosphere temperature +1e-13", [](DezJobOptions& o) { o.head.atmosphere.temperature += 1e-13; }, true, true},
        {"display preset real +1e-13", [](DezJobOptions& o) { o.head.displayPreset.f64_4071 = 1e-13; }, true, true},
        {"tolerance block real +1e-13", [](DezJobOptions& o) { o.head.toleranceBlock.f64_4144 += 1e-13; }, true, true},
        // epsilon rule
        {"head real 1e-13", [](DezJobOptions& o) { o.head.createdTime = 1e-13; }, false, true},
        {"head real 1e-17", [](DezJobOptions& o) { o.head.accessedTime = 1e-17; }, true, true},
        {"atmosphere last real +1e-13", [](DezJobOptions& o) { o.head.atmosphere.f64_4129 += 1e-13; }, false, true},
        {"display real +1e-13", [](DezJobOptions& o) { o.coordDisplay.f64_4067 += 1e-13; }, false, true},
        {"flags block real +1e-13", [](DezJobOptions& o) { o.flagsAndFactors.f64_134 += 1e-13; }, false, true},
        {"map view real 1e-17 from 0.1", [](DezJobOptions& o) { o.mapView.f64_4102 = std::nextafter(0.1, 1.0); }, true,
         true},
        {"map view real +1e-13", [](DezJobOptions& o) { o.mapView.f64_3080 += 1e-13; }, false, true},
        {"survey status real 1e-13", [](DezJobOptions& o) { o.values20.f64_161 = 1e-13; }, false, true},
        {"section 579 real +1e-13", [](DezJobOptions& o) { o.section579.f64_597 += 1e-13; }, false, true},
        {"factor section real 1e-17", [](DezJobOptions& o) { o.values9.f64_3193 = 1e-17; }, true, true},
        {"factor section real 1e-13", [](DezJobOptions& o) { o.values9.f64_3193 = 1e-13; }, false, true},
        // float rule (total-station style) and coordinates (GNSS style point record)
        {"style float 1e-8 apart", [](DezJobOptions& o) { o.ts.floats21[0] = 1e-6f; }, true, true},
        {"style point height +5e-5", [](DezJobOptions& o) { o.gnss.dgpsSource.position.c[2] += 5e-5; }, true, true},
        {"style point height +2e-4", [](DezJobOptions& o) { o.gnss.dgpsSource.position.c[2] += 2e-4; }, false, true},
        // exact members
        {"text case", [](DezJobOptions& o) { o.head.jobName = L"A"; }, false, true},
        {"three-text record", [](DezJobOptions& o) { o.head.threeTexts.text_3464 = L"x"; }, false, true},
        {"geoid fourth text", [](DezJobOptions& o) { o.geoid.text_265 = L"x"; }, false, true},
        {"flags block b_4108", [](DezJobOptions& o) { o.flagsAndFactors.b_4108 = !o.flagsAndFactors.b_4108; }, false,
         true},
        {"coordinate system i32_975", [](DezJobOptions& o) { o.coordSystem.i32_975 = 3; }, false, true},
        {"map view b_3532", [](DezJobOptions& o) { o.mapView.b_3532 = !o.mapView.b_3532; }, false, true},
        {"remote port int4", [](DezJobOptions& o) { o.ts.remotePort.int4 = 9; }, false, true},
        {"option list element",
         [](DezJobOptions& o) {
             o.lists.list_3337.push_back({L"a.dxf", 1});
         },
         false, true},
        {"head pair list", [](DezJobOptions& o) { o.head.lists.list_3272.push_back({}); }, false, true},
    };
    for (const Case& c : cases) {
        DezJobOptions saved;
        saved.head.jobName = L"a";
        saved.ts.floats21[0] = 1e-6f + 1e-8f;
        DezJobOptions current = saved;
        c.change(current);
        EXPECT_EQ(saved == current, c.equal) << c.what;
        EXPECT_EQ(current == saved, c.equal) << c.what;

        WrittenIds store;
        ASSERT_TRUE(SerializeChangesToStore(saved, current, store)) << c.what;
        EXPECT_EQ(!store.written.empty(), c.written) << c.what;
        for (const auto& f : DezJobOptionsTable().fields)
            EXPECT_TRUE(f.equal(&saved, &current)) << c.what << " " << f.path;
    }
}

TEST_F(ValueRulesTest, FloatPairComparesInSinglePrecision) {
    DezJobOptions a, b;
    a.ts.floats21 = {1e-6f, 2.0f};
    b.ts.floats21 = {1e-6f + 1e-8f, 2.0f};
    ASSERT_NE(a.ts.floats21[0], b.ts.floats21[0]);
    EXPECT_TRUE(a.ts == b.ts);
    b.ts.floats21[1] = 2.0f + 0.001f;
    EXPECT_FALSE(a.ts == b.ts);
}

TEST_F(ValueRulesTest, ThreeTextInequalityAndIndependentCopies) {
    ThreeTexts t1, t2;
    EXPECT_FALSE(t1 != t2);
    t2.text_3465 = L"b";
    EXPECT_TRUE(t1 != t2);

    DezJobOptions source;
    source.head.threeTexts.text_3463 = L"station";
    source.lists.list_3336.push_back({L"/a/b.dxf", {1, 2, 3}, 1});
    DezJobOptions copy = source;
    EXPECT_TRUE(copy == source);
    copy.head.threeTexts.text_3463.SetAt(0, L'S');
    copy.lists.list_3336[0].path = L"/c.dxf";
    EXPECT_EQ(source.head.threeTexts.text_3463, zul_text::CZulString(L"station"));
    EXPECT_EQ(source.lists.list_3336[0].path, zul_text::CZulString(L"/a/b.dxf"));
    EXPECT_FALSE(copy == source);
}

TEST(ValueRules, StyleSectionSettersChainAndTheFourthFlagOwnsItsValue) {
    StyleSectionA a;
    a.i32_3002 = 42;
    a.setCloudConnectOnStartup(true).setFlag3011(true).setFlag3012(false).setFlag3001(false, 7);
    EXPECT_TRUE(a.cloudConnectOnStartup);
    EXPECT_TRUE(a.b_3011);
    EXPECT_FALSE(a.b_3012);
    EXPECT_FALSE(a.b_3001);
    EXPECT_EQ(a.i32_3002, 42);
    a.setFlag3001(true, 7);
    EXPECT_TRUE(a.b_3001);
    EXPECT_EQ(a.i32_3002, 7);

    StyleCloudSection c;
    c.setExchangeConnectOnStartup(true).setExchangeEnabled(true);
    EXPECT_TRUE(c.exchangeConnectOnStartup && c.exchangeEnabled);
    EXPECT_FALSE(c.b_3112);
}

TEST(ValueRules, StyleSectionCDefaultsAndEquality) {
    const PreferencesBlock4011 d;
    EXPECT_TRUE(d.text_4011.IsEmpty() && d.text_4010.IsEmpty() && d.block_4007.text_4007.IsEmpty());
    EXPECT_EQ(d.f64_4012, 0.0);
    EXPECT_TRUE(d.block_4007.b_4008);

    struct Case {
        const char* what;
        std::function<void(PreferencesBlock4011&)> change;
        bool equal;
    };
    const Case cases[] = {
        {"time one ulp later", [](PreferencesBlock4011& r) { r.f64_4012 = std::nextafter(0.0, 1.0); }, true},
        {"time 1e-13 later", [](PreferencesBlock4011& r) { r.f64_4012 = 1e-13; }, false},
        {"second text", [](PreferencesBlock4011& r) { r.text_4010 = L"x"; }, false},
        {"pair text", [](PreferencesBlock4011& r) { r.block_4007.text_4009 = L"x"; }, false},
        {"pair flag", [](PreferencesBlock4011& r) { r.block_4007.b_4008 = false; }, false},
    };
    for (const Case& c : cases) {
        PreferencesBlock4011 b;
        c.change(b);
        EXPECT_EQ(d == b, c.equal) << c.what;
    }
}

TEST_F(ValueRulesTest, GeoidWithDisplayFlagNeedsBothFlags) {
    struct Case {
        bool geoid, display, expected;
    };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        DezJobOptions o;
        o.geoid.useGeoid = c.geoid;
        o.coordDisplay.b_279 = c.display;
        EXPECT_EQ(o.geoidWithDisplayFlag(), c.expected) << c.geoid << c.display;
    }
}

TEST_F(ValueRulesTest, NewRecordsHoldTheirDefaults) {
    const AuxSerialSettings serialLink;
    AuxSerialSettings reset;
    reset.serial.port = 5;
    resetAuxSerialSettings(reset);
    EXPECT_TRUE(serialLink == reset);
    EXPECT_EQ(serialLink.serial.port, 2006);
    EXPECT_EQ(serialLink.serial.baud, 15200u);
    EXPECT_EQ(serialLink.serial.flowControl, 2);

    const TsPortRecord link;
    EXPECT_EQ(link.portKind, 1003);
    EXPECT_EQ(link.serial.baud, 115200u);

    const PrismConstantInfo offset;
    EXPECT_EQ(offset.Name, zul_text::CZulString(L"0 Offset"));

    const TsSurveyStylePara ts;
    EXPECT_EQ(ts.floats21[0], 1.0f);
    EXPECT_EQ(ts.int22, 1);
    EXPECT_EQ(ts.bytes23[0], 128);
    EXPECT_EQ(ts.bytes23[1], 64);
}

TEST_F(ValueRulesTest, OptionFlagBlockEleventhFlagFollowsTheEdition) {
    struct Case {
        int edition;
        bool set;
    };
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {6, false}, {8, false}};
    for (const Case& c : cases) {
        setEnv(c.edition, styles_test::Controller::Plain);
        const TsSurveyStylePara ts;
        EXPECT_EQ(ts.options.bytes[10] != 0, c.set) << c.edition;
    }
}
