// The folder last chosen in a file dialog for each kind of file, kept in
// "LastSelectedFilePaths.ini" of the file-settings folder, and the small checks on
// file names and codes: the kind of a job or styles file, the name of a dated
// backup, the standard line control codes.
#pragma once

#include "baseutil/zul_string.h"

#define ZUL_LAST_PATH(getter, setter) \
    zul_text::CZulString& getter(zul_text::CZulString& folder); \
    bool setter(const zul_text::CZulString& chosenPath)

// Each getter gives the stored folder (ending in "/") while it exists, else the
// kind's default folder, or empty for a kind without one. Each setter stores the
// folder of the chosen file and says whether the file was written.
ZUL_LAST_PATH(GetLastNimbrelDownloadPath, SetLastNimbrelDownloadPath);
ZUL_LAST_PATH(GetLastNimbrelUploadPath, SetLastNimbrelUploadPath);
// Without a trailing separator.
ZUL_LAST_PATH(GetLastImportExportPath, SetLastImportExportPath);
ZUL_LAST_PATH(GetLastCodeLibraryPath, SetLastCodeLibraryPath);
ZUL_LAST_PATH(GetLastGeoidPath, SetLastGeoidPath);
// The folder getters of the settings folder already hold the plain names of these two.
ZUL_LAST_PATH(GetLastSelectedBackgroundImagesPath, SetLastBackgroundImagesPath);
ZUL_LAST_PATH(GetLastSelectedBimsPath, SetLastBimsPath);
ZUL_LAST_PATH(GetLastDtmPath, SetLastDtmPath);
ZUL_LAST_PATH(GetLastVqo3000Path, SetLastVqo3000Path);
ZUL_LAST_PATH(GetLastImagePath, SetLastImagePath);
ZUL_LAST_PATH(GetLastCameraDataPath, SetLastCameraDataPath);

#undef ZUL_LAST_PATH

zul_text::CZulString& GetVlxImportWizardRecentPath(zul_text::CZulString& folder);
// Stores the path as a setter does and, when given, the import type's name.
bool SetVlxImportWizardRecent(const zul_text::CZulString& chosenPath, const zul_text::CZulString& typeName);
zul_text::CZulString& GetVlxImportWizardRecentTypeName(zul_text::CZulString& name);

// 1 styles, 2 and 4 job files, 10 and 12 their backups; 0 for any other name.
int GetFileKindFromName(const zul_text::CZulString& name);
bool IsJobFileName(const zul_text::CZulString& name);
bool IsStylesFileName(const zul_text::CZulString& name);
// A dated backup "<name>!<year>-<month>-<day>!<job extension><backup extension>";
// `backedUpName` (may be null) receives the name of the file it backs up, without folder.
bool ParseBackupFileName(const wchar_t* name, zul_text::CZulString* backedUpName);
// Exactly one of "AS", "AE", "C", "R", "BEG", "END".
bool IsStandardControlCode(const wchar_t* code);
// "C" in either case.
bool IsControlCodeC(const zul_text::CZulString& code);
