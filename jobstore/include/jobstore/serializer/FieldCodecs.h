// Fields that hold more than one scalar: arrays of fixed-size element records, a group of
// four bytes, a map of byte keys to flags and the older antenna record. Each becomes one
// binary field.
//
// Array field: the 32-bit tag 100, the 32-bit element size, then the element images; an
// empty array is a field of zero bytes. Element images are built member by member,
// little-endian, each member at its natural alignment, texts as UTF-16 code units with a
// terminating zero, padding bytes written as zero.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/styles/StyleSubRecords.h"

namespace zul_serializer {

constexpr int32_t kArrayFormatTag = 100;
constexpr int32_t kAntennaConvertedTag = 103;

// ---- element records ----

// 32-bit integer and 16-bit integer.
struct EntryIntShort {
    int32_t value = 0;
    int16_t value2 = 0;
    friend bool operator==(const EntryIntShort&, const EntryIntShort&) = default;
};

// Eight opaque bytes.
struct EntryBytes8 {
    std::array<uint8_t, 8> bytes{};
    friend bool operator==(const EntryBytes8&, const EntryBytes8&) = default;
};

// A path of at most 260 units and a flag.
struct PathFlagEntry {
    zul_text::CZulString path;
    uint8_t flag = 0;
    friend bool operator==(const PathFlagEntry&, const PathFlagEntry&) = default;
};

// A path, three integers and a flag.
struct PathValuesEntry {
    zul_text::CZulString path;
    std::array<int32_t, 3> values{};
    uint8_t flag = 0;
    friend bool operator==(const PathValuesEntry&, const PathValuesEntry&) = default;
};

// Two paths and a flag.
struct PathPairEntry {
    zul_text::CZulString path1;
    zul_text::CZulString path2;
    uint8_t flag = 0;
    friend bool operator==(const PathPairEntry&, const PathPairEntry&) = default;
};

// The style's caster login is the element record itself.
using CasterLogin = ::CasterLogin;

// One item of a stake report: id, caption (53 units), value, second text, shown flag and
// position in the report.
struct StakeReportItem {
    int32_t itemId = 0;
    zul_text::CZulString caption;
    int32_t value = 0;
    zul_text::CZulString text2;
    int32_t shown = 1;
    int32_t position = 0;
    friend bool operator==(const StakeReportItem&, const StakeReportItem&) = default;
};

// ---- element images ----

// ElementImage<T>::size, encode (into zeroed bytes; false when a text does not fit) and
// decode (false when a text is not valid UTF-16).
template <class T>
struct ElementImage;

#define ZUL_DECLARE_ELEMENT_IMAGE(T, bytes) \
    template <> \
    struct ElementImage<T> { \
        static constexpr int size = bytes; \
        static bool encode(const T& element, uint8_t* out); \
        static bool decode(const uint8_t* in, T& element); \
    };

ZUL_DECLARE_ELEMENT_IMAGE(::RadioLinkEntry, 42)
ZUL_DECLARE_ELEMENT_IMAGE(EntryIntShort, 8)
ZUL_DECLARE_ELEMENT_IMAGE(EntryBytes8, 8)
ZUL_DECLARE_ELEMENT_IMAGE(PathFlagEntry, 524)
ZUL_DECLARE_ELEMENT_IMAGE(PathValuesEntry, 540)
ZUL_DECLARE_ELEMENT_IMAGE(CasterLogin, 1028)
ZUL_DECLARE_ELEMENT_IMAGE(PathPairEntry, 1046)
ZUL_DECLARE_ELEMENT_IMAGE(StakeReportItem, 232)
#undef ZUL_DECLARE_ELEMENT_IMAGE

// Reports of a damaged array field, by the check that failed.
enum EArrayFault { ARRAY_SHORT = 319, ARRAY_TAG = 326, ARRAY_ELEMENT_SIZE = 333 };
void ReportArrayFault(EArrayFault fault);
bool EncodeArrayHeader(int elementSize, int count, std::vector<uint8_t>& bytes);

template <class T>
bool putArray(IFieldsStore& store, int id, const std::vector<T>& elements) {
    if (elements.empty()) return store.putBinary(id, nullptr, 0);
    constexpr int size = ElementImage<T>::size;
    std::vector<uint8_t> bytes;
    if (!EncodeArrayHeader(size, static_cast<int>(elements.size()), bytes)) return false;
    size_t offset = 8;
    for (const T& element : elements) {
        if (!ElementImage<T>::encode(element, bytes.data() + offset)) return false;
        offset += size;
    }
    return store.putBinary(id, bytes.data(), static_cast<int>(bytes.size()));
}

template <class T>
bool getArray(IFieldsStore& store, int id, std::vector<T>& elements) {
    elements.clear();
    std::vector<uint8_t> bytes;
    if (!store.getBinary(id, bytes)) return false;
    if (bytes.empty()) return true;
    constexpr int size = ElementImage<T>::size;
    if (bytes.size() < 8) return ReportArrayFault(ARRAY_SHORT), false;
    auto load = [&](size_t at) {
        return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    if (load(0) != kArrayFormatTag) return ReportArrayFault(ARRAY_TAG), false;
    if (load(4) != size) return ReportArrayFault(ARRAY_ELEMENT_SIZE), false;
    const size_t count = (bytes.size() - 8) / size;
    std::vector<T> read(count);
    for (size_t i = 0; i < count; ++i) {
        if (!ElementImage<T>::decode(bytes.data() + 8 + i * size, read[i])) return false;
    }
    elements = std::move(read);
    return true;
}

bool putBytes4(IFieldsStore& store, int id, const std::array<uint8_t, 4>& bytes);
bool getBytes4(IFieldsStore& store, int id, std::array<uint8_t, 4>& bytes);
bool putFlagMap(IFieldsStore& store, int id, const std::map<uint8_t, bool>& flags);
bool getFlagMap(IFieldsStore& store, int id, std::map<uint8_t, bool>& flags);
bool putAntennaMarker(IFieldsStore& store, int id, const ::LegacyAntennaRecord& antenna);
bool getAntenna(IFieldsStore& store, int id, ::LegacyAntennaRecord& antenna);
// The versioned antenna reader: false for fewer than 4 bytes or a layout it cannot read
// (the record is then left as it was); tag 103 marks the record converted.
bool readStoredAntenna(::LegacyAntennaRecord& antenna, const uint8_t* bytes, size_t size);

// ---- codecs: what a generated field table names for a binary member ----

template <class T>
struct ListCodec {
    using value_type = std::vector<T>;
    static bool write(IFieldsStore& s, int id, const value_type& v) { return putArray(s, id, v); }
    static bool read(IFieldsStore& s, int id, value_type& v) { return getArray(s, id, v); }
    static bool equal(const value_type& a, const value_type& b) { return a == b; }
    static void assign(value_type& saved, const value_type& current) {
        if (&saved != &current) saved = current;
    }
};

struct Bytes4Codec {
    using value_type = std::array<uint8_t, 4>;
    static bool write(IFieldsStore& s, int id, const value_type& v) { return putBytes4(s, id, v); }
    static bool read(IFieldsStore& s, int id, value_type& v) { return getBytes4(s, id, v); }
    static bool equal(const value_type& a, const value_type& b) { return a == b; }
    static void assign(value_type& saved, const value_type& current) { saved = current; }
};

struct FlagMapCodec {
    using value_type = std::map<uint8_t, bool>;
    static bool write(IFieldsStore& s, int id, const value_type& v) { return putFlagMap(s, id, v); }
    static bool read(IFieldsStore& s, int id, value_type& v) { return getFlagMap(s, id, v); }
    static bool equal(const value_type& a, const value_type& b) { return a == b; }
    static void assign(value_type& saved, const value_type& current) {
        if (&saved != &current) saved = current;
    }
};

// Only the converted mark is stored, so only that mark decides whether to write.
// The SBAS PRN selection: a map of PRN to flag, kept by the style as sorted unique pairs.
struct SbasPrnCodec {
    using value_type = std::vector<::GnssEngineEntry>;
    static bool write(IFieldsStore& s, int id, const value_type& v);
    static bool read(IFieldsStore& s, int id, value_type& v);
    static bool equal(const value_type& a, const value_type& b) { return a == b; }
    static void assign(value_type& saved, const value_type& current) {
        if (&saved != &current) saved = current;
    }
};

struct AntennaCodec {
    using value_type = ::LegacyAntennaRecord;
    static bool write(IFieldsStore& s, int id, const value_type& v) { return putAntennaMarker(s, id, v); }
    static bool read(IFieldsStore& s, int id, value_type& v) { return getAntenna(s, id, v); }
    static bool equal(const value_type& a, const value_type& b) { return a.migrated == b.migrated; }
    static void assign(value_type& saved, const value_type& current) { saved = current; }
};

} // namespace zul_serializer
