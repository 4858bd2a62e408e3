// Antenna models, the antenna stand-in, the base-station record and the GNSS raw records.
#include <cmath>
#include <map>
#include <vector>

#include "antenna/zul_antenna.h"
#include "jobstore/observations/Antennas.h"
#include "jobstore/observations/GnssRaw.h"
#include "jobstore/observations/RawMeas.h"
#include "obs_test_env.h"

using zul_text::CZulString;

namespace {
const zul_antenna::IAntennaModel* Model(const wchar_t* name) {
    return zul_antenna::getAntennaCollection().findByName(name);
}

// A model the catalogue does not hold, with a name and radius of the test's choice.
class OddModel : public zul_antenna::IAntennaModel {
public:
    OddModel(std::wstring name, double radius) : m_name(name.c_str()) { m_geometry.radius = radius; }
    const CZulString& getName() const override { return m_name; }
    const CZulString& getShortDescription() const override { return m_text; }
    const CZulString& getDescription() const override { return m_text; }
    const zul_antenna::TAntennaGeometry& getGeometry() const override { return m_geometry; }
    double getVerticalOffset(double) const override { return 0.0; }
    void phaseCenterToArp(const TCoords& p, TCoords& arp, double) const override { arp = p; }
    double getL1VerticalOffset() const override { return 0.0; }
    double getSlantRadius() const override { return m_geometry.radius; }
    bool slantToVertical(double s, double& v) const override { return v = s, true; }
    bool verticalToSlant(double v, double& s) const override { return s = v, true; }

private:
    CZulString m_name, m_text;
    zul_antenna::TAntennaGeometry m_geometry;
};

TCoords At(double lat, double lon, double h) {
    TCoords c;
    c.c[0] = lat;
    c.c[1] = lon;
    c.c[2] = h;
    return c;
}
} // namespace

TEST(AntennaStandIn, UnknownModelGeometryAndHeights) {
    const auto* unknown = Model(zul_antenna::codes::kUnknown);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->getRinexName(), CZulString(L"UNKNOWN"));
    const auto* standard = Model(zul_antenna::codes::kStandard);
    ASSERT_NE(standard, nullptr);
    const auto& g = standard->getGeometry();
    EXPECT_DOUBLE_EQ(standard->getVerticalOffset(0.0), g.cL1);
    EXPECT_DOUBLE_EQ(standard->getVerticalOffset(1227.6), g.cL2);
    EXPECT_GT(g.cL2, g.cL1);
    EXPECT_DOUBLE_EQ(g.radius, standard->getSlantRadius());

    TCoords arp;
    standard->phaseCenterToArp(At(1, 2, 10.0), arp, 0.25);
    EXPECT_DOUBLE_EQ(arp.c[2], 9.75);
    EXPECT_DOUBLE_EQ(arp.c[0], 1.0);

    AntennaHtInfo ht;
    ht.setAntModel(standard);
    ht.antennaHeightType = 1;
    ht.antennaHeight = std::hypot(1.5, g.radius);
    double vertical = 0.0;
    ASSERT_TRUE(ht.getVerticalHeight(vertical));
    EXPECT_NEAR(vertical, 1.5, 1e-12);
    ht.antennaHeight = g.radius / 2;
    EXPECT_FALSE(ht.getVerticalHeight(vertical)) << "a slant height inside the radius";
    ht.antennaHeightType = 0;
    ASSERT_TRUE(ht.getVerticalHeight(vertical));
    EXPECT_DOUBLE_EQ(vertical, g.radius / 2);
}

TEST(AntennaModels, RowsPerModelSerialAndOffset) {
    ObsJob j;
    CDezDbxAntennas antennas(&j.job);
    const auto* standard = Model(zul_antenna::codes::kStandard);
    const int first = antennas.findOrAdd(standard, L"", 0.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(antennas.findOrAdd(standard, L"", 0.0), first);
    const int serial = antennas.findOrAdd(standard, L"SN", 0.0);
    const int offset = antennas.findOrAdd(standard, L"", 0.1);
    EXPECT_EQ(serial, 2);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(j.scalar(L"select count(*) from tblAntennaModels"), 3);
    EXPECT_TRUE(j.isNull(L"select SerNum from tblAntennaModels where keyAntennaModel=1"));

    CZulString sn;
    double vert = -1.0;
    EXPECT_EQ(antennas.getModel(serial, sn, vert), standard);
    EXPECT_EQ(sn, CZulString(L"SN"));
    EXPECT_DOUBLE_EQ(vert, 0.0);

    zul_trace::CLogCapture log;
    EXPECT_EQ(antennas.getModel(99, sn, vert), Model(L"UNKNOWN"));
    EXPECT_TRUE(sn.IsEmpty());
    EXPECT_DOUBLE_EQ(vert, 0.0);
    EXPECT_GE(Asserts(log, L"DezDbxAntennas"), 1u);

    // Rows of the same combination written by other tools: the newest wins.
    ASSERT_TRUE(j.exec(L"insert into tblAntennaModels(keyAntennaModel, RinexName, SerNum, VertOffset) values (10, '" +
                       std::wstring(standard->getRinexName().c_str()) + L"', 'SN', 0.0)"));
    EXPECT_EQ(antennas.find(standard, L"SN", 0.0), 10);
    // A row the catalogue does not know still gives its serial number and offset.
    ASSERT_TRUE(
        j.exec(L"insert into tblAntennaModels(keyAntennaModel, RinexName, SerNum, VertOffset) values (11, "
               L"'NOT IN THE CATALOGUE', 'X7', 0.5)"));
    EXPECT_EQ(antennas.getModel(11, sn, vert), Model(L"UNKNOWN"));
    EXPECT_EQ(sn, CZulString(L"X7"));
    EXPECT_DOUBLE_EQ(vert, 0.5);
}

TEST(AntennaModels, RefusedModelsAddNoRow) {
    ObsJob j;
    CDezDbxAntennas antennas(&j.job);
    const OddModel fifty(std::wstring(50, L'A'), 0.1), fiftyOne(std::wstring(51, L'A'), 0.1), empty(L"", 0.1),
        negative(L"NEG", -0.1);
    struct Case {
        const zul_antenna::IAntennaModel* model;
        std::wstring serial;
        bool added;
    } cases[] = {{&fiftyOne, L"", false},
                 {&empty, L"", false},
                 {&negative, L"", false},
                 {&fifty, std::wstring(129, L'9'), false},
                 {&fifty, std::wstring(128, L'9'), true}};
    for (const auto& c : cases) EXPECT_EQ(antennas.add(c.model, c.serial.c_str(), 0.0) != 0, c.added);
    EXPECT_EQ(j.scalar(L"select count(*) from tblAntennaModels"), 1);
}

// Two stores of one job (GNSS raw and base stations keep one each) add in turn.
TEST(AntennaModels, StoresOfOneJobDoNotCollideOnKeys) {
    ObsJob j;
    CDezDbxAntennas gnss(&j.job), bases(&j.job);
    const auto* standard = Model(zul_antenna::codes::kStandard);
    EXPECT_EQ(gnss.add(standard, L"A", 0.0), 1);
    EXPECT_EQ(bases.add(standard, L"B", 0.0), 2);
    EXPECT_EQ(gnss.add(standard, L"C", 0.0), 3);
    EXPECT_EQ(j.scalar(L"select count(*) from tblAntennaModels"), 3);
}

TEST(BaseStation, NewRecordAndMountPoints) {
    TBaseSt base;
    EXPECT_TRUE(base.name.IsEmpty());
    EXPECT_EQ(base.mountPoint.ipPort, -1);
    EXPECT_EQ(base.baseInfo.baseNumber, 0);
    EXPECT_EQ(base.baseInfo.physNumber, 0);
    EXPECT_EQ(base.baseInfo.phaseCenter.flags, 0u);
    EXPECT_EQ(base.adjusted.flags, 7u);
    EXPECT_FALSE(base.equipment.HasValue());

    TNtripMountPoint good{L"MP1", L"10.0.0.1", 0};
    ASSERT_TRUE(base.setMountPoint(good));
    struct Case {
        TNtripMountPoint mp;
    } bad[] = {{{L"", L"10.0.0.1", 2101}}, {{L"MP2", L"", 2101}}, {{L"MP2", L"10.0.0.1", -1}}};
    for (const auto& c : bad) {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(base.setMountPoint(c.mp));
        EXPECT_EQ(Asserts(log, L"TBaseSt"), 1u);
        EXPECT_TRUE(base.mountPoint == good);
    }
}

TEST(BaseStation, SamenessTolerancesAndTexts) {
    TBaseSt a;
    a.baseInfo.phaseCenter = At(0.5, 0.3, 100.0);
    a.setUseRelativeAntCal(false);
    a.name = L"Base";
    struct Case {
        double dLat, dLon, dH;
        const wchar_t* name;
        bool same;
    } cases[] = {
        {4e-8, 0, 0, L"Base", false},  {2e-8, 0, 0, L"Base", true},  {0, 4e-8, 0, L"Base", false},
        {0, 0, 0.004, L"Base", false}, {0, 0, 0.003, L"Base", true}, {0, 0, 0, L"", true},
        {0, 0, 0, L"base", false},
    };
    for (const auto& c : cases) {
        TBaseSt b = a;
        b.baseInfo.phaseCenter = At(0.5 + c.dLat, 0.3 + c.dLon, 100.0 + c.dH);
        b.setUseRelativeAntCal(false);
        b.name = c.name;
        EXPECT_EQ(a.isSameBase(b), c.same) << c.dLat << " " << c.dLon << " " << c.dH;
    }

    TBaseSt withEquipment = a;
    TRawDataEquipment receiver;
    receiver.SerialNum = CZulString(L"111");
    withEquipment.equipment = receiver;
    EXPECT_TRUE(a.isSameBase(withEquipment)) << "equipment on one side only is not compared";
    TBaseSt other = withEquipment;
    receiver.SerialNum = CZulString(L"222");
    other.equipment = receiver;
    EXPECT_FALSE(withEquipment.isSameBase(other));
}

TEST(BaseStation, RelativeCalibrationOffsetsAndMerge) {
    TBaseSt base;
    base.baseInfo.set(At(0.5, 0.3, 100.0), nullptr, 100.0, 3, 4);
    EXPECT_DOUBLE_EQ(base.baseInfo.mark.c[2], 0.0);
    EXPECT_DOUBLE_EQ(base.baseInfo.arp.c[2], 100.0);
    EXPECT_DOUBLE_EQ(base.getArpAntennaHeight(), 100.0);
    base.setUseRelativeAntCal(true);
    EXPECT_DOUBLE_EQ(base.adjusted.c[2], 99.9812);
    EXPECT_DOUBLE_EQ(base.getArpAntennaHeight(), 99.9812);
    base.setUseRelativeAntCal(true);
    EXPECT_DOUBLE_EQ(base.adjusted.c[2], 99.9812);
    base.setUseRelativeAntCal(false);
    EXPECT_DOUBLE_EQ(base.adjusted.c[2], 100.0);

    const auto* standard = Model(zul_antenna::codes::kStandard);
    TBaseInfo info;
    info.set(At(0.5, 0.3, 100.0), standard, 1.8, 1, 2);
    EXPECT_DOUBLE_EQ(info.arp.c[2], 100.0 - standard->getVerticalOffset(0.0));
    EXPECT_DOUBLE_EQ(info.mark.c[2], 98.2);

    base.setKnownPointOffsets(12, At(1, 1, 1), 0, 0.5, 0.5, 0.5);
    EXPECT_EQ(base.knownPointKey, 0);
    EXPECT_EQ(base.gnssRawKeyForKnownPoint, 0);
    EXPECT_TRUE(base.hasZeroOffsets());
    base.setKnownPointOffsets(12, At(1, 1, 1), 7, 0.5, 0.25, 0.0);
    EXPECT_DOUBLE_EQ(base.offsets.c[1], 0.75);

    TBaseSt stored;
    stored.offsets.c[0] = 1e-13;
    TBaseSt live = base;
    live.mergeStored(stored);
    EXPECT_DOUBLE_EQ(live.offsets.c[1], 0.75) << "zero offsets keep the live ones";
    stored.offsets.c[0] = 2e-12;
    live.mergeStored(stored);
    EXPECT_DOUBLE_EQ(live.offsets.c[0], 2e-12);
    EXPECT_EQ(live.knownPointKey, 12) << "zero keys keep the live ones";
}

TEST(GnssRaw, CorrelationsStoredAsPercentAndDecoded) {
    struct Case {
        double xy;
        bool stored;
        int code;
        double decoded;
    } cases[] = {{-1.8, true, 158, -1.8},
                 {6.0, true, 100, 6.0},
                 {-6.0, true, 228, -6.0},
                 {0.0, true, 0, 0.0},
                 {6.1, false, 0, 0.0}};
    for (const auto& c : cases) {
        const double cov[6] = {4.0, 9.0, 1.0, c.xy, 0.0, 0.0};
        EXPECT_EQ(isValidGnssCovariance(cov), c.stored);
        DezDb_tblCrdGnssRaw_row row;
        zul_trace::CLogCapture log;
        encodeGnssCovariance(cov, row);
        EXPECT_EQ(Asserts(log, L"DezDbxGnss"), c.stored ? 0u : 1u);
        if (c.stored) {
            EXPECT_EQ(row[DezDb_tblCrdGnssRaw_row::colXY].getInt(), c.code) << c.xy;
        } else {
            for (int col = DezDb_tblCrdGnssRaw_row::colXX; col <= DezDb_tblCrdGnssRaw_row::colYZ; ++col)
                EXPECT_TRUE(row[col].isNull());
        }
        double back[6];
        decodeGnssCovariance(row, back);
        EXPECT_NEAR(back[3], c.decoded, 1e-12) << c.xy;
    }
    DezDb_tblCrdGnssRaw_row raw;
    raw[DezDb_tblCrdGnssRaw_row::colXX].setDouble(4.0);
    raw[DezDb_tblCrdGnssRaw_row::colYY].setDouble(9.0);
    raw[DezDb_tblCrdGnssRaw_row::colXY].setInt(128);
    double back[6];
    decodeGnssCovariance(raw, back);
    EXPECT_NEAR(back[3], 6.0 * 1.28, 1e-12) << "128 is read as +128 percent";
    EXPECT_EQ(std::wstring(gnssSolutionTypeName(132)), L"ST_PHASEDIFFIXED_LUMORA");
    EXPECT_EQ(std::wstring(gnssSolutionTypeName(5)), L"N/A");
}

TEST(GnssRaw, StatementTexts) {
    EXPECT_EQ(GnssRawSql(EGnssRawSql::UpdateAntenna),
              CZulString(L"UPDATE tblCrdGnssRaw SET fkeyAntennaModel=?,TargetAntHeight=?,AntennaSlant=? WHERE "
                         L"(fkeyCrdRawMeas)=(?);"));
    EXPECT_EQ(GnssRawSql(EGnssRawSql::SelectHeadersByCategoryAndSession),
              CZulString(L"SELECT keyCrdRawMeas,MeasType,MeasExtraType,SecondsFrom1970,TimeSystem,fkeyObsSession,"
                         L"RawNote,DepthSounder FROM tblCrdRawMeas WHERE ((MeasType)=(?))AND((fkeyObsSession)=(?)) "
                         L"ORDER BY keyCrdRawMeas;"));
    EXPECT_EQ(GnssRawSql(EGnssRawSql::InsertTilt),
              CZulString(L"INSERT INTO tblRawTilt(fkeyCrdGnssRaw,TiltX,SigmaX,TiltY,SigmaY,Heading,SigmaA,"
                         L"Interference,Flag) VALUES (?,?,?,?,?,?,?,?,?);"));
}

// A GNSS observation written as hub row, GNSS row and tilt row, read back from the table.
TEST(GnssRaw, RowsAsStored) {
    ObsJob j;
    ASSERT_TRUE(j.exec(L"insert into tblStations(Name) values ('R')"));
    const int station = j.scalar(L"select max(keyStation) from tblStations");
    CDezDbxAntennas antennas(&j.job);
    const int antenna = antennas.findOrAdd(Model(zul_antenna::codes::kStandard), L"", 0.0);
    ASSERT_GT(antenna, 0);

    struct Case {
        double xx;
        int epochs;
        uint8_t tiltFlags;
        bool mark;
        int flag;
    } cases[] = {{4.0, 4, 3, true, 515}, {0.0, 1, 3, false, 3}};
    std::unique_ptr<zul_job::CDbQuery> header;
    for (const auto& c : cases) {
        VezRawDataRec data;
        data.NumOfEpochs = c.epochs;
        data.SolutionType = ST_PHASEDIFFIXED_LUMORA;
        data.HDop = 0.7;
        data.VDop = 1.1;
        data.vezSats = 9;
        data.sbasSats = 2;
        const double cov[6] = {c.xx, 9.0, 1.0, -1.8, 0.0, 0.0};
        std::copy(cov, cov + 6, data.covariance);
        data.tilt.flags = c.tiltFlags;
        data.tilt.TiltX = 0.5f;

        DezDb_tblCrdGnssRaw_row row;
        row[DezDb_tblCrdGnssRaw_row::colRoverStation].setInt(station);
        row[DezDb_tblCrdGnssRaw_row::colAntennaModel].setInt(antenna);
        row[DezDb_tblCrdGnssRaw_row::colSolutionType].setInt(data.SolutionType);
        for (int col : {DezDb_tblCrdGnssRaw_row::colDLat, DezDb_tblCrdGnssRaw_row::colDLon,
                        DezDb_tblCrdGnssRaw_row::colDHgt, DezDb_tblCrdGnssRaw_row::colTargetAntHeight})
            row[col].setDouble(0.5);
        row[DezDb_tblCrdGnssRaw_row::colAntennaSlant].setInt(0);
        fillGnssQuality(data, row);
        int gnssKey = 0;
        DezDb_tblCrdRawMeas_row hub;
        const int hubKey = WriteRawMeasWithDetail(
            j.job, header, hub, ERawMeasShotGnssTopo, 1700000000.0, 1, 0, 0.0, false, [&](int key) {
                row[DezDb_tblCrdGnssRaw_row::colCrdRawMeas].setInt(key);
                DbCommonTypes::CFieldValues values(26);
                for (int i = 0; i < 26; ++i) values[i].assign(row[i + 1]);
                zul_job::CDbTextQuery insert(j.conn(), GnssRawSql(EGnssRawSql::InsertGnssRow));
                if (!insert.insertRow(values, &gnssKey) || !gnssKey) return false;
                DezDb_tblRawTilt_row tilt;
                fillGnssTiltRow(gnssKey, data.tilt, c.mark, tilt);
                return zul_job::CDbTextQuery(j.conn(), GnssRawSql(EGnssRawSql::InsertTilt)).insertRow(tilt, nullptr);
            });
        ASSERT_GT(hubKey, 0);
        const std::wstring where = L" from tblCrdGnssRaw where keyCrdGnssRaw=" + std::to_wstring(gnssKey);
        if (c.xx > 0) {
            EXPECT_EQ(j.scalar(L"select xy" + where), 158);
            EXPECT_DOUBLE_EQ(j.real(L"select HDop" + where), 1.4);
            EXPECT_DOUBLE_EQ(j.real(L"select VDop" + where), 2.2);
        } else {
            EXPECT_EQ(j.scalar(L"select count(*)" + where +
                               L" and xx is null and yy is null and zz is null and xy is null and xz is null and yz "
                               L"is null"),
                      1);
            EXPECT_DOUBLE_EQ(j.real(L"select HDop" + where), 0.7);
        }
        EXPECT_EQ(j.scalar(L"select SolutionType" + where), 132);
        EXPECT_EQ(j.scalar(L"select NumOfSbasSats" + where), 2);
        EXPECT_EQ(j.scalar(L"select fkeyCrdRawMeas" + where), hubKey);
        EXPECT_EQ(j.scalar(L"select Flag from tblRawTilt where fkeyCrdGnssRaw=" + std::to_wstring(gnssKey)), c.flag);
    }
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdGnssRaw"), 2);

    // A GNSS row the schema refuses (no such rover station) leaves no hub row behind.
    const int hubsBefore = j.scalar(L"select count(*) from tblCrdRawMeas");
    DezDb_tblCrdRawMeas_row hub;
    EXPECT_EQ(
        WriteRawMeasWithDetail(
            j.job, header, hub, ERawMeasShotGnssTopo, 1.0, 1, 0, 0.0, false,
            [&](int key) {
                DbCommonTypes::CFieldValues values(26);
                for (int i = 0; i < 26; ++i) values[i].setInt(0);
                values[0].setInt(station + 100);
                values[1].setNull();
                values[5].setInt(antenna);
                values[16].setInt(key);
                int k = 0;
                return zul_job::CDbTextQuery(j.conn(), GnssRawSql(EGnssRawSql::InsertGnssRow)).insertRow(values, &k);
            }),
        0);
    EXPECT_EQ(j.scalar(L"select count(*) from tblCrdRawMeas"), hubsBefore);
}

TEST(GnssRaw, HybridRoversStandOnThePointOfTheStationBefore) {
    struct Station {
        const wchar_t* name;
        int point;
    };
    // Stations 1 to 6 of a job: 2 and 3 a hybrid pair, 5 named, 6 on another point than 5.
    const std::map<int, Station> stations{{1, {L"", 4}},  {2, {L"P", 7}}, {3, {L"", 7}},
                                          {4, {L"Q", 0}}, {5, {L"", 0}},  {6, {L"", 9}}};
    StationLookup lookup = [&](int key, CZulString& name, int& point) {
        auto at = stations.find(key);
        if (at == stations.end()) return false;
        name = at->second.name;
        point = at->second.point;
        return true;
    };
    std::vector<int> hybrid;
    for (int rover = 0; rover <= 8; ++rover)
        if (isHybridGnssRover(rover, lookup)) hybrid.push_back(rover);
    EXPECT_EQ(hybrid, std::vector<int>{3});
    // Station 1 is never hybrid, even with a nameless station 0 on its point.
    StationLookup withZero = [&](int key, CZulString& name, int& point) {
        name = L"";
        point = 4;
        return key == 0 || key == 1;
    };
    EXPECT_FALSE(isHybridGnssRover(1, withZero));
    EXPECT_FALSE(isHybridGnssRover(3, nullptr));
}

TEST(BaseStation, OffsetsRecomputedAndApplied) {
    TBaseSt base;
    base.baseInfo.phaseCenter = At(10.0, 20.0, 30.0);
    base.setUseRelativeAntCal(true);
    base.setKnownPointOffsets(3, At(11.0, 21.0, 31.0), 4, 10.5, 20.5, 30.5);
    base.recomputeKnownPointOffsets(At(11.0, 21.0, 31.0), 0.25, 0.5, 0.75);
    EXPECT_DOUBLE_EQ(base.offsets.c[0], 0.75);
    EXPECT_DOUBLE_EQ(base.offsets.c[1], 0.5);
    EXPECT_NEAR(base.offsets.c[2], 1.0188 - 0.75, 1e-12);
    TCoords out = At(1, 1, 1);
    out.flags = 3;
    base.applyOffsetsAndRelativeCal(At(1, 1, 1), out);
    EXPECT_DOUBLE_EQ(out.c[0], 1.75);
    EXPECT_NEAR(out.c[2], 1.25, 1e-12);
    EXPECT_EQ(out.flags, 3u) << "flags of the output stay";

    TBaseSt unset;
    zul_trace::CLogCapture log;
    unset.recomputeKnownPointOffsets(At(1, 1, 1), 0, 0, 0);
    EXPECT_EQ(Asserts(log, L"TBaseSt"), 1u);
    EXPECT_TRUE(unset.hasZeroOffsets());
}
