// Archives come from outside (downloads, help, zipped shapefiles): every image is opened
// as a plain ZIP and as a job archive, its entries classified and extracted into a
// scratch folder of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ZipArchive.h"
#include "baseutil/zul_paths.h"

namespace {

const zul_text::CZulString& Scratch() {
    static const zul_text::CZulString folder = zul_util::CreateTempFolder();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zul_text::CZulString archive = Scratch() + L"in.zip";
    const zul_text::CZulString out = Scratch() + L"out/";
    if (FILE* f = std::fopen(zul_util::ToUtf8Path(archive).c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CVQDReader reader;
    if (reader.OpenZip(archive.c_str())) {
        for (const auto& entry : reader.GetContentInfo()) reader.GetFileType(entry.name.c_str());
        reader.ExtractAll(out.c_str());
        if (!reader.GetContentInfo().empty())
            reader.ExtractFile(reader.GetContentInfo().back().name.c_str(), (out + L"one").c_str(), true);
        zul_util::RemoveDirectory(out);
    }
    CVQDReader job;
    if (job.Open(archive.c_str())) {
        job.getJobName();
        for (const auto& entry : job.GetContentInfo()) job.GetFileType(entry.name.c_str());
    }
    int code = 0;
    job.GetError(code);
    return 0;
}
