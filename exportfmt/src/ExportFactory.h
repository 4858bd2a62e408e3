// The writer factory of the plug-in: the writer of a format GUID, or null.
#pragma once

#include "baseutil/zul_string.h"

using zul_text::CZulString;

class CExporter;
class CIEData;
class CIEFormat;

namespace exportfmt {

// The class name of the writer that serves the GUID ("" when the plug-in has none); rows
// whose writer is not part of this build are named too.
const wchar_t* WriterClassName(const CZulString& guidText);
// A new writer for the format (the caller deletes it), null for a null format, a GUID the
// plug-in does not write, or a writer that is not built yet.
CExporter* MakeWriter(CIEData* data, const CZulString& path, const CIEFormat* format);

} // namespace exportfmt
