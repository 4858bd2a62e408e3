// File helpers the registry and the format plug-ins share: XML input, wide text output,
// the output path of a run, the question before a file is overwritten and the
// assistance folder.
#pragma once

#include "baseutil/zul_file.h"
#include "baseutil/zul_string.h"
#include "baseutil/zul_xml.h"

using zul_text::CZulString;

class IIEOverwriteQuestion;

class CIEXmlReader : public zul_xml::CZulXmlReader {
public:
    ~CIEXmlReader() override = default;
};

namespace IEUtils {

// 19 with the reader handed out (the caller deletes it); -13 when the file cannot be
// opened, -11 when it is not well-formed XML, -21 otherwise, each leaving `reader` as it was.
int OpenXmlFile(const CZulString& path, CIEXmlReader*& reader);
// The text's UTF-16 code units, no terminator; false when the file is not open or the write
// fails.
bool WriteWideText(zul_util::CZulFile& file, const CZulString& text);

// A folder base gets the name after a backslash (unless it ends in '\' or '/'); a file
// base is replaced by the name in its folder.
CZulString& MakeOutputPath(CZulString& out, const CZulString& basePath, const CZulString& fileName,
                           bool baseIsFolder);
// True when nothing is at the path, or when the question (or, without one, the message
// service) is answered yes.
bool ConfirmOverwrite(const CZulString& path, const IIEOverwriteQuestion* question, void* parentWindow);

void SetAssistFolder(const CZulString& folder);
// The folder set at start-up, else the program folder's "zuldata/ie_assist".
CZulString& GetAssistFolder(CZulString& out);

} // namespace IEUtils
