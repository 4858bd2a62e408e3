// Shapefile sets come from outside: each image is cut into a .shp, .shx, .dbf, .prj and
// .clf of one set in a scratch folder, which the shapefile reader then reads.
//
// Image layout: four 16-bit little-endian lengths (shp, shx, dbf, prj), those four
// pieces, and the rest as the cross-link file. Lengths past the end are cut.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../shpreader/tests/shp_fake_catalogue.h"
#include "SHPImporter.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieObjects/IEData.h"

namespace {

void Put(const std::filesystem::path& p, const uint8_t* data, size_t size) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("shp_read_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        // The scratch set goes with the process.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("shp_read_" + std::to_string(getpid())), ec);
        });
        return d;
    }();
    static const CIEFormatsData formats(L"");
    const char* const extensions[] = {".shp", ".shx", ".dbf", ".prj"};
    size_t lengths[4] = {};
    size_t pos = 0;
    for (size_t& length : lengths) {
        length = pos + 2 <= size ? static_cast<size_t>(data[pos] | (data[pos + 1] << 8)) : 0;
        pos = pos + 2 <= size ? pos + 2 : size;
    }
    for (int i = 0; i < 4; ++i) {
        const size_t n = std::min(lengths[i], size - pos);
        Put(dir / (std::string("set") + extensions[i]), data + pos, n);
        pos += n;
    }
    Put(dir / "set.clf", data + pos, size - pos);

    TIERunSettings settings;
    settings.AddDataType(IEDT_POINTS);
    settings.AddDataType(IEDT_LINES);
    settings.projectionsInfo = std::make_unique<shptest::FakeCatalogue>();
    CIEData exchange(settings);
    const CZulString path = zul_text::FromUtf8((dir / "set.shp").string());
    CSHPImporter reader(&exchange, path, formats.GetFormatByGUID(L"{79241EB7-2DDB-4fbf-A677-8E0DB4DF8204}"));
    reader.Execute();
    return 0;
}
