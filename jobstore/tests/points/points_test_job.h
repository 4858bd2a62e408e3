// The open job of the process on a fresh job file, closed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace zul_text {
inline void PrintTo(const CZulString& s, std::ostream* os) {
    const std::wstring w(s.c_str());
    *os << '"' << std::string(w.begin(), w.end()) << '"';
}
} // namespace zul_text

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

    // Runs literal SQL of the test on the job's connection.
    void exec(const zul_text::CZulString& sql) {
        ASSERT_TRUE(job->getConnection()->execute_query(sql))
            << PrintText(sql) << " " << PrintText(job->getConnection()->getLastError());
    }
public:
    static std::string PrintText(const zul_text::CZulString& s) {
        const std::wstring w(s.c_str());
        return std::string(w.begin(), w.end());
    }

protected:
    // A station of the type in the default (WGS84) system; its id.
    int addStation(int type, double c1 = 1.0, double c2 = 2.0, double c3 = 3.0) {
        zul_text::CZulString sql;
        sql.Format(L"INSERT INTO tblStations(StationType, C1, C2, C3, fkeyDataset) VALUES (%d, %.9f, %.9f, %.9f, %d)",
                   type, c1, c2, c3, job->getDatasets()->getDefaultSystemId());
        exec(sql);
        return job->getConnection()->getLastCreatedRowId();
    }
    // A point with a defining station of the type; its id (the key when given).
    int addPoint(const wchar_t* name, int type = 1, int key = 0) {
        const int station = addStation(type);
        zul_text::CZulString sql;
        sql.Format(L"INSERT INTO tblSoPoints(%ls Name, Type, fkeyStationDef, C1, C2, C3, fkeyDataset, StationType) "
                   L"VALUES (%ls '%ls', %d, %d, 1.0, 2.0, 3.0, %d, %d)",
                   key ? L"keySoPoint," : L"", key ? std::to_wstring(key).append(L",").c_str() : L"", name,
                   1 << type, station, job->getDatasets()->getDefaultSystemId(), type);
        exec(sql);
        return job->getConnection()->getLastCreatedRowId();
    }

    VeltraJob* job = nullptr;
};
