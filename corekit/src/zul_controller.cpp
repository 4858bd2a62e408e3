#include "corekit/zul_controller.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_registry.h"

using zul_text::CZulString;

namespace {

// ---- answers kept for the life of the process (until a test resets them) ----

std::atomic<int> g_generation{0};

struct TCachedFlag {
    int generation = -1;
    bool value = false;
};

// Probes are idempotent, so two threads racing on a first call agree.
template <class F>
bool Cached(TCachedFlag& cache, F probe) {
    const int gen = g_generation.load();
    if (cache.generation != gen) {
        cache.value = probe();
        cache.generation = gen;
    }
    return cache.value;
}

struct TCachedType {
    int generation = -1;
    int value = -1;
};

CZulString& CameraLibraryName() {
    static CZulString name(L"handcam.dll");
    return name;
}

// ---- signs of the device ----

bool DeviceFileExists(const wchar_t* devicePath) { return zul_util::IsFileExists(devicePath); }

// The system facts of the device; a missing file is a device without them.
zul_util::IniTree DeviceIni() {
    zul_util::IniTree tree;
    const CZulString path = zul_util::JoinPath(zul_util::GetDeviceRoot(), L"device.ini");
    if (zul_util::FileExists(path)) zul_util::ReadIniFile(path, tree);
    return tree;
}

CZulString DeviceIniValue(const wchar_t* section, const wchar_t* key) {
    return zul_util::GetIniTextOr(DeviceIni(), section, key, L"");
}

int DeviceIniInt(const wchar_t* section, const wchar_t* key) {
    return zul_util::GetIniInt(DeviceIni(), section, key, -1);
}

} // namespace

CZulString GetDeviceSerialNumber() { return DeviceIniValue(L"System", L"SerialNumber").Trim(); }

namespace {
bool RegistryValue(const wchar_t* key, const wchar_t* value, CZulString& out) {
    return zul_util::ReadRegistryString(zul_util::ZUL_HKEY_LOCAL_MACHINE, key, value, out);
}

bool OrigNameStartsWith(const wchar_t* prefix) {
    CZulString name;
    return RegistryValue(L"Ident", L"OrigName", name) && name.Find(prefix) == 0;
}

bool RegistryKeyExists(const wchar_t* subKey) {
    return zul_util::RegistryKeyExists(zul_util::ZUL_HKEY_LOCAL_MACHINE, subKey);
}

bool RegistryValueIs(const wchar_t* key, const wchar_t* value, const wchar_t* expected) {
    CZulString text;
    return RegistryValue(key, value, text) && text == expected;
}

// A device library "\Windows\x.dll" is the file "x.so" at that place under the device root.
void* OpenDeviceLibrary(const wchar_t* devicePath) {
    CZulString path = zul_util::RemoveExtension(devicePath) + L".so";
    std::string fsPath;
    if (!zul_util::FileExists(path) || !zul_util::MapDevicePath(path, fsPath)) return nullptr;
    return ::dlopen(fsPath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

bool ProbeI2CSignature() {
    void* module = OpenDeviceLibrary(L"\\Windows\\DrumlaAPI.dll");
    if (!module) return false;
    using GetRegisterFn = int (*)(uint8_t * buffer, uint32_t length, uint32_t address);
    auto fn = reinterpret_cast<GetRegisterFn>(::dlsym(module, "DrumlaGetI2CRegister"));
    bool signature = false;
    if (fn) {
        uint8_t buffer[3] = {0x20, 0, 0};
        fn(buffer, 3, 0x20);
        signature = (buffer[2] & 0xE0) == 0x40;
    }
    ::dlclose(module);
    return signature;
}

bool ProbeBrixCe6() { return DeviceIniInt(L"System", L"OsMajor") == 6 && DeviceFileExists(L"\\Windows\\BrixCE.dll"); }

bool ProbeCameraDriver() {
    // A missing library or entry point is simply no camera, not worth a log line.
    zul_util::ZulModule module = zul_util::LoadLibraryHandle(CameraLibraryName().c_str(), false);
    if (!module) return false;
    using FirstDriverFn = int (*)(wchar_t * buffer);
    auto fn = reinterpret_cast<FirstDriverFn>(zul_util::GetLibraryProc(module, "GetFirstCameraDriver", nullptr, false));
    bool found = false;
    if (fn) {
        wchar_t buffer[261] = {};
        found = fn(buffer) != 0 && buffer[0] != L'\0';
    }
    zul_util::FreeLibraryHandle(module);
    return found;
}

bool ProbePictovaLibrary21() {
    if (!HasControllerPlatformLibrary()) return false;
    const wchar_t* library = L"\\SystemCF\\Pictova\\duomarkpictovalibraryce.dll";
    if (!DeviceFileExists(library)) return false;
    const CZulString version = DeviceIniValue(L"FileVersions", library);
    unsigned major = 0, minor = 0;
    if (std::swscanf(version.c_str(), L"%u.%u", &major, &minor) < 1) return false;
    return major > 2 || (major == 2 && minor != 0);
}

bool TopWindowExists(const wchar_t* className, const wchar_t* title) {
    const zul_util::IniTree tree = DeviceIni();
    const auto s = tree.find(L"Windows");
    if (s == tree.end()) return false;
    for (const auto& [key, value] : s->second.keys) {
        const int bar = value.Find(L'|');
        if (bar < 0) continue;
        if ((!className || value.Left(bar) == className) && (!title || value.Mid(bar + 1) == title)) return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- signs

bool HasI2CSignature() {
    static TCachedFlag c;
    return Cached(c, ProbeI2CSignature);
}

bool HasPellorResources() {
    static TCachedFlag c;
    return Cached(c, [] { return DeviceFileExists(L"\\Windows\\Pellor_Resources.dll"); });
}

bool IsHrn500Device() {
    static TCachedFlag c;
    return Cached(c, [] { return OrigNameStartsWith(L"HRN-500"); });
}

bool IsCorvel2Device() {
    static TCachedFlag c;
    return Cached(c, [] { return OrigNameStartsWith(L"Corvel2"); });
}

bool IsTesselProDevice() {
    static TCachedFlag c;
    return Cached(c, [] { return RegistryValueIs(L"Ident", L"OrigName", L"Tessel_Pro"); });
}

bool HasVornekXPlatformLibrary() {
    static TCachedFlag c;
    return Cached(
        c, [] { return DeviceFileExists(L"\\Windows\\HeskX.dll") || DeviceFileExists(L"\\Windows\\VornekXLib.dll"); });
}

bool IsBrixCe6Platform() {
    static TCachedFlag c;
    return Cached(c, ProbeBrixCe6);
}

bool HasHrn250Library() {
    static TCachedFlag c;
    return Cached(c, [] { return DeviceFileExists(L"\\Windows\\Hrn250Lib.dll"); });
}

bool IsTarq535Platform() {
    static TCachedFlag c;
    return Cached(c, [] { return RegistryValueIs(L"Platform", L"Name", L"TARQ535 Platform"); });
}

bool HasZulBluetoothDriver() {
    static TCachedFlag c;
    return Cached(c, [] { return IsTarq535Platform() && RegistryKeyExists(L"Software\\ZUL\\Bluetooth\\Driver"); });
}

bool HasTarq236CameraMenu() {
    static TCachedFlag c;
    return Cached(c, [] { return DeviceFileExists(L"\\Windows\\tarq236_camMenuExt.dll"); });
}

bool HasTarq336CameraMenu() {
    static TCachedFlag c;
    return Cached(c, [] { return DeviceFileExists(L"\\Windows\\tarq336_camMenuExt.dll"); });
}

bool Is1024x600Screen() {
    return DeviceIniInt(L"System", L"ScreenWidth") == 1024 && DeviceIniInt(L"System", L"ScreenHeight") == 600;
}

bool IsFerroxPlatform() {
    static TCachedFlag c;
    return Cached(c, [] {
        return RegistryValueIs(L"Platform", L"Name", L"Ferrox") ||
               RegistryValueIs(L"Software\\Microsoft\\ActiveSync", L"DeviceManufacturer", L"Ferrox");
    });
}

bool HasControllerPlatformLibrary() {
    static TCachedFlag c;
    return Cached(c, [] { return DeviceFileExists(L"\\Windows\\BRIXce.dll"); });
}

bool HasVoskelPlatformLibrary() {
    static TCachedFlag c;
    return Cached(c, [] {
        return DeviceFileExists(L"\\Windows\\voskel_lcd.dll") || DeviceFileExists(L"\\Windows\\voskel_wavedev.dll");
    });
}

bool HasVornekPlatformLibrary() {
    static TCachedFlag c;
    return Cached(c, [] { return DeviceFileExists(L"\\Windows\\Hesk2Pro.dll"); });
}

bool IsQuilletDevice() {
    static TCachedFlag c;
    return Cached(c, [] {
        return DeviceFileExists(L"\\Windows\\quillet.bmp") || DeviceFileExists(L"\\Windows\\QuilletBLExt.dll") ||
               DeviceFileExists(L"\\Windows\\QuilletSIP.dll");
    });
}

bool IsBrennicDevice() {
    static TCachedFlag c;
    return Cached(c,
                  [] { return DeviceFileExists(L"\\Windows\\brennicapi.dll") || zul_util::IsDirectory(L"\\C_Drive"); });
}

bool IsPocketPcPlatform() { return DeviceIniValue(L"System", L"PlatformType") == L"PocketPC"; }

bool IsPocketPc() {
    static TCachedFlag c;
    return Cached(c, IsPocketPcPlatform);
}

bool IsOsBuild21000OrLater() {
    return DeviceIniInt(L"System", L"OsMajor") == 5 && DeviceIniInt(L"System", L"OsMinor") == 2 &&
           DeviceIniInt(L"System", L"OsBuild") > 20999;
}

bool IsPlainController() {
    static TCachedFlag c;
    return Cached(c, [] {
        return !(HasVornekXPlatformLibrary() || HasVoskelPlatformLibrary() || HasVornekPlatformLibrary() ||
                 IsFerroxPlatform() || IsCorvel2Device());
    });
}

bool HasHandcamCameraDriver() {
    static TCachedFlag c;
    return Cached(c, ProbeCameraDriver);
}

bool HasCameraSupport() { return HasHandcamCameraDriver() || HasControllerPlatformLibrary(); }

bool HasPictovaLibrary21() {
    static TCachedFlag c;
    return Cached(c, ProbePictovaLibrary21);
}

bool IsPictovaEngineRunning() {
    return TopWindowExists(nullptr, L"Pictova") &&
           TopWindowExists(L"#NETCF_AGL_PARK_\\SystemCF\\Pictova\\Pictovaengine.exe", nullptr);
}

bool StartPictovaEngine() {
    zul_util::TRunOptions options;
    options.wait = false;
    return zul_util::RunProcess(options, L"\\SystemCF\\Pictova\\Pictovaengine.exe", std::vector<CZulString>());
}

// ------------------------------------------------------ controller type

int DetectControllerType() {
    if (HasI2CSignature()) return 9;
    if (HasPellorResources()) return 8;
    if (IsHrn500Device()) return 3;
    if (HasVornekXPlatformLibrary()) return 7;
    if (IsBrixCe6Platform()) return 0;
    if (HasHrn250Library()) return 1;
    if (HasZulBluetoothDriver()) return 2;
    if (IsTarq535Platform()) return 4;
    if (HasTarq236CameraMenu()) return 5;
    if (HasTarq336CameraMenu()) return 6;
    if (Is1024x600Screen()) return 10;
    if (IsFerroxPlatform()) return 12;
    return -1;
}

int GetControllerType() {
    static TCachedType c;
    const int gen = g_generation.load();
    if (c.generation != gen) {
        c.value = DetectControllerType();
        c.generation = gen;
    }
    return c.value;
}

bool GetControllerModelName(CZulString* model, CZulString* maker) {
    struct Row {
        int type;
        const wchar_t* model;
        const wchar_t* maker;
    };
    static const Row rows[] = {
        {0, L"HRN-2600", L"Orvane"}, {1, L"HRN-250", L"Orvane"}, {2, L"HRN-25", L"Orvane"},
        {4, L"HRN-25", L"Orvane"},   {5, L"HRN-236", L"Orvane"}, {6, L"HRN-336", L"Orvane"},
        {7, L"Vexa", L"Orvane"},     {8, L"Quenby", L"Orvane"},  {9, L"Quenby RTK", L"Orvane"},
        {10, L"PC", L"Generic"},     {12, L"Zembra", L"Orvane"},
    };
    const int type = GetControllerType();
    for (const Row& r : rows) {
        if (r.type == type) {
            *model = r.model;
            *maker = r.maker;
            return true;
        }
    }
    *model = L"WinMobile";
    *maker = L"Generic";
    return false;
}

int ControllerTypeFromModelName(const CZulString& modelName) {
    struct Entry {
        const wchar_t* name;
        int type;
    };
    // Longer names before the names they contain.
    static const Entry entries[] = {
        {L"Vexa", 7},    {L"HRN-2600", 0},   {L"Hrn2600", 0},   {L"HRN-250", 1}, {L"Hrn250", 1},   {L"HRN-25", 2},
        {L"Hrn25", 2},   {L"TARQ535", 4},    {L"TARQ-535", 4},  {L"TARQ236", 5}, {L"TARQ-236", 5}, {L"Hrn236", 5},
        {L"HRN-236", 5}, {L"TARQ336", 6},    {L"TARQ-336", 6},  {L"Hrn336", 6},  {L"HRN-336", 6},  {L"Hrn500", 3},
        {L"HRN-500", 3}, {L"Quenby RTK", 9}, {L"QuenbyRTK", 9}, {L"Pellor", 9},  {L"Quenby", 8},   {L"PC", 10},
        {L"IC", 10},     {L"Zembra", 12},
    };
    CZulString text(modelName);
    text.MakeLower();
    for (const Entry& e : entries) {
        CZulString name(e.name);
        name.MakeLower();
        if (text.Find(name.c_str()) >= 0) return e.type;
    }
    return -1;
}

bool HasBuiltInGnss() {
    static TCachedFlag c;
    return Cached(c, [] {
        const int type = GetControllerType();
        return type == 9 || type == 7 || HasVoskelPlatformLibrary() || HasVornekPlatformLibrary();
    });
}

// --------------------------------------------------------------- browser

CZulString GetBrowserProgram(CZulString* out) {
    *out = L"iexplore.exe";
    return *out;
}

bool LaunchBrowser(const wchar_t* args, bool flag) {
    CZulString program = zul_util::NormalizePath(flag ? CZulString() : CZulString(L"iexplore.exe"));
    if (flag && program.IsEmpty()) program = L"iexplore.exe";
    if (program.IsEmpty()) return false;
    zul_util::TRunOptions options;
    options.wait = false;
    const std::vector<CZulString> arguments = args ? zul_util::SplitCommandLine(args) : std::vector<CZulString>();
    return zul_util::RunProcess(options, program, arguments);
}

// ------------------------------------------------------------ test hooks

void SetCameraLibraryName(const wchar_t* libraryFile) {
    CameraLibraryName() = libraryFile && *libraryFile ? libraryFile : L"handcam.dll";
}

void ResetControllerDetection() { ++g_generation; }

bool GetDeviceScreenSize(int* width, int* height) {
    const zul_util::IniTree ini = DeviceIni();
    const int w = zul_util::GetIniInt(ini, L"System", L"ScreenWidth", -1);
    const int h = zul_util::GetIniInt(ini, L"System", L"ScreenHeight", -1);
    if (w <= 0 || h <= 0) return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}
