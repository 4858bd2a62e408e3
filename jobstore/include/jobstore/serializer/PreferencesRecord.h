// The program's preferences, kept in the styles database as one style of type 4 named
// "Preferences", one numbered field per member. Members without a settled meaning are
// named by kind and field id. Defaults come from the field list, through the constructor.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/FieldCodecs.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/serializer/SerializerEngine.h"

struct PreferencesBlock10 {
    int32_t e_10 = 0;
    int32_t e_9 = 0;
    int32_t e_4015 = 0;
    bool b_3017 = false;
    friend bool operator==(const PreferencesBlock10&, const PreferencesBlock10&) = default;
};

struct PreferencesCloudService {
    zul_text::CZulString cloudLogin;
    zul_text::CZulString cloudPassword; // stored protected
    int32_t i32_4006 = 0;
    zul_text::CZulString text_3009;
    bool cloudConnectOnStartup = false;
    bool b_3011 = false;
    bool b_3012 = false;
    bool b_3001 = false;
    int32_t i32_3002 = 0;
    int32_t i32_3010 = 0;
    bool b_3016 = false;
    bool uploadCurrentJobByDefault = false;
    bool uploadPhotoImages = false;
    bool uploadJobHistory = false;
    bool uploadGeoidData = false;
    bool uploadSurfaces = false;
    bool uploadJobBackups = false;
    bool promptToImportDownload = false;
    bool b_3120 = false;
    bool b_3119 = false;
    bool uploadScanning = false;

    PreferencesCloudService& setCloudConnectOnStartup(bool v) {
        cloudConnectOnStartup = v;
        return *this;
    }
    PreferencesCloudService& setFlag3011(bool v) {
        b_3011 = v;
        return *this;
    }
    PreferencesCloudService& setFlag3012(bool v) {
        b_3012 = v;
        return *this;
    }
    // The value belongs to the flag: a cleared flag keeps the last value for when it is set again.
    PreferencesCloudService& setFlag3001(bool v, int32_t value) {
        b_3001 = v;
        if (v) i32_3002 = value;
        return *this;
    }
    friend bool operator==(const PreferencesCloudService&, const PreferencesCloudService&) = default;
};

struct PreferencesExchangeService {
    zul_text::CZulString exchangeLogin;
    zul_text::CZulString exchangePassword; // stored protected
    zul_text::CZulString text_4020;
    int32_t i32_4021 = 0;
    zul_text::CZulString text_3107;
    bool exchangeConnectOnStartup = false;
    bool exchangeEnabled = false;
    bool b_3112 = false;
    bool b_3114 = false;
    bool b_3116 = false;
    bool b_3102 = false;
    bool b_3115 = false;
    int32_t e_3121 = 0;

    PreferencesExchangeService& setExchangeConnectOnStartup(bool v) {
        exchangeConnectOnStartup = v;
        return *this;
    }
    PreferencesExchangeService& setExchangeEnabled(bool v) {
        exchangeEnabled = v;
        return *this;
    }
    friend bool operator==(const PreferencesExchangeService&, const PreferencesExchangeService&) = default;
};

struct PreferencesBlock3122 {
    bool b_3122 = false;
    bool b_3123 = false;
    friend bool operator==(const PreferencesBlock3122&, const PreferencesBlock3122&) = default;
};

struct PreferencesBlock4007 {
    zul_text::CZulString text_4007;
    zul_text::CZulString text_4009;
    bool b_4008 = true;
    friend bool operator==(const PreferencesBlock4007&, const PreferencesBlock4007&) = default;
};

struct PreferencesBlock4011 {
    zul_text::CZulString text_4011;
    double f64_4012 = 0.0; // seconds since 1970
    zul_text::CZulString text_4010;
    PreferencesBlock4007 block_4007;
    // Every member; the time by epsilon.
    friend bool operator==(const PreferencesBlock4011& a, const PreferencesBlock4011& b);
};

struct PreferencesRecord {
    PreferencesRecord();

    int32_t codingMode = 0; // 1 GIS mode, 2 code and control-code mode
    int32_t e_2 = 0;
    zul_text::CZulString newJobCodeFile;
    bool b_6 = false;
    bool b_7 = false;
    int32_t e_8 = 0;
    PreferencesBlock10 block_10;
    int32_t e_11 = 0;
    PreferencesCloudService cloud;
    PreferencesExchangeService exchange;
    PreferencesBlock3122 block_3122;
    PreferencesBlock4011 block_4011;
    int32_t e_4019 = 0;
    int32_t i32_4014 = 0;
    std::vector<zul_serializer::EntryBytes8> list_4016;
    bool b_12 = false;
    bool b_14 = false;
    bool b_15 = false;
    bool b_13 = false;
    bool b_16 = false;
    bool b_3014 = false;
    bool b_3013 = false;
    int64_t newestNewsTime = 0;
    int32_t i32_3117 = 0;
    int32_t i32_3118 = 0;
    bool b_4013 = false;
    int32_t e_4017 = 0;

    bool isInGISMode() const { return codingMode == 1; }
    bool isInCodeControlCodeMode() const { return codingMode == 2; }

    friend bool operator==(const PreferencesRecord&, const PreferencesRecord&) = default;
};

// Generated from the field list.
const zul_serializer::RecordTable& PreferencesRecordTable();
void SetPreferencesRecordDefaults(PreferencesRecord& record);
bool SerializeToStore(const PreferencesRecord& record, IFieldsStore& store);
void DeserializeFromStore(PreferencesRecord& record, IFieldsStore& store);
