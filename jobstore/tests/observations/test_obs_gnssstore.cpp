// Recording, reading and editing GNSS observations through the job's stores.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "antenna/zul_antenna.h"
#include "jobstore/observations/BaseStStore.h"
#include "jobstore/observations/GnssStore.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/core/JobProperties.h"
#include "obs_test_env.h"

using zul_text::CZulString;
using Row = DezDb_tblCrdGnssRaw_row;

namespace {
const zul_antenna::IAntennaModel* Standard() {
    return zul_antenna::getAntennaCollection().findByName(zul_antenna::codes::kStandard);
}

struct GnssJob : ObsJob {
    AntennaHtInfo ht;
    GnssJob() {
        ht.setAntModel(Standard());
        ht.antennaHeight = 1.8;
        ht.adapterHeight = 0.1;
        TRawDataEquipment receiver;
        receiver.ObsType = 1;
        receiver.ModelName = CZulString(L"R9");
        EXPECT_TRUE(job.startObsSession(receiver));
        EXPECT_TRUE(job.writeSessionInfo(false));
        EXPECT_NE(job.getCurrentGnssSessionKey(), 0);
    }
    VezRawObsRec Obs(int rover, int kind = ERawMeasShotGnssTopo) {
        VezRawObsRec o;
        o.roverStationId = rover;
        o.obsDuration = 5;
        o.antennaHeight = &ht;
        o.data.kind = kind;
        o.data.SecondsFrom1970 = 1.7e9;
        o.data.DLat = 0.25;
        o.data.DLon = -0.5;
        o.data.DHgt = 2.0;
        o.data.NumOfEpochs = 4;
        o.data.HDop = 0.5;
        o.data.VDop = 0.75;
        o.data.SolutionType = ST_PHASEDIFFIXED_LUMORA;
        const double cov[6] = {4e-4, 9e-4, 1e-3, 1e-4, 0.0, -2e-4};
        for (int i = 0; i < 6; ++i) o.data.covariance[i] = cov[i];
        return o;
    }
    // The unnamed station right after a named one on the same point: a hybrid rover.
    int hybridRover(int& shotKey) {
        const auto [point, station] = addPoint(L"H" + std::to_wstring(scalar(L"select count(*) from tblStations")));
        EXPECT_TRUE(exec(L"insert into tblStations(fkeySoPoint) values (" + std::to_wstring(point) + L")"));
        const int rover = scalar(L"select max(keyStation) from tblStations");
        std::unique_ptr<zul_job::CDbQuery> insert;
        const int occHub = InsertRawMeasRecord(insert, conn(), ERawMeasShotTsOccupation, 1.0, 0, 0);
        EXPECT_TRUE(exec(L"insert into tblTsOccups(fkeySoPoint, fkeyCrdRawMeas) values (" + std::to_wstring(point) +
                         L", " + std::to_wstring(occHub) + L")"));
        const int occ = scalar(L"select max(keyTsOccupations) from tblTsOccups");
        const int hub = InsertRawMeasRecord(insert, conn(), ERawMeasShotTsSideShot, 2.0, 0, 0);
        EXPECT_TRUE(exec(L"insert into tblTsShots(fkeyTsOccupations, fkeyTargetStation, fkeyCrdRawMeas, "
                         L"TargetAntHeight) values (" +
                         std::to_wstring(occ) + L", " + std::to_wstring(station) + L", " + std::to_wstring(hub) +
                         L", 1.8)"));
        shotKey = scalar(L"select max(keyTsShot) from tblTsShots");
        return rover;
    }
};
} // namespace

TEST(GnssStore, AntennaHeightAddsTheAdapterOnlyToVerticalHeights) {
    GnssJob j;
    const int rover = j.addPoint(L"R").second;
    CDezDbxGnssWriter writer(&j.job);
    ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
    struct Case {
        int slant;
        bool dropModel;
        double height;
        bool ok;
    } cases[] = {{0, false, 1.9, true}, {1, false, 1.8, true}, {0, true, 1.8, false}};
    for (const auto& c : cases) {
        CDezDbxGnss gnss(&j.job);
        ASSERT_TRUE(gnss.loadByRawMeasId(writer.getRawMeasId()));
        gnss.row()[Row::colAntennaSlant].setInt(c.slant);
        if (c.dropModel) gnss.row()[Row::colAntennaModel].setInt(999);
        double h = 0.0;
        int slant = -1;
        EXPECT_EQ(gnss.getAntennaHeight(h, &slant), c.ok);
        EXPECT_NEAR(h, c.height, 1e-12) << c.slant << c.dropModel;
        EXPECT_EQ(slant, c.slant);
    }
}

TEST(GnssStore, RecordingWritesHubGnssAndTiltRowsAndLogsIt) {
    const auto history = zultest::FreshDir();
    GnssJob j;
    const int rover = j.addPoint(L"R").second;
    CDezDbxGnssWriter writer(&j.job);
    VezRawObsRec first = j.Obs(rover);
    first.data.hasTilt = 1;
    first.data.tiltMark = 1;
    first.data.tilt.flags = 3;
    first.data.tilt.TiltX = 0.5f;
    first.data.baseStation.baseInfo.set([] {
        TCoords p;
        p.c[0] = 0.5, p.c[1] = 0.3, p.c[2] = 100.0;
        return p;
    }(), nullptr, 1.5, 1, 2);
    first.data.baseStation.setUseRelativeAntCal(false);
    ASSERT_TRUE(writer.add(first, 1.25, true));
    const int firstKey = writer.getId();
    VezRawObsRec second = j.Obs(rover, ERawMeasShotRdGnssFindSt);
    second.data.hasTilt = 1;
    second.data.tilt.flags = 3;
    second.data.covariance[0] = 0.0; // not valid: stored as nulls
    second.data.NumOfEpochs = 0;
    zul_trace::CLogCapture log;
    ASSERT_TRUE(writer.add(second, 0.0, false));
    EXPECT_GT(writer.getId(), firstKey);
    EXPECT_EQ(Asserts(log, L"DezDbxGnss"), 2u) << "the covariance and the epochs";

    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdGnssRaw"), 2);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdBaseSt"), 1);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType in (2, 29) and TimeSystem=1"), 2);
    EXPECT_EQ(j.scalar(L"select MeasType from tblCrdRawMeas where MeasExtraType=29"), 6);
    EXPECT_DOUBLE_EQ(j.real(L"select DepthSounder from tblCrdRawMeas where MeasExtraType=2"), 1.25);
    EXPECT_TRUE(j.isNull(L"select DepthSounder from tblCrdRawMeas where MeasExtraType=29"));
    EXPECT_EQ(j.scalar(L"select Flag from tblRawTilt where fkeyCrdGnssRaw=" + std::to_wstring(firstKey)), 515);
    EXPECT_EQ(j.scalar(L"select Flag from tblRawTilt where fkeyCrdGnssRaw=" + std::to_wstring(writer.getId())), 3);
    EXPECT_TRUE(j.isNull(L"select xx from tblCrdGnssRaw where keyCrdGnssRaw=" + std::to_wstring(writer.getId())));
    EXPECT_FALSE(j.isNull(L"select xx from tblCrdGnssRaw where keyCrdGnssRaw=" + std::to_wstring(firstKey)));
    EXPECT_DOUBLE_EQ(j.real(L"select HDop from tblCrdGnssRaw where keyCrdGnssRaw=" + std::to_wstring(firstKey)), 1.0);
    EXPECT_DOUBLE_EQ(j.real(L"select HDop from tblCrdGnssRaw where keyCrdGnssRaw=" + std::to_wstring(writer.getId())),
                     0.0);
    EXPECT_TRUE(j.isNull(L"select fKeyBaseStation from tblCrdGnssRaw where keyCrdGnssRaw=" +
                         std::to_wstring(writer.getId())));

    CDezDbxGnss read(&j.job);
    ASSERT_TRUE(read.loadByRawMeasId(j.scalar(L"select fkeyCrdRawMeas from tblCrdGnssRaw where keyCrdGnssRaw=" +
                                              std::to_wstring(firstKey))));
    VezRawDataRec rec;
    ASSERT_TRUE(read.getRecord(rec));
    EXPECT_EQ(rec.SolutionType, ST_PHASEDIFFIXED_LUMORA);
    EXPECT_EQ(rec.kind, 0) << "the category comes back, not the kind";
    EXPECT_DOUBLE_EQ(rec.DLon, -0.5);
    EXPECT_DOUBLE_EQ(rec.SecondsFrom1970, 1.7e9);
    EXPECT_NEAR(rec.covariance[5], -2e-4, 1e-5);
    EXPECT_NEAR(rec.baseStation.baseInfo.phaseCenter.c[2], 100.0, 1e-9);
    int session = 0;
    ASSERT_TRUE(read.getObsSessionId(session));
    EXPECT_EQ(session, j.job.getCurrentGnssSessionKey());

    CDezDbxGnssWriter setup(&j.job);
    ASSERT_TRUE(setup.addReceiverSetup(1.7e9 + 10));
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=32 and MeasType=0 and TimeSystem=0"),
              1);
}

TEST(GnssStore, RecordingSendsRawVezAddedToTheHistory) {
    struct Case {
        int heightKind;
        const char* slant;
    } cases[] = {{0, "SLANT=\"No\""}, {1, "SLANT=\"Yes\""}};
    for (const auto& c : cases) {
        GnssJob j;
        CZulString jobPath;
        j.job.getJobPath(jobPath);
        DezJobOptions options = j.job.getProperties()->getOptions();
        options.single.historyEnabled = true;
        ASSERT_TRUE(j.job.getProperties()->setSection70(options, true));
        ASSERT_TRUE(j.job.checkVersionAndUpgrade(jobPath.c_str(), false, true));
        ASSERT_TRUE(j.job.getJobHistory()->IsEnabled());
        j.ht.antennaHeightType = c.heightKind;
        const int rover = j.addPoint(L"R").second;
        CDezDbxGnssWriter writer(&j.job);
        ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
        ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
        CZulString file;
        j.job.getHistoryFilePath(file);
        j.job.close();
        // UTF-16LE after its byte-order mark, narrowed: the records are ASCII.
        const std::string bytes = zultest::ReadFileBytes(std::filesystem::path(file.str()));
        std::string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += bytes[i];
        size_t count = 0;
        for (size_t at = text.find("<Type>RawVEZAdded</Type>"); at != std::string::npos;
             at = text.find("<Type>RawVEZAdded</Type>", at + 1))
            ++count;
        EXPECT_EQ(count, 2u);
        EXPECT_NE(text.find(c.slant), std::string::npos) << text;
        EXPECT_NE(text.find("ANT=\"" + zul_text::ToUtf8(Standard()->getName()) + "\""), std::string::npos);
    }
}

TEST(GnssStore, AFailedGnssRowTakesItsHubRowAndBaseBack) {
    GnssJob j;
    CDezDbxGnssWriter writer(&j.job);
    VezRawObsRec obs = j.Obs(4711); // no such station: the schema refuses the GNSS row
    zul_trace::CLogCapture log;
    EXPECT_FALSE(writer.add(obs, 0.0, false));
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=2"), 0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdGnssRaw"), 0);
    EXPECT_EQ(j.conn().transaction_level(), 0);
}

TEST(GnssStore, StationLookupKeepsTheFirstOfTwo) {
    GnssJob j;
    const int rover = j.addPoint(L"R").second;
    CDezDbxGnssWriter writer(&j.job);
    ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
    const int first = writer.getId();
    CDezDbxGnss gnss(&j.job);
    ASSERT_TRUE(gnss.loadByRoverStation(rover));
    EXPECT_EQ(gnss.getId(), first);
    ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
    zul_trace::CLogCapture log;
    ASSERT_TRUE(gnss.loadByRoverStation(rover));
    EXPECT_EQ(gnss.getId(), first);
    EXPECT_EQ(Asserts(log, L"DezDbxGnss"), 1u);
    EXPECT_FALSE(gnss.loadByRoverStation(rover + 100));
    EXPECT_EQ(gnss.getId(), first) << "a miss leaves the row";
    EXPECT_EQ(Asserts(log, L"DezDbxGnss"), 1u);

    CDezDbxGnssCursor all(&j.job);
    ASSERT_TRUE(all.open());
    int rows = 0;
    for (; !all.isEof(); all.moveToNext()) {
        ASSERT_TRUE(all.loadRow());
        EXPECT_EQ(all.store().getRoverStationId(), rover);
        ++rows;
    }
    EXPECT_EQ(rows, 2);
}

TEST(GnssStore, HybridHeightsStayVerticalAndReachThePairedShot) {
    GnssJob j;
    int shotKey = 0;
    const int rover = j.hybridRover(shotKey);
    CDezDbxGnssWriter writer(&j.job);
    ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
    ASSERT_TRUE(writer.isHybrid());
    const std::wstring gnssHeight = L"select TargetAntHeight from tblCrdGnssRaw";
    const std::wstring shotHeight = L"select TargetAntHeight from tblTsShots where keyTsShot=" + std::to_wstring(shotKey);

    zul_trace::CLogCapture log;
    EXPECT_FALSE(writer.setAntennaHeight(2.0, true));
    EXPECT_DOUBLE_EQ(j.real(gnssHeight), 1.8) << "a slant height writes nothing";
    EXPECT_DOUBLE_EQ(j.real(shotHeight), 1.8);
    EXPECT_EQ(j.scalar(L"select AntennaSlant from tblCrdGnssRaw"), 0);

    ASSERT_TRUE(writer.setAntennaHeight(1.55, false));
    EXPECT_DOUBLE_EQ(j.real(gnssHeight), 1.55);
    EXPECT_DOUBLE_EQ(j.real(shotHeight), 1.55);

    // The adapter height of a hybrid observation is not changed; model and serial are.
    const auto* other = zul_antenna::getAntennaCollection().getAt(0);
    EXPECT_FALSE(writer.changeAntenna(other, L"X", 0.2));
    EXPECT_EQ(j.scalar(L"select count(*) from tblAntennaModels"), 1);
    EXPECT_TRUE(writer.changeAntenna(Standard(), L"SER-2", 0.1));
    EXPECT_EQ(j.text(L"select SerNum from tblAntennaModels where keyAntennaModel=(select fkeyAntennaModel from "
                     L"tblCrdGnssRaw)"),
              L"SER-2");
}

TEST(GnssStore, PairedShotsNeedAStationBeforeTheRover) {
    GnssJob j;
    struct Case {
        int rover;
        size_t traces;
    } cases[] = {{0, 2}, {1, 1}};
    for (const auto& c : cases) {
        CDezDbxGnss gnss(&j.job);
        gnss.row()[Row::colRoverStation].setInt(c.rover);
        DezDb_tblTsShots_row shot;
        zul_trace::CLogCapture log;
        EXPECT_FALSE(gnss.loadPairedShot(shot)) << c.rover;
        EXPECT_EQ(Asserts(log, L"DezDbxGnss"), c.traces) << c.rover;
    }
}

TEST(GnssStore, SessionWideAntennaChangeTouchesOnlyTheSessionsSameAntenna) {
    GnssJob j;
    const int rover = j.addPoint(L"R").second;
    CDezDbxGnssWriter writer(&j.job);
    for (int kind : {ERawMeasShotGnssTopo, ERawMeasShotGnssTopo, ERawMeasShotRdGnssFindSt})
        ASSERT_TRUE(writer.add(j.Obs(rover, kind), 0.0, false));
    AntennaHtInfo otherHt = j.ht;
    otherHt.antSerialNumber = L"OTHER";
    VezRawObsRec otherAntenna = j.Obs(rover);
    otherAntenna.antennaHeight = &otherHt;
    ASSERT_TRUE(writer.add(otherAntenna, 0.0, false));
    // One more with the old antenna in another session.
    const int oldModel = j.scalar(L"select fkeyAntennaModel from tblCrdGnssRaw where keyCrdGnssRaw=1");
    std::unique_ptr<zul_job::CDbQuery> insert;
    const int foreignHub = InsertRawMeasRecord(insert, j.conn(), ERawMeasShotGnssTopo, 1.0, 1, 0);
    ASSERT_TRUE(j.exec(L"insert into tblCrdGnssRaw(fkeyRoverStation, fkeyCrdRawMeas, fkeyAntennaModel) values (" +
                       std::to_wstring(rover) + L", " + std::to_wstring(foreignHub) + L", " +
                       std::to_wstring(oldModel) + L")"));

    CDezDbxGnss gnss(&j.job);
    ASSERT_TRUE(gnss.loadByRawMeasId(j.scalar(L"select fkeyCrdRawMeas from tblCrdGnssRaw where keyCrdGnssRaw=1")));
    ASSERT_TRUE(gnss.changeAntenna(Standard(), L"NEW", 0.1));
    const int newModel = j.scalar(L"select fkeyAntennaModel from tblCrdGnssRaw where keyCrdGnssRaw=1");
    EXPECT_NE(newModel, oldModel);
    struct Expect {
        int key;
        bool changed;
    } expect[] = {{1, true}, {2, true}, {3, false}, {4, false}, {5, false}};
    for (const auto& e : expect)
        EXPECT_EQ(j.scalar(L"select fkeyAntennaModel from tblCrdGnssRaw where keyCrdGnssRaw=" + std::to_wstring(e.key)) ==
                      newModel,
                  e.changed)
            << e.key;
}

TEST(GnssStore, NotesGoToTheRoverStationAndKeepItsOtherColumns) {
    GnssJob j;
    const int rover = j.addPoint(L"R").second;
    ASSERT_TRUE(j.exec(L"update tblStations set StationType=5, C1=1.5, UseInWA=1 where keyStation=" +
                       std::to_wstring(rover)));
    CDezDbxGnssWriter writer(&j.job);
    ASSERT_TRUE(writer.add(j.Obs(rover), 0.0, false));
    const std::wstring where = L" from tblStations where keyStation=" + std::to_wstring(rover);
    struct Case {
        const wchar_t* note;
        bool null;
    } cases[] = {{L"windy", false}, {L"", true}, {nullptr, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(writer.setNote(c.note));
        EXPECT_EQ(j.isNull(L"select Notes" + where), c.null);
        if (!c.null) {
            EXPECT_EQ(j.text(L"select Notes" + where), c.note);
        }
        EXPECT_EQ(j.text(L"select Name" + where), L"R");
        EXPECT_EQ(j.scalar(L"select StationType" + where), 5);
        EXPECT_DOUBLE_EQ(j.real(L"select C1" + where), 1.5);
        EXPECT_EQ(j.scalar(L"select UseInWA" + where), 1);
    }
}
