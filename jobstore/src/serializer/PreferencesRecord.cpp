#include "jobstore/serializer/PreferencesRecord.h"

PreferencesRecord::PreferencesRecord() { SetPreferencesRecordDefaults(*this); }
