#include "app/Battery.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace {

std::string g_folder;

std::string Folder() { return g_folder.empty() ? "/sys/class/power_supply" : g_folder; }

std::string ReadValue(const std::string& path) {
    std::ifstream in(path);
    std::string value;
    std::getline(in, value);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
    return value;
}

} // namespace

void SetPowerSupplyFolder(const zul_text::CZulString& folder) { g_folder = zul_text::ToUtf8(folder).str(); }

bool ReadPowerStatus(PowerStatus& status) {
    status = PowerStatus();
    DIR* dir = ::opendir(Folder().c_str());
    if (!dir) return false;
    bool battery = false;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string supply = Folder() + "/" + e->d_name + "/";
        const std::string type = ReadValue(supply + "type");
        if (type == "Mains" || type == "USB") {
            if (ReadValue(supply + "online") == "1") status.acOnline = true;
        } else if (type == "Battery" && !battery) {
            battery = true;
            const std::string capacity = ReadValue(supply + "capacity");
            if (!capacity.empty() && capacity.find_first_not_of("0123456789") == std::string::npos &&
                capacity.size() <= 3 && std::stoi(capacity) <= 100)
                status.percent = static_cast<uint8_t>(std::stoi(capacity));
            const std::string level = ReadValue(supply + "capacity_level");
            if (level == "Full" || level == "High" || level == "Normal") status.batteryFlag |= BATTERY_FLAG_HIGH;
            else if (level == "Low") status.batteryFlag |= BATTERY_FLAG_LOW;
            else if (level == "Critical") status.batteryFlag |= BATTERY_FLAG_CRITICAL;
            if (ReadValue(supply + "status") == "Charging") status.batteryFlag |= BATTERY_FLAG_CHARGING;
        }
    }
    ::closedir(dir);
    if (!battery) status.batteryFlag = BATTERY_FLAG_NO_BATTERY;
    return true;
}

int BatteryLevel(bool read, const PowerStatus& status) {
    const int percent = read ? status.percent : 0;
    if (percent != BATTERY_PERCENT_UNKNOWN) {
        if (percent >= 80) return 3321;
        if (percent >= 60) return 3320;
        if (percent >= 40) return 3319;
        if (percent >= 20) return 3318;
        return 3317;
    }
    // The flags combine (a full battery that charges is both), so each is tested as a bit.
    const uint8_t flag = status.batteryFlag;
    if (flag & (BATTERY_FLAG_HIGH | BATTERY_FLAG_CHARGING)) return 3321;
    if (flag & BATTERY_FLAG_LOW) return 3319;
    if (flag & BATTERY_FLAG_CRITICAL) return 3318;
    if (flag & BATTERY_FLAG_NO_BATTERY) return status.acOnline ? 3321 : 3317;
    return 3317;
}

int BatteryBitmapId(int level, int displayMode) {
    switch (displayMode) {
    case 0:
    case 3: return level + 2000;
    case 1: return level - 5;
    default: return level;
    }
}
