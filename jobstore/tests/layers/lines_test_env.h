// A fresh job whose store hub made the layer, code and linework stores, loaded without the
// point cache and the road model.
#pragma once

#include <gtest/gtest.h>

#include "codes/codes_test_env.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"

class LinesJob : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(job.open(zultest::W(zultest::FreshDir() / "lines.vqr").c_str()));
        CDezDbxStoreHub& hub = job.getStoreHub();
        ASSERT_TRUE(hub.createStores());
        layers = hub.layers();
        lines = hub.lines();
        codeDefs = hub.codeDefs();
        ASSERT_TRUE(layers && lines && codeDefs);
        ASSERT_TRUE(layers->loadLayerRows());
        ASSERT_TRUE(lines->load());
    }
    void TearDown() override { job.close(); }

    int Scalar(const wchar_t* sql) { return JobScalar(job, sql); }
    // A layer added after the default layer; its id.
    int AddLayer(const wchar_t* name, const TPlotStyle& style) {
        TLayerData data;
        data.name = name;
        data.plotStyle = style;
        int at = -1;
        EXPECT_TRUE(layers->addLayer(data, 1, &at));
        return at < 0 ? 0 : layers->getLayerAt(at)->id;
    }
    bool Exec(const wchar_t* sql) { return job.getConnection()->execute_query(sql); }
    // A surveyed point with its defining station; its id.
    int AddPoint(const wchar_t* name) {
        const int system = job.getDatasets()->getDefaultSystemId();
        zul_text::CZulString sql;
        sql.Format(L"INSERT INTO tblStations(StationType,C1,C2,C3,fkeyDataset) VALUES (1,100.0,200.0,10.0,%d)", system);
        EXPECT_TRUE(Exec(sql.c_str()));
        const int station = job.getConnection()->getLastCreatedRowId();
        sql.Format(L"INSERT INTO tblSoPoints(Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType) "
                   L"VALUES ('%ls',2,%d,100.0,200.0,10.0,%d,1)",
                   name, station, system);
        EXPECT_TRUE(Exec(sql.c_str()));
        return job.getConnection()->getLastCreatedRowId();
    }
    const Jox::CCodeDef* AddCode(const wchar_t* name, int type, const TPlotStyle& style) {
        Jox::CCodeDef code{name};
        EXPECT_TRUE(code.setCodeType(type));
        EXPECT_TRUE(code.setPlotStyle(style));
        return codeDefs->findById(codeDefs->addCode(code, name, L""));
    }
    zul_text::CZulString NameAt(int index) { return index < 0 ? zul_text::CZulString(L"(none)") : lines->getAt(index)->getName(); }

    VeltraJob job;
    CDezDbxLayers* layers = nullptr;
    CDezDbxLines* lines = nullptr;
    Jox::CCodeDefs* codeDefs = nullptr;
};

