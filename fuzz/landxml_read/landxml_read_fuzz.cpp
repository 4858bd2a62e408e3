// The LandXML reader over any file; the first byte chooses the run's distance and angle
// units, so that the file's own Units are taken or ignored.
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.distUnits = (data[0] & 1) ? kIEAnyDistanceUnit : (data[0] >> 1) % 8;
    settings.angleUnits = (data[0] & 0x10) ? kIEAnyAngleUnit : (data[0] >> 5) % 5;
    readerfuzz::RunReader(L"{11246CDA-812F-45dc-81D4-35173C9A9FE8}", settings, data + 1, size - 1);
    return 0;
}
