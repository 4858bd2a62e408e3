#include "corekit/zul_settings_store.h"

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = "SettingsStore";

struct TSettingLocation {
    int id;
    const wchar_t* section;
    const wchar_t* key;
};

constexpr TSettingLocation kLocations[] = {
    {1, L"Comm", L"LastCtrlerPortVez"},
    {2, L"Settings", L"MenuType"},
    {3, L"Settings", L"MenuDispType"},
    {4, L"Comm", L"LastCtrlerPortTs"},
    {5, L"Settings", L"BoldFont"},
    {6, L"Settings", L"ShowStrings"},
    {8, L"Settings", L"CtrlerBaudVez"},
    {9, L"Settings", L"CtrlerBaudTs"},
    {10, L"Settings", L"StakeIncPtBy"},
    {11, L"Settings", L"RangeDelimiter"},
    {2000, L"Comm", L"BtVez"},
    {2001, L"Comm", L"BtTs"},
    {2002, L"Settings", L"CtrlerDelimTs"},
    {2003, L"Settings", L"StkAutoAdv"},
    {2004, L"Comm", L"DebugComms"},
    {2005, L"Comm", L"BtPortVez"},
    {2006, L"Comm", L"BtPortOptical"},
    {2007, L"Comm", L"ExternalRcv"},
    {2008, L"Comm", L"ExternalRcvPort"},
    {2011, L"Settings", L"EstimateScale"},
    {2012, L"Settings", L"UseCalculatedScale"},
    {2013, L"Settings", L"3DResect"},
    {2014, L"Settings", L"3DResectMethod"},
    {2015, L"Settings", L"BasicResectVert"},
    {2016, L"Settings", L"UseDefaultMeasurmentAccuracies"},
    {2017, L"Settings", L"DistanceError"},
    {2018, L"Settings", L"DistancePPM"},
    {2019, L"Settings", L"HorizontalError"},
    {2020, L"Settings", L"VerticalError"},
    {2021, L"Settings", L"VerticalUI"},
    {2022, L"Settings", L"MenuVal"},
    {2023, L"Settings", L"NtripVal"},
    {2024, L"Settings", L"SoftKeyboard"},
    {2025, L"Settings", L"QwertyKeyboard"},
    {2026, L"Settings", L"ColorScheme"},
    {2027, L"Settings", L"FullScreen"},
    {2028, L"Settings", L"PortLogging"},
    {2029, L"Comm", L"SerialPortVez"},
    {2030, L"Comm", L"SerialPortOptical"},
    {2031, L"Windows", L"MainWindow_1"},
    {2032, L"Windows", L"MainWindow_2"},
    {2033, L"Windows", L"MainWindow_3"},
    {2034, L"Windows", L"MainWindow_4"},
    {2035, L"Comm", L"BtPort2PC"},
    {2036, L"Settings", L"ShowGeoTagCoord"},
    {2037, L"Settings", L"ShowGeoTagCompass"},
    {2038, L"Settings", L"ShowGeoTagCompassClbr"},
    {2039, L"Settings", L"EnableRoboticArrowKeyControl"},
    {2040, L"Settings", L"EnableVirtualJoystickControl"},
    {2042, L"Settings", L"EnableSetupTarvo"},
    {2043, L"Settings", L"ManualEntry"},
    {2044, L"Settings", L"LastFirmwareCheck2"},
    {2045, L"Settings", L"AllNtripMps"},
    {2046, L"Settings", L"MapFontSize"},
    {2047, L"Settings", L"MapFontType"},
    {2048, L"DontAsk", L"WiFiDriverSettings"},
};

bool IdInRange(int id) {
    if (id >= 1 && id <= 2048) return true;
    zul_AssertFailed(kSource, 131, L"setting id out of range");
    return false;
}

bool Locate(int id, const wchar_t** section, const wchar_t** key) {
    if (GetSettingLocation(id, section, key)) return true;
    zul_AssertFailed(kSource, 571, L"setting id without a key");
    return false;
}

} // namespace

bool GetSettingLocation(int id, const wchar_t** section, const wchar_t** key) {
    for (const auto& l : kLocations) {
        if (l.id == id) {
            *section = l.section;
            *key = l.key;
            return true;
        }
    }
    return false;
}

ISettingsStore::ISettingsStore() = default;
ISettingsStore::~ISettingsStore() = default;

CSettingsStore::CSettingsStore(const CZulString& path) : m_path(path) {
    if (!zul_util::FileExists(m_path)) {
        zul_LogW(2, L"Settings file %ls not found; no settings are stored yet", m_path.c_str());
        return;
    }
    if (zul_util::ReadIniFile(m_path, m_tree, m_format)) return;
    // What did not read must not be lost by the next write.
    const CZulString aside = m_path + L".bad";
    if (zul_util::CopyFile(m_path, aside, true)) {
        zul_LogLineW((L"Settings file " + m_path + L" did not read cleanly; kept a copy as " + aside).c_str());
    } else {
        m_writable = false;
        zul_LogLineW(
            (L"Settings file " + m_path + L" did not read cleanly and cannot be copied; it is not written").c_str());
    }
}

CSettingsStore::~CSettingsStore() { Flush(); }

bool CSettingsStore::Flush() {
    if (!m_writable) {
        zul_AssertFailed(kSource, __LINE__, L"settings file is protected after a failed read");
        return false;
    }
    return zul_util::WriteIniFile(m_path, m_tree, m_format);
}

bool CSettingsStore::Store(int id, const CZulString& text, bool flush) {
    const wchar_t* section = nullptr;
    const wchar_t* key = nullptr;
    if (!Locate(id, &section, &key)) return false;
    zul_util::SetIniText(m_tree, section, key, text);
    // The value stays set in memory either way; the caller learns whether it reached the file.
    return flush ? Flush() : true;
}

bool CSettingsStore::Find(int id, CZulString& text) const {
    const wchar_t* section = nullptr;
    const wchar_t* key = nullptr;
    if (!Locate(id, &section, &key)) return false;
    return zul_util::GetIniText(m_tree, section, key, text);
}

bool CSettingsStore::SetBool(int id, int value, bool flush) {
    if (!IdInRange(id)) return false;
    return Store(id, zul_util::UIntToStr(static_cast<unsigned>(value)), flush);
}

bool CSettingsStore::SetInt(int id, int value, bool flush) {
    if (!IdInRange(id)) return false;
    return Store(id, zul_util::IntToStr(value), flush);
}

bool CSettingsStore::SetDouble(int id, double value, bool flush) {
    if (!IdInRange(id)) return false;
    return Store(id, zul_util::DoubleToStr(value), flush);
}

bool CSettingsStore::SetString(int id, const CZulString& value, bool flush) {
    if (!IdInRange(id)) return false;
    return Store(id, value, flush);
}

bool CSettingsStore::GetBool(int id, int* value) {
    if (!IdInRange(id)) return false;
    *value = 0;
    CZulString text;
    unsigned v = 0;
    if (Find(id, text) && zul_util::StrToUInt(text.c_str(), &v)) *value = static_cast<int>(v);
    return *value != 0;
}

bool CSettingsStore::GetInt(int id, int* value) {
    if (!IdInRange(id)) return false;
    *value = ZUL_SETTING_UNSET_INT;
    CZulString text;
    int v = 0;
    if (Find(id, text) && zul_util::StrToInt(text.c_str(), &v)) *value = v;
    return *value != ZUL_SETTING_UNSET_INT;
}

bool CSettingsStore::GetDouble(int id, double* value) {
    if (!IdInRange(id)) return false;
    *value = ZUL_SETTING_UNSET_DOUBLE;
    CZulString text;
    double v = 0.0;
    if (Find(id, text) && zul_util::StrToDouble(text.c_str(), &v)) *value = v;
    return *value != ZUL_SETTING_UNSET_DOUBLE;
}

bool CSettingsStore::GetString(int id, CZulString* value) {
    if (!IdInRange(id)) return false;
    value->Empty();
    CZulString text;
    if (Find(id, text)) *value = text;
    return !value->IsEmpty();
}

bool CSettingsStore::Remove(int id, bool flush) {
    if (!IdInRange(id)) return false;
    const wchar_t* section = nullptr;
    const wchar_t* key = nullptr;
    if (!Locate(id, &section, &key)) return false;
    const auto s = m_tree.find(section);
    if (s != m_tree.end()) {
        s->second.keys.erase(key);
        if (s->second.keys.empty()) m_tree.erase(s);
    }
    return flush ? Flush() : true;
}

ISettingsStore* GetSettingsStore() {
    // Destroyed when corekit unloads, which writes the file once more.
    static CSettingsStore store([] {
        CZulString path;
        return GetSettingsFilePath(path);
    }());
    return &store;
}
