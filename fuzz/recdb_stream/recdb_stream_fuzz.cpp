// Blobs from job files of any origin: read as typed values, as string records and as
// objects of the object format. The first bytes choose the fields an object is read as;
// the rest is the blob. Only the record database's own exceptions may come out.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "recdb/core/blob_values.h"
#include "recdb/core/exceptions.h"
#include "recdb/objects/object_stream.h"

namespace {

using namespace zul::dbsdk;

constexpr size_t kRecipeLength = 6;

void readField(ObjectReader& reader, uint8_t kind) {
    switch (kind % 10) {
    case 0: {
        bool v;
        reader >> v;
        break;
    }
    case 1: {
        uint8_t v;
        reader >> v;
        break;
    }
    case 2: {
        int16_t v;
        reader >> v;
        break;
    }
    case 3: {
        uint32_t v;
        reader >> v;
        break;
    }
    case 4: {
        float v;
        reader >> v;
        break;
    }
    case 5: {
        double v;
        reader >> v;
        break;
    }
    case 6: {
        zul_text::CZulStringA v;
        reader >> v;
        break;
    }
    case 7: {
        zul_text::CZulString v;
        reader >> v;
        // What was read must write and read back the same.
        const CZulString again = blobAsString(stringAsBlob(v));
        if (again.str() != v.str()) std::abort();
        break;
    }
    case 8: reader.readCount(); break;
    default: {
        // A block whose length comes from the data, as callers read node lists.
        const uint32_t length = reader.readCount();
        if (length > 0 && length <= 4096) {
            std::vector<uint8_t> block(length);
            reader.readBytes(block.data(), length);
        }
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Blob whole(data, static_cast<uint32_t>(size), false);
    try {
        blobAsString(whole);
    } catch (const Exception&) {
    }
    (void)blobAsDateTimeOr(whole, DateTime2());
    (void)blobAsValueOr<double>(whole, 0.0);
    (void)blobAsValueOr<int32_t>(whole, 0);
    (void)blobAsValueOr<bool>(whole, false);

    if (size < kRecipeLength) return 0;
    const Blob object(data + kRecipeLength, static_cast<uint32_t>(size - kRecipeLength), true);
    try {
        BlobInputStream stream(object);
        ObjectReader reader(stream, data[0]);
        for (size_t i = 1; i < kRecipeLength; ++i) readField(reader, data[i]);
        reader.end();
    } catch (const Exception&) {
    }
    return 0;
}
