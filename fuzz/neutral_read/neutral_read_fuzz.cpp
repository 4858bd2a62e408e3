// The neutral raw-file reader over any file (the first byte chooses the run's units).
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.distUnits = data[0] & 1 ? kIEAnyDistanceUnit : data[0] % 3;
    settings.angleUnits = data[0] & 2 ? kIEAnyAngleUnit : (data[0] >> 2) % 5;
    readerfuzz::RunReader(L"{A4F6EF50-309C-4F67-B997-5FCBF932DB5D}", settings, data + 1, size - 1);
    return 0;
}
