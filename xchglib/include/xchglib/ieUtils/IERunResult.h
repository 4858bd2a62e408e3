// Results of import and export steps, and the run's cancel flag that readers and writers
// poll between their steps.
#pragma once

#include "baseutil/zul_string.h"

namespace zul_xml {
class CZulXmlReader;
}

enum EIERunResult : int {
    IE_RESULT_SUCCESS = 19,
    IE_RESULT_FORMAT_INCORRECT = -11,
    IE_RESULT_CANNOT_OPEN = -13,
    IE_RESULT_HISTORY_CANNOT_OPEN = -16,
    IE_RESULT_CANCELLED = -17,
    IE_RESULT_UNDEFINED_ERROR = -21,
};

// One flag for the whole process: set when the user cancels the run.
namespace IERunCancelFlag {
void Set(bool cancelled = true);
void Clear();
bool IsSet();
} // namespace IERunCancelFlag

namespace IEUtils {

// Loads the file into a new XML reader handed out in `reader` (the caller deletes it):
// 19, or -13 (cannot be opened), -11 (not well-formed) or -21 with `reader` null.
int OpenXmlFile(const zul_text::CZulString& path, zul_xml::CZulXmlReader*& reader);

} // namespace IEUtils
