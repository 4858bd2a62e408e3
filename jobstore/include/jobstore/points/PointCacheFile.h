// The point cache file beside the job: the key of the point table it was written for, the
// header, the count and one 224-byte record per cached point. A file is trusted only while
// its key equals the point table's digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VeltraJob;

namespace Jox {

class CPointCache;

constexpr int kPointCacheRecordLength = 220;
constexpr int kPointCacheHeaderSize = 50;
constexpr int kPointCacheNameUnits = 54;

// Bytes of header, count and records of the cache (no key); false without a cache.
bool EstimatePointCacheFileSize(const CPointCache* cache, int64_t& size);
// Appends header, count and records; false (nothing usable) when a point cannot be written:
// a name above 54 units or a system outside the job's list.
bool SavePointCacheRecords(VeltraJob* job, const CPointCache& cache, std::vector<uint8_t>& out);
// The same into a buffer of exactly the estimated size.
bool SavePointCacheRecords(VeltraJob* job, const CPointCache& cache, uint8_t* out, size_t size);
// Reads header, count and records from the bytes after the key into the cache. Any bad
// header, record length, system key or a count beyond the bytes fails with the cache as it
// was. Points the file does not hold leave a cache that had points before.
bool LoadPointCacheRecords(VeltraJob* job, CPointCache& cache, const uint8_t* data, size_t size);
// The plot-attribute part of the fill: every mark reset, then the table's rows applied.
bool LoadPointPlotAttrs(VeltraJob* job, CPointCache& cache);

// The packed key: int32 15, int32 11, int32 length, then the narrow characters. Reading
// also takes kind 12 (UTF-16 units). The offset moves past the key.
void PackNarrowString(const std::string& text, std::vector<uint8_t>& out);
bool UnpackString(const uint8_t* data, size_t size, size_t& offset, std::string& text);

// Upper-case hex MD5 over the visible point rows in id order; empty text for no rows.
// False when the job is not open or the query fails.
bool ComputePointsDigest(VeltraJob* job, std::string& digest);
// Writes the file for the job's cache unless the file on disk already carries the digest.
bool SavePointCacheFile(VeltraJob* job);
// Fills the job's cache from the file when its key equals the digest; false otherwise.
bool LoadPointCacheFile(VeltraJob* job);

} // namespace Jox
