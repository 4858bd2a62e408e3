#include "corekit/zul_folders.h"

#include <cstdio>
#include <vector>

#include "baseutil/zul_paths.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_edition.h"

using zul_text::CZulString;

namespace {

CZulString& Join(CZulString& out, const CZulString& base, const wchar_t* tail) {
    out = base + tail;
    return out;
}

CZulString Documents() { return zul_util::GetDocumentsDir(); }
CZulString Program() { return zul_util::GetExeDir(); }
CZulString ProgramData() { return zul_util::GetProgramDataDir(); }

CZulString Settings() {
    CZulString s;
    return GetFieldSettingsFolder(s);
}

CZulString& MapCacheFolder() {
    static CZulString folder;
    return folder;
}

CZulString& SettingsFolder() {
    static CZulString folder;
    return folder;
}

CZulString& ProgramImagesOverride() {
    static CZulString folder;
    return folder;
}

const wchar_t* KindExtension(int kind) {
    switch (kind) {
    case 1: return L".tsstyles";
    case 2: return L".zod";
    case 4: return L".vqr";
    case 8: return L".bak";
    case 10: return L".zod.bak";
    case 12: return L".vqr.bak";
    default: return L"";
    }
}

} // namespace

// ---- documents ----
CZulString& GetDocumentsFolder(CZulString& out) { return out = Documents(); }
CZulString& GetJobsFolder(CZulString& out) { return Join(out, Documents(), L"/Jobs"); }
CZulString& GetImagingImportFolder(CZulString& out) { return Join(out, Documents(), L"/IEFiles/VQO3000"); }
CZulString& GetDefaultJobPath(CZulString& out) {
    CZulString jobs;
    return Join(out, GetJobsFolder(jobs) + L"/Default", KindExtension(4));
}
CZulString& GetIEFilesFolder(CZulString& out) {
    Join(out, Documents(), L"/IEFiles");
    if (!zul_util::IsDirectory(out)) zul_util::CreateDirectory(out);
    return out;
}
CZulString& GetImagesFolder(CZulString& out) { return Join(out, Documents(), L"/Images"); }
CZulString& GetCameraFolder(CZulString& out) { return Join(out, Documents(), L"/Camera"); }
CZulString& GetGeoidsFolder(CZulString& out) { return Join(out, Documents(), L"/Geoids"); }
CZulString& GetRawDataFolder(CZulString& out) { return Join(out, Documents(), L"/RawData"); }
CZulString& GetDtmFolder(CZulString& out) { return Join(out, Documents(), L"/DTM"); }
CZulString& GetLastBackgroundImagesFolder(CZulString& out) { return Join(out, Documents(), L"/lastBkgndImages"); }
CZulString& GetQuilmarFolder(CZulString& out) { return Join(out, Documents(), L"/Quilmar"); }
CZulString& GetQuilmarInboxFolder(CZulString& out) { return Join(out, GetQuilmarFolder(out), L"/Inbox"); }
CZulString& GetQuilmarExportFolder(CZulString& out) { return Join(out, GetQuilmarFolder(out), L"/Export"); }
CZulString& GetQuilmarTarvoFolder(CZulString& out) { return Join(out, GetQuilmarFolder(out), L"/Tarvo"); }

// ---- program ----
CZulString& GetInstallDataFolder(CZulString& out) { return Join(out, Program(), L"/zuldata"); }
CZulString& GetInstallDataPath(CZulString& out) {
    out = Program();
    out += L"/zuldata";
    return out;
}
CZulString& GetProgramImagesFolder(CZulString& out) {
    if (!ProgramImagesOverride().IsEmpty()) {
        out = ProgramImagesOverride();
        return out;
    }
    return Join(out, Program(), L"/zuldata/images");
}
void SetProgramImagesFolder(const CZulString& folder) { ProgramImagesOverride() = folder; }
CZulString& GetLanguageFolder(CZulString& out) { return Join(out, Program(), L"/Lng"); }
CZulString& GetNewJobSqlPath(CZulString& out) { return Join(out, Program(), L"/zuldata/drevik-newjob.sql"); }
CZulString& GetNewStylesSqlPath(CZulString& out) { return Join(out, Program(), L"/zuldata/drevik-newstyles.sql"); }
CZulString& GetNimbrelRpcFolder(CZulString& out) { return Join(out, Program(), L"/zuldata/NimbrelRPC"); }
CZulString& GetRpcLogPath(CZulString& out) { return Join(out, GetNimbrelRpcFolder(out), L"/rpcLog.txt"); }
CZulString& GetAntennaDbPath(CZulString& out) { return Join(out, Program(), L"/zuldata/antennas/antenna_db.xml"); }
CZulString& GetSoundsFolder(CZulString& out) { return Join(out, Program(), L"/zuldata/sounds"); }
CZulString& GetCustomDevicesFolder(CZulString& out) { return Join(out, Program(), L"/zuldata/CustomDevices"); }
CZulString& GetDocsFolder(CZulString& out) { return Join(out, Program(), L"/zuldata/docs/en"); }
CZulString& GetInstallGeoFolder(CZulString& out) { return Join(out, Program(), L"/geo/"); }

// ---- program data ----
CZulString& GetProgramDataFolder(CZulString& out) {
    out = ProgramData();
    return out;
}

CZulString& GetFieldSettingsFolder(CZulString& out) {
    // Computed once; folder creation results are not looked at, as a missing
    // folder shows up at the first write anyway.
    CZulString& folder = SettingsFolder();
    if (folder.IsEmpty()) {
        CZulString f = ProgramData();
        zul_util::CreateDirectory(f);
        if (!f.IsEmpty() && f[f.GetLength() - 1] != L'\\' && f[f.GetLength() - 1] != L'/') f += L"/";
        f += L"vdh_field";
        zul_util::CreateDirectory(f);
        // No hidden attribute on this file system; the folder is left as it is.
        folder = f;
    }
    out = folder;
    return out;
}

CZulString& GetStylesFilePath(CZulString& out) {
    CZulString name;
    return Join(out, ProgramData() + L"/", GetStylesFileName(name).c_str());
}
CZulString& GetStylesDbPath(CZulString& out) { return Join(out, ProgramData(), L"/Styles.tss"); }
// The device joined this one with a backslash; a backslash is no separator here.
CZulString& GetServersFolder(CZulString& out) { return Join(out, ProgramData(), L"/Servers"); }
CZulString& GetFileSettingsFolder(CZulString& out) { return Join(out, ProgramData(), L"/FileSettings"); }
CZulString& GetIESettingsIniPath(CZulString& out) { return Join(out, GetFileSettingsFolder(out), L"/IESettings.ini"); }
CZulString& GetDumpsFolder(CZulString& out) { return Join(out, ProgramData(), L"/SupportInfo/Dumps"); }
CZulString& GetDumpsIniPath(CZulString& out) { return Join(out, GetDumpsFolder(out), L"/dumps.ini"); }
CZulString& GetNewsFeedFilePath(CZulString& out) { return Join(out, ProgramData(), L"/VeltraNews/VeltraRSS.xml"); }
CZulString& GetDataGeoFolder(CZulString& out) { return Join(out, ProgramData(), L"/geo/"); }
CZulString& GetGeoMarkerIniPath(CZulString& out) { return Join(out, GetDataGeoFolder(out), L"_apl2_.ini"); }

namespace {

// First storage card of the device: its card folder under the device root.
CZulString FindFirstStorageCard() {
    static const wchar_t* const cards[] = {L"\\Storage Card", L"\\SD Card"};
    for (const wchar_t* card : cards)
        if (zul_util::IsDirectory(card)) return CZulString(card).Mid(1);
    return CZulString();
}

CZulString FindMapCacheFolder() {
    // Controllers of type 5 keep the cache on their storage card when it can hold it.
    if (GetControllerType() == 5) {
        const CZulString card = FindFirstStorageCard();
        if (!card.IsEmpty()) {
            const CZulString candidate = L"/" + card + L"/KW_Map_Cache";
            if (zul_util::CreateDirectory(candidate)) return candidate;
        }
    }
    return ProgramData() + L"/mapcache";
}

} // namespace

CZulString& GetMapCacheFolder(CZulString& out) {
    if (MapCacheFolder().IsEmpty()) MapCacheFolder() = FindMapCacheFolder();
    out = MapCacheFolder();
    return out;
}

void ResetFolderCaches() {
    MapCacheFolder().Empty();
    SettingsFolder().Empty();
}

// ---- settings folder ----
CZulString& GetLastJobsIniPath(CZulString& out) { return Join(out, Settings(), L"/lastjobs.ini"); }
CZulString& GetLastGeoidsPath(CZulString& out) { return Join(out, Settings(), L"/lastgeoids"); }
CZulString& GetLastBackgroundImagesPath(CZulString& out) { return Join(out, Settings(), L"/lastBkgndImages"); }
CZulString& GetLastBimsPath(CZulString& out) { return Join(out, Settings(), L"/lastBIMs"); }
CZulString& GetPhotogrammetryImportFolder(CZulString& out) { return Join(out, Settings(), L"/IEFiles/VQO3000"); }
CZulString& GetSettingsFilePath(CZulString& out) { return Join(out, Settings(), L"/VELTRA_Terra.ini"); }
CZulString& GetImageSettingsFilePath(CZulString& out) { return Join(out, Settings(), L"/ImageSettings.ini"); }

// ---- job companions ----
CZulString& GetJobGeoFolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/geo"); }
CZulString& GetJobPhotoImagesFolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/PHOTO_IMAGES"); }
CZulString& GetJobNotesFolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/Notes"); }
CZulString& GetJobFieldScanFolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/FIELD_SCAN"); }
CZulString& GetJobResultsFolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/Results"); }
CZulString& GetJobHistoryPath(CZulString& out, const CZulString& f) { return Join(out, f, L"/jobhistory.xml"); }
CZulString& GetJobVectorBackgroundsFolder(CZulString& out, const CZulString& f) {
    return Join(out, f, L"/VectorBackgrounds");
}
CZulString& GetJobBackupsSubfolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/Backups"); }
CZulString& GetJobDtmFolder(CZulString& out, const CZulString& f) { return Join(out, f, L"/DTM"); }

CZulString& GetJobBackupsFolder(CZulString& out, const CZulString& jobFilePath) {
    const CZulString parent = zul_util::GetParentFolder(jobFilePath);
    const CZulString title = zul_util::GetFileTitle(jobFilePath);
    out.Format(L"%ls/%ls/Backups", parent.c_str(), title.c_str());
    return out;
}

// ---- file kinds ----
CZulString& GetFileKindExtension(CZulString& out, int kind) {
    out = KindExtension(kind);
    return out;
}
CZulString& GetJobFileExtension(CZulString& out, int kind) {
    out = (kind == 2 || kind == 4) ? KindExtension(kind) : L"";
    return out;
}
CZulString& GetBackupFileExtension(CZulString& out, int kind) {
    out = KindExtension(kind | 8);
    return out;
}
CZulString& GetFileKindExtensionName(CZulString& out, int kind) {
    CZulString ext(KindExtension(kind & ~8));
    ext.Trim();
    const int dot = ext.Find(L'.');
    out = dot >= 0 ? ext.Mid(dot + 1) : ext;
    return out;
}

// ---- fixed names ----
namespace {
CZulString& Set(CZulString& out, const wchar_t* text) {
    out = text;
    return out;
}
} // namespace

CZulString& GetStylesFileName(CZulString& out) {
    out = L"Styles";
    out += KindExtension(1);
    return out;
}
CZulString& GetStylesDbFileName(CZulString& out) { return Set(out, L"Styles.tss"); }
CZulString& GetJobVersionFileName(CZulString& out) { return Set(out, L"job.version"); }
CZulString& GetInitialTi0FileName(CZulString& out) { return Set(out, L"initial.ti0"); }
CZulString& GetTabValuesExtension(CZulString& out) { return Set(out, L".tsv"); }
CZulString& GetTn3Extension(CZulString& out) { return Set(out, L".tn3"); }
CZulString& GetTn3ExtensionName(CZulString& out) { return Set(out, L"tn3"); }
CZulString& GetJpegExtension(CZulString& out) { return Set(out, L".jpg"); }
CZulString& GetBitmapExtension(CZulString& out) { return Set(out, L".bmp"); }
CZulString& GetCameraFileExtension(CZulString& out) { return Set(out, L".cmr"); }
CZulString& GetDbsExtension(CZulString& out) { return Set(out, L".dbs"); }
CZulString& GetImcExtension(CZulString& out) { return Set(out, L".imc"); }
CZulString& Get3DDataSubfolder(CZulString& out) { return Set(out, L"/zuldata/3D/"); }
CZulString& Get3DWindowName(CZulString& out) { return Set(out, L"3DWindow"); }
CZulString& GetHandheldCameraFolder(CZulString& out) { return Set(out, L"/SystemCF/Pictova"); }
CZulString& GetDefaultFilesFolder(CZulString& out) {
    out = zul_util::GetDefaultFilesDir();
    return out;
}
CZulString& RemoveFileExtension(CZulString& out, const CZulString& path) {
    out = zul_util::RemoveExtension(path);
    return out;
}
bool IsTabValuesFile(const CZulString& path) {
    const CZulString ext = L"." + zul_util::GetExtension(path);
    return ext.CompareNoCase(L".tsv") == 0;
}

// ---- edition names ----
CZulString& GetProductFullName(CZulString& out) {
    switch (GetProductEdition()) {
    case 1: return Set(out, L"Veltra Terra Crew");
    case 2: return Set(out, L"Veltra Terra Plan");
    case 3: return Set(out, L"Veltra VX");
    case 5: return Set(out, L"Veltra VX Farm");
    case 6: return Set(out, L"Veltra Terra Mapper");
    case 7: return Set(out, L"Veltra Installer");
    default: return Set(out, L"Veltra Terra");
    }
}
CZulString& GetProductName(CZulString& out) {
    switch (GetProductEdition()) {
    case 3: return Set(out, L"VX");
    case 5: return Set(out, L"VX Farm");
    default: return GetProductFullName(out);
    }
}
CZulString& GetShortcutFileName(CZulString& out) {
    switch (GetProductEdition()) {
    case 1:
    case 2:
    case 3:
    case 5:
        GetProductFullName(out);
        out += L".lnk";
        return out;
    default: return Set(out, L"Veltra Terra.lnk");
    }
}
CZulString& GetDefaultCodeLibraryFileName(CZulString& out) {
    return Set(out, GetProductEdition() == 6 ? L"VELTRADefCodeLibGIS.xml" : L"VELTRADefCodeLib.xml");
}
CZulString& GetCopyrightNotice(CZulString& out) { return Set(out, L"Copyright \u00A9 Veltra. All rights reserved."); }
CZulString& GetNoticeLine(CZulString& out) { return GetCopyrightNotice(out); }
CZulString& GetCopyrightNoticeTwoLines(CZulString& out) {
    return Set(out, L"Copyright \u00A9 Veltra.\r\nAll rights reserved.");
}

// ---- language ----
namespace {

bool ReadLanguageBytes(const CZulString& path, std::vector<unsigned char>& bytes) {
    std::string fsPath;
    if (!zul_util::MapDevicePath(path, fsPath)) return false;
    FILE* f = std::fopen(fsPath.c_str(), "rb");
    if (!f) return false;
    bytes.assign(259, 0);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(n);
    return true;
}

} // namespace

CZulString& GetLanguageName(CZulString& out) {
    out.Empty();
    std::vector<unsigned char> bytes;
    CZulString folder;
    if (!ReadLanguageBytes(GetLanguageFolder(folder) + L"/lng.ini", bytes) &&
        !ReadLanguageBytes(ProgramData() + L"/lng.ini", bytes))
        return out;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const char16_t u = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (u == 0) break;
            units += u;
        }
        // A surrogate cut off by the length limit is dropped, not guessed.
        if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
        zul_text::FromUtf16(units, out);
    } else {
        std::string text;
        for (unsigned char b : bytes) {
            if (b == 0) break;
            text += static_cast<char>(b);
        }
        out = zul_text::ToWide(text.c_str(), zul_text::CP_ANSI);
    }
    out.TrimRight(L"\r\n\t ");
    return out;
}

// ---- help ----
const CZulString* GetHelpFileNames() {
    static const CZulString names[ZUL_HELP_FILE_COUNT] = {L"vdhConnection.htm",   L"vdhMain.htm",      L"vdhVez.htm",
                                                          L"vdhStake.htm",        L"vdhTs.htm",        L"vdhCogo.htm",
                                                          L"vdhImportExport.htm", L"traverse_calc.htm"};
    return names;
}
