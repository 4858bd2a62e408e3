// The neutral raw-file reader over any file (the first byte chooses the run's units).
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readerfuzz::RunReaderWithUnitsByte(L"{A4F6EF50-309C-4F67-B997-5FCBF932DB5D}", data, size);
    return 0;
}
