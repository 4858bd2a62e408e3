// The reader factory behind MakeImporter.
#pragma once

#include "xchglib/ieUtils/IEImporter.h"


namespace importfmt {

// A new reader for the format (the caller owns it), or null for a null format, a format
// no reader here serves, or a failed allocation.
IIEImporter* MakeReader(CIEData* data, const CZulString& path, const CIEFormat* format);
// Formats the factory knows, built or not.
int GetReaderRowCount();

} // namespace importfmt

extern "C" IIEImporter* MakeImporter(CIEData* data, const CZulString& path, const CIEFormat* format);
