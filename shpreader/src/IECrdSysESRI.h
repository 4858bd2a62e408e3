// ESRI projection files (.prj) to and from the coordinate-system record of a run.
#pragma once

#include <utility>
#include <vector>

#include "xchglib/ieDefinitions/IERunObjects.h"

class ProjectionDictionary;

// The well-known text of a projection file, as parsed or about to be written.
struct TEsriPrj {
    CZulString projcsName;
    CZulString geogcsName;
    CZulString datumName;
    CZulString spheroidName;
    double semiMajorAxis = 0.0;
    double inverseFlattening = 0.0;
    CZulString primeMeridianName;
    double primeMeridian = 0.0;
    CZulString angularUnitName;
    double angularUnit = 0.0;
    CZulString projectionName;
    std::vector<std::pair<CZulString, double>> parameters;
    CZulString linearUnitName;
    double linearUnit = 0.0;
    bool geographic = false;
};

class IECrdSysESRI {
public:
    using ProjInfo = zul_ie_cs_utils::ITTProjectionsInfo;

    // Uses the process-wide dictionary unless one is given (tests).
    explicit IECrdSysESRI(const ProjectionDictionary* dictionary = nullptr);

    bool WritePrj(const ProjInfo* info, bool grid, const CZulString& datum, const CZulString& projection, int unit,
                  const CZulString& prjPath) const;
    bool ReadPrj(const ProjInfo* info, const CZulString& prjPath, int& unit, bool& grid, CZulString& datum,
                 CZulString& projection) const;

    static bool ParsePrjText(const CZulString& text, TEsriPrj& prj);
    static CZulString BuildPrjText(const TEsriPrj& prj);
    // Fixed decimals, then trailing zeros and a bare point removed.
    static CZulString FormatWktNumber(double value, int decimals);
    // The PARAMETER name of parameter i of a projection type, empty when it has none.
    static CZulString ParameterName(const CZulString& typeCode, int index);

private:
    const ProjectionDictionary& m_dictionary;
};
