// The TDS raw-data reader over any file.
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    readerfuzz::RunReader(L"{E41C6AE4-A785-40b2-A2E9-70A13FBB004E}", settings, data, size);
    return 0;
}
