// The GD3 grid file: a 298-byte header with its directory, the definition block, the records
// and the cell index as chains of chunks, and the Z-grid's settings block.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <set>

#include "../files/mc_chain.h"
#include "../road/mc_header.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "tarvogeom/grid/CGeoGrid.h"
#include "tarvogeom/road/CGeoTemplate.h"

using namespace rd3_bytes;

namespace {

constexpr const char* kSignature = "Orvane GD3";
constexpr uint32_t kHeaderSize = 298;
constexpr uint32_t kDirOffset = 98;
constexpr uint32_t kEntries = 20;
constexpr uint32_t kDefinitionSize = 178;
constexpr uint32_t kChunkHeader = 12;
constexpr uint32_t kSettingsSize = 48;
constexpr uint32_t kLast = 0xFFFFFFFEu; // -2
enum : uint16_t { kUnused = 0, kDefinition = 1, kCellIndex = 2, kRecords = 3, kSettings = 10 };

uint64_t Now() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count());
}

void PutU64(uint8_t* p, uint64_t v) {
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}
uint64_t GetU64(const uint8_t* p) { return GetU32(p) | uint64_t(GetU32(p + 4)) << 32; }

// Walks a chain of chunks from `first`. Every header must lie inside the image, every
// chunk's items must too, and no header may be visited twice.
template <class Visit>
bool WalkChunks(const uint8_t* data, size_t size, uint32_t first, uint32_t itemSize, Visit visit) {
    std::set<uint32_t> seen;
    uint32_t at = first;
    for (;;) {
        if (uint64_t(at) + kChunkHeader > size || !seen.insert(at).second) return false;
        const uint32_t next = GetU32(data + at);
        const int32_t count = static_cast<int32_t>(GetU32(data + at + 8));
        if (count < 0 || uint64_t(at) + kChunkHeader + uint64_t(count) * itemSize > size) return false;
        if (!visit(data + at + kChunkHeader, count)) return false;
        if (next == kLast) return true;
        at = next;
    }
}

// Appends a chain of chunks of `total` items taken from `items`, at most `chunkSize` a chunk.
void AppendChunks(std::string& image, const uint8_t* items, int64_t total, uint32_t itemSize, int chunkSize) {
    int64_t written = 0;
    uint32_t previous = kLast;
    do {
        const int64_t count = std::min<int64_t>(chunkSize, total - written);
        const uint32_t here = static_cast<uint32_t>(image.size());
        if (previous != kLast) PutU32(reinterpret_cast<uint8_t*>(&image[previous]), here);
        uint8_t header[kChunkHeader];
        PutU32(header, kLast);
        PutU32(header + 4, previous);
        PutU32(header + 8, static_cast<uint32_t>(count));
        image.append(reinterpret_cast<const char*>(header), kChunkHeader);
        image.append(reinterpret_cast<const char*>(items + written * itemSize), static_cast<size_t>(count * itemSize));
        written += count;
        previous = here;
    } while (written < total);
}

uint8_t* Entry(uint8_t* header, int n) { return header + kDirOffset + 10 * n; }

} // namespace

bool CGeoGrid::Write(const wchar_t* path, int chunkSize) {
    zul_util::CZulFile file;
    if (!path || !file.Create(path)) return false;
    std::lock_guard<std::recursive_mutex> guard(lock);
    chunkSize = std::max(chunkSize, 1);
    std::string image(kHeaderSize, '\0');
    uint8_t header[kHeaderSize] = {};
    mc_header::Put(header, kSignature, 1, gridName.c_str());
    int entry = 0;
    auto enter = [&](uint16_t type, uint32_t size) {
        uint8_t* e = Entry(header, entry++);
        PutU16(e, type);
        PutU32(e + 2, size);
        PutU32(e + 6, static_cast<uint32_t>(image.size()));
    };
    uint8_t definition[kDefinitionSize] = {};
    PutF64(definition, origin.east);
    PutF64(definition + 8, origin.north);
    PutF64(definition + 16, interval);
    PutF64(definition + 24, orientation);
    PutU32(definition + 32, static_cast<uint32_t>(nx));
    PutU32(definition + 36, static_cast<uint32_t>(ny));
    PutU16(definition + 40, static_cast<uint16_t>(recordSize));
    PutU64(definition + 42, timeBase);
    for (int k = 0; k < GD3_MAX_FIELDS; ++k)
        PutU32(definition + 50 + 4 * k, k < fieldCount ? static_cast<uint32_t>(dataFields[k]) : 0x0000FFFFu);
    enter(kDefinition, kDefinitionSize);
    image.append(reinterpret_cast<const char*>(definition), kDefinitionSize);
    if (recordCount > 0) {
        enter(kRecords, kChunkHeader);
        AppendChunks(image, store.data(), recordCount, static_cast<uint32_t>(recordSize), chunkSize);
    }
    enter(kCellIndex, kChunkHeader);
    std::vector<uint8_t> cells(cellIndex.size() * 4);
    for (size_t k = 0; k < cellIndex.size(); ++k) PutU32(&cells[4 * k], static_cast<uint32_t>(cellIndex[k]));
    if (!cells.empty()) AppendChunks(image, cells.data(), static_cast<int64_t>(cellIndex.size()), 4, chunkSize);
    bool ok = AppendBlocks(image, header);
    std::memcpy(image.data(), header, kHeaderSize);
    ok = ok && file.Write(image.data(), static_cast<unsigned>(image.size()));
    file.Close();
    if (!ok) {
        zul_util::DeleteFile(path);
        return false;
    }
    gridPath = path;
    modified = 0;
    return true;
}

bool CGeoZGrid::AppendBlocks(std::string& image, uint8_t* header) {
    int free = -1;
    for (int n = 0; n < static_cast<int>(kEntries) && free < 0; ++n)
        if (GetU16(Entry(header, n)) == kUnused) free = n;
    if (free < 0) return false;
    uint8_t* e = Entry(header, free);
    PutU16(e, kSettings);
    PutU32(e + 2, kSettingsSize);
    PutU32(e + 6, static_cast<uint32_t>(image.size()));
    uint8_t block[kSettingsSize] = {};
    PutF64(block, stored[0]);
    PutF64(block + 8, stored[2]);
    PutF64(block + 16, stored[1]);
    image.append(reinterpret_cast<const char*>(block), kSettingsSize);
    PutU32(header + 24, static_cast<uint32_t>(gridType));
    return true;
}

bool CGeoGrid::Read(const wchar_t* path) {
    std::string image;
    if (!mc_chain::LoadImage(path, image)) return false;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(image.data());
    if (!mc_header::Ok(data, image.size(), expectedSignature.c_str())) return false;
    const bool ok = ReadImage(data, image.size());
    gridPath = path;
    return ok;
}

// Every count, offset and number taken from the file is checked before it is used: the
// file may come from anywhere.
bool CGeoGrid::ReadImage(const uint8_t* data, size_t size) {
    if (!mc_header::Ok(data, size, expectedSignature.c_str())) return false;
    Reset();
    std::lock_guard<std::recursive_mutex> guard(lock);
    timeBase = Now();
    gridName = mc_header::Name(data);
    const uint32_t major = GetU32(data + 16), minor = GetU32(data + 20);
    const uint32_t entries = GetU16(data + 96);
    bool defined = false, ok = true;
    for (uint32_t n = 0; n < entries && ok; ++n) {
        const uint8_t* e = data + kDirOffset + 10 * n;
        const uint16_t type = GetU16(e);
        const uint32_t blockSize = GetU32(e + 2), at = GetU32(e + 6);
        if (type == kDefinition) {
            ok = blockSize == kDefinitionSize && uint64_t(at) + blockSize <= size;
            if (!ok) break;
            const uint8_t* d = data + at;
            const double x0 = GetF64(d), y0 = GetF64(d + 8), s = GetF64(d + 16), theta = GetF64(d + 24);
            const int32_t dimX = static_cast<int32_t>(GetU32(d + 32)), dimY = static_cast<int32_t>(GetU32(d + 36));
            const uint32_t size4 = GetU16(d + 40);
            const int count = static_cast<int>(size4 / 4);
            const int64_t nodes = int64_t(dimX) * dimY;
            // A lattice the cell index of this file could never fill is refused before it is
            // allocated, as is a record wider than the 32 field slots.
            ok = count <= GD3_MAX_FIELDS && dimX >= 0 && dimY >= 0 && nodes <= INT32_MAX &&
                 uint64_t(nodes) * 4 <= size && uint64_t(dimX) + uint64_t(dimY) <= size &&
                 std::isfinite(x0) && std::isfinite(y0) && std::isfinite(theta) &&
                 std::isfinite(s) && s > 0.0;
            if (!ok) break;
            gd3def_DataType types[GD3_MAX_FIELDS];
            std::fill(std::begin(types), std::end(types), gd3def_Unused);
            if (major > 1 || minor != 0) {
                timeBase = GetU64(d + 42);
                for (int k = 0; k < count; ++k) types[k] = static_cast<gd3def_DataType>(GetU32(d + 50 + 4 * k));
            } else {
                types[0] = gd3def_Elevation;
                types[1] = gd3def_Flags;
            }
            if (size4 != 4u * count) zul_AssertFailed("GeoGrid", 320);
            const uint64_t keepTime = timeBase;
            SetGrid(x0, y0, theta, s, dimX, dimY, count, types);
            timeBase = keepTime;
            defined = true;
        } else if (type == kCellIndex) {
            ok = defined && blockSize == kChunkHeader;
            int64_t position = 0;
            const int64_t nodes = static_cast<int64_t>(cellIndex.size());
            ok = ok && WalkChunks(data, size, at, 4, [&](const uint8_t* items, int32_t count) {
                     if (position + count > nodes) return false;
                     for (int32_t k = 0; k < count; ++k, ++position) {
                         cellIndex[position] = static_cast<int32_t>(GetU32(items + 4 * k));
                         const int i = static_cast<int>(position / ny), j = static_cast<int>(position % ny);
                         rows[j].low = std::min(rows[j].low, i), rows[j].high = std::max(rows[j].high, i);
                         cols[i].low = std::min(cols[i].low, j), cols[i].high = std::max(cols[i].high, j);
                     }
                     return true;
                 });
        } else if (type == kRecords) {
            ok = defined && blockSize == kChunkHeader;
            recordCount = 0;
            ok = ok && WalkChunks(data, size, at, static_cast<uint32_t>(recordSize),
                                  [&](const uint8_t* items, int32_t count) {
                                      if (int64_t(recordCount) + count > INT32_MAX - 100) return false;
                                      if (!GrowStore(recordCount + count)) return false;
                                      if (recordSize > 0 && count > 0)
                                          std::memcpy(store.data() + size_t(recordCount) * recordSize, items,
                                                      size_t(count) * recordSize);
                                      recordCount += count;
                                      return true;
                                  });
        }
    }
    // A record number must name a record the file holds.
    for (size_t k = 0; ok && k < cellIndex.size(); ++k) ok = cellIndex[k] >= -1 && cellIndex[k] < recordCount;
    if (ok && recordCount > 0) ok = GrowStore((recordCount / 100 + 1) * 100);
    modified = 0;
    if (!ok) {
        Reset();
        return false;
    }
    return true;
}

bool CGeoZGrid::ReadImage(const uint8_t* data, size_t size) {
    if (!CGeoGrid::ReadImage(data, size)) return false;
    gridType = static_cast<geogrid_GridType>(GetU32(data + 24));
    const uint32_t entries = GetU16(data + 96);
    for (uint32_t n = 0; n < entries; ++n) {
        const uint8_t* e = data + kDirOffset + 10 * n;
        if (GetU16(e) != kSettings) continue;
        const uint32_t blockSize = GetU32(e + 2), at = GetU32(e + 6);
        if (blockSize > kSettingsSize || uint64_t(at) + blockSize > size) {
            Reset();
            return false;
        }
        uint8_t block[kSettingsSize] = {};
        std::memcpy(block, data + at, blockSize);
        stored[0] = GetF64(block);
        stored[2] = GetF64(block + 8);
        stored[1] = GetF64(block + 16);
    }
    return true;
}

bool geozgrid_GetInternalName(const wchar_t* path, zul_text::CZulStringT<wchar_t>& name) {
    zul_util::CZulFile file;
    if (!path || !file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ)) return false;
    uint8_t header[kHeaderSize] = {};
    const unsigned got = file.Read(header, kHeaderSize);
    if (!mc_header::Ok(header, got, kSignature)) return false;
    name = mc_header::Name(header);
    return true;
}
