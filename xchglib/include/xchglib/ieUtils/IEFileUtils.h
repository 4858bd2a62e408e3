// File helpers the registry and the format plug-ins share: XML input, wide text output,
// the output path of a run, the question before a file is overwritten and the
// assistance folder.
#pragma once

#include <cstdio>
#include <vector>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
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
CZulString& MakeOutputPath(CZulString& out, const CZulString& basePath, const CZulString& fileName, bool baseIsFolder);
// True when nothing is at the path, or when the question (or, without one, the message
// service) is answered yes.
bool ConfirmOverwrite(const CZulString& path, const IIEOverwriteQuestion* question, void* parentWindow);

// The file's mark says UTF-16 (the file is left after the mark).
bool IsUnicodeFile(zul_util::CZulFile& file);
// The file's mark says UTF-8.
bool IsAltEncodingFile(zul_util::CZulFile& file);
// Up to |count| characters (2 bytes each / 1 byte each in the ANSI page) until a line
// end: CR LF and LF CR count as one, and with skipBlankLines every following line end
// goes too. A negative count stores the line end as one LF. False when nothing was stored.
bool ReadWideChars(zul_util::CZulFile& file, CZulString& out, int count, bool skipBlankLines);
bool ReadNarrowChars(zul_util::CZulFile& file, CZulString& out, int count, bool skipBlankLines);
// One line without its line end; a line of white space only comes back empty. False at the
// end of the file.
bool ReadLine(zul_util::CZulFile& file, CZulString& out, bool wide, bool skipBlankLines);
CZulString& ReadTrimmedLine(zul_util::CZulFile& file, CZulString& out, bool wide, bool skipBlankLines);
// Up to 128 bytes until a CR (the byte after the CR is dropped), in the ANSI page.
bool ReadAnsiLine(zul_util::CZulFile& file, CZulString& out);

// Blocked transfer lines of instrument files: STX, 128 characters, a counter digit, the
// checksum, ETX, CR LF. `pending` holds the counter digit and the characters not yet sent;
// flush sends them padded with blanks.
bool MakeTransferBlocks(const CZulString& text, CZulString& pending, CZulString& lines, bool flush);
int WriteTransferBlocks(FILE* file, const CZulString& text, CZulString& pending, bool flush);

// Entries of the folder (flags 1 files, 2 folders) whose names end in the pattern (".txt"),
// every entry without one; never "." or "..".
void ListFolder(std::vector<zul_util::TZulFileEntry>& list, int flags, const CZulString& folder,
                const wchar_t* pattern);
bool IsDotFolder(const zul_util::TZulFileEntry& entry);
CZulString& RemoveExtension(CZulString& out, const CZulString& path);

void SetAssistFolder(const CZulString& folder);
// The folder set at start-up, else the program folder's "zuldata/ie_assist".
CZulString& GetAssistFolder(CZulString& out);

} // namespace IEUtils
