// Raw positions of an export carry the observation that defined their point.
#include <cmath>

#include "provider_test_env.h"

#include "antenna/zul_antenna.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/observations/BaseStStore.h"
#include "jobstore/observations/GnssStore.h"
#include "jobstore/observations/RawMeas.h"
#include "jobstore/points/PointCache.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "zultest/zulsql.h"

using namespace provider_test;

namespace {

constexpr double kGnssTime = 1.7e9;
constexpr double kShotTime = 1.6e9;
constexpr double kStationTime = 1.5e9;

class PositionDetailsTest : public ProviderJobTest {
protected:
    // G is measured by GNSS, T by a total-station shot, S has its station row only.
    void SetUp() override {
        ProviderJobTest::SetUp();
        settings.AddDataType(IEDT_POINTS);
        makeProvider();
        CIEDataset& dataset = importDataset();
        for (const wchar_t* name : {L"G", L"T", L"S"}) dataset.AddObject(Point(name, 10.0, 20.0, 3.0));
        ASSERT_EQ(impl().importIntoJob(), IE_SUCCESS);
        ASSERT_TRUE(exec(L"update tblSoPoints set Type=32, StationType=5"));
        ASSERT_TRUE(exec(L"update tblStations set StationType=5, SecondsFrom1970=" + std::to_wstring(kStationTime)));
        addGnss(station(L"G"));
        addShot(station(L"T"));
        job->getLayers()->getPointCache()->Clear();
        ASSERT_EQ(job->getLayers()->getPointCache()->GetCount(), 3);
        settings = TIESettings();
        settings.AddDataType(IEDT_POINTS);
        run.operationType = 0;
        run.pointsType = 0;
    }

    bool exec(const std::wstring& sql) { return job->getConnection()->execute_query(CZulString(sql.c_str())); }
    int station(const std::wstring& name) {
        return zultest::Scalar(*job->getConnection(), L"select fkeyStationDef from tblSoPoints where Name='" + name + L"'");
    }
    void addGnss(int rover) {
        TRawDataEquipment receiver;
        receiver.ObsType = 1;
        receiver.ModelName = CZulString(L"R9");
        ASSERT_TRUE(job->startObsSession(receiver));
        ASSERT_TRUE(job->writeSessionInfo(false));
        height.setAntModel(zul_antenna::getAntennaCollection().findByName(zul_antenna::codes::kStandard));
        height.antennaHeight = 1.8;
        height.adapterHeight = 0.1;
        VezRawObsRec o;
        o.roverStationId = rover;
        o.obsDuration = 5;
        o.antennaHeight = &height;
        o.data.SecondsFrom1970 = kGnssTime;
        o.data.DLat = 0.25;
        o.data.DLon = -0.5;
        o.data.DHgt = 2.0;
        o.data.NumOfEpochs = 1;
        o.data.HDop = 3.0;
        o.data.VDop = 4.0;
        o.data.vezSats = 9;
        o.data.glonassSats = 6;
        o.data.SolutionType = ST_PHASEDIFFIXED_LUMORA;
        const double cov[6] = {4e-4, 9e-4, 1e-3, 1e-4, 0.0, -2e-4};
        for (int i = 0; i < 6; ++i) o.data.covariance[i] = cov[i];
        TCoords phaseCenter;
        phaseCenter.c[0] = 0.5;
        phaseCenter.c[1] = 0.3;
        phaseCenter.c[2] = 100.0;
        o.data.baseStation.name = CZulString(L"BASE1");
        o.data.baseStation.baseInfo.set(phaseCenter, height.getAntModel(), 1.5, 7, -1);
        CDezDbxGnssWriter writer(job);
        ASSERT_TRUE(writer.add(o, 2.5, true));
    }
    void addShot(int target) {
        std::unique_ptr<zul_job::CDbQuery> insert;
        auto& c = *job->getConnection();
        const int occHub = InsertRawMeasRecord(insert, c, ERawMeasShotTsOccupation, kShotTime - 60.0, 0, 0);
        ASSERT_TRUE(exec(L"insert into tblTsOccups(fkeySoPoint, fkeyCrdRawMeas) values ((select keySoPoint from "
                         L"tblSoPoints where Name='S'), " + std::to_wstring(occHub) + L")"));
        const int hub = InsertRawMeasRecord(insert, c, ERawMeasShotTsSideShot, kShotTime, 0, 0);
        ASSERT_TRUE(exec(L"insert into tblTsShots(fkeyTsOccupations, fkeyTargetStation, fkeyCrdRawMeas, "
                         L"TargetAntHeight) values ((select max(keyTsOccupations) from tblTsOccups), " +
                         std::to_wstring(target) + L", " + std::to_wstring(hub) + L", 1.65)"));
    }

    CIEDataset* exportRaw(std::vector<int> columns, uint64_t extra = 0) {
        run.customColumnIds = std::move(columns);
        GUID guid{};
        guid.Data1 = 0x4242;
        format = std::make_unique<CIEFormat>(&guid, L"Raw (*.txt)", 2, L"nowriter", L"noreader", L"Raw", L".txt",
                                             L"Raw (*.txt)|", 0, 0, uint64_t{1} << IEDT_POINTS, 0, 0,
                                             (uint64_t{1} << IEFP_RAW_POINTS_ARE_USED_EXP) | extra);
        provider.reset();
        loader = std::make_unique<CIEParsersLoader>();
        status = RecordingStatus();
        provider = std::make_unique<SOProvider>(job->getLayers()->getPointCache().get(), &run, nullptr, format.get(),
                                                loader.get());
        provider->setStatus(&status);
        provider->run(nullptr, &ui);
        CIEData* data = loader->GetData();
        return data && data->GetDatasetCount() ? data->GetDataset(0) : nullptr;
    }
    static const CIEGPSPosition* Find(CIEDataset& dataset, const wchar_t* name) {
        return dynamic_cast<const CIEGPSPosition*>(dataset.FindObject(name, IEOK_GPS_POSITION));
    }

    AntennaHtInfo height;
    std::unique_ptr<CIEFormat> format;
};

TEST_F(PositionDetailsTest, EachPositionCarriesItsDefiningObservation) {
    CIEDataset* dataset = exportRaw({5, 26});
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(dataset->GetObjectCount(), 3);

    const CIEGPSPosition* g = Find(*dataset, L"G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetRawDataType(), IIERawDataInterface::RDT_GNSS);
    EXPECT_EQ(g->GetTime().GetTime(), static_cast<zul_util::zul_time64_t>(kGnssTime));
    EXPECT_DOUBLE_EQ(g->GetDepth(), 2.5);
    EXPECT_DOUBLE_EQ(g->GetAntennaHeight(), 1.9); // vertical height plus the adapter
    EXPECT_EQ(g->GetSolutionType(), CIEGPSPosition::SOL_FIXED_LUMORA);
    EXPECT_EQ(g->GetEpochs(), 1);
    EXPECT_DOUBLE_EQ(g->GetDops().hdop, 3.0);
    EXPECT_DOUBLE_EQ(g->GetDops().vdop, 4.0);
    EXPECT_DOUBLE_EQ(g->GetDops().pdop, 5.0);
    EXPECT_EQ(g->GetSatelliteCount(CIEGPSPosition::SAT_VEZ), 9);
    EXPECT_EQ(g->GetSatelliteCount(CIEGPSPosition::SAT_GLONASS), 6);
    EXPECT_EQ(g->GetDuration(), 5);
    const TIEGPSCovariance& cov = g->GetVectorCovariance();
    EXPECT_DOUBLE_EQ(cov.values[TIEGPSCovariance::XX], 4e-4);
    EXPECT_DOUBLE_EQ(cov.values[TIEGPSCovariance::YY], 9e-4);
    EXPECT_DOUBLE_EQ(cov.values[TIEGPSCovariance::ZZ], 1e-3);
    // The base goes only with a station-id column.
    EXPECT_EQ(g->GetBase(), nullptr);

    const CIEGPSPosition* t = Find(*dataset, L"T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetRawDataType(), IIERawDataInterface::RDT_TOTAL_STATION);
    EXPECT_EQ(t->GetTime().GetTime(), static_cast<zul_util::zul_time64_t>(kShotTime));
    EXPECT_DOUBLE_EQ(t->GetAntennaHeight(), 1.65);
    EXPECT_EQ(t->GetSolutionType(), CIEGPSPosition::SOL_NO_SOLUTION);

    const CIEGPSPosition* s = Find(*dataset, L"S");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetRawDataType(), 4);
    EXPECT_EQ(s->GetTime().GetTime(), static_cast<zul_util::zul_time64_t>(kStationTime));
}

TEST_F(PositionDetailsTest, WithoutTheColumnsNoDepthOrAntennaHeight) {
    CIEDataset* dataset = exportRaw({});
    ASSERT_NE(dataset, nullptr);
    const CIEGPSPosition* g = Find(*dataset, L"G");
    ASSERT_NE(g, nullptr);
    EXPECT_DOUBLE_EQ(g->GetDepth(), 0.0);
    EXPECT_DOUBLE_EQ(g->GetAntennaHeight(), 0.0);
    EXPECT_EQ(g->GetSolutionType(), CIEGPSPosition::SOL_FIXED_LUMORA);
    const CIEGPSPosition* t = Find(*dataset, L"T");
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->GetAntennaHeight(), 0.0);
}

TEST_F(PositionDetailsTest, WithTheStationIdColumnTheBaseComesAlong) {
    CIEDataset* dataset = exportRaw({130});
    ASSERT_NE(dataset, nullptr);
    const CIEGPSPosition* g = Find(*dataset, L"G");
    ASSERT_NE(g, nullptr);
    const CIEGPSBase* base = g->GetBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Narrow(base->GetName()), "BASE1");
    EXPECT_EQ(base->GetStation().GetStatus(), 0x10u);
    EXPECT_DOUBLE_EQ(base->GetStation().x, 0.5);
    EXPECT_DOUBLE_EQ(base->GetStation().y, 0.3);
    EXPECT_DOUBLE_EQ(base->GetStation().z, 100.0);
    // The height to the antenna reference point, as the job's base store keeps it.
    ASSERT_EQ(job->getGnssBaseStations()->getCount(), 1);
    const double arpHeight = job->getGnssBaseStations()->entries()[0].base.getArpAntennaHeight();
    EXPECT_GT(std::fabs(arpHeight - 1.5), 0.01); // the antenna's offset lies between the two
    EXPECT_DOUBLE_EQ(base->GetAntennaHeight(), arpHeight);
    EXPECT_EQ(Find(*dataset, L"T")->GetBase(), nullptr);
    // The fresh job has no projection: the base has no place in the working system.
    EXPECT_EQ(base->GetReferencePosition(), nullptr);
}

TEST_F(PositionDetailsTest, ABaseWithoutPlaneCoordinatesStaysOutWhenTheFormatWantsThem) {
    CIEDataset* dataset = exportRaw({130}, uint64_t{1} << IEFP_PLANE_COORDS_FOR_VEZ_POINTS_EXP);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(dataset->GetObjectCount(), 3);
    const CIEGPSPosition* g = Find(*dataset, L"G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetBase(), nullptr);
    EXPECT_EQ(g->GetSolutionType(), CIEGPSPosition::SOL_FIXED_LUMORA);
}

TEST_F(PositionDetailsTest, NullEpochCountGoesOutAsMinusOne) {
    ASSERT_TRUE(exec(L"update tblCrdGnssRaw set NumOfEpochs=NULL"));
    CIEDataset* dataset = exportRaw({});
    ASSERT_NE(dataset, nullptr);
    const CIEGPSPosition* g = Find(*dataset, L"G");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetEpochs(), -1);
}

TEST_F(PositionDetailsTest, BaseFormatSwitchesShapeTheBasePosition) {
    ASSERT_EQ(job->getGnssBaseStations()->getCount(), 1);
    const TBaseInfo info = job->getGnssBaseStations()->entries()[0].base.baseInfo;
    // The antenna stands above the phase centre's mark: the two positions differ in height.
    ASSERT_GT(std::fabs(info.arp.c[2] - 100.0), 0.01);
    struct Case {
        EIEFormatParameter flag;
        const char* label;
    };
    for (const Case& c : {Case{IEFP_ARP_HEIGHT_IS_USED_IN_VEZ_RAW_DATA_EXP, "arp"},
                          Case{IEFP_XYZ_COORDS_IN_VEZ_RAW_DATA_EXP, "xyz"}}) {
        SCOPED_TRACE(c.label);
        CIEDataset* dataset = exportRaw({130}, uint64_t{1} << c.flag);
        ASSERT_NE(dataset, nullptr);
        const CIEGPSPosition* g = Find(*dataset, L"G");
        ASSERT_NE(g, nullptr);
        const CIEGPSBase* base = g->GetBase();
        ASSERT_NE(base, nullptr);
        const CIEStation& at = base->GetStation();
        if (c.flag == IEFP_ARP_HEIGHT_IS_USED_IN_VEZ_RAW_DATA_EXP) {
            EXPECT_DOUBLE_EQ(at.x, info.arp.c[0]);
            EXPECT_DOUBLE_EQ(at.y, info.arp.c[1]);
            EXPECT_DOUBLE_EQ(at.z, info.arp.c[2]);
            EXPECT_EQ(base->GetReferenceXYZ(), nullptr);
        } else {
            EXPECT_DOUBLE_EQ(at.z, 100.0);
            const CIEPosition3D* xyz = base->GetReferenceXYZ();
            ASSERT_NE(xyz, nullptr);
            // WGS84 by hand: lat 0.5, lon 0.3 degrees, 100 m.
            const double a = 6378137.0, f = 1.0 / 298.257223563, e2 = f * (2.0 - f);
            const double lat = 0.5 * M_PI / 180.0, lon = 0.3 * M_PI / 180.0;
            const double n = a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
            EXPECT_NEAR(xyz->x, (n + 100.0) * std::cos(lat) * std::cos(lon), 1e-6);
            EXPECT_NEAR(xyz->y, (n + 100.0) * std::cos(lat) * std::sin(lon), 1e-6);
            EXPECT_NEAR(xyz->z, (n * (1.0 - e2) + 100.0) * std::sin(lat), 1e-6);
        }
    }
    // Without the switches neither comes along.
    CIEDataset* plain = exportRaw({130});
    ASSERT_NE(plain, nullptr);
    const CIEGPSBase* base = Find(*plain, L"G")->GetBase();
    ASSERT_NE(base, nullptr);
    EXPECT_DOUBLE_EQ(base->GetStation().z, 100.0);
    EXPECT_EQ(base->GetReferenceXYZ(), nullptr);
}

TEST_F(PositionDetailsTest, NezCovarianceIsTheXyzOneTurnedAtTheStation) {
    // A pure Z variance splits between north and up by the latitude alone.
    ASSERT_TRUE(exec(L"update tblCrdGnssRaw set xx=0, yy=0, zz=0.01, xy=0, xz=0, yz=0"));
    // G is given WGS84 coordinates in a job with a projection, so it has a place in both.
    ASSERT_TRUE(job->getDatasets()->setGridDefinition(L"WGS84", L"UTM32N", nullptr));
    const Jox::CCsxEntry* entry = job->getDatasets()->GetDefaultSystem();
    ASSERT_NE(entry, nullptr);
    const int wgs84 = entry->id;
    ASSERT_GT(wgs84, 0);
    ASSERT_TRUE(exec(L"update tblStations set fkeyDataset=" + std::to_wstring(wgs84) +
                     L" where keyStation=" + std::to_wstring(station(L"G"))));
    ASSERT_TRUE(exec(L"update tblSoPoints set fkeyDataset=" + std::to_wstring(wgs84) + L" where Name='G'"));
    job->getLayers()->getPointCache()->Clear();
    const Jox::CCachedPointPtr point = job->getLayers()->getPointCache()->FindByName(CZulString(L"G"));
    ASSERT_NE(point, nullptr);
    const double lat = point->GetPointCoords()[0] * M_PI / 180.0;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        CIEDataset* dataset = exportRaw({}, on ? uint64_t{1} << IEFP_NEZ_COV_MATRIX_IN_VEZ_RAW_DATA_EXP : 0);
        ASSERT_NE(dataset, nullptr);
        const CIEGPSPosition* g = Find(*dataset, L"G");
        ASSERT_NE(g, nullptr);
        const double* nez = g->GetPositionCovariance().values;
        const double zz = on ? 0.01 : 0.0;
        EXPECT_NEAR(nez[TIEGPSCovariance::XX], zz * std::cos(lat) * std::cos(lat), 1e-15);
        EXPECT_NEAR(nez[TIEGPSCovariance::YY], 0.0, 1e-15);
        EXPECT_NEAR(nez[TIEGPSCovariance::ZZ], zz * std::sin(lat) * std::sin(lat), 1e-15);
        EXPECT_NEAR(nez[TIEGPSCovariance::XZ], zz * std::cos(lat) * std::sin(lat), 1e-15);
        EXPECT_NEAR(nez[TIEGPSCovariance::XY], 0.0, 1e-15);
        EXPECT_NEAR(nez[TIEGPSCovariance::YZ], 0.0, 1e-15);
        EXPECT_DOUBLE_EQ(g->GetVectorCovariance().values[TIEGPSCovariance::ZZ], 0.01);
    }
}

} // namespace
