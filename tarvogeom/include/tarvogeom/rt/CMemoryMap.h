// A block of read-write memory backed by a hidden temporary file mapped into the address
// space, so that large reader buffers live in the file system.
#pragma once

#include <cstdint>
#include <string>

namespace zul_util {

class CMemoryMap {
public:
    CMemoryMap() = default;
    explicit CMemoryMap(unsigned long size) { Create(size); }
    ~CMemoryMap() { Destroy(); }
    CMemoryMap(const CMemoryMap&) = delete;
    CMemoryMap& operator=(const CMemoryMap&) = delete;

    // Releases any block held, then maps a new one of `size` bytes.
    bool Create(unsigned long size);
    // Unmaps the block and deletes its file; always true.
    bool Destroy();
    // Deletes every block file ("~*.mem") of this process's temporary folder.
    static void CleanUp();

    // The process's own folder of block files (made on first use, removed at exit when
    // empty); empty when it cannot be made.
    static const std::string& Folder();
    // Path of the block file of a number.
    static std::string FileName(uint16_t number);

    void* view = nullptr;
    uint32_t size = 0;
    int fileHandle = -1;
    void* mappingHandle = nullptr;
    uint16_t fileNumber = 0;
};

} // namespace zul_util
