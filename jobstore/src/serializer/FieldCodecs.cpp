// Binary images of the array, byte-group, flag-map and antenna fields.
#include "jobstore/serializer/FieldCodecs.h"

#include <cstring>

#include "baseutil/zul_trace.h"

namespace zul_serializer {

namespace {

constexpr const char* kSource = "IFieldsStore";

constexpr int AlignUp(int offset, int alignment) { return (offset + alignment - 1) / alignment * alignment; }

void PutU8(uint8_t* p, uint8_t v) { p[0] = v; }
void PutI16(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u & 0xFF);
    p[1] = static_cast<uint8_t>(u >> 8);
}
void PutI32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }
int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// A text field of `units` UTF-16 units, the last one always the terminator.
bool PutText(uint8_t* p, int units, const zul_text::CZulString& text) {
    const std::u16string u = zul_text::ToUtf16(text);
    if (u.size() >= static_cast<size_t>(units)) {
        zul_AssertFailed(kSource, __LINE__, L"text too long for its element field");
        return false;
    }
    for (size_t i = 0; i < u.size(); ++i) {
        p[2 * i] = static_cast<uint8_t>(u[i] & 0xFF);
        p[2 * i + 1] = static_cast<uint8_t>(u[i] >> 8);
    }
    return true;
}

bool GetText(const uint8_t* p, int units, zul_text::CZulString& text) {
    std::u16string u;
    for (int i = 0; i < units; ++i) {
        const char16_t c = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
        if (c == 0) break;
        u.push_back(c);
    }
    if (zul_text::FromUtf16(u, text)) return true;
    zul_AssertFailed(kSource, __LINE__, L"element text is not valid UTF-16");
    return false;
}

// Offsets of every element record, laid out as the device lays them out in memory.
namespace radio {
constexpr int kText = 0, kValue = kText + 2 * 20, kEnd = AlignUp(kValue + 1, 2);
}
namespace intshort {
constexpr int kValue = 0, kValue2 = kValue + 4, kEnd = AlignUp(kValue2 + 2, 4);
}
namespace pathflag {
constexpr int kPath = 0, kFlag = kPath + 2 * 261, kEnd = AlignUp(kFlag + 1, 2);
}
namespace pathvalues {
constexpr int kPath = 0, kValues = AlignUp(kPath + 2 * 261, 4), kFlag = kValues + 3 * 4, kEnd = AlignUp(kFlag + 1, 4);
}
namespace caster {
constexpr int kAddress = 0, kPort = AlignUp(kAddress + 2 * 256, 4), kLogin = kPort + 4, kPassword = kLogin + 2 * 128,
              kEnd = kPassword + 2 * 128;
}
namespace pathpair {
constexpr int kPath1 = 0, kPath2 = kPath1 + 2 * 261, kFlag = kPath2 + 2 * 261, kEnd = AlignUp(kFlag + 1, 2);
}
namespace stakeitem {
constexpr int kId = 0, kCaption = kId + 4, kValue = AlignUp(kCaption + 2 * 54, 4), kText2 = kValue + 4,
              kShown = AlignUp(kText2 + 2 * 54, 4), kPosition = kShown + 4, kEnd = kPosition + 4;
}

static_assert(radio::kEnd == ElementImage<::RadioLinkEntry>::size);
static_assert(intshort::kEnd == ElementImage<EntryIntShort>::size);
static_assert(8 == ElementImage<EntryBytes8>::size);
static_assert(pathflag::kEnd == ElementImage<PathFlagEntry>::size);
static_assert(pathvalues::kEnd == ElementImage<PathValuesEntry>::size);
static_assert(caster::kEnd == ElementImage<CasterLogin>::size);
static_assert(pathpair::kEnd == ElementImage<PathPairEntry>::size);
static_assert(stakeitem::kEnd == ElementImage<StakeReportItem>::size);

} // namespace

bool ElementImage<::RadioLinkEntry>::encode(const ::RadioLinkEntry& e, uint8_t* out) {
    PutU8(out + radio::kValue, e.value);
    return PutText(out + radio::kText, 20, e.text);
}
bool ElementImage<::RadioLinkEntry>::decode(const uint8_t* in, ::RadioLinkEntry& e) {
    e.value = in[radio::kValue];
    return GetText(in + radio::kText, 20, e.text);
}

bool ElementImage<EntryIntShort>::encode(const EntryIntShort& e, uint8_t* out) {
    PutI32(out + intshort::kValue, e.value);
    PutI16(out + intshort::kValue2, e.value2);
    return true;
}
bool ElementImage<EntryIntShort>::decode(const uint8_t* in, EntryIntShort& e) {
    e.value = GetI32(in + intshort::kValue);
    e.value2 = GetI16(in + intshort::kValue2);
    return true;
}

bool ElementImage<EntryBytes8>::encode(const EntryBytes8& e, uint8_t* out) {
    std::memcpy(out, e.bytes.data(), e.bytes.size());
    return true;
}
bool ElementImage<EntryBytes8>::decode(const uint8_t* in, EntryBytes8& e) {
    std::memcpy(e.bytes.data(), in, e.bytes.size());
    return true;
}

bool ElementImage<PathFlagEntry>::encode(const PathFlagEntry& e, uint8_t* out) {
    PutU8(out + pathflag::kFlag, e.flag);
    return PutText(out + pathflag::kPath, 261, e.path);
}
bool ElementImage<PathFlagEntry>::decode(const uint8_t* in, PathFlagEntry& e) {
    e.flag = in[pathflag::kFlag];
    return GetText(in + pathflag::kPath, 261, e.path);
}

bool ElementImage<PathValuesEntry>::encode(const PathValuesEntry& e, uint8_t* out) {
    for (int i = 0; i < 3; ++i) PutI32(out + pathvalues::kValues + 4 * i, e.values[static_cast<size_t>(i)]);
    PutU8(out + pathvalues::kFlag, e.flag);
    return PutText(out + pathvalues::kPath, 261, e.path);
}
bool ElementImage<PathValuesEntry>::decode(const uint8_t* in, PathValuesEntry& e) {
    for (int i = 0; i < 3; ++i) e.values[static_cast<size_t>(i)] = GetI32(in + pathvalues::kValues + 4 * i);
    e.flag = in[pathvalues::kFlag];
    return GetText(in + pathvalues::kPath, 261, e.path);
}

bool ElementImage<CasterLogin>::encode(const CasterLogin& e, uint8_t* out) {
    PutI32(out + caster::kPort, e.port);
    return PutText(out + caster::kAddress, 256, e.address) && PutText(out + caster::kLogin, 128, e.login) &&
           PutText(out + caster::kPassword, 128, e.password);
}
bool ElementImage<CasterLogin>::decode(const uint8_t* in, CasterLogin& e) {
    e.port = GetI32(in + caster::kPort);
    return GetText(in + caster::kAddress, 256, e.address) && GetText(in + caster::kLogin, 128, e.login) &&
           GetText(in + caster::kPassword, 128, e.password);
}

bool ElementImage<PathPairEntry>::encode(const PathPairEntry& e, uint8_t* out) {
    PutU8(out + pathpair::kFlag, e.flag);
    return PutText(out + pathpair::kPath1, 261, e.path1) && PutText(out + pathpair::kPath2, 261, e.path2);
}
bool ElementImage<PathPairEntry>::decode(const uint8_t* in, PathPairEntry& e) {
    e.flag = in[pathpair::kFlag];
    return GetText(in + pathpair::kPath1, 261, e.path1) && GetText(in + pathpair::kPath2, 261, e.path2);
}

bool ElementImage<StakeReportItem>::encode(const StakeReportItem& e, uint8_t* out) {
    PutI32(out + stakeitem::kId, e.itemId);
    PutI32(out + stakeitem::kValue, e.value);
    PutI32(out + stakeitem::kShown, e.shown);
    PutI32(out + stakeitem::kPosition, e.position);
    return PutText(out + stakeitem::kCaption, 54, e.caption) && PutText(out + stakeitem::kText2, 54, e.text2);
}
bool ElementImage<StakeReportItem>::decode(const uint8_t* in, StakeReportItem& e) {
    e.itemId = GetI32(in + stakeitem::kId);
    e.value = GetI32(in + stakeitem::kValue);
    e.shown = GetI32(in + stakeitem::kShown);
    e.position = GetI32(in + stakeitem::kPosition);
    return GetText(in + stakeitem::kCaption, 54, e.caption) && GetText(in + stakeitem::kText2, 54, e.text2);
}

void ReportArrayFault(EArrayFault fault) { zul_AssertFailed(kSource, static_cast<int>(fault), L""); }

bool EncodeArrayHeader(int elementSize, int count, std::vector<uint8_t>& bytes) {
    const int64_t total = 8 + static_cast<int64_t>(elementSize) * count;
    if (count < 0 || total > INT32_MAX) {
        zul_AssertFailed(kSource, __LINE__, L"array too large for one field");
        return false;
    }
    bytes.assign(static_cast<size_t>(total), 0);
    PutI32(bytes.data(), kArrayFormatTag);
    PutI32(bytes.data() + 4, elementSize);
    return true;
}

bool putBytes4(IFieldsStore& store, int id, const std::array<uint8_t, 4>& bytes) {
    return store.putBinary(id, bytes.data(), 4);
}

bool getBytes4(IFieldsStore& store, int id, std::array<uint8_t, 4>& bytes) {
    std::vector<uint8_t> value;
    if (!store.getBinary(id, value)) return false;
    if (value.size() > bytes.size()) return false;
    std::memcpy(bytes.data(), value.data(), value.size());
    return true;
}

bool putFlagMap(IFieldsStore& store, int id, const std::map<uint8_t, bool>& flags) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * flags.size());
    for (const auto& [key, on] : flags) {
        bytes.push_back(key);
        bytes.push_back(on ? 1 : 0);
    }
    return store.putBinary(id, bytes.data(), static_cast<int>(bytes.size()));
}

bool getFlagMap(IFieldsStore& store, int id, std::map<uint8_t, bool>& flags) {
    std::vector<uint8_t> bytes;
    if (!store.getBinary(id, bytes)) return false;
    flags.clear();
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) flags[bytes[i]] = bytes[i + 1] != 0;
    return true;
}

bool putAntennaMarker(IFieldsStore& store, int id, const ::LegacyAntennaRecord&) {
    uint8_t bytes[4];
    PutI32(bytes, kAntennaConvertedTag);
    return store.putBinary(id, bytes, 4);
}

bool getAntenna(IFieldsStore& store, int id, ::LegacyAntennaRecord& antenna) {
    std::vector<uint8_t> bytes;
    if (!store.getBinary(id, bytes)) return false;
    return readStoredAntenna(antenna, bytes.data(), bytes.size());
}

bool readStoredAntenna(::LegacyAntennaRecord& antenna, const uint8_t* bytes, size_t size) {
    if (size < 4) return false;
    const int32_t tag = GetI32(bytes);
    if (tag == kAntennaConvertedTag) {
        antenna.migrated = 1;
        return true;
    }
    if (tag >= 100 && tag <= 102) {
        // The pre-conversion layouts carry data this build cannot read; keep the record.
        zul_AssertFailed(kSource, __LINE__, L"older antenna layout not readable");
        return false;
    }
    return true;
}

} // namespace zul_serializer

namespace zul_serializer {

bool SbasPrnCodec::write(IFieldsStore& s, int id, const value_type& v) {
    std::map<uint8_t, bool> flags;
    for (const ::GnssEngineEntry& e : v) flags[e.a] = e.b != 0;
    return putFlagMap(s, id, flags);
}

bool SbasPrnCodec::read(IFieldsStore& s, int id, value_type& v) {
    std::map<uint8_t, bool> flags;
    if (!getFlagMap(s, id, flags)) return false;
    v.clear();
    for (const auto& [prn, on] : flags) v.push_back({prn, static_cast<uint8_t>(on ? 1 : 0)});
    return true;
}

} // namespace zul_serializer
