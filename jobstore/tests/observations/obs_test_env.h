// A fresh job file opened for the observation tests, with SQL helpers on its connection.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "zultest/zulsql.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

struct ObsJob {
    VeltraJob job;
    ObsJob() { EXPECT_TRUE(job.open(zultest::W(zultest::FreshDir() / "obs.vqr").c_str())); }
    ~ObsJob() { job.close(); }
    SQLite::CDbConnection& conn() { return *job.getConnection(); }
    int scalar(const std::wstring& sql) { return zultest::Scalar(conn(), sql); }
    bool exec(const std::wstring& sql) { return conn().execute_query(zul_text::CZulString(sql.c_str())); }
    double real(const std::wstring& sql) {
        SQLite::CSqlSelectFoItr it(conn());
        double v = -999.0;
        if (!it.open(zul_text::CZulString(sql.c_str())) || it.isEof() || !it.getFieldValue(v, 0)) return -999.0;
        return v;
    }
    bool isNull(const std::wstring& sql) {
        SQLite::CSqlSelectFoItr it(conn());
        return it.open(zul_text::CZulString(sql.c_str())) && !it.isEof() && it.getFieldType(0) == DbCommonTypes::eNull;
    }
    // A point with its own station in the job's first dataset: (point key, station key).
    std::pair<int, int> addPoint(const std::wstring& name) {
        if (scalar(L"select count(*) from tblDatasets") == 0) {
            EXPECT_TRUE(exec(L"insert into tblDatasets(CsType) values (0)"));
        }
        EXPECT_TRUE(exec(L"insert into tblStations(Name) values ('" + name + L"')"));
        const int station = scalar(L"select max(keyStation) from tblStations");
        EXPECT_TRUE(exec(L"insert into tblSoPoints(Name, fkeyStationDef, fkeyDataset) values ('" + name + L"', " +
                         std::to_wstring(station) + L", (select min(keyDataset) from tblDatasets))"));
        const int key = scalar(L"select max(keySoPoint) from tblSoPoints");
        EXPECT_TRUE(exec(L"update tblStations set fkeySoPoint=" + std::to_wstring(key) + L" where keyStation=" +
                         std::to_wstring(station)));
        return {key, station};
    }
    std::wstring text(const std::wstring& sql) {
        SQLite::CSqlSelectFoItr it(conn());
        zul_text::CZulString v;
        if (!it.open(zul_text::CZulString(sql.c_str())) || it.isEof() || !it.getFieldValue(v, 0)) return L"<none>";
        return v.str();
    }
};

// Assertion lines of one source.
inline size_t Asserts(const zul_trace::CLogCapture& log, const std::wstring& source) {
    return log.Count(L"ASSERTION FAILED: " + source);
}
