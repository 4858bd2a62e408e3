// Base folders, path texts and file-system operations of the base utilities.
//
// Paths are wide texts; they reach the file system as UTF-8. "\" is read as "/",
// and device paths ("\Windows\x", "\Storage Card\y") live under the device root.
// Names are matched without case where the exact name does not exist, as on the
// device. A path that is too long or holds characters no file name can carry is
// refused with a trace line, never truncated.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

// ---- Base folders (no trailing separator) ----
// Folder of the running executable.
CZulString GetExeDir();
// Full path of the running executable.
CZulString GetProgramPath();
// From ZUL_PROGRAM_DATA_DIR, ZUL_DOCUMENTS_DIR, ZUL_DEFAULT_FILES_DIR, ZUL_DEVICE_ROOT when
// set, else $XDG_DATA_HOME (default ~/.local/share) + "/veltra/ProgramData" etc.
CZulString GetProgramDataDir();
CZulString GetDocumentsDir();
CZulString GetDefaultFilesDir();
CZulString GetDeviceRoot();
// The program's temporary folder, "veltra-<uid>" in $TMPDIR (else /tmp), created when
// missing; callers may empty or remove it. GetTempDir is the same with a trailing "/".
CZulString GetTempFolder();
CZulString GetTempDir();
// A new, empty, uniquely named folder under the temporary folder; ends with "/". Empty on failure.
CZulString CreateTempFolder();

// ---- Mapping to the file system ----
// Longest path and file name the file system takes, in UTF-8 bytes.
constexpr size_t ZUL_MAX_PATH_BYTES = 4095;
constexpr size_t ZUL_MAX_NAME_BYTES = 255;
// The file-system path (UTF-8) of a wide path: "\" read as "/", a device path put under
// the device root, each missing name matched without case against the existing entries.
// False, with a trace line, for an empty path, a path or name that is too long, or a
// character no path can hold (a lone surrogate, a code point beyond U+10FFFF, NUL).
bool MapDevicePath(const CZulString& path, std::string& fsPath);
// The wide text as UTF-8 without mapping; empty (with a trace line) when it holds a
// character no path can hold.
std::string ToUtf8Path(const CZulString& path);
// Same, for callers that want the mapped path as wide text; empty on failure.
CZulString MapDevicePath(const CZulString& path);

// ---- Path texts (no file-system access) ----
// "\" becomes "/", repeated separators collapse, "." and ".." names are resolved, and a
// trailing separator is dropped (except for the root "/").
CZulString NormalizePath(const CZulString& path);
// Folder part without trailing separator ("" when the path has none; "/" for "/x").
CZulString GetParentFolder(const CZulString& path);
// Folder part with its trailing separator ("" when the path has none).
CZulString GetFolder(const CZulString& path);
// Name with extension.
CZulString GetFileName(const CZulString& path);
// Name without folder and extension.
CZulString GetFileTitle(const CZulString& path);
// Extension of the name, without the dot ("" when none).
CZulString GetExtension(const CZulString& path);
// The path with the extension of its name (and the dot) removed.
CZulString RemoveExtension(const CZulString& path);
CZulString GetPathWithoutExtension(const CZulString& path);
// folder + "/" + name, with exactly one separator between them.
CZulString JoinPath(const CZulString& folder, const CZulString& name);
// The name with every character a file name cannot hold (\ / : * ? " < > | and controls)
// replaced by '_', trailing blanks and dots removed; "_" when nothing is left.
CZulString MakeValidFileName(const CZulString& name);
// Whether a folder name can be used as a storage folder: not empty, not "." or "..", not
// hidden (leading '.'), and made only of characters a file name can hold.
bool IsFolderUsable(const CZulString& name);
// The path shortened to at most maxChars characters by replacing middle folders with
// "..."; the file name is kept whole when it fits. Flags 1: keep the first folder too.
CZulString CompactPath(const CZulString& path, int maxChars, int flags = 0);

// ---- File system ----
bool IsDirectory(const CZulString& path);
// A regular file exists at the path.
bool FileExists(const CZulString& path);
// Anything (file or folder) exists at the path.
bool IsFileExists(const CZulString& path);
// True when the path ends with a separator or names an existing folder.
bool IsFolderPath(const CZulString& path);
// Creates the folder with its missing parents; true when it exists afterwards.
bool CreateDirectory(const CZulString& path);
// Removes the folder with everything in it; true when it is gone afterwards. The root
// folder "/" is refused.
bool RemoveDirectory(const CZulString& path);
// Deletes a file; with force a read-only file is made writable first.
bool DeleteFile(const CZulString& path, bool force = false);
// Copies a file; without overwrite an existing target makes it fail.
bool CopyFile(const CZulString& source, const CZulString& target, bool overwrite = true);
// Copies only when the target is missing or its bytes differ.
bool CopyFileIfDifferent(const CZulString& source, const CZulString& target);
// Copies a folder tree into target (created when missing).
bool CopyFolder(const CZulString& source, const CZulString& target, bool overwrite = true);
// Renames or moves a file or folder (across file systems too); fails when the target exists.
bool MoveFile(const CZulString& source, const CZulString& target);
// Size in bytes, -1 when the file cannot be read.
int64_t GetFileSize(const CZulString& path);
// Bytes free for the user on the store that holds the path, -1 when unknown.
int64_t GetDiskFreeSpace(const CZulString& path);

enum EZulListKind : int { ZUL_LIST_FILES = 1, ZUL_LIST_FOLDERS = 2, ZUL_LIST_ALL = 3 };
struct TZulFileEntry {
    CZulString name; // name only, no folder
    bool isDirectory = false;
    bool isReadOnly = false;
    bool isHidden = false; // name starts with '.'
    int64_t size = 0;
    int64_t modifiedTime = 0; // seconds since 1970
};
// Entries of a folder whose names match the pattern ('*' and '?', without case), sorted by
// name; "." and ".." are never listed. An empty list when the folder does not exist.
std::vector<TZulFileEntry> GetFileList(const CZulString& folder, const CZulString& pattern = L"*",
                                       int kind = ZUL_LIST_FILES);
// Number of files (not folders) in a folder.
int CountFiles(const CZulString& folder);
// Whether a name matches a pattern of '*' and '?', without case.
bool MatchFileName(const CZulString& name, const CZulString& pattern);

// The first name prefix + "001", prefix + "002" ... (no folder, no extension) for which no
// file folder/name.extension exists; the extension may be given with or without the dot.
CZulString MakePath(const CZulString& folder, const CZulString& prefix, const CZulString& extension);
// A full path folder/base.ext that does not exist yet: base.ext itself when free, else
// base_1.ext, base_2.ext ... up to maxNumber; empty when all are taken.
CZulString MakeUniqueFileName(const CZulString& folder, const CZulString& base, const CZulString& extension,
                              int maxNumber);

} // namespace zul_util
