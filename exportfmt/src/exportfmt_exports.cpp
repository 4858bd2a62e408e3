// The plug-in's one entry point, looked up by name by the export run.
#include "ExportFactory.h"
#include "xchglib/ieUtils/IEExporter.h"

extern "C" __attribute__((visibility("default"))) IIEExporter* MakeExporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    return exportfmt::MakeWriter(data, path, format);
}
