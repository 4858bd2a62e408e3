// Run-time helpers shared by the geometry library and the applications: platform and
// handheld kind, data folders, calendar and GNSS-week conversions, Java time, bounded
// text copies, a value remapping table and a 16-bit random number.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"
#include "baseutil/zul_time.h"

enum knl01rt_os : int32_t {
    knl01rt_os_unknown = 0,
    knl01rt_os_win32s = 1,
    knl01rt_os_win95 = 2,
    knl01rt_os_win98 = 3,
    knl01rt_os_winme = 4,
    knl01rt_os_nt4 = 5,
    knl01rt_os_win2000 = 6,
    knl01rt_os_winxp = 7,
    knl01rt_os_wince = 8,
    knl01rt_os_vista = 9,
    knl01rt_os_win7 = 10
};

enum knl01rt_hh : int32_t {
    knl01rt_hh_unknown = 0,
    knl01rt_hh_generic = 3,
    knl01rt_hh_hrn100 = 4,
    knl01rt_hh_hrn200 = 5,
    knl01rt_hh_brix = 6,
    knl01rt_hh_vornek = 7,
    knl01rt_hh_hrn25 = 8,
    knl01rt_hh_brix6 = 13
};

enum knl01rt_language : int32_t { knl01rt_language_default = 15 };

// Windows file time: 100 ns units since 1601-01-01 00:00:00 UTC.
using knl01rt_filetime = uint64_t;

// Platform.
knl01rt_os _operatingsystem();
int _operatingsystemversion();
knl01rt_hh _handheldVersion();
bool _setHandheldVersion(knl01rt_hh kind);
bool _isNewBrixOS();
bool _handheldCanHaveInBuildMardoRadio();
bool _handheldCanHaveInBuildModem();
bool _handheldCanHaveInBuildOrvaneRTK();
bool _isDefaultFontSize();
double _checkForHighResolution();
int _taskbarheight();
knl01rt_language _languageVersion();
void _setLanguageVersion(knl01rt_language language);

// Folders: each getter returns the process-wide buffer (259 characters at most).
wchar_t* _orvaneRootPath();
void _setOrvaneRootPath(const wchar_t* path);
wchar_t* _orvaneTarvoPath();
void _setOrvaneTarvoPath(const wchar_t* path);
wchar_t* _orvaneQuilmarInboxPath();
wchar_t* _orvaneExePath();
void _setOrvaneExePath(const wchar_t* path);
wchar_t* _orvaneApplicationVersion();
void _setOrvaneApplicationVersion(const wchar_t* text);
zul_text::CZulStringT<wchar_t> _tempFilePath();

// Time.
unsigned long _greg2mjd(unsigned short year, unsigned short month, unsigned short day);
void _mjd2greg(unsigned long mjd, unsigned short& year, unsigned short& month, unsigned short& day,
               unsigned short& dayOfWeek);
void _mjd2vez(unsigned long mjd, double secondsOfDay, unsigned short& week, double& secondsOfWeek);
double _vez2mjd(unsigned short week, double secondsOfWeek);
int _initJavaEpoch();
uint64_t _systime2javatime(SYSTEMTIME* time);
SYSTEMTIME* _javatime2systemtime(uint64_t javaTime, SYSTEMTIME* out);
uint64_t _currentjavatime();
// The calendar record to and from a file time; false for a record out of range.
bool knl01rt_SystemTimeToFileTime(const SYSTEMTIME& time, knl01rt_filetime& out);
bool knl01rt_FileTimeToSystemTime(knl01rt_filetime time, SYSTEMTIME& out);

// Text and bytes. Targets hold n + 1 characters (or bytes).
void _wchar2tchar(const wchar_t* source, wchar_t* target, int n);
void _tchar2wchar(const wchar_t* source, wchar_t* target, int n);
void _tchar2tchar(const wchar_t* source, wchar_t* target, int n);
void _char2tchar(const char* source, wchar_t* target, int n);
void _tchar2char(const wchar_t* source, char* target, int n);
void _int2tchar(int value, wchar_t* target, int n, int radix);
void _reversebytes(void* data, unsigned long n);

// Drawing and sound. There is no handheld display here: the drawing calls draw nothing
// and the beep is silent.
int _transparentblt(void* target, int x, int y, int width, int height, void* source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, unsigned transparentColour);
void _gradientfill(void* dc, int x1, int y1, int x2, int y2, int unused1, unsigned long unused2, unsigned long colour,
                   float factor, unsigned long mode);
unsigned long _complementarycolor(unsigned long colour);
void _successbeep();

// Value remapping.
void _REPLACE_LOAD(unsigned from, unsigned to);
unsigned _REPLACE(unsigned value);
void _REPLACE_FLAG(bool on);
void _REPLACE_CLEANUP();

unsigned short _random_uint16();

// Forgets every detected and stored value, as at load. For tests and start-up only.
void knl01rt_ResetState();
