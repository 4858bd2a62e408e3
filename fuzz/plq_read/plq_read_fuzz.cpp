// The data recorder's raw-file reader over any file (the first byte chooses the run's units).
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readerfuzz::RunReaderWithUnitsByte(L"{B4F78B56-7F7D-4945-AA5A-F89D4A02FB9B}", data, size);
    return 0;
}
