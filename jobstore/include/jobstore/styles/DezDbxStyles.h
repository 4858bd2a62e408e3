// The styles database: one SQLite file beside the jobs with the survey styles, the program
// preferences, the user's prisms and the list setups. One CDezDbxStyles per process.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/serializer/ConnectionFieldsStore.h"
#include "jobstore/serializer/IFieldsStore.h"
#include "jobstore/serializer/PreferencesRecord.h"
#include "jobstore/serializer/StakeReportConfig.h"
#include "jobstore/styles/PrismConstantInfo.h"
#include "jobstore/styles/StyleDbRecords.h"
#include "jobstore/styles/TsSurveyStylePara.h"
#include "jobstore/styles/VezSurveyStylePara.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_file_utils.h"

namespace SQLite {
class CSqlSelectFoItr;
}

using StylePreferences = PreferencesRecord;

struct HWND__;

// What a style list shows: the rows of one StyleType; the stake report kinds (5 to 9) may
// empty the controls first.
struct StyleListFilter {
    int styleType = 0;
    bool clearLists = false;
};

// Record kinds of tblStyles.StyleType.
enum EStyleType : int {
    STYLE_GNSS = 0,
    STYLE_OPTICAL = 1,
    STYLE_PREFERENCES = 4,
    STYLE_STAKE_POINT = 5,
    STYLE_STAKE_LINE_ARC = 6,
    STYLE_STAKE_ROAD = 7,
    STYLE_STAKE_SLOPE = 8,
    STYLE_STAKE_SURFACE = 9,
    STYLE_PRISM = 10,
    STYLE_VECTOR_LINE_OPTIONS = 11,
    STYLE_LIST_COLUMNS = 13,
    STYLE_NONE = 14,
};

// The schema version this library works with.
constexpr int kStylesVersionMajor = 2, kStylesVersionMedium = 0, kStylesVersionMinor = 1;
inline constexpr DbCommonTypes::DbVersionNumber kStylesRequiredVersion{kStylesVersionMajor, kStylesVersionMedium,
                                                                       kStylesVersionMinor};

// tblStyles with a current row and a row iteration, and the field store of the kinds kept
// as field rows (keyed by the current row's ObjId).
class CDbxStylesTable : public CConnectionFieldsStore {
public:
    explicit CDbxStylesTable(SQLite::CDbConnection& connection);
    ~CDbxStylesTable() override;

    bool moveFirst();
    bool moveNext();
    bool isIterating() const;
    void closeIteration();
    bool seekById(int objId);
    bool seekByName(const wchar_t* name, int styleType);
    bool styleExists(const wchar_t* name, int styleType);
    // Counts of each StyleType 0 to 13; false when a row cannot be read.
    bool countKinds(int counts[14]);

    bool hasCurrentRow() const { return m_row.valid; }
    int currentObjId() const { return m_row.objId; }
    bool currentStyleType(int& type) const;
    bool currentName(zul_text::CZulString& name) const;
    // The current row's StyleData; null when it is NULL or empty.
    const std::vector<uint8_t>* currentStyleData() const;
    void setCurrentStyleData(const std::vector<uint8_t>& bytes);

    // Inserts a row with NULL StyleData; its key becomes the current ObjId. 0 on failure.
    int insertRow(int styleType, const zul_text::CZulString& name);
    bool renameAndClearData(int objId, const zul_text::CZulString& name);
    bool deleteRow(int objId);

    // Ends the row iteration before the commit.
    bool commit() override;
    bool hasField(int id) override;
    bool putRaw(int id, int type, const void* data, int size) override;
    bool getRaw(int id, int& type, std::vector<uint8_t>& bytes) override;

private:
    struct Row {
        bool valid = false;
        int objId = 0;
        int styleType = STYLE_NONE;
        zul_text::CZulString name;
        bool dataNull = true;
        std::vector<uint8_t> data;
    };
    struct Statements;
    Statements* statements();
    bool loadRow(SQLite::CSqlSelectFoItr& cursor);

    std::unique_ptr<Statements> m_statements;
    Row m_row;
};

class CDezDbxStyles;

// A transaction on the styles connection, committed only when the owner marks success.
class StylesTransactionScope {
public:
    explicit StylesTransactionScope(CDezDbxStyles* styles);
    ~StylesTransactionScope();
    StylesTransactionScope(const StylesTransactionScope&) = delete;
    StylesTransactionScope& operator=(const StylesTransactionScope&) = delete;
    void setSucceeded(bool ok = true) { m_success = ok; }
    bool begun() const { return m_begun; }

private:
    CDezDbxStyles* m_styles;
    bool m_begun = false;
    bool m_success = false;
};

class CDezDbxStyles {
public:
    static CDezDbxStyles* instance();
    static void releaseInstance();

    CDezDbxStyles();
    ~CDezDbxStyles();
    CDezDbxStyles(const CDezDbxStyles&) = delete;
    CDezDbxStyles& operator=(const CDezDbxStyles&) = delete;

    // Opens (or creates) the styles file. A file that is not a database is moved aside
    // under a time-stamped name, never deleted; an older file that cannot be brought to
    // the current version, or a newer one, is left untouched and the opening fails.
    bool openDatabase(const zul_text::CZulString& path);
    // What the last opening did, in one line for the user ("" when nothing worth telling).
    const zul_text::CZulString& openReport() const { return m_openReport; }
    // Where a damaged file was moved to ("" when none was).
    const zul_text::CZulString& movedAsidePath() const { return m_movedAside; }

    bool isOpen = false;

    // 1 begin, 2 commit, 3 roll back.
    bool transaction(int action);
    SQLite::CDbConnection& connection() { return *m_connection; }
    CDbxStylesTable& table() { return *m_table; }

    // Rows.
    bool moveFirst();
    bool moveNext();
    int getId();
    bool getName(zul_text::CZulString& name);
    bool getStyleType(int& type);
    bool seekById(int objId);
    bool seekByName(const wchar_t* name, int styleType);
    bool styleExists(const wchar_t* name, int styleType);
    bool deleteStyle(int objId);

    // Typed records. get with objId 0 reads the current row.
    int addStyle(const VezSurveyStylePara& style);
    bool getStyle(VezSurveyStylePara& style, int objId);
    bool getStyle(VezSurveyStylePara& style, const wchar_t* name);
    bool updateStyle(const VezSurveyStylePara& style, int objId);
    bool updateStyle(const VezSurveyStylePara& style, const wchar_t* name);

    int addStyle(const TsSurveyStylePara& style);
    bool getStyle(TsSurveyStylePara& style, int objId);
    bool getStyle(TsSurveyStylePara& style, const wchar_t* name);
    bool updateStyle(const TsSurveyStylePara& style, int objId);
    bool updateStyle(const TsSurveyStylePara& style, const wchar_t* name);

    // Stake report configurations, kept under the style type of their report kind. A read
    // gives the stored items followed by the kind's default items they lack.
    int addStyle(const StakeReportConfig& config);
    bool getStyle(StakeReportConfig& config, int objId);
    bool getStyle(StakeReportConfig& config, const wchar_t* name);
    bool updateStyle(const StakeReportConfig& config, int objId);

    int addStyle(const PrismConstantInfo& prism);
    bool getStyle(PrismConstantInfo& prism, int objId);
    bool getStyle(PrismConstantInfo& prism, const wchar_t* name);
    bool updateStyle(const PrismConstantInfo& prism, int objId);

    int addStyle(const VectorLineCreatePointOptions& options);
    bool getStyle(VectorLineCreatePointOptions& options, int objId);
    bool getStyle(VectorLineCreatePointOptions& options, const wchar_t* name);
    bool updateStyle(const VectorLineCreatePointOptions& options, const wchar_t* name);

    int addStyle(const ListColumnsSetup& setup);
    bool getStyle(ListColumnsSetup& setup, int objId);
    bool getStyle(ListColumnsSetup& setup, const wchar_t* name);
    bool updateStyle(const ListColumnsSetup& setup, int objId);
    bool updateStyle(const ListColumnsSetup& setup, const wchar_t* name);

    // Preferences.
    StylePreferences& getCurrentStyle();
    bool setCurrentStyle(const StylePreferences& preferences);
    bool createDefaultStyles();
    int preferencesId() const { return m_preferencesId; }

    // Kind captions and the stored kind of the current row.
    static zul_text::CZulString& vezStyleKindName(zul_text::CZulString& out, int kind);
    static zul_text::CZulString& tsStyleKindName(zul_text::CZulString& out, int kind);
    // "My Point Config" and the others of style types 5 to 9, translated; empty otherwise.
    static zul_text::CZulString defaultStakeConfigName(int styleType);
    bool getStoredVezKind(int& kind);
    bool getStoredTsKind(int& kind);

    // Fill a combo box and / or a report list view (name, then the kind in column 1) with the
    // styles the edition offers; item data is the ObjId. Either control may be null.
    void fillStyleLists(HWND__* combo, HWND__* list, StyleListFilter filter);
    void fillStyleCombo(HWND__* combo, StyleListFilter filter) { fillStyleLists(combo, nullptr, filter); }
    void fillStyleListView(HWND__* list, StyleListFilter filter) { fillStyleLists(nullptr, list, filter); }

private:
    // Reads the current row as the record's kind. A row whose data is missing or damaged
    // gives the record's defaults; the stored row is kept until the user saves.
    template <class R>
    bool readCurrent(R& record);
    template <class R>
    bool getByKey(R& record, int objId);
    template <class R>
    bool getByName(R& record, const wchar_t* name);
    template <class R>
    bool updateByKey(const R& record, int objId);
    template <class R>
    bool updateByName(const R& record, const wchar_t* name);
    template <class R>
    bool readStoredKind(int& kind, int fieldId);
    bool readStakeConfig(StakeReportConfig& config);
    bool offersGnssStyle(int kind);
    bool writeStakeConfig(const StakeReportConfig& config, int objId);
    bool openOnce(const zul_text::CZulString& path, bool& retry);
    bool loadPreferences(int objId);
    int findPreferencesRow();
    bool checkVersion(bool& upgraderMissing, DbCommonTypes::DbVersionNumber& version);
    template <class R>
    int addRecord(const R& record, const zul_text::CZulString& rowName);
    template <class R>
    bool rewriteCurrent(const R& record, const zul_text::CZulString& rowName);
    template <class R>
    bool writeFields(const R& record, int objId);

    int m_preferencesId = 0;
    StylePreferences m_preferences;
    std::unique_ptr<SQLite::CDbConnection> m_connection;
    std::unique_ptr<CDbxStylesTable> m_table;
    zul_text::CZulString m_openReport;
    zul_text::CZulString m_movedAside;
};
