// What the import/export file dialog's choice becomes: a single-file format's extension is
// added to a name typed without one.
#pragma once

#include "baseutil/zul_string.h"

class CIEFormat;

namespace zul_xchgui {

// The PDF report format, which writes one file when its reports are combined.
constexpr const wchar_t* kPdfReportFormat = L"{858AD617-EA19-44f5-9669-964B486C6D3A}";

// `path` with the format's extension (and its dot) appended when the format writes one file
// (or is the PDF report with combined reports), the file name holds no "." and the format's
// own filter (index 0) was selected. Only the name counts: a dot in a folder ("~/.local")
// does not stand for an extension.
zul_text::CZulString WithFormatExtension(const zul_text::CZulString& path, const CIEFormat& format,
                                         bool combineToOnePdf, int filterIndex);

} // namespace zul_xchgui
