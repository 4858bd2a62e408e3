#include "jobstore/serializer/PreferencesRecord.h"

#include "jobstore/serializer/ValueRules.h"

PreferencesRecord::PreferencesRecord() { SetPreferencesRecordDefaults(*this); }

bool operator==(const PreferencesBlock4011& a, const PreferencesBlock4011& b) {
    return a.text_4011 == b.text_4011 && zul_values::EpsD(a.f64_4012, b.f64_4012) && a.text_4010 == b.text_4010 &&
           a.block_4007 == b.block_4007;
}
