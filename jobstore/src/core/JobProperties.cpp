#include "jobstore/core/JobProperties.h"

#include <sys/stat.h>

#include <boost/make_shared.hpp>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "geodesy/geodesy.h"
#include "geoshapes/geoshapes.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/core/OptionsServices.h"
#include "jobstore/serializer/DbFieldsStore.h"
#include "sqlcore/db_connection.h"

using zul_text::CZulString;
using namespace zul_pointnames;

namespace {
const char* const kSource = "DezDbx_Properties";

// The seven point-name texts, one per name group, in group order.
CZulString* groupText(DezJobTexts& t, int group) {
    CZulString* texts[kGroupCount] = {&t.text_154, &t.text_158, &t.text_155, &t.text_156,
                                      &t.text_159, &t.text_157, &t.text_1378};
    return group >= 0 && group < kGroupCount ? texts[group] : nullptr;
}

TGroupTexts groupTexts(const DezJobTexts& t) {
    TGroupTexts out;
    for (int g = 0; g < kGroupCount; ++g) out[static_cast<size_t>(g)] = *groupText(const_cast<DezJobTexts&>(t), g);
    return out;
}

// 100 ns since 1601 to seconds since 1970.
double fileTimeToUnix(int64_t ft) { return static_cast<double>(ft - 116444736000000000LL) / 1e7; }

bool fileExists(const CZulString& path) {
    std::string fs;
    struct stat st {};
    return !path.IsEmpty() && zul_util::MapDevicePath(path, fs) && ::stat(fs.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

CZulString fileNameOf(const CZulString& path) {
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path.GetAt(i) == L'/' || path.GetAt(i) == L'\\') cut = i;
    return path.Mid(cut + 1);
}

void showError(const wchar_t* text, const CZulString& name) {
    const CZulString message = zul_text::FormatArgs(zul_text::Translate(text).GetString(), name);
    if (auto* service = zul_util::GetMessageService()) service->Error(message.GetString());
}
} // namespace

// Writes pending options into the outermost commit; takes them back on a rollback.
class CDezDbxProperties::CTransactionListener : public DbAux::ITransactionListener {
public:
    explicit CTransactionListener(CDezDbxProperties* owner) : m_owner(owner) {}
    void detach() { m_owner = nullptr; }
    int level() const { return m_level; }
    void onConnectionChanged(int, int) override {}
    void onTransactionBegin(int, int level) override { m_level = level; }
    void onBeforeCommit(int, int level, unsigned) override {
        if (m_owner && level == 1 && m_owner->m_pending) m_owner->writeChanges();
    }
    void onAfterCommit(int, int level, unsigned) override { m_level = level; }
    void onBeforeRollback(int, int, unsigned) override {}
    void onAfterRollback(int, int level, unsigned) override {
        const int rolledBack = m_level;
        m_level = level;
        if (m_owner) m_owner->onRollback(rolledBack);
    }
    int pendingSince = 0; // the level at which the first unwritten change was made

private:
    CDezDbxProperties* m_owner;
    int m_level = 0;
};

namespace {
// The listener object lives with the connection's registry; the store keeps a handle.
std::map<const CDezDbxProperties*, boost::shared_ptr<DbAux::ITransactionListener>>& listeners() {
    static std::map<const CDezDbxProperties*, boost::shared_ptr<DbAux::ITransactionListener>> map;
    return map;
}
} // namespace

CDezDbxProperties::CDezDbxProperties(VeltraJob* job)
    : CJobMsgListener(job), m_job(job), m_pointNames(std::make_shared<CPointNameLists>()) {
    getFieldsStore();
}

CDezDbxProperties::~CDezDbxProperties() {
    if (m_listenerId != 0 || m_pending) zul_AssertFailed(kSource, __LINE__, L"options store released unsaved");
    unregisterListener();
}

IFieldsStore* CDezDbxProperties::getFieldsStore() {
    // The job may have swapped its connection (a version check opens the file anew): the
    // field store always works on the job's connection of the moment.
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    if (c != m_storeConnection) {
        m_store.reset();
        m_storeConnection = c;
        if (c) m_store = std::make_unique<DbFieldsStore>(*c);
    }
    if (!m_store) zul_AssertFailed(kSource, __LINE__, L"no field store");
    return m_store.get();
}

// ---- Loading ----
bool CDezDbxProperties::load(bool newJob) {
    const bool ok = newJob ? initNewJob() : loadFromStore();
    if (ok) {
        rebuildPointNames();
        registerListener(!newJob);
    }
    return ok;
}

bool CDezDbxProperties::initNewJob() {
    resetForNewJob(m_current);
    rebuildPointNames();
    completeHead();
    m_saved = m_current;
    m_pending = false;
    if (!getFieldsStore() || !SerializeToStore(m_current, *m_store)) {
        zul_AssertFailed(kSource, __LINE__, L"options of the new job not written");
        return false;
    }
    return true;
}

bool CDezDbxProperties::loadFromStore() {
    if (!getFieldsStore()) return false;
    DezJobOptions loaded;
    m_badFields.clear();
    DeserializeFromStoreKeepingGood(loaded, *m_store, m_badFields);
    for (int id : m_badFields) {
        // Only the unreadable field goes back to its default, in memory; its stored row
        // stays as it is, so a failed read never overwrites what the job holds.
        zul_LogW(2, L"DezDbx_Properties: option field %d holds bad data and reads as its default", id);
        zul_AssertFailed(kSource, __LINE__, L"bad option field");
    }
    // What was read counts as saved: only the load-time updates below are written.
    m_saved = loaded;
    CZulString name = loaded.coordSystem.projectionName;
    if (zul::csx::UpdateProjectionName(name)) loaded.coordSystem.projectionName = name;
    name = loaded.coordSystem.datumName;
    if (zul::csx::UpdateDatumName(name)) loaded.coordSystem.datumName = name;
    repairDataFiles(loaded);
    adjustCoordSystemSection(loaded.coordSystem);
    adjustCoordDisplay(loaded, loaded.coordDisplay);
    m_current = loaded;
    const bool ok = writeChanges();
    if (ok) m_saved = m_current;
    else zul_AssertFailed(kSource, __LINE__, L"loaded options not written back");
    return ok;
}

void CDezDbxProperties::repairDataFiles(DezJobOptions& options) {
    // Paths come from the device with "\" and in any letter case: they are looked up as
    // the device would, a missing one is reported and its stored name kept for when the
    // file is put back.
    for (CZulString* path : {&options.coordSystem.datumDataFile, &options.coordSystem.datumDataFile2}) {
        CZulString found;
        if (!path->IsEmpty() && !zul::geodesy::FindDataFile(*path, found))
            showError(L"Datum data file \"{1}\" is missing. Setup correct location in Coordinate System dialog.",
                      fileNameOf(*path));
    }
    DezJobGeoid& geoid = options.geoid;
    if (!geoid.useGeoid) return;
    if (geoid.geoidName.IsEmpty() || geoid.geoidFile.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__, L"geoid enabled without its names");
        return;
    }
    CZulString found;
    if (zul::geodesy::FindDataFile(geoid.geoidFile, found)) return;
    const CZulString file = fileNameOf(geoid.geoidFile);
    CZulString candidate;
    if (m_job) m_job->getJobGeoFolder(candidate);
    candidate += L"/";
    candidate += file;
    if (fileExists(candidate)) {
        geoid.geoidFile = candidate;
        return;
    }
    showError(L"Geoid file \"{1}\" is missing for current job!", file);
}

// ---- Saving ----
void CDezDbxProperties::completeHead() {
    if (!m_job) return;
    if (m_current.head.jobName.IsEmpty()) m_job->getJobName(m_current.head.jobName);
    if (m_current.head.createdTime == 0.0 || m_current.head.accessedTime == 0.0) {
        int64_t created = 0, accessed = 0;
        m_job->getJobFileTimes(&created, &accessed, nullptr);
        if (created != 0 && accessed != 0) {
            m_current.head.createdTime = fileTimeToUnix(created);
            m_current.head.accessedTime = fileTimeToUnix(accessed);
        }
    }
    adjustCoordDisplay(m_current, m_current.coordDisplay);
}

bool CDezDbxProperties::saveChanges(bool force) {
    completeHead();
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    if (!force && c && c->isInTransaction()) {
        if (!m_pending) {
            auto found = listeners().find(this);
            if (found != listeners().end()) {
                auto* l = static_cast<CTransactionListener*>(found->second.get());
                l->pendingSince = l->level();
            }
        }
        m_pending = true;
        return true;
    }
    return writeChanges();
}

bool CDezDbxProperties::writeChanges() {
    if (!getFieldsStore()) return false;
    const bool began = m_job && m_job->beginTransaction();
    CDbTransactionGuard guard(m_job, began);
    if (!SerializeChangesToStore(m_saved, m_current, *m_store)) {
        zul_AssertFailed(kSource, __LINE__, L"options not written");
        return false; // the guard rolls back
    }
    if (began && !guard.commit()) return false;
    m_pending = false;
    return true;
}

void CDezDbxProperties::flushPending() {
    if (m_pending) writeChanges();
}

void CDezDbxProperties::onJobClose(TJobMsg* msg) {
    (void)msg;
    writeChanges();
    unregisterListener();
    // The statements of the field store must go before the job's connection does.
    m_store.reset();
    m_storeConnection = nullptr;
}

void CDezDbxProperties::onRollback(int rolledBackLevel) {
    auto found = listeners().find(this);
    const int since =
        found == listeners().end() ? 1 : static_cast<CTransactionListener*>(found->second.get())->pendingSince;
    if (!m_pending || rolledBackLevel > since) return;
    // What was never written is taken back with the transaction, and the readers are told.
    if (m_job) m_job->beginChange(SecAll);
    m_current = m_saved;
    m_pending = false;
    rebuildPointNames();
    if (m_job) m_job->endChange(SecAll);
}

void CDezDbxProperties::registerListener(bool fromStore) {
    if (m_listenerId != 0 && m_job && m_job->getConnection() != m_listenerConnection) unregisterListener();
    if (m_listenerId != 0) {
        if (fromStore) return;
        zul_AssertFailed(kSource, __LINE__, L"transaction listener registered twice");
        unregisterListener();
    }
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    if (!c) return;
    auto listener = boost::make_shared<CTransactionListener>(this);
    m_listenerId = c->setTransactionListener(listener);
    m_listenerConnection = c;
    if (m_listenerId < 1) zul_AssertFailed(kSource, __LINE__, L"transaction listener not registered");
    listeners()[this] = listener;
}

void CDezDbxProperties::unregisterListener() {
    auto found = listeners().find(this);
    if (found != listeners().end()) {
        static_cast<CTransactionListener*>(found->second.get())->detach();
        listeners().erase(found);
    }
    if (m_listenerId != 0) {
        // A connection the job has let go of took its listeners with it.
        SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
        if (c && c == m_listenerConnection) c->removeTransactionListener(m_listenerId);
        m_listenerId = 0;
        m_listenerConnection = nullptr;
    }
}

// ---- Setters ----
template <class T>
bool CDezDbxProperties::change(int section, T DezJobOptions::*member, const T& value, bool compares, bool force) {
    if (compares) {
        // Exact, field by field: a section's equality may leave members out or allow a
        // tolerance, and a change it hides must still be stored.
        DezJobOptions candidate = m_current;
        candidate.*member = value;
        if (!AnyFieldDiffers(DezJobOptionsTable(), &m_current, &candidate)) {
            m_current.*member = value; // members kept in memory only
            return true;
        }
    }
    if (m_job && !m_job->beginChange(section)) {
        // One rule for every setter: a refused change is not applied.
        zul_AssertFailed(kSource, __LINE__, L"options change refused");
        return false;
    }
    m_current.*member = value;
    const bool saved = saveChanges(force);
    if (m_job) m_job->endChange(section);
    return saved;
}

bool CDezDbxProperties::setOptionsHead(const DezJobOptionsHead& head, bool writeNow) {
    if (m_job && !m_job->beginChange(SecHead)) {
        zul_AssertFailed(kSource, __LINE__, L"options change refused");
        return false;
    }
    m_current.head = head;
    const bool saved = writeNow ? writeChanges() : saveChanges(false);
    if (m_job) m_job->endChange(SecHead);
    return saved;
}

bool CDezDbxProperties::setVezStylePara(const VezSurveyStylePara& s) {
    return change(SecGnssStyle, &DezJobOptions::gnss, s, false);
}
bool CDezDbxProperties::setTsStylePara(const TsSurveyStylePara& s) {
    return change(SecTsStyle, &DezJobOptions::ts, s, false);
}
bool CDezDbxProperties::setUnits(const IntBlock15& u) { return change(SecUnits, &DezJobOptions::units, u, false); }
bool CDezDbxProperties::setCoordDisplay(const CoordDisplayOptions& d) {
    return change(SecCoordDisplay, &DezJobOptions::coordDisplay, d, true);
}
bool CDezDbxProperties::setSection7(const FlagsAndFactorsRecord& f) {
    return change(SecFlags, &DezJobOptions::flagsAndFactors, f, false);
}
bool CDezDbxProperties::setMapView(const MapViewOptions& v) {
    return change(SecMapView, &DezJobOptions::mapView, v, true);
}
bool CDezDbxProperties::setCoordSystem(const DezJobCoordSystem& s, bool force) {
    return change(SecCoordSystem, &DezJobOptions::coordSystem, s, true, force);
}
bool CDezDbxProperties::setSurveyStatus(const DezJobValues20& s) {
    return change(SecSurveyStatus, &DezJobOptions::values20, s, false);
}
bool CDezDbxProperties::setGeoid(const DezJobGeoid& g) { return change(SecGeoid, &DezJobOptions::geoid, g, false); }
bool CDezDbxProperties::setSection40(bool changed) {
    DezJobSingleFlags flags = m_current.single;
    flags.b_972 = changed;
    return change(SecRawData, &DezJobOptions::single, flags, true);
}
bool CDezDbxProperties::setSection69(const DezJobLists& l) { return change(SecLists, &DezJobOptions::lists, l, true); }

bool CDezDbxProperties::setSection70(const DezJobOptions& options, bool force) {
    if (m_job && !m_job->beginChange(SecAll)) {
        zul_AssertFailed(kSource, __LINE__, L"options change refused");
        return false;
    }
    m_current = options;
    rebuildPointNames();
    const bool saved = saveChanges(force);
    if (m_job) m_job->endChange(SecAll);
    return saved;
}

// ---- Recent point names ----
void CDezDbxProperties::rebuildPointNames() { m_pointNames->rebuildPointNames(groupTexts(m_current.texts)); }

TGroupTexts CDezDbxProperties::getPointNameTexts() const { return groupTexts(m_current.texts); }

void CDezDbxProperties::checkPointNames(int pointType) const {
    const int group = groupOf(pointType);
    if (m_pointNames->joinedText(group) != *groupText(const_cast<DezJobTexts&>(m_current.texts), group))
        zul_AssertFailed(kSource, __LINE__, L"point names out of step with the options");
}

bool CDezDbxProperties::addPointName(int pointType, const CZulString& name) {
    checkPointNames(pointType);
    if (name.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__, L"empty point name");
        return false;
    }
    if (!isValidPointName(name)) {
        zul_AssertFailed(kSource, __LINE__, L"invalid point name refused");
        return false;
    }
    if (m_job && !m_job->beginChange(SecPointNames)) {
        zul_AssertFailed(kSource, __LINE__, L"point names change refused");
        return false;
    }
    CZulString text;
    const bool ok = m_pointNames->add(pointType, name, text);
    if (ok) {
        *groupText(m_current.texts, groupOf(pointType)) = text;
        saveChanges(false);
    }
    if (m_job) m_job->endChange(SecPointNames);
    return ok;
}

void CDezDbxProperties::getPointName(int pointType, CZulString& name, bool& known, const CZulString& proposal) {
    checkPointNames(pointType);
    m_pointNames->getPointName(pointType, name, known, proposal);
}

bool CDezDbxProperties::setPointNameTexts(const TGroupTexts& texts, bool advance) {
    if (m_job && !m_job->beginChange(SecPointNames)) {
        zul_AssertFailed(kSource, __LINE__, L"point names change refused");
        return false;
    }
    m_pointNames->rebuildPointNames(texts);
    if (advance) m_pointNames->advanceAll();
    // The stored texts are what the lists hold: names refused on the way are not kept.
    for (int g = 0; g < kGroupCount; ++g) *groupText(m_current.texts, g) = m_pointNames->joinedText(g);
    const bool saved = saveChanges(false);
    if (m_job) m_job->endChange(SecPointNames);
    return saved;
}
