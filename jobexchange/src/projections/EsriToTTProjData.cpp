#include "jobexchange/EsriToTTProjData.h"

#include <map>
#include <sstream>
#include <string>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "geoshapes/geoshapes.h"

namespace zul_ie_cs_utils {

namespace {

constexpr const char* kSource = "EsriToTTProjData";

const std::map<std::string, unsigned char>& ParamKinds() {
    static const std::map<std::string, unsigned char> kinds = {
        {"lat_0", CEsriToTTProjData::PK_LATITUDE_OF_ORIGIN}, {"lon_0", CEsriToTTProjData::PK_CENTRAL_MERIDIAN},
        {"k", CEsriToTTProjData::PK_SCALE_FACTOR},           {"k_0", CEsriToTTProjData::PK_SCALE_FACTOR},
        {"x_0", CEsriToTTProjData::PK_FALSE_EASTING},        {"y_0", CEsriToTTProjData::PK_FALSE_NORTHING},
        {"lat_1", CEsriToTTProjData::PK_STANDARD_PARALLEL_1}, {"lat_2", CEsriToTTProjData::PK_STANDARD_PARALLEL_2},
        {"lat_ts", CEsriToTTProjData::PK_LATITUDE_OF_TRUE_SCALE}, {"alpha", CEsriToTTProjData::PK_AZIMUTH},
        {"gamma", CEsriToTTProjData::PK_RECTIFIED_GRID_ANGLE}, {"lonc", CEsriToTTProjData::PK_CENTRE_LONGITUDE},
        {"zone", CEsriToTTProjData::PK_ZONE},
    };
    return kinds;
}

// The "proj" field of a definition block of the library.
bool ProjectionText(const CZulString& grid, std::string& proj) {
    zul::csx::TDefBlock block;
    bool user = false;
    CZulString text;
    if (!zul::csx::SaveProjectionData(grid, CZulString(), block, user) ||
        !zul_text::FromUtf16LeBytes(block.data(), block.size(), text))
        return false;
    for (const CZulString& line : zul_text::Split(text, L'\n')) {
        if (line.Left(5) == L"proj=") {
            proj = zul_text::ToUtf8(line.Mid(5)).GetString();
            return true;
        }
    }
    return false;
}

} // namespace

bool CEsriToTTProjData::isValidDatum(const CZulString& datum) const { return zul::csx::IsDatumInstalled(datum); }

bool CEsriToTTProjData::getEllForDatum(const CZulString& datum, CZulString& ellipsoid, double& a, double& b) const {
    CZulString name;
    zul::csx::TDefBlock block;
    bool user = false;
    double major = 0.0, inverseFlattening = 0.0;
    if (!zul::csx::SaveDatumData(datum, CZulString(), name, block, user) ||
        !zul::csx::GetDatumValues(datum, major, inverseFlattening)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    ellipsoid = name;
    a = major;
    b = inverseFlattening;
    return true;
}

bool CEsriToTTProjData::isValidGrid(const CZulString& datum, const CZulString& grid) const {
    if (!zul::csx::IsProjectionInstalled(grid)) return false;
    zul::csx::CGridCsDef definition;
    if (!definition.Load(datum, grid)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return true;
}

bool CEsriToTTProjData::ExtractProjData(const CZulString& grid, TProjData& data) const {
    std::string proj;
    if (!ProjectionText(grid, proj)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    std::istringstream tokens(proj);
    std::string token;
    TProjData found;
    while (tokens >> token) {
        if (token.size() < 2 || token[0] != '+') continue;
        const size_t eq = token.find('=');
        if (eq == std::string::npos) continue; // a switch such as "+south"
        const std::string key = token.substr(1, eq - 1);
        const std::string value = token.substr(eq + 1);
        if (key == "proj") {
            found.projectionType = zul_text::Utf8ToWide(value.c_str());
            continue;
        }
        double number = 0.0;
        if (!zul_util::StrToDouble(value.c_str(), number)) continue;
        // A method with more parameters than the record holds would be given wrong.
        if (found.paramCount == TProjData::kMaxParams) {
            zul_AssertFailed(kSource, __LINE__, L"too many projection parameters");
            return false;
        }
        const auto kind = ParamKinds().find(key);
        found.params[found.paramCount] = number;
        found.paramKinds[found.paramCount] = kind != ParamKinds().end() ? kind->second : static_cast<unsigned char>(PK_OTHER);
        ++found.paramCount;
    }
    data.projectionType = found.projectionType;
    if (found.projectionType.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    data = found;
    return true;
}

CZulString CEsriToTTProjData::GetGeoDir() const { return zul_util::GetExeDir() + L"/geo"; }

CZulString CEsriToTTProjData::GetArcPadPrjDir() const { return GetGeoDir() + L"/ArcPadPrj"; }

} // namespace zul_ie_cs_utils
