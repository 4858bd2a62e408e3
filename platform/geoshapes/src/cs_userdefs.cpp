// Definition blocks that jobs carry, so a job opens with the datums and projections it
// was made with even where the library lacks them.
#include <cstdio>
#include <cstdlib>
#include <map>

#include "baseutil/zul_trace.h"
#include "cs_tables.h"
#include "geoshapes/geoshapes.h"

namespace zul::csx {
namespace {

using TFields = std::map<std::wstring, CZulString>;

TDefBlock Encode(const TFields& fields) {
    CZulString text;
    for (const auto& [key, value] : fields) {
        text += key.c_str();
        text += L"=";
        text += value;
        text += L"\n";
    }
    return zul_text::ToUtf16LeBytes(text);
}

bool Decode(const TDefBlock& block, TFields& fields) {
    CZulString text;
    if (block.empty() || !zul_text::FromUtf16LeBytes(block.data(), block.size(), text)) return false;
    std::wstring all = text.GetString();
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find(L'\n', pos);
        if (end == std::wstring::npos) end = all.size();
        const std::wstring line = all.substr(pos, end - pos);
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) return false;
        fields[line.substr(0, eq)] = line.substr(eq + 1).c_str();
        pos = end + 1;
    }
    return !fields.empty();
}

CZulString Number(double v) {
    CZulString s;
    s.Format(L"%.17g", v);
    return s;
}

bool ToNumber(const CZulString& text, double& v) {
    const std::string narrow = zul_text::ToUtf8(text).GetString();
    char* end = nullptr;
    v = std::strtod(narrow.c_str(), &end);
    return !narrow.empty() && end && *end == '\0';
}

TFields DatumFields(const tables::TDatumInfo& d) {
    TFields f{{L"kind", L"datum"}, {L"name", d.name}, {L"ellipsoid", d.ellipsoid}};
    if (!d.gridFile.IsEmpty()) f[L"gridFile"] = d.gridFile;
    else f[L"shift"] = zul_text::FromUtf8(d.shift);
    return f;
}

bool Same(const TFields& a, const TFields& b) { return a == b; }

void Refresh(bool& refreshed, TDefBlock& block, const TFields& current, const TFields& stored) {
    if (Same(current, stored)) return;
    block = Encode(current);
    refreshed = true;
}

} // namespace

bool SaveEllipsoidData(const CZulString& name, TDefBlock& block, bool& user) {
    tables::TEllipsoidInfo e;
    if (!tables::FindEllipsoid(name, &e)) return false;
    block = Encode({{L"kind", L"ellipsoid"}, {L"name", e.name}, {L"a", Number(e.a)}, {L"invf", Number(e.invf)}});
    user = e.user;
    return true;
}

bool SaveDatumData(const CZulString& datum, const CZulString& /*geoFolder*/, CZulString& ellipsoid, TDefBlock& block,
                   bool& user) {
    tables::TDatumInfo d;
    if (!tables::FindDatum(datum, &d)) return false;
    block = Encode(DatumFields(d));
    ellipsoid = d.ellipsoid;
    user = d.user;
    return true;
}

bool SaveProjectionData(const CZulString& name, const CZulString& /*geoFolder*/, TDefBlock& block, bool& user) {
    std::string proj;
    if (!tables::FindProjection(name, proj, &user)) return false;
    block = Encode({{L"kind", L"projection"}, {L"name", name}, {L"proj", zul_text::FromUtf8(proj)}});
    return true;
}

bool LoadEllipsoidData(bool& refreshed, const CZulString& name, TDefBlock& block, bool /*user*/) {
    refreshed = false;
    TFields f;
    double a = 0, invf = 0;
    if (!Decode(block, f) || f[L"kind"] != L"ellipsoid" || !ToNumber(f[L"a"], a) || !ToNumber(f[L"invf"], invf)) {
        zul_LogW(0, L"geoshapes: unreadable ellipsoid definition \"%s\"", name.GetString());
        return false;
    }
    tables::TEllipsoidInfo known;
    if (tables::FindEllipsoid(name, &known) && !known.user) {
        TDefBlock current;
        bool u = false;
        SaveEllipsoidData(name, current, u);
        TFields now;
        Decode(current, now);
        Refresh(refreshed, block, now, f);
        return true;
    }
    return tables::InstallEllipsoid({name, a, invf, true}, CZulString());
}

bool LoadDatumData(bool& refreshed, const CZulString& geoFolder, const CZulString& datum, CZulString& ellipsoid,
                   TDefBlock& block, bool /*user*/) {
    refreshed = false;
    TFields f;
    if (!Decode(block, f) || f[L"kind"] != L"datum" || f[L"ellipsoid"].IsEmpty()) {
        zul_LogW(0, L"geoshapes: unreadable datum definition \"%s\"", datum.GetString());
        return false;
    }
    tables::TDatumInfo known;
    if (tables::FindDatum(datum, &known) && !known.user) {
        ellipsoid = known.ellipsoid;
        Refresh(refreshed, block, DatumFields(known), f);
        return true;
    }
    tables::TDatumInfo d;
    d.name = datum;
    d.ellipsoid = f[L"ellipsoid"];
    d.gridFile = f[L"gridFile"]; // kept as stored; found on use
    d.shift = zul_text::ToUtf8(f[L"shift"]).GetString();
    if (d.gridFile.IsEmpty() && d.shift.rfind("+towgs84=", 0) != 0) return false;
    if (!tables::InstallDatum(d, geoFolder)) {
        zul_LogW(0, L"geoshapes: datum \"%s\" needs the unknown ellipsoid \"%s\"", datum.GetString(),
                 d.ellipsoid.GetString());
        return false;
    }
    ellipsoid = d.ellipsoid;
    return true;
}

bool LoadProjectionData(bool& refreshed, const CZulString& geoFolder, const CZulString& name, TDefBlock& block,
                        bool /*user*/) {
    refreshed = false;
    TFields f;
    if (!Decode(block, f) || f[L"kind"] != L"projection") {
        zul_LogW(0, L"geoshapes: unreadable projection definition \"%s\"", name.GetString());
        return false;
    }
    std::string proj;
    bool user = false;
    if (tables::FindProjection(name, proj, &user) && !user) {
        Refresh(refreshed, block, {{L"kind", L"projection"}, {L"name", name}, {L"proj", zul_text::FromUtf8(proj)}}, f);
        return true;
    }
    return tables::InstallProjection({name, zul_text::ToUtf8(f[L"proj"]).GetString(), true}, geoFolder);
}

bool ReleaseUserDatum(const CZulString& geoFolder, const CZulString& name) {
    return tables::ReleaseDatum(name, geoFolder);
}

bool ReleaseUserProjection(const CZulString& geoFolder, const CZulString& name) {
    return tables::ReleaseProjection(name, geoFolder);
}

bool AddUserEllipsoid(const CZulString& name, double a, double invf) {
    return tables::InstallEllipsoid({name, a, invf, true}, CZulString());
}

bool AddUserDatum(const CZulString& name, const CZulString& ellipsoid, const double shift[7],
                  const CZulString& gridFile) {
    tables::TDatumInfo d;
    d.name = name;
    d.ellipsoid = ellipsoid;
    d.gridFile = gridFile;
    if (gridFile.IsEmpty()) {
        char text[300];
        std::snprintf(text, sizeof text, "+towgs84=%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g", shift[0], shift[1],
                      shift[2], shift[3], shift[4], shift[5], shift[6]);
        d.shift = text;
    }
    return tables::InstallDatum(d, CZulString());
}

bool AddUserProjection(const CZulString& name, const std::string& projOperation) {
    return tables::InstallProjection({name, projOperation, true}, CZulString());
}

} // namespace zul::csx
