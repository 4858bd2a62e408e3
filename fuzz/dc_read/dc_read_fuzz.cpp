// The DC field-file reader over any file (the first byte chooses the run's units).
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readerfuzz::RunReaderWithUnitsByte(L"{807BD698-C95A-4bc3-A607-D2E715AE15AE}", data, size);
    return 0;
}
