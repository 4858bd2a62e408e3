// The plug-in's entry points: a reader or writer for one of the six machine-control
// formats, chosen by the descriptor's GUID alone.
#pragma once

#include "xchglib/ieUtils/IEExporter.h"

namespace tarvoformats {

IIEImporter* MakeReader(CIEData* data, const CZulString& path, const CIEFormat* format);
IIEExporter* MakeWriter(CIEData* data, const CZulString& path, const CIEFormat* format);

} // namespace tarvoformats

extern "C" IIEImporter* MakeImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
extern "C" IIEExporter* MakeExporter(CIEData* data, const CZulString& path, const CIEFormat* format);
