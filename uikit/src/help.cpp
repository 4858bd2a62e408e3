#include "uikit/help.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <map>
#include <optional>

#include "baseutil/zul_file.h"
#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "jobarchive/VQDLoader.h"
#include "uikit/waitcursor.h"
#include "uikit/wndfuncs.h"
#include "win32ce/win32ce.h"

using zul_text::CZulString;

namespace {

constexpr UINT kMsgPause = 41852;

struct HelpState {
    CZulString overrideFolder;
    bool ready = false;
    bool mapLooked = false;
    std::optional<std::map<std::wstring, std::wstring>> map;
    CZulString lastUrl;
};

HelpState& State() {
    static HelpState s;
    return s;
}

CZulString HelpFolder() {
    const HelpState& s = State();
    return (s.overrideFolder.IsEmpty() ? zul_util::GetExeDir() + L"/Help" : s.overrideFolder) + L"/";
}

// The first "*.zip" of the help folder, empty when there is none.
CZulString FindHelpArchive(const CZulString& folder) {
    std::string fs;
    if (!zul_util::MapDevicePath(folder, fs)) return {};
    DIR* dir = ::opendir(fs.c_str());
    if (!dir) return {};
    CZulString found;
    while (dirent* e = ::readdir(dir)) {
        if (::fnmatch("*.[zZ][iI][pP]", e->d_name, 0) == 0) {
            found = folder + zul_text::FromUtf8(e->d_name);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// "Help.map": one "topic=page" a line; topics are looked up in lower case.
void LoadHelpMap(const CZulString& folder) {
    std::string bytes;
    if (!zul_util::ReadFile(folder + L"Help.map", bytes)) return;
    std::map<std::wstring, std::wstring> map;
    const CZulString text = zul_text::FromUtf8(bytes);
    int pos = 0;
    for (CZulString line = text.Tokenize(L"\r\n", pos); pos >= 0; line = text.Tokenize(L"\r\n", pos)) {
        const int eq = line.Find(L'=');
        if (eq <= 0) continue;
        CZulString key = line.Left(eq), page = line.Mid(eq + 1);
        key.Trim();
        page.Trim();
        key.MakeLower();
        map[key.str()] = page.str();
    }
    State().map = std::move(map);
}

} // namespace

bool PrepareHelp(CZulString& folder) {
    HelpState& s = State();
    folder = HelpFolder();
    if (s.ready) return true;
    const CZulString archive = FindHelpArchive(folder);
    if (archive.IsEmpty()) {
        s.ready = true;
        return true;
    }
    CZulString settings;
    GetFieldSettingsFolder(settings);
    zul_util::IniTree ini;
    zul_util::ReadIniFile(settings + L"/help.ini", ini);
    struct stat st {};
    std::string fs;
    if (zul_util::MapDevicePath(archive, fs) && ::stat(fs.c_str(), &st) == 0 &&
        zul_util::GetIniTextOr(ini, L"Help", L"zip_size", L"") == CZulString(std::to_wstring(st.st_size).c_str())) {
        s.ready = true;
        return true;
    }
    {
        CZulWaitCursor wait(true, zul_text::Translate(L"Preparing help...").c_str());
        CVQDHolder<IVQDReader> reader;
        // The folder ends with "/": every entry lands below it with its stored path.
        if (reader.LoadReader() && reader->OpenZip(archive.c_str()) && reader->ExtractAll(folder.c_str())) {
            reader.Release();
            s.ready = true;
            const int64_t size = zul_util::GetFileSize(archive);
            zul_util::DeleteFile(archive, true);
            zul_util::SetIniText(ini, L"Help", L"zip_size", CZulString(std::to_wstring(size).c_str()));
            zul_util::WriteIniFile(settings + L"/help.ini", ini);
        } else if (reader) {
            int code = 0;
            zul_LogLineW(CZulString(reader->GetError(code).c_str()));
        }
    }
    return s.ready;
}

void ShowHelpTopic(const wchar_t* topic) {
    CZulString folder;
    if (!PrepareHelp(folder)) return;
    HelpState& s = State();
    if (!s.mapLooked) {
        s.mapLooked = true;
        LoadHelpMap(folder);
    }
    CZulString page(topic ? topic : L"");
    if (s.map) {
        CZulString key = page;
        key.MakeLower();
        const auto it = s.map->find(key.str());
        // A topic the map lacks is used as it is.
        if (it != s.map->end()) page = it->second.c_str();
    }
    s.lastUrl = L"file://" + folder + page;
    SendAppMessage(kMsgPause, 0, 0);
    // One argument: the URL, quoted so that a folder with blanks stays whole. A browser
    // that did not start shows no window to wait for.
    if (!LaunchBrowser((L"\"" + s.lastUrl + L"\"").c_str(), false)) return;
    for (int i = 0; i < 10; ++i) {
        HWND browser = FindWindow(L"IEMobile", nullptr);
        if (!browser) browser = FindWindow(L"IExplore", nullptr);
        if (browser) {
            SetForegroundWindow(browser);
            SetWindowPos(browser, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            return;
        }
        Sleep(200);
    }
}

CZulString GetLastHelpUrl() { return State().lastUrl; }

void SetHelpFolderOverride(const CZulString& folder) {
    HelpState& s = State();
    s = HelpState();
    s.overrideFolder = folder;
}
