// The file dialog's choice for a format.
#include "xchgui/IEFileChoice.h"

#include "baseutil/zul_paths.h"
#include "xchglib/ieDefinitions/IEFormat.h"

namespace zul_xchgui {

zul_text::CZulString WithFormatExtension(const zul_text::CZulString& path, const CIEFormat& format,
                                         bool combineToOnePdf, int filterIndex) {
    const bool singleFile = !(format.GetParameters() & (uint64_t{1} << IEFP_MULTIPLE_FILES_EXP)) ||
                            (format.IsID(kPdfReportFormat) && combineToOnePdf);
    if (!singleFile || filterIndex != 0 || zul_util::GetFileName(path).Find(L'.') >= 0) return path;
    zul_text::CZulString extension;
    return path + format.GetExtension(extension, true);
}

} // namespace zul_xchgui
