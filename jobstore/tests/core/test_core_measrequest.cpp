// The job's measurement record over the instrument's readings, and the shot vector built
// from a measurement.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "jobstore/core/JobMeasRequest.h"
#include "jobstore/core/PolarObservation.h"

using zul_text::CZulString;

TEST(JobMeasRequest, NewRecordsAndRecordsFromAMeasurement) {
    CMeasurementRequest base(3);
    base.SetHorizontalAngle(12.5);
    base.SetZenithAngle(95.0);
    base.SetSlopeDistance(40.0);
    const CJobMeasRequest fresh(3);
    const CJobMeasRequest fromBase(base);
    for (const CJobMeasRequest* r : {&fresh, &fromBase}) {
        EXPECT_EQ(r->GetKind(), 3);
        EXPECT_EQ(r->GetUseFlags(), 15);
        EXPECT_EQ(r->GetValueE(), 4);
        EXPECT_TRUE(r->GetPointName().IsEmpty());
        EXPECT_TRUE(r->GetSamples().empty());
        EXPECT_EQ(r->GetPrismConstantInfo().Name, CZulString(L"0 Offset"));
        EXPECT_EQ(r->GetTargetHeight(), 0.0);
        EXPECT_EQ(r->GetPointId() + r->GetTargetStationId() + r->GetValueD() + r->GetValueK(), 0);
        EXPECT_TRUE(r->IsForesight());
    }
    EXPECT_FALSE(fresh.HasSlopeDistance());
    EXPECT_TRUE(fromBase.HasSlopeDistance());
    EXPECT_EQ(fromBase.GetHorizontalAngle(), 12.5);
    EXPECT_EQ(fromBase.GetZenithAngle(), 95.0);
    EXPECT_EQ(fromBase.GetSlopeDistance(), 40.0);
}

TEST(JobMeasRequest, UseFlagBits) {
    enum Bit { Distance, Horizontal, Vertical };
    struct Case {
        int32_t start;
        Bit bit;
        bool on;
        int32_t result;
    } cases[] = {
        {31, Horizontal, false, 13}, {31, Distance, false, 14}, {31, Vertical, false, 11},
        {0, Vertical, true, 4},      {16, Distance, true, 17},  {15, Horizontal, true, 15},
        {0, Distance, false, 0},
    };
    for (const auto& c : cases) {
        CJobMeasRequest r;
        r.SetUseFlags(c.start);
        switch (c.bit) {
        case Distance: r.SetUseDistance(c.on); break;
        case Horizontal: r.SetUseHorizontalAngle(c.on); break;
        case Vertical: r.SetUseVerticalAngle(c.on); break;
        }
        EXPECT_EQ(r.GetUseFlags(), c.result) << c.start << " " << c.bit << " " << c.on;
        EXPECT_EQ(r.UseDistance(), c.result & 1) << c.start;
        EXPECT_EQ(r.UseHorizontalAngle(), (c.result >> 1) & 1) << c.start;
        EXPECT_EQ(r.UseVerticalAngle(), (c.result >> 2) & 1) << c.start;
    }
}

TEST(JobMeasRequest, FacesAndRoles) {
    struct Case {
        double zenith;
        int32_t backsight;
        bool face2, bs1, bs2, fs1, fs2;
    } cases[] = {
        {90.0, 0, false, false, false, true, false},
        {270.0, 0, true, false, false, false, true},
        {85.0, 1, false, true, false, false, false},
        {275.0, 2, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        CJobMeasRequest r;
        r.SetZenithAngle(c.zenith);
        r.SetBacksight(c.backsight);
        EXPECT_EQ(r.IsFace2(), c.face2) << c.zenith;
        EXPECT_EQ(r.IsFace1(), !c.face2) << c.zenith;
        EXPECT_EQ(r.IsBacksightFace1(), c.bs1) << c.zenith;
        EXPECT_EQ(r.IsBacksightFace2(), c.bs2) << c.zenith;
        EXPECT_EQ(r.IsForesightFace1(), c.fs1) << c.zenith;
        EXPECT_EQ(r.IsForesightFace2(), c.fs2) << c.zenith;
        EXPECT_EQ(r.IsForesight(), c.backsight == 0) << c.zenith;
    }
}

TEST(JobMeasRequest, ACopyOwnsItsTextsAndSamples) {
    CJobMeasRequest first(2);
    first.SetSlopeDistance(12.0);
    first.SetPointName(L"P100");
    PrismConstantInfo prism;
    prism.Name = L"Mini";
    prism.Offset10 = 175;
    first.SetPrismConstantInfo(prism);
    first.AddSample(1.25);
    first.AddSample(1.5);
    first.SetValueG(0.75);
    {
        auto copy = std::make_unique<CJobMeasRequest>(first);
        EXPECT_EQ(copy->GetPointName(), CZulString(L"P100"));
        EXPECT_EQ(copy->GetSamples(), first.GetSamples());
        EXPECT_EQ(copy->GetSlopeDistance(), 12.0);
        copy->SetPointName(L"X");
        copy->AddSample(9.0);
        CJobMeasRequest assigned;
        assigned = *copy;
        EXPECT_EQ(assigned.GetSamples().size(), 3u);
        EXPECT_EQ(assigned.GetValueG(), 0.75);
    }
    EXPECT_EQ(first.GetPointName(), CZulString(L"P100"));
    EXPECT_EQ(first.GetPrismConstantInfo().Name, CZulString(L"Mini"));
    EXPECT_EQ(first.GetPrismConstantInfo().Offset10, 175);
    EXPECT_EQ(first.GetSamples(), (std::vector<double>{1.25, 1.5}));
    first.ClearSamples();
    EXPECT_TRUE(first.GetSamples().empty());
}

TEST(PolarObservation, SetFromAMeasurement) {
    struct Case {
        const char* what;
        bool withZenith;
        double h, z, d;
        double north, east, up;
    } cases[] = {
        {"level slope sight", true, 45.0, 90.0, 10.0, 7.0710678118654755, 7.0710678118654755, 0.0},
        {"30 degrees up", true, 0.0, 60.0, 10.0, 10.0 * std::sin(M_PI / 3.0), 0.0, 5.0},
        {"horizontal only", false, 90.0, 0.0, 5.0, 0.0, 5.0, 0.0},
    };
    for (const auto& c : cases) {
        CMeasurementRequest m(1);
        m.SetHorizontalAngle(c.h);
        if (c.withZenith) m.SetZenithAngle(c.z);
        m.SetSlopeDistance(c.d);
        TPolarObservation o;
        o.Set(m);
        EXPECT_NEAR(o.North(), c.north, 1e-9) << c.what;
        EXPECT_NEAR(o.East(), c.east, 1e-9) << c.what;
        EXPECT_NEAR(o.Height(), c.up, 1e-9) << c.what;
        EXPECT_NEAR(o.GetSlopeDistance(), c.d, 1e-9) << c.what;
    }
}
