// Datum parameters are the published seven-parameter shifts to WGS84, so every
// transformation works offline without grids; NAD27 uses its mean continental shift.
#include "cs_tables.h"

#include <cwctype>
#include <map>
#include <mutex>

#include "geodesy/geodesy.h"

namespace zul::csx::tables {
namespace {

struct TBuiltinDatum {
    const wchar_t* name;
    const wchar_t* ellipsoid;
    const char* shift;
};

const TBuiltinDatum kDatums[] = {
    {L"WGS84", L"WGS84", "+towgs84=0,0,0,0,0,0,0"},
    {L"ETRS89", L"GRS80", "+towgs84=0,0,0,0,0,0,0"},
    {L"NAD83", L"GRS80", "+towgs84=0,0,0,0,0,0,0"},
    {L"NAD83(CSRS)", L"GRS80", "+towgs84=0,0,0,0,0,0,0"},
    {L"GDA94", L"GRS80", "+towgs84=0,0,0,0,0,0,0"},
    {L"NAD27", L"Clarke 1866", "+towgs84=-8,160,176,0,0,0,0"},
    {L"NAD27(CSRS)", L"Clarke 1866", "+towgs84=-8,160,176,0,0,0,0"},
    {L"BD72", L"International 1924", "+towgs84=-106.8686,52.2978,-103.7239,0.3366,-0.457,1.8422,-1.2747"},
    {L"ED50", L"International 1924", "+towgs84=-87,-98,-121,0,0,0,0"},
    {L"OSGB36", L"Airy 1830", "+towgs84=446.448,-125.157,542.06,0.15,0.247,0.842,-20.489"},
    {L"DHDN", L"Bessel 1841", "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7"},
    {L"Amersfoort", L"Bessel 1841", "+towgs84=565.417,50.3319,465.552,-0.398957,0.343988,-1.8774,4.0725"},
    {L"CH1903", L"Bessel 1841", "+towgs84=674.374,15.056,405.346,0,0,0,0"},
    {L"Pulkovo 1942", L"Krassovsky 1940", "+towgs84=23.92,-141.27,-80.9,0,0.35,0.82,-0.12"},
};

struct TBuiltinProjection {
    const wchar_t* name;
    const char* proj;
};

const TBuiltinProjection kProjections[] = {
    {L"WebSphereMercator", "+proj=webmerc +lat_0=0 +lon_0=0 +x_0=0 +y_0=0"},
    {L"BELGIUM-LB72",
     "+proj=lcc +lat_0=90 +lon_0=4.36748666666667 +lat_1=51.1666672333333 +lat_2=49.8333339 "
     "+x_0=150000.013 +y_0=5400088.438"},
    {L"BRITISH-NATGRID", "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000"},
    {L"RD", "+proj=sterea +lat_0=52.1561605555556 +lon_0=5.38763888888889 +k=0.9999079 +x_0=155000 +y_0=463000"},
    {L"SWISS-LV03", "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=600000 +y_0=200000"},
    {L"GK3", "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0"},
    {L"GK4", "+proj=tmerc +lat_0=0 +lon_0=12 +k=1 +x_0=4500000 +y_0=0"},
    // State planes in metres (NAD83 zones).
    {L"CA83-III",
     "+proj=lcc +lat_0=36.5 +lon_0=-120.5 +lat_1=38.4333333333333 +lat_2=37.0666666666667 +x_0=2000000 "
     "+y_0=500000"},
    {L"TX83-C",
     "+proj=lcc +lat_0=29.6666666666667 +lon_0=-100.333333333333 +lat_1=31.8833333333333 "
     "+lat_2=30.1166666666667 +x_0=700000 +y_0=3000000"},
    {L"NY83-LI",
     "+proj=lcc +lat_0=40.1666666666667 +lon_0=-74 +lat_1=41.0333333333333 +lat_2=40.6666666666667 "
     "+x_0=300000 +y_0=0"},
};

struct TRename {
    const wchar_t* from;
    const wchar_t* to;
};

const TRename kDatumRenames[] = {
    {L"WGS 84", L"WGS84"},   {L"WGS-84", L"WGS84"}, {L"ETRF89", L"ETRS89"},
    {L"ETRS 89", L"ETRS89"}, {L"NAD 83", L"NAD83"}, {L"NAD 27", L"NAD27"},
};

const TRename kGeoids[] = {
    {L"EGM96", L"egm96_15.gtx"},
};

// Names are kept as given; the key is upper case so lookups ignore case.
std::wstring Key(const CZulString& name) {
    std::wstring k;
    for (const wchar_t* p = name.GetString(); *p; ++p) k += static_cast<wchar_t>(std::towupper(*p));
    return k;
}

template <class T>
struct TOwned {
    T info;
    CZulString owner;
};

struct TUserDefs {
    std::mutex lock;
    std::map<std::wstring, TOwned<TDatumInfo>> datums;
    std::map<std::wstring, TOwned<TEllipsoidInfo>> ellipsoids;
    std::map<std::wstring, TOwned<TProjectionInfo>> projections;
};

TUserDefs& User() {
    static TUserDefs defs;
    return defs;
}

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

bool BuiltinProjection(const CZulString& name, std::string& proj) {
    for (const TBuiltinProjection& p : kProjections) {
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

bool Rename(const TRename* table, size_t count, CZulString& name) {
    for (size_t i = 0; i < count; ++i) {
        if (name.CompareNoCase(table[i].from) == 0) {
            name = table[i].to;
            return true;
        }
    }
    return false;
}

template <class Map, class Info>
bool Install(Map& map, const Info& info, const CZulString& owner) {
    if (info.name.IsEmpty()) return false;
    auto& slot = map[Key(info.name)];
    slot.info = info;
    slot.info.user = true;
    slot.owner = owner;
    return true;
}

template <class Map>
bool Release(Map& map, const CZulString& name, const CZulString& owner) {
    auto it = map.find(Key(name));
    if (it == map.end() || it->second.owner != owner) return false;
    map.erase(it);
    return true;
}

} // namespace

bool FindDatum(const CZulString& name, TDatumInfo* out) {
    for (const TBuiltinDatum& d : kDatums) {
        if (name.CompareNoCase(d.name) == 0) {
            if (out) *out = TDatumInfo{d.name, d.ellipsoid, d.shift, CZulString(), false};
            return true;
        }
    }
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    auto it = u.datums.find(Key(name));
    if (it == u.datums.end()) return false;
    if (out) *out = it->second.info;
    return true;
}

bool FindEllipsoid(const CZulString& name, TEllipsoidInfo* out) {
    if (const geodesy::TEllipsoid* e = geodesy::FindEllipsoid(name)) {
        if (out) *out = TEllipsoidInfo{e->name, e->a, e->invf, false};
        return true;
    }
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    auto it = u.ellipsoids.find(Key(name));
    if (it == u.ellipsoids.end()) return false;
    if (out) *out = it->second.info;
    return true;
}

bool FindProjection(const CZulString& name, std::string& proj, bool* user) {
    if (user) *user = false;
    if (BuiltinProjection(name, proj)) return true;
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    auto it = u.projections.find(Key(name));
    if (it == u.projections.end()) return false;
    proj = it->second.info.proj;
    if (user) *user = true;
    return true;
}

bool InstallDatum(const TDatumInfo& datum, const CZulString& owner) {
    for (const TBuiltinDatum& d : kDatums)
        if (datum.name.CompareNoCase(d.name) == 0) return false;
    if (!FindEllipsoid(datum.ellipsoid)) return false;
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    return Install(u.datums, datum, owner);
}

bool InstallEllipsoid(const TEllipsoidInfo& ellipsoid, const CZulString& owner) {
    if (geodesy::FindEllipsoid(ellipsoid.name) || !(ellipsoid.a > 0.0) || !(ellipsoid.invf > 1.0)) return false;
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    return Install(u.ellipsoids, ellipsoid, owner);
}

bool InstallProjection(const TProjectionInfo& projection, const CZulString& owner) {
    std::string builtin;
    if (BuiltinProjection(projection.name, builtin) || projection.proj.rfind("+proj=", 0) != 0) return false;
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    return Install(u.projections, projection, owner);
}

bool ReleaseDatum(const CZulString& name, const CZulString& owner) {
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    return Release(u.datums, name, owner);
}

bool ReleaseProjection(const CZulString& name, const CZulString& owner) {
    TUserDefs& u = User();
    std::lock_guard<std::mutex> guard(u.lock);
    return Release(u.projections, name, owner);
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

} // namespace zul::csx::tables
