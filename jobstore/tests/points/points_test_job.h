// The open job of the process on a fresh job file, closed again after each test.
#pragma once

#include <gtest/gtest.h>

#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

class OpenJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        job = VeltraJob::instance();
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(job->open(zultest::W(zultest::FreshDir() / "Points.vqr").c_str()));
    }
    void TearDown() override {
        if (job && job->isOpen()) job->close();
    }
    CDezDbxProperties& props() { return *job->getProperties(); }
    void setUnits(int distanceUnit, int distanceDecimals, int angleUnit = 3, int angleDecimals = 4) {
        IntBlock15 units = props().getOptions().units;
        units.distanceUnit = distanceUnit;
        units.distancePrecision = distanceDecimals;
        units.elevationPrecision = distanceDecimals;
        units.northingEastingPrecision = distanceDecimals;
        units.angleUnit = angleUnit;
        units.anglePrecision = angleDecimals;
        ASSERT_TRUE(props().setUnits(units));
    }
    void setDisplay(int stationFormat, double customLength, int directionDisplay = 1, int azimuthOrigin = 0) {
        CoordDisplayOptions display = props().getOptions().coordDisplay;
        display.stationFormat = stationFormat;
        display.f64_4067 = customLength;
        display.e_138 = directionDisplay;
        display.e_135 = azimuthOrigin;
        ASSERT_TRUE(props().setCoordDisplay(display));
    }

    VeltraJob* job = nullptr;
};
