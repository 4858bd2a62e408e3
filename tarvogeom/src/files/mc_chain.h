// Reading and writing the header and the block chains of the machine-control files on a
// file image held in memory. Every size taken from a file is checked before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarvogeom/files/mc_file.h"

namespace mc_chain {

// The whole file, opened with shared reading; false when it cannot be read or passes 2 GB.
bool LoadImage(const wchar_t* path, std::string& image);

// The prefix and the directory: the signature as a zero-terminated text, a name field of
// exactly 33 units and at most 20 directory entries, all inside the image.
bool ReadHeader(const uint8_t* data, size_t size, const char* signature, mcfile_Header& header);

// Signature, version, name cut to 32 units, name length 33, directory count 20.
void PutHeader(uint8_t* h, const char* signature, uint32_t major, uint32_t minor,
               const zul_text::CZulStringT<wchar_t>& name);
void PutDirectory(uint8_t* h, const mcfile_DirEntry (&dir)[MCFILE_DIR_ENTRIES]);

// The first directory entry of the kind, or null.
const mcfile_DirEntry* FindChain(const mcfile_Header& header, uint16_t blockType);

struct TChain {
    uint16_t capacity = 0;   // of the first block: the divisor of references
    uint32_t recordSize = 0; // stride of the records as stored
    std::vector<const uint8_t*> records;
};

// Walks a chain from its first block. Each block must carry the kind's type, a count from
// 1 to its capacity and records of at least minRecord bytes inside the image; the walk
// stops with failure once it would pass maxRecords, so a cycle cannot run on.
bool ReadChain(const uint8_t* data, size_t size, const mcfile_DirEntry& entry, uint16_t blockType,
               uint32_t minRecord, uint32_t maxRecords, TChain& chain);

// Record index of a reference, or -1 when it is empty; false when it lies outside the chain.
bool Resolve(const mcfile_Ref& ref, const TChain& chain, int64_t& index);

mcfile_Ref GetRef(const uint8_t* p);
void PutRef(uint8_t* p, const mcfile_Ref& ref);

// Fixed text slots: at most units - 1 UTF-16 units and zeros; a surrogate pair is never cut.
void PutText(uint8_t* p, const zul_text::CZulStringT<wchar_t>& text, uint32_t units);
zul_text::CZulStringT<wchar_t> GetText(const uint8_t* p, uint32_t units);
// The length in UTF-16 units, as pools and limits count it.
size_t Utf16Length(const zul_text::CZulStringT<wchar_t>& text);

// Builds the blocks of a file: records go to one buffer per kind, and a full buffer is
// appended to the image as a block linked to the kind's previous one.
class CChainWriter {
public:
    CChainWriter(std::string& image, mcfile_DirEntry (&dir)[MCFILE_DIR_ENTRIES], uint16_t capacity);

    int AddKind(uint16_t blockType, uint16_t recordSize, bool referenced);
    // False when a referenced kind would pass the 65,534 blocks a reference can name.
    bool Append(int kind, const uint8_t* record, mcfile_Ref* ref);
    bool Flush(int kind);
    uint32_t Count(int kind) const { return kinds[kind].total; }

private:
    struct TKind {
        uint16_t blockType;
        uint16_t recordSize;
        bool referenced;
        std::vector<uint8_t> buffer;
        uint16_t filled = 0;
        uint32_t total = 0;
        uint32_t lastBlock = MCFILE_LAST;
        bool entered = false;
    };
    std::string& image;
    mcfile_DirEntry (&dir)[MCFILE_DIR_ENTRIES];
    uint16_t capacity;
    std::vector<TKind> kinds;
};

} // namespace mc_chain
