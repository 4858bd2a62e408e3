#include "jobstore/styles/DezDbxStyles.h"

#include <algorithm>
#include <ctime>

#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/core/JobBase.h"
#include "jobstore/styles/StyleDataFieldsStore.h"
#include "sqlcore/db_file_utils.h"
#include "sqlcore/select_cursor.h"
#include "styles/StyleCodecs.h"

using zul_styles::StyleCodec;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxStyles";

// Whether the current row is a stored R; a row of another kind, or one whose kind cannot
// be read, is reported.
template <class R>
bool CurrentRowIs(const CDbxStylesTable& table) {
    using C = StyleCodec<R>;
    int type = STYLE_NONE;
    if (!table.currentStyleType(type)) {
        zul_AssertFailed(kSource, __LINE__, L"style kind cannot be read");
        return false;
    }
    if (type != C::kind) {
        zul_AssertFailed(kSource, __LINE__, CZulString(L"current row is no ") + C::what);
        return false;
    }
    return true;
}

// Opens the store on the current row's StyleData; false when the row has none.
bool OpenCurrentData(CStyleDataFieldsStore& store, const CDbxStylesTable& table) {
    const std::vector<uint8_t>* data = table.currentStyleData();
    return data && store.openForReading(table.currentObjId(), data->data(), static_cast<int>(data->size()));
}

std::unique_ptr<CDezDbxStyles>& Instance() {
    static std::unique_ptr<CDezDbxStyles> instance;
    return instance;
}

using UpgradeStylesFn = int(SQLite::CDbConnection&, DbCommonTypes::DbVersionNumber*);

// Whether every page of the open file reads as the engine wrote it. The file check counts
// rows through the smallest index, so a damaged table page behind an index passes it; the
// styles file is small enough to check whole at each open.
bool PagesIntact(SQLite::CDbConnection& connection) {
    SQLite::CSqlSelectFoItr cursor(connection);
    CZulString result;
    if (!cursor.open(CZulString(L"PRAGMA quick_check(1)")) || cursor.isEof() || !cursor.getFieldValue(result, 0))
        return false;
    return result.CompareNoCase(L"ok") == 0;
}

// "<path>.<yyyymmdd-hhmmss>.damaged", with a counter when that name is taken.
CZulString AsideName(const CZulString& path) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    wchar_t stamp[32];
    std::wcsftime(stamp, 32, L"%Y%m%d-%H%M%S", &tm);
    CZulString base = path + L"." + stamp;
    CZulString name = base + L".damaged";
    for (int n = 2; zul_util::IsFileExists(name) && n < 1000; ++n) {
        CZulString counter;
        counter.Format(L"-%d.damaged", n);
        name = base + counter;
    }
    return name;
}
} // namespace

// ---- transaction scope ----

StylesTransactionScope::StylesTransactionScope(CDezDbxStyles* styles) : m_styles(styles) {
    if (m_styles) m_begun = m_styles->transaction(1);
}

StylesTransactionScope::~StylesTransactionScope() {
    if (m_begun) m_styles->transaction(m_success ? 2 : 3);
}

// ---- the object ----

CDezDbxStyles* CDezDbxStyles::instance() {
    std::unique_ptr<CDezDbxStyles>& p = Instance();
    if (!p) {
        p = std::make_unique<CDezDbxStyles>();
        CZulString path;
        GetStylesFilePath(path);
        p->openDatabase(path);
    }
    return p.get();
}

void CDezDbxStyles::releaseInstance() { Instance().reset(); }

CDezDbxStyles::CDezDbxStyles()
    : m_connection(std::make_unique<SQLite::CDbConnection>()),
      m_table(std::make_unique<CDbxStylesTable>(*m_connection)) {}

CDezDbxStyles::~CDezDbxStyles() {
    m_table.reset();
    m_connection.reset();
}

bool CDezDbxStyles::transaction(int action) {
    if (!m_connection) return false;
    switch (action) {
    case 1: return m_connection->transaction_begin();
    case 2: return m_connection->transaction_commit();
    case 3: return m_connection->transaction_rollback();
    default: return false;
    }
}

bool CDezDbxStyles::checkVersion(bool& upgraderMissing, DbCommonTypes::DbVersionNumber& version) {
    version = DbCommonTypes::DbVersionNumber();
    {
        const zul_util::CZulLibrary upgrader(L"jobdbupgrade.dll");
        auto* upgrade = reinterpret_cast<UpgradeStylesFn*>(upgrader.GetFunction("UpgradeStylesDB_Explicit"));
        upgraderMissing = upgrade == nullptr;
        if (upgrade) {
            upgrade(*m_connection, &version);
            return true;
        }
    }
    // Without the upgrader the file is only read: the version history says where it stands.
    const wchar_t* queries[] = {
        L"SELECT [Major], [Medium], [Minor] FROM [vuVersionHistory] LIMIT 1",
        L"SELECT [Major], [Medium], [Minor] FROM [tblVersionHistory] ORDER BY [keyVersionHistory] DESC LIMIT 1"};
    for (const wchar_t* sql : queries) {
        SQLite::CSqlSelectFoItr cursor(*m_connection);
        int major = 0, medium = 0, minor = 0;
        if (cursor.open(CZulString(sql)) && !cursor.isEof() && cursor.getFieldValue(major, 0) &&
            cursor.getFieldValue(medium, 1) && cursor.getFieldValue(minor, 2)) {
            version = {major, medium, minor};
            return true;
        }
    }
    return false;
}

bool CDezDbxStyles::openOnce(const CZulString& path, bool& retry) {
    retry = false;
    CZulString script;
    GetNewStylesSqlPath(script);

    const int64_t size = zul_util::FileExists(path) ? zul_util::GetFileSize(path) : 0;
    bool fresh = !zul_util::FileExists(path) || size == 0;
    if (!fresh && (size < 0 || !Check_IsFile_SQLITEDB(path.c_str(), nullptr, false) ||
                   !m_connection->open(path.c_str(), false, true) || !PagesIntact(*m_connection))) {
        // Not a database we can open: keep its bytes under another name and start afresh.
        m_connection->close();
        const CZulString aside = AsideName(path);
        if (!zul_util::MoveFile(path, aside)) {
            zul_AssertFailed(kSource, __LINE__, L"damaged styles file cannot be moved aside");
            m_openReport.Format(L"The styles file \"%s\" cannot be opened and cannot be moved aside.", path.c_str());
            return false;
        }
        for (const wchar_t* companion : {L"-wal", L"-shm"}) {
            if (zul_util::FileExists(path + companion)) zul_util::MoveFile(path + companion, aside + companion);
        }
        m_movedAside = aside;
        m_openReport.Format(L"The styles file could not be opened; it was kept as \"%s\" and a new one was made.",
                            aside.c_str());
        zul_LogLineW(m_openReport);
        fresh = true;
    }
    if (fresh) {
        CZulString error;
        if (!Create_SQLITE_DB(path.c_str(), script.c_str(), &error)) {
            zul_AssertFailed(kSource, __LINE__, error.c_str());
            m_openReport.Format(L"The styles file \"%s\" cannot be created: %s", path.c_str(), error.c_str());
            return false;
        }
        if (!m_connection->open(path.c_str(), false, false)) {
            zul_AssertFailed(kSource, __LINE__, L"new styles file does not open");
            return false;
        }
    }

    bool upgraderMissing = false;
    DbCommonTypes::DbVersionNumber version;
    const bool read = checkVersion(upgraderMissing, version);
    const int cmp = read ? CDezDbxJobBase::compareVersions(version, kStylesRequiredVersion) : -1;
    if (cmp == 0) return true;
    m_connection->close();
    CZulString found;
    found.Format(L"%d.%d.%d", version.major, version.medium, version.minor);
    if (cmp > 0) {
        zul_AssertFailed(kSource, __LINE__, L"styles file of a newer version");
        m_openReport.Format(
            L"The styles file \"%s\" has version %s, newer than this program's %d.%d.%d; it was left "
            L"as it is.",
            path.c_str(), found.c_str(), kStylesVersionMajor, kStylesVersionMedium, kStylesVersionMinor);
        return false;
    }
    if (fresh) {
        zul_AssertFailed(kSource, __LINE__, L"new styles file misses the required version");
        m_openReport.Format(L"A new styles file has version %s instead of %d.%d.%d.", found.c_str(),
                            kStylesVersionMajor, kStylesVersionMedium, kStylesVersionMinor);
        return false;
    }
    if (upgraderMissing) {
        zul_AssertFailed(kSource, __LINE__, L"styles file needs an upgrade and no upgrader is installed");
        m_openReport.Format(
            L"The styles file \"%s\" has version %s and needs an upgrade, but the upgrader is not "
            L"installed; it was left as it is.",
            path.c_str(), found.c_str());
        return false;
    }
    // The upgrader could not bring it up to date: keep it and start with a new file.
    const CZulString aside = AsideName(path);
    if (!zul_util::MoveFile(path, aside)) {
        zul_AssertFailed(kSource, __LINE__, L"old styles file cannot be moved aside");
        m_openReport.Format(L"The styles file \"%s\" cannot be upgraded and cannot be moved aside.", path.c_str());
        return false;
    }
    m_movedAside = aside;
    m_openReport.Format(
        L"The styles file could not be upgraded from version %s; it was kept as \"%s\" and a new "
        L"one was made.",
        found.c_str(), aside.c_str());
    zul_LogLineW(m_openReport);
    retry = true;
    return false;
}

bool CDezDbxStyles::openDatabase(const CZulString& pathIn) {
    isOpen = false;
    m_openReport.Empty();
    m_movedAside.Empty();
    m_preferencesId = 0;
    // Statements prepared on an earlier database go with it.
    m_table = std::make_unique<CDbxStylesTable>(*m_connection);
    m_connection->close();
    CZulString path = pathIn;
    if (path.IsEmpty() || !zul_util::IsFileExists(path)) GetStylesFilePath(path);
    zul_util::CreateDirectory(zul_util::GetParentFolder(path));

    bool retry = false;
    bool opened = openOnce(path, retry);
    if (!opened && retry) opened = openOnce(path, retry);
    if (!opened) return false;

    if (!createDefaultStyles()) {
        zul_AssertFailed(kSource, __LINE__, L"default styles cannot be created");
        return false;
    }
    const int prefs = findPreferencesRow();
    if (prefs > 0 && !loadPreferences(prefs)) return false;
    // A new file gets its preferences row at once, so every file holds one.
    if (prefs == 0) getCurrentStyle();
    isOpen = true;
    return true;
}

// ---- rows ----

bool CDezDbxStyles::moveFirst() { return m_table->moveFirst(); }
bool CDezDbxStyles::moveNext() { return m_table->moveNext(); }
int CDezDbxStyles::getId() { return m_table->hasCurrentRow() ? m_table->currentObjId() : 0; }
bool CDezDbxStyles::getName(CZulString& name) { return m_table->currentName(name); }
bool CDezDbxStyles::getStyleType(int& type) {
    if (m_table->currentStyleType(type)) return true;
    zul_AssertFailed(kSource, __LINE__, L"style kind cannot be read");
    return false;
}
bool CDezDbxStyles::seekById(int objId) { return m_table->seekById(objId); }
bool CDezDbxStyles::seekByName(const wchar_t* name, int styleType) { return m_table->seekByName(name, styleType); }
bool CDezDbxStyles::styleExists(const wchar_t* name, int styleType) { return m_table->styleExists(name, styleType); }

bool CDezDbxStyles::deleteStyle(int objId) {
    StylesTransactionScope scope(this);
    if (!scope.begun()) return false;
    const bool ok = m_table->deleteRow(objId);
    if (ok && objId == m_preferencesId) m_preferencesId = 0;
    scope.setSucceeded(ok);
    return ok;
}

// ---- typed records ----

template <class R>
bool CDezDbxStyles::writeFields(const R& record, int objId) {
    using C = StyleCodec<R>;
    if constexpr (C::blob) {
        CStyleDataFieldsStore store(*m_connection);
        return store.openForWriting(objId) && C::write(record, store) && store.commitBlob(false, m_table.get());
    } else {
        return C::write(record, *m_table);
    }
}

template <class R>
int CDezDbxStyles::addRecord(const R& record, const CZulString& rowName) {
    using C = StyleCodec<R>;
    StylesTransactionScope scope(this);
    if (!scope.begun()) return 0;
    const int key = m_table->insertRow(C::kind, rowName);
    if (key <= 0 || !writeFields(record, key)) return 0;
    scope.setSucceeded();
    return key;
}

template <class R>
bool CDezDbxStyles::rewriteCurrent(const R& record, const CZulString& rowName) {
    using C = StyleCodec<R>;
    int type = STYLE_NONE;
    if (!m_table->currentStyleType(type) || type != C::kind) {
        zul_AssertFailed(kSource, __LINE__, CZulString(L"current row is no ") + C::what);
        return false;
    }
    const int key = m_table->currentObjId();
    StylesTransactionScope scope(this);
    if (!scope.begun()) return false;
    const bool ok = m_table->renameAndClearData(key, rowName) && writeFields(record, key);
    m_table->closeIteration();
    scope.setSucceeded(ok);
    return ok;
}

template <class R>
bool CDezDbxStyles::readCurrent(R& record) {
    using C = StyleCodec<R>;
    if (!CurrentRowIs<R>(*m_table)) return false;
    C::defaults(record);
    bool done = false;
    try {
        if constexpr (C::blob) {
            // The store reads its own copy, so nothing done to the current row meanwhile
            // can change the bytes under it.
            CStyleDataFieldsStore store(*m_connection);
            if (OpenCurrentData(store, *m_table)) {
                C::read(record, store);
                done = true;
            }
        } else {
            C::read(record, *m_table);
            done = true;
        }
    } catch (const IFieldsStore::baddata_exception&) {
        done = false;
    }
    if (done) return true;
    // Missing or damaged: the caller works with the defaults; the row stays as stored until
    // the user saves the record, so a look at a list never overwrites anything.
    C::repair(record);
    CZulString line;
    line.Format(L"stored %s (row %d) is missing or damaged; defaults are shown, the row is kept", C::what,
                m_table->currentObjId());
    zul_AssertFailed(kSource, __LINE__, line.c_str());
    return true;
}

template <class R>
bool CDezDbxStyles::getByKey(R& record, int objId) {
    if (objId != 0 && !m_table->seekById(objId)) return false;
    return readCurrent(record);
}

template <class R>
bool CDezDbxStyles::getByName(R& record, const wchar_t* name) {
    if (!m_table->seekByName(name, StyleCodec<R>::kind)) return false;
    return readCurrent(record);
}

template <class R>
bool CDezDbxStyles::updateByKey(const R& record, int objId) {
    if (!m_table->seekById(objId)) return false;
    return rewriteCurrent(record, StyleCodec<R>::rowName(record));
}

template <class R>
bool CDezDbxStyles::updateByName(const R& record, const wchar_t* name) {
    if (!m_table->seekByName(name, StyleCodec<R>::kind)) return false;
    return rewriteCurrent(record, StyleCodec<R>::rowName(record));
}

int CDezDbxStyles::addStyle(const VezSurveyStylePara& s) { return addRecord(s, s.name); }
bool CDezDbxStyles::getStyle(VezSurveyStylePara& s, int objId) { return getByKey(s, objId); }
bool CDezDbxStyles::getStyle(VezSurveyStylePara& s, const wchar_t* name) { return getByName(s, name); }
bool CDezDbxStyles::updateStyle(const VezSurveyStylePara& s, int objId) { return updateByKey(s, objId); }
bool CDezDbxStyles::updateStyle(const VezSurveyStylePara& s, const wchar_t* name) { return updateByName(s, name); }

int CDezDbxStyles::addStyle(const TsSurveyStylePara& s) { return addRecord(s, s.name); }
bool CDezDbxStyles::getStyle(TsSurveyStylePara& s, int objId) { return getByKey(s, objId); }
bool CDezDbxStyles::getStyle(TsSurveyStylePara& s, const wchar_t* name) { return getByName(s, name); }
bool CDezDbxStyles::updateStyle(const TsSurveyStylePara& s, int objId) { return updateByKey(s, objId); }
bool CDezDbxStyles::updateStyle(const TsSurveyStylePara& s, const wchar_t* name) { return updateByName(s, name); }

int CDezDbxStyles::addStyle(const PrismConstantInfo& p) { return addRecord(p, p.describe()); }
bool CDezDbxStyles::getStyle(PrismConstantInfo& p, int objId) { return getByKey(p, objId); }
bool CDezDbxStyles::getStyle(PrismConstantInfo& p, const wchar_t* name) { return getByName(p, name); }
bool CDezDbxStyles::updateStyle(const PrismConstantInfo& p, int objId) { return updateByKey(p, objId); }

int CDezDbxStyles::addStyle(const VectorLineCreatePointOptions& o) {
    return addRecord(o, StyleCodec<VectorLineCreatePointOptions>::rowName(o));
}
bool CDezDbxStyles::getStyle(VectorLineCreatePointOptions& o, int objId) { return getByKey(o, objId); }
bool CDezDbxStyles::getStyle(VectorLineCreatePointOptions& o, const wchar_t* name) { return getByName(o, name); }
bool CDezDbxStyles::updateStyle(const VectorLineCreatePointOptions& o, const wchar_t* name) {
    return updateByName(o, name);
}

int CDezDbxStyles::addStyle(const ListColumnsSetup& c) { return addRecord(c, c.name); }
bool CDezDbxStyles::getStyle(ListColumnsSetup& c, int objId) { return getByKey(c, objId); }
bool CDezDbxStyles::getStyle(ListColumnsSetup& c, const wchar_t* name) { return getByName(c, name); }
bool CDezDbxStyles::updateStyle(const ListColumnsSetup& c, int objId) { return updateByKey(c, objId); }
bool CDezDbxStyles::updateStyle(const ListColumnsSetup& c, const wchar_t* name) {
    if (!name || c.name.CompareNoCase(name) != 0) return false;
    return updateByName(c, name);
}

// ---- stored kinds and captions ----

template <class R>
bool CDezDbxStyles::readStoredKind(int& kind, int fieldId) {
    using C = StyleCodec<R>;
    if (!CurrentRowIs<R>(*m_table)) return false;
    R record;
    bool known = false;
    bool read = false;
    try {
        CStyleDataFieldsStore store(*m_connection);
        if (OpenCurrentData(store, *m_table)) read = C::readOne(fieldId, known, record, store) && known;
    } catch (const IFieldsStore::baddata_exception&) {
        return false;
    }
    if (!read) zul_AssertFailed(kSource, __LINE__, L"stored style kind is missing");
    kind = read ? record.kind : 0;
    return true;
}

bool CDezDbxStyles::getStoredVezKind(int& kind) { return readStoredKind<VezSurveyStylePara>(kind, 108); }
bool CDezDbxStyles::getStoredTsKind(int& kind) { return readStoredKind<TsSurveyStylePara>(kind, 60); }

namespace {
// The translated caption, or an empty text and a report when the kind has none.
CZulString& Caption(CZulString& out, const wchar_t* caption, int line, const wchar_t* what) {
    if (!caption) {
        zul_AssertFailed(kSource, line, what);
        out.Empty();
    } else {
        out = zul_text::Translate(caption);
    }
    return out;
}
} // namespace

CZulString& CDezDbxStyles::vezStyleKindName(CZulString& out, int kind) {
    const wchar_t* caption = nullptr;
    switch (kind) {
    case 0: caption = L"RTK"; break;
    case 2: caption = L"Real Time DGPS/NMEA"; break;
    case 3: caption = L"PP DGPS"; break;
    case 4: caption = L"PP Static"; break;
    case 5: caption = L"PP Kinematic"; break;
    case 6: caption = L"Network RTK"; break;
    case 10: caption = L"Network DGPS"; break;
    default: break;
    }
    return Caption(out, caption, __LINE__, L"GNSS style kind without a caption");
}

CZulString& CDezDbxStyles::tsStyleKindName(CZulString& out, int kind) {
    const wchar_t* caption = nullptr;
    switch (kind) {
    case 0:
    case 1: caption = L"Conventional"; break;
    case 2: caption = L"Robotic"; break;
    case 3: caption = L"Level@@Optical configuration type"; break;
    case 4: caption = L"Motorized"; break;
    default: break;
    }
    return Caption(out, caption, __LINE__, L"optical style kind without a caption");
}

// The preferences operations live beside the defaults.
template bool CDezDbxStyles::readCurrent<StylePreferences>(StylePreferences&);
template int CDezDbxStyles::addRecord<StylePreferences>(const StylePreferences&, const CZulString&);
template bool CDezDbxStyles::rewriteCurrent<StylePreferences>(const StylePreferences&, const CZulString&);

// ---- stake report configurations ----

bool CDezDbxStyles::writeStakeConfig(const StakeReportConfig& config, int objId) {
    CStyleDataFieldsStore store(*m_connection);
    return store.openForWriting(objId) && SerializeToStore(config, store) && store.commitBlob(false, m_table.get());
}

bool CDezDbxStyles::readStakeConfig(StakeReportConfig& out) {
    int type = STYLE_NONE;
    if (!m_table->currentStyleType(type)) {
        zul_AssertFailed(kSource, __LINE__, L"style kind cannot be read");
        return false;
    }
    const int reportKind = StkRepStyleTypeToReportType(type);
    if (reportKind == STK_REPORT_NONE) {
        zul_AssertFailed(kSource, __LINE__, L"current row is no stake report configuration");
        return false;
    }
    CStyleDataFieldsStore store(*m_connection);
    StakeReportConfig config;
    if (!OpenCurrentData(store, *m_table) || !ReadStakeReportConfig(type, store, config)) return false;
    // Items added to the catalogue since the configuration was saved go after the stored
    // ones; items the kind no longer shows drop out.
    const StakeReportConfig defaults = StakeReportConfig::ForReportKind(reportKind);
    std::vector<zul_serializer::StakeReportItem> missing;
    for (const auto& item : defaults.items) {
        zul_serializer::StakeReportItem found;
        if (!config.findItemById(item.itemId, found)) missing.push_back(item);
    }
    std::stable_sort(missing.begin(), missing.end(), [](const auto& a, const auto& b) { return a.itemId < b.itemId; });
    config.items.insert(config.items.end(), missing.begin(), missing.end());
    std::erase_if(config.items, [&](const zul_serializer::StakeReportItem& item) {
        const int mask = StkRepItemKindMask(item.itemId);
        return item.itemId == 0 || (mask & reportKind) != reportKind;
    });
    out = std::move(config);
    return true;
}

int CDezDbxStyles::addStyle(const StakeReportConfig& config) {
    const int type = ReportTypeToStkRepStyleType(config.reportKind);
    if (StkRepStyleTypeToReportType(type) == STK_REPORT_NONE) {
        zul_AssertFailed(kSource, __LINE__, L"stake report configuration of no report kind");
        return 0;
    }
    StylesTransactionScope scope(this);
    if (!scope.begun()) return 0;
    const int key = m_table->insertRow(type, config.name);
    if (key <= 0 || !writeStakeConfig(config, key)) return 0;
    scope.setSucceeded();
    return key;
}

bool CDezDbxStyles::getStyle(StakeReportConfig& config, int objId) {
    if (objId != 0 && !m_table->seekById(objId)) return false;
    return readStakeConfig(config);
}

bool CDezDbxStyles::getStyle(StakeReportConfig& config, const wchar_t* name) {
    if (!m_table->seekByName(name, ReportTypeToStkRepStyleType(config.reportKind))) return false;
    return readStakeConfig(config);
}

bool CDezDbxStyles::updateStyle(const StakeReportConfig& config, int objId) {
    if (!m_table->seekById(objId)) return false;
    int type = STYLE_NONE;
    if (!m_table->currentStyleType(type) || StkRepStyleTypeToReportType(type) == STK_REPORT_NONE) {
        zul_AssertFailed(kSource, __LINE__, L"current row is no stake report configuration");
        return false;
    }
    StylesTransactionScope scope(this);
    if (!scope.begun()) return false;
    const bool ok = m_table->renameAndClearData(objId, config.name) && writeStakeConfig(config, objId);
    m_table->closeIteration();
    scope.setSucceeded(ok);
    return ok;
}

CZulString CDezDbxStyles::defaultStakeConfigName(int styleType) {
    switch (styleType) {
    case STYLE_STAKE_POINT: return zul_text::Translate(L"My Point Config");
    case STYLE_STAKE_LINE_ARC: return zul_text::Translate(L"My Line-Arc Config");
    case STYLE_STAKE_ROAD: return zul_text::Translate(L"My Road Config");
    case STYLE_STAKE_SLOPE: return zul_text::Translate(L"My Slope Config");
    case STYLE_STAKE_SURFACE: return zul_text::Translate(L"My Surface Config");
    default:
        zul_AssertFailed(kSource, __LINE__, L"no default configuration name for this style type");
        return CZulString();
    }
}
