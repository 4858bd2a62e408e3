// The APA coordinate-file reader over any file.
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    readerfuzz::RunReader(L"{17D80C3D-3136-4ce7-8D80-C97214697D33}", settings, data, size);
    return 0;
}
