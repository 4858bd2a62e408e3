// CF3 cut/fill files come from outside: every image goes through the cut/fill reader from
// a scratch file, and a surface that reads has its volumes and separations walked.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "baseutil/zul_string.h"
#include "tarvogeom/cutfill/CGeoCutFillTIN.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("cf3_read_" + std::to_string(getpid()) + ".CF3")).string();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    const zul_text::CZulStringT<wchar_t> wide = zul_text::FromUtf8(path);
    wchar_t name[33];
    geocutfill_GetInternalName(wide.c_str(), name);
    CGeoCutFillTIN surface;
    geotin_Error error = GEOTIN_NoError;
    if (surface.Read(wide.c_str(), &error)) {
        for (unsigned long i = 0; i <= surface.NumberOfValidCutFillPoints() && i < 64; ++i)
            surface.NthPointSeparation(i);
        CGeoCutFillTINIterator iterator;
        iterator.SetTIN(&surface);
        CGeoPoint at((surface.MinNorthing() + surface.MaxNorthing()) / 2, (surface.MinEasting() + surface.MaxEasting()) / 2,
                     0.0);
        iterator.Separation(at);
    }
    std::remove(path.c_str());
    return 0;
}
