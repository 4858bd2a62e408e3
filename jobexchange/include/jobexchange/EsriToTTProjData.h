// The projection information the shapefile reader and writer ask for, answered from the
// datums and grids installed in the coordinate-system library. It keeps no state.
#pragma once

#include "xchglib/ieDefinitions/IERunObjects.h"

namespace zul_ie_cs_utils {

class CEsriToTTProjData : public ITTProjectionsInfo {
public:
    CEsriToTTProjData() = default;
    CEsriToTTProjData(const CEsriToTTProjData&) {}
    CEsriToTTProjData& operator=(const CEsriToTTProjData&) { return *this; }
    ~CEsriToTTProjData() override = default;

    ITTProjectionsInfo* clone() const override { return new CEsriToTTProjData; }
    // The ellipsoid's name and its two constants as the library keeps them: the semi-major
    // axis and the inverse flattening.
    bool getEllForDatum(const CZulString& datum, CZulString& ellipsoid, double& a, double& b) const override;
    // The grid's projection method and its numeric parameters in the order of its
    // definition; angles are in degrees.
    bool ExtractProjData(const CZulString& grid, TProjData& data) const override;
    bool isValidDatum(const CZulString& datum) const override;
    // The grid is installed (name without regard to case) and can be built on the datum.
    bool isValidGrid(const CZulString& datum, const CZulString& grid) const override;
    CZulString GetGeoDir() const override;
    CZulString GetArcPadPrjDir() const override;

    // Parameter kinds of TProjData::paramKinds.
    enum EParamKind : unsigned char {
        PK_OTHER = 0,
        PK_LATITUDE_OF_ORIGIN = 1,
        PK_CENTRAL_MERIDIAN = 2,
        PK_SCALE_FACTOR = 3,
        PK_FALSE_EASTING = 4,
        PK_FALSE_NORTHING = 5,
        PK_STANDARD_PARALLEL_1 = 6,
        PK_STANDARD_PARALLEL_2 = 7,
        PK_LATITUDE_OF_TRUE_SCALE = 8,
        PK_AZIMUTH = 9,
        PK_RECTIFIED_GRID_ANGLE = 10,
        PK_CENTRE_LONGITUDE = 11,
        PK_ZONE = 12,
    };
};

} // namespace zul_ie_cs_utils
