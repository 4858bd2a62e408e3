#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "../road/mc_header.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/plane/CGeoPlane.h"
#include "tarvogeom/road/CGeoTemplate.h"
#include "tarvogeom/tin/CGeoTIN.h"

using namespace rd3_bytes;

namespace {

constexpr const char* kSignature = "Orvane PL3";
constexpr uint32_t kHeaderSize = 298;
constexpr uint32_t kDirOffset = 98;
constexpr uint32_t kEntries = 20;
constexpr uint32_t kChunkSize = 2412;
constexpr uint32_t kChunkPoints = 100;
constexpr uint32_t kLastChunk = 0xFFFFFFFEu; // -2
enum : uint16_t { kFlatBlock = 2, kSlopingBlock = 3, kSettingsBlock = 4, kPerimeterBlock = 5 };

geo_nee GetNee(const uint8_t* p) { return {GetF64(p), GetF64(p + 8), GetF64(p + 16)}; }
void PutNee(uint8_t* p, const geo_nee& v) {
    PutF64(p, v.north);
    PutF64(p + 8, v.east);
    PutF64(p + 16, v.elevation);
}

} // namespace

CGeoPlane::CGeoPlane() { Reset(); }

void CGeoPlane::Reset() {
    method = geoplane_Undefined;
    pointOnSurface = geo_null_nee();
    mainfallOrientation = mainfall = crossfall = gridInterval = gridIntervalCross = GEO_NULL;
    cutFillRatio = 1.0;
    extraImportVolume = 0.0;
    flags = 3;
    gridColor = perimeterColor = 0xFFFFFF;
    modified = 0;
}

CGeoPlane& CGeoPlane::operator=(const CGeoPlane& o) {
    if (this == &o) return *this;
    Reset();
    method = o.method;
    planeA = o.planeA, planeB = o.planeB, planeC = o.planeC, planeD = o.planeD;
    pointOnSurface = o.pointOnSurface;
    mainfallOrientation = o.mainfallOrientation, mainfall = o.mainfall, crossfall = o.crossfall;
    gridInterval = o.gridInterval, gridIntervalCross = o.gridIntervalCross;
    cutFillRatio = o.cutFillRatio, extraImportVolume = o.extraImportVolume;
    maxFall = o.maxFall, maxFallDirection = o.maxFallDirection;
    name = o.name, filePath = o.filePath;
    perimeter = o.perimeter;
    flags = o.flags, gridColor = o.gridColor, perimeterColor = o.perimeterColor;
    modified = 1;
    return *this;
}

void CGeoPlane::SetFlatPlane(const geo_nee& p) {
    pointOnSurface = p;
    method = geoplane_Flat;
    planeA = 0.0, planeB = 0.0, planeC = -1.0, planeD = p.elevation;
    mainfallOrientation = mainfall = crossfall = maxFall = maxFallDirection = 0.0;
    modified = 1;
}

void CGeoPlane::SetSlopingPlane(const geo_nee& p, double orientation, double m, double c) {
    pointOnSurface = p;
    mainfallOrientation = orientation, mainfall = m, crossfall = c;
    method = geoplane_Sloping;
    modified = 1;
    for (double v : {p.north, p.east, p.elevation, orientation, m, c})
        if (v == GEO_NULL) return;
    geo_nee p1, p2;
    geo_grid_follow(p, orientation, 100.0, m, p1);
    geo_grid_follow(p, geo_normalised_bearing(orientation + GEO_HALF_PI), 100.0, c, p2);
    const geo_nee U{p.north - p1.north, p.east - p1.east, p.elevation - p1.elevation};
    const geo_nee V{p1.north - p2.north, p1.east - p2.east, p1.elevation - p2.elevation};
    planeA = V.elevation * U.north - V.north * U.elevation;
    planeB = V.east * U.elevation - V.elevation * U.east;
    planeC = V.north * U.east - V.east * U.north;
    planeD = -(p.elevation * planeC + p.north * planeB + p.east * planeA);
    if (planeA == 0.0 && planeB == 0.0) {
        maxFallDirection = maxFall = 0.0;
        return;
    }
    const double t = planeB == 0.0 ? GEO_HALF_PI : std::atan(-planeA / planeB);
    geo_nee p3;
    geo_grid_follow(p, geo_normalised_bearing(GEO_PI - t), 1000.0, 0.0, p3);
    const double dz = -(planeC * p3.elevation + planeB * p3.north + planeA * p3.east + planeD) / planeC;
    p3.elevation += dz;
    if (dz < 0.0) {
        maxFallDirection = geo_normalised_bearing(GEO_PI - t);
        maxFall = geo_gradient(p, p3);
    } else {
        maxFallDirection = geo_normalised_bearing(-t);
        maxFall = -geo_gradient(p, p3);
    }
}

void CGeoPlane::SetGridOrientation(double bearing) {
    if (method != geoplane_Sloping) return;
    geo_nee p1, p2;
    geo_grid_follow(pointOnSurface, bearing, 100.0, 0.0, p1);
    p1.elevation = ElevationAt(p1.north, p1.east);
    geo_grid_follow(pointOnSurface, geo_normalised_bearing(bearing + GEO_HALF_PI), 100.0, 0.0, p2);
    p2.elevation = ElevationAt(p2.north, p2.east);
    mainfallOrientation = bearing;
    mainfall = geo_gradient(pointOnSurface, p1);
    crossfall = geo_gradient(pointOnSurface, p2);
    modified = 1;
}

void CGeoPlane::SetGridInterval(double interval, double crossInterval) {
    gridInterval = interval;
    gridIntervalCross = crossInterval == GEO_NULL ? interval : crossInterval;
}

double CGeoPlane::SlopeAt(double b) const {
    if (!IsAUsefulSurface()) return GEO_NULL;
    if (method == geoplane_Flat) return 0.0;
    return std::atan(ElevationAt(pointOnSurface.north + std::cos(b), pointOnSurface.east + std::sin(b)) -
                     pointOnSurface.elevation);
}

int CGeoPlane::IsAUsefulSurface() const {
    if (method == geoplane_Flat) return pointOnSurface.elevation != GEO_NULL;
    if (method != geoplane_Sloping) return 0;
    for (double v : {pointOnSurface.north, pointOnSurface.east, pointOnSurface.elevation, mainfall, crossfall,
                     mainfallOrientation})
        if (v == GEO_NULL) return 0;
    return 1;
}

void CGeoPlane::GridTransform(CGeo7PTrans& t) {
    const bool incompleteFlat = method == geoplane_Flat && (pointOnSurface.north == GEO_NULL ||
                                                            pointOnSurface.east == GEO_NULL ||
                                                            pointOnSurface.elevation == GEO_NULL);
    if (!incompleteFlat) {
        CGeoPoint p(pointOnSurface);
        p.GridTransform(t);
        geo_nee moved;
        p.GetGrid(moved);
        SetSlopingPlane(moved, geo_normalised_bearing(t.RotZ() + mainfallOrientation), mainfall, crossfall);
        perimeter.GridTransform(t);
    }
    modified = 1;
}

int CGeoPlane::Read(const wchar_t* path, geoplane_Error* error) {
    Reset();
    zul_util::CZulFile file;
    std::string image;
    bool ok = path && file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ);
    if (ok) {
        const int64_t length = file.GetLength();
        ok = length >= 0 && length < (int64_t(1) << 31);
        if (ok) {
            image.resize(static_cast<size_t>(length));
            ok = length == 0 || file.Read(image.data(), static_cast<unsigned>(length)) == length;
        }
    }
    if (!ok) {
        if (error) *error = geoplane_ErrRead;
        return 0;
    }
    file.Close();
    return ReadImage(reinterpret_cast<const uint8_t*>(image.data()), image.size(), error, path);
}

// Every count, length and offset is checked against the image before a byte is taken.
int CGeoPlane::ReadImage(const uint8_t* data, size_t size, geoplane_Error* error, const wchar_t* path) {
    Reset();
    auto fail = [&](geoplane_Error e) {
        if (error) *error = e;
    };
    if (!data || size < 30 || std::strncmp(reinterpret_cast<const char*>(data), kSignature, 16) != 0 ||
        GetU16(data + 28) != GEO_NAME_UNITS || size < 30 + 2u * (GEO_NAME_UNITS + 1)) {
        fail(geoplane_ErrRead);
        return 0;
    }
    const uint32_t entries = GetU16(data + 96);
    if (entries > kEntries || size < kDirOffset + 10u * entries) {
        fail(geoplane_ErrRead);
        return 0;
    }
    char16_t field[GEO_NAME_UNITS];
    for (int i = 0; i < GEO_NAME_UNITS; ++i) field[i] = GetU16(data + 30 + 2 * i);
    field[GEO_NAME_UNITS - 1] = 0;
    if (path) SetFilePath(path);
    SetName(geo_NameFieldText(field));
    const uint32_t major = GetU32(data + 16), minor = GetU32(data + 20);
    auto atLeast = [&](uint32_t m) { return major > 1 || minor >= m; };
    int result = 1;
    auto block = [&](uint32_t offset, uint32_t length) -> const uint8_t* {
        return uint64_t(offset) + length <= size ? data + offset : nullptr;
    };
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = data + kDirOffset + 10 * i;
        const uint16_t type = GetU16(entry);
        const uint32_t length = GetU32(entry + 2), offset = GetU32(entry + 6);
        if (type < kFlatBlock || type > kPerimeterBlock) continue;
        const uint8_t* b = block(offset, length);
        bool bad = !b;
        if (!bad && type == kFlatBlock) {
            if ((bad = length != 24) == false) SetFlatPlane(GetNee(b));
        } else if (!bad && type == kSlopingBlock) {
            if ((bad = length != 48) == false) SetSlopingPlane(GetNee(b), GetF64(b + 24), GetF64(b + 32), GetF64(b + 40));
        } else if (!bad && type == kSettingsBlock) {
            bad = length > 36;
            if (!bad && length >= 8) gridInterval = GetF64(b);
            if (!bad && atLeast(1) && length >= 24) cutFillRatio = GetF64(b + 8), extraImportVolume = GetF64(b + 16);
            if (!bad && atLeast(2) && length >= 28) flags = GetU32(b + 24);
            if (!bad && atLeast(3) && length >= 36) gridIntervalCross = GetF64(b + 28);
            if (!bad && length >= 8 && gridIntervalCross == GEO_NULL) gridIntervalCross = gridInterval;
        } else if (!bad && type == kPerimeterBlock) {
            bad = length > kChunkSize || length < 12;
            CGeoPolyLine gathered;
            std::set<uint32_t> seen;
            for (uint32_t at = offset; !bad && at != kLastChunk;) {
                const uint8_t* chunk = block(at, length);
                const uint32_t count = chunk ? GetU32(chunk + 8) : 0;
                if (!chunk || !seen.insert(at).second || count > kChunkPoints || 12 + 24 * count > length) {
                    bad = true;
                    break;
                }
                for (uint32_t k = 0; k < count; ++k) gathered.Add(CGeoPoint(GetNee(chunk + 12 + 24 * k)));
                at = GetU32(chunk);
            }
            perimeter = gathered;
        }
        if (bad) {
            fail(geoplane_ErrRead);
            result = 0;
        }
    }
    if (gridInterval == GEO_NULL) gridInterval = 30.48;
    if (gridIntervalCross == GEO_NULL) gridIntervalCross = 30.48;
    modified = 0;
    if (!result) Reset();
    return result;
}

int CGeoPlane::Write(const wchar_t* path, geoplane_Error* error) {
    zul_util::CZulFile file;
    if (!path || !file.Create(path)) {
        if (error) *error = geoplane_ErrCreate;
        return 0;
    }
    std::string image(kHeaderSize, '\0');
    uint8_t* h = reinterpret_cast<uint8_t*>(image.data());
    mc_header::Put(h, kSignature, 3, name.c_str());
    int entry = 0;
    auto append = [&](uint16_t type, uint32_t length, const uint8_t* bytes) {
        uint8_t* e = reinterpret_cast<uint8_t*>(&image[kDirOffset + 10 * entry++]);
        PutU16(e, type);
        PutU32(e + 2, length);
        PutU32(e + 6, static_cast<uint32_t>(image.size()));
        image.append(reinterpret_cast<const char*>(bytes), length);
    };
    uint8_t settings[36];
    PutF64(settings, gridInterval);
    PutF64(settings + 8, cutFillRatio);
    PutF64(settings + 16, extraImportVolume);
    PutU32(settings + 24, flags);
    PutF64(settings + 28, gridIntervalCross == GEO_NULL ? gridInterval : gridIntervalCross);
    append(kSettingsBlock, 36, settings);
    uint8_t planeBlock[48];
    PutNee(planeBlock, pointOnSurface);
    if (method == geoplane_Flat) append(kFlatBlock, 24, planeBlock);
    if (method == geoplane_Sloping) {
        PutF64(planeBlock + 24, mainfallOrientation);
        PutF64(planeBlock + 32, mainfall);
        PutF64(planeBlock + 40, crossfall);
        append(kSlopingBlock, 48, planeBlock);
    }
    const uint32_t total = static_cast<uint32_t>(perimeter.GetSize());
    if (total > 0) {
        const uint32_t chunks = (total + kChunkPoints - 1) / kChunkPoints;
        const uint32_t first = static_cast<uint32_t>(image.size());
        uint8_t* e = reinterpret_cast<uint8_t*>(&image[kDirOffset + 10 * entry++]);
        PutU16(e, kPerimeterBlock);
        PutU32(e + 2, kChunkSize);
        PutU32(e + 6, first);
        for (uint32_t k = 0; k < chunks; ++k) {
            uint8_t chunk[kChunkSize] = {};
            const uint32_t at = first + k * kChunkSize, count = std::min(kChunkPoints, total - k * kChunkPoints);
            PutU32(chunk, k + 1 < chunks ? at + kChunkSize : kLastChunk);
            PutU32(chunk + 4, k > 0 ? at - kChunkSize : kLastChunk);
            PutU32(chunk + 8, count);
            for (uint32_t j = 0; j < count; ++j) {
                geo_nee p;
                perimeter[static_cast<int>(k * kChunkPoints + j)].GetGrid(p);
                PutNee(chunk + 12 + 24 * j, p);
            }
            image.append(reinterpret_cast<const char*>(chunk), kChunkSize);
        }
    }
    if (!file.Write(image.data(), static_cast<unsigned>(image.size()))) {
        file.Close();
        zul_util::DeleteFile(path);
        return 0;
    }
    file.Close();
    SetFilePath(path);
    modified = 0;
    return 1;
}

// A diagnostic dump of the equation; it goes to the trace, never to a fixed file.
void CGeoPlane::WritePlaneParameters(int append) {
    (void)append; // there is no file to append to
    zul_TraceW(L"Plane parameters: %10.6lf %10.6lf %10.6lf %10.6lf\n", planeA, planeB, planeC, planeD);
}

int geoplane_GetInternalName(const wchar_t* path, wchar_t* name) {
    zul_util::CZulFile file;
    tn3def_FileHeader header;
    if (!path || !name || !file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ) ||
        !geotin_ReadHeader(file, kSignature, &header))
        return 0;
    char16_t field[GEO_NAME_UNITS];
    for (int i = 0; i < GEO_NAME_UNITS; ++i) field[i] = GetU16(header.bytes + 30 + 2 * i);
    const zul_text::CZulStringT<wchar_t> text = geo_NameFieldText(field, GEO_NAME_CHARS);
    std::wcsncpy(name, text.c_str(), GEO_NAME_CHARS);
    name[GEO_NAME_CHARS] = 0;
    return 1;
}
