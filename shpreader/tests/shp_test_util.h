// Helpers of the shapefile plug-in tests: a run's data, the two formats, small files.
#pragma once

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace shptest {

namespace fs = std::filesystem;
using zultest::W;

inline const CIEFormatsData& Formats() {
    static CIEFormatsData formats(L"");
    return formats;
}
inline const CIEFormat* ShpFormat() { return Formats().GetFormatByGUID(L"{79241EB7-2DDB-4fbf-A677-8E0DB4DF8204}"); }
inline const CIEFormat* DbfFormat() { return Formats().GetFormatByGUID(L"{B4C2FC07-523D-4192-B518-585367AE93B5}"); }

// A format carrying the GUID text as the format table would, in whatever letter case,
// without parameters.
inline std::unique_ptr<CIEFormat> FormatWithId(const wchar_t* text) {
    GUID guid{};
    if (!IEUtils::ParseGUID(text, guid)) return nullptr;
    return std::make_unique<CIEFormat>(&guid, L"x", 2, L"shpreader", L"shpreader", L"X", L"x", L"", 0, 0, 0, 0, 0, 0);
}

// A run's data with a points and lines data type, as a real import or export has.
inline std::unique_ptr<CIEData> MakeData(int distUnits = kIEAnyDistanceUnit) {
    TIERunSettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.AddDataType(IEDT_LINES);
    settings.AddDataType(IEDT_AREAS);
    settings.distUnits = distUnits;
    auto data = std::make_unique<CIEData>(settings);
    if (data->GetDatasetCount() == 0) data->AddDataset(new CIEDataset(L"Test"));
    return data;
}

inline CIEPoint* AddPoint(CIEData& data, const wchar_t* name, double north, double east, bool withHeight, double h) {
    auto* point = new CIEPoint();
    CIEStation station;
    station.SetName(name);
    station.SetPosition(north, east, withHeight ? h : 0.0, 0.0);
    station.SetHeightValid(withHeight);
    point->SetStation(station);
    data.GetCurrentDataset()->AddObject(point);
    return point;
}

// A code with attributes of the given types (reals with 2 decimals), added to the data.
inline CIECode* AddCode(CIEData& data, const wchar_t* name,
                        std::initializer_list<std::pair<const wchar_t*, int>> attributes) {
    auto* code = new CIECode(name);
    for (const auto& [attribute, type] : attributes) {
        auto* d = new CIEAttributeDefinition();
        d->SetName(attribute);
        d->SetType(type);
        if (type == CIEAttributeDefinition::AT_FLOAT) d->SetFractionDigits(2);
        code->AddAttributeDefinition(d);
    }
    data.AddCode(code);
    return code;
}

inline uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
inline double Dbl(const std::string& b, size_t at) {
    uint64_t u = 0;
    for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[at + i]);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// A point shapefile set with the given number of shapes and DBF records, and an extra
// character field per name (written with the values given per record).
struct TDbfField {
    std::string name;
    char type;
    int width;
    int decimals;
    std::vector<std::string> values; // one per record
};
inline void MakePointFiles(const fs::path& base, int shapes, int records, const std::vector<TDbfField>& fields = {}) {
    SHPHandle shp = SHPCreate(base.string().c_str(), SHPT_POINT);
    for (int i = 0; i < shapes; ++i) {
        double x = 100.0 + i, y = 200.0 + i;
        SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
        SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
    }
    SHPClose(shp);
    DBFHandle dbf = DBFCreate(base.string().c_str());
    DBFAddField(dbf, "OBJNAME", FTString, 10, 0);
    for (const TDbfField& f : fields) DBFAddNativeFieldType(dbf, f.name.c_str(), f.type, f.width, f.decimals);
    for (int r = 0; r < records; ++r) {
        DBFWriteStringAttribute(dbf, r, 0, ("P" + std::to_string(r)).c_str());
        for (size_t f = 0; f < fields.size(); ++f)
            if (r < static_cast<int>(fields[f].values.size()))
                DBFWriteAttributeDirectly(dbf, r, static_cast<int>(f) + 1, const_cast<char*>(fields[f].values[r].c_str()));
    }
    DBFClose(dbf);
}

} // namespace shptest
