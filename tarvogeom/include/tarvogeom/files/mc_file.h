// What every machine-control data file shares: the header prefix, the directory of record
// chains, the 18-byte block header and the 6-byte record reference.
#pragma once

#include <cstddef>
#include <cstdint>

#include "baseutil/zul_string.h"

inline constexpr uint32_t MCFILE_NAME_UNITS = 33;    // 32 characters and the terminator
inline constexpr uint32_t MCFILE_DIR_OFFSET = 98;
inline constexpr uint32_t MCFILE_DIR_ENTRIES = 20;
inline constexpr uint32_t MCFILE_TAIL_OFFSET = 298;  // after a full directory
inline constexpr uint32_t MCFILE_BLOCK_HEADER = 18;
inline constexpr uint32_t MCFILE_LAST = 0xFFFFFFFEu; // next/previous of an end block
inline constexpr uint16_t MCFILE_NO_BLOCK = 0xFFFE;  // block number of an empty reference
inline constexpr uint32_t MCFILE_MAX_BLOCKS = 65534; // blocks a referenced kind may hold

// A file's version as one decimal number: 1.7 gives 1.07.
double FileVersionNumber(uint32_t major, uint32_t minor);

struct mcfile_DirEntry {
    uint16_t blockType = 0;
    uint32_t headerSize = 0;
    uint32_t firstBlock = 0;
};

struct mcfile_Header {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t kind = 0;
    zul_text::CZulStringT<wchar_t> name;
    uint16_t dirCount = 0;
    mcfile_DirEntry dir[MCFILE_DIR_ENTRIES];
    size_t tailOffset = 0; // where the kind's own fields start
};

struct mcfile_Ref {
    uint16_t blockType = 0;
    uint16_t block = MCFILE_NO_BLOCK;
    uint16_t slot = 0;
    bool IsEmpty() const { return blockType == 0 || block == MCFILE_NO_BLOCK; }
};
