// The preferences row and the default records a styles database starts with.
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "jobstore/styles/TsSupport.h"
#include "styles/StyleCodecs.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxStyles";

// The default code library file when it exists, else empty.
CZulString DefaultCodeLibraryPath() {
    CZulString folder, name;
    GetInstallDataFolder(folder);
    GetDefaultCodeLibraryFileName(name);
    const CZulString path = folder + L"/" + name;
    return zul_util::FileExists(path) ? path : CZulString();
}

void FillCodeLibraryPath(StylePreferences& p) {
    p.newJobCodeFile.Trim();
    if (p.newJobCodeFile.IsEmpty()) p.newJobCodeFile = DefaultCodeLibraryPath();
}
} // namespace

int CDezDbxStyles::findPreferencesRow() {
    int found = 0;
    for (bool more = m_table->moveFirst(); more; more = m_table->moveNext()) {
        int type = STYLE_NONE;
        if (!m_table->currentStyleType(type)) {
            zul_AssertFailed(kSource, __LINE__, L"style row cannot be read");
            break;
        }
        if (type == STYLE_PREFERENCES) {
            found = m_table->currentObjId();
            break;
        }
    }
    m_table->closeIteration();
    return found;
}

bool CDezDbxStyles::loadPreferences(int objId) {
    if (objId == m_preferencesId && objId != 0) return true;
    if (objId == 0 || !m_table->seekById(objId)) return false;
    StylePreferences loaded;
    if (!readCurrent(loaded)) return false;
    m_preferences = loaded;
    m_preferencesId = objId;
    return true;
}

StylePreferences& CDezDbxStyles::getCurrentStyle() {
    if (m_preferencesId != 0) return m_preferences;
    const int found = findPreferencesRow();
    if (found > 0) {
        m_preferencesId = found;
        return m_preferences;
    }
    m_preferences = StylePreferences();
    FillCodeLibraryPath(m_preferences);
    m_preferencesId = addRecord(m_preferences, L"Preferences");
    return m_preferences;
}

bool CDezDbxStyles::setCurrentStyle(const StylePreferences& preferences) {
    int key = m_preferencesId != 0 ? m_preferencesId : findPreferencesRow();
    if (key == 0) {
        StylePreferences copy = preferences;
        FillCodeLibraryPath(copy);
        m_preferencesId = addRecord(copy, L"Preferences");
        if (m_preferencesId == 0) return false;
        m_preferences = copy;
        return true;
    }
    if (!m_table->seekById(key)) return false;
    if (!rewriteCurrent(preferences, L"Preferences")) return false;
    m_preferencesId = key;
    m_preferences = preferences;
    return true;
}

bool CDezDbxStyles::createDefaultStyles() {
    int counts[14];
    if (!m_table->countKinds(counts)) return false;
    const int edition = GetProductEdition();
    const bool siteOrLayout = edition == 1 || edition == 2;

    StylesTransactionScope scope(this);
    if (!scope.begun()) return false;

    if (counts[STYLE_GNSS] == 0) {
        struct GnssDefault {
            const wchar_t* name;
            int kind;
            int corrections; // -1 keeps the value the previous style left
            bool allEditions;
            int extra; // 1 validate, 2 generic NMEA receiver
        };
        static const GnssDefault kGnss[] = {
            {L"My RTK", 0, -1, true, 0},          {L"My Network RTK", 6, 7, true, 0},
            {L"My Veltra Relay", 6, 14, true, 1}, {L"My Network DGPS", 10, 7, false, 0},
            {L"My RT DGPS", 2, 2, false, 0},      {L"My Generic NMEA", 2, 2, true, 2},
            {L"My PP Static", 4, -1, false, 0},   {L"My PP Kinematic", 5, -1, false, 0},
            {L"My PP DGPS", 3, -1, false, 0},
        };
        VezSurveyStylePara style;
        for (const GnssDefault& d : kGnss) {
            if (!d.allEditions && siteOrLayout) continue;
            style.name = d.name;
            style.kind = d.kind;
            if (d.corrections >= 0) style.correctionsType = static_cast<zul_df::VEZ_CORRECTIONS_TYPES>(d.corrections);
            style.resetToDefaults();
            if (d.extra == 1) style.validate();
            if (d.extra == 2) {
                style.roverReceiver.receiverType = static_cast<zul_df::EReceiverType>(4);
                style.roverReceiver.receiverModel = static_cast<zul_df::EReceiverModel>(1022);
                style.roverReceiver.controllerLink = 0;
            }
            if (addStyle(style) == 0) {
                zul_AssertFailed(kSource, __LINE__, CZulString(L"default GNSS style cannot be added: ") + d.name);
                return false;
            }
        }
    }

    if (counts[STYLE_OPTICAL] == 0) {
        struct OpticalDefault {
            int kind;
            int model;    // -1 keeps the model the previous style left
            int editions; // 0 all, 1 all but site, 2 layout only
            const wchar_t* name;
        };
        static const OpticalDefault kOptical[] = {
            {2, 65, 2, nullptr},       {0, -1, 1, L"My Conventional"}, {4, -1, 1, L"My Motorized"},
            {2, 57, 0, L"My Robotic"}, {3, 34, 1, L"My Level"},
        };
        TsSurveyStylePara style;
        for (const OpticalDefault& d : kOptical) {
            if (d.editions == 2 && edition != 2) continue;
            if (d.editions == 1 && edition == 1) continue;
            style.name = d.name ? CZulString(d.name) : CZulString(L"My ") + GetModelName(0, 65);
            style.kind = d.kind;
            if (d.model >= 0) style.modelId = d.model;
            style.resetToDefaults();
            style.adjustToInstrument();
            if (addStyle(style) == 0) {
                zul_AssertFailed(kSource, __LINE__,
                                 CZulString(L"default optical style cannot be added: ") + style.name);
                return false;
            }
        }
    }

    // Default stake report configurations, by name: one the user renamed comes back.
    for (int type = STYLE_STAKE_POINT; type <= STYLE_STAKE_SURFACE; ++type) {
        const CZulString name = defaultStakeConfigName(type);
        if (name.IsEmpty() || m_table->styleExists(name.c_str(), type)) continue;
        StakeReportConfig config = StakeReportConfig::ForStyleType(type);
        config.name = name;
        if (addStyle(config) == 0) zul_AssertFailed(kSource, __LINE__, L"default stake configuration not added");
    }

    scope.setSucceeded();
    return true;
}
