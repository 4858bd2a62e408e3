// The road model and the road database interface on real jobs: loading, numbered names,
// lookups, element order, writing with children, and a road that survives a reopen.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/roads/JoxAlnts.h"
#include "zultest/zulsql.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using zul_text::CZulString;
using zultest::Scalar;
using zultest::W;

namespace {
struct RoadJob {
    std::filesystem::path path = zultest::FreshDir() / "roads.vqr";
    std::unique_ptr<VeltraJob> job = std::make_unique<VeltraJob>();
    RoadJob() { EXPECT_TRUE(job->open(W(path).c_str())); }
    SQLite::CDbConnection& conn() { return *job->getConnection(); }
    // A model that does not load fails the test instead of crashing it.
    Jox::CAlignements& roads() {
        Jox::CAlignements* model = job->getRoads();
        if (!model) throw std::runtime_error("the road model does not load");
        return *model;
    }
    CDbRoads& db() {
        roads();
        return *job->getStoreHub().roadInterface();
    }
    int count(const wchar_t* sql) { return Scalar(conn(), sql); }
    bool run(const wchar_t* sql) { return conn().execute_query(sql); }
    void reopen() {
        job->close();
        job = std::make_unique<VeltraJob>();
        ASSERT_TRUE(job->checkVersionAndUpgrade(W(path).c_str(), false, true));
    }
};

CRoadHal MakeHal(const wchar_t* name, std::vector<int> kinds) {
    CRoadHal hal;
    EXPECT_TRUE(hal.SetName(name));
    hal.SetStartPosition(1000.0, 2000.0, 0.0);
    hal.SetStartStation(50.0);
    double x = 1100.0;
    for (int kind : kinds) {
        if (kind == MATH_HE_SEGMENT) {
            CDbAlntHeSegment e;
            EXPECT_TRUE(e.SetLength(100.0));
            hal.AddElement(e);
        } else if (kind == MATH_HE_ARC) {
            CDbAlntHeArc e;
            EXPECT_TRUE(e.Set(40.0, 250.0, true));
            hal.AddElement(e);
        } else {
            CDbAlntHeIp e;
            EXPECT_TRUE(e.SetIpValues(x, 2100.0, 0.0, 0.0, 0.0));
            x += 100.0;
            hal.AddElement(e);
        }
    }
    return hal;
}

// A set of one equation, stored through the model; its id.
int AddEquationSet(Jox::CAlignements& model, const wchar_t* name) {
    StationEquationSet equations;
    EXPECT_TRUE(equations.SetName(name));
    EXPECT_TRUE(equations.add(StationEquationEntry(L"E1", 150.0, 200.0)));
    const int index = model.equationSets().add(equations);
    return index < 0 ? 0 : model.getStationEquationSetAt(index)->getId();
}

CRoadVal MakeVal(const wchar_t* name, int grades) {
    CRoadVal val;
    EXPECT_TRUE(val.SetName(name));
    val.SetStartElevation(12.5);
    for (int i = 0; i < grades; ++i) {
        CDbVerticalElement e;
        EXPECT_TRUE(e.SetGradeLine(20.0 + i, 0.01 * i));
        val.AddElement(e);
    }
    return val;
}
} // namespace

TEST(RoadModel, NumberedNamesAreSixDigitsAndParsedBack) {
    CRoadHal hal;
    EXPECT_TRUE(hal.setNumberedName(7));
    EXPECT_EQ(hal.GetName(), CZulString(L"!000007"));
    EXPECT_TRUE(hal.isNumberedName());
    const struct {
        const wchar_t* text;
        int number;
    } cases[] = {{L"!000017", 17}, {L"!7", 7}, {L"!0", 0}, {L"!x7", -1}, {L"!", -1}, {L"7", -1}, {L"", -1}};
    for (const auto& c : cases) EXPECT_EQ(Jox::CAlignements::parseNumberedName(c.text), c.number) << c.text;
}

TEST(RoadModel, FirstLoadAddsTheDefaultRoadAndKeepsItOutOfTheList) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    EXPECT_NE(model.getDefaultRoadId(), 0);
    EXPECT_EQ(model.getRoadCount(), 0);
    EXPECT_EQ(model.findRoadIndexByName(Jox::CAlignements::kDefaultRoadName), -1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblLineAlntRoads WHERE Name='___DEFAULT_ROAD___'"), 1);
    const int id = model.getDefaultRoadId();
    j.reopen();
    EXPECT_EQ(j.roads().getDefaultRoadId(), id) << "the stored default road is recognised";
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblLineAlntRoads"), 1);
}

TEST(RoadModel, NumberedAlignmentsGoToTheTemporaryCacheAndRaiseTheNextNumber) {
    RoadJob j;
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntHals(Name,IniStation) VALUES ('!000017',0)"));
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntHals(Name,IniStation) VALUES ('!000004',0)"));
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntHals(Name,IniStation) VALUES ('!7',0)"));
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntHals(Name,IniStation) VALUES ('Centre',0)"));
    j.reopen();
    Jox::CAlignements& model = j.roads();
    EXPECT_EQ(model.getNextTempNumber(), 18);
    EXPECT_EQ(model.getTempHalCount(), 3);
    ASSERT_EQ(model.getHalCount(), 1);
    EXPECT_EQ(model.getHalAt(0)->GetName(), CZulString(L"Centre"));
    const int seven = j.count(L"SELECT keyHal FROM tblLineAlntHals WHERE Name='!7'");
    ASSERT_NE(model.findHal(seven), nullptr);
    EXPECT_EQ(model.findHal(seven)->GetName(), CZulString(L"!000007"));
}

TEST(RoadModel, ANumberedNameWithoutANumberFailsTheLoad) {
    RoadJob j;
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntHals(Name,IniStation) VALUES ('!x',0)"));
    j.reopen();
    zul_trace::CLogCapture log;
    CDbRoads db(j.job.get());
    Jox::CAlignements model(&db);
    EXPECT_FALSE(model.load());
    EXPECT_EQ(model.getHalCount() + model.getTempHalCount(), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbIRoads, line 562"), 1u);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbIHelper, line 173"), 1u);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JoxRoads, line 1213"), 1u);
    EXPECT_EQ(model.getDefaultRoadId(), 0) << "no default road is added after a failed load";
    // The job hands out the model all the same, empty, and says why.
    log.Clear();
    Jox::CAlignements* held = j.job->getRoads();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getHalCount() + held->getTempHalCount() + held->getRoadCount(), 0);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobStores"), 1u);
    EXPECT_EQ(j.job->getRoads(), held) << "loaded once";
}

TEST(RoadModel, NamesOfRoadsIgnoreCaseAndNamesOfSetsDoNot) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    Jox::CRoad road;
    ASSERT_TRUE(road.SetName(L"Main St"));
    ASSERT_EQ(model.roads().add(road), 0);
    CDbRoadStringSet set;
    ASSERT_TRUE(set.SetName(L"Strings"));
    ASSERT_EQ(model.stringSets().add(set), 0);
    EXPECT_EQ(model.findRoadIndexByName(L"main st"), 0);
    EXPECT_EQ(model.findRoadIndexByName(L"MAIN ST"), 0);
    EXPECT_EQ(model.findRoadIndexByName(L"Main"), -1);
    EXPECT_EQ(model.findStringSetIndexByName(L"strings"), -1);
    EXPECT_EQ(model.findStringSetIndexByName(L"Strings"), 0);
    EXPECT_EQ(model.findStringSetByName(L"Strings"), model.getStringSetAt(0));
}

TEST(RoadModel, ElementsArrivingOutOfOrderAreOrderedByTheirKeys) {
    RoadJob j;
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntHals(keyHal,Name,IniStation) VALUES (5,'H',0)"));
    ASSERT_TRUE(j.run(L"INSERT INTO tblLineAlntVals(keyVal,Name) VALUES (6,'V')"));
    const struct {
        double key, length;
    } rows[] = {{30.0, 3.0}, {10.0, 1.0}, {20.0, 2.0}};
    for (const auto& r : rows) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblLineAlntHElms(fkeyHal,OrderingNumber,TurnAngleOrAzimut,TurnAngleIsAzimut,HLength,"
                   L"StartCurvature,EndCurvature,RepresentationType) VALUES (5,%g,0,0,%g,0,0,0)",
                   r.key, r.length);
        ASSERT_TRUE(j.run(sql.c_str()));
        sql.Format(L"INSERT INTO tblLineAlntVElms(fkeyVal,OrderingNumber,HLength,StartGrade,FinalGrade,"
                   L"RepresentationType,ArcRadius) VALUES (6,%g,%g,0,0,0,0)",
                   r.key, r.length);
        ASSERT_TRUE(j.run(sql.c_str()));
    }
    j.reopen();
    CRoadHal* hal = j.roads().getHal(5);
    CRoadVal* val = j.roads().getVal(6);
    ASSERT_NE(hal, nullptr);
    ASSERT_NE(val, nullptr);
    ASSERT_EQ(hal->GetElementCount(), 3);
    ASSERT_EQ(val->GetElementCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hal->GetElement(i)->GetLength(), i + 1.0) << i;
        EXPECT_EQ(static_cast<CMathVerticalElement*>(val->GetElement(i))->GetLength(), i + 1.0) << i;
    }
}

TEST(RoadModel, LookupsOfMissingIdsReportAndUsageFollowsRoadsAndStrings) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    {
        zul_trace::CLogCapture log;
        EXPECT_EQ(model.getRoad(0), nullptr);
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(log.Count(L"JoxRoads.h, line 330"), 1u);
        EXPECT_EQ(log.Count(L"JoxRoads, line 943"), 1u);
    }
    ASSERT_EQ(model.hals().add(MakeHal(L"Used by a string", {0})), 0);
    ASSERT_EQ(model.vals().add(MakeVal(L"V", 1)), 0);
    CDbRoadStringSet set;
    ASSERT_TRUE(set.SetName(L"Kerbs"));
    auto* kerb = new CDbRoadString(0, L"Kerb");
    kerb->addAlignmentPair(model.getHalAt(0), model.getValAt(0));
    set.insertString(kerb, -1);
    ASSERT_EQ(model.stringSets().add(set), 0);
    EXPECT_TRUE(model.isHalUsed(0)) << "a road string pair uses it";
    EXPECT_TRUE(model.isValUsed(0));
    EXPECT_FALSE(model.isStringSetUsed(0));
    j.reopen();
    EXPECT_TRUE(j.roads().isHalUsed(0)) << "the loaded pair resolves to the loaded alignment";
    ASSERT_EQ(j.roads().getStringSetCount(), 1);
    EXPECT_EQ(j.roads().getStringSetAt(0)->getStringAt(0)->getAlignmentAt(0)->getHal(), j.roads().getHalAt(0));
}

// ---- The road database interface ----
TEST(RoadInterface, ElementsOfBothTablesShareOneOrdering) {
    RoadJob j;
    std::unique_ptr<CRoadHal> stored(j.db().addHal(MakeHal(L"Mixed", {0, 3, 1})));
    ASSERT_NE(stored, nullptr);
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntHElms WHERE fkeyHal=%d", stored->getId());
    EXPECT_EQ(j.count(sql.c_str()), 2);
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntHElms WHERE fkeyHal=%d AND OrderingNumber IN (0.0,2.0)",
               stored->getId());
    EXPECT_EQ(j.count(sql.c_str()), 2);
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntHElmIps WHERE fkeyHal=%d AND OrderingNumber=1.0", stored->getId());
    EXPECT_EQ(j.count(sql.c_str()), 1);
    // The copy carries the new row ids of its elements.
    for (int i = 0; i < 3; ++i) {
        const int id = CDbObject::isKindOf(stored->GetElement(i))->getId();
        sql.Format(L"SELECT COUNT(*) FROM %ls WHERE %ls=%d AND OrderingNumber=%d", i == 1 ? L"tblLineAlntHElmIps"
                                                                                            : L"tblLineAlntHElms",
                   i == 1 ? L"keyAlntIp" : L"keyAlntHe", id, i);
        EXPECT_EQ(j.count(sql.c_str()), 1) << i;
    }
    j.reopen();
    CRoadHal* loaded = j.roads().getHal(stored->getId());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetElementCount(), 3);
    const int kinds[] = {MATH_HE_SEGMENT, MATH_HE_IP, MATH_HE_ARC};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->GetElement(i)->GetKind(), kinds[i]) << i;
}

TEST(RoadInterface, AVerticalAlignmentRewrittenWithFewerElementsKeepsOnlyTheNewOnes) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    ASSERT_EQ(model.vals().add(MakeVal(L"Profile", 5)), 0);
    const int id = model.getValAt(0)->getId();
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntVElms WHERE fkeyVal=%d", id);
    EXPECT_EQ(j.count(sql.c_str()), 5);
    CRoadVal shorter = MakeVal(L"Profile", 3);
    shorter.setId(id);
    ASSERT_TRUE(model.vals().update(shorter));
    EXPECT_EQ(j.count(sql.c_str()), 3);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblLineAlntVElms"), 3);
    EXPECT_EQ(model.getValAt(0)->GetElementCount(), 3);
    const int elementId = CDbObject::isKindOf(model.getValAt(0)->GetElement(2))->getId();
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntVElms WHERE keyAlntVe=%d AND OrderingNumber=2", elementId);
    EXPECT_EQ(j.count(sql.c_str()), 1) << "the cached elements carry their new row ids";
}

namespace {
struct CountingLogger : SQLite::ISqlLogger {
    int statements = 0;
    void logPrepare(int, const wchar_t*) override { ++statements; }
    void logCleanup(int, const wchar_t*) override {}
    void logParameter(int, int, const wchar_t*) override {}
    void logFieldValue(int, int, const wchar_t*) override {}
    void logExecute(const wchar_t*) override { ++statements; }
    void logWarning(const wchar_t*) override {}
    void logError(const char*, int, const wchar_t*) override {}
};
} // namespace

TEST(RoadInterface, RemovingAnObjectWithoutIdRunsNoStatement) {
    RoadJob j;
    CDbRoads db(j.job.get());
    CountingLogger logger;
    j.conn().setSqlLogger(&logger);
    EXPECT_FALSE(db.removeRoad(Jox::CRoad()));
    EXPECT_FALSE(db.removeHal(CRoadHal()));
    EXPECT_FALSE(db.removeVal(CRoadVal()));
    EXPECT_FALSE(db.removeCrossSectionSet(CRoadXsSf()));
    EXPECT_FALSE(db.removeRoadStringSet(CDbRoadStringSet()));
    EXPECT_FALSE(db.removeStationEquationSet(StationEquationSet()));
    j.conn().setSqlLogger(nullptr);
    EXPECT_EQ(logger.statements, 0);
}

TEST(RoadInterface, AFailingChildTakesTheWholeAddBack) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    const int roadsBefore = j.count(L"SELECT COUNT(*) FROM tblRoadStringSet");
    // Two strings of one name: the second row breaks the set's unique names.
    CDbRoadStringSet twins;
    ASSERT_TRUE(twins.SetName(L"Twins"));
    twins.insertString(new CDbRoadString(0, L"Edge"), -1);
    twins.insertString(new CDbRoadString(0, L"Edge"), -1);
    zul_trace::CLogCapture log;
    EXPECT_EQ(model.stringSets().add(twins), -1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadStringSet"), roadsBefore);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadStrings"), 0);
    EXPECT_EQ(model.getStringSetCount(), 0);
    // A pair naming alignments that do not exist is refused by the schema.
    CDbRoadStringSet dangling;
    ASSERT_TRUE(dangling.SetName(L"Dangling"));
    auto* s = new CDbRoadString(0, L"Ghost");
    s->appendAlignment(new CDbRoadStringAlnt(900, 901));
    dangling.insertString(s, -1);
    EXPECT_EQ(std::unique_ptr<CDbRoadStringSet>(j.db().addRoadStringSet(dangling)), nullptr);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadStringSet"), roadsBefore);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadStrings"), 0);
}

TEST(RoadInterface, AFailingUpdateLeavesTheStoredChildren) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    ASSERT_EQ(model.hals().add(MakeHal(L"First", {0, 1, 0})), 0);
    ASSERT_EQ(model.hals().add(MakeHal(L"Second", {0})), 1);
    CRoadHal renamed = MakeHal(L"second", {0});
    renamed.setId(model.getHalAt(0)->getId());
    zul_trace::CLogCapture log;
    EXPECT_FALSE(model.hals().update(renamed)) << "names of alignments are unique, case ignored";
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntHElms WHERE fkeyHal=%d", model.getHalAt(0)->getId());
    EXPECT_EQ(j.count(sql.c_str()), 3) << "the deleted children came back with the rollback";
    EXPECT_EQ(model.getHalAt(0)->GetName(), CZulString(L"First"));
    EXPECT_EQ(model.getHalAt(0)->GetElementCount(), 3);
    // The rollback makes the job read its stores again; the model it hands out agrees.
    Jox::CAlignements& again = j.roads();
    ASSERT_EQ(again.getHalCount(), 2);
    EXPECT_EQ(again.getHalAt(0)->GetName(), CZulString(L"First"));
    EXPECT_EQ(again.getHalAt(0)->GetElementCount(), 3);
}

TEST(RoadInterface, ARoadWithoutStringSetStoresNullAndUpdates) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    Jox::CRoad road;
    ASSERT_TRUE(road.SetName(L"Bare"));
    ASSERT_EQ(model.roads().add(road), 0);
    const int id = model.getRoadAt(0)->getId();
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntRoads WHERE keyAlignment=%d AND fkeyRdStringSet IS NULL AND "
               L"fkeyXsSf IS NULL AND fkeyHal IS NULL AND CorridorLeftOffset IS NULL",
               id);
    EXPECT_EQ(j.count(sql.c_str()), 1);
    Jox::CRoad changed(*model.getRoadAt(0));
    changed.SetStationingInterval(25.0);
    EXPECT_TRUE(model.roads().update(changed)) << "the schema's update check takes NULL";
    EXPECT_EQ(model.getRoadAt(0)->GetStationingInterval(), 25.0);
    sql.Format(L"SELECT COUNT(*) FROM tblLineAlntRoads WHERE keyAlignment=%d AND StationingInterval=25", id);
    EXPECT_EQ(j.count(sql.c_str()), 1);
}

TEST(RoadInterface, RemovingAnAlignmentKeepsTheEquationSetItShares) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    const int setId = AddEquationSet(model, L"Shared");
    ASSERT_NE(setId, 0);
    CRoadHal hal = MakeHal(L"H", {0});
    hal.setStationEquationSetId(setId);
    CRoadVal val = MakeVal(L"V", 1);
    val.setStationEquationSetId(setId);
    ASSERT_EQ(model.hals().add(hal), 0);
    ASSERT_EQ(model.vals().add(val), 0);
    ASSERT_TRUE(model.hals().remove(0));
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblLineAlntHElms"), 0) << "its elements went with it";
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblStationEquationSet"), 1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblStationEquations"), 1);
    j.reopen();
    ASSERT_EQ(j.roads().getValCount(), 1);
    EXPECT_EQ(j.roads().getValAt(0)->getStationEquationSetId(), setId);
    ASSERT_NE(j.roads().getStationEquationSet(setId), nullptr);
    EXPECT_EQ(j.roads().getStationEquationSet(setId)->getCount(), 1);
}

TEST(RoadInterface, ARoadWrittenClosedReopenedAndReadBackIsEqual) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    CRoadHal hal = MakeHal(L"Centre line", {0, 1, 0});
    hal.setStationEquationSetId(AddEquationSet(model, L"Eq"));
    ASSERT_NE(hal.getStationEquationSetId(), 0);
    ASSERT_EQ(model.hals().add(hal), 0);
    ASSERT_EQ(model.vals().add(MakeVal(L"Profile", 2)), 0);
    Jox::CDbCrossSectTemplates& templates = model.getTemplates();
    CDbCrossSectTemplate shape;
    ASSERT_TRUE(shape.SetName(L"Lane"));
    shape.appendPoint(L"Edge", 3.5, -0.07, 0);
    CDbCrossSectTemplate* stored = templates.add(shape);
    ASSERT_NE(stored, nullptr);
    CRoadXsSf xs;
    ASSERT_TRUE(xs.SetName(L"Sections"));
    ASSERT_EQ(xs.addLinkValues(0.0, stored, 1), 0);
    ASSERT_EQ(xs.addLinkValues(0.0, stored, 0), 0) << "the left side comes first at one chainage";
    ASSERT_EQ(model.xsSets().add(xs), 0);

    Jox::CRoad road;
    ASSERT_TRUE(road.SetName(L"Main St"));
    road.setHal(model.getHalAt(0));
    road.setVal(model.getValAt(0));
    road.setXsSet(model.getXsSetAt(0));
    road.SetStationingInterval(20.0);
    road.SetCorridorLeftOffset(12.5);
    ASSERT_EQ(model.roads().add(road), 0);
    const int roadId = model.getRoadAt(0)->getId();
    EXPECT_EQ(model.getRoadAt(0)->getStationEquationSetId(), model.getStationEquationSetAt(0)->getId());

    j.reopen();
    Jox::CAlignements& back = j.roads();
    ASSERT_EQ(back.getRoadCount(), 1);
    Jox::CRoad* r = back.getRoad(roadId);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetName(), CZulString(L"Main St"));
    EXPECT_EQ(r->GetStationingInterval(), 20.0);
    EXPECT_TRUE(r->HasCorridorLeftOffset());
    EXPECT_EQ(r->GetCorridorLeftOffset(), 12.5);
    EXPECT_FALSE(r->HasCorridorRightOffset());
    ASSERT_NE(r->getHal(), nullptr);
    EXPECT_EQ(r->getHal()->GetName(), CZulString(L"Centre line"));
    EXPECT_EQ(r->getHal()->GetStartStation(), 50.0);
    EXPECT_EQ(r->getHal()->GetStartX(), 1000.0);
    EXPECT_EQ(r->getHal()->GetStartY(), 2000.0);
    ASSERT_EQ(r->getHal()->GetElementCount(), 3);
    EXPECT_EQ(r->getHal()->GetElement(1)->GetKind(), MATH_HE_ARC);
    EXPECT_NEAR(static_cast<CMathAlntHeArc*>(r->getHal()->GetElement(1))->GetRadius(), 250.0, 1e-9);
    EXPECT_EQ(r->getStationEquationSetId(), back.getStationEquationSetAt(0)->getId());
    EXPECT_NE(r->GetStationEquationSet(), nullptr);
    ASSERT_NE(r->getVal(), nullptr);
    EXPECT_EQ(r->getVal()->GetStartElevation(), 12.5);
    ASSERT_EQ(r->getVal()->GetElementCount(), 2);
    EXPECT_EQ(static_cast<CMathVerticalElement*>(r->getVal()->GetElement(1))->GetStartGrade(), 0.01);
    ASSERT_NE(r->getXsSet(), nullptr);
    ASSERT_EQ(r->getXsSet()->GetLinkCount(), 2);
    EXPECT_EQ(r->getXsSet()->getLinkAt(0)->getIsRight(), 0);
    EXPECT_EQ(r->getXsSet()->getLinkAt(1)->getIsRight(), 1);
    CDbCrossSectTemplate* t = r->getXsSet()->getLinkAt(1)->getTemplate();
    ASSERT_NE(t, nullptr) << "the placement resolves its template from the store";
    EXPECT_EQ(t->GetName(), CZulString(L"Lane"));
    ASSERT_EQ(t->getPointCount(), 1);
    EXPECT_EQ(t->getPointAt(0)->getOffset(), 3.5);
    EXPECT_EQ(t->getPointAt(0)->name(), CZulString(L"Edge"));
    EXPECT_EQ(r->getStringSet(), nullptr);
    EXPECT_EQ(r->getLayerId(), 0);
}

TEST(RoadInterface, StringSetsWriteOrderingAndPairsAndRewriteThem) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    ASSERT_EQ(model.hals().add(MakeHal(L"H1", {0})), 0);
    ASSERT_EQ(model.hals().add(MakeHal(L"H2", {0})), 1);
    ASSERT_EQ(model.vals().add(MakeVal(L"V1", 1)), 0);
    CDbRoadStringSet set;
    ASSERT_TRUE(set.SetName(L"Edges"));
    auto* left = new CDbRoadString(0, L"Left");
    left->addAlignmentPair(model.getHalAt(0), model.getValAt(0));
    left->addAlignmentPair(model.getHalAt(1), model.getValAt(0));
    set.insertString(left, -1);
    set.insertString(new CDbRoadString(0, L"Right"), -1);
    ASSERT_EQ(model.stringSets().add(set), 0);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadStrings WHERE (Name='Left' AND Ordering=0.0) OR "
                      L"(Name='Right' AND Ordering=1.0)"),
              2);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadString2Alnt"), 2);
    const CDbRoadStringSet& cached = *model.getStringSetAt(0);
    CZulString sql;
    sql.Format(L"SELECT COUNT(*) FROM tblRoadStrings WHERE keyRoadString=%d AND Name='Left'",
               cached.getStringAt(0)->getId());
    EXPECT_EQ(j.count(sql.c_str()), 1) << "the cached strings carry their row ids";

    CDbRoadStringSet fewer(cached);
    ASSERT_TRUE(fewer.removeStringAt(1));
    ASSERT_TRUE(fewer.getStringAt(0)->removeAlignmentAt(0));
    ASSERT_TRUE(model.stringSets().update(fewer));
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadStrings"), 1);
    EXPECT_EQ(j.count(L"SELECT COUNT(*) FROM tblRoadString2Alnt"), 1);
    j.reopen();
    ASSERT_EQ(j.roads().getStringSetCount(), 1);
    const CDbRoadStringSet& back = *j.roads().getStringSetAt(0);
    ASSERT_EQ(back.getStringCount(), 1);
    ASSERT_EQ(back.getStringAt(0)->getAlignmentCount(), 1);
    EXPECT_EQ(back.getStringAt(0)->getAlignmentAt(0)->getHal()->GetName(), CZulString(L"H2"));
}

TEST(RoadRows, StoredRowsWithNullsAndMissingPointsLoad) {
    RoadJob j;
    const wchar_t* rows[] = {
        L"INSERT INTO tblLineAlntHals(keyHal,Name,StartPosCrd1,StartPosCrd2,fkeySoPoint,IniStation) "
        L"VALUES (1,'Lost point',100,200,999,0)",
        L"INSERT INTO tblLineAlntHals(keyHal,Name,StartPosCrd1,StartPosCrd2,IniStation) VALUES (2,'Half',100,NULL,0)",
        L"INSERT INTO tblLineAlntVals(keyVal,Name,StartElevation,fkeySoPoint) VALUES (3,'Lost height',55,999)",
        L"INSERT INTO tblLineAlntXsSf(keyXsSf,Name) VALUES (4,'Sections')",
        L"INSERT INTO tblRoadStringSet(keyRoadStringSet,Name) VALUES (5,'Strings')",
        L"INSERT INTO tblLineAlntRoads(keyAlignment,Name,fkeyXsSf,fkeyRdStringSet) VALUES (6,'Both',4,5)",
    };
    for (const wchar_t* sql : rows) ASSERT_TRUE(j.run(sql)) << sql;
    j.reopen();
    zul_trace::CLogCapture log;
    Jox::CAlignements& model = j.roads();
    CRoadHal* lost = model.getHal(1);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getStartPointId(), 999) << "the point id stays";
    EXPECT_EQ(lost->GetStartX(), 100.0) << "the stored start is taken";
    EXPECT_EQ(lost->GetStartY(), 200.0);
    CRoadHal* half = model.getHal(2);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetStartX(), 100.0);
    EXPECT_EQ(half->GetStartY(), 0.0);
    CRoadVal* val = model.getVal(3);
    ASSERT_NE(val, nullptr);
    EXPECT_EQ(val->getStartPointId(), 999);
    EXPECT_EQ(val->GetStartElevation(), 0.0) << "the point cannot give its height";
    Jox::CRoad* road = model.getRoad(6);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetStationingInterval(), 100.0);
    EXPECT_FALSE(road->HasCorridorLeftOffset());
    EXPECT_EQ(road->getXsSet(), model.getXsSet(4));
    EXPECT_EQ(road->getStringSet(), nullptr) << "a road holds the cross-section set or the string set";
    EXPECT_EQ(log.Count(L"DezDbIRoads, line 110"), 1u);
    EXPECT_EQ(log.Count(L"DezDbIRoads, line 91"), 1u);
}

TEST(RoadRows, AnAlignmentStartingAtAJobPointTakesItsPosition) {
    RoadJob j;
    const int system = j.job->getDatasets()->getDefaultSystemId();
    CZulString sql;
    sql.Format(L"INSERT INTO tblStations(StationType,C1,C2,C3,fkeyDataset) VALUES (1,0.5,0.25,7.0,%d)", system);
    ASSERT_TRUE(j.run(sql.c_str()));
    const int station = j.count(L"SELECT MAX(keyStation) FROM tblStations");
    sql.Format(L"INSERT INTO tblSoPoints(Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType) "
               L"VALUES ('P1',2,%d,0.5,0.25,7.0,%d,1)",
               station, system);
    ASSERT_TRUE(j.run(sql.c_str()));
    const int point = j.count(L"SELECT keySoPoint FROM tblSoPoints WHERE Name='P1'");
    sql.Format(L"INSERT INTO tblLineAlntHals(keyHal,Name,StartPosCrd1,StartPosCrd2,fkeySoPoint,IniStation) "
               L"VALUES (11,'From P1',-1,-1,%d,0)",
               point);
    ASSERT_TRUE(j.run(sql.c_str()));
    sql.Format(L"INSERT INTO tblLineAlntVals(keyVal,Name,StartElevation,fkeySoPoint) VALUES (12,'At P1',-1,%d)", point);
    ASSERT_TRUE(j.run(sql.c_str()));
    j.reopen();
    CRoadHal* hal = j.roads().getHal(11);
    ASSERT_NE(hal, nullptr);
    // In a new job the point's system is the working one, or its stored values are taken.
    EXPECT_EQ(hal->GetStartX(), 0.5) << "the point's position, not the one stored with the alignment";
    EXPECT_EQ(hal->GetStartY(), 0.25);
    EXPECT_EQ(hal->getStartPointId(), point);
    ASSERT_NE(j.roads().getVal(12), nullptr);
    EXPECT_EQ(j.roads().getVal(12)->GetStartElevation(), 7.0);
    EXPECT_TRUE(j.roads().isPointReferenced(point));
    EXPECT_TRUE(j.job->roadsReferToPoint(point));
    EXPECT_FALSE(j.job->roadsReferToPoint(point + 1));
}

namespace {
// Offset of a line point from the road's horizontal alignment; NaN when its foot is off it.
double OffsetFrom(const CRoadHal& hal, const CMathLineGeometry::TPoint& p) {
    double chainage, offset;
    return hal.ChainageOffset(p.north, p.east, chainage, offset) ? offset : std::nan("");
}

// Straight and arc from station 50 to 190 with a profile rising 1 % from 12.5.
void AddStraightAndArc(Jox::CAlignements& model) {
    ASSERT_EQ(model.hals().add(MakeHal(L"Centre line", {MATH_HE_SEGMENT, MATH_HE_ARC})), 0);
    CRoadVal val;
    ASSERT_TRUE(val.SetName(L"Profile"));
    val.SetStartStation(50.0);
    val.SetStartElevation(12.5);
    CDbVerticalElement grade;
    ASSERT_TRUE(grade.SetGradeLine(140.0, 0.01));
    val.AddElement(grade);
    ASSERT_EQ(model.vals().add(val), 0);
}

// Every point of the line at that offset from the road centre, from station 50 to 190,
// with the profile's height plus the vertical value.
void ExpectLineAt(const CMathLineGeometry& line, const CRoadHal& hal, double offset, double vertical) {
    ASSERT_GE(line.GetPointCount(), 2);
    EXPECT_NEAR(line.GetPoints().front().chainage, 50.0, 1e-9);
    EXPECT_NEAR(line.GetPoints().back().chainage, 190.0, 1e-9);
    EXPECT_EQ(line.GetHeightCount(), line.GetPointCount());
    for (const auto& p : line.GetPoints()) {
        EXPECT_NEAR(OffsetFrom(hal, p), offset, 1e-6) << p.chainage;
        EXPECT_NEAR(p.height, 12.5 + 0.01 * (p.chainage - 50.0) + vertical, 1e-9) << p.chainage;
    }
}

// A road over the straight and arc with a two-point template (offsets 1.0 and 3.5) placed
// at 50 on both sides and again at 110 on the right.
void AddTemplatedRoad(Jox::CAlignements& model) {
    AddStraightAndArc(model);
    CDbCrossSectTemplate shape;
    ASSERT_TRUE(shape.SetName(L"Lane"));
    shape.appendPoint(L"Kerb", 1.0, 0.0, 0);
    shape.appendPoint(L"Edge", 2.5, -0.05, 0);
    CDbCrossSectTemplate* stored = model.getTemplates().add(shape);
    ASSERT_NE(stored, nullptr);
    CRoadXsSf xs;
    ASSERT_TRUE(xs.SetName(L"Sections"));
    for (const auto& [chainage, right] : {std::pair{50.0, 1}, {50.0, 0}, {110.0, 1}})
        ASSERT_GE(xs.addLinkValues(chainage, stored, right), 0);
    ASSERT_EQ(model.xsSets().add(xs), 0);
    Jox::CRoad road;
    ASSERT_TRUE(road.SetName(L"Main St"));
    road.setHal(model.getHalAt(0));
    road.setVal(model.getValAt(0));
    road.setXsSet(model.getXsSetAt(0));
    ASSERT_EQ(model.roads().add(road), 0);
}
} // namespace

TEST(RoadLines, TemplateLinesLieAtTheTemplateOffsetsOnBothSides) {
    RoadJob j;
    AddTemplatedRoad(j.roads());
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "read back" : "as added");
        if (reopened) j.reopen();
        Jox::CRoad& road = *j.roads().getRoadAt(0);
        const CRoadHal& hal = *road.getHal();
        EXPECT_FALSE(road.areLinesBuilt());
        const auto& right = road.getRightTemplateLines();
        EXPECT_TRUE(road.areLinesBuilt());
        // The placement at 110 continues both lines of the one at 50.
        ASSERT_EQ(right.size(), 2u);
        ExpectLineAt(*right[0], hal, 1.0, 0.0);
        ExpectLineAt(*right[1], hal, 3.5, -0.05);
        const auto& left = road.getLeftTemplateLines();
        ASSERT_EQ(left.size(), 2u);
        ExpectLineAt(*left[0], hal, -1.0, 0.0);
        ExpectLineAt(*left[1], hal, -3.5, -0.05);
        EXPECT_EQ(road.getRightTemplateLinesAlt().size(), 2u);
        EXPECT_EQ(road.getLeftTemplateLinesAlt().size(), 2u);
        EXPECT_TRUE(road.getStringLines().empty()) << "a road with templates and no string set";

        const CMathLineGeometry& centre = road.getCentreLine();
        const CMathLineGeometry& map = road.getMapLine();
        ExpectLineAt(centre, hal, 0.0, 0.0);
        ASSERT_EQ(map.GetPointCount(), centre.GetPointCount());
        EXPECT_EQ(map.GetPoints().back().height, centre.GetPoints().back().height);
    }
}

TEST(RoadLines, ChangingATemplateRebuildsTheLinesOnTheirNextUse) {
    RoadJob j;
    AddTemplatedRoad(j.roads());
    Jox::CRoad& road = *j.roads().getRoadAt(0);
    const CMathLineGeometry* kept = road.getRightTemplateLines()[1].get();
    EXPECT_EQ(road.getRightTemplateLines()[1].get(), kept) << "no change, no rebuild";

    CDbCrossSectTemplPoint* edge = j.roads().getTemplates().findByName(L"Lane")->getPointAt(1);
    ASSERT_NE(edge, nullptr);
    edge->setByDifferences(4.0, -0.05);
    EXPECT_TRUE(road.areLinesBuilt()) << "the road learns of the change when it draws";
    const auto& right = road.getRightTemplateLines();
    ASSERT_EQ(right.size(), 2u);
    ExpectLineAt(*right[1], *road.getHal(), 5.0, -0.05);
    ExpectLineAt(*road.getLeftTemplateLines()[1], *road.getHal(), -5.0, -0.05);
    ExpectLineAt(*right[0], *road.getHal(), 1.0, 0.0);
}

TEST(RoadLines, ARoadStringFollowsItsAlignmentAtItsOffset) {
    RoadJob j;
    Jox::CAlignements& model = j.roads();
    AddStraightAndArc(model);
    // The string's alignment runs 4 m right of the centre line: its arc turns about the
    // same centre, 4 m closer.
    CRoadHal kerb;
    ASSERT_TRUE(kerb.SetName(L"Kerb"));
    kerb.SetStartPosition(1000.0, 2004.0, 0.0);
    kerb.SetStartStation(50.0);
    CDbAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(100.0));
    kerb.AddElement(straight);
    CDbAlntHeArc arc;
    ASSERT_TRUE(arc.Set(40.0 * 246.0 / 250.0, 246.0, true));
    kerb.AddElement(arc);
    ASSERT_EQ(model.hals().add(kerb), 1);
    CDbRoadStringSet set;
    ASSERT_TRUE(set.SetName(L"Kerbs"));
    auto* string = new CDbRoadString(0, L"Right kerb");
    ASSERT_NE(string->addAlignmentPair(model.getHalAt(1), model.getValAt(0)), nullptr);
    set.insertString(string, -1);
    ASSERT_EQ(model.stringSets().add(set), 0);
    Jox::CRoad road;
    ASSERT_TRUE(road.SetName(L"Kerbed"));
    road.setHal(model.getHalAt(0));
    road.setVal(model.getValAt(0));
    road.setStringSet(model.getStringSetAt(0));
    ASSERT_EQ(model.roads().add(road), 0);

    Jox::CRoad& cached = *model.getRoadAt(0);
    EXPECT_TRUE(cached.getRightTemplateLines().empty()) << "no cross-section set";
    const auto& lines = cached.getStringLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(cached.getStringLinesAlt().size(), 1u);
    const CMathLineGeometry& line = *lines[0];
    ASSERT_GE(line.GetPointCount(), 2);
    EXPECT_EQ(line.GetHeightCount(), line.GetPointCount());
    for (const auto& p : line.GetPoints()) {
        EXPECT_NEAR(OffsetFrom(*cached.getHal(), p), 4.0, 1e-6) << p.chainage;
        EXPECT_NEAR(p.height, 12.5 + 0.01 * (p.chainage - 50.0), 1e-9) << p.chainage;
    }
    EXPECT_NEAR(line.GetPoints().back().chainage, 50.0 + 100.0 + 40.0 * 246.0 / 250.0, 1e-9);
}
