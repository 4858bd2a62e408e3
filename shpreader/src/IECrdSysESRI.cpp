#include "IECrdSysESRI.h"

#include <cwchar>

#include "ProjectionDictionary.h"
#include "ShpCommon.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

const char kSource[] = "IECrdSysESRI.cpp";
const wchar_t* const kUnitKeys[] = {L"Meters", L"USFeet", L"IFeet"};
// Parameter kinds of the projection data that hold lengths (false easting and northing);
// the other kinds are angles and factors and keep their value.
constexpr unsigned char kFalseEastingKind = 4;
constexpr unsigned char kFalseNorthingKind = 5;

// The text behind the first occurrence of the keyword, or false.
bool SkipTo(CZulString& rest, const wchar_t* keyword) {
    const int at = rest.Find(keyword);
    if (at < 0) return false;
    rest = rest.Mid(at + static_cast<int>(std::wcslen(keyword)));
    return true;
}

bool QuotedName(CZulString& rest, CZulString& name) {
    const int open = rest.Find(L'"');
    if (open < 0) return false;
    const int close = rest.Find(L'"', open + 1);
    if (close < 0) return false;
    name = rest.Mid(open + 1, close - open - 1);
    rest = rest.Mid(close + 1);
    return true;
}

bool Bracketed(CZulString& rest, CZulString& item) {
    const int open = rest.Find(L'[');
    if (open < 0) return false;
    const int close = rest.Find(L']', open + 1);
    if (close < 0) return false;
    item = rest.Mid(open + 1, close - open - 1);
    rest = rest.Mid(close + 1);
    return true;
}

double Number(const CZulString& text) { return text.IsEmpty() ? 0.0 : std::wcstod(text.c_str(), nullptr); }

// "name",number -> name and number; false unless the name is there and not empty.
bool NameAndNumber(const CZulString& item, CZulString& name, CZulString& number) {
    const int comma = item.Find(L',');
    if (comma < 0) return false;
    CZulString left = item.Left(comma);
    if (!QuotedName(left, name) || name.IsEmpty()) return false;
    number = item.Mid(comma + 1);
    return true;
}

bool NamedNumberItem(CZulString& rest, const wchar_t* keyword, CZulString& name, double& value) {
    CZulString item, number;
    if (!SkipTo(rest, keyword) || !Bracketed(rest, item) || !NameAndNumber(item, name, number)) return false;
    value = Number(number);
    return true;
}

bool ParseGeographic(CZulString& rest, TEsriPrj& prj) {
    if (!SkipTo(rest, L"GEOGCS") || !QuotedName(rest, prj.geogcsName) || prj.geogcsName.IsEmpty()) return false;
    if (!SkipTo(rest, L"DATUM") || !QuotedName(rest, prj.datumName) || prj.datumName.IsEmpty()) return false;
    CZulString item, numbers;
    if (!SkipTo(rest, L"SPHEROID") || !Bracketed(rest, item) || !NameAndNumber(item, prj.spheroidName, numbers))
        return false;
    const int comma = numbers.Find(L',');
    if (comma < 0) return false;
    prj.semiMajorAxis = Number(numbers.Left(comma));
    prj.inverseFlattening = Number(numbers.Mid(comma + 1));
    return NamedNumberItem(rest, L"PRIMEM", prj.primeMeridianName, prj.primeMeridian) &&
           NamedNumberItem(rest, L"UNIT", prj.angularUnitName, prj.angularUnit);
}

} // namespace

IECrdSysESRI::IECrdSysESRI(const ProjectionDictionary* dictionary)
    : m_dictionary(dictionary ? *dictionary : ProjectionDictionary::Instance()) {}

CZulString IECrdSysESRI::FormatWktNumber(double value, int decimals) {
    CZulString format, text;
    format.Format(L"%%.%dlf", decimals);
    text.Format(format.c_str(), value);
    if (text.Find(L'.') >= 0) {
        text.TrimRight(L'0');
        text.TrimRight(L'.');
    }
    if (text == L"-0") text = L"0";
    return text;
}

CZulString IECrdSysESRI::ParameterName(const CZulString& typeCode, int index) {
    static const wchar_t* const kTmerc[] = {L"Central_Meridian", L"Scale_Factor", L"Latitude_Of_Origin",
                                            L"False_Easting", L"False_Northing"};
    static const wchar_t* const kSter[] = {L"Latitude_Of_Origin", L"Longitude_Of_Origin", L"Scale_Factor",
                                           L"False_Easting", L"False_Northing"};
    static const wchar_t* const kLc[] = {L"Standard_Parallel_1", L"Standard_Parallel_2", L"Longitude_Of_Origin",
                                         L"Latitude_Of_Origin",  L"False_Easting",       L"False_Northing"};
    static const wchar_t* const kNzmg[] = {L"Latitude_Of_Origin", L"Longitude_Of_Origin", L"False_Easting",
                                           L"False_Northing"};
    auto pick = [index](const auto& names) -> CZulString {
        const int n = static_cast<int>(std::size(names));
        return index >= 0 && index < n ? CZulString(names[index]) : CZulString();
    };
    if (typeCode == L"TMERC") return pick(kTmerc);
    if (typeCode == L"STER" || typeCode == L"DSTER") return pick(kSter);
    if (typeCode == L"LC") return pick(kLc);
    if (typeCode == L"NZMG") return pick(kNzmg);
    return CZulString();
}

CZulString IECrdSysESRI::BuildPrjText(const TEsriPrj& prj) {
    CZulString geo;
    geo.Format(L"GEOGCS[\"%ls\",", prj.geogcsName.c_str());
    geo.AppendFormat(L"DATUM[\"%ls\",", prj.datumName.c_str());
    geo.AppendFormat(L"SPHEROID[\"%ls\",%ls,%ls]],", prj.spheroidName.c_str(),
                     FormatWktNumber(prj.semiMajorAxis, 16).c_str(), FormatWktNumber(prj.inverseFlattening, 16).c_str());
    geo.AppendFormat(L"PRIMEM[\"%ls\",%ls],", prj.primeMeridianName.c_str(), FormatWktNumber(prj.primeMeridian, 6).c_str());
    geo.AppendFormat(L"UNIT[\"%ls\",%ls]]", prj.angularUnitName.c_str(), FormatWktNumber(prj.angularUnit, 24).c_str());
    if (prj.geographic) return geo;
    CZulString text;
    text.Format(L"PROJCS[\"%ls\",", prj.projcsName.c_str());
    text.AppendFormat(L"%ls,", geo.c_str());
    text.AppendFormat(L"PROJECTION[\"%ls\"],", prj.projectionName.c_str());
    for (const auto& [name, value] : prj.parameters)
        text.AppendFormat(L"PARAMETER[\"%ls\",%ls],", name.c_str(), FormatWktNumber(value, 16).c_str());
    text.AppendFormat(L"UNIT[\"%ls\",%ls]]", prj.linearUnitName.c_str(), FormatWktNumber(prj.linearUnit, 20).c_str());
    return text;
}

bool IECrdSysESRI::WritePrj(const ProjInfo* info, bool grid, const CZulString& datum, const CZulString& projection,
                            int unit, const CZulString& prjPath) const {
    if (!info) return false;
    DictionaryEntry entry;
    if (m_dictionary.FindProjection(projection, entry, true)) {
        CZulString name = entry.value;
        name.Replace(L'_', L' ');
        if (name.Find(L"  TPAD") >= 0)
            name.Replace(L"  TPAD", L"_TPAD");
        else if (projection.Find(L"SPC83") >= 0 && unit == 1)
            name += L" (Feet)";
        const CZulString source = info->GetArcPadPrjDir() + L"/" + zul_shp::SafeFileName(name + L".prj");
        if (zul_util::FileExists(source) && zul_util::CopyFile(source, prjPath, true)) return true;
    }
    if (unit < 0 || unit > 2 || !m_dictionary.FindUnit(kUnitKeys[unit], entry, true)) return false;
    TEsriPrj prj;
    prj.linearUnitName = entry.value;
    prj.linearUnit = entry.items.empty() ? 0.0 : Number(entry.items[0]);
    prj.primeMeridianName = L"Greenwich";
    prj.angularUnitName = L"Degree";
    prj.angularUnit = 0.0174532925199433;
    prj.geographic = !grid;
    if (grid) {
        zul_ie_cs_utils::TProjData data;
        if (!info->ExtractProjData(projection, data)) return false;
        if (!m_dictionary.FindProjectionType(data.projectionType, entry, true)) return false;
        prj.projectionName = entry.value;
        const int count = std::min(data.paramCount, zul_ie_cs_utils::TProjData::kMaxParams);
        for (int i = 0; i < count; ++i) {
            double value = data.params[i];
            if (data.paramKinds[i] == kFalseEastingKind || data.paramKinds[i] == kFalseNorthingKind)
                value = IEUtils::FromMeters(value, unit);
            const CZulString name = ParameterName(data.projectionType, i);
            if (!name.IsEmpty()) prj.parameters.emplace_back(name, value);
        }
        prj.projcsName = projection;
    }
    if (!m_dictionary.FindDatum(datum, entry, true)) return false;
    const CZulString esriDatum = entry.value;
    CZulString ellipsoid;
    double a = 0.0, invF = 0.0;
    if (!info->getEllForDatum(datum, ellipsoid, a, invF)) return false;
    if (!m_dictionary.FindSpheroid(ellipsoid, entry, true)) return true;
    prj.geogcsName = L"GCS_" + esriDatum;
    prj.datumName = esriDatum;
    prj.spheroidName = entry.value;
    prj.semiMajorAxis = a;
    prj.inverseFlattening = invF;
    if (prj.geographic) prj.projcsName = prj.geogcsName;
    const std::string bytes = zul_shp::ToAnsi(BuildPrjText(prj));
    if (!zul_util::WriteFile(prjPath, bytes.data(), bytes.size())) {
        zul_AssertFailed(kSource, __LINE__, L"projection file not written");
        return false;
    }
    return true;
}

bool IECrdSysESRI::ParsePrjText(const CZulString& text, TEsriPrj& prj) {
    prj = TEsriPrj();
    CZulString rest = text;
    CZulString probe = text;
    CZulString name;
    if (SkipTo(probe, L"PROJCS") && QuotedName(probe, name) && !name.IsEmpty()) {
        prj.projcsName = name;
        rest = probe;
        if (!ParseGeographic(rest, prj)) return false;
        if (!SkipTo(rest, L"PROJECTION") || !QuotedName(rest, prj.projectionName) || prj.projectionName.IsEmpty())
            return false;
        for (;;) {
            CZulString attempt = rest, item, pname, number;
            if (!SkipTo(attempt, L"PARAMETER") || !Bracketed(attempt, item) || !NameAndNumber(item, pname, number)) break;
            prj.parameters.emplace_back(pname, Number(number));
            rest = attempt;
        }
        return NamedNumberItem(rest, L"UNIT", prj.linearUnitName, prj.linearUnit);
    }
    if (!ParseGeographic(rest, prj)) return false;
    prj.projcsName = prj.geogcsName;
    prj.projectionName = L"Geographic";
    prj.linearUnitName = prj.angularUnitName;
    prj.linearUnit = 1.0;
    prj.geographic = true;
    return true;
}

bool IECrdSysESRI::ReadPrj(const ProjInfo* info, const CZulString& prjPath, int& unit, bool& grid, CZulString& datum,
                           CZulString& projection) const {
    if (!info) return false;
    if (prjPath.Find(L".prj") < 0 || prjPath.FindOneOf(L"\\/") < 0) return false;
    std::string bytes;
    if (!zul_util::ReadFile(prjPath, bytes) || bytes.empty()) return false;
    TEsriPrj prj;
    if (!ParsePrjText(zul_shp::FromAnsi(bytes), prj)) return false;
    DictionaryEntry entry;
    int code = 0;
    // A geographic file has only its angular unit, which is no distance unit: its
    // coordinates are taken as they are, so it needs none.
    if (!prj.geographic) {
        if (!m_dictionary.FindUnit(prj.linearUnitName, entry, false)) return false;
        for (int i = 0; i < 3; ++i)
            if (entry.key.CompareNoCase(kUnitKeys[i]) == 0) code = i;
        if (code == 0 && entry.key.CompareNoCase(kUnitKeys[0]) != 0) zul_AssertFailed(kSource, __LINE__, L"unit key");
    }
    if (prj.datumName.IsEmpty()) return false;
    CZulString systemDatum;
    if (m_dictionary.FindDatum(prj.datumName, entry, false)) {
        systemDatum = entry.key;
        if (!info->isValidDatum(systemDatum)) return false;
    } else if (prj.geographic) {
        return false;
    }
    if (prj.geographic) {
        unit = code;
        grid = false;
        datum = systemDatum;
        projection.Empty();
        return true;
    }
    if (prj.projcsName.IsEmpty()) return false;
    const CZulString systemGrid =
        m_dictionary.FindProjection(prj.projcsName, entry, false) ? entry.key : prj.projcsName;
    if (!info->isValidGrid(systemDatum, systemGrid)) return false;
    unit = code;
    grid = true;
    datum = systemDatum;
    projection = systemGrid;
    return true;
}
