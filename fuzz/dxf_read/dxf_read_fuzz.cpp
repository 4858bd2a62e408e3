// The DXF drawing reader over any file; the first byte picks the run's units, whether texts
// are read and the coordinate mode.
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.AddDataType(10);
    settings.distUnits = (choice & 0x01) ? 26 : choice % 26;
    settings.angleUnits = (choice & 0x02) ? 5 : (choice >> 2) % 5;
    settings.autodeskSettings = std::make_unique<TIEAutodeskSettings>();
    settings.autodeskSettings->importTextObjects = (choice & 0x40) != 0;
    readerfuzz::RunReader(L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}", settings, data + 1, size - 1);
    return 0;
}
