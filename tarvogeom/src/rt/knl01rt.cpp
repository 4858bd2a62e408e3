#include "tarvogeom/rt/knl01rt.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/geo_types.h"

namespace {

constexpr int kPathChars = 260;
constexpr int kReplaceCapacity = 1000;

struct RuntimeState {
    knl01rt_os os = knl01rt_os_unknown;
    int osVersion = 0;
    knl01rt_hh handheld = knl01rt_hh_unknown;
    bool newBrixOS = false;
    bool builtInRTK = false;
    knl01rt_language language = knl01rt_language_default;
    double displayScale = GEO_NULL;
    wchar_t rootPath[kPathChars] = {};
    wchar_t inboxPath[kPathChars] = {};
    wchar_t tarvoPath[kPathChars] = {};
    wchar_t exePath[kPathChars] = {};
    wchar_t appVersion[kPathChars] = {};
    knl01rt_filetime javaEpoch = 0;
    uint32_t lastSeed = 0;
    std::unique_ptr<std::vector<std::pair<unsigned, unsigned>>> replaceTable;
    bool replaceOn = false;
};

RuntimeState& State() {
    static RuntimeState state;
    return state;
}

// This build runs as the generic device of the platform stand-in: the system kind is
// Windows CE 5.0 and no handheld library answers, so detection ends with the generic kind.
void DetectOperatingSystem() {
    RuntimeState& s = State();
    s.osVersion = 500;
    s.os = knl01rt_os_wince;
}

void DetectHandheld() { State().handheld = knl01rt_hh_generic; }

void StorePath(wchar_t* buffer, const wchar_t* text) {
    buffer[0] = 0;
    if (!text) return;
    std::wcsncpy(buffer, text, kPathChars - 1);
    buffer[kPathChars - 1] = 0;
}

// The folder that a storage-card handheld must use, or nullptr to keep the caller's.
const wchar_t* DeviceFolder(bool tarvo) {
    if (_operatingsystem() != knl01rt_os_wince) return nullptr;
    switch (_handheldVersion()) {
    case knl01rt_hh_hrn100: return tarvo ? L"\\CF CARD\\ORVANE\\TARVO" : L"\\CF CARD\\ORVANE";
    case knl01rt_hh_hrn200: return tarvo ? L"\\STORAGE CARD\\ORVANE\\TARVO" : L"\\STORAGE CARD\\ORVANE";
    case knl01rt_hh_brix:
    case knl01rt_hh_brix6: return tarvo ? L"\\SYSTEMCF\\ORVANE\\TARVO" : L"\\SYSTEMCF\\ORVANE";
    default: return nullptr;
    }
}

uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr knl01rt_filetime kTicksPerDay = 864000000000ULL;
constexpr long kMjdOf1601 = -94187; // 1601-01-01, the origin of file times

} // namespace

knl01rt_os _operatingsystem() {
    if (State().os == knl01rt_os_unknown) DetectOperatingSystem();
    return State().os;
}

int _operatingsystemversion() {
    if (State().os == knl01rt_os_unknown) DetectOperatingSystem();
    return State().osVersion;
}

knl01rt_hh _handheldVersion() {
    if (State().handheld == knl01rt_hh_unknown) DetectHandheld();
    return State().handheld;
}

bool _setHandheldVersion(knl01rt_hh kind) {
    RuntimeState& s = State();
    if (s.handheld != knl01rt_hh_unknown && s.handheld != 1 && s.handheld != knl01rt_hh_generic) return false;
    s.handheld = kind;
    return true;
}

bool _isNewBrixOS() {
    const knl01rt_hh kind = _handheldVersion();
    return (kind == knl01rt_hh_brix || kind == knl01rt_hh_brix6) && State().newBrixOS;
}

bool _handheldCanHaveInBuildMardoRadio() {
    const knl01rt_hh kind = _handheldVersion();
    return kind == knl01rt_hh_hrn200 || kind == knl01rt_hh_hrn25 || kind == knl01rt_hh_brix;
}

bool _handheldCanHaveInBuildModem() {
    const int kind = _handheldVersion();
    return kind == 7 || kind == 10 || kind == 3 || kind == 11;
}

bool _handheldCanHaveInBuildOrvaneRTK() {
    const int kind = _handheldVersion();
    if (kind == 7) return true;
    if (kind == 11) return State().builtInRTK;
    return false;
}

bool _isDefaultFontSize() {
    const int kind = _handheldVersion();
    return kind != 8 && kind != 9;
}

double _checkForHighResolution() {
    RuntimeState& s = State();
    if (s.displayScale == GEO_NULL) {
        switch (static_cast<int>(_handheldVersion())) {
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
        case 13:
        case 14: s.displayScale = 1.0; break;
        // The generic display reports 96 dots per inch, never the 192 of a doubled screen.
        default: s.displayScale = 1.0; break;
        }
    }
    return s.displayScale;
}

int _taskbarheight() {
    return 26; // no task bar window on the generic display
}

knl01rt_language _languageVersion() { return State().language == 0 ? knl01rt_language_default : State().language; }

void _setLanguageVersion(knl01rt_language language) { State().language = language; }

wchar_t* _orvaneRootPath() { return State().rootPath; }

void _setOrvaneRootPath(const wchar_t* path) {
    RuntimeState& s = State();
    s.rootPath[0] = 0;
    StorePath(s.rootPath, path);
    if (const wchar_t* device = DeviceFolder(false)) StorePath(s.rootPath, device);
}

wchar_t* _orvaneTarvoPath() { return State().tarvoPath; }

void _setOrvaneTarvoPath(const wchar_t* path) {
    RuntimeState& s = State();
    s.tarvoPath[0] = 0;
    StorePath(s.tarvoPath, path);
    if (const wchar_t* device = DeviceFolder(true)) StorePath(s.tarvoPath, device);
    zul_text::CZulStringT<wchar_t> inbox(s.tarvoPath);
    inbox += L"\\Inbox";
    StorePath(s.inboxPath, inbox.c_str());
}

wchar_t* _orvaneQuilmarInboxPath() { return State().inboxPath; }
wchar_t* _orvaneExePath() { return State().exePath; }
void _setOrvaneExePath(const wchar_t* path) { StorePath(State().exePath, path); }
wchar_t* _orvaneApplicationVersion() { return State().appVersion; }
void _setOrvaneApplicationVersion(const wchar_t* text) { StorePath(State().appVersion, text); }

zul_text::CZulStringT<wchar_t> _tempFilePath() { return zul_text::CZulStringT<wchar_t>(L".\\temp"); }

// Dates: the integer method of Fliegel and Van Flandern moved to the MJD origin; every
// division truncates toward zero as the original's long arithmetic did.
unsigned long _greg2mjd(unsigned short year, unsigned short month, unsigned short day) {
    const long m = static_cast<long>(month) - 14;
    const long r = m - 12 * (m / 12);
    const long a = static_cast<long>(year) + m / 12;
    const long mjd =
        (367 * r + 4404) / 12 + (a + 4800) * 1461 / 4 + static_cast<long>(day) - ((a + 4900) / 100) * 3 / 4 - 2432076;
    return static_cast<unsigned long>(mjd);
}

void _mjd2greg(unsigned long mjd, unsigned short& year, unsigned short& month, unsigned short& day,
               unsigned short& dayOfWeek) {
    long l = static_cast<long>(mjd) + 2468570;
    const long n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const long j = 80 * l / 2447;
    const long d = l - 2447 * j / 80;
    const long k = j / 11;
    const long mo = j + 2 - 12 * k;
    const long y = 100 * (n - 49) + i + k;
    year = static_cast<unsigned short>(y);
    month = static_cast<unsigned short>(mo);
    day = static_cast<unsigned short>(d);

    static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long yy = (y - 1) % 100;
    const long c = (y - 1) / 100;
    const long first = (5 * (c % 4) + yy + yy / 4) % 7;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    long dayOfYear = kBefore[(mo - 1) % 12] + d;
    if (leap && mo > 2) ++dayOfYear;
    dayOfWeek = static_cast<unsigned short>((dayOfYear + first) % 7);
}

void _mjd2vez(unsigned long mjd, double secondsOfDay, unsigned short& week, double& secondsOfWeek) {
    const long delta = static_cast<long>(mjd) - 44244;
    const auto days = static_cast<uint16_t>(delta);
    week = static_cast<unsigned short>(days / 7);
    secondsOfWeek = static_cast<double>(delta % 7) * 86400.0 + secondsOfDay;
}

double _vez2mjd(unsigned short week, double secondsOfWeek) {
    return (week * 604800.0 + secondsOfWeek) * (1.0 / 86400.0) + 44244.0;
}

bool knl01rt_SystemTimeToFileTime(const SYSTEMTIME& t, knl01rt_filetime& out) {
    if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wHour > 23 ||
        t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999)
        return false;
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (t.wYear % 4 == 0 && t.wYear % 100 != 0) || t.wYear % 400 == 0;
    if (t.wDay > kDays[t.wMonth - 1] || (t.wMonth == 2 && !leap && t.wDay > 28)) return false;
    const long days = static_cast<long>(_greg2mjd(t.wYear, t.wMonth, t.wDay)) - kMjdOf1601;
    const uint64_t ms = ((static_cast<uint64_t>(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    out = static_cast<uint64_t>(days) * kTicksPerDay + ms * 10000;
    return true;
}

bool knl01rt_FileTimeToSystemTime(knl01rt_filetime time, SYSTEMTIME& out) {
    if (time >= 0x8000000000000000ULL) return false;
    const uint64_t days = time / kTicksPerDay;
    const uint64_t rest = time % kTicksPerDay / 10000; // milliseconds of the day
    unsigned short y, m, d, w;
    _mjd2greg(static_cast<unsigned long>(static_cast<long>(days) + kMjdOf1601), y, m, d, w);
    out.wYear = y;
    out.wMonth = m;
    out.wDay = d;
    out.wDayOfWeek = w;
    out.wHour = static_cast<uint16_t>(rest / 3600000);
    out.wMinute = static_cast<uint16_t>(rest / 60000 % 60);
    out.wSecond = static_cast<uint16_t>(rest / 1000 % 60);
    out.wMilliseconds = static_cast<uint16_t>(rest % 1000);
    return true;
}

int _initJavaEpoch() {
    SYSTEMTIME epoch;
    epoch.wYear = 1970;
    epoch.wMonth = 1;
    epoch.wDay = 1;
    return knl01rt_SystemTimeToFileTime(epoch, State().javaEpoch) ? 1 : 0;
}

uint64_t _systime2javatime(SYSTEMTIME* time) {
    if (State().javaEpoch == 0) _initJavaEpoch();
    knl01rt_filetime ft = 0;
    if (!time || !knl01rt_SystemTimeToFileTime(*time, ft)) return 0;
    return (ft - State().javaEpoch) / 10000;
}

SYSTEMTIME* _javatime2systemtime(uint64_t javaTime, SYSTEMTIME* out) {
    if (State().javaEpoch == 0) _initJavaEpoch();
    if (out) knl01rt_FileTimeToSystemTime(State().javaEpoch + javaTime * 10000, *out);
    return out;
}

uint64_t _currentjavatime() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    SYSTEMTIME now;
    _javatime2systemtime(static_cast<uint64_t>(ms), &now);
    return _systime2javatime(&now);
}

void _wchar2tchar(const wchar_t* source, wchar_t* target, int n) {
    if (!target) return;
    int count = 0;
    if (source)
        while (count < n && source[count]) {
            target[count] = source[count];
            ++count;
        }
    target[count] = 0;
}

void _tchar2wchar(const wchar_t* source, wchar_t* target, int n) { _wchar2tchar(source, target, n); }
void _tchar2tchar(const wchar_t* source, wchar_t* target, int n) { _wchar2tchar(source, target, n); }

void _char2tchar(const char* source, wchar_t* target, int n) {
    if (!target) return;
    target[0] = 0;
    if (!source || n <= 0) return;
    const size_t length = std::min(std::strlen(source), static_cast<size_t>(n));
    const zul_text::CZulString wide = zul_text::ToWide(source, length, zul_text::CP_ANSI);
    const int count = std::min(wide.GetLength(), n);
    std::wmemcpy(target, wide.c_str(), static_cast<size_t>(count));
    target[count] = 0;
}

void _tchar2char(const wchar_t* source, char* target, int n) {
    if (!target) return;
    target[0] = 0;
    if (!source || n <= 0) return;
    const zul_text::CZulStringA narrow = zul_text::ToNarrow(source, zul_text::CP_ANSI);
    if (narrow.GetLength() > n) return; // does not fit: empty, as the original
    std::memcpy(target, narrow.c_str(), static_cast<size_t>(narrow.GetLength()));
    target[narrow.GetLength()] = 0;
}

void _int2tchar(int value, wchar_t* target, int n, int radix) {
    if (!target) return;
    target[0] = 0;
    if (radix < 2 || radix > 36 || n < 0) return;
    // Radix 10 is signed; the others show the two's complement bits, as _itow does.
    wchar_t digits[40];
    int count = 0;
    const bool negative = radix == 10 && value < 0;
    uint32_t v = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        const uint32_t digit = v % static_cast<uint32_t>(radix);
        digits[count++] = static_cast<wchar_t>(digit < 10 ? L'0' + digit : L'a' + digit - 10);
        v /= static_cast<uint32_t>(radix);
    } while (v);
    if (negative) digits[count++] = L'-';
    int written = 0;
    while (count > 0 && written < n) target[written++] = digits[--count];
    target[written] = 0;
}

void _reversebytes(void* data, unsigned long n) {
    if (!data || n < 2) return;
    auto* p = static_cast<unsigned char*>(data);
    for (unsigned long i = 0, j = n - 1; i < j; ++i, --j) std::swap(p[i], p[j]);
}

int _transparentblt(void*, int, int, int, int, void*, int, int, int, int, unsigned) { return 0; }

void _gradientfill(void*, int, int, int, int, int, unsigned long, unsigned long, float, unsigned long) {
    _operatingsystem(); // the original determined the system first; nothing is drawn here
}

unsigned long _complementarycolor(unsigned long colour) {
    const unsigned long sum = (colour & 0xFF) + ((colour >> 8) & 0xFF) + ((colour >> 16) & 0xFF);
    return sum <= 384 ? 0xFFFFFFUL : 0x505050UL;
}

void _successbeep() {}

void _REPLACE_LOAD(unsigned from, unsigned to) {
    RuntimeState& s = State();
    if (!s.replaceTable) {
        s.replaceTable = std::make_unique<std::vector<std::pair<unsigned, unsigned>>>();
        s.replaceTable->reserve(kReplaceCapacity);
    }
    if (s.replaceTable->size() < static_cast<size_t>(kReplaceCapacity)) s.replaceTable->emplace_back(from, to);
}

unsigned _REPLACE(unsigned value) {
    const RuntimeState& s = State();
    if (!s.replaceOn || !s.replaceTable) return value;
    for (const auto& pair : *s.replaceTable)
        if (pair.first == value) return pair.second;
    return value;
}

void _REPLACE_FLAG(bool on) { State().replaceOn = on; }
void _REPLACE_CLEANUP() { State().replaceTable.reset(); }

unsigned short _random_uint16() {
    RuntimeState& s = State();
    const uint32_t tick = TickCount();
    if (tick != s.lastSeed) {
        s.lastSeed = tick;
        std::srand(tick);
    }
    return static_cast<unsigned short>(std::rand() % 65535);
}

void knl01rt_ResetState() { State() = RuntimeState(); }
