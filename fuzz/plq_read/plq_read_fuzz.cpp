// The data recorder's raw-file reader over any file (the first byte chooses the run's units).
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.distUnits = data[0] & 1 ? kIEAnyDistanceUnit : data[0] % 3;
    settings.angleUnits = data[0] & 2 ? kIEAnyAngleUnit : (data[0] >> 2) % 5;
    readerfuzz::RunReader(L"{B4F78B56-7F7D-4945-AA5A-F89D4A02FB9B}", settings, data + 1, size - 1);
    return 0;
}
