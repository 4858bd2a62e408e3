// Helpers the archive writer and reader share: DOS times, stored names, file paths.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"

namespace zul_arch {

using zul_text::CZulString;

// Local calendar time to DOS date (high 16 bits) and time (low 16 bits).
uint32_t LocalToDosDateTime(const std::tm& local);
// DOS date and time to local calendar fields (seconds doubled); tm_isdst -1.
std::tm DosDateTimeToLocal(uint32_t dosDateTime);

// A Windows-style name as stored: leading "\" and "/" dropped, "\" becomes "/", UTF-8.
std::string ToStoredName(const wchar_t* name);

// The file-system path of a wide path; empty when it cannot be mapped.
std::string FsPath(const zul_wstring& path);
std::string FsPath(const wchar_t* path);

inline zul_wstring ToZw(const CZulString& s) { return zul_wstring(s.c_str()); }
inline CZulString FromZw(const zul_wstring& s) { return CZulString(s.c_str()); }

// Position just after the last "\" or "/" (0 when there is none).
size_t AfterLastSeparator(const zul_wstring& path);

// Whether an entry name may be joined to a destination folder: relative, no drive,
// no ".." part.
bool IsSafeEntryName(const zul_wstring& name);

} // namespace zul_arch
