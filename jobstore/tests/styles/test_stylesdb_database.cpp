// The styles database: creating and opening the file, keeping damaged or foreign files,
// the preferences row, the typed records and the row operations.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "jobstore/serializer/SecretText.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "jobstore/styles/StyleDataFieldsStore.h"
#include "jobstore/styles/TsSupport.h"
#include "sqlcore/db_file_utils.h"
#include "sqlcore/select_cursor.h"
#include "core/damaged_files.h"
#include "styles/styles_test_env.h"
#include "zultest/zulsql.h"

namespace {

namespace fs = std::filesystem;
using zul_text::CZulString;

CZulString StylesPath() {
    CZulString path;
    return GetStylesFilePath(path);
}

std::string Narrow(const CZulString& s) { return zul_util::ToUtf8Path(s); }

// First column of the first row as an integer (-1 when there is none).
using zultest::Scalar;

std::vector<uint8_t> FieldBytes(SQLite::CDbConnection& c, int objId, int fieldId, int* type = nullptr) {
    SQLite::CSqlSelectFoItr q(c);
    std::wstring sql = L"SELECT FieldType, binaryValue FROM tblStyleFields WHERE ObjId = " + std::to_wstring(objId) +
                       L" AND FieldId = " + std::to_wstring(fieldId);
    std::vector<uint8_t> out;
    if (!q.open(CZulString(sql.c_str())) || q.isEof()) return out;
    int t = -1;
    q.getFieldValue(t, 0);
    if (type) *type = t;
    BlobDataAdapter b;
    if (q.getFieldValue(b, 1) && b.data()) out.assign((const uint8_t*)b.data(), (const uint8_t*)b.data() + b.size());
    return out;
}

int32_t Int32Of(const std::vector<uint8_t>& b) {
    int32_t v = 0;
    if (b.size() == 4) std::memcpy(&v, b.data(), 4);
    return v;
}

std::vector<uint8_t> Utf16(const wchar_t* text) {
    std::vector<uint8_t> out;
    for (const wchar_t* p = text; *p; ++p) {
        out.push_back(static_cast<uint8_t>(*p & 0xFF));
        out.push_back(static_cast<uint8_t>((*p >> 8) & 0xFF));
    }
    return out;
}

class StylesDb : public styles_test::StyleEnvTest {
protected:
    void TearDown() override {
        CDezDbxStyles::releaseInstance();
        StyleEnvTest::TearDown();
    }
    std::unique_ptr<CDezDbxStyles> open() {
        auto db = std::make_unique<CDezDbxStyles>();
        EXPECT_TRUE(db->openDatabase(StylesPath())) << Narrow(db->openReport());
        return db;
    }
    // A database made by the creation script at a given version history.
    void makeFileAtVersion(const char* extraSql) {
        CZulString script, error;
        GetNewStylesSqlPath(script);
        ASSERT_TRUE(Create_SQLITE_DB(StylesPath().c_str(), script.c_str(), &error)) << Narrow(error);
        SQLite::CDbConnection c;
        ASSERT_TRUE(c.open(StylesPath().c_str(), false, false));
        ASSERT_TRUE(c.executeSqlScript(extraSql));
        c.close();
    }
};

TEST_F(StylesDb, AFreshFileIsAtTheRequiredVersionWithOnePreferencesRow) {
    auto db = open();
    ASSERT_TRUE(db->isOpen);
    EXPECT_TRUE(zul_util::FileExists(StylesPath()));
    EXPECT_TRUE(db->openReport().IsEmpty());
    SQLite::CDbConnection& c = db->connection();
    EXPECT_EQ(2, Scalar(c, L"SELECT Major FROM vuVersionHistory"));
    EXPECT_EQ(1, Scalar(c, L"SELECT Minor FROM vuVersionHistory"));

    ASSERT_EQ(1, Scalar(c, L"SELECT count(*) FROM tblStyles WHERE StyleType = 4"));
    const int prefs = Scalar(c, L"SELECT ObjId FROM tblStyles WHERE StyleType = 4 AND Name = 'Preferences'");
    ASSERT_GT(prefs, 0);
    EXPECT_EQ(prefs, db->preferencesId());
    EXPECT_TRUE(db->getCurrentStyle().newJobCodeFile.IsEmpty()) << "no default code library is installed here";
    EXPECT_EQ(68, Scalar(c, L"SELECT count(*) FROM tblStyleFields WHERE ObjId = " + std::to_wstring(prefs)));
    const std::pair<int, int32_t> values[] = {{1, 0}, {3117, 9999}, {3118, -2}, {3002, 5}, {3010, 600}};
    for (auto [id, value] : values) {
        int type = -1;
        EXPECT_EQ(value, Int32Of(FieldBytes(c, prefs, id, &type))) << "field " << id;
        EXPECT_EQ(0, type) << "field " << id;
    }
}

TEST_F(StylesDb, ThePasswordIsStoredProtectedAndAPlainOneStillReads) {
    {
        auto db = open();
        StylePreferences p = db->getCurrentStyle();
        p.cloud.cloudPassword = L"s3cret pass";
        p.cloud.cloudLogin = L"surveyor";
        ASSERT_TRUE(db->setCurrentStyle(p));
        const std::vector<uint8_t> stored = FieldBytes(db->connection(), db->preferencesId(), 3008);
        ASSERT_FALSE(stored.empty());
        EXPECT_NE(Utf16(L"s3cret pass"), stored);
        EXPECT_EQ(std::string::npos, std::string(stored.begin(), stored.end()).find("s\0003\000c", 0, 5));
    }
    auto db = open();
    EXPECT_EQ(CZulString(L"s3cret pass"), db->getCurrentStyle().cloud.cloudPassword);
    EXPECT_EQ(CZulString(L"surveyor"), db->getCurrentStyle().cloud.cloudLogin);

    // An older program kept it as plain text.
    const int prefs = db->preferencesId();
    db->table().seekById(prefs);
    const std::vector<uint8_t> plain = Utf16(L"old plain");
    ASSERT_TRUE(db->table().putRaw(3008, 2, plain.data(), static_cast<int>(plain.size())));
    db.reset();
    db = open();
    EXPECT_EQ(CZulString(L"old plain"), db->getCurrentStyle().cloud.cloudPassword);
}

TEST_F(StylesDb, PreferencesSurviveReleaseAndADeletedRowComesBackWithDefaults) {
    CDezDbxStyles* db = CDezDbxStyles::instance();
    ASSERT_TRUE(db->isOpen);
    EXPECT_EQ(db, CDezDbxStyles::instance());
    StylePreferences p = db->getCurrentStyle();
    p.i32_3117 = 1234;
    ASSERT_TRUE(db->setCurrentStyle(p));
    CDezDbxStyles::releaseInstance();
    db = CDezDbxStyles::instance();
    EXPECT_EQ(1234, db->getCurrentStyle().i32_3117);

    const int old = db->preferencesId();
    ASSERT_TRUE(db->deleteStyle(old));
    EXPECT_EQ(0, db->preferencesId());
    EXPECT_EQ(0, Scalar(db->connection(), L"SELECT count(*) FROM tblStyleFields WHERE ObjId = " + std::to_wstring(old)))
        << "a style's field rows go with it";
    EXPECT_EQ(9999, db->getCurrentStyle().i32_3117);
    EXPECT_NE(0, db->preferencesId());
    EXPECT_NE(old, db->preferencesId());
}

TEST_F(StylesDb, AZeroByteFileIsMadeAfresh) {
    fs::create_directories(fs::path(Narrow(StylesPath())).parent_path());
    zultest::WriteFileBytes(Narrow(StylesPath()), "");
    auto db = open();
    EXPECT_TRUE(db->isOpen);
    EXPECT_GT(zul_util::GetFileSize(StylesPath()), 0);
    EXPECT_TRUE(db->movedAsidePath().IsEmpty()) << "nothing worth keeping";
    ListColumnsSetup setup;
    ASSERT_GT(db->addStyle(setup), 0);
    ASSERT_TRUE(db->openDatabase(StylesPath())) << "the same object opens the file again";
    EXPECT_TRUE(db->styleExists(L"PtrosterColumns", STYLE_LIST_COLUMNS));
}

TEST_F(StylesDb, ADamagedFileIsKeptUnderAnotherNameReportedAndReplaced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"no database",
         [](const fs::path& p) { zultest::WriteFileBytes(p, "these are somebody's styles, damaged\n"); }},
        // Opens and passes the file check, but the rows cannot be read.
        {"zeroed styles page", [](const fs::path& p) { damaged_files::ZeroTablePage(p, L"tblStyles"); }},
        {"zeroed field page", [](const fs::path& p) { damaged_files::ZeroTablePage(p, L"tblStyleFields"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEnv(0, styles_test::Controller::Plain);
        const fs::path path(Narrow(StylesPath()));
        fs::create_directories(path.parent_path());
        open().reset(); // a good file with its default rows
        ASSERT_NO_FATAL_FAILURE(c.damage(path));
        const std::string damaged = zultest::ReadFileBytes(path);
        auto db = open();
        EXPECT_TRUE(db->isOpen);
        const CZulString aside = db->movedAsidePath();
        ASSERT_FALSE(aside.IsEmpty());
        EXPECT_NE(std::string::npos, Narrow(aside).find(".damaged"));
        EXPECT_TRUE(damaged == zultest::ReadFileBytes(Narrow(aside))) << "the damaged bytes are kept";
        EXPECT_NE(std::string::npos, Narrow(db->openReport()).find(Narrow(aside)));
        EXPECT_EQ(1, Scalar(db->connection(), L"SELECT count(*) FROM tblStyles WHERE StyleType = 4"));
        EXPECT_EQ(damaged_files::SideFiles(Narrow(aside)), "") << "no side files made for the kept file";
    }
}

TEST_F(StylesDb, ANewerOrAnUnupgradableFileIsLeftUntouched) {
    struct Case {
        const char* what;
        const char* sql;
        const char* reportWord;
    };
    const Case cases[] = {
        {"newer", "INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (3, 0, 0)", "newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setEnv(0, styles_test::Controller::Plain);
        makeFileAtVersion(c.sql);
        const std::string before = zultest::ReadFileBytes(Narrow(StylesPath()));
        zul_trace::CLogCapture log;
        CDezDbxStyles db;
        EXPECT_FALSE(db.openDatabase(StylesPath()));
        EXPECT_FALSE(db.isOpen);
        EXPECT_TRUE(before == zultest::ReadFileBytes(Narrow(StylesPath()))) << "the file is untouched";
        EXPECT_TRUE(db.movedAsidePath().IsEmpty());
        EXPECT_NE(std::string::npos, Narrow(db.openReport()).find(c.reportWord)) << Narrow(db.openReport());
    }
}

// The upgrader plug-in sits beside the program: an older file whose upgrade fails (its
// StyleData column is there already) is kept under another name and a new file is made.
TEST_F(StylesDb, AnOlderFileTheUpgraderCannotBringUpIsKeptAsideAndANewOneMade) {
    setEnv(0, styles_test::Controller::Plain);
    makeFileAtVersion(
        "DROP VIEW vuVersionHistory; DROP TRIGGER trg_BD_tblVersionHistory; DROP TRIGGER "
        "on_delete_from_tblVersionHistory; DELETE FROM tblVersionHistory WHERE Major = 2");
    const std::string before = zultest::ReadFileBytes(Narrow(StylesPath()));
    zul_trace::CLogCapture log;
    CDezDbxStyles db;
    EXPECT_TRUE(db.openDatabase(StylesPath()));
    const CZulString aside = db.movedAsidePath();
    ASSERT_FALSE(aside.IsEmpty());
    EXPECT_TRUE(before == zultest::ReadFileBytes(Narrow(aside))) << "the old file is kept as it was";
    EXPECT_NE(std::string::npos, Narrow(db.openReport()).find("could not be upgraded from version 1.700.701"))
        << Narrow(db.openReport());
    EXPECT_EQ(2, Scalar(db.connection(), L"SELECT Major FROM vuVersionHistory")) << "the new file is current";
    EXPECT_EQ(1, Scalar(db.connection(), L"SELECT Minor FROM vuVersionHistory"));
}

TEST_F(StylesDb, RecordsAreAddedReadUpdatedIteratedAndDeleted) {
    auto db = open();
    PrismConstantInfo prism(L"Mini", -175, true, false, 0.1, false);
    const int prismId = db->addStyle(prism);
    ASSERT_GT(prismId, 0);
    EXPECT_EQ(prismId, db->getId());

    VectorLineCreatePointOptions options;
    options.affixMode = 2;
    options.affixText = L"PL";
    options.real2 = 0.25;
    const int optionsId = db->addStyle(options);
    ASSERT_GT(optionsId, 0);

    ListColumnsSetup columns;
    columns.name = L"Survey";
    columns.columns = L"Name,North,East";
    const int columnsId = db->addStyle(columns);
    ASSERT_GT(columnsId, 0);
    EXPECT_EQ(
        0, Scalar(db->connection(), L"SELECT count(*) FROM tblStyleFields WHERE ObjId = " + std::to_wstring(columnsId)))
        << "blob kinds keep no field rows";

    PrismConstantInfo p2;
    ASSERT_TRUE(db->getStyle(p2, prismId));
    EXPECT_EQ(CZulString(L"Mini"), p2.Name);
    EXPECT_EQ(-175, p2.Offset10);
    EXPECT_TRUE(p2.Pemora360Prism);
    EXPECT_DOUBLE_EQ(0.1, p2.PrismToARP);
    PrismConstantInfo byName;
    ASSERT_TRUE(db->getStyle(byName, prism.describe().c_str()));
    EXPECT_EQ(-175, byName.Offset10);

    VectorLineCreatePointOptions o2;
    ASSERT_TRUE(db->getStyle(o2, L"VectorLineCreatePointOptions"));
    EXPECT_TRUE(o2 == options);
    ListColumnsSetup c2;
    ASSERT_TRUE(db->getStyle(c2, L"Survey"));
    EXPECT_TRUE(c2 == columns);

    // Update by key renames; update by name for column setups wants the same name.
    columns.columns = L"Name,Code";
    EXPECT_TRUE(db->updateStyle(columns, L"SURVEY")) << "same name but for case";
    ListColumnsSetup other = columns;
    other.name = L"Other";
    EXPECT_FALSE(db->updateStyle(other, L"Survey"));
    EXPECT_TRUE(db->updateStyle(other, columnsId));
    EXPECT_FALSE(db->getStyle(c2, L"Survey"));
    ASSERT_TRUE(db->getStyle(c2, L"Other"));
    EXPECT_EQ(CZulString(L"Name,Code"), c2.columns);

    // Reading a row as another kind changes nothing.
    zul_trace::CLogCapture log;
    ASSERT_TRUE(db->seekById(prismId));
    EXPECT_FALSE(db->getStyle(c2, 0));
    EXPECT_EQ(CZulString(L"Name,Code"), c2.columns);
    EXPECT_TRUE(db->getStyle(p2, 0)) << "key 0 reads the current row";
    EXPECT_FALSE(db->getStyle(p2, 99999));

    // Iteration in key order.
    std::vector<int> keys;
    for (bool more = db->moveFirst(); more; more = db->moveNext()) keys.push_back(db->getId());
    {
        SQLite::CDbConnection c;
        ASSERT_TRUE(c.open(StylesPath().c_str(), false, false));
        ASSERT_EQ(static_cast<int>(keys.size()), Scalar(c, L"SELECT count(*) FROM tblStyles")) << "every style once";
        c.close();
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_FALSE(db->moveNext()) << "the iteration has ended";

    EXPECT_TRUE(db->styleExists(L"Other", STYLE_LIST_COLUMNS));
    ASSERT_TRUE(db->deleteStyle(columnsId));
    EXPECT_FALSE(db->styleExists(L"Other", STYLE_LIST_COLUMNS));
    EXPECT_FALSE(db->transaction(4));
}

TEST_F(StylesDb, TheUniqueIndexRefusesASecondStyleOfTheSameNameAndKind) {
    auto db = open();
    ListColumnsSetup a;
    a.name = L"Same";
    ASSERT_GT(db->addStyle(a), 0);
    zul_trace::CLogCapture log;
    EXPECT_EQ(0, db->addStyle(a));
    EXPECT_EQ(1, Scalar(db->connection(), L"SELECT count(*) FROM tblStyles WHERE Name = 'Same'"));
    PrismConstantInfo prism(L"Same", 0, false, false, 0.0, false);
    EXPECT_GT(db->addStyle(prism), 0) << "another kind may share the name";
    ListColumnsSetup b;
    b.name = L"Different";
    const int bId = db->addStyle(b);
    ASSERT_GT(bId, 0);
    EXPECT_FALSE(db->updateStyle(a, bId)) << "renaming onto an existing name";
    ListColumnsSetup check;
    ASSERT_TRUE(db->getStyle(check, bId));
    EXPECT_EQ(CZulString(L"Different"), check.name) << "the failed rewrite left the row";
}

TEST_F(StylesDb, AMissingOrDamagedBlobReadsAsDefaultsAndTheRowIsKept) {
    auto db = open();
    ListColumnsSetup setup;
    setup.name = L"Kept";
    setup.columns = L"A,B";
    const int id = db->addStyle(setup);
    ASSERT_GT(id, 0);
    SQLite::CDbConnection& c = db->connection();
    ASSERT_TRUE(c.execute_query(L"UPDATE tblStyles SET StyleData = x'00010203' WHERE ObjId = " +
                                CZulString(std::to_wstring(id).c_str())));
    zul_trace::CLogCapture log;
    ListColumnsSetup read;
    read.columns = L"junk";
    EXPECT_TRUE(db->getStyle(read, id));
    EXPECT_EQ(CZulString(L"PtrosterColumns"), read.name);
    EXPECT_TRUE(read.columns.IsEmpty());
    EXPECT_EQ(4, Scalar(c, L"SELECT length(StyleData) FROM tblStyles WHERE ObjId = " + std::to_wstring(id)))
        << "reading never rewrites the stored row";
    EXPECT_EQ(log.Count(L"kept"), 1u);

    ASSERT_TRUE(c.execute_query(L"UPDATE tblStyles SET StyleData = NULL WHERE ObjId = " +
                                CZulString(std::to_wstring(id).c_str())));
    EXPECT_TRUE(db->getStyle(read, id));
    EXPECT_EQ(CZulString(L"PtrosterColumns"), read.name);
    EXPECT_EQ(zultest::kNoValue,
              Scalar(c, L"SELECT length(StyleData) FROM tblStyles WHERE ObjId = " + std::to_wstring(id)));
}

TEST_F(StylesDb, CommittingABlobReplacesTheFieldRowsAndDiscardingStoresNothing) {
    auto db = open();
    PrismConstantInfo prism(L"Field rows", 0, false, false, 0.0, false);
    const int id = db->addStyle(prism);
    SQLite::CDbConnection& c = db->connection();
    const std::wstring count = L"SELECT count(*) FROM tblStyleFields WHERE ObjId = " + std::to_wstring(id);
    ASSERT_EQ(6, Scalar(c, count));
    {
        CStyleDataFieldsStore discarded(c);
        ASSERT_TRUE(discarded.openForWriting(id));
        EXPECT_TRUE(discarded.put(1, int32_t(5)));
    }
    EXPECT_EQ(6, Scalar(c, count));
    EXPECT_EQ(zultest::kNoValue,
              Scalar(c, L"SELECT length(StyleData) FROM tblStyles WHERE ObjId = " + std::to_wstring(id)));

    CStyleDataFieldsStore store(c);
    ASSERT_TRUE(store.openForWriting(id));
    EXPECT_TRUE(store.put(1, int32_t(5)));
    ASSERT_TRUE(db->seekById(id));
    ASSERT_TRUE(store.commitBlob(false, &db->table()));
    EXPECT_EQ(0, Scalar(c, count));
    EXPECT_GT(Scalar(c, L"SELECT length(StyleData) FROM tblStyles WHERE ObjId = " + std::to_wstring(id)), 0);
    ASSERT_NE(nullptr, db->table().currentStyleData()) << "the current row sees the new bytes";
    EXPECT_TRUE(store.commitBlob(false, &db->table())) << "nothing left to store";
}

TEST_F(StylesDb, KindCaptions) {
    CZulString s;
    EXPECT_EQ(CZulString(L"Network RTK"), CDezDbxStyles::vezStyleKindName(s, 6));
    EXPECT_EQ(CZulString(L"Conventional"), CDezDbxStyles::tsStyleKindName(s, 1));
    zul_trace::CLogCapture log;
    EXPECT_TRUE(CDezDbxStyles::tsStyleKindName(s, 5).IsEmpty());
    EXPECT_TRUE(CDezDbxStyles::vezStyleKindName(s, 7).IsEmpty());
    EXPECT_EQ(CZulString(L"My Slope Config"), CDezDbxStyles::defaultStakeConfigName(STYLE_STAKE_SLOPE));
    EXPECT_TRUE(CDezDbxStyles::defaultStakeConfigName(STYLE_PRISM).IsEmpty());
}

// Default styles: the names of one kind in key order.
std::vector<std::wstring> NamesOfKind(CDezDbxStyles& db, int kind) {
    std::vector<std::wstring> names;
    for (bool more = db.moveFirst(); more; more = db.moveNext()) {
        int type = STYLE_NONE;
        CZulString name;
        if (db.getStyleType(type) && type == kind && db.getName(name)) names.emplace_back(name.c_str());
    }
    return names;
}

TEST_F(StylesDb, DefaultStylesFollowTheEdition) {
    struct Case {
        int edition;
        std::vector<std::wstring> gnss, optical;
    };
    const Case cases[] = {
        {0,
         {L"My RTK", L"My Network RTK", L"My Veltra Relay", L"My Network DGPS", L"My RT DGPS", L"My Generic NMEA",
          L"My PP Static", L"My PP Kinematic", L"My PP DGPS"},
         {L"My Conventional", L"My Motorized", L"My Robotic", L"My Level"}},
        {1, {L"My RTK", L"My Network RTK", L"My Veltra Relay", L"My Generic NMEA"}, {L"My Robotic"}},
        {2,
         {L"My RTK", L"My Network RTK", L"My Veltra Relay", L"My Generic NMEA"},
         {std::wstring(L"My ") + GetModelName(0, 65).c_str(), L"My Conventional", L"My Motorized", L"My Robotic",
          L"My Level"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        setEnv(c.edition, styles_test::Controller::Plain);
        auto db = open();
        EXPECT_EQ(c.gnss, NamesOfKind(*db, STYLE_GNSS));
        EXPECT_EQ(c.optical, NamesOfKind(*db, STYLE_OPTICAL));
        TsSurveyStylePara robotic;
        ASSERT_TRUE(db->getStyle(robotic, L"My Robotic"));
        EXPECT_EQ(57, robotic.modelId);
        EXPECT_EQ(2, robotic.kind);
        if (c.edition == 0) {
            TsSurveyStylePara level;
            ASSERT_TRUE(db->getStyle(level, L"My Level"));
            EXPECT_EQ(34, level.modelId);
        }
        VezSurveyStylePara nmea;
        ASSERT_TRUE(db->getStyle(nmea, L"My Generic NMEA"));
        EXPECT_EQ(1022, static_cast<int>(nmea.roverReceiver.receiverModel));
        int kind = -1;
        ASSERT_TRUE(db->seekByName(L"My Network RTK", STYLE_GNSS));
        EXPECT_TRUE(db->getStoredVezKind(kind));
        EXPECT_EQ(6, kind);
    }
}

} // namespace

namespace {

TEST_F(StylesDb, StakeConfigurationsComeWithTheirDefaultsAndKeepNewItems) {
    std::unique_ptr<CDezDbxStyles> db = open();
    const int types[] = {STYLE_STAKE_POINT, STYLE_STAKE_LINE_ARC, STYLE_STAKE_ROAD, STYLE_STAKE_SLOPE,
                         STYLE_STAKE_SURFACE};
    for (int type : types) {
        SCOPED_TRACE(type);
        EXPECT_EQ(std::vector<std::wstring>{CDezDbxStyles::defaultStakeConfigName(type).c_str()},
                  NamesOfKind(*db, type));
    }

    StakeReportConfig point;
    point.reportKind = STK_REPORT_POINT;
    ASSERT_TRUE(db->getStyle(point, L"My Point Config"));
    const StakeReportConfig defaults = StakeReportConfig::ForStyleType(STYLE_STAKE_POINT);
    EXPECT_TRUE(point == defaults || point.items == defaults.items);
    ASSERT_GE(point.items.size(), 4u);

    // Stored without two of the default items and with one the kind does not show.
    StakeReportConfig stored = point;
    const int dropped1 = stored.items[1].itemId, dropped2 = stored.items[3].itemId;
    stored.items.erase(stored.items.begin() + 3);
    stored.items.erase(stored.items.begin() + 1);
    int foreign = 0;
    for (int id = 1; id <= 68 && !foreign; ++id)
        if ((StkRepItemKindMask(id) & STK_REPORT_POINT) == 0) foreign = id;
    ASSERT_NE(0, foreign);
    stored.items.push_back(MakeStakeReportItem(foreign, 99));
    ASSERT_TRUE(db->seekByName(L"My Point Config", STYLE_STAKE_POINT));
    const int id = db->getId();
    ASSERT_TRUE(db->updateStyle(stored, id));

    StakeReportConfig read;
    ASSERT_TRUE(db->getStyle(read, id));
    ASSERT_EQ(point.items.size(), read.items.size());
    EXPECT_EQ(std::min(dropped1, dropped2), read.items[read.items.size() - 2].itemId);
    EXPECT_EQ(std::max(dropped1, dropped2), read.items.back().itemId);
    zul_serializer::StakeReportItem none;
    EXPECT_FALSE(read.findItemById(foreign, none));

    // A renamed default comes back under its name at the next opening.
    stored.name = L"Mine";
    ASSERT_TRUE(db->updateStyle(stored, id));
    db.reset();
    db = open();
    EXPECT_EQ((std::vector<std::wstring>{L"Mine", L"My Point Config"}), NamesOfKind(*db, STYLE_STAKE_POINT));
}

} // namespace

namespace {

// The upgrader reads the newest version row and skips every step at or below it; the
// script's own objects also take the steps that may run again without harm.
TEST_F(StylesDb, TheCreationScriptAgreesWithTheUpgradeSteps) {
    CZulString script, error;
    GetNewStylesSqlPath(script);
    fs::create_directories(fs::path(Narrow(StylesPath())).parent_path());
    ASSERT_TRUE(Create_SQLITE_DB(StylesPath().c_str(), script.c_str(), &error)) << Narrow(error);
    SQLite::CDbConnection c;
    ASSERT_TRUE(c.open(StylesPath().c_str(), false, false));
    EXPECT_EQ(3, Scalar(c, L"SELECT count(*) FROM tblVersionHistory"));
    EXPECT_EQ(1, Scalar(c, L"SELECT count(*) FROM tblVersionHistory WHERE Major = 1 AND Medium = 700 AND Minor = 701"));
    EXPECT_EQ(1, Scalar(c, L"SELECT count(*) FROM vuVersionHistory WHERE Major = 2 AND Medium = 0 AND Minor = 1"));
    EXPECT_EQ(2, Scalar(c, L"SELECT Major FROM tblVersionHistory ORDER BY keyVersionHistory DESC LIMIT 1"))
        << "the upgrader's fallback reads the last row";

    // Steps 1.700.701 and 2.0.1 as the upgrader words them.
    EXPECT_TRUE(c.executeSqlScript(
        "CREATE TABLE IF NOT EXISTS tblVersionHistory (keyVersionHistory INTEGER PRIMARY KEY AUTOINCREMENT, Major "
        "INTEGER NOT NULL DEFAULT 0, Medium INTEGER NOT NULL DEFAULT 0, Minor INTEGER NOT NULL DEFAULT 0);"
        "CREATE TRIGGER IF NOT EXISTS on_delete_from_tblVersionHistory BEFORE DELETE ON tblVersionHistory BEGIN "
        "SELECT RAISE(ABORT, 'Records removal is not allowed on table [tblVersionHistory]'); END;"
        "DROP INDEX IF EXISTS ndx_tblStyles_Name;"
        "CREATE UNIQUE INDEX IF NOT EXISTS ndx_tblStyles_UX1 ON tblStyles(Name,StyleType);"
        "DROP INDEX IF EXISTS ndx_tblVersionHistory_Major_Medium_Minor;"
        "CREATE UNIQUE INDEX ndx_tblVersionHistory_Major_Medium_Minor ON tblVersionHistory(Major, Medium, Minor);"));
    // The version history refuses changes and a repeated version.
    EXPECT_FALSE(c.executeSqlScript("DELETE FROM tblVersionHistory;"));
    EXPECT_FALSE(c.executeSqlScript("INSERT INTO tblVersionHistory (Major, Medium, Minor) VALUES (2, 0, 1);"));
    // Deleting a style takes its field rows; a field row needs its style.
    EXPECT_FALSE(c.executeSqlScript("INSERT INTO tblStyleFields (ObjId, FieldId, FieldType) VALUES (12345, 1, 0);"));
    c.close();
}

} // namespace

namespace {

TEST_F(StylesDb, SurveyStylesRoundTripAndRenameThroughTheirBlobs) {
    auto db = open();
    VezSurveyStylePara gnss;
    gnss.name = L"Site RTK";
    gnss.kind = VezSurveyStylePara::KIND_NETWORK_RTK;
    gnss.resetToDefaults();
    gnss.roverReceiver.elevationMask = 12.5;
    gnss.stake.stakeName = L"Stake \u00E9";
    gnss.internet.host = L"caster.example";
    const int gnssId = db->addStyle(gnss);
    ASSERT_GT(gnssId, 0);
    EXPECT_EQ(
        0, Scalar(db->connection(), L"SELECT count(*) FROM tblStyleFields WHERE ObjId = " + std::to_wstring(gnssId)));

    TsSurveyStylePara optical;
    optical.name = L"Site robotic";
    optical.kind = TsSurveyStylePara::KIND_ROBOTIC;
    optical.modelId = 57;
    optical.resetToDefaults();
    optical.adjustToInstrument();
    optical.instrument.horizontalRange = 20.0;
    const int opticalId = db->addStyle(optical);
    ASSERT_GT(opticalId, 0);

    VezSurveyStylePara g2;
    ASSERT_TRUE(db->getStyle(g2, gnssId));
    EXPECT_TRUE(g2 == gnss);
    TsSurveyStylePara t2;
    ASSERT_TRUE(db->getStyle(t2, L"site ROBOTIC")) << "names are matched without case";
    EXPECT_TRUE(t2 == optical);
    int kind = -1;
    EXPECT_TRUE(db->getStoredTsKind(kind));
    EXPECT_EQ(2, kind);

    // Reading a GNSS row as an optical style changes neither.
    zul_trace::CLogCapture log;
    ASSERT_TRUE(db->seekById(gnssId));
    TsSurveyStylePara untouched = optical;
    EXPECT_FALSE(db->getStyle(untouched, 0));
    EXPECT_TRUE(untouched == optical);
    EXPECT_FALSE(db->getStoredTsKind(kind));

    gnss.name = L"Site RTK 2";
    gnss.roverReceiver.elevationMask = 10.0;
    ASSERT_TRUE(db->updateStyle(gnss, L"Site RTK"));
    EXPECT_FALSE(db->styleExists(L"Site RTK", STYLE_GNSS));
    ASSERT_TRUE(db->getStyle(g2, L"Site RTK 2"));
    EXPECT_EQ(10.0, g2.roverReceiver.elevationMask);
    EXPECT_EQ(gnssId, db->getId());

    ASSERT_TRUE(db->deleteStyle(opticalId));
    EXPECT_FALSE(db->getStyle(t2, opticalId));
}

TEST_F(StylesDb, AGnssStyleWithoutDataReadsAsDefaultsAndItsRowStaysEmpty) {
    auto db = open();
    ASSERT_TRUE(
        db->connection().execute_query(L"INSERT INTO tblStyles (StyleType, Name, StyleData) VALUES (0, 'Bare', NULL)"));
    zul_trace::CLogCapture log;
    VezSurveyStylePara read;
    read.kind = 5;
    ASSERT_TRUE(db->getStyle(read, L"Bare"));
    VezSurveyStylePara fresh;
    fresh.resetToDefaults();
    EXPECT_TRUE(read == fresh);
    EXPECT_EQ(zultest::kNoValue,
              Scalar(db->connection(), L"SELECT length(StyleData) FROM tblStyles WHERE Name = 'Bare'"));
}

} // namespace

namespace {

TEST_F(StylesDb, OnlyAMissingKindGetsItsDefaults) {
    {
        auto db = open();
        ASSERT_TRUE(db->connection().execute_query(
            L"DELETE FROM tblStyles WHERE StyleType IN (0, 1) AND Name <> 'My PP Static'"));
    }
    auto db = open();
    EXPECT_EQ(std::vector<std::wstring>{L"My PP Static"}, NamesOfKind(*db, STYLE_GNSS));
    EXPECT_EQ((std::vector<std::wstring>{L"My Conventional", L"My Motorized", L"My Robotic", L"My Level"}),
              NamesOfKind(*db, STYLE_OPTICAL));
}

} // namespace
