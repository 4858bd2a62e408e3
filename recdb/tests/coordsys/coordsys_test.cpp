// The job's coordinate-system definitions over a real job file.
#include <atomic>
#include <thread>

#include <sqlite3.h>

#include "../job/job_support.h"
#include "recdb/coordsys/coord_sys_definitions.h"

using namespace zul::dbsdk;
using recdb_test::JobTest;
using recdb_test::messageOf;
using recdb_test::StatementLog;

namespace {

Blob bytes(std::initializer_list<uint8_t> list) {
    std::vector<uint8_t> v(list);
    return recdb_test::blobOf(v);
}

class CoordSysTest : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        job = createFile();
        defs = job->getCoordSys();
    }
    void TearDown() override {
        defs = nullptr;
        job.reset();
        JobTest::TearDown();
    }
    SqliteDatabase& db() { return *job->getDatabase(); }
    // One value of the first row, read straight from the file.
    template <class Read> auto scalar(const char* sql, Read&& read) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_prepare_v2(db().getHandle(), sql, -1, &statement, nullptr)) << sql;
        EXPECT_EQ(SQLITE_ROW, sqlite3_step(statement)) << sql;
        auto value = read(statement);
        sqlite3_finalize(statement);
        return value;
    }
    int64_t count(const char* sql) { return scalar(sql, [](sqlite3_stmt* s) { return sqlite3_column_int64(s, 0); }); }
    bool isNull(const char* sql) {
        return scalar(sql, [](sqlite3_stmt* s) { return sqlite3_column_type(s, 0) == SQLITE_NULL; });
    }
    // A position row for the references of the tests; its id.
    IdType addPosition() {
        const ObjectRef system = defs->getCoordinateSystems()->getEmpty();
        db().execute(zul_text::CZulStringA("INSERT INTO Position (Type, Source, CoordinateSystem_Id, TimeStamp, "
                                           "TimeSource, UseInWeightedAverage, WaSwitchEnabled) VALUES (0, 0, ") +
                     std::to_string(system.getId()).c_str() + ", 0, 0, 0, 0);");
        return static_cast<IdType>(db().lastInsertRowId());
    }
    double real(const char* sql) { return scalar(sql, [](sqlite3_stmt* s) { return sqlite3_column_double(s, 0); }); }

    Pointer<Job> job;
    CoordSysDefinitions* defs = nullptr;
};

} // namespace

// ---- datums, ellipsoids, projections ----

TEST_F(CoordSysTest, ADatumNeedsItsDefinition) {
    Datums* datums = defs->getDatums();
    StatementLog log(db().getHandle());
    for (const wchar_t* name : {L"WGS", L""}) {
        EXPECT_EQ("Add a datum by specifying only the name is not supported", messageOf([&] { datums->add(name); }));
        EXPECT_EQ("Add a datum by specifying only the name is not supported", messageOf([&] { datums->create(name); }));
    }
    EXPECT_TRUE(log.statements().empty());
    EXPECT_EQ(0, count("SELECT COUNT(*) FROM Datum"));
}

TEST_F(CoordSysTest, GeocentricAndGeodeticDatums) {
    Pointer<Datum> centric = defs->getDatums()->addGeocentric(L"ECEF", bytes({1, 2}), false);
    Pointer<Datum> geodetic = defs->getDatums()->addGeodetic(L"Local", bytes({3}), true);
    EXPECT_TRUE(centric->isGeocentric());
    EXPECT_FALSE(centric->isGeodetic());
    EXPECT_FALSE(geodetic->isGeocentric());
    EXPECT_TRUE(geodetic->isGeodetic());
    EXPECT_TRUE(geodetic->isUserDefined());
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), recdb_test::bytesOf(centric->getDefinition()));
}

TEST_F(CoordSysTest, DatumLoadFindsTheHeldObjectOrRefusesAnUnknownId) {
    Pointer<Datum> datum = defs->getDatums()->addGeodetic(L"D", bytes({1}), false);
    StatementLog log(db().getHandle());
    EXPECT_EQ(datum.get(), Datum::load(job.get(), datum->getId()).get());
    EXPECT_TRUE(log.statements().empty());
    EXPECT_EQ("Internal error in Datum::load(): Can't load datum from database",
              messageOf([&] { Datum::load(job.get(), 999); }));
    EXPECT_EQ("Internal error in Projection::load(): Can't load projection from database",
              messageOf([&] { Projection::load(job.get(), 999); }));
    EXPECT_EQ("Internal error in GridToGroundDef::load(): Cannot load GridToGroundDef from the database.",
              messageOf([&] { GridToGroundDef::load(job.get(), 999); }));
    EXPECT_EQ("Internal error in Localization::load(): Can't load localization from database",
              messageOf([&] { Localization::load(job.get(), 999); }));
    EXPECT_EQ("Internal error in CoordinateSystem::load(): Can't load coordinate system from database",
              messageOf([&] { CoordinateSystem::load(job.get(), 999); }));
}

TEST_F(CoordSysTest, ANullDataColumnReadsAsAnEmptyDefinition) {
    Datums* datums = defs->getDatums(); // makes the tables
    db().execute("INSERT INTO Datum (Name, IsUserDefined, Data, IsGeocentric) VALUES ('Bare', 0, NULL, 0);");
    Pointer<Datum> datum = datums->getItemByName(L"Bare");
    EXPECT_EQ(0u, datum->getDefinition().getSize());
    EXPECT_TRUE(datum->getDefinition().isNull());
}

TEST_F(CoordSysTest, ADefinitionWithTheSameBytesWritesNothing) {
    Pointer<Datum> datum = defs->getDatums()->addGeodetic(L"D", bytes({1, 2, 3}), false);
    std::vector<uint32_t> masks;
    defs->getDatums()->changed.connect([&](Datum*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    StatementLog log(db().getHandle());
    datum->setDefinition(bytes({1, 2, 3}));
    EXPECT_TRUE(log.statements().empty());
    datum->setDefinition(bytes({4}));
    EXPECT_EQ(std::vector<uint32_t>{Datum::eData}, masks);
}

TEST_F(CoordSysTest, ADatumWhoseRowWentLeavesOnReload) {
    Pointer<Datum> datum = defs->getDatums()->addGeodetic(L"D", bytes({1}), false);
    db().execute("UPDATE Datum SET IsUserDefined = 1;");
    EXPECT_TRUE(datum->reload());
    EXPECT_TRUE(datum->isUserDefined());
    db().execute("DELETE FROM Datum;");
    EXPECT_FALSE(datum->reload());
    EXPECT_FALSE(datum->isValid());
    EXPECT_EQ(0u, defs->getDatums()->getCount());
}

TEST_F(CoordSysTest, AnEllipsoidSetsBothValuesInOneEvent) {
    Pointer<Ellipsoid> ellipsoid = defs->getEllipsoids()->add(L"E", bytes({1}), false);
    std::vector<uint32_t> masks;
    defs->getEllipsoids()->changed.connect([&](Ellipsoid*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    ellipsoid->setDefinition(bytes({2}), false);
    ellipsoid->setDefinition(bytes({3}), true);
    ellipsoid->setDefinition(bytes({3}), true);
    EXPECT_EQ((std::vector<uint32_t>{0x02, 0x06}), masks);
    EXPECT_THROW(defs->getEllipsoids()->add(L"Empty", Blob(), false), Exception); // Definition NOT NULL
    EXPECT_EQ(1u, defs->getEllipsoids()->getCount());
}

TEST_F(CoordSysTest, AProjectionWithoutDatumRefusesIt) {
    Pointer<Projection> user = defs->getProjections()->addUserDefined(L"Mine");
    EXPECT_TRUE(user->isUserDefined());
    EXPECT_FALSE(user->hasDatum());
    EXPECT_TRUE(user->isDefinitionNull());
    EXPECT_TRUE(isNull("SELECT Datum_Id FROM Projection"));
    EXPECT_TRUE(isNull("SELECT Data FROM Projection"));
    EXPECT_EQ("Illegal access in Projection::getDatum(): datum_ is null", messageOf([&] { user->getDatum(); }));
    for (const wchar_t* name : {L"", L"Other"})
        EXPECT_EQ("Illegal access in Projections::add(const String&): no name is not allowed",
                  messageOf([&] { defs->getProjections()->add(name); }));

    Pointer<Datum> datum = defs->getDatums()->addGeodetic(L"D", bytes({1}), false);
    Pointer<Projection> onDatum = defs->getProjections()->add(ObjectRef(datum.get()), L"TM", bytes({9}), false);
    EXPECT_TRUE(onDatum->hasDatum());
    EXPECT_EQ(datum->getId(), onDatum->getDatum().getId());
}

TEST_F(CoordSysTest, AMergeLoadTakesADatumChangedBehindTheBack) {
    Pointer<Datum> a = defs->getDatums()->addGeodetic(L"A", bytes({1}), false);
    Pointer<Datum> b = defs->getDatums()->addGeodetic(L"B", bytes({2}), false);
    Pointer<Projection> projection = defs->getProjections()->add(ObjectRef(a.get()), L"P", bytes({3}), false);
    std::vector<uint32_t> masks;
    defs->getProjections()->changed.connect([&](Projection*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    db().execute(zul_text::CZulStringA("UPDATE Projection SET Datum_Id = ") + std::to_string(b->getId()).c_str() + ";");
    defs->getProjections()->refresh();
    EXPECT_EQ(std::vector<uint32_t>{Projection::eDatum}, masks);
    EXPECT_EQ(b->getId(), projection->getDatum().getId());
}

// Getters take the items lock shared: a reader waits for a writer holding it.
TEST_F(CoordSysTest, ProjectionGettersWaitForAWriter) {
    Pointer<Projection> projection = defs->getProjections()->addUserDefined(L"P");
    std::atomic<bool> read{false};
    std::thread reader;
    {
        boost::unique_lock<RwMutex> writer(defs->getProjections()->getItemsMutex());
        reader = std::thread([&] {
            projection->isUserDefined();
            read = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(read.load());
    }
    reader.join();
    EXPECT_TRUE(read.load());
}

// ---- coordinate systems ----

TEST_F(CoordSysTest, TheEmptySystemIsMadeOnce) {
    ObjectRef first = defs->getCoordinateSystems()->getEmpty();
    ObjectRef second = defs->getCoordinateSystems()->getEmpty();
    EXPECT_EQ(first.getId(), second.getId());
    EXPECT_TRUE(first.isResolved());
    EXPECT_EQ(1, count("SELECT COUNT(*) FROM CoordinateSystem"));
}

TEST_F(CoordSysTest, AProjectedSystemIsFoundWithItsOwnFlagOnly) {
    Pointer<Projection> projection = defs->getProjections()->add(L"UTM", bytes({1}), false);
    CoordinateSystems* systems = defs->getCoordinateSystems();
    Pointer<CoordinateSystem> added = systems->addProjection(projection, true);
    EXPECT_EQ(added.get(), systems->findProjected(L"", L"UTM", true).get());
    EXPECT_FALSE(systems->findProjected(L"", L"UTM", false));
    EXPECT_FALSE(systems->findProjected(L"", L"utm", true));
    EXPECT_FALSE(systems->findProjected(L"D", L"UTM", true));
}

TEST_F(CoordSysTest, KindsFollowTheReferencesSet) {
    Pointer<Datum> centric = defs->getDatums()->addGeocentric(L"C", bytes({1}), false);
    Pointer<Datum> geodetic = defs->getDatums()->addGeodetic(L"G", bytes({2}), false);
    Pointer<Projection> projection = defs->getProjections()->add(L"P", bytes({3}), false);
    CoordinateSystems* systems = defs->getCoordinateSystems();
    Pointer<CoordinateSystem> both = systems->addProjection(centric, projection, false);
    Pointer<CoordinateSystem> onlyCentric = systems->addDatum(centric);
    Pointer<CoordinateSystem> onlyGeodetic = systems->addDatum(geodetic, true);
    EXPECT_FALSE(both->isGeodetic());
    EXPECT_FALSE(both->isGeocentric());
    EXPECT_TRUE(both->isProjected());
    EXPECT_TRUE(onlyCentric->isGeocentric());
    EXPECT_TRUE(onlyGeodetic->isGeodetic());
    EXPECT_FALSE(onlyGeodetic->isProjected() || onlyGeodetic->isLocal());
    EXPECT_EQ(onlyGeodetic.get(), systems->findGeodetic(L"G", true).get());
    EXPECT_FALSE(systems->findGeodetic(L"G", false));
    EXPECT_EQ(onlyCentric.get(), systems->findGeocentric(L"C").get());
    EXPECT_EQ(std::wstring(L"C"), both->getDatumName().c_str());
}

TEST_F(CoordSysTest, LocalAndEmptyFindTheLastMatchTheOthersTheFirst) {
    Pointer<Datum> datum = defs->getDatums()->addGeodetic(L"G", bytes({1}), false);
    Pointer<Projection> undefined = defs->getProjections()->addUserDefined(L"U");
    Pointer<Projection> defined = defs->getProjections()->add(L"P", bytes({1}), false);
    Pointer<GridToGroundDef> g2g = defs->getGridToGroundDefs()->addGridToGroundScale(L"G2G", 1.0, 0.0, 0.0, 0.0);
    CoordinateSystems* systems = defs->getCoordinateSystems();
    Pointer<CoordinateSystem> geodetic1 = systems->addDatum(datum);
    Pointer<CoordinateSystem> local1 = systems->addProjection(undefined, false);
    Pointer<CoordinateSystem> empty1 = systems->create();
    Pointer<CoordinateSystem> geodetic2 = systems->addProjection(datum, defined, false);
    Pointer<CoordinateSystem> local2 = systems->addGridToGround(g2g, defined, false);
    Pointer<CoordinateSystem> empty2 = systems->create();
    Pointer<CoordinateSystem> geodetic3 = systems->create(datum); // a second match of the first-finding kinds
    Pointer<CoordinateSystem> projected1 = systems->create(defined, false);
    Pointer<CoordinateSystem> projected2 = systems->create(defined, false);
    systems->unload(false); // found again from the table, in id order
    EXPECT_EQ(local2->getId(), systems->findLocal()->getId());
    EXPECT_EQ(empty2->getId(), systems->findEmpty()->getId());
    EXPECT_EQ(local1->getId(), systems->findWithUndefinedProjection()->getId());
    EXPECT_EQ(geodetic1->getId(), systems->findGeodetic(L"G", false)->getId());
    EXPECT_EQ(projected1->getId(), systems->findProjected(L"", L"P", false)->getId());
    EXPECT_EQ(empty2->getId(), systems->getEmpty().getId());
}

TEST_F(CoordSysTest, TheDatumNameOfALocalizationWhoseProjectionHasNoneIsEmpty) {
    Pointer<Projection> projection = defs->getProjections()->addUserDefined(L"U");
    Pointer<Localization> localization = defs->getLocalizations()->add(L"L", projection);
    defs->getCoordinateSystems()->create(localization, false);
    Pointer<CoordinateSystem> system = defs->getCoordinateSystems()->findLocal(); // read from its row
    ASSERT_TRUE(system);
    EXPECT_EQ(std::wstring(), system->getDatumName().c_str());
    EXPECT_TRUE(system->isLocal());
}

// ---- grid to ground ----

TEST_F(CoordSysTest, AnEllipsoidToGridDefinitionRefusesTheGridToGroundGetters) {
    Pointer<GridToGroundDef> def = defs->getGridToGroundDefs()->addEllipsoidToGridScale(L"E2G", 0.9996, 0.1, 100.0, 5.0, 6.0);
    EXPECT_EQ(0.9996, def->getFixedEllipsoidToGridScale());
    EXPECT_EQ("Illegal access in GridToGroundDef::getFixedGridToGroundScale(): This object does not have a fixed grid to "
              "ground scale property (it's an ellipsoid to grid object).",
              messageOf([&] { def->getFixedGridToGroundScale(); }));
    EXPECT_FALSE(def->hasGroundOrigin());
    EXPECT_EQ("Illegal access in GridToGroundDef::getGroundOriginNorth(): This object does not have a grid/ground origin "
              "position.",
              messageOf([&] { def->getGroundOriginNorth(); }));
    EXPECT_TRUE(def->hasElevation());
}

TEST_F(CoordSysTest, AGridToGroundDefinitionByOffsets) {
    Pointer<GridToGroundDef> def = defs->getGridToGroundDefs()->addGridToGroundScale(L"G2G", 1.0001, 0.0, 10.0, 20.0);
    EXPECT_TRUE(def->isGridToGroundScale());
    EXPECT_FALSE(def->hasElevation());
    EXPECT_EQ(1.0001, def->getFixedGridToGroundScale());
    EXPECT_THROW(def->getFixedEllipsoidToGridScale(), IllegalAccessException);
    EXPECT_EQ("Internal error in GridToGroundDefs::create(): This method is not supported",
              messageOf([&] { defs->getGridToGroundDefs()->add(L"X"); }));
    EXPECT_EQ(1, count("SELECT COUNT(*) FROM GridToGround"));
}

TEST_F(CoordSysTest, KindSettersFireOnceWithTheBitsThatChanged) {
    Pointer<GridToGroundDef> def = defs->getGridToGroundDefs()->addEllipsoidToGridScale(L"E2G", 0.9996, 0.1, 100.0, 5.0, 6.0);
    std::vector<uint32_t> masks;
    defs->getGridToGroundDefs()->changed.connect([&](GridToGroundDef*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    def->setEllipsoidToGridScale(0.9997, 0.2, 100.0, 5.0, 6.0);
    EXPECT_EQ(std::vector<uint32_t>{0x022}, masks);
    StatementLog log(db().getHandle());
    def->setEllipsoidToGridScale(0.9997, 0.2, 100.0, 5.0, 6.0);
    EXPECT_TRUE(log.statements().empty());
    EXPECT_EQ(1u, masks.size());
}

TEST_F(CoordSysTest, SwitchingTheKindWithEqualValuesIsNotLost) {
    Pointer<GridToGroundDef> def = defs->getGridToGroundDefs()->addEllipsoidToGridScale(L"E2G", 1.0, 0.0, 50.0, 5.0, 6.0);
    std::vector<uint32_t> masks;
    defs->getGridToGroundDefs()->changed.connect([&](GridToGroundDef*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    def->setGridToGroundScale(1.0, 0.0, 5.0, 6.0); // same scale, rotation and offsets
    EXPECT_TRUE(def->isGridToGroundScale());
    EXPECT_FALSE(def->hasElevation());
    EXPECT_EQ(std::vector<uint32_t>{GridToGroundDef::eKind | GridToGroundDef::eElevation}, masks);
    EXPECT_EQ(0, count("SELECT IsEllipsoidToGridScale FROM GridToGround"));
    EXPECT_TRUE(isNull("SELECT Elevation FROM GridToGround"));
}

TEST_F(CoordSysTest, AGridOriginTurnsAnEllipsoidToGridDefinition) {
    const IdType positionId = addPosition();
    Pointer<GridToGroundDef> def = defs->getGridToGroundDefs()->addEllipsoidToGridScale(L"E2G", 1.0, 0.0, 50.0, 5.0, 6.0);
    std::vector<uint32_t> masks;
    defs->getGridToGroundDefs()->changed.connect([&](GridToGroundDef*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    def->setGridToGroundScale(1.5, 0.0, ObjectRef(positionId), 100.0, 200.0);
    EXPECT_EQ(std::vector<uint32_t>{0x020 | 0x200 | 0x080 | 0x100 | GridToGroundDef::eKind | GridToGroundDef::eElevation},
              masks);
    double north = 0, east = 0;
    def->getGroundOrigin(north, east);
    EXPECT_EQ(100.0, north);
    EXPECT_EQ(200.0, east);
    double offsetNorth = 0, offsetEast = 0;
    def->getGroundOffset(offsetNorth, offsetEast);
    EXPECT_EQ(5.0, offsetNorth); // an origin leaves the offsets as they are
    EXPECT_EQ(positionId, def->getGridOriginPosition().getId());
    EXPECT_THROW(def->setGridToGroundScale(2.0, 0.0, ObjectRef(positionId + 50), 1.0, 2.0), Exception);
    EXPECT_EQ(1.5, def->getFixedGridToGroundScale()); // a refused update keeps the old state
    EXPECT_EQ(1u, masks.size());
}

// ---- localizations ----

TEST_F(CoordSysTest, ANewLocalizationHasScaleOneAndEveryOtherValueZero) {
    Pointer<Datum> datum = defs->getDatums()->addGeodetic(L"D", bytes({1}), false);
    Pointer<Localization> localization = defs->getLocalizations()->add(L"Site", datum);
    EXPECT_EQ(1.0, localization->getScale());
    double values[11] = {};
    localization->getOffset(values[0], values[1]);
    localization->getGeodeticalOrigin(values[2], values[3], values[4]);
    localization->getLocalOrigin(values[5], values[6], values[7]);
    values[8] = localization->getRotation();
    values[9] = localization->getH0() + localization->getHX() + localization->getHY();
    for (double v : values) EXPECT_EQ(0.0, v);
    EXPECT_FALSE(localization->hasProjection());
    EXPECT_EQ(datum->getId(), localization->getDatum().getId());
    EXPECT_TRUE(isNull("SELECT Projection_Id FROM Localization"));
}

TEST_F(CoordSysTest, TheGeodeticalOriginStoresLongitudeFirst) {
    Pointer<Localization> localization = defs->getLocalizations()->add(L"Site", Pointer<Datum>());
    localization->setGeodeticalOrigin(24.5, 60.25, 12.0);
    EXPECT_EQ(24.5, real("SELECT GeodeticalOriginLon FROM Localization"));
    EXPECT_EQ(60.25, real("SELECT GeodeticalOriginLat FROM Localization"));
    EXPECT_EQ(12.0, real("SELECT GeodeticalOriginEllH FROM Localization"));
    double a = 0, b = 0, c = 0;
    localization->getGeodeticalOrigin(a, b, c);
    EXPECT_EQ(24.5, a);
    EXPECT_EQ(60.25, b);
    EXPECT_EQ(12.0, c);
}

TEST_F(CoordSysTest, LocalizationSettersAndRereadsReportTheirBits) {
    Pointer<Localization> localization = defs->getLocalizations()->add(L"Site", Pointer<Datum>());
    std::vector<uint32_t> masks;
    defs->getLocalizations()->changed.connect([&](Localization*, uint32_t mask) { masks.push_back(mask); }, subscriber);
    localization->setOffset(0.0, 3.0);
    localization->setOffset(0.0, 3.0);
    EXPECT_EQ(std::vector<uint32_t>{0x020}, masks);
    db().execute("UPDATE Localization SET H0 = 1.5, HX = 2.5;");
    EXPECT_TRUE(localization->reload());
    EXPECT_EQ(1u, masks.size());
    EXPECT_EQ(1.5, localization->getH0());
    db().execute("UPDATE Localization SET H0 = 3.5, HY = 2.5;");
    defs->getLocalizations()->refresh();
    EXPECT_EQ((std::vector<uint32_t>{0x020, 0x800}), masks);
    std::vector<std::string> renames;
    defs->getLocalizations()->nameChanged.connect([&](Localization*, zul_text::CZulString old) {
        renames.push_back(zul_text::ToNarrow(old).c_str());
    }, subscriber);
    localization->setName(L"Renamed");
    EXPECT_EQ(std::vector<std::string>{"Site"}, renames);
    EXPECT_EQ(localization.get(), defs->getLocalizations()->findByName(L"Renamed").get());
}

TEST_F(CoordSysTest, LocalizationPointsKeepTheirPositionsAcrossAReopen) {
    const IdType a = addPosition();
    const IdType b = addPosition();
    Pointer<Localization> site = defs->getLocalizations()->add(L"Site", Pointer<Datum>());
    Pointer<Localization> other = defs->getLocalizations()->add(L"Other", Pointer<Datum>());
    Pointer<LocalizationPoint> point = site->getPoints()->add(ObjectRef(a), ObjectRef(b), true, false);
    other->getPoints()->add(ObjectRef(b), ObjectRef(a), false, true);
    const IdType pointId = point->getId();
    EXPECT_EQ("Internal error in LocalizationPoint::getKnownPointName(): Not implemented!",
              messageOf([&] { point->getKnownPointName(); }));
    EXPECT_EQ("Internal error in LocalizationPoint::getLocalPointName(): Not implemented!",
              messageOf([&] { point->getLocalPointName(); }));
    EXPECT_EQ(point.get(), LocalizationPoint::load(job.get(), pointId).get());
    EXPECT_EQ(1u, site->getPoints()->getCount());
    EXPECT_EQ(1u, other->getPoints()->getCount());

    point.reset();
    site.reset();
    other.reset();
    defs = nullptr;
    job->close();
    job = jobs().open(File, pathOf("job.db"));

    Pointer<LocalizationPoint> again = LocalizationPoint::load(job.get(), pointId); // loads its localization first
    EXPECT_EQ(a, again->getFromPosition().getId());
    EXPECT_EQ(b, again->getToPosition().getId());
    EXPECT_TRUE(again->getUseHorizontal());
    EXPECT_FALSE(again->getUseVertical());
    EXPECT_EQ(again.get(), LocalizationPoint::load(job.get(), pointId).get());
    Pointer<Localization> reread = job->getCoordSys()->getLocalizations()->getItemByName(L"Site");
    EXPECT_EQ(1u, reread->getPoints()->getCount());
    EXPECT_EQ("Internal error in LocalizationPoint::load(): Can't load point from database",
              messageOf([&] { LocalizationPoint::load(job.get(), 9999); }));
}

TEST_F(CoordSysTest, ErasingALocalizationTakesItsPointsAlong) {
    const IdType position = addPosition();
    Pointer<Localization> site = defs->getLocalizations()->add(L"Site", Pointer<Datum>());
    Pointer<LocalizationPoint> point = site->getPoints()->add(ObjectRef(position), ObjectRef(position), true, true);
    EXPECT_EQ(1u, job->getObjectCache()->getCount(ObjectCache::eLocalizationPoint));
    site->erase();
    EXPECT_FALSE(point->isValid());
    EXPECT_EQ(0u, job->getObjectCache()->getCount(ObjectCache::eLocalizationPoint));
    EXPECT_EQ(0, count("SELECT COUNT(*) FROM LocalizationPoint"));
}

// ---- the definitions object ----

TEST_F(JobTest, CollectionsAreMadeOnceAndOnlyWhenAskedFor) {
    Pointer<Job> job = createFile();
    CoordSysDefinitions* defs = job->getCoordSys();
    EXPECT_EQ(0, defs->getCollectionCount());
    constexpr int kThreads = 8;
    std::vector<Datums*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back([&, i] { seen[i] = defs->getDatums(); });
    for (std::thread& t : threads) t.join();
    for (Datums* datums : seen) EXPECT_EQ(seen[0], datums);
    EXPECT_EQ(1, defs->getCollectionCount());
    EXPECT_EQ(defs, job->getCoordSys());
    job->close(); // clears only what exists
    EXPECT_EQ(1, defs->getCollectionCount());
    EXPECT_EQ(seen[0], defs->getDatums());
}
