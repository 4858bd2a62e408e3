#include "DBFCodeLibrary.h"
#include "SHPExporter.h"
#include "SHPImporter.h"
#include "shpreader/ShpReader.h"
#include "xchglib/ieDefinitions/IEFormat.h"

namespace {

enum class EServed { None, Dbf, Shp };

EServed Served(const CIEFormat* format) {
    if (!format) return EServed::None;
    if (format->IsID(kDbfFormatId)) return EServed::Dbf;
    if (format->IsID(kShpFormatId)) return EServed::Shp;
    return EServed::None;
}

} // namespace

extern "C" {

IIEImporter* MakeImporter(CIEData* data, const CZulString& path, const CIEFormat* format) {
    switch (Served(format)) {
    case EServed::Dbf: return new (std::nothrow) CDBFImporter(data, path, format);
    case EServed::Shp: return new (std::nothrow) CSHPImporter(data, path, format);
    default: return nullptr;
    }
}

IIEExporter* MakeExporter(CIEData* data, const CZulString& path, const CIEFormat* format) {
    switch (Served(format)) {
    case EServed::Dbf: return new (std::nothrow) CDBFExporter(data, path, format);
    case EServed::Shp: return new (std::nothrow) CSHPExporter(data, path, format);
    default: return nullptr;
    }
}

} // extern "C"
