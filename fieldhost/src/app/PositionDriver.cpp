#include "app/PositionDriver.h"

#include "baseutil/zul_trace.h"

namespace {

constexpr int kNoDevice = 1167; // the device is not connected

class CNoDriver : public IPositionDriver {
public:
    uintptr_t Open() override {
        zul_Log(2, "no position driver on this machine");
        return 0;
    }
    int GetPosition(uintptr_t, VezPosition&, uint32_t, uint32_t) override { return kNoDevice; }
    bool Close(uintptr_t) override { return false; }
};

CNoDriver g_none;
IPositionDriver* g_driver = &g_none;

} // namespace

IPositionDriver* GetPositionDriver() { return g_driver; }
void SetPositionDriver(IPositionDriver* driver) { g_driver = driver ? driver : &g_none; }

bool SystemTimeToUnixSeconds(const SYSTEMTIME& time, int64_t& seconds) {
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 || time.wDay > kDays[time.wMonth - 1] || time.wHour > 23 ||
        time.wMinute > 59 || time.wSecond > 59)
        return false;
    // Days from the civil date, in the proleptic Gregorian calendar.
    const int64_t y = static_cast<int64_t>(time.wYear) - (time.wMonth <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (time.wMonth + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + time.wDay - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    seconds = days * 86400 + time.wHour * 3600 + time.wMinute * 60 + time.wSecond;
    return true;
}
