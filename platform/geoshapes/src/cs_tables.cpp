// Datum parameters are the published seven-parameter shifts to WGS84, so every
// transformation works offline without grids; NAD27 uses its mean continental shift.
#include "cs_tables.h"

#include <cwctype>

namespace zul::csx::tables {
namespace {

const TDatum kDatums[] = {
    {L"WGS84", L"WGS84", "+datum=WGS84"},
    {L"ETRS89", L"GRS80", "+ellps=GRS80 +towgs84=0,0,0,0,0,0,0"},
    {L"NAD83", L"GRS80", "+ellps=GRS80 +towgs84=0,0,0,0,0,0,0"},
    {L"NAD83(CSRS)", L"GRS80", "+ellps=GRS80 +towgs84=0,0,0,0,0,0,0"},
    {L"GDA94", L"GRS80", "+ellps=GRS80 +towgs84=0,0,0,0,0,0,0"},
    {L"NAD27", L"Clarke 1866", "+ellps=clrk66 +towgs84=-8,160,176,0,0,0,0"},
    {L"NAD27(CSRS)", L"Clarke 1866", "+ellps=clrk66 +towgs84=-8,160,176,0,0,0,0"},
    {L"BD72", L"International 1924",
     "+ellps=intl +towgs84=-106.8686,52.2978,-103.7239,0.3366,-0.457,1.8422,-1.2747"},
    {L"ED50", L"International 1924", "+ellps=intl +towgs84=-87,-98,-121,0,0,0,0"},
    {L"OSGB36", L"Airy 1830", "+ellps=airy +towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489"},
    {L"DHDN", L"Bessel 1841", "+ellps=bessel +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7"},
    {L"Amersfoort", L"Bessel 1841",
     "+ellps=bessel +towgs84=565.417,50.3319,465.552,-0.398957,0.343988,-1.8774,4.0725"},
    {L"CH1903", L"Bessel 1841", "+ellps=bessel +towgs84=674.374,15.056,405.346,0,0,0,0"},
    {L"Pulkovo 1942", L"Krassovsky 1940", "+ellps=krass +towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12"},
};

struct TProjection {
    const wchar_t* name;
    const char* proj;
};

const TProjection kProjections[] = {
    {L"WebSphereMercator", "+proj=webmerc +lat_0=0 +lon_0=0 +x_0=0 +y_0=0"},
    {L"BELGIUM-LB72",
     "+proj=lcc +lat_0=90 +lon_0=4.36748666666667 +lat_1=51.1666672333333 +lat_2=49.8333339 "
     "+x_0=150000.013 +y_0=5400088.438"},
    {L"BRITISH-NATGRID", "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000"},
    {L"RD", "+proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000"},
    {L"SWISS-LV03",
     "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=600000 +y_0=200000"},
    {L"GK3", "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0"},
    {L"GK4", "+proj=tmerc +lat_0=0 +lon_0=12 +k=1 +x_0=4500000 +y_0=0"},
    // State planes in metres (NAD83 zones).
    {L"CA83-III",
     "+proj=lcc +lat_0=36.5 +lon_0=-120.5 +lat_1=38.4333333333333 +lat_2=37.0666666666667 +x_0=2000000 "
     "+y_0=500000"},
    {L"TX83-C", "+proj=lcc +lat_0=29.6666666666667 +lon_0=-100.333333333333 +lat_1=31.8833333333333 "
                "+lat_2=30.1166666666667 +x_0=700000 +y_0=3000000"},
    {L"NY83-LI", "+proj=lcc +lat_0=40.1666666666667 +lon_0=-74 +lat_1=41.0333333333333 +lat_2=40.6666666666667 "
                 "+x_0=300000 +y_0=0"},
};

struct TRename {
    const wchar_t* from;
    const wchar_t* to;
};

const TRename kDatumRenames[] = {
    {L"WGS 84", L"WGS84"}, {L"WGS-84", L"WGS84"}, {L"ETRF89", L"ETRS89"}, {L"ETRS 89", L"ETRS89"},
    {L"NAD 83", L"NAD83"}, {L"NAD 27", L"NAD27"},
};

const TRename kGeoids[] = {
    {L"EGM96", L"egm96_15.gtx"},
};

// "UTM32N", "UTM 32 N", "UTM Zone 32N" and "UTM32S": zone 1 to 60 and the hemisphere.
bool ParseUtm(const CZulString& name, int& zone, bool& north) {
    std::wstring s;
    for (const wchar_t* p = name.GetString(); *p; ++p)
        if (*p != L' ' && *p != L'_' && *p != L'-') s += static_cast<wchar_t>(std::towupper(*p));
    if (s.rfind(L"UTM", 0) != 0) return false;
    s.erase(0, 3);
    if (s.rfind(L"ZONE", 0) == 0) s.erase(0, 4);
    size_t i = 0;
    zone = 0;
    while (i < s.size() && i < 2 && std::iswdigit(s[i])) zone = zone * 10 + (s[i++] - L'0');
    if (i == 0 || i + 1 != s.size() || zone < 1 || zone > 60) return false;
    if (s[i] != L'N' && s[i] != L'S') return false;
    north = s[i] == L'N';
    return true;
}

bool Rename(const TRename* table, size_t count, CZulString& name) {
    for (size_t i = 0; i < count; ++i) {
        if (name.CompareNoCase(table[i].from) == 0) {
            name = table[i].to;
            return true;
        }
    }
    return false;
}

}  // namespace

const TDatum* FindDatum(const CZulString& name) {
    for (const TDatum& d : kDatums)
        if (name.CompareNoCase(d.name) == 0) return &d;
    return nullptr;
}

bool FindProjection(const CZulString& name, std::string& proj) {
    for (const TProjection& p : kProjections) {
        if (name.CompareNoCase(p.name) == 0) {
            proj = p.proj;
            return true;
        }
    }
    int zone = 0;
    bool north = true;
    if (!ParseUtm(name, zone, north)) return false;
    proj = "+proj=utm +zone=" + std::to_string(zone) + (north ? "" : " +south");
    return true;
}

CZulString GeoidFileName(const CZulString& geoid) {
    for (const TRename& g : kGeoids)
        if (geoid.CompareNoCase(g.from) == 0) return g.to;
    return geoid;
}

bool RenameDatum(CZulString& name) { return Rename(kDatumRenames, std::size(kDatumRenames), name); }

bool RenameProjection(CZulString& name) {
    int zone = 0;
    bool north = true;
    if (!ParseUtm(name, zone, north)) return false;
    CZulString current;
    current.Format(L"UTM%d%s", zone, north ? L"N" : L"S");
    if (current == name) return false;
    name = current;
    return true;
}

}  // namespace zul::csx::tables
