// The common header, directory and block chains of the machine-control files.
#include "mc_chain.h"

#include <cmath>
#include <cstring>
#include <set>

#include "../road/rd3_bytes.h"
#include "baseutil/zul_file.h"

using namespace rd3_bytes;
using WString = zul_text::CZulStringT<wchar_t>;

double FileVersionNumber(uint32_t major, uint32_t minor) {
    return std::floor(100.0 * major + minor + 0.1) / 100.0;
}

namespace mc_chain {

bool LoadImage(const wchar_t* path, std::string& image) {
    zul_util::CZulFile file;
    if (!path || !file.Open(path, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ)) return false;
    const int64_t length = file.GetLength();
    if (length < 0 || length >= (int64_t(1) << 31)) return false;
    image.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(image.data(), static_cast<unsigned>(length)) == length;
}

bool ReadHeader(const uint8_t* data, size_t size, const char* signature, mcfile_Header& header) {
    if (!data || size < 30) return false;
    char stored[17] = {};
    std::memcpy(stored, data, 16);
    if (std::strcmp(stored, signature) != 0) return false;
    // Only the layout the writers produce: other name lengths would shift everything after.
    if (GetU16(data + 28) != MCFILE_NAME_UNITS || size < 30 + 2 * (MCFILE_NAME_UNITS + 1)) return false;
    header.major = GetU32(data + 16);
    header.minor = GetU32(data + 20);
    header.kind = GetU32(data + 24);
    header.name = GetText(data + 30, MCFILE_NAME_UNITS);
    header.dirCount = GetU16(data + 96);
    if (header.dirCount > MCFILE_DIR_ENTRIES || size < MCFILE_DIR_OFFSET + 10u * header.dirCount) return false;
    for (auto& entry : header.dir) entry = {};
    for (uint16_t n = 0; n < header.dirCount; ++n) {
        const uint8_t* e = data + MCFILE_DIR_OFFSET + 10 * n;
        header.dir[n] = {GetU16(e), GetU32(e + 2), GetU32(e + 6)};
    }
    header.tailOffset = MCFILE_DIR_OFFSET + 10u * header.dirCount;
    return true;
}

void PutHeader(uint8_t* h, const char* signature, uint32_t major, uint32_t minor, const WString& name) {
    std::memset(h, 0, MCFILE_TAIL_OFFSET);
    std::memcpy(h, signature, std::min<size_t>(std::strlen(signature), 15));
    PutU32(h + 16, major);
    PutU32(h + 20, minor);
    PutU16(h + 28, MCFILE_NAME_UNITS);
    PutText(h + 30, name, MCFILE_NAME_UNITS);
    PutU16(h + 96, MCFILE_DIR_ENTRIES);
}

void PutDirectory(uint8_t* h, const mcfile_DirEntry (&dir)[MCFILE_DIR_ENTRIES]) {
    for (uint32_t n = 0; n < MCFILE_DIR_ENTRIES; ++n) {
        uint8_t* e = h + MCFILE_DIR_OFFSET + 10 * n;
        PutU16(e, dir[n].blockType);
        PutU32(e + 2, dir[n].headerSize);
        PutU32(e + 6, dir[n].firstBlock);
    }
}

const mcfile_DirEntry* FindChain(const mcfile_Header& header, uint16_t blockType) {
    for (uint16_t n = 0; n < header.dirCount; ++n)
        if (header.dir[n].blockType == blockType) return &header.dir[n];
    return nullptr;
}

bool ReadChain(const uint8_t* data, size_t size, const mcfile_DirEntry& entry, uint16_t blockType,
               uint32_t minRecord, uint32_t maxRecords, TChain& chain) {
    chain = {};
    uint32_t at = entry.firstBlock;
    bool first = true;
    for (;;) {
        if (uint64_t(at) + MCFILE_BLOCK_HEADER > size) return false;
        const uint8_t* b = data + at;
        const uint16_t capacity = GetU16(b + 4), count = GetU16(b + 6), recordSize = GetU16(b + 8);
        if (GetU16(b) != blockType || count == 0 || count > capacity || recordSize < minRecord) return false;
        if (first) {
            chain.capacity = capacity;
            chain.recordSize = recordSize;
        } else if (recordSize != chain.recordSize) {
            return false;
        }
        // Each block holds at least one record, so the count bounds the walk even on a cycle.
        if (uint64_t(chain.records.size()) + count > maxRecords) return false;
        const uint64_t end = uint64_t(at) + MCFILE_BLOCK_HEADER + uint64_t(count) * recordSize;
        if (end > size) return false;
        for (uint16_t i = 0; i < count; ++i) chain.records.push_back(b + MCFILE_BLOCK_HEADER + size_t(i) * recordSize);
        first = false;
        const uint32_t next = GetU32(b + 10);
        if (next == MCFILE_LAST) return true;
        at = next;
    }
}

bool Resolve(const mcfile_Ref& ref, const TChain& chain, int64_t& index) {
    index = -1;
    if (ref.IsEmpty()) return true;
    if (chain.capacity == 0) return false;
    const int64_t i = int64_t(ref.block) * chain.capacity + ref.slot;
    if (ref.slot >= chain.capacity || i >= int64_t(chain.records.size())) return false;
    index = i;
    return true;
}

mcfile_Ref GetRef(const uint8_t* p) { return {GetU16(p), GetU16(p + 2), GetU16(p + 4)}; }

void PutRef(uint8_t* p, const mcfile_Ref& ref) {
    PutU16(p, ref.blockType);
    PutU16(p + 2, ref.block);
    PutU16(p + 4, ref.slot);
}

void PutText(uint8_t* p, const WString& text, uint32_t units) {
    std::memset(p, 0, 2 * size_t(units));
    const std::u16string u = zul_text::ToUtf16(text);
    size_t n = std::min<size_t>(u.size(), units - 1);
    if (n < u.size() && n > 0 && u[n - 1] >= 0xD800 && u[n - 1] < 0xDC00) --n;
    for (size_t i = 0; i < n; ++i) PutU16(p + 2 * i, u[i]);
}

WString GetText(const uint8_t* p, uint32_t units) {
    std::u16string u;
    for (uint32_t i = 0; i + 1 < units; ++i) {
        const char16_t c = GetU16(p + 2 * i);
        if (!c) break;
        u.push_back(c);
    }
    WString text;
    if (zul_text::FromUtf16(u, text)) return text;
    // A lone surrogate in a damaged file: keep the readable part.
    std::wstring kept;
    for (char16_t c : u)
        if (c < 0xD800 || c > 0xDFFF) kept.push_back(static_cast<wchar_t>(c));
    return WString(kept.c_str());
}

size_t Utf16Length(const WString& text) { return zul_text::ToUtf16(text).size(); }

CChainWriter::CChainWriter(std::string& image_, mcfile_DirEntry (&dir_)[MCFILE_DIR_ENTRIES], uint16_t capacity_)
    : image(image_), dir(dir_), capacity(capacity_) {}

int CChainWriter::AddKind(uint16_t blockType, uint16_t recordSize, bool referenced) {
    kinds.push_back({blockType, recordSize, referenced, std::vector<uint8_t>(size_t(capacity) * recordSize)});
    return static_cast<int>(kinds.size()) - 1;
}

bool CChainWriter::Append(int kind, const uint8_t* record, mcfile_Ref* ref) {
    TKind& k = kinds[kind];
    const uint32_t block = k.total / capacity;
    if (k.referenced && block >= MCFILE_MAX_BLOCKS) return false;
    if (ref) *ref = {k.blockType, static_cast<uint16_t>(block), static_cast<uint16_t>(k.total % capacity)};
    std::memcpy(&k.buffer[size_t(k.filled) * k.recordSize], record, k.recordSize);
    ++k.filled;
    ++k.total;
    return k.filled < capacity || Flush(kind);
}

bool CChainWriter::Flush(int kind) {
    TKind& k = kinds[kind];
    if (k.filled == 0) return true;
    if (image.size() > 0xFFFFFFF0u - MCFILE_BLOCK_HEADER - k.buffer.size()) return false;
    const uint32_t here = static_cast<uint32_t>(image.size());
    if (!k.entered) {
        int free = -1;
        for (uint32_t n = 0; n < MCFILE_DIR_ENTRIES && free < 0; ++n)
            if (dir[n].blockType == 0) free = static_cast<int>(n);
        if (free < 0) return false;
        dir[free] = {k.blockType, MCFILE_BLOCK_HEADER, here};
        k.entered = true;
    } else {
        PutU32(reinterpret_cast<uint8_t*>(&image[k.lastBlock + 10]), here);
    }
    uint8_t header[MCFILE_BLOCK_HEADER];
    PutU16(header, k.blockType);
    PutU16(header + 2, MCFILE_BLOCK_HEADER);
    PutU16(header + 4, capacity);
    PutU16(header + 6, k.filled);
    PutU16(header + 8, k.recordSize);
    PutU32(header + 10, MCFILE_LAST);
    PutU32(header + 14, k.lastBlock);
    image.append(reinterpret_cast<const char*>(header), MCFILE_BLOCK_HEADER);
    image.append(reinterpret_cast<const char*>(k.buffer.data()), size_t(k.filled) * k.recordSize);
    k.lastBlock = here;
    k.filled = 0;
    return true;
}

} // namespace mc_chain
