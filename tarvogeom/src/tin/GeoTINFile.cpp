#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "../road/mc_header.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoTemplate.h"
#include "tarvogeom/tin/CGeoTIN.h"
#include "tin_private.h"

using namespace rd3_bytes;
using zul_util::CZulFile;

namespace {

constexpr uint32_t kHeaderSize = 298;
constexpr uint32_t kDirOffset = 98;
constexpr uint16_t kDirEntries = 20;
constexpr uint32_t kEntrySize = 10;
constexpr uint32_t kBlockHeader = 22;
constexpr uint32_t kBlockRecords = 128;
constexpr uint32_t kNoBlock = 0xFFFFFFFEu;
constexpr uint16_t kNoRef = 0xFFFE;
// Records larger than this are not ours, whatever the block header says.
constexpr uint32_t kMaxRecordSize = 4096;

enum : uint16_t { kPoints = 1, kTriangles = 2, kSegments = 3, kRegions = 4, kHoles = 5, kPointFlags = 6 };

// Smallest record of each chain the reader takes fields from.
uint32_t MinRecordSize(uint16_t type) {
    switch (type) {
    case kPoints: return 24;
    case kTriangles: return 36;
    case kSegments: return 12;
    case kPointFlags: return 2;
    default: return 0;
    }
}

void PutRef(uint8_t* p, uint16_t type, uint32_t index) {
    PutU16(p, type);
    if (index == GEOTIN_NONE) {
        PutU16(p + 2, kNoRef);
        PutU16(p + 4, kNoRef);
    } else {
        PutU16(p + 2, static_cast<uint16_t>(index / kBlockRecords));
        PutU16(p + 4, static_cast<uint16_t>(index % kBlockRecords));
    }
}

// Appends a chain of blocks of up to 128 records to the file image and names it in the
// next directory entry.
void AppendChain(std::string& image, uint16_t& entry, uint16_t type, uint32_t recordSize, const std::string& records) {
    const uint32_t count = static_cast<uint32_t>(records.size() / recordSize);
    if (count == 0) return;
    uint8_t* dir = reinterpret_cast<uint8_t*>(&image[kDirOffset + kEntrySize * entry++]);
    PutU16(dir, type);
    PutU32(dir + 2, kBlockHeader);
    PutU32(dir + 6, static_cast<uint32_t>(image.size()));
    uint32_t previous = kNoBlock;
    for (uint32_t first = 0; first < count; first += kBlockRecords) {
        const uint32_t n = std::min(kBlockRecords, count - first);
        const uint32_t at = static_cast<uint32_t>(image.size());
        if (previous != kNoBlock) PutU32(reinterpret_cast<uint8_t*>(&image[previous + 14]), at);
        uint8_t header[kBlockHeader];
        PutU16(header, type);
        PutU32(header + 2, kBlockHeader);
        PutU32(header + 6, n);
        PutU32(header + 10, recordSize);
        PutU32(header + 14, kNoBlock);
        PutU32(header + 18, previous);
        image.append(reinterpret_cast<const char*>(header), kBlockHeader);
        image.append(records, static_cast<size_t>(first) * recordSize, static_cast<size_t>(n) * recordSize);
        previous = at;
    }
}

struct BlockInfo {
    uint32_t dataOffset;
    uint32_t count;
    uint32_t recordSize;
};

// Follows a chain through the file image, checking every block against the file: its
// type, a record count of 1 to 128, a record size the reader can use, records inside the
// file, and no more blocks than the file could hold (a loop in the chain ends there).
bool ReadChain(const std::string& file, uint32_t offset, uint16_t type, uint32_t headerSize,
               zul_vector<BlockInfo>& blocks, uint32_t& total, uint32_t& largest) {
    blocks.clear();
    total = 0;
    largest = 0;
    const uint64_t size = file.size();
    const uint64_t maxBlocks = size / kBlockHeader;
    while (offset != kNoBlock) {
        if (blocks.size() >= maxBlocks || uint64_t(offset) + kBlockHeader > size) return false;
        const uint8_t* h = reinterpret_cast<const uint8_t*>(file.data()) + offset;
        const uint32_t count = GetU32(h + 6);
        const uint32_t recordSize = GetU32(h + 10);
        if (GetU16(h) != type || count == 0 || count > kBlockRecords || recordSize < MinRecordSize(type) ||
            recordSize > kMaxRecordSize)
            return false;
        const uint64_t data = uint64_t(offset) + headerSize;
        if (data + uint64_t(count) * recordSize > size) return false;
        blocks.push_back({static_cast<uint32_t>(data), count, recordSize});
        total += count;
        largest = std::max(largest, count);
        offset = GetU32(h + 10 + 4);
    }
    return true;
}

// A reference's index, or GEOTIN_NONE for none; false when it names no record of the
// counted ones (or a slot past the block capacity).
bool RefIndex(const uint8_t* p, uint32_t capacity, uint32_t count, uint32_t& index) {
    const uint16_t block = GetU16(p + 2), slot = GetU16(p + 4);
    if (block == kNoRef || slot == kNoRef) {
        index = GEOTIN_NONE;
        return true;
    }
    const uint64_t value = uint64_t(slot) + uint64_t(block) * capacity;
    if (slot >= capacity || value >= count) return false;
    index = static_cast<uint32_t>(value);
    return true;
}

} // namespace

int geotin_ReadHeader(CZulFile& file, const char* signature, tn3def_FileHeader* header) {
    if (!file.IsOpen() || !header || !signature) return 0;
    std::memset(header->bytes, 0, sizeof(header->bytes));
    if (file.Read(header->bytes, 30) != 30) return 0;
    char stored[17] = {};
    std::memcpy(stored, header->bytes, 16);
    if (std::strcmp(stored, signature) != 0) return 0;
    const uint16_t n = GetU16(header->bytes + 28);
    if (n != GEO_NAME_UNITS) return 0;
    const unsigned nameBytes = 2u * (n + 1u);
    if (file.Read(header->bytes + 30, nameBytes) != nameBytes) return 0;
    PutU16(header->bytes + 30 + 2 * (n - 1), 0);
    const uint16_t count = GetU16(header->bytes + 96);
    if (count > kDirEntries) return 0;
    const unsigned dirBytes = count * kEntrySize;
    return file.Read(header->bytes + kDirOffset, dirBytes) == dirBytes ? 1 : 0;
}

int geotin_GetInternalName(const wchar_t* path, wchar_t* name) {
    return geotin_GetSignedInternalName(path, kTinSignature, name);
}

int geotin_GetSignedInternalName(const wchar_t* path, const char* signature, wchar_t* name) {
    CZulFile file;
    tn3def_FileHeader header;
    if (!path || !name || !file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ) ||
        !geotin_ReadHeader(file, signature, &header))
        return 0;
    char16_t field[GEO_NAME_UNITS];
    for (int i = 0; i < GEO_NAME_UNITS; ++i) field[i] = GetU16(header.bytes + 30 + 2 * i);
    const zul_text::CZulStringT<wchar_t> text = geo_NameFieldText(field, GEO_NAME_CHARS);
    std::wcsncpy(name, text.c_str(), GEO_NAME_CHARS);
    name[GEO_NAME_CHARS] = 0;
    return 1;
}

int CGeoTIN::Write(const wchar_t* path, geotin_Error* error, geotin_Progress progress, void* context) {
    auto fail = [error](geotin_Error e) {
        if (error) *error = e;
        return 0;
    };
    // A reference numbers its block in 16 bits, 0xFFFE meaning none.
    constexpr uint64_t kMaxRecords = uint64_t(kNoRef) * kBlockRecords;
    if (!path || pointCount > kMaxRecords || triangleCount > kMaxRecords) return fail(GEOTIN_FileWriteError);
    CZulFile file;
    if (!file.Create(path)) return fail(GEOTIN_FileWriteError);
    if (progress) progress(context, 0.0);

    std::string image, pointRecords, flagRecords, triangleRecords, segmentRecords, holeRecords, regionRecords;
    try {
        image.assign(kHeaderSize, '\0');
        pointRecords.resize(size_t(pointCount) * 24);
        flagRecords.resize(size_t(pointCount) * 4);
        for (uint32_t i = 0; i < pointCount; ++i) {
            points[i].flags &= static_cast<uint16_t>(~GEOTIN_PointSelected);
            uint8_t* p = reinterpret_cast<uint8_t*>(&pointRecords[size_t(i) * 24]);
            PutF64(p, points[i].north);
            PutF64(p + 8, points[i].east);
            PutF64(p + 16, points[i].elevation);
            uint8_t* f = reinterpret_cast<uint8_t*>(&flagRecords[size_t(i) * 4]);
            PutU16(f, points[i].flags);
            PutU16(f + 2, 0);
        }
        triangleRecords.assign(size_t(triangleCount) * 36, '\0');
        for (uint32_t i = 0; i < triangleCount; ++i) {
            geotin_Triangle& t = triangles[i];
            if (t.flags & GEOTIN_TriangleDeleted) t.v[0] = t.v[1] = t.v[2] = GEOTIN_NONE;
            uint8_t* r = reinterpret_cast<uint8_t*>(&triangleRecords[size_t(i) * 36]);
            if (t.v[0] == GEOTIN_NONE) {
                for (int k = 0; k < 3; ++k) PutRef(r + 6 * k, kPoints, GEOTIN_NONE);
                continue;
            }
            for (int k = 0; k < 3; ++k) PutRef(r + 6 * k, kPoints, t.v[k]);
            // Position k holds the neighbour across the side from vertex k to vertex k + 1,
            // found by the side's end points: triangles made by insertion keep their
            // edges in another order.
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = t.v[k], b = t.v[(k + 1) % 3];
                uint32_t other = GEOTIN_NONE;
                for (int s = 0; s < 3; ++s) {
                    if (t.e[s] >= edgeCount) continue;
                    const geotin_Edge& e = edges[t.e[s]];
                    if (!((e.p1 == a && e.p2 == b) || (e.p1 == b && e.p2 == a))) continue;
                    other = e.t1 != i ? e.t1 : e.t2;
                    break;
                }
                PutRef(r + 18 + 6 * k, kTriangles, other);
            }
        }
        segmentRecords.resize(size_t(segmentCount) * 12);
        for (uint32_t i = 0; i < segmentCount; ++i) {
            uint8_t* r = reinterpret_cast<uint8_t*>(&segmentRecords[size_t(i) * 12]);
            PutRef(r, kPoints, segments[i].p1);
            PutRef(r + 6, kPoints, segments[i].p2);
        }
        auto seeds = [](const geotin_Polygon* polygons, uint32_t count, std::string& out) {
            out.resize(size_t(count) * 16);
            for (uint32_t i = 0; i < count; ++i) {
                PutF64(reinterpret_cast<uint8_t*>(&out[size_t(i) * 16]), polygons[i].seed.north);
                PutF64(reinterpret_cast<uint8_t*>(&out[size_t(i) * 16 + 8]), polygons[i].seed.east);
            }
        };
        seeds(holes, holeCount, holeRecords);
        seeds(regions, regionCount, regionRecords);

        uint8_t* h = reinterpret_cast<uint8_t*>(image.data());
        mc_header::Put(h, signature, 1, name.c_str());
        uint16_t entry = 0;
        AppendChain(image, entry, kPoints, 24, pointRecords);
        AppendChain(image, entry, kPointFlags, 4, flagRecords);
        AppendChain(image, entry, kTriangles, 36, triangleRecords);
        AppendChain(image, entry, kSegments, 12, segmentRecords);
        AppendChain(image, entry, kHoles, 16, holeRecords);
        AppendChain(image, entry, kRegions, 16, regionRecords);
    } catch (const std::bad_alloc&) {
        file.Close();
        zul_util::DeleteFile(path);
        return fail(GEOTIN_OutOfMemory);
    }
    const bool written = image.size() < 0xFFFFFFFFull && file.Write(image.data(), static_cast<unsigned>(image.size()));
    file.Close();
    if (!written) {
        zul_util::DeleteFile(path);
        return fail(GEOTIN_FileWriteError);
    }
    SetFilePath(zul_text::CZulStringT<wchar_t>(path));
    modified = 0;
    return 1;
}

int CGeoTIN::Read(const wchar_t* path, geotin_Error* error, geotin_Progress progress, void* context) {
    if (progress) progress(context, 0.0);
    Reset();
    auto fail = [&](geotin_Error e) {
        if (error) *error = e;
        Reset();
        if (progress) progress(context, 0.0);
        return 0;
    };
    CZulFile file;
    tn3def_FileHeader header;
    if (!path || !file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ) ||
        !geotin_ReadHeader(file, signature, &header))
        return fail(GEOTIN_FileReadError);
    SetFilePath(zul_text::CZulStringT<wchar_t>(path));
    char16_t field[GEO_NAME_UNITS];
    for (int i = 0; i < GEO_NAME_UNITS; ++i) field[i] = GetU16(header.bytes + 30 + 2 * i);
    SetName(geo_NameFieldText(field, GEO_NAME_CHARS));
    const uint32_t major = GetU32(header.bytes + 16), minor = GetU32(header.bytes + 20);

    uint32_t pointHeader = 0, pointOffset = 0, triangleOffset = 0, segmentOffset = 0, flagOffset = 0;
    bool havePoints = false, haveTriangles = false, haveSegments = false, haveFlags = false;
    const uint16_t entries = GetU16(header.bytes + 96);
    for (uint16_t i = 0; i < entries; ++i) {
        const uint8_t* e = header.bytes + kDirOffset + kEntrySize * i;
        const uint32_t offset = GetU32(e + 6);
        switch (GetU16(e)) {
        case kPoints:
            havePoints = true;
            pointHeader = std::min(GetU32(e + 2), kBlockHeader);
            pointOffset = offset;
            break;
        case kTriangles: haveTriangles = true, triangleOffset = offset; break;
        case kSegments: haveSegments = true, segmentOffset = offset; break;
        case kPointFlags: haveFlags = true, flagOffset = offset; break;
        default: break;
        }
    }
    if (!havePoints) {
        if (progress) progress(context, 0.0);
        return 1;
    }
    // A block header shorter than its own fields cannot be followed.
    if (pointHeader < kBlockHeader) return fail(GEOTIN_FileReadError);

    std::string image;
    const int64_t length = file.GetLength();
    if (length <= 0 || length >= 0xFFFFFFFFll) return fail(GEOTIN_FileReadError);
    try {
        image.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return fail(GEOTIN_OutOfMemory);
    }
    if (file.Seek(0) != 0 || file.Read(image.data(), static_cast<unsigned>(length)) != length)
        return fail(GEOTIN_FileReadError);
    file.Close();

    zul_vector<BlockInfo> pointBlocks, flagBlocks, triangleBlocks, segmentBlocks;
    uint32_t np = 0, nt = 0, ns = 0, nf = 0, mp = 0, mt = 0, unused = 0;
    if (!ReadChain(image, pointOffset, kPoints, pointHeader, pointBlocks, np, mp) ||
        (haveTriangles && !ReadChain(image, triangleOffset, kTriangles, pointHeader, triangleBlocks, nt, mt)) ||
        (haveSegments && !ReadChain(image, segmentOffset, kSegments, pointHeader, segmentBlocks, ns, unused)) ||
        (haveFlags && !ReadChain(image, flagOffset, kPointFlags, pointHeader, flagBlocks, nf, unused)))
        return fail(GEOTIN_FileReadError);

    segments = static_cast<geotin_LineSegment*>(zul_malloc((size_t(ns) + 1) * sizeof(geotin_LineSegment)));
    points = static_cast<geotin_Point*>(zul_malloc((size_t(np) + 1) * sizeof(geotin_Point)));
    triangles = static_cast<geotin_Triangle*>(zul_malloc((size_t(nt) + 1) * sizeof(geotin_Triangle)));
    edges = static_cast<geotin_Edge*>(zul_malloc((3 * size_t(nt) + 1) * sizeof(geotin_Edge)));
    if (!segments || !points || !triangles || !edges) return fail(GEOTIN_OutOfMemory);

    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.data());
    for (const BlockInfo& b : pointBlocks) {
        for (uint32_t r = 0; r < b.count; ++r) {
            const uint8_t* p = bytes + b.dataOffset + size_t(r) * b.recordSize;
            points[pointCount++] = {GetF64(p), GetF64(p + 8), GetF64(p + 16), 0};
        }
        if (progress) progress(context, static_cast<double>(pointCount) / np * 35.0);
    }
    MakePointIndex();
    pointIndex->AddPoints(0, pointCount);
    if (progress) progress(context, 40.0);

    uint32_t flagged = 0;
    const bool oldFlags = major == 1 && minor == 0;
    for (const BlockInfo& b : flagBlocks)
        for (uint32_t r = 0; r < b.count && flagged < pointCount; ++r) {
            const uint16_t stored = GetU16(bytes + b.dataOffset + size_t(r) * b.recordSize);
            points[flagged++].flags = oldFlags ? (stored == 0 ? 1 : stored == 3 ? 2 : 0) : stored;
        }

    for (const BlockInfo& b : triangleBlocks) {
        for (uint32_t r = 0; r < b.count; ++r) {
            const uint8_t* p = bytes + b.dataOffset + size_t(r) * b.recordSize;
            const uint32_t j = triangleCount;
            geotin_Triangle& t = triangles[j];
            t = {};
            geotin_Triangle* neighbour[3] = {nullptr, nullptr, nullptr};
            if (GetU16(p + 2) == kNoRef) {
                t.v[0] = t.v[1] = t.v[2] = GEOTIN_NONE;
                t.flags = GEOTIN_TriangleDeleted;
            } else {
                for (int k = 0; k < 3; ++k)
                    if (!RefIndex(p + 6 * k, mp, pointCount, t.v[k]) || t.v[k] == GEOTIN_NONE)
                        return fail(GEOTIN_FileReadError);
                for (int k = 0; k < 3; ++k) {
                    uint32_t n = GEOTIN_NONE;
                    if (!RefIndex(p + 18 + 6 * k, mt, nt, n)) return fail(GEOTIN_FileReadError);
                    if (n == GEOTIN_NONE || (n < j && triangles[n].v[0] == GEOTIN_NONE)) continue;
                    neighbour[k] = &triangles[n];
                }
                for (int k = 0; k < 3; ++k) points[t.v[k]].flags = GEOTIN_PointInUse;
            }
            ++triangleCount;
            BuildTriangleEdges(&t, neighbour[0], neighbour[1], neighbour[2]);
            AddTriangleAreas(t);
        }
        if (progress) progress(context, static_cast<double>(triangleCount) / nt * 55.0 + 40.0);
    }
    void* block = edges;
    if (GrowArray(block, edgeCount, sizeof(geotin_Edge))) edges = static_cast<geotin_Edge*>(block);
    CheckTriangleEdgeAssociations();

    for (const BlockInfo& b : segmentBlocks)
        for (uint32_t r = 0; r < b.count; ++r) {
            const uint8_t* p = bytes + b.dataOffset + size_t(r) * b.recordSize;
            uint32_t a = GEOTIN_NONE, c = GEOTIN_NONE;
            if (!RefIndex(p, mp, pointCount, a) || !RefIndex(p + 6, mp, pointCount, c) || a == GEOTIN_NONE ||
                c == GEOTIN_NONE)
                return fail(GEOTIN_FileReadError);
            const bool live = (points[a].flags & GEOTIN_PointInUse) && (points[c].flags & GEOTIN_PointInUse);
            segments[segmentCount++] = {a, c, live ? GEOTIN_BreakLineSegment : GEOTIN_InactiveSegment};
        }

    bool ok = updateHolesAndRegions();
    MarkBoundaryPoints();
    if (ok) ok = setEdgesForPolygons();
    if (ok) MaxMinNEE();
    RebuildTinQuadTree();
    if (!ok) return fail(error ? *error : GEOTIN_FileReadError);
    if (progress) progress(context, 0.0);
    return 1;
}
