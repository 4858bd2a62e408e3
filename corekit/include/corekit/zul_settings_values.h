// Process-wide setting values shared by every library of the process (the screens'
// owners load them from the settings store at start and store them at exit), the
// debug-mode settings file of the program folder, the camera's image settings file
// and the short list of codes used last.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

// Each setter stores its argument (a flag its low byte) and returns the argument.
int SetBoldFont(int value);
bool GetBoldFont();
int SetCodeOptionsModeOne(int value);
bool GetCodeOptionsModeOne();
int SetCodeOptionsModeTwo(int value);
bool GetCodeOptionsModeTwo();
int SetShowStrings(int value);
int SetPtlMode(int value);
bool GetPtlMode();
// Clears the point-to-line mode when either id is below 1.
void SetPtlPoints(int first, int second);
// Fills both ids; returns the point-to-line mode.
bool GetPtlPoints(int* first, int* second);
int SetStakeIncrement(int value);
int GetStakeIncrement();
// 0 ",", 1 ";".
int SetRangeDelimiter(int value);
int GetRangeDelimiter();
int SetKeyboardIconUpdate(int value);
bool GetKeyboardIconUpdate();
int SetMapFontSize(int value);
int GetMapFontSize();
int SetMapFontType(int value);
int GetMapFontType();
int SetShowGeoTagCompass(int value);
bool GetShowGeoTagCompass();
int SetGeoTagTimestamp(int value);
bool GetGeoTagTimestamp();
int SetShowGeoTagCoord(int value);
bool GetShowGeoTagCoord();
int SetPhotoNoteCaptured(int value);
bool GetPhotoNoteCaptured();
int SetCompassCalibrationOffered(int value);
bool GetCompassCalibrationOffered();
int SetRoboticArrowKeyControl(int value);
bool GetRoboticArrowKeyControl();
int SetVirtualJoystickControl(int value);
bool GetVirtualJoystickControl();
int SetEnableSetupTarvo(int value);
bool GetEnableSetupTarvo();
int SetDisplayLayout(int value);
// The dialog framework's name for the same store: the display mode a window has just
// detected after a settings change or a screen turn.
int SetDisplayMode(int mode);
int SetPortLogging(int value);
bool GetPortLogging();
int SetDistanceUnit(int value);
int GetDistanceUnit();
// Seconds since 1970.
int SetLastFirmwareCheckTime(int value);
int GetLastFirmwareCheckTime();
int SetAllNtripMountPoints(int value);
bool GetAllNtripMountPoints();
int SetWiFiDriverDontAsk(int value);
bool GetWiFiDriverDontAsk();
int SetSpareFlag1(int value);
bool GetSpareFlag1();
int SetSpareValue1(int value);
int GetSpareValue1();
int SetSpareFlag2(int value);
bool GetSpareFlag2();
int SetSpareFlag3(int value);
bool GetSpareFlag3();

// The stored layout when the debug switch "SwitchingScreens" is set; otherwise 2 on a
// screen wider than high, else 0.
int GetDisplayLayout();
// A day (86,400 s) or more since the last firmware check.
bool IsFirmwareCheckDue();
// The clock IsFirmwareCheckDue reads, in seconds since 1970; null restores the system
// clock (tests).
void SetFirmwareCheckClock(uint32_t (*now)());
// The foot unit of a chain unit (5 -> 1, 6 -> 2); any other unit unchanged.
int GetBaseDistanceUnit(int unit);
bool AlwaysTrue();

struct MainWindowPlacement {
    bool valid = false;
    int32_t values[4] = {0, 0, 0, 0}; // settings ids 2031 to 2034: left, top, right, bottom
};
MainWindowPlacement* GetMainWindowPlacement();

// The codes used last, at most 5, oldest first.
void AddRecentCode(const wchar_t* code);
void RemoveRecentCode(const wchar_t* code);
int GetRecentCodeCount();
bool GetRecentCode(int index, zul_text::CZulString& code);

// Section "Settings" of "debug_mode.ini" in the program folder.
struct DebugModeSettings {
    bool filePresent = false;
    bool pp = false;
    bool avgStat = false;
    bool switchingScreens = false;
    bool pemoraVez = false;
    bool noSmoothing = false;
    double rtk3Pdop = 4.0;
    bool integratedBtm = false;
    uint32_t serialPortVez = 0;
    uint32_t baudRate = 0;
    uint32_t serialPortOptical = 0;
    bool hybrid = false;
    bool drapeMode = false;
    double drapeModeDistance = 0.08;
    bool showVideoInfo = false;
    bool logVideoTime = false;
    uint32_t wifiAChannel = 0;
    uint32_t wifiASecurity = 0xFFFFFFFFu;
    zul_text::CZulString wifiAKey;
    zul_text::CZulString wifiBSsid;
    bool wifiBDhcp = true;
    zul_text::CZulString wifiBAddress;
    zul_text::CZulString wifiBMask;
    uint32_t wifiBSecurity = 0;
    zul_text::CZulString wifiBKey;
    bool noTiltFilter = false;
    bool adjustSystemTime = true;
    uint32_t elcAvgInterval = 0;
    bool enableTiltFunctionality = false;
    bool preventRtcmCt = false;
    bool showBimMenu = false;
    bool showPyl200i = false;
    zul_text::CZulString updateTestServerInfoXml;
    zul_text::CZulString updateTestServerUpdateDat;
    uint32_t btulDiscoveryTimeout = 0;
};
// Read on the first call, owned by corekit.
DebugModeSettings* GetDebugModeSettings();
// Forgets the record so the next call reads again, from `path` when given instead of
// the program folder's file (tests).
void ResetDebugModeSettings(const wchar_t* path = nullptr);

// Section "Vornek_IMAGING" of "ImageSettings.ini" in the settings folder; only with
// the handheld camera driver.
void LoadImageSettings(int* coordinates, int* direction, int* time, int* saveCompass, int* measureDistance,
                       int* scanBarCode, int* imageSize);
void SaveImageSettings(int coordinates, int direction, int time, int saveCompass, bool measureDistance,
                       bool scanBarCode, int imageSize);
