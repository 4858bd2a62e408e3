// A coordinate-system catalogue for the shapefile tests and fuzz target: the datum WGS84
// with its ellipsoid, a transverse Mercator grid of six parameters, and the grids it is
// told to accept (any grid when none are named).
#pragma once

#include <vector>

#include "xchglib/ieDefinitions/IERunObjects.h"

namespace shptest {

class FakeCatalogue : public zul_ie_cs_utils::ITTProjectionsInfo {
public:
    explicit FakeCatalogue(std::vector<CZulString> grids = {}) : m_grids(std::move(grids)) {}
    ITTProjectionsInfo* clone() const override { return new FakeCatalogue(*this); }
    bool getEllForDatum(const CZulString& datum, CZulString& ellipsoid, double& a, double& b) const override {
        if (datum != L"WGS84") return false;
        ellipsoid = L"WGS84";
        a = 6378137.0;
        b = 298.257223563;
        return true;
    }
    bool ExtractProjData(const CZulString&, zul_ie_cs_utils::TProjData& data) const override {
        data.projectionType = L"TMERC";
        const double values[] = {27.0, 0.9996, 0.0, 500000.0, 0.0, 7.0};
        const unsigned char kinds[] = {2, 3, 1, 4, 5, 0};
        data.paramCount = 6;
        for (int i = 0; i < 6; ++i) {
            data.params[i] = values[i];
            data.paramKinds[i] = kinds[i];
        }
        return true;
    }
    bool isValidDatum(const CZulString& datum) const override { return datum == L"WGS84"; }
    bool isValidGrid(const CZulString&, const CZulString& grid) const override {
        if (m_grids.empty()) return true;
        for (const CZulString& g : m_grids)
            if (g == grid) return true;
        return false;
    }
    CZulString GetGeoDir() const override { return m_geoDir; }
    CZulString GetArcPadPrjDir() const override { return m_geoDir + L"/ArcPadPrj"; }

    CZulString m_geoDir = L"/nonexistent";

private:
    std::vector<CZulString> m_grids;
};

} // namespace shptest
