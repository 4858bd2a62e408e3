// The controller's position driver (the VEZ intermediate driver) as the main frame uses it
// for position reports. A PC has none: the built-in driver opens nothing. Tests install a
// scripted driver.
#pragma once

#include <cstdint>

#include "baseutil/zul_time.h"

constexpr uint32_t kVezValidUtcTime = 0x1;
constexpr uint32_t kVezValidLatitude = 0x2;
constexpr uint32_t kVezValidLongitude = 0x4;

struct VezPosition {
    uint32_t version = 1;
    uint32_t size = 344;
    uint32_t validFields = 0;
    SYSTEMTIME utcTime{};
    double latitude = 0, longitude = 0;
};

class IPositionDriver {
public:
    virtual ~IPositionDriver() = default;
    // A handle, 0 when the device cannot be opened.
    virtual uintptr_t Open() = 0;
    // 0 on success; a fix older than `maxAgeMs` is not given.
    virtual int GetPosition(uintptr_t handle, VezPosition& position, uint32_t maxAgeMs, uint32_t flags) = 0;
    virtual bool Close(uintptr_t handle) = 0;
};

IPositionDriver* GetPositionDriver();
// Null puts the built-in one back; the caller keeps the driver alive.
void SetPositionDriver(IPositionDriver* driver);

// Seconds since 1970 of a UTC system time; false for a time that is no date.
bool SystemTimeToUnixSeconds(const SYSTEMTIME& time, int64_t& seconds);
