// The 298-byte header that the machine-control files share: a 16-byte signature, the
// version, a 33-unit name and a directory of 20 entries of 10 bytes from offset 98.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rd3_bytes.h"
#include "tarvogeom/road/CGeoTemplate.h"

namespace mc_header {

inline constexpr uint32_t kSize = 298;
inline constexpr uint32_t kDirOffset = 98;
inline constexpr uint16_t kEntries = 20;

// Signature, version 1.minor, the name cut to 32 units, 20 unused directory entries.
inline void Put(uint8_t* h, const char* signature, uint32_t minor, const wchar_t* name) {
    std::memcpy(h, signature, std::min<size_t>(std::strlen(signature), 16));
    rd3_bytes::PutU32(h + 16, 1);
    rd3_bytes::PutU32(h + 20, minor);
    rd3_bytes::PutU16(h + 28, GEO_NAME_UNITS);
    char16_t field[GEO_NAME_UNITS];
    geo_SetNameField(field, name);
    for (int i = 0; i < GEO_NAME_UNITS; ++i) rd3_bytes::PutU16(h + 30 + 2 * i, field[i]);
    rd3_bytes::PutU16(h + 96, kEntries);
}

// The checks of the header reader on an image: the signature as a zero-terminated text, a
// name capacity of 33 and at most 20 directory entries, all inside the image.
inline bool Ok(const uint8_t* data, size_t size, const char* signature) {
    if (!data || size < kDirOffset) return false;
    char stored[17] = {};
    std::memcpy(stored, data, 16);
    if (std::strcmp(stored, signature) != 0 || rd3_bytes::GetU16(data + 28) != GEO_NAME_UNITS) return false;
    const uint32_t entries = rd3_bytes::GetU16(data + 96);
    return entries <= kEntries && size >= kDirOffset + 10u * entries;
}

inline zul_text::CZulStringT<wchar_t> Name(const uint8_t* data) {
    char16_t field[GEO_NAME_UNITS];
    for (int i = 0; i < GEO_NAME_UNITS; ++i) field[i] = rd3_bytes::GetU16(data + 30 + 2 * i);
    field[GEO_NAME_UNITS - 1] = 0;
    return geo_NameFieldText(field);
}

} // namespace mc_header
