// The custom text point reader over any file: with a header line of the file's own or with
// one of a few layouts of the run, chosen by the first byte.
#include "../reader_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::initializer_list<int> kLayouts[] = {
        {0, 1, 2, 3},
        {0, 1, 2, 3, 7},
        {7, 0, 1, 2, 8},
        {0, 96, 97, 3, 11, 75},
        {0, 91, 92, 4, 93, 94, 95, 6, 9, 10},
        {11, 0, 3, 98, 99, 2, 1},
    };
    const uint8_t choice = data[0];
    TIESettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.textLayout = std::make_unique<TIETextFileLayout>();
    settings.textLayout->separator = (choice & 0x40) ? u';' : u',';
    settings.textLayout->fixedWidth = (choice & 0x80) != 0;
    for (int id : kLayouts[choice % std::size(kLayouts)]) {
        TIETextFileLayout::Column column;
        column.first = id;
        column.width = 1 + id % 9;
        settings.textLayout->columns.push_back(column);
    }
    settings.withType = (choice & 0x08) != 0;
    settings.inQuotes = (choice & 0x10) != 0;
    settings.coordsStyle = (choice >> 3) % 7;
    readerfuzz::RunReader(L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}", settings, data + 1, size - 1);
    return 0;
}
