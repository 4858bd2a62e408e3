// The point-file reader over any file, in each of its six formats (the first byte chooses).
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const wchar_t* const kFormats[] = {
        L"{A886881B-14A9-41b2-968F-700B034761C4}", L"{7E57E60A-DAE8-4021-8727-D24EB8056DFD}",
        L"{EEF0ABFB-AFC8-4d51-936E-32758CFADC3F}", L"{D10FFA76-52D1-4284-8C6B-135972CCB28D}",
        L"{A5662F0A-B696-44b0-92E8-DD5C4014CC0D}", L"{61B795AF-759D-44cf-822D-828C1BDD7443}",
    };
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.distUnits = (data[0] >> 4) % 27;
    readerfuzz::RunReader(kFormats[data[0] % std::size(kFormats)], settings, data + 1, size - 1);
    return 0;
}
