// The battery icon of the title bar, from the machine's power supplies
// (/sys/class/power_supply: "type", "capacity", "capacity_level", "status", "online").
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

enum : uint8_t {
    BATTERY_FLAG_HIGH = 1,
    BATTERY_FLAG_LOW = 2,
    BATTERY_FLAG_CRITICAL = 4,
    BATTERY_FLAG_CHARGING = 8,
    BATTERY_FLAG_NO_BATTERY = 128,
    BATTERY_PERCENT_UNKNOWN = 255,
};

struct PowerStatus {
    bool acOnline = false;
    uint8_t batteryFlag = 0;
    uint8_t percent = BATTERY_PERCENT_UNKNOWN;
};

// False when the power supplies cannot be read at all.
bool ReadPowerStatus(PowerStatus& status);
// The folder read instead of /sys/class/power_supply (tests); empty puts it back.
void SetPowerSupplyFolder(const zul_text::CZulString& folder);
// The level picture 3317 (empty) .. 3321 (full); a failed read counts as 0 percent.
int BatteryLevel(bool read, const PowerStatus& status);
// The bitmap of a level in a display mode.
int BatteryBitmapId(int level, int displayMode);
