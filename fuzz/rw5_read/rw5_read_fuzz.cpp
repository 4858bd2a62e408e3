// The RW5 raw reader over any file; the first byte picks the run's code style and how
// attribute names and quoted values are taken.
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.AddDataType(18);
    settings.withType = (choice & 0x01) != 0;
    settings.inQuotes = (choice & 0x02) != 0;
    if (choice & 0x04) {
        settings.codeStyle = std::make_unique<TIECodeStyle>();
        settings.codeStyle->separators[TIECodeStyle::SEP_NOTE] = (choice & 0x08) ? L"#" : L"";
    }
    readerfuzz::RunReader(L"{E168626D-01BE-4409-BC7C-ABBDE9C79A56}", settings, data + 1, size - 1);
    return 0;
}
