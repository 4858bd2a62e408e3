#include "corekit/zul_settings_values.h"

#include <ctime>
#include <deque>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_paths.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "win32ce/win32ce.h"

using zul_text::CZulString;

// ---- plain process-wide values ----

#define ZUL_FLAG_VALUE(name, initial) \
    static uint8_t g_##name = initial; \
    int Set##name(int value) { \
        g_##name = static_cast<uint8_t>(value); \
        return value; \
    }
#define ZUL_FLAG_PAIR(name, initial) \
    ZUL_FLAG_VALUE(name, initial) \
    bool Get##name() { return g_##name != 0; }
#define ZUL_INT_PAIR(name, initial) \
    static int g_##name = initial; \
    int Set##name(int value) { return g_##name = value; } \
    int Get##name() { return g_##name; }

ZUL_FLAG_PAIR(BoldFont, 1)
ZUL_FLAG_PAIR(CodeOptionsModeOne, 0)
ZUL_FLAG_PAIR(CodeOptionsModeTwo, 0)
ZUL_FLAG_VALUE(ShowStrings, 0)
ZUL_FLAG_PAIR(PtlMode, 0)
ZUL_INT_PAIR(StakeIncrement, 1)
ZUL_INT_PAIR(RangeDelimiter, 0)
ZUL_FLAG_PAIR(KeyboardIconUpdate, 0)
ZUL_INT_PAIR(MapFontSize, 0)
ZUL_INT_PAIR(MapFontType, 1)
ZUL_FLAG_PAIR(ShowGeoTagCompass, 0)
ZUL_FLAG_PAIR(GeoTagTimestamp, 0)
ZUL_FLAG_PAIR(ShowGeoTagCoord, 0)
ZUL_FLAG_PAIR(PhotoNoteCaptured, 0)
ZUL_FLAG_PAIR(CompassCalibrationOffered, 0)
ZUL_FLAG_PAIR(RoboticArrowKeyControl, 0)
ZUL_FLAG_PAIR(VirtualJoystickControl, 1)
ZUL_FLAG_PAIR(EnableSetupTarvo, 0)
ZUL_FLAG_PAIR(PortLogging, 0)
ZUL_INT_PAIR(DistanceUnit, 0)
ZUL_INT_PAIR(LastFirmwareCheckTime, 0)
ZUL_FLAG_PAIR(AllNtripMountPoints, 0)
ZUL_FLAG_PAIR(WiFiDriverDontAsk, 0)
ZUL_FLAG_PAIR(SpareFlag1, 0)
ZUL_INT_PAIR(SpareValue1, 0)
ZUL_FLAG_PAIR(SpareFlag2, 0)
ZUL_FLAG_PAIR(SpareFlag3, 0)

#undef ZUL_FLAG_VALUE
#undef ZUL_FLAG_PAIR
#undef ZUL_INT_PAIR

namespace {

int g_displayLayout = 1;
int g_ptlFirst = 0;
int g_ptlSecond = 0;

uint32_t SystemSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }
uint32_t (*g_clock)() = SystemSeconds;

std::deque<CZulString>& RecentCodes() {
    static std::deque<CZulString> codes;
    return codes;
}
constexpr size_t kRecentCodeLimit = 5;

} // namespace

int SetDisplayLayout(int value) { return g_displayLayout = value; }
int SetDisplayMode(int mode) { return SetDisplayLayout(mode); }

void SetPtlPoints(int first, int second) {
    g_ptlFirst = first;
    g_ptlSecond = second;
    if (first < 1 || second < 1) g_PtlMode = 0;
}

bool GetPtlPoints(int* first, int* second) {
    if (first) *first = g_ptlFirst;
    if (second) *second = g_ptlSecond;
    return g_PtlMode != 0;
}

int GetDisplayLayout() {
    if (GetDebugModeSettings()->switchingScreens) return g_displayLayout;
    // The device's own statement of its screen first, else the window system's.
    int width = 0, height = 0;
    if (!GetDeviceScreenSize(&width, &height)) {
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
    }
    return height < width ? 2 : 0;
}

bool IsFirmwareCheckDue() { return g_clock() - static_cast<uint32_t>(g_LastFirmwareCheckTime) >= 86400u; }

void SetFirmwareCheckClock(uint32_t (*now)()) { g_clock = now ? now : SystemSeconds; }

int GetBaseDistanceUnit(int unit) {
    switch (unit) {
    case 5: return 1;
    case 6: return 2;
    default: return unit;
    }
}

bool AlwaysTrue() { return true; }

MainWindowPlacement* GetMainWindowPlacement() {
    static MainWindowPlacement placement;
    return &placement;
}

// ---- recent codes ----

void AddRecentCode(const wchar_t* code) {
    if (!code || !*code) return;
    auto& codes = RecentCodes();
    for (const CZulString& c : codes)
        if (c == code) return;
    if (codes.size() >= kRecentCodeLimit) codes.pop_front();
    codes.emplace_back(code);
}

void RemoveRecentCode(const wchar_t* code) {
    if (!code) return;
    auto& codes = RecentCodes();
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        if (it->CompareNoCase(code) == 0) {
            codes.erase(it);
            return;
        }
    }
}

int GetRecentCodeCount() { return static_cast<int>(RecentCodes().size()); }

bool GetRecentCode(int index, CZulString& code) {
    if (index < 0 || index >= GetRecentCodeCount()) return false;
    code = RecentCodes()[static_cast<size_t>(index)];
    return true;
}

// ---- debug-mode settings ----

namespace {

struct TDebugModeState {
    DebugModeSettings settings;
    bool loaded = false;
    CZulString pathOverride;
};

TDebugModeState& DebugState() {
    static TDebugModeState state;
    return state;
}

// "0" "1" "false" "true" "no" "yes", exactly; anything else keeps the default.
void ReadFlag(const zul_util::IniTree& tree, const wchar_t* key, bool& field) {
    CZulString text;
    if (!zul_util::GetIniText(tree, L"Settings", key, text) || text.IsEmpty()) return;
    static const struct {
        const wchar_t* word;
        bool value;
    } words[] = {{L"0", false}, {L"1", true}, {L"false", false}, {L"true", true}, {L"no", false}, {L"yes", true}};
    for (const auto& w : words) {
        if (text == w.word) {
            field = w.value;
            return;
        }
    }
}

void ReadUInt(const zul_util::IniTree& tree, const wchar_t* key, uint32_t& field) {
    CZulString text;
    unsigned value = 0;
    if (zul_util::GetIniText(tree, L"Settings", key, text) && zul_util::StrToUInt(text.c_str(), &value)) field = value;
}

void ReadReal(const zul_util::IniTree& tree, const wchar_t* key, double& field) {
    CZulString text;
    double value = 0.0;
    if (zul_util::GetIniText(tree, L"Settings", key, text) && zul_util::StrToDouble(text.c_str(), &value))
        field = value;
}

void ReadText(const zul_util::IniTree& tree, const wchar_t* key, CZulString& field) {
    zul_util::GetIniText(tree, L"Settings", key, field);
}

void ReadDebugMode(const zul_util::IniTree& t, DebugModeSettings& s) {
    ReadFlag(t, L"PP", s.pp);
    ReadFlag(t, L"AvgStat", s.avgStat);
    ReadFlag(t, L"SwitchingScreens", s.switchingScreens);
    ReadFlag(t, L"PemoraVez", s.pemoraVez);
    ReadFlag(t, L"NoSmoothing", s.noSmoothing);
    ReadReal(t, L"Rtk3PDOP", s.rtk3Pdop);
    ReadFlag(t, L"IntegratedBTM", s.integratedBtm);
    ReadUInt(t, L"SerialPortVez", s.serialPortVez);
    ReadUInt(t, L"BaudRate", s.baudRate);
    ReadUInt(t, L"SerialPortOptical", s.serialPortOptical);
    ReadFlag(t, L"Hybrid", s.hybrid);
    ReadFlag(t, L"DrapeMode", s.drapeMode);
    ReadReal(t, L"DrapeMode.distance", s.drapeModeDistance);
    ReadFlag(t, L"ShowVideoInfo", s.showVideoInfo);
    ReadFlag(t, L"LogVideoTime", s.logVideoTime);
    ReadUInt(t, L"Sarvan.WiFi.A.channel", s.wifiAChannel);
    ReadUInt(t, L"Sarvan.WiFi.A.security", s.wifiASecurity);
    ReadText(t, L"Sarvan.WiFi.A.key", s.wifiAKey);
    ReadText(t, L"Sarvan.WiFi.B.ssid", s.wifiBSsid);
    ReadFlag(t, L"Sarvan.WiFi.B.dhcp", s.wifiBDhcp);
    ReadText(t, L"Sarvan.WiFi.B.address", s.wifiBAddress);
    ReadText(t, L"Sarvan.WiFi.B.mask", s.wifiBMask);
    ReadUInt(t, L"Sarvan.WiFi.B.security", s.wifiBSecurity);
    ReadText(t, L"Sarvan.WiFi.B.key", s.wifiBKey);
    ReadFlag(t, L"NoTiltFilter", s.noTiltFilter);
    ReadFlag(t, L"AdjustSystemTime", s.adjustSystemTime);
    ReadUInt(t, L"ElcAvgInterval", s.elcAvgInterval);
    ReadFlag(t, L"EnableTiltFunctionality", s.enableTiltFunctionality);
    ReadFlag(t, L"PreventRtcmCt", s.preventRtcmCt);
    ReadFlag(t, L"ShowBIMMenu", s.showBimMenu);
    ReadFlag(t, L"ShowPyl200i", s.showPyl200i);
    ReadText(t, L"UpdateTestServerInfoXml", s.updateTestServerInfoXml);
    ReadText(t, L"UpdateTestServerUpdateDat", s.updateTestServerUpdateDat);
    ReadUInt(t, L"BtulDiscoveryTimeout", s.btulDiscoveryTimeout);
}

} // namespace

DebugModeSettings* GetDebugModeSettings() {
    TDebugModeState& state = DebugState();
    if (!state.loaded) {
        state.settings = DebugModeSettings();
        const CZulString path =
            state.pathOverride.IsEmpty() ? zul_util::GetExeDir() + L"/debug_mode.ini" : state.pathOverride;
        state.settings.filePresent = zul_util::IsFileExists(path);
        zul_util::IniTree tree;
        if (state.settings.filePresent && zul_util::ReadIniFile(path, tree)) ReadDebugMode(tree, state.settings);
        state.loaded = true;
    }
    return &state.settings;
}

void ResetDebugModeSettings(const wchar_t* path) {
    DebugState().loaded = false;
    DebugState().pathOverride = path ? path : L"";
}

// ---- image settings ----

namespace {

const wchar_t* const kImaging = L"Vornek_IMAGING";

bool ImageValueIsOne(const zul_util::IniTree& tree, const wchar_t* key) {
    return zul_util::GetIniInt(tree, kImaging, key, 0) == 1;
}

bool ScanBarCodeOffered() { return HasVornekPlatformLibrary() || GetControllerType() == 7; }

} // namespace

void LoadImageSettings(int* coordinates, int* direction, int* time, int* saveCompass, int* measureDistance,
                       int* scanBarCode, int* imageSize) {
    int* outs[] = {coordinates, direction, time, saveCompass, measureDistance, scanBarCode, imageSize};
    for (int* out : outs)
        if (out) *out = 0;
    if (!HasHandcamCameraDriver()) return;
    CZulString path;
    zul_util::IniTree tree;
    zul_util::ReadIniFile(GetImageSettingsFilePath(path), tree, 2);
    const int coord = ImageValueIsOne(tree, L"UseGeoTagCoordinates");
    const int dir = ImageValueIsOne(tree, L"UseGeoTagDirection");
    const int stamp = ImageValueIsOne(tree, L"UseGeoTagTimestamp");
    int size = zul_util::GetIniInt(tree, kImaging, L"CurrImageSize", GetControllerType() == 7 ? 0 : 5);
    int measure = 0;
    if (HasVornekPlatformLibrary()) {
        measure = ImageValueIsOne(tree, L"MeasureDist");
        if (measure) size = 0;
    }
    const int scan = ScanBarCodeOffered() ? ImageValueIsOne(tree, L"ScanBarCode") : 0;
    const int values[] = {coord, dir, stamp, ImageValueIsOne(tree, L"SaveCompass"), measure, scan, size};
    for (size_t i = 0; i < std::size(outs); ++i)
        if (outs[i]) *outs[i] = values[i];
    SetShowGeoTagCoord(coord);
    SetShowGeoTagCompass(dir);
    SetGeoTagTimestamp(stamp);
}

void SaveImageSettings(int coordinates, int direction, int time, int saveCompass, bool measureDistance,
                       bool scanBarCode, int imageSize) {
    if (!HasHandcamCameraDriver()) return;
    const bool platform = HasVornekPlatformLibrary();
    zul_util::IniTree tree;
    zul_util::SetIniInt(tree, kImaging, L"UseGeoTag", coordinates && direction ? 1 : 0);
    zul_util::SetIniInt(tree, kImaging, L"UseGeoTagCoordinates", coordinates ? 1 : 0);
    zul_util::SetIniInt(tree, kImaging, L"UseGeoTagDirection", direction ? 1 : 0);
    zul_util::SetIniInt(tree, kImaging, L"UseGeoTagTimestamp", time ? 1 : 0);
    zul_util::SetIniInt(tree, kImaging, L"SaveCompass", saveCompass ? 1 : 0);
    zul_util::SetIniInt(tree, kImaging, L"CurrImageSize", platform && measureDistance ? 0 : imageSize);
    if (platform) zul_util::SetIniInt(tree, kImaging, L"MeasureDist", measureDistance ? 1 : 0);
    if (ScanBarCodeOffered()) zul_util::SetIniInt(tree, kImaging, L"ScanBarCode", scanBarCode ? 1 : 0);
    CZulString path;
    zul_util::WriteIniFile(GetImageSettingsFilePath(path), tree, 2);
    SetShowGeoTagCoord(coordinates);
    SetGeoTagTimestamp(time);
    SetShowGeoTagCompass(direction);
}
