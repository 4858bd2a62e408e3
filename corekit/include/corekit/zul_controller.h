// Which controller the program runs on and which platform features it has,
// decided once per process from signs the device carries: files under \Windows,
// registry values, the operating-system version, the screen size, the windows
// that run, a vendor platform library and the camera driver of the handheld
// camera library.
//
// On Linux the device is the device root of the base utilities: files lie under
// it, registry values come from its registry file, and the system facts from
// "device.ini" at its top:
//   [System]   OsMajor, OsMinor, OsBuild, ScreenWidth, ScreenHeight, PlatformType, SerialNumber
//   [Windows]  one key per top-level window, its value "class|title"
//   [FileVersions]  device path of a library = "major.minor.build.revision"
// A missing file, key or value is an absent sign.
#pragma once

#include "baseutil/zul_string.h"

// Controller type: -1 none of the signs, 0 to 10 and 12 the known controllers.
int GetControllerType();
int DetectControllerType();
bool GetControllerModelName(zul_text::CZulString* model, zul_text::CZulString* maker);
int ControllerTypeFromModelName(const zul_text::CZulString& modelName);
// The serial number the device carries ([System] SerialNumber of "device.ini"); empty when
// it carries none.
zul_text::CZulString GetDeviceSerialNumber();

bool HasBuiltInGnss();
bool HasI2CSignature();
bool HasPellorResources();
bool IsHrn500Device();
bool IsCorvel2Device();
bool IsTesselProDevice();
bool HasVornekXPlatformLibrary();
bool IsBrixCe6Platform();
bool HasHrn250Library();
bool IsTarq535Platform();
bool HasZulBluetoothDriver();
bool HasTarq236CameraMenu();
bool HasTarq336CameraMenu();
bool Is1024x600Screen();
bool IsFerroxPlatform();
bool HasControllerPlatformLibrary();
bool HasVornekPlatformLibrary();
bool HasVoskelPlatformLibrary();
bool IsQuilletDevice();
bool IsBrennicDevice();
// The platform-type text says "PocketPC": asked anew each time; IsPocketPc keeps the first answer.
bool IsPocketPcPlatform();
bool IsPocketPc();
bool IsOsBuild21000OrLater();
bool IsPlainController();

bool HasHandcamCameraDriver();
bool HasCameraSupport();
bool HasPictovaLibrary21();
bool IsPictovaEngineRunning();
bool StartPictovaEngine();

zul_text::CZulString GetBrowserProgram(zul_text::CZulString* out);
// Starts the browser with `args` as its arguments (split like a device command
// line, never handed to a shell) and does not wait for it.
bool LaunchBrowser(const wchar_t* args, bool flag);

// The camera library asked by HasHandcamCameraDriver ("handcam.dll"); tests
// point it at a plug-in of their own.
void SetCameraLibraryName(const wchar_t* libraryFile);
// Forgets every cached answer, so the next question looks at the device again
// (tests that build several device roots in one process).
void ResetControllerDetection();

// Screen size the device states in "device.ini" ([System] ScreenWidth, ScreenHeight);
// false when it states none.
bool GetDeviceScreenSize(int* width, int* height);
