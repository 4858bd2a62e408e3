#include "jobstore/observations/GnssStore.h"

#include <set>

#include "ObsSql.h"
#include "antenna/zul_antenna.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/observations/Antennas.h"
#include "jobstore/observations/BaseStStore.h"
#include "jobstore/points/PointTables.h"

using zul_job::CDbCondition;
using zul_job::CDbOperand;
using zul_job::CDbTableCursor;
using zul_job::CDbTextQuery;
using zul_text::CZulString;
using Row = DezDb_tblCrdGnssRaw_row;
using Hub = DezDb_tblCrdRawMeas_row;
using Shot = DezDb_tblTsShots_row;

namespace {
constexpr const char* kSource = "DezDbxGnss";
const std::vector<int> kAntennaColumns{Row::colAntennaModel, Row::colTargetAntHeight, Row::colAntennaSlant};

std::unique_ptr<CDbTextQuery> AntennaUpdate(SQLite::CDbConnection& c) {
    return std::make_unique<CDbTextQuery>(c, GnssRawSql(EGnssRawSql::UpdateAntenna),
                                          CDbCondition::equals(L"fkeyCrdRawMeas"), 3);
}

// Writes the antenna columns of the GNSS row of a hub row; true only when one row changed.
bool WriteAntenna(CDbTextQuery& update, SQLite::CDbConnection& c, const DbCommonTypes::CFieldValues& row) {
    int hub = 0;
    unsigned changed = 0;
    return zul_obs::ReadInt(row, Row::colCrdRawMeas, hub) &&
           zul_obs::UpdateCountingChanges(update, c, row, kAntennaColumns, hub, changed) && changed == 1;
}
} // namespace

CDezDbxGnss::CDezDbxGnss(VeltraJob* job) : m_antennas(std::make_shared<CDezDbxAntennas>(job)), m_job(job) {}

CDezDbxGnss::~CDezDbxGnss() {
    m_lookup.reset();
    m_antennaUpdate.reset();
    m_headerCursor.reset();
}

SQLite::CDbConnection* CDezDbxGnss::connection() { return zul_obs::JobConnection(m_job, kSource, __LINE__); }

bool CDezDbxGnss::loadByRawMeasId(int rawMeasKey) {
    SQLite::CDbConnection* c = connection();
    if (!c) return false;
    if (m_lookup && m_lookupByStation) {
        zul_AssertFailed(kSource, __LINE__, L"a station lookup store asked by hub row");
        return false;
    }
    if (!m_lookup)
        m_lookup = std::make_unique<CDbTableCursor>(*c, GnssRawTableDef(), CDbCondition::equals(L"fkeyCrdRawMeas"));
    Row row;
    if (!zul_obs::FetchById(*m_lookup, rawMeasKey, row)) {
        CZulString what;
        what.Format(L"no GNSS observation of hub row %d", rawMeasKey);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
        return false;
    }
    m_row = row;
    return true;
}

bool CDezDbxGnss::loadByRoverStation(int stationKey) {
    SQLite::CDbConnection* c = connection();
    if (!c) return false;
    if (m_lookup && !m_lookupByStation) {
        zul_AssertFailed(kSource, __LINE__, L"a hub-row lookup store asked by station");
        return false;
    }
    if (!m_lookup) {
        m_lookup = std::make_unique<CDbTableCursor>(*c, GnssRawTableDef(), CDbCondition::equals(L"fkeyRoverStation"));
        m_lookupByStation = true;
    }
    if (m_lookup->isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"station lookup still open");
        m_lookup->close();
    }
    if (!m_lookup->openForId(stationKey)) {
        zul_AssertFailed(kSource, __LINE__, L"station lookup does not run");
        return false;
    }
    if (m_lookup->isEof()) {
        m_lookup->close();
        return false;
    }
    Row row;
    const bool loaded = m_lookup->statement().iterator().load_row(row);
    if (loaded) m_row = row;
    else zul_AssertFailed(kSource, __LINE__, L"GNSS row not readable");
    if (m_lookup->moveToNext() && !m_lookup->isEof()) {
        CZulString what;
        what.Format(L"station %d has more than one GNSS observation", stationKey);
        zul_AssertFailed(kSource, __LINE__, what.c_str());
    }
    m_lookup->close();
    return loaded;
}

int CDezDbxGnss::getId() { return zul_obs::ReadKeyTraced(m_row, Row::colKey, kSource, __LINE__); }
int CDezDbxGnss::getRoverStationId() { return zul_obs::ReadKeyTraced(m_row, Row::colRoverStation, kSource, __LINE__); }
int CDezDbxGnss::getRawMeasId() { return zul_obs::ReadKeyTraced(m_row, Row::colCrdRawMeas, kSource, __LINE__); }

int CDezDbxGnss::getBaseStationId() {
    int key = 0;
    if (!zul_obs::ReadIntOr(m_row, Row::colBaseStation, 0, key)) zul_AssertFailed(kSource, __LINE__);
    return key;
}

bool CDezDbxGnss::getPosition(double& dLat, double& dLon, double& dHgt) {
    dLat = dLon = dHgt = 0.0;
    return zul_obs::ReadDouble(m_row, Row::colDLat, dLat) && zul_obs::ReadDouble(m_row, Row::colDLon, dLon) &&
           zul_obs::ReadDouble(m_row, Row::colDHgt, dHgt);
}

int CDezDbxGnss::count(int column) {
    int value = -1;
    return zul_obs::ReadIntOr(m_row, column, -1, value) ? value : -1;
}

int CDezDbxGnss::getNumOfEpochs() { return count(Row::colNumOfEpochs); }

double CDezDbxGnss::getHDop() {
    zul_core::nullable<double> v;
    return zul_obs::ReadOpt(m_row, Row::colHDop, v) ? v.ValueOr(0.0) : 0.0;
}

double CDezDbxGnss::getVDop() {
    zul_core::nullable<double> v;
    return zul_obs::ReadOpt(m_row, Row::colVDop, v) ? v.ValueOr(0.0) : 0.0;
}

bool CDezDbxGnss::getCovariance(double covariance[6]) {
    // Null columns decode as 0; a column of another kind is a failed read.
    for (int col = Row::colXX; col <= Row::colZZ; ++col) {
        zul_core::nullable<double> v;
        if (!zul_obs::ReadOpt(m_row, col, v)) return zul_AssertFailed(kSource, __LINE__), false;
    }
    for (int col = Row::colXY; col <= Row::colYZ; ++col) {
        zul_core::nullable<int> v;
        if (!zul_obs::ReadOpt(m_row, col, v)) return zul_AssertFailed(kSource, __LINE__), false;
    }
    decodeGnssCovariance(m_row, covariance);
    return true;
}

bool CDezDbxGnss::loadHeader() {
    SQLite::CDbConnection* c = connection();
    int hub = 0;
    if (!c || !zul_obs::ReadInt(m_row, Row::colCrdRawMeas, hub)) return false;
    if (!m_headerCursor)
        m_headerCursor = std::make_unique<CDbTableCursor>(*c, RawMeasTableDef(), CDbCondition::equals(L"keyCrdRawMeas"));
    Hub header;
    if (!zul_obs::FetchById(*m_headerCursor, hub, header)) return false;
    m_header = header;
    return true;
}

bool CDezDbxGnss::getTime(double& time) {
    int system = 0;
    if (!loadHeader() || !m_header.getTimeAndSystem(time, system)) {
        zul_AssertFailed(kSource, __LINE__, L"time of the observation not readable");
        return false;
    }
    if (system != 1) zul_AssertFailed(kSource, __LINE__, L"GNSS observation not in GNSS time");
    return true;
}

bool CDezDbxGnss::getDepthSounder(double& depth) {
    zul_core::nullable<double> v;
    if (!loadHeader() || !zul_obs::ReadOpt(m_header, Hub::colDepthSounder, v) || !v.HasValue()) return false;
    depth = v.Value();
    return true;
}

bool CDezDbxGnss::getMeasCategory(int& category) {
    if (!loadHeader() || !zul_obs::ReadInt(m_header, Hub::colMeasType, category)) {
        zul_AssertFailed(kSource, __LINE__, L"category not readable");
        return false;
    }
    return true;
}

bool CDezDbxGnss::getObsSessionId(int& session) {
    zul_core::nullable<int> v;
    if (!loadHeader() || !zul_obs::ReadOpt(m_header, Hub::colObsSession, v) || !v.HasValue()) return false;
    session = v.Value();
    return true;
}

const zul_antenna::IAntennaModel* CDezDbxGnss::getAntennaModel(CZulString& serial, double& adapterHeight) {
    int key = 0;
    if (!zul_obs::ReadInt(m_row, Row::colAntennaModel, key)) key = 0;
    return m_antennas->getModel(key, serial, adapterHeight);
}

bool CDezDbxGnss::getAntennaParams(double& height, double& adapterHeight, int& slant) {
    int key = 0;
    CZulString serial;
    adapterHeight = 0.0;
    const bool model = zul_obs::ReadInt(m_row, Row::colAntennaModel, key) &&
                       m_antennas->findRow(key, serial, adapterHeight);
    const bool h = zul_obs::ReadDouble(m_row, Row::colTargetAntHeight, height);
    const bool s = zul_obs::ReadInt(m_row, Row::colAntennaSlant, slant);
    return model && h && s;
}

bool CDezDbxGnss::getAntennaHeight(double& height, int* slantOut) {
    int key = 0;
    CZulString serial;
    double adapter = 0.0;
    const bool model = zul_obs::ReadInt(m_row, Row::colAntennaModel, key) && m_antennas->findRow(key, serial, adapter);
    if (!model) adapter = 0.0;
    double target = 0.0;
    const bool h = zul_obs::ReadDouble(m_row, Row::colTargetAntHeight, target);
    if (h) height = target;
    int slant = 0;
    const bool s = zul_obs::ReadInt(m_row, Row::colAntennaSlant, slant);
    if (s && slant == 0) height += adapter;
    if (slantOut) *slantOut = slant;
    return model && h && s;
}

bool CDezDbxGnss::getBaseStation(TBaseSt& out) {
    out = TBaseSt();
    zul_core::nullable<int> key;
    if (!zul_obs::ReadOpt(m_row, Row::colBaseStation, key) || !key.HasValue()) return false;
    CDezDbxGnssBSt* bases = m_job ? m_job->getGnssBaseStations() : nullptr;
    const int index = bases ? bases->findIndexById(key.Value()) : -1;
    if (index < 0) return false;
    out = bases->entries()[index].base;
    return true;
}

bool CDezDbxGnss::getRecord(VezRawDataRec& out) {
    getBaseStation(out.baseStation);
    getCovariance(out.covariance);
    int category = 0;
    if (!zul_obs::ReadDouble(m_row, Row::colDHgt, out.DHgt) || !zul_obs::ReadDouble(m_row, Row::colDLat, out.DLat) ||
        !zul_obs::ReadDouble(m_row, Row::colDLon, out.DLon) ||
        !zul_obs::ReadInt(m_row, Row::colSolutionType, out.SolutionType) || !getMeasCategory(category) ||
        !getTime(out.SecondsFrom1970)) {
        zul_AssertFailed(kSource, __LINE__, L"GNSS record not readable");
        return false;
    }
    out.kind = category;
    auto sats = [](int n) { return static_cast<uint8_t>(n < 0 ? 255 : n); };
    out.vezSats = sats(getNumOfVezSats());
    out.glonassSats = sats(getNumOfGlonassSats());
    out.sbasSats = sats(getNumOfSbasSats());
    out.galileoSats = sats(getNumOfGalileoSats());
    out.beidouSats = sats(getNumOfBeidouSats());
    out.qzssSats = sats(getNumOfQzssSats());
    out.NumOfEpochs = getNumOfEpochs();
    out.HDop = getHDop();
    out.VDop = getVDop();
    return true;
}

bool CDezDbxGnss::hybridRow(const DbCommonTypes::CFieldValues& row) {
    SQLite::CDbConnection* c = connection();
    int rover = 0;
    return c && zul_obs::ReadInt(row, Row::colRoverStation, rover) && isHybridGnssRover(*c, rover);
}

bool CDezDbxGnss::isHybrid() { return hybridRow(m_row); }

bool CDezDbxGnss::setAntennaModel(const zul_antenna::IAntennaModel* model, const CZulString& serial,
                                  double adapterHeight) {
    const int key = m_antennas->findOrAdd(model, serial, adapterHeight);
    if (key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"antenna model row not found or added");
        return false;
    }
    m_row[Row::colAntennaModel].setInt(key);
    return true;
}

bool CDezDbxGnss::saveAntenna() {
    SQLite::CDbConnection* c = connection();
    if (!c) return false;
    if (!m_antennaUpdate) m_antennaUpdate = AntennaUpdate(*c);
    if (!WriteAntenna(*m_antennaUpdate, *c, m_row)) {
        zul_AssertFailed(kSource, __LINE__, (L"antenna not saved: " + c->getLastError()).c_str());
        return false;
    }
    return true;
}

bool CDezDbxGnss::changeAntenna(const zul_antenna::IAntennaModel* model, const CZulString& serial,
                                double adapterHeight) {
    auto fail = [](int line, const wchar_t* what) {
        zul_AssertFailed(kSource, line, what);
        return false;
    };
    SQLite::CDbConnection* c = connection();
    if (!c || !m_job) return false;
    double height = 0.0, oldAdapter = 0.0;
    int slant = 0;
    if (!getAntennaParams(height, oldAdapter, slant)) return fail(__LINE__, L"antenna not readable");
    const bool adapterChanges = adapterHeight != oldAdapter;
    if (adapterChanges && isHybrid()) return fail(__LINE__, L"adapter height of a hybrid observation");
    int oldKey = 0;
    if (!zul_obs::ReadInt(m_row, Row::colAntennaModel, oldKey) || oldKey == 0)
        return fail(__LINE__, L"no antenna model key");
    // The observation and the session's others change together: a failure part way through
    // the walk would otherwise leave the session with two antennas.
    // A failure rolls the database back; the row goes back to the old antenna with it.
    auto restore = [&] { m_row[Row::colAntennaModel].setInt(oldKey); };
    CDbTransactionGuard guard(m_job, m_job->beginTransaction());
    if (!setAntennaModel(model, serial, adapterHeight) || !saveAntenna()) {
        restore();
        return fail(__LINE__, L"antenna not changed");
    }
    int newKey = 0;
    zul_obs::ReadInt(m_row, Row::colAntennaModel, newKey);
    if (newKey == oldKey) zul_AssertFailed(kSource, __LINE__, L"the antenna model row did not change");
    int session = 0;
    if (!getObsSessionId(session)) {
        restore();
        return fail(__LINE__, L"no session");
    }

    std::set<int> hubs;
    {
        auto both = std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(CDbCondition::equals(L"MeasType")),
                                                   CDbOperand::sub(CDbCondition::equals(L"fkeyObsSession")));
        CDbTableCursor headers(*c, RawMeasTableDef(), both);
        if (!headers.ensurePrepared() || !both->bind(0, static_cast<int>(ERawMeasCatGnss)) || !both->bind(1, session) ||
            !headers.open()) {
            restore();
            return fail(__LINE__, L"session headers not readable");
        }
        for (Hub h; !headers.isEof(); headers.moveToNext()) {
            int key = 0;
            if (!headers.statement().iterator().load_row(h) || !zul_obs::ReadInt(h, Hub::colKey, key)) break;
            hubs.insert(key);
        }
        headers.close();
    }
    CDbTableCursor rows(*c, GnssRawTableDef(), CDbCondition::equals(L"fkeyAntennaModel"));
    if (!rows.openForId(oldKey)) {
        restore();
        return fail(__LINE__, L"observations of the old antenna not readable");
    }
    std::vector<DezDb_tblCrdGnssRaw_row> toChange;
    for (; !rows.isEof(); rows.moveToNext()) {
        // A fresh row each time: copies of row values share their storage.
        Row r;
        if (!rows.statement().iterator().load_row(r)) break;
        toChange.push_back(r);
    }
    rows.close();
    auto update = AntennaUpdate(*c);
    for (auto& r : toChange) {
        if (adapterChanges && hybridRow(r)) continue;
        int hub = 0;
        if (!zul_obs::ReadInt(r, Row::colCrdRawMeas, hub)) {
            restore();
            return fail(__LINE__, L"hub key not readable");
        }
        if (!hubs.count(hub)) continue;
        r[Row::colAntennaModel].setInt(newKey);
        if (!WriteAntenna(*update, *c, r)) {
            restore();
            return fail(__LINE__, L"session observation not changed");
        }
    }
    if (!guard.commit()) {
        restore();
        return false;
    }
    return true;
}

bool CDezDbxGnss::setAntennaHeight(double height, bool slant) {
    const bool hybrid = isHybrid();
    if (slant && hybrid) {
        zul_AssertFailed(kSource, __LINE__, L"slant height on a hybrid observation");
        return false;
    }
    m_row[Row::colTargetAntHeight].setDouble(height);
    m_row[Row::colAntennaSlant].setInt(slant ? 1 : 0);
    if (!saveAntenna()) return false;
    if (!hybrid) return true;
    if (!syncPairedShotHeight()) {
        zul_AssertFailed(kSource, __LINE__, L"paired shot not given the height");
        return false;
    }
    return true;
}

bool CDezDbxGnss::syncPairedShotHeight() {
    Shot shot;
    double height = 0.0;
    if (!isHybrid() || !loadPairedShot(shot) || !zul_obs::ReadDouble(m_row, Row::colTargetAntHeight, height)) {
        zul_AssertFailed(kSource, __LINE__, L"no paired shot");
        return false;
    }
    SQLite::CDbConnection* c = connection();
    if (!c) return false;
    shot[Shot::colTargetHeight].setDouble(height);
    CDbTextQuery update(*c, GnssRawSql(EGnssRawSql::UpdateTsShot), CDbCondition::equals(L"keyTsShot"), 10);
    int key = 0;
    unsigned changed = 0;
    return zul_obs::ReadInt(shot, Shot::colKey, key) &&
           zul_obs::UpdateCountingChanges(update, *c, shot,
                                          {Shot::colTargetStation, Shot::colHAngle, Shot::colVAngle,
                                           Shot::colSDistance, Shot::colTargetHeight, Shot::colFlag, Shot::colFlag2,
                                           Shot::colTiltCorrection, Shot::colBC, Shot::colBCSelection},
                                          key, changed) &&
           changed == 1;
}

bool CDezDbxGnss::loadPairedShot(Shot& shot) {
    // Stations 0 and 1 have no station before them that could hold the paired shot.
    const int rover = getRoverStationId();
    if (rover < 2) {
        zul_AssertFailed(kSource, __LINE__, L"no station before the rover station");
        return false;
    }
    SQLite::CDbConnection* c = connection();
    if (!c) return false;
    CDbTableCursor select(*c, TsShotsTableDef(), CDbCondition::equals(L"fkeyTargetStation"));
    if (!zul_obs::FetchById(select, rover - 1, shot)) {
        zul_AssertFailed(kSource, __LINE__, L"no paired shot");
        return false;
    }
    return true;
}

bool CDezDbxGnss::setNote(const wchar_t* note) {
    SQLite::CDbConnection* c = connection();
    const int rover = getRoverStationId();
    if (!c || rover == 0) return false;
    const zul_job::CDbTableDef stations{zul_points::kStationTable, zul_points::StationColumns(), false};
    CDbTableCursor select(*c, stations, CDbCondition::equals(L"keyStation"));
    DbCommonTypes::CFieldValues row(StColumnCount);
    if (!zul_obs::FetchById(select, rover, row)) {
        zul_AssertFailed(kSource, __LINE__, L"rover station not found");
        return false;
    }
    if (note && *note) row[StNotes].setString(CZulString(note));
    else row[StNotes].setNull();
    CDbTextQuery update(*c, GnssRawSql(EGnssRawSql::UpdateStation), CDbCondition::equals(L"keyStation"), 9);
    unsigned changed = 0;
    if (!zul_obs::UpdateCountingChanges(update, *c, row,
                                        {StName, StStationType, StC1, StC2, StC3, StDataset, StNotes, StUseInWA,
                                         StWaSwitchEnabled},
                                        rover, changed) ||
        changed != 1) {
        zul_AssertFailed(kSource, __LINE__, L"note not written");
        return false;
    }
    return true;
}

// ---- Cursor ----
bool CDezDbxGnssCursor::open() {
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return false;
    if (!m_all) m_all = std::make_unique<CDbTableCursor>(*c, GnssRawTableDef(), nullptr);
    if (m_all->isOpen()) m_all->close();
    if (!m_all->open()) {
        zul_AssertFailed(kSource, __LINE__, L"GNSS observations not readable");
        return false;
    }
    return true;
}

bool CDezDbxGnssCursor::isEof() const { return !m_all || !m_all->isOpen() || m_all->isEof(); }

bool CDezDbxGnssCursor::moveToNext() { return m_all && m_all->isOpen() && m_all->moveToNext(); }

bool CDezDbxGnssCursor::loadRow() {
    if (!m_all || !m_all->isOpen() || !m_all->statement().iterator().load_row(m_store.row())) {
        zul_AssertFailed(kSource, __LINE__, L"GNSS row not loaded");
        return false;
    }
    return true;
}

// ---- Writer ----
CDezDbxGnssWriter::~CDezDbxGnssWriter() {
    m_gnssInsert.reset();
    m_headerInsert.reset();
}

bool CDezDbxGnssWriter::fillRow(const VezRawObsRec& in) {
    const VezRawDataRec& d = in.data;
    if (d.hasBaseStation()) {
        CDezDbxGnssBSt* bases = m_job ? m_job->getGnssBaseStations() : nullptr;
        const int key = bases ? bases->findOrCreate(d.SecondsFrom1970, d.baseStation) : 0;
        if (key == 0) {
            zul_AssertFailed(kSource, __LINE__, L"base station not found or added");
            return false;
        }
        m_row[Row::colBaseStation].setInt(key);
    } else {
        m_row[Row::colBaseStation].setNull();
    }
    m_row[Row::colRoverStation].setInt(in.roverStationId);
    m_row[Row::colDLat].setDouble(d.DLat);
    m_row[Row::colDLon].setDouble(d.DLon);
    m_row[Row::colDHgt].setDouble(d.DHgt);
    m_row[Row::colSolutionType].setInt(d.SolutionType);
    m_row[Row::colObsDuration].setInt(in.obsDuration);
    const AntennaHtInfo* ht = in.antennaHeight;
    if (!ht || !setAntennaModel(ht->getAntModel(), ht->getAntSerialNumber(), ht->getAdapterHeight())) {
        zul_AssertFailed(kSource, __LINE__, L"antenna of the observation not stored");
        return false;
    }
    m_row[Row::colTargetAntHeight].setDouble(ht->getHeight());
    m_row[Row::colAntennaSlant].setInt(ht->getHeightKind() == 1 ? 1 : 0);
    fillGnssQuality(d, m_row);
    return true;
}

bool CDezDbxGnssWriter::add(const VezRawObsRec& in, double depth, bool hasDepth) {
    SQLite::CDbConnection* c = connection();
    if (!c || !m_job) return false;
    m_row.reset();
    // The base station and antenna rows may stay when the recording fails; the hub row and
    // the GNSS row go together.
    if (!fillRow(in)) {
        zul_AssertFailed(kSource, __LINE__, L"GNSS observation not recorded");
        return false;
    }
    int gnssKey = 0;
    const int hub = WriteRawMeasWithDetail(
        *m_job, m_headerInsert, m_headerRow, in.data.kind, in.data.SecondsFrom1970, 1,
        m_job->getCurrentGnssSessionKey(), depth, hasDepth, [&](int hubKey) {
            m_row[Row::colCrdRawMeas].setInt(hubKey);
            if (!m_gnssInsert) m_gnssInsert = zul_job::MakeInsertQuery(*c, GnssRawTableDef());
            if (!m_gnssInsert->insertRow(zul_obs::ValuesWithoutKey(m_row), &gnssKey) || gnssKey == 0) {
                zul_AssertFailed(kSource, __LINE__, (L"GNSS row not written: " + c->getLastError()).c_str());
                return false;
            }
            return true;
        });
    if (hub == 0) {
        zul_AssertFailed(kSource, __LINE__, L"GNSS observation not recorded");
        return false;
    }
    m_row[Row::colKey].setInt(gnssKey);
    if (in.data.hasTilt) writeGnssTilt(*c, gnssKey, in.data.tilt, in.data.tiltMark != 0);
    IJobHistory* history = m_job->getJobHistory();
    if (history && history->IsEnabled()) history->RawVEZAdded(in);
    return true;
}

bool CDezDbxGnssWriter::addReceiverSetup(double time) {
    SQLite::CDbConnection* c = connection();
    if (!c || !m_job) return false;
    DezDb_tblCrdRawMeas_row row;
    return insertRawMeasRow(m_headerInsert, *c, row, ERawMeasGnssReceiverSetup, time, 0,
                            m_job->getCurrentGnssSessionKey(), 0.0, false) != 0;
}

bool writeGnssTilt(SQLite::CDbConnection& c, int gnssKey, const VezTiltRec& tilt, bool mark) {
    CDbTableCursor select(c, RawTiltTableDef(), CDbCondition::equals(L"fkeyCrdGnssRaw"));
    DezDb_tblRawTilt_row row;
    if (zul_obs::FetchById(select, gnssKey, row)) return true;
    fillGnssTiltRow(gnssKey, tilt, mark, row);
    if (!zul_job::MakeInsertQuery(c, RawTiltTableDef())->insertRow(row, nullptr)) {
        zul_AssertFailed(kSource, __LINE__, (L"tilt not written: " + c.getLastError()).c_str());
        return false;
    }
    return true;
}
