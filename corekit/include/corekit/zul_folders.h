// Program folders and fixed file names. Every getter fills the caller's string
// and returns it; paths are joined with "/" and carry no trailing separator
// unless the name ends in one.
#pragma once

#include "baseutil/zul_string.h"


#define ZUL_FOLDER_GETTER(name) zul_text::CZulString& name(zul_text::CZulString& out)
#define ZUL_COMPANION_GETTER(name) \
    zul_text::CZulString& name(zul_text::CZulString& out, const zul_text::CZulString& folder)
#define ZUL_KIND_GETTER(name) zul_text::CZulString& name(zul_text::CZulString& out, int kind)

// Under the documents folder.
ZUL_FOLDER_GETTER(GetDocumentsFolder);
ZUL_FOLDER_GETTER(GetJobsFolder);
ZUL_FOLDER_GETTER(GetDefaultJobPath);
ZUL_FOLDER_GETTER(GetIEFilesFolder); // created when it is no folder
ZUL_FOLDER_GETTER(GetImagingImportFolder);
ZUL_FOLDER_GETTER(GetImagesFolder);
ZUL_FOLDER_GETTER(GetCameraFolder);
ZUL_FOLDER_GETTER(GetGeoidsFolder);
ZUL_FOLDER_GETTER(GetRawDataFolder);
ZUL_FOLDER_GETTER(GetDtmFolder);
ZUL_FOLDER_GETTER(GetLastBackgroundImagesFolder);
ZUL_FOLDER_GETTER(GetQuilmarFolder);
ZUL_FOLDER_GETTER(GetQuilmarInboxFolder);
ZUL_FOLDER_GETTER(GetQuilmarExportFolder);
ZUL_FOLDER_GETTER(GetQuilmarTarvoFolder);

// Under the program folder.
ZUL_FOLDER_GETTER(GetInstallDataFolder);
ZUL_FOLDER_GETTER(GetInstallDataPath);
ZUL_FOLDER_GETTER(GetProgramImagesFolder);
ZUL_FOLDER_GETTER(GetLanguageFolder);
ZUL_FOLDER_GETTER(GetNewJobSqlPath);
ZUL_FOLDER_GETTER(GetNewStylesSqlPath);
ZUL_FOLDER_GETTER(GetNimbrelRpcFolder);
ZUL_FOLDER_GETTER(GetRpcLogPath);
ZUL_FOLDER_GETTER(GetAntennaDbPath);
ZUL_FOLDER_GETTER(GetSoundsFolder);
ZUL_FOLDER_GETTER(GetCustomDevicesFolder);
ZUL_FOLDER_GETTER(GetDocsFolder);
ZUL_FOLDER_GETTER(GetInstallGeoFolder);
// Replaces GetProgramImagesFolder for the rest of the process; empty restores it.
void SetProgramImagesFolder(const zul_text::CZulString& folder);

// Under the program data folder.
ZUL_FOLDER_GETTER(GetProgramDataFolder);
ZUL_FOLDER_GETTER(GetFieldSettingsFolder); // "vdh_field", created on first use
ZUL_FOLDER_GETTER(GetStylesFilePath);
ZUL_FOLDER_GETTER(GetStylesDbPath);
ZUL_FOLDER_GETTER(GetServersFolder);
ZUL_FOLDER_GETTER(GetFileSettingsFolder);
ZUL_FOLDER_GETTER(GetIESettingsIniPath);
ZUL_FOLDER_GETTER(GetDumpsFolder);
ZUL_FOLDER_GETTER(GetDumpsIniPath);
ZUL_FOLDER_GETTER(GetNewsFeedFilePath);
ZUL_FOLDER_GETTER(GetDataGeoFolder);
ZUL_FOLDER_GETTER(GetGeoMarkerIniPath);
ZUL_FOLDER_GETTER(GetMapCacheFolder);

// Under the settings folder.
ZUL_FOLDER_GETTER(GetLastJobsIniPath);
ZUL_FOLDER_GETTER(GetLastGeoidsPath);
ZUL_FOLDER_GETTER(GetLastBackgroundImagesPath);
ZUL_FOLDER_GETTER(GetLastBimsPath);
ZUL_FOLDER_GETTER(GetPhotogrammetryImportFolder);
ZUL_FOLDER_GETTER(GetSettingsFilePath);
ZUL_FOLDER_GETTER(GetImageSettingsFilePath);

// Job companions of a job folder.
ZUL_COMPANION_GETTER(GetJobGeoFolder);
ZUL_COMPANION_GETTER(GetJobPhotoImagesFolder);
ZUL_COMPANION_GETTER(GetJobNotesFolder);
ZUL_COMPANION_GETTER(GetJobFieldScanFolder);
ZUL_COMPANION_GETTER(GetJobResultsFolder);
ZUL_COMPANION_GETTER(GetJobHistoryPath);
ZUL_COMPANION_GETTER(GetJobVectorBackgroundsFolder);
ZUL_COMPANION_GETTER(GetJobBackupsSubfolder);
ZUL_COMPANION_GETTER(GetJobDtmFolder);
// Folder of the job file + "/" + its name without extension + "/Backups".
zul_text::CZulString& GetJobBackupsFolder(zul_text::CZulString& out, const zul_text::CZulString& jobFilePath);

// File kinds: 1 styles, 2 ".zod", 4 job, bit 8 a backup.
ZUL_KIND_GETTER(GetFileKindExtension);
ZUL_KIND_GETTER(GetJobFileExtension);
ZUL_KIND_GETTER(GetBackupFileExtension);
ZUL_KIND_GETTER(GetFileKindExtensionName);

// Fixed names.
ZUL_FOLDER_GETTER(GetStylesFileName);
ZUL_FOLDER_GETTER(GetStylesDbFileName);
ZUL_FOLDER_GETTER(GetJobVersionFileName);
ZUL_FOLDER_GETTER(GetInitialTi0FileName);
ZUL_FOLDER_GETTER(GetTabValuesExtension);
ZUL_FOLDER_GETTER(GetTn3Extension);
ZUL_FOLDER_GETTER(GetTn3ExtensionName);
ZUL_FOLDER_GETTER(GetJpegExtension);
ZUL_FOLDER_GETTER(GetBitmapExtension);
ZUL_FOLDER_GETTER(GetCameraFileExtension);
ZUL_FOLDER_GETTER(GetDbsExtension);
ZUL_FOLDER_GETTER(GetImcExtension);
ZUL_FOLDER_GETTER(Get3DDataSubfolder);
ZUL_FOLDER_GETTER(Get3DWindowName);
ZUL_FOLDER_GETTER(GetHandheldCameraFolder);
ZUL_FOLDER_GETTER(GetDefaultFilesFolder);
zul_text::CZulString& RemoveFileExtension(zul_text::CZulString& out, const zul_text::CZulString& path);
bool IsTabValuesFile(const zul_text::CZulString& path);

// Names that follow the edition.
ZUL_FOLDER_GETTER(GetProductFullName);
ZUL_FOLDER_GETTER(GetProductName);
ZUL_FOLDER_GETTER(GetShortcutFileName);
ZUL_FOLDER_GETTER(GetDefaultCodeLibraryFileName);
ZUL_FOLDER_GETTER(GetCopyrightNotice);
ZUL_FOLDER_GETTER(GetCopyrightNoticeTwoLines);
// The one-line legal notice at the foot of the splash.
ZUL_FOLDER_GETTER(GetNoticeLine);

// Name of the user-interface language from "lng.ini" (empty when there is none).
ZUL_FOLDER_GETTER(GetLanguageName);

// The help page of each help area: 0 connection, 1 main, 2 GNSS, 3 stake-out,
// 4 total station, 5 COGO, 6 import/export, 7 traverse calculation.
constexpr int ZUL_HELP_FILE_COUNT = 8;
const zul_text::CZulString* GetHelpFileNames();

// Forgets the settings and map cache folders computed so far (tests that move
// the base folders or the device within one process).
void ResetFolderCaches();

#undef ZUL_FOLDER_GETTER
#undef ZUL_COMPANION_GETTER
#undef ZUL_KIND_GETTER
