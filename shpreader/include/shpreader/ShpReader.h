// The shapefile plug-in as the framework sees it: the two formats it serves and its two
// factories, looked up by name in "shpreader.dll".
#pragma once

#include "xchglib/ieUtils/IEExporter.h"

constexpr const wchar_t* kShpFormatId = L"{79241EB7-2DDB-4fbf-A677-8E0DB4DF8204}";
constexpr const wchar_t* kDbfFormatId = L"{B4C2FC07-523D-4192-B518-585367AE93B5}";

extern "C" {
// A new reader or writer for the format, owned by the caller; null for a null format or
// a format this plug-in does not serve.
IIEImporter* MakeImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
IIEExporter* MakeExporter(CIEData* data, const CZulString& path, const CIEFormat* format);
}
