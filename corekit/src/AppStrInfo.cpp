#include "corekit/zul_last_paths.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "corekit/zul_folders.h"

using zul_text::CZulString;

namespace {

const wchar_t* const kPathsSection = L"LAST_SELECTED_FILE_PATH";
const wchar_t* const kVlxSection = L"VLX";
const wchar_t* const kVlxTypeKey = L"VLXImportWizardRecentTypeName";

using DefaultFolder = CZulString& (*)(CZulString&);

CZulString LastPathsFile() {
    CZulString folder;
    return GetFileSettingsFolder(folder) + L"/LastSelectedFilePaths.ini";
}

// A file with a bad line still gives the lines that read.
CZulString StoredValue(const wchar_t* section, const wchar_t* key) {
    zul_util::IniTree tree;
    zul_util::ReadIniFile(LastPathsFile(), tree);
    return zul_util::GetIniTextOr(tree, section, key, L"");
}

CZulString& GetLastPath(CZulString& folder, const wchar_t* key, DefaultFolder byDefault) {
    folder = StoredValue(kPathsSection, key);
    if (!folder.IsEmpty() && !zul_util::IsDirectory(folder)) folder.Empty();
    if (folder.IsEmpty() && byDefault) byDefault(folder);
    return folder;
}

// The whole file is read, changed and written back; the base writer replaces it
// through a temporary file, so a failed write leaves every stored value in place.
bool StoreValue(const wchar_t* section, const wchar_t* key, const CZulString& value, bool needReadable) {
    CZulString settings;
    zul_util::CreateDirectory(GetFileSettingsFolder(settings));
    const CZulString file = LastPathsFile();
    zul_util::IniTree tree;
    if (!zul_util::ReadIniFile(file, tree) && needReadable) return false;
    zul_util::SetIniText(tree, section, key, value);
    return zul_util::WriteIniFile(file, tree);
}

bool SetLastPath(const CZulString& chosenPath, const wchar_t* key) {
    return StoreValue(kPathsSection, key, zul_util::GetParentFolder(chosenPath) + L"/", false);
}

} // namespace

#define ZUL_LAST_PATH(getter, setter, key, byDefault) \
    CZulString& getter(CZulString& folder) { return GetLastPath(folder, key, byDefault); } \
    bool setter(const CZulString& chosenPath) { return SetLastPath(chosenPath, key); }

ZUL_LAST_PATH(GetLastNimbrelDownloadPath, SetLastNimbrelDownloadPath, L"NimbrelDownloadPath", nullptr)
ZUL_LAST_PATH(GetLastNimbrelUploadPath, SetLastNimbrelUploadPath, L"NimbrelUploadPath", nullptr)
ZUL_LAST_PATH(GetLastCodeLibraryPath, SetLastCodeLibraryPath, L"CodeLibrary", GetInstallDataFolder)
ZUL_LAST_PATH(GetLastGeoidPath, SetLastGeoidPath, L"Geoid", GetDefaultFilesFolder)
ZUL_LAST_PATH(GetLastSelectedBackgroundImagesPath, SetLastBackgroundImagesPath, L"BackgroundImages",
              GetLastBackgroundImagesFolder)
ZUL_LAST_PATH(GetLastSelectedBimsPath, SetLastBimsPath, L"BIMs", nullptr)
ZUL_LAST_PATH(GetLastDtmPath, SetLastDtmPath, L"DTM", GetDtmFolder)
ZUL_LAST_PATH(GetLastVqo3000Path, SetLastVqo3000Path, L"VQO3000", GetPhotogrammetryImportFolder)
ZUL_LAST_PATH(GetLastImagePath, SetLastImagePath, L"Image", GetImagesFolder)
ZUL_LAST_PATH(GetLastCameraDataPath, SetLastCameraDataPath, L"CameraData", GetCameraFolder)

#undef ZUL_LAST_PATH

CZulString& GetLastImportExportPath(CZulString& folder) {
    GetLastPath(folder, L"ImportExportFiles", GetIEFilesFolder);
    folder.TrimRight(L"/\\");
    return folder;
}

bool SetLastImportExportPath(const CZulString& chosenPath) { return SetLastPath(chosenPath, L"ImportExportFiles"); }

CZulString& GetVlxImportWizardRecentPath(CZulString& folder) {
    return GetLastPath(folder, L"VLXImportWizardRecentPath", nullptr);
}

bool SetVlxImportWizardRecent(const CZulString& chosenPath, const CZulString& typeName) {
    const bool stored = SetLastPath(chosenPath, L"VLXImportWizardRecentPath");
    if (!typeName.IsEmpty()) StoreValue(kVlxSection, kVlxTypeKey, typeName, true);
    return stored;
}

CZulString& GetVlxImportWizardRecentTypeName(CZulString& name) {
    name = StoredValue(kVlxSection, kVlxTypeKey);
    return name;
}

// ---- file kinds ----

namespace {

constexpr int kBackupBit = 8;

// The kind of an extension word (without its dot), ignoring case; 0 when unknown.
int KindOfExtensionWord(const CZulString& word) {
    for (int kind : {1, 2, 4, kBackupBit}) {
        CZulString ext;
        GetFileKindExtension(ext, kind);
        if (word.CompareNoCase(ext.Mid(1).c_str()) == 0) return kind;
    }
    return 0;
}

CZulString WithoutFolder(const CZulString& path) {
    return path.Mid(std::max(path.ReverseFind(L'/'), path.ReverseFind(L'\\')) + 1);
}

// A number as "%d" reads it: blanks, an optional sign, digits.
bool ReadNumber(const wchar_t*& p, int& value) {
    while (zul_text::IsSpaceChar(*p)) ++p;
    const bool negative = *p == L'-';
    if (*p == L'-' || *p == L'+') ++p;
    if (*p < L'0' || *p > L'9') return false;
    long long v = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) v = std::min(v * 10 + (*p - L'0'), 1LL << 32);
    value = static_cast<int>(negative ? -v : v);
    return true;
}

// "!year-month-day!" with all three at least 1.
bool IsBackupDate(const CZulString& text) {
    const wchar_t* p = text.c_str();
    if (*p++ != L'!') return false;
    int year = 0, month = 0, day = 0;
    if (!ReadNumber(p, year) || *p++ != L'-' || !ReadNumber(p, month) || *p++ != L'-' || !ReadNumber(p, day))
        return false;
    return year >= 1 && month >= 1 && day >= 1;
}

} // namespace

int GetFileKindFromName(const CZulString& name) {
    CZulString trimmed(name);
    trimmed.Trim();
    if (trimmed.IsEmpty()) return 0;
    std::vector<CZulString> extensions = zul_text::SplitAny(WithoutFolder(trimmed), L".");
    for (CZulString& e : extensions) e.Trim();
    std::erase_if(extensions, [](const CZulString& e) { return e.IsEmpty(); });
    if (!extensions.empty()) extensions.erase(extensions.begin());
    int kind = 0;
    for (size_t i = extensions.size(); i-- > 0;) {
        const int bit = KindOfExtensionWord(extensions[i]);
        if (bit == 0 || (bit == kBackupBit && i + 1 != extensions.size())) break;
        kind |= bit;
    }
    switch (kind) {
    case 1:
    case 2:
    case 4:
    case 10:
    case 12: return kind;
    default: return 0;
    }
}

bool IsJobFileName(const CZulString& name) {
    const int kind = GetFileKindFromName(name);
    return kind == 2 || kind == 4;
}

bool IsStylesFileName(const CZulString& name) { return GetFileKindFromName(name) == 1; }

bool ParseBackupFileName(const wchar_t* name, CZulString* backedUpName) {
    if (!name || !*name) return false;
    CZulString trimmed(name);
    trimmed.Trim();
    const int kind = GetFileKindFromName(trimmed);
    if (!(kind & kBackupBit)) return false;
    CZulString backupExtension;
    GetBackupFileExtension(backupExtension, kind);
    if (trimmed.Find(backupExtension.c_str()) < 0) return false;
    CZulString file = WithoutFolder(trimmed);
    const int first = file.Find(L'!');
    if (first <= 0) return false;
    const int second = file.Find(L'!', first + 1);
    if (second < 0) return false;
    const CZulString date = file.Mid(first, second - first + 1);
    if (!IsBackupDate(date)) return false;
    if (backedUpName) {
        file.Replace(date.c_str(), L"");
        file.Replace(backupExtension.c_str(), L"");
        CZulString extension;
        *backedUpName = file + GetFileKindExtension(extension, kind & ~kBackupBit);
    }
    return true;
}

bool IsStandardControlCode(const wchar_t* code) {
    if (!code) return false;
    for (const wchar_t* word : {L"AS", L"AE", L"C", L"R", L"BEG", L"END"})
        if (std::wstring_view(code) == word) return true;
    return false;
}

bool IsControlCodeC(const CZulString& code) { return code == L"C" || code == L"c"; }
