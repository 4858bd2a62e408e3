// The job's base stations: rows, mount points, offsets and the store loaded with the job.
#include <string>

#include "antenna/zul_antenna.h"
#include "jobstore/observations/BaseStStore.h"
#include "obs_test_env.h"

using zul_text::CZulString;

namespace {
const zul_antenna::IAntennaModel* Standard() {
    return zul_antenna::getAntennaCollection().findByName(zul_antenna::codes::kStandard);
}

TBaseSt Base(double lat, double lon, double h, const zul_antenna::IAntennaModel* model = nullptr,
             double antennaHeight = 1.5) {
    TBaseSt b;
    TCoords p;
    p.c[0] = lat;
    p.c[1] = lon;
    p.c[2] = h;
    b.baseInfo.set(p, model, antennaHeight, 7, 9);
    b.setUseRelativeAntCal(false);
    return b;
}

const TNtripMountPoint kMp{L"MOUNT", L"10.0.0.5", 2101};

struct BaseJob : ObsJob {
    CDezDbxGnssBSt& store() { return *job.getGnssBaseStations(); }
    int rows() { return scalar(L"select count(*) from tblCrdBaseSt"); }
    int hubRows() { return scalar(L"select count(*) from tblCrdRawMeas"); }
    void reopen() {
        CZulString path;
        job.getJobPath(path);
        job.close();
        zul_trace::CLogCapture log;
        ASSERT_TRUE(job.checkVersionAndUpgrade(path.c_str(), false, true)) << [&] {
            std::wstring all;
            for (const auto& line : log.Lines()) all += line + L"\n";
            return std::filesystem::path(all).string();
        }();
    }
};
} // namespace

TEST(BaseStStore, FindOrCreateReusesOnlyTheNewestBase) {
    BaseJob j;
    ASSERT_NE(j.job.getGnssBaseStations(), nullptr);
    const TBaseSt x = Base(0.5, 0.3, 100.0), y = Base(0.6, 0.3, 100.0);
    struct Case {
        std::vector<const TBaseSt*> bases;
        int rows;
        std::vector<int> sameKeyPairs; // indexes into the keys that must be equal
    } cases[] = {{{&x, &x}, 1, {0, 1}}, {{&x, &y, &x}, 3, {}}};
    for (const auto& c : cases) {
        BaseJob k;
        std::vector<int> keys;
        for (const TBaseSt* b : c.bases) keys.push_back(k.store().findOrCreate(1000.0, *b));
        for (int key : keys) EXPECT_NE(key, 0);
        EXPECT_EQ(k.rows(), c.rows);
        EXPECT_EQ(k.store().getCount(), c.rows);
        EXPECT_EQ(k.hubRows(), c.rows);
        if (!c.sameKeyPairs.empty()) {
            EXPECT_EQ(keys[c.sameKeyPairs[0]], keys[c.sameKeyPairs[1]]);
        }
        EXPECT_EQ(k.scalar(L"select count(*) from tblCrdRawMeas where MeasExtraType=1 and TimeSystem=1"), c.rows);
    }

    TBaseSt noHeight = x;
    noHeight.baseInfo.phaseCenter.flags = TCoords::HasFirst | TCoords::HasSecond;
    EXPECT_EQ(j.store().findOrCreate(1000.0, noHeight), 0);
    EXPECT_EQ(j.rows(), 0);
    EXPECT_EQ(j.hubRows(), 0);

    const int now = j.store().createNow(x);
    ASSERT_NE(now, 0);
    EXPECT_EQ(j.scalar(L"select TimeSystem from tblCrdRawMeas where keyCrdRawMeas=(select fkeyCrdRawMeas from "
                       L"tblCrdBaseSt where keyCrdBaseSt=" +
                       std::to_wstring(now) + L")"),
              0);
    EXPECT_EQ(j.store().findIndexById(now), 0);
    zul_trace::CLogCapture log;
    EXPECT_EQ(j.store().findIndexById(now + 50), -1);
    EXPECT_EQ(Asserts(log, L"DezDbxGnssBSt"), 1u);
    EXPECT_EQ(j.store().findIndexOfSame(y), -1);
    EXPECT_EQ(Asserts(log, L"DezDbxGnssBSt"), 1u) << "an unknown base is no fault";
}

TEST(BaseStStore, NamesLongerThanFiftyUnitsAreTrimmedAndLogged) {
    struct Case {
        std::wstring name;
        const wchar_t* stored; // null: stored as NULL
        size_t logLines;
    } cases[] = {
        {std::wstring(51, L'N'), nullptr, 1},
        {std::wstring(50, L'M'), nullptr, 0},
        {L"", nullptr, 0},
    };
    for (const auto& c : cases) {
        BaseJob j;
        TBaseSt b = Base(0.5, 0.3, 100.0);
        b.name = c.name.c_str();
        zul_trace::CLogCapture log;
        const int key = j.store().createNow(b);
        ASSERT_NE(key, 0);
        EXPECT_EQ(log.Count(L"Trimming to 50 chars basest name " + c.name), c.logLines) << c.name.size();
        if (c.name.empty()) {
            EXPECT_TRUE(j.isNull(L"select Name from tblCrdBaseSt"));
        } else {
            EXPECT_EQ(j.text(L"select Name from tblCrdBaseSt"), c.name.substr(0, 50));
        }
        j.reopen();
        ASSERT_EQ(j.store().getCount(), 1) << "read back with the job";
        EXPECT_EQ(j.store().entries()[0].base.name.str(), c.name.substr(0, 50));
    }
}

TEST(BaseStStore, MountPointsAreSharedByExactEndpoint) {
    BaseJob j;
    struct Case {
        TNtripMountPoint mp;
        int mountPointRows; // after this base
        bool stored;
    } cases[] = {
        {kMp, 1, true},
        {kMp, 1, true},
        {{L"mount", L"10.0.0.5", 2101}, 2, true},
        {{L"MOUNT", L"10.0.0.5", 2102}, 3, true},
        {{L"MOUNT", L"10.0.0.5", 0}, 4, true},
        {{L"MOUNT", L"", 2101}, 4, false},
    };
    double lat = 0.1;
    std::vector<int> mountKeys;
    for (const auto& c : cases) {
        TBaseSt b = Base(lat += 0.01, 0.3, 100.0);
        b.mountPoint = c.mp;
        const int key = j.store().createNow(b);
        ASSERT_NE(key, 0);
        EXPECT_EQ(j.scalar(L"select count(*) from tblMountPoints"), c.mountPointRows);
        const std::wstring column = L"select fkeyMountPoint from tblCrdBaseSt where keyCrdBaseSt=" + std::to_wstring(key);
        EXPECT_EQ(!j.isNull(column), c.stored);
        mountKeys.push_back(j.scalar(column));
    }
    EXPECT_EQ(mountKeys[0], mountKeys[1]);
    EXPECT_NE(mountKeys[0], mountKeys[2]);

    j.reopen();
    ASSERT_EQ(j.store().getCount(), 6);
    EXPECT_TRUE(j.store().entries()[2].base.mountPoint == cases[2].mp);
    EXPECT_TRUE(j.store().entries()[4].base.mountPoint == cases[4].mp);
    EXPECT_EQ(j.store().entries()[5].base.mountPoint.ipPort, -1);
}

TEST(BaseStStore, OffsetsRowFollowsTheOffsets) {
    BaseJob j;
    TBaseSt b = Base(0.5, 0.3, 100.0);
    const int key = j.store().createNow(b);
    ASSERT_NE(key, 0);
    const std::wstring column = L"select fkeyCrdBaseStOffset from tblCrdBaseSt";
    EXPECT_TRUE(j.isNull(column)) << "zero offsets write no row";
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdBaseStOffsets"), 0);

    struct Step {
        double dLat, dHgt;
        int offsetRows;
        bool keyNull;
    } steps[] = {{1e-6, 0.25, 1, false}, {2e-6, 0.5, 1, false}, {0.0, 0.0, 0, true}, {3e-6, 0.1, 1, false}};
    int firstOffsetsKey = 0;
    for (const auto& s : steps) {
        b.offsets.c[0] = s.dLat;
        b.offsets.c[1] = 0.0;
        b.offsets.c[2] = s.dHgt;
        ASSERT_TRUE(j.store().updateById(key, b));
        EXPECT_EQ(j.scalar(L"select count(*) from tblCrdBaseStOffsets"), s.offsetRows);
        EXPECT_EQ(j.isNull(column), s.keyNull);
        if (!s.keyNull) {
            EXPECT_DOUBLE_EQ(j.real(L"select dHtOffset from tblCrdBaseStOffsets where keyCrdBaseStOffset=(" + column +
                                    L")"),
                             s.dHgt);
            if (!firstOffsetsKey) firstOffsetsKey = j.scalar(column);
        }
    }
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdBaseStOffsets where keyCrdBaseStOffset=" +
                       std::to_wstring(firstOffsetsKey)),
              0)
        << "the row deleted at zero is not reused";
    EXPECT_EQ(j.store().entries()[0].offsetsKey, j.scalar(column));

    j.reopen();
    ASSERT_EQ(j.store().getCount(), 1);
    EXPECT_DOUBLE_EQ(j.store().entries()[0].base.offsets.c[2], 0.1);
}

TEST(BaseStStore, MountPointOffsetsComeFromTheOldestBaseThatHasThem) {
    BaseJob j;
    double out[3] = {9, 9, 9};
    EXPECT_FALSE(j.store().getMountPointOffsets(kMp, out[0], out[1], out[2])) << "no base on it";
    const double heights[] = {0.0, 0.5, 0.75};
    double lat = 0.1;
    for (double h : heights) {
        TBaseSt b = Base(lat += 0.01, 0.3, 100.0);
        b.mountPoint = kMp;
        b.offsets.c[2] = h;
        ASSERT_NE(j.store().createNow(b), 0);
    }
    ASSERT_TRUE(j.store().getMountPointOffsets(kMp, out[0], out[1], out[2]));
    EXPECT_DOUBLE_EQ(out[2], 0.5);
    TNtripMountPoint other = kMp;
    other.ipPort = 2200;
    EXPECT_FALSE(j.store().getMountPointOffsets(other, out[0], out[1], out[2]));
    EXPECT_EQ(j.scalar(L"select count(*) from tblMountPoints"), 1) << "a lookup adds no mount point";
}

TEST(BaseStStore, RowsReadBackIntoTheSameRecord) {
    const auto* model = Standard();
    ASSERT_NE(model, nullptr);
    struct Case {
        const char* what;
        int pointKeyFromJob; // 0: free base
        bool relative;
        int slant;
        double antHgtStored; // expected AntHgt
    } cases[] = {
        {"free base", 0, false, 0, 1.5},
        {"base on a point with relative calibration", 1, true, 0, 0.0},
    };
    for (const auto& c : cases) {
        BaseJob j;
        TBaseSt b = Base(0.5, 0.3, 100.0, model, 1.5);
        b.name = L"B1";
        b.antennaSerial = L"SN-4";
        if (c.pointKeyFromJob) b.pointKey = j.addPoint(L"P1").first;
        b.setUseRelativeAntCal(c.relative);
        const int key = j.store().createNow(b);
        ASSERT_NE(key, 0) << c.what;
        const double expected =
            c.pointKeyFromJob ? b.getArpAntennaHeight() : b.baseInfo.getPhaseCenterHeight();
        if (c.relative) {
            EXPECT_NEAR(expected, 1.5 - model->getVerticalOffset(0.0) - TBaseSt::kRelativeAntCal, 1e-12);
        }
        EXPECT_NEAR(j.real(L"select AntHgt from tblCrdBaseSt"), c.pointKeyFromJob ? expected : c.antHgtStored, 1e-9)
            << c.what;
        EXPECT_EQ(j.scalar(L"select AntennaSlant from tblCrdBaseSt"), c.slant);

        CDbxGnssBSt_r cursor(&j.job);
        const int hub = j.scalar(L"select fkeyCrdRawMeas from tblCrdBaseSt");
        ASSERT_TRUE(cursor.seekByRawMeas(hub));
        EXPECT_EQ(cursor.getKey(), key);
        TBaseSt read;
        ASSERT_TRUE(cursor.getBaseSt(read)) << c.what;
        EXPECT_EQ(read.name, CZulString(L"B1"));
        EXPECT_EQ(read.antennaSerial, CZulString(L"SN-4"));
        EXPECT_EQ(read.baseInfo.antennaModel, model);
        EXPECT_NEAR(read.baseInfo.mark.c[2], b.baseInfo.mark.c[2], 1e-9) << c.what << ": the mark is derived again";
        EXPECT_EQ(read.pointKey, b.pointKey);
        EXPECT_EQ(read.useRelativeAntCal, c.relative);
        EXPECT_EQ(read.baseInfo.baseNumber, 7);
        EXPECT_EQ(read.baseInfo.physNumber, 9);
        EXPECT_TRUE(read.equipment.HasValue()) << "a loaded record always carries equipment";
        EXPECT_TRUE(read.isSameBase(b));

        zul_trace::CLogCapture log;
        EXPECT_FALSE(cursor.seekByRawMeas(hub + 100));
        EXPECT_EQ(Asserts(log, L"DezDbxGnssBSt"), 1u);
    }
}

TEST(BaseStStore, ABaseWithoutAntennaOrHeightReadsBackAndKeepsTheJobOpenable) {
    BaseJob j;
    TBaseSt b = Base(0.5, 0.3, 100.0);
    ASSERT_NE(j.store().createNow(b), 0);
    TBaseSt noHeight = Base(0.6, 0.3, 100.0);
    noHeight.baseInfo.phaseCenter.flags = TCoords::HasFirst | TCoords::HasSecond;
    ASSERT_NE(j.store().createNow(noHeight), 0);
    EXPECT_TRUE(j.isNull(L"select fkeyAntennaModel from tblCrdBaseSt where keyCrdBaseSt=1"));
    EXPECT_TRUE(j.isNull(L"select BaseNumId from tblCrdBaseSt where keyCrdBaseSt=2"));
    EXPECT_TRUE(j.isNull(L"select PhysNumId from tblCrdBaseSt where keyCrdBaseSt=2"));
    j.reopen();
    ASSERT_EQ(j.store().getCount(), 2);
    EXPECT_EQ(j.store().entries()[0].base.baseInfo.antennaModel, nullptr);
    EXPECT_EQ(j.store().entries()[1].base.baseInfo.baseNumber, 0);
    EXPECT_EQ(j.store().entries()[1].base.baseInfo.physNumber, -1);
}

TEST(BaseStStore, AFailedBaseRowTakesItsHubRowBack) {
    BaseJob j;
    TBaseSt b = Base(0.5, 0.3, 100.0);
    b.pointKey = 4711; // no such point: the schema refuses the row
    zul_trace::CLogCapture log;
    EXPECT_EQ(j.store().createNow(b), 0);
    EXPECT_EQ(j.rows(), 0);
    EXPECT_EQ(j.hubRows(), 0) << "no hub row of kind 1 without its base";
    EXPECT_EQ(j.store().getCount(), 0);
    EXPECT_EQ(j.conn().transaction_level(), 0);
}

TEST(BaseStStore, MergingHandsTheAntennaToTheSameBase) {
    BaseJob j;
    const auto* model = Standard();
    const TBaseSt bare = Base(0.5, 0.3, 100.0);
    const int key = j.store().findOrCreate(1000.0, bare);
    ASSERT_NE(key, 0);
    EXPECT_TRUE(j.isNull(L"select fkeyAntennaModel from tblCrdBaseSt"));

    TBaseSt withAntenna = Base(0.5, 0.3, 100.0, model, 1.5);
    withAntenna.antennaSerial = L"A1";
    EXPECT_EQ(j.store().findOrCreate(1001.0, withAntenna), key) << "the stored base takes the antenna";
    EXPECT_EQ(j.rows(), 1);
    EXPECT_FALSE(j.isNull(L"select fkeyAntennaModel from tblCrdBaseSt"));
    EXPECT_EQ(j.store().entries()[0].base.baseInfo.antennaModel, model);

    TBaseSt later = bare;
    EXPECT_EQ(j.store().mergeSame(later), 0);
    EXPECT_EQ(later.baseInfo.antennaModel, model) << "a later bare base receives the stored record";
    EXPECT_EQ(later.antennaSerial, CZulString(L"A1"));
}
