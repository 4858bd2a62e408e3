#include "FormatFactory.h"

#include <new>
#include <type_traits>

#include "PT3Exporter.h"
#include "PT3Importer.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"

namespace {

enum EFormat { kLN3, kPT3, kGC3, kRD3, kTN3, kTP3 };

struct TFormatRow {
    const wchar_t* guid;
    EFormat format;
    // The reader and writer classes; named in the trace while they are not built.
    const char* reader;
    const char* writer;
};

// In test order.
const TFormatRow kFormats[] = {
    {L"{5C795908-D579-406f-A279-5213968E4476}", kLN3, "CLN3Importer", "CLN3Exporter"},
    {L"{482F5C5F-DE3B-465f-BF82-CF83A5E4CB90}", kPT3, "CPT3Importer", "CPT3Exporter"},
    {L"{99BD3252-216C-4fdc-B645-54A20E28FF31}", kGC3, "CGC3Importer", "CGC3Exporter"},
    {L"{DA2B9DAA-CA3D-4db8-AE06-644E03C52020}", kRD3, "CRD3Importer", "CRD3Exporter"},
    {L"{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F}", kTN3, "CTN3Importer", "CTN3Exporter"},
    {L"{5C0F26B9-5629-4b55-91A5-0005254A32FA}", kTP3, "CTP3Importer", "CTP3Exporter"},
};

const TFormatRow* FindFormat(const CIEFormat* format) {
    if (!format) return nullptr;
    for (const TFormatRow& row : kFormats)
        if (format->IsID(row.guid)) return &row;
    return nullptr;
}

// The object of a built format's class, or null (traced) for a format still to come.
template <class Reader, class Writer, class Result>
Result* Make(CIEData* data, const CZulString& path, const CIEFormat* format, bool writer) {
    const TFormatRow* row = FindFormat(format);
    if (!row) return nullptr;
    try {
        if (row->format == kPT3) {
            if constexpr (std::is_base_of_v<Result, Reader>) return new Reader(data, path, format);
            else return new Writer(data, path, format);
        }
    } catch (const std::bad_alloc&) {
        ZUL_ASSERT_FAILED("tarvoformats");
        return nullptr;
    }
    ZUL_SUBSYSTEM_MISSING(writer ? row->writer : row->reader, "tarvoformats");
    return nullptr;
}

} // namespace

namespace tarvoformats {

IIEImporter* MakeReader(CIEData* data, const CZulString& path, const CIEFormat* format) {
    return Make<CPT3Importer, CPT3Exporter, IIEImporter>(data, path, format, false);
}

IIEExporter* MakeWriter(CIEData* data, const CZulString& path, const CIEFormat* format) {
    return Make<CPT3Importer, CPT3Exporter, IIEExporter>(data, path, format, true);
}

} // namespace tarvoformats

extern "C" __attribute__((visibility("default"))) IIEImporter* MakeImporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    return tarvoformats::MakeReader(data, path, format);
}

extern "C" __attribute__((visibility("default"))) IIEExporter* MakeExporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    return tarvoformats::MakeWriter(data, path, format);
}
