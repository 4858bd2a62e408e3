// The point cache file: key, header, count and fixed 224-byte records, all little-endian.
#include "jobstore/points/PointCacheFile.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/points/PointCache.h"
#include "sqlcore/select_cursor.h"

namespace Jox {
namespace {
const char* const kSource = "PointCache";
const char kHeader[] = "POINT-CACHE V.1";
constexpr int kStringSerialType = 15;
constexpr int kNarrowText = 11;
constexpr int kWideText = 12;
constexpr size_t kRecordSize = 4 + kPointCacheRecordLength;
// Offsets from the start of a record, its length field included.
constexpr size_t kNameOffset = 36;
constexpr size_t kNameBytes = 110;
constexpr size_t kCoordsBytes = 26;

using Clock = std::chrono::steady_clock;
int MillisecondsSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void PutI32(uint8_t* at, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
int32_t GetI32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int32_t>(v);
}
void PutCoords(uint8_t* at, const TCoords& coords) {
    for (int i = 0; i < 3; ++i) {
        uint64_t bits = 0;
        std::memcpy(&bits, &coords.c[i], 8);
        for (int b = 0; b < 8; ++b) at[8 * i + b] = static_cast<uint8_t>(bits >> (8 * b));
    }
    at[24] = static_cast<uint8_t>(coords.flags);
    at[25] = static_cast<uint8_t>(coords.flags >> 8);
}
TCoords GetCoords(const uint8_t* at) {
    TCoords coords;
    for (int i = 0; i < 3; ++i) {
        uint64_t bits = 0;
        for (int b = 0; b < 8; ++b) bits |= static_cast<uint64_t>(at[8 * i + b]) << (8 * b);
        std::memcpy(&coords.c[i], &bits, 8);
    }
    const int16_t flags = static_cast<int16_t>(at[24] | (at[25] << 8));
    coords.flags = static_cast<uint32_t>(static_cast<int32_t>(flags));
    return coords;
}

// The key of the point's system in the job's list; 0 when the system is not there.
int SystemKeyOf(const CDezDbxDatasets* datasets, const CCachedPoint& point) {
    if (point.GetCsKey() != 0) return point.GetCsKey();
    const zul::csx::CUserCoords coords = point.GetPointCoords();
    const zul::csx::CCs* cs = coords.getCsOrNull();
    const int index = cs && datasets ? datasets->indexOfSystem(*cs) : -1;
    return index < 0 ? 0 : datasets->getEntryAt(index)->id;
}

// The name as UTF-16LE units into the zeroed name field; false when it needs more than 54
// or holds a character UTF-16 cannot carry.
bool PutName(uint8_t* at, const CZulString& name) {
    const wchar_t* text = name.GetString();
    size_t units = 0;
    auto put = [&](uint32_t unit) {
        at[2 * units] = static_cast<uint8_t>(unit);
        at[2 * units + 1] = static_cast<uint8_t>(unit >> 8);
        ++units;
    };
    for (int i = 0, n = name.GetLength(); i < n; ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // A lone surrogate or no code point at all has no UTF-16 form the file could keep.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        const size_t needed = c > 0xFFFF ? 2 : 1;
        if (units + needed > static_cast<size_t>(kPointCacheNameUnits)) return false;
        if (needed == 2) {
            c -= 0x10000;
            put(0xD800 | (c >> 10));
            put(0xDC00 | (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return true;
}

bool WriteRecord(const CDezDbxDatasets* datasets, const CCachedPoint& point, uint8_t* at) {
    const int systemKey = SystemKeyOf(datasets, point);
    if (systemKey == 0) return false;
    std::memset(at, 0, kRecordSize);
    if (!PutName(at + kNameOffset, point.GetName())) return false;
    PutI32(at, kPointCacheRecordLength);
    uint8_t* r = at + 4;
    const std::pair<int, int> marks = point.GetPlotAttrs();
    const int32_t fields[] = {point.GetId(), systemKey,   point.GetStationKey(), point.GetLayerKey(), marks.first,
                              marks.second,  point.GetTypeFlags(), point.GetKind()};
    for (size_t i = 0; i < 8; ++i) PutI32(r + 4 * i, fields[i]);
    uint8_t* c = at + kNameOffset + kNameBytes;
    PutCoords(c, point.GetPointCoords().coords());
    PutCoords(c + kCoordsBytes, point.GetCoords());
    PutCoords(c + 2 * kCoordsBytes, point.GetMapCoords());
    return true;
}

CCachedPointPtr ReadRecord(const CDezDbxDatasets* datasets, const uint8_t* at) {
    if (GetI32(at) != kPointCacheRecordLength) return nullptr;
    const uint8_t* r = at + 4;
    const int systemKey = GetI32(r + 4);
    const int index = datasets ? datasets->FindIndexById(systemKey) : -1;
    if (index < 0) return nullptr;
    // The name field holds 55 units; a name without terminator still ends there.
    size_t units = 0;
    while (units < kNameBytes / 2 && (at[kNameOffset + 2 * units] | at[kNameOffset + 2 * units + 1]) != 0) ++units;
    CZulString name;
    if (!zul_text::FromUtf16LeBytes(at + kNameOffset, 2 * units, name)) return nullptr;
    CCachedPointPtr point = CCachedPoint::Create(GetI32(r), name);
    if (!point) return nullptr;
    const uint8_t* c = at + kNameOffset + kNameBytes;
    point->SetPointCoordsWithKey(zul::csx::CUserCoords(GetCoords(c), datasets->getCsAt(index)), systemKey);
    point->SetCoords(GetCoords(c + kCoordsBytes));
    point->SetMapCoords(GetCoords(c + 2 * kCoordsBytes));
    point->SetStationKey(GetI32(r + 8));
    point->SetLayerKey(GetI32(r + 12));
    point->SetPlotAttrs({GetI32(r + 16), GetI32(r + 20)});
    point->SetTypeFlags(GetI32(r + 24));
    point->SetKind(GetI32(r + 28));
    return point;
}
} // namespace

bool EstimatePointCacheFileSize(const CPointCache* cache, int64_t& size) {
    if (!cache) return false;
    size = static_cast<int64_t>(kRecordSize) * cache->GetCount() + kPointCacheHeaderSize + 4;
    return true;
}

namespace {
// Touches nothing but the cache's points, the job's systems and the buffer, so it may run
// beside a query.
bool WriteRecords(const CDezDbxDatasets* datasets, const CPointCache& cache, uint8_t* out, size_t size) {
    const int count = cache.GetCount();
    int64_t needed = 0;
    if (!out || !EstimatePointCacheFileSize(&cache, needed) || static_cast<uint64_t>(needed) != size) return false;
    std::memset(out, 0, kPointCacheHeaderSize);
    std::memcpy(out, kHeader, sizeof kHeader - 1);
    PutI32(out + kPointCacheHeaderSize, count);
    uint8_t* at = out + kPointCacheHeaderSize + 4;
    for (int i = 0; i < count; ++i, at += kRecordSize) {
        CCachedPointPtr point = cache.GetAt(i);
        if (!point || !WriteRecord(datasets, *point, at)) return false;
    }
    return true;
}
} // namespace

bool SavePointCacheRecords(VeltraJob* job, const CPointCache& cache, uint8_t* out, size_t size) {
    return job && job->isOpen() && WriteRecords(job->getDatasets(), cache, out, size);
}

bool SavePointCacheRecords(VeltraJob* job, const CPointCache& cache, std::vector<uint8_t>& out) {
    int64_t size = 0;
    if (!EstimatePointCacheFileSize(&cache, size)) return false;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(size));
    if (SavePointCacheRecords(job, cache, out.data() + start, static_cast<size_t>(size))) return true;
    out.resize(start);
    return false;
}

namespace {
// The records of a file turned into new points that no cache holds yet.
struct TReadRecords {
    bool ok = false;
    int count = 0;
    int stamp = 0;
    int milliseconds = 0;
    std::vector<CCachedPointPtr> points;
    // For a cache that was empty: the index made from the points, and what each became.
    std::unique_ptr<CPointIndex> index;
    std::vector<CCachedPointPtr> stored;
};

// Touches nothing but the bytes, the job's systems and new objects, so it may run beside a
// query. With `index` the points are also indexed for a cache that is empty.
TReadRecords ReadRecords(const CDezDbxDatasets* datasets, const uint8_t* data, size_t size, bool index) {
    TReadRecords read;
    const Clock::time_point start = Clock::now();
    bool ok = datasets && data && size >= kPointCacheHeaderSize + 4 &&
              std::strncmp(reinterpret_cast<const char*>(data), kHeader, kPointCacheHeaderSize) == 0;
    read.count = ok ? GetI32(data + kPointCacheHeaderSize) : 0;
    const size_t available = ok ? (size - kPointCacheHeaderSize - 4) / kRecordSize : 0;
    // The count is checked against the bytes before anything is reserved for it.
    if (read.count < 0 || static_cast<size_t>(read.count) > available) ok = false;
    read.stamp = CPointCache::NextLoadStamp(ok);
    if (ok) read.points.reserve(static_cast<size_t>(read.count));
    const uint8_t* at = data + kPointCacheHeaderSize + 4;
    for (int i = 0; ok && i < read.count; ++i, at += kRecordSize) {
        CCachedPointPtr point = ReadRecord(datasets, at);
        if (!point) ok = false;
        else {
            point->SetLoadStamp(read.stamp);
            read.points.push_back(std::move(point));
        }
    }
    read.ok = ok;
    read.milliseconds = MillisecondsSince(start);
    if (ok && index) {
        read.index = std::make_unique<CPointIndex>();
        CPointCache::IndexMany(*read.index, read.points, read.stored);
    }
    return read;
}

// Puts what was read into the cache: points it holds take the file's values, points the
// file lacks go when the cache had points before.
bool AddReadRecords(CPointCache& cache, TReadRecords& read) {
    zul_LogLineW(L"POINT-CACHE   -->   LOAD POINTS FROM FILE %ls; Time=(%d) ms, Count=(%d) pts; ",
                 read.ok ? L"DONE" : L"FAILED", read.milliseconds, read.count);
    if (!read.ok) return false;
    const Clock::time_point adding = Clock::now();
    const int before = cache.GetCount();
    std::vector<CCachedPointPtr> stored;
    if (read.index && cache.AdoptIndex(*read.index))
        stored.swap(read.stored);
    else
        cache.AddMany(read.points, stored);
    for (const CCachedPointPtr& point : stored)
        if (!point || point->GetLoadStamp() != read.stamp)
            zul_AssertFailed(kSource, __LINE__, L"file point not taken");
    if (before > 0) {
        read.points.clear();
        std::vector<int> stale;
        for (int i = 0, n = cache.GetCount(); i < n; ++i)
            if (CCachedPointPtr p = cache.GetAt(i); p && p->GetLoadStamp() != read.stamp) stale.push_back(p->GetId());
        for (int id : stale) cache.Remove(id);
    }
    cache.ClearPending(CPointCache::PartPoints);
    zul_LogLineW(L"POINT-CACHE   -->   SAVE POINTS T0 CACHE %ls; Time=(%d) ms", L"DONE", MillisecondsSince(adding));
    return true;
}
} // namespace

bool LoadPointCacheRecords(VeltraJob* job, CPointCache& cache, const uint8_t* data, size_t size) {
    if (!job || !job->isOpen() || !data) return false;
    TReadRecords read = ReadRecords(job->getDatasets(), data, size, false);
    return AddReadRecords(cache, read);
}

bool LoadPointPlotAttrs(VeltraJob* job, CPointCache& cache) {
    SQLite::CDbConnection* connection = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!connection) return false;
    // Marks are not part of the file's key: one removed since the save must not survive.
    for (int i = 0, n = cache.GetCount(); i < n; ++i)
        if (CCachedPointPtr p = cache.GetAt(i)) p->SetPlotAttrs({-1, -1});
    SQLite::CSqlSelectFoItr rows(*connection);
    if (!rows.open(L"SELECT fkeySoPoint,MarkColor,MarkStyleIndex FROM tblPointPlotAttrs;")) return false;
    for (; !rows.isEof(); rows.moveToNext()) {
        DbCommonTypes::CFieldValues row(3);
        if (!rows.load_row(row)) return false;
        int id = 0, values[2] = {-1, -1};
        bool isNull = true;
        if (!row.getNullableValue(0, id, isNull) || isNull) continue;
        for (int k = 0; k < 2; ++k)
            if (!row.getNullableValue(1 + k, values[k], isNull) || isNull) values[k] = -1;
        if (CCachedPointPtr p = cache.FindById(id)) p->SetPlotAttrs({values[0], values[1]});
    }
    cache.ClearPending(CPointCache::PartPlotAttrs);
    return true;
}

void PackNarrowString(const std::string& text, std::vector<uint8_t>& out) {
    const size_t start = out.size();
    out.resize(start + 12 + text.size());
    PutI32(out.data() + start, kStringSerialType);
    PutI32(out.data() + start + 4, kNarrowText);
    PutI32(out.data() + start + 8, static_cast<int32_t>(text.size()));
    std::memcpy(out.data() + start + 12, text.data(), text.size());
}

bool UnpackString(const uint8_t* data, size_t size, size_t& offset, std::string& text) {
    if (!data || offset > size || size - offset < 12) return false;
    const int32_t type = GetI32(data + offset), kind = GetI32(data + offset + 4), n = GetI32(data + offset + 8);
    if (type != kStringSerialType || (kind != kNarrowText && kind != kWideText) || n < 0) return false;
    const size_t bytes = static_cast<size_t>(n) * (kind == kWideText ? 2 : 1);
    if (size - offset - 12 < bytes) return false;
    const uint8_t* at = data + offset + 12;
    text.clear();
    // A wide key is hex text: its low bytes are the characters.
    for (size_t i = 0; i < static_cast<size_t>(n); ++i) text.push_back(static_cast<char>(kind == kWideText ? at[2 * i] : at[i]));
    offset += 12 + bytes;
    return true;
}

bool ComputePointsDigest(VeltraJob* job, std::string& digest) {
    SQLite::CDbConnection* connection = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!connection) return false;
    // The name as stored: a rename that changes only the letter case must change the key.
    static const CZulString sql =
        L"SELECT hex(md5_agg(keySoPoint,Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType,ExraTypeFlags,"
        L"fkeyLayer)) AS H FROM (SELECT * FROM tblSoPoints WHERE Name NOT LIKE '!%' ORDER BY keySoPoint);";
    SQLite::CSqlSelectFoItr rows(*connection);
    CZulString text;
    if (!rows.open(sql) || rows.isEof() || !rows.getFieldValue(text, 0)) return false;
    digest.clear();
    for (int i = 0; i < text.GetLength(); ++i) digest.push_back(static_cast<char>(text.GetAt(i)));
    return true;
}

namespace {
bool SameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The key stored at the start of the file; false for a missing or unreadable file.
bool StoredKey(const CZulString& path, std::string& key) {
    zul_util::CZulMappedFile file;
    size_t offset = 0;
    return zul_util::FileExists(path) && file.Open(path) && UnpackString(file.GetData(), file.GetSize(), offset, key);
}

void LogSaveSkipped() { zul_LogLineW(L"POINT-CACHE   -->   SAVE TO FILE SKIPPED"); }
} // namespace

namespace {
// A new file of an exact size, mapped for writing. The file is not synced: a file cut short
// by a crash has records of length 0 where its pages are missing and is refused on load.
class CWritableFileMapping {
public:
    CWritableFileMapping() = default;
    ~CWritableFileMapping() { Close(); }
    CWritableFileMapping(const CWritableFileMapping&) = delete;
    CWritableFileMapping& operator=(const CWritableFileMapping&) = delete;

    bool Create(const CZulString& path, size_t size) {
        const std::string target = zul_util::ToUtf8Path(path);
        m_fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_fd < 0 || size == 0 || ::ftruncate(m_fd, static_cast<off_t>(size)) != 0) return false;
        void* data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (data == MAP_FAILED) return false;
        m_data = static_cast<uint8_t*>(data);
        m_size = size;
        return true;
    }
    uint8_t* data() const { return m_data; }
    // False when the mapping or the file does not close cleanly.
    bool Close() {
        bool ok = true;
        if (m_data) ok = ::munmap(m_data, m_size) == 0;
        if (m_fd >= 0) ok = ::close(m_fd) == 0 && ok;
        m_data = nullptr;
        m_fd = -1;
        return ok;
    }

private:
    int m_fd = -1;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};
} // namespace

namespace {
// Header, count and records into a new file with room for a key of `keyBytes` in front,
// which is written later.
bool WriteRecordsFile(const CDezDbxDatasets* datasets, const CPointCache& cache, const CZulString& path,
                      size_t keyBytes, int64_t size) {
    CWritableFileMapping file;
    bool ok = file.Create(path, keyBytes + static_cast<size_t>(size)) &&
              WriteRecords(datasets, cache, file.data() + keyBytes, static_cast<size_t>(size));
    return file.Close() && ok;
}

bool WriteKey(const CZulString& path, const std::vector<uint8_t>& key) {
    const int fd = ::open(zul_util::ToUtf8Path(path).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::pwrite(fd, key.data(), key.size(), 0) == static_cast<ssize_t>(key.size());
    return ::close(fd) == 0 && ok;
}

void DeleteIfThere(const CZulString& path) {
    if (zul_util::FileExists(path)) zul_util::DeleteFile(path, true);
}
} // namespace

bool SavePointCacheFile(VeltraJob* job) {
    const Clock::time_point start = Clock::now();
    CZulString path;
    if (!job || job->getPointCacheFilePath(path).IsEmpty()) return false;
    std::shared_ptr<CPointCache> cache = job->getPointCache();
    int64_t size = 0;
    // A cache whose points part never finished holds only some of the points; a file of
    // them would be trusted under the table's key and hide the rest.
    const bool complete = cache && !cache->IsPending(CPointCache::PartPoints) && cache->GetCount() > 0 &&
                          EstimatePointCacheFileSize(cache.get(), size);
    // The records go into a new file beside the old one on a second thread while this one
    // asks the table for its key; the key's place in front is left for a key of 32
    // characters, the length every non-empty key has.
    const CZulString fresh = path + L".new";
    const size_t usualKey = 12 + 32;
    const CDezDbxDatasets* datasets = job->isOpen() ? job->getDatasets() : nullptr;
    std::future<bool> writing;
    if (complete && datasets && zul_util::CreateDirectory(zul_util::GetFolder(path))) {
        try {
            writing = std::async(std::launch::async, WriteRecordsFile, datasets, std::cref(*cache), fresh, usualKey,
                                 size);
        } catch (const std::system_error&) {
            // No second thread: the records are written after the key.
        }
    }
    std::string digest, stored;
    const bool keyed = ComputePointsDigest(job, digest);
    const bool written = writing.valid() && writing.get();
    const bool current = keyed && StoredKey(path, stored) && SameKey(stored, digest);
    if (!keyed || current || !complete) {
        DeleteIfThere(fresh);
        LogSaveSkipped();
        return current;
    }
    std::vector<uint8_t> key;
    PackNarrowString(digest, key);
    bool ok = written && key.size() == usualKey;
    if (!ok) {
        DeleteIfThere(fresh);
        if (!zul_util::CreateDirectory(zul_util::GetFolder(path))) {
            LogSaveSkipped();
            return false;
        }
        ok = WriteRecordsFile(datasets, *cache, fresh, key.size(), size);
    }
    // Written whole or not at all; a failed save leaves no file that could be trusted.
    ok = ok && WriteKey(fresh, key) &&
         ::rename(zul_util::ToUtf8Path(fresh).c_str(), zul_util::ToUtf8Path(path).c_str()) == 0;
    if (!ok) {
        DeleteIfThere(fresh);
        DeleteIfThere(path);
    }
    zul_LogLineW(L"POINT-CACHE   -->   SAVE TO FILE %ls; Time=(%d) ms", ok ? L"DONE" : L"FAILED",
                 MillisecondsSince(start));
    return ok;
}

bool LoadPointCacheFile(VeltraJob* job) {
    CZulString path;
    if (!job || zul_util::GetFileName(job->getPointCacheFilePath(path)).IsEmpty()) return false;
    CZulString old;
    if (!zul_util::FileExists(path) && zul_util::FileExists(job->getOldPointCacheFilePath(old))) {
        if (!zul_util::CreateDirectory(zul_util::GetFolder(path)) || !zul_util::MoveFile(old, path)) return false;
    }
    const Clock::time_point start = Clock::now();
    zul_util::CZulMappedFile file;
    if (!zul_util::FileExists(path) || !file.Open(path)) return false;
    bool ok = false;
    if (file.GetSize() > 0) {
        std::string digest, stored;
        size_t offset = 0;
        std::shared_ptr<CPointCache> cache = job->getPointCache();
        const size_t size = static_cast<size_t>(file.GetSize());
        const bool unpacked = cache && UnpackString(file.GetData(), size, offset, stored);
        // The records are read on a second thread while this one asks the table for its key;
        // nothing reaches the cache before the key matched.
        const CDezDbxDatasets* datasets = job->getDatasets();
        const uint8_t* records = file.GetData() + offset;
        std::future<TReadRecords> reading;
        if (unpacked) {
            try {
                reading = std::async(std::launch::async, ReadRecords, datasets, records, size - offset,
                                     cache->GetCount() == 0);
            } catch (const std::system_error&) {
                // No second thread: the records are read after the key.
            }
        }
        const bool threaded = reading.valid();
        const bool keyed = ComputePointsDigest(job, digest);
        TReadRecords read = threaded ? reading.get() : TReadRecords();
        if (!keyed) return false;
        if (unpacked && SameKey(stored, digest)) {
            if (!threaded) read = ReadRecords(datasets, records, size - offset, false);
            ok = AddReadRecords(*cache, read);
        }
    }
    zul_LogLineW(L"POINT-CACHE   -->   LOADED FROM FILE %ls; Time=(%d) ms", ok ? L"DONE" : L"FAILED",
                 MillisecondsSince(start));
    return ok;
}
} // namespace Jox
