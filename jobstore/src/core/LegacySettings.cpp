// The resection settings an older release of the field program kept in its own settings
// file, taken over once into the options of a job.
#include "baseutil/zul_ini.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JobInit";
const wchar_t* const kSection = L"Settings";

// Each reader leaves the target as it is when the key is missing or its value unreadable.
void ReadBool(const zul_util::IniTree& ini, const wchar_t* key, bool& target) {
    target = zul_util::GetIniBool(ini, kSection, key, target);
}

void ReadInt(const zul_util::IniTree& ini, const wchar_t* key, int32_t& target) {
    target = zul_util::GetIniInt(ini, kSection, key, target);
}

void ReadDouble(const zul_util::IniTree& ini, const wchar_t* key, double& target) {
    CZulString text;
    double value = 0.0;
    if (zul_util::GetIniText(ini, kSection, key, text) && zul_util::StrToDouble(text.c_str(), value)) target = value;
}

void ReadLegacyResectionSettings(const zul_util::IniTree& ini, ToleranceBlock& resection) {
    ReadBool(ini, L"EstimateScale", resection.b_4146);
    ReadBool(ini, L"UseCalculatedScale", resection.b_4149);
    const bool threeD = zul_util::GetIniBool(ini, kSection, L"3DResect", true);
    const bool threeDMethod = zul_util::GetIniBool(ini, kSection, L"3DResectMethod", true);
    resection.e_4148 = !threeD ? 0 : threeDMethod ? 1 : 2;
    ReadInt(ini, L"BasicResectVert", resection.e_4151);
    ReadBool(ini, L"UseDefaultMeasurmentAccuracies", resection.b_4150);
    ReadDouble(ini, L"DistanceError", resection.f64_4144);
    ReadDouble(ini, L"DistancePPM", resection.f64_4145);
    ReadDouble(ini, L"HorizontalError", resection.f64_4147);
    ReadDouble(ini, L"VerticalError", resection.f64_4152);
}
} // namespace

void VeltraJob::importLegacySettings() {
    CDezDbxProperties* properties = getProperties();
    if (!properties) {
        zul_AssertFailed(kSource, __LINE__, L"legacy settings without job options");
        return;
    }
    CZulString path;
    GetFieldSettingsFolder(path);
    path += L"/VELTRA_Terra.ini";
    DezJobOptions options = properties->getOptions();
    zul_util::IniTree ini;
    if (zul_util::ReadIniFile(path, ini)) ReadLegacyResectionSettings(ini, options.head.toleranceBlock);
    // Taken over once: a missing file is not asked for again.
    options.head.toleranceBlock.b_4153 = false;
    if (!properties->setSection70(options, false)) zul_AssertFailed(kSource, __LINE__, L"legacy settings not stored");
}
