#include "tarvogeom/rt/CMemoryMap.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "baseutil/zul_trace.h"
#include "tarvogeom/rt/knl01rt.h"

namespace zul_util {

namespace {

constexpr const char* kSource = "MemoryMap";

bool IsBlockFile(const char* name) {
    const size_t length = std::strlen(name);
    return length > 5 && name[0] == '~' && std::strcmp(name + length - 4, ".mem") == 0;
}

struct PrivateFolder {
    std::string path;
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarvogeom-temp-XXXXXX";
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~PrivateFolder() {
        if (!path.empty()) rmdir(path.c_str()); // only succeeds when no block is left
    }
};

} // namespace

const std::string& CMemoryMap::Folder() {
    // Each process has its own folder, so no run can delete another's blocks.
    static PrivateFolder folder;
    return folder.path;
}

std::string CMemoryMap::FileName(uint16_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "/~%07i.mem", static_cast<int>(number));
    return Folder() + name;
}

bool CMemoryMap::Create(unsigned long requested) {
    Destroy();
    size = static_cast<uint32_t>(requested);
    if (Folder().empty()) {
        zul_AssertFailed(kSource, __LINE__, "no temporary folder");
        return false;
    }
    for (;;) {
        fileNumber = _random_uint16();
        const std::string name = FileName(fileNumber);
        fileHandle = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fileHandle >= 0) break;
        if (errno != EEXIST) return false;
    }
    void* mapped = MAP_FAILED;
    if (ftruncate(fileHandle, static_cast<off_t>(size)) == 0 && size > 0)
        mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fileHandle, 0);
    if (mapped == MAP_FAILED) {
        Destroy();
        return false;
    }
    view = mapped;
    mappingHandle = mapped;
    return true;
}

bool CMemoryMap::Destroy() {
    if (view) {
        munmap(view, size);
        view = nullptr;
    }
    mappingHandle = nullptr;
    if (fileHandle >= 0) {
        close(fileHandle);
        fileHandle = -1;
        unlink(FileName(fileNumber).c_str());
    }
    return true;
}

void CMemoryMap::CleanUp() {
    if (Folder().empty()) return;
    DIR* dir = opendir(Folder().c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir))
        if (IsBlockFile(entry->d_name)) unlink((Folder() + "/" + entry->d_name).c_str());
    closedir(dir);
}

} // namespace zul_util
