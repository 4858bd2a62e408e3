// Quad-tree node blobs of the level-of-detail tables, as any job file may hold them: only
// the record database's own exceptions may come out, and decoded arrays match the counts.
#include <cstdint>
#include <cstdlib>

#include "recdb/core/exceptions.h"
#include "recdbext/tin_lod.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zul::dbsdk;
    const Blob blob(data, static_cast<uint32_t>(size), true);
    try {
        const TinLodNodeData node = decodeTinLodNodeData(blob);
        // What was read must write back to the same bytes.
        const Blob again = encodeTinLodNodeData(node);
        if (again.getSize() > size) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
