// The job options record and the two survey-style records through the generated tables:
// on a real job database, by changed fields, by id, and on bad stored data.
#include <algorithm>
#include <iterator>
#include <limits>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "jobstore/serializer/DbFieldsStore.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/serializer/StyleSerializers.h"
#include "serializer/serializer_test_stores.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"
#include "styles/styles_test_env.h"
#include "zultest/zultest.h"

namespace fs = std::filesystem;
using zul_text::CZulString;
using namespace serializer_test;

namespace {

struct JobDb {
    fs::path path = zultest::FreshDir() / "job.db";
    SQLite::CDbConnection conn;
    JobDb() {
        EXPECT_TRUE(conn.open(CZulString(path.wstring().c_str()).c_str(), false, false));
        EXPECT_TRUE(
            conn.executeSqlFile(CZulString((zultest::BinDir() / "zuldata" / "drevik-newjob.sql").wstring().c_str())));
    }
    int rowCount() {
        SQLite::CSqlSelectFoItr it(conn);
        int v = -1;
        if (!it.open(CZulString(L"SELECT COUNT(*) FROM tblJobPrimOpts")) || it.isEof() || !it.getFieldValue(v, 0))
            return -1;
        return v;
    }
};

// Remembers the ids of the rows written.
class RecordingStore : public CountingStore {
public:
    std::set<int> written;
    bool putRaw(int id, int type, const void* data, int size) override {
        written.insert(id);
        return CountingStore::putRaw(id, type, data, size);
    }
};

int IdOf(const zul_serializer::RecordTable& table, const std::string& path) {
    for (const auto& f : table.fields) {
        if (path == f.path) return f.id;
    }
    return -1;
}

class JobOptionsTest : public styles_test::StyleEnvTest {};

} // namespace

TEST_F(JobOptionsTest, DefaultRecordFillsAnEmptyJobWithItsRowsAndReadsBackEqual) {
    JobDb db;
    DbFieldsStore store(db.conn);
    const DezJobOptions options;
    ASSERT_TRUE(SerializeToStore(options, store));
    EXPECT_EQ(db.rowCount(), 1311);

    struct Row {
        int id, type;
        std::vector<uint8_t> bytes;
    };
    const Row rows[] = {
        {299, 1, Bytes({0, 0, 0, 0, 0, 0, 0x34, 0x40})},
        {298, 1, Bytes({0x66, 0x66, 0x66, 0x66, 0x66, 0xAA, 0x8F, 0x40})},
        {4079, 2, TextBytes(u"Veltra Default")},
        {144, 0, Bytes({0, 0, 0, 0})},
    };
    for (const Row& r : rows) {
        int type = -1;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(store.getRaw(r.id, type, bytes)) << r.id;
        EXPECT_EQ(type, r.type) << r.id;
        EXPECT_EQ(bytes, r.bytes) << r.id;
    }
    EXPECT_EQ(rows[2].bytes.size(), 28u);

    DezJobOptions back;
    back.head.atmosphere.temperature = 0.0;
    back.gnss.name = L"other";
    back.ts.serialPort.baud = 1;
    DeserializeFromStore(back, store);
    // The older antenna records come back marked converted: their field holds nothing else.
    EXPECT_EQ(back.gnss.baseAntennaLegacy.migrated, 1);
    EXPECT_EQ(back.gnss.roverAntennaLegacy.migrated, 1);
    DezJobOptions expected = options;
    expected.gnss.baseAntennaLegacy.migrated = expected.gnss.roverAntennaLegacy.migrated = 1;
    for (const auto& f : DezJobOptionsTable().fields) EXPECT_TRUE(f.equal(&back, &expected)) << f.path;
    EXPECT_TRUE(back == expected);
}

TEST_F(JobOptionsTest, ChangedFieldsWriteOnlyTheirOwnRows) {
    struct Case {
        const char* what;
        std::function<void(DezJobOptions&)> change;
        std::set<int> ids;
    };
    const Case cases[] = {
        {"nothing", [](DezJobOptions&) {}, {}},
        {"satellite systems", [](DezJobOptions& o) { o.gnss.engine.satelliteSystems = 19; }, {3602}},
        {"monitoring stop bits", [](DezJobOptions& o) { o.ts.remotePort.serial.stopBits = 2; }, {817}},
        {"second caster password",
         [](DezJobOptions& o) { o.gnss.internet.casterLogins[1].password.SetAt(2, L'X'); },
         {4002}},
        {"rover radio 3 entry byte", [](DezJobOptions& o) { o.gnss.roverLinks[2].entries[0].value = 9; }, {3072}},
        {"auto topo time interval", [](DezJobOptions& o) { o.gnss.filters.interval = 2.5; }, {103}},
        {"temperature and humidity",
         [](DezJobOptions& o) {
             o.head.atmosphere.temperature = 25.0;
             o.head.atmosphere.humidity = 40.0;
         },
         {299, 3353}},
    };
    for (const Case& c : cases) {
        DezJobOptions saved;
        saved.gnss.internet.casterLogins = {{L"a", 2101, L"u1", L"p1"}, {L"b", 2102, L"u2", L"secret"}};
        saved.gnss.roverLinks[2].entries = {{L"entry", 1}};
        DezJobOptions current = saved;
        c.change(current);
        RecordingStore store;
        EXPECT_TRUE(SerializeChangesToStore(saved, current, store)) << c.what;
        EXPECT_EQ(store.written, c.ids) << c.what;
        EXPECT_EQ(store.commits, 1) << c.what;
        EXPECT_TRUE(saved == current) << c.what;
    }
}

TEST_F(JobOptionsTest, EveryMemberHasItsStyleIdAndItsOptionsId) {
    struct Case {
        const char* path;
        int styleId, optionsId;
    };
    const Case gnss[] = {
        {"name", 40, 50},
        {"kind", 108, 118},
        {"correctionsType", 132, 296},
        {"baseLinks[0].serial.port", 10, 20},
        {"baseLinks[1].serial.port", 159, 334},
        {"roverLinks[1].serial.port", 328, 503},
        {"internet.casterLogins", 4002, 4002},
    };
    for (const Case& c : gnss) {
        EXPECT_EQ(IdOf(VezSurveyStyleParaTable(), c.path), c.styleId) << c.path;
        EXPECT_EQ(IdOf(DezJobOptionsTable(), std::string("gnss.") + c.path), c.optionsId) << c.path;
    }
    const Case optical[] = {{"serialPort.baud", 13, 185}, {"radio.serial.baud", 61, 233}, {"kind", 60, 232}};
    for (const Case& c : optical) {
        EXPECT_EQ(IdOf(TsSurveyStyleParaTable(), c.path), c.styleId) << c.path;
        EXPECT_EQ(IdOf(DezJobOptionsTable(), std::string("ts.") + c.path), c.optionsId) << c.path;
    }
    EXPECT_EQ(VezSurveyStyleParaTable().fields.size(), 843u);
    EXPECT_EQ(TsSurveyStyleParaTable().fields.size(), 255u);
    EXPECT_EQ(DezJobOptionsTable().fields.size(), 1311u);
    const auto stakeFields =
        std::count_if(TsSurveyStyleParaTable().fields.begin(), TsSurveyStyleParaTable().fields.end(),
                      [](const auto& f) { return std::string(f.path).rfind("stake.", 0) == 0; });
    EXPECT_EQ(stakeFields, 51);
}

TEST_F(JobOptionsTest, StylesRoundTripAndReadOneFieldById) {
    VezSurveyStylePara gnss;
    gnss.name = L"My Style";
    gnss.roverLinks[1].serial.port = 4;
    gnss.roverLinks[1].namedValues.text2 = L"1234"; // the modem PIN, stored protected
    gnss.engine.options.entries = {{120, 1}, {124, 0}};
    gnss.baseReceiver.bytes6 = {0, 1, 0, 1};
    gnss.auxPort.enabled = 1;
    CountingStore store;
    ASSERT_TRUE(SerializeToStore(gnss, store));
    EXPECT_EQ(store.rows().size(), 843u);
    EXPECT_EQ(store.type(334), 2); // rover radio 2's PIN, protected
    EXPECT_FALSE(store.value(334).empty());
    EXPECT_NE(store.value(334), TextBytes(u"1234"));
    EXPECT_EQ(IdOf(VezSurveyStyleParaTable(), "roverLinks[1].namedValues.text2"), 334);

    VezSurveyStylePara back;
    DeserializeFromStore(back, store);
    EXPECT_TRUE(back == gnss);
    EXPECT_EQ(back.roverLinks[1].namedValues.text2, CZulString(L"1234"));
    EXPECT_EQ(back.engine.options.entries.size(), 2u);

    VezSurveyStylePara one;
    bool known = false;
    EXPECT_TRUE(DeserializeFieldFromStore(40, known, one, store));
    EXPECT_TRUE(known);
    EXPECT_EQ(one.name, CZulString(L"My Style"));
    EXPECT_TRUE(DeserializeFieldFromStore(99999, known, one, store));
    EXPECT_FALSE(known);

    TsSurveyStylePara ts;
    ts.serialPort.baud = 19200;
    ts.network.params1.flag = 0;
    CountingStore tsStore;
    ASSERT_TRUE(SerializeToStore(ts, tsStore));
    EXPECT_EQ(tsStore.rows().size(), 255u);
    TsSurveyStylePara tsBack;
    tsBack.serialPort.baud = 1;
    DeserializeFromStore(tsBack, tsStore);
    EXPECT_EQ(tsBack.serialPort.baud, 19200u);
    EXPECT_EQ(tsBack.network.params1.flag, 0);
    CountingStore empty;
    EXPECT_FALSE(DeserializeFieldFromStore(61, known, tsBack, empty)); // known, but not stored
    EXPECT_TRUE(known);
    EXPECT_EQ(tsBack.radio.serial.baud, TsSurveyStylePara().radio.serial.baud);
}

TEST_F(JobOptionsTest, AMalformedFieldLosesOnlyItself) {
    JobDb db;
    DbFieldsStore store(db.conn);
    DezJobOptions stored;
    stored.units.distanceUnit = 2;
    stored.coordSystem.projectionName = L"UTM 33N";
    stored.head.atmosphere.pressure = 990.0;
    ASSERT_TRUE(SerializeToStore(stored, store));
    ASSERT_TRUE(store.putRaw(299, 2, "\x01\x00", 2)); // temperature stored as text

    DezJobOptions loaded;
    std::vector<int> bad;
    DeserializeFromStoreKeepingGood(loaded, store, bad);
    EXPECT_EQ(bad, std::vector<int>{299});
    EXPECT_EQ(loaded.head.atmosphere.temperature, 20.0);
    EXPECT_EQ(loaded.units.distanceUnit, 2);
    EXPECT_EQ(loaded.coordSystem.projectionName, CZulString(L"UTM 33N"));
    EXPECT_EQ(loaded.head.atmosphere.pressure, 990.0);
    // Nothing was written back.
    int type = -1;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(store.getRaw(299, type, bytes));
    EXPECT_EQ(type, 2);
    EXPECT_EQ(db.rowCount(), 1311);

    DezJobOptions plain;
    EXPECT_THROW(DeserializeFromStore(plain, store), IFieldsStore::baddata_exception);
}

TEST_F(JobOptionsTest, AFailedChangeSaveLeavesTheSavedCopyAsStored) {
    DezJobOptions saved;
    DezJobOptions current;
    current.flagsAndFactors.b_124 = false;      // id 124
    current.head.atmosphere.temperature = 30.0; // id 299
    current.gnss.engine.satelliteSystems = 7;   // id 3602
    CountingStore store;
    store.failPutNumber = 2;
    EXPECT_FALSE(SerializeChangesToStore(saved, current, store));
    EXPECT_TRUE(store.rows().empty());
    EXPECT_TRUE(saved == DezJobOptions());
    // The next try writes all three.
    RecordingStore retry;
    EXPECT_TRUE(SerializeChangesToStore(saved, current, retry));
    EXPECT_EQ(retry.written, (std::set<int>{124, 299, 3602}));
    EXPECT_TRUE(saved == current);
}

TEST_F(JobOptionsTest, TextsTooLongForTheirFieldAreRefusedBySetters) {
    DezJobOptions options;
    const CZulString fits(std::wstring(4096, L'a').c_str());
    const CZulString tooLong(std::wstring(4097, L'a').c_str());
    EXPECT_TRUE(options.setProjectionName(fits));
    EXPECT_FALSE(options.setDatumName(tooLong));
    EXPECT_TRUE(options.coordSystem.datumName.IsEmpty());
    // Characters above U+FFFF take two units: 2049 of them are 4098 units.
    EXPECT_FALSE(options.setGeoidFile(CZulString(std::wstring(2049, L'\U0001F600').c_str())));

    ThreeTexts three;
    EXPECT_TRUE(setTexts123(three, L"a", L"b", L"c"));
    EXPECT_FALSE(setTexts12(three, L"x", tooLong.c_str()));
    EXPECT_EQ(three.text_3463, CZulString(L"a")); // nothing set when one is refused
    EXPECT_TRUE(setText2(three, nullptr));
    EXPECT_TRUE(three.text_3465.IsEmpty());
    EXPECT_EQ(three.text_3464, CZulString(L"c"));
    resetThreeTexts(three);
    EXPECT_EQ(three, ThreeTexts());

    VezSurveyStylePara style;
    style.name = tooLong;
    EXPECT_FALSE(options.setVezStylePara(style));
    EXPECT_TRUE(options.gnss.name.IsEmpty());
    style.name = L"Fine";
    EXPECT_TRUE(options.setVezStylePara(style));
    CountingStore store;
    EXPECT_TRUE(SerializeToStore(options, store));
}

TEST_F(JobOptionsTest, EditionDefaults) {
    struct Case {
        int edition;
        int distance, area, coordType, station, order;
        bool flag279;
        double f3080;
    };
    const Case cases[] = {
        {0, 0, 0, 4, 0, 1, true, 1.0}, {1, 1, 1, 5, 0, 1, false, 1.0}, {2, 3, 1, 5, 1, 1, false, 1.0},
        {6, 0, 0, 4, 1, 1, true, 1.0}, {8, 3, 1, 5, 1, 0, false, 1.0},
    };
    for (const Case& c : cases) {
        setEnv(c.edition, styles_test::Controller::Plain);
        const DezJobOptions o;
        EXPECT_EQ(o.units.distanceUnit, c.distance) << c.edition;
        EXPECT_EQ(o.units.areaUnit, c.area) << c.edition;
        EXPECT_EQ(o.units.volumeUnit, c.area) << c.edition;
        EXPECT_EQ(o.coordDisplay.coordinateType, c.coordType) << c.edition;
        EXPECT_EQ(o.coordDisplay.stationFormat, c.station) << c.edition;
        EXPECT_EQ(o.coordDisplay.coordinateOrder, c.order) << c.edition;
        EXPECT_EQ(o.coordDisplay.b_279, c.flag279) << c.edition;
        EXPECT_EQ(o.mapView.f64_3080, c.f3080) << c.edition;
        EXPECT_TRUE(o == DezJobOptions()) << c.edition;
    }
}

TEST_F(JobOptionsTest, BlockInitialisersFollowTheEdition) {
    setEnv(8, styles_test::Controller::Plain);
    CoordDisplayOptions display;
    display.e_135 = 7;
    InitCoordDisplayOptions(display);
    EXPECT_EQ(display.coordinateType, 5);
    EXPECT_FALSE(display.b_279);
    EXPECT_EQ(display.coordinateOrder, 0);
    EXPECT_EQ(display.stationFormat, 1);
    EXPECT_EQ(display.e_135, 0);

    setEnv(6, styles_test::Controller::Plain);
    InitCoordDisplayOptions(display);
    EXPECT_EQ(display.coordinateType, 4);
    EXPECT_TRUE(display.b_279);
    EXPECT_EQ(display.coordinateOrder, 1);
    EXPECT_EQ(display.stationFormat, 1);

    setEnv(2, styles_test::Controller::Plain);
    IntBlock15 units;
    InitIntBlock15(units);
    const int32_t first[] = {units.distanceUnit,    units.angleUnit, units.pressureUnit,
                             units.temperatureUnit, units.areaUnit,  units.volumeUnit};
    EXPECT_EQ(std::vector<int32_t>(std::begin(first), std::end(first)), (std::vector<int32_t>{3, 3, 2, 0, 1, 1}));
    EXPECT_EQ(units.e_1612, 12);

    FlagsAndFactorsRecord alarms;
    alarms.f64_123 = 9.0;
    InitFlagsAndFactorsRecord(alarms);
    EXPECT_EQ(alarms.f64_123, 0.25);
    EXPECT_TRUE(alarms.b_3282);
}

TEST_F(JobOptionsTest, RealsCompareExactly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(zul_serializer::RealsEqual(nan, nan));
    EXPECT_TRUE(zul_serializer::RealsEqual(0.0, -0.0));
    EXPECT_FALSE(zul_serializer::FloatsEqual(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    EXPECT_TRUE(zul_serializer::FloatsEqual(-0.0f, 0.0f));

    // A NaN member is written by every changed-fields save; a sign change of zero never.
    DezJobOptions saved;
    saved.values20.f64_161 = nan;
    DezJobOptions current = saved;
    current.gnss.occupationTimes[0] = -0.0f;
    saved.gnss.occupationTimes[0] = 0.0f;
    RecordingStore store;
    EXPECT_TRUE(SerializeChangesToStore(saved, current, store));
    EXPECT_EQ(store.written, std::set<int>{161});
}
