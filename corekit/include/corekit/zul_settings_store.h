// Program-wide user settings, stored as typed values by numeric id in one INI
// file ("VELTRA_Terra.ini" in the settings folder). Each id stands for one fixed
// section and key; callers never name them.
#pragma once

#include "baseutil/zul_ini.h"
#include "baseutil/zul_string.h"

// Unset marker of integers and reals.
constexpr int ZUL_SETTING_UNSET_INT = -1111111111;
constexpr double ZUL_SETTING_UNSET_DOUBLE = -1111111111.0;

class ISettingsStore {
public:
    ISettingsStore();
    virtual bool SetBool(int id, int value, bool flush) = 0;
    virtual bool GetBool(int id, int* value) = 0;
    virtual bool SetInt(int id, int value, bool flush) = 0;
    virtual bool GetInt(int id, int* value) = 0;
    virtual bool SetDouble(int id, double value, bool flush) = 0;
    virtual bool GetDouble(int id, double* value) = 0;
    virtual bool SetString(int id, const zul_text::CZulString& value, bool flush) = 0;
    virtual bool GetString(int id, zul_text::CZulString* value) = 0;
    virtual bool Remove(int id, bool flush) = 0;
    virtual bool Flush() = 0;
    virtual ~ISettingsStore();
};

class CSettingsStore : public ISettingsStore {
public:
    // Reads the file once. A file that exists but does not read cleanly is copied
    // aside to "<file>.bad" first, so a later write cannot lose what it held;
    // when even that copy fails the store refuses to write over it.
    explicit CSettingsStore(const zul_text::CZulString& path);
    // Writes the file once more (its result is not looked at).
    ~CSettingsStore() override;

    bool SetBool(int id, int value, bool flush) override;
    bool GetBool(int id, int* value) override;
    bool SetInt(int id, int value, bool flush) override;
    bool GetInt(int id, int* value) override;
    bool SetDouble(int id, double value, bool flush) override;
    bool GetDouble(int id, double* value) override;
    bool SetString(int id, const zul_text::CZulString& value, bool flush) override;
    bool GetString(int id, zul_text::CZulString* value) override;
    bool Remove(int id, bool flush) override;
    bool Flush() override;

    const zul_text::CZulString& GetPath() const { return m_path; }

private:
    bool Store(int id, const zul_text::CZulString& text, bool flush);
    // The stored text of a mapped id; false when the id is unmapped or not stored.
    bool Find(int id, zul_text::CZulString& text) const;

    zul_text::CZulString m_path;
    zul_util::IniTree m_tree;
    int m_format = 3;
    bool m_writable = true;
};

// The process-wide store, built on first use; owned by corekit, never null.
ISettingsStore* GetSettingsStore();

// Section and key of a setting id; false for an id without them.
bool GetSettingLocation(int id, const wchar_t** section, const wchar_t** key);
