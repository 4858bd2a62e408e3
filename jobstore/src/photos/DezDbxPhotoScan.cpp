// Photo scan sessions and their polygon links.
#include "jobstore/photos/DezDbxPhotoScan.h"

#include "PhotoSql.h"
#include "baseutil/zul_trace.h"
#include "mathlib/zul_mathclass.h"

using namespace zul_photo_sql;

namespace {
constexpr char kSource[] = "DezDbxPhotoScan";
constexpr int kScannedStationType = 19;
enum { SsKey, SsName, SsFirst, SsLast, SsMode, SsHInterval, SsHType, SsVInterval, SsVType, SsMeasMode };
enum { LnSession, LnPolygon, LnFirst, LnLast, LnColumnCount };

constexpr wchar_t kAllSessions[] =
    L"SELECT keyScanSession,SessionName,fkeyFirstScannedSt,fkeyLastScannedSt,ScanMode,ScanningHInterval,"
    L"ScanningHIntervalType,ScanningVInterval,ScanningVIntervalType,ScanMeasMode FROM tblPhotoScanSession ORDER BY "
    L"keyScanSession;";
constexpr wchar_t kSessionByKey[] =
    L"SELECT keyScanSession,SessionName,fkeyFirstScannedSt,fkeyLastScannedSt,ScanMode,ScanningHInterval,"
    L"ScanningHIntervalType,ScanningVInterval,ScanningVIntervalType,ScanMeasMode FROM tblPhotoScanSession WHERE "
    L"(keyScanSession)=(?);";
constexpr wchar_t kSessionInsert[] =
    L"INSERT INTO tblPhotoScanSession(SessionName,fkeyFirstScannedSt,fkeyLastScannedSt,ScanMode,ScanningHInterval,"
    L"ScanningHIntervalType,ScanningVInterval,ScanningVIntervalType,ScanMeasMode) VALUES (?,?,?,?,?,?,?,?,?);";
constexpr wchar_t kSessionUpdate[] =
    L"UPDATE tblPhotoScanSession SET SessionName=?,fkeyFirstScannedSt=?,fkeyLastScannedSt=?,ScanMode=?,"
    L"ScanningHInterval=?,ScanningHIntervalType=?,ScanningVInterval=?,ScanningVIntervalType=?,ScanMeasMode=? WHERE "
    L"(keyScanSession)=(?);";
constexpr wchar_t kSessionDelete[] = L"DELETE FROM tblPhotoScanSession WHERE ROWID=?;";
constexpr wchar_t kLinksOfSession[] =
    L"SELECT fkeyScanSession,fkeyPhotoPolygon,fkeyFirstScannedSt,fkeyLastScannedSt FROM tblPhotoPolyToSessions WHERE "
    L"(fkeyScanSession)=(?) ORDER BY fkeyScanSession,fkeyPhotoPolygon;";
constexpr wchar_t kNewestLink[] =
    L"SELECT fkeyScanSession,fkeyPhotoPolygon,fkeyFirstScannedSt,fkeyLastScannedSt FROM tblPhotoPolyToSessions ORDER "
    L"BY fkeyScanSession DESC,fkeyPhotoPolygon DESC LIMIT 1;";
constexpr wchar_t kLinkByPair[] =
    L"SELECT fkeyScanSession,fkeyPhotoPolygon,fkeyFirstScannedSt,fkeyLastScannedSt FROM tblPhotoPolyToSessions WHERE "
    L"((fkeyScanSession)=(?))AND((fkeyPhotoPolygon)=(?));";
constexpr wchar_t kLinkInsert[] = L"INSERT INTO tblPhotoPolyToSessions(fkeyScanSession,fkeyPhotoPolygon,"
                                  L"fkeyFirstScannedSt,fkeyLastScannedSt) VALUES (?,?,?,?);";
constexpr wchar_t kLinkUpdate[] = L"UPDATE tblPhotoPolyToSessions SET fkeyFirstScannedSt=?,fkeyLastScannedSt=? WHERE "
                                  L"((fkeyScanSession)=(?))AND((fkeyPhotoPolygon)=(?));";
constexpr wchar_t kLinkDelete[] =
    L"DELETE FROM tblPhotoPolyToSessions WHERE ((fkeyScanSession)=(?))AND((fkeyPhotoPolygon)=(?));";
constexpr wchar_t kNewestStation[] = L"SELECT keyStation FROM tblStations ORDER BY keyStation DESC LIMIT 1;";
constexpr wchar_t kFirstStationAfter[] =
    L"SELECT keyStation FROM tblStations WHERE (keyStation)>(?) ORDER BY keyStation LIMIT 1;";
constexpr wchar_t kStationRange[] = L"SELECT keyStation FROM tblStations WHERE ((keyStation)>=(?))AND((keyStation)<=(?))"
                                    L"AND((StationType)=(?)) ORDER BY keyStation;";
constexpr wchar_t kShotOfStation[] =
    L"SELECT fkeyTsOccupations FROM tblTsShots WHERE (fkeyTargetStation)=(?) ORDER BY keyTsShot LIMIT 1;";
constexpr wchar_t kShotsOfOccupation[] =
    L"SELECT aFlag,fkeyCrdRawMeas FROM tblTsShots WHERE (fkeyTsOccupations)=(?) ORDER BY keyTsShot;";
constexpr wchar_t kPolygonImage[] = L"SELECT fkeyPhotoImage FROM tblPhotoPolygon WHERE (keyPhotoPolygon)=(?);";

int IntOf(const DbCommonTypes::CFieldValue& v) { return v.isNull() ? 0 : v.getInt(); }

// The first integer of the first row; `found` says whether there was a row.
bool ScalarInt(SQLite::CDbConnection& connection, const wchar_t* sql, const std::vector<Value>& parameters, int& out,
               bool& found) {
    found = false;
    out = 0;
    return ForEachRow(connection, sql, parameters, [&](SQLite::CSqlSelectFoItr& it) {
               found = true;
               if (it.getFieldType(0) != DbCommonTypes::eNull) it.getFieldValue(out, 0);
               return false;
           }) ||
           found;
}

bool StationKeys(SQLite::CDbConnection& connection, int first, int last, std::vector<int>& out) {
    out.clear();
    return ForEachRow(connection, kStationRange, {Value(first), Value(last), Value(kScannedStationType)},
                      [&](SQLite::CSqlSelectFoItr& it) {
                          int key = 0;
                          if (!it.getFieldValue(key, 0)) return false;
                          out.push_back(key);
                          return true;
                      });
}

bool FirstStationAfter(SQLite::CDbConnection& connection, int bookmark, int& first) {
    bool found = false;
    if (!ScalarInt(connection, kFirstStationAfter, {Value(bookmark)}, first, found)) return false;
    if (!found) zul_AssertFailed(kSource, __LINE__, L"no station after the bookmark");
    return true;
}

} // namespace

bool NewestStationKey(VeltraJob* job, int& out) {
    SQLite::CDbConnection* connection = ConnectionOf(job);
    bool found = false;
    return connection && ScalarInt(*connection, kNewestStation, {}, out, found);
}

CDbx_PhotoScanSessionRec::CDbx_PhotoScanSessionRec(VeltraJob* job) : m_job(job), m_row(kColumnCount) {}

int CDbx_PhotoScanSessionRec::getKey() const {
    const int key = IntOf(m_row[SsKey]);
    if (key == 0) zul_AssertFailed(kSource, __LINE__, L"session without key");
    return key;
}

bool CDbx_PhotoScanSessionRec::getName(zul_text::CZulString& out) const {
    if (m_row[SsName].isNull()) {
        zul_AssertFailed(kSource, __LINE__, L"session without name");
        return false;
    }
    out = m_row[SsName].getString();
    return true;
}

int CDbx_PhotoScanSessionRec::getFirstScannedSt() const { return IntOf(m_row[SsFirst]); }
int CDbx_PhotoScanSessionRec::getLastScannedSt() const { return IntOf(m_row[SsLast]); }

bool CDbx_PhotoScanSessionRec::getScanParams(TPhotoScanParams& out) const {
    out.ScanMode = IntOf(m_row[SsMode]);
    out.ScanningHInterval = m_row[SsHInterval].isNull() ? 0.0 : m_row[SsHInterval].getDouble();
    out.ScanningHIntervalType = IntOf(m_row[SsHType]);
    out.ScanningVInterval = m_row[SsVInterval].isNull() ? 0.0 : m_row[SsVInterval].getDouble();
    out.ScanningVIntervalType = IntOf(m_row[SsVType]);
    out.ScanMeasMode = IntOf(m_row[SsMeasMode]);
    return true;
}

bool CDbx_PhotoScanSessionRec::setName(const zul_text::CZulString& name) {
    const zul_text::CZulString normal = zul_math::NormaliseObjectName(name);
    if (normal.IsEmpty() || zul_text::Utf16Length(normal) > static_cast<size_t>(kNameLength)) return false;
    for (const wchar_t* forbidden = L",|{}\t\r\n"; *forbidden; ++forbidden)
        if (normal.Find(*forbidden) >= 0) return false;
    m_row[SsName].setString(normal);
    return true;
}

bool CDbx_PhotoScanSessionRec::create(const zul_text::CZulString& name) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection || !setName(name)) {
        zul_AssertFailed(kSource, __LINE__, L"session not created");
        return false;
    }
    for (int c = SsFirst; c < kColumnCount; ++c) m_row[c].setInt(0);
    const int key = Insert(*connection, kSessionInsert, nonKeyColumns());
    if (key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"session not created");
        return false;
    }
    m_row[SsKey].setInt(key);
    return true;
}

std::vector<Value> CDbx_PhotoScanSessionRec::nonKeyColumns() const {
    std::vector<Value> values;
    for (int c = SsName; c < kColumnCount; ++c) values.push_back(m_row[c]);
    return values;
}

bool CDbx_PhotoScanSessionRec::rewrite() {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    std::vector<Value> values = nonKeyColumns();
    values.push_back(m_row[SsKey]);
    if (!connection || !Exec(*connection, kSessionUpdate, values)) {
        zul_AssertFailed(kSource, __LINE__, L"session not written");
        return false;
    }
    return true;
}

bool CDbx_PhotoScanSessionRec::rename(const zul_text::CZulString& name) {
    if (!setName(name)) {
        zul_AssertFailed(kSource, __LINE__, L"session name refused");
        return false;
    }
    return rewrite();
}

bool CDbx_PhotoScanSessionRec::setScanParams(const TPhotoScanParams& p) {
    m_row[SsMode].setInt(p.ScanMode);
    m_row[SsHInterval].setDouble(p.ScanningHInterval);
    m_row[SsHType].setInt(p.ScanningHIntervalType);
    m_row[SsVInterval].setDouble(p.ScanningVInterval);
    m_row[SsVType].setInt(p.ScanningVIntervalType);
    m_row[SsMeasMode].setInt(p.ScanMeasMode);
    return rewrite();
}

bool CDbx_PhotoScanSessionRec::remove() {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = getKey();
    if (!connection || key == 0 || !Exec(*connection, kSessionDelete, {Value(key)})) {
        zul_AssertFailed(kSource, __LINE__, L"session not deleted");
        return false;
    }
    return true;
}

bool CDbx_PhotoScanSessionRec::setFirstScannedSt(int stationKey) {
    if (stationKey == 0) {
        zul_AssertFailed(kSource, __LINE__, L"no first station");
        return false;
    }
    m_row[SsFirst].setInt(stationKey);
    return rewrite();
}

bool CDbx_PhotoScanSessionRec::setLastScannedSt(int stationKey) {
    if (stationKey == 0) {
        zul_AssertFailed(kSource, __LINE__, L"no last station");
        return false;
    }
    m_row[SsLast].setInt(stationKey);
    return rewrite();
}

bool CDbx_PhotoScanSessionRec::getPolygonKeys(std::vector<int>& out) const {
    out.clear();
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = getKey();
    if (!connection || key == 0) return false;
    const bool ok = ForEachRow(*connection, kLinksOfSession, {Value(key)}, [&](SQLite::CSqlSelectFoItr& it) {
        int polygon = 0;
        if (!it.getFieldValue(polygon, LnPolygon) || polygon == 0) return false;
        out.push_back(polygon);
        return true;
    });
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"session links not read");
    return ok;
}

bool CDbx_PhotoScanSessionRec::readFirstLink(DbCommonTypes::CFieldValues& link) const {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = getKey();
    if (!connection || key == 0) return false;
    return LoadFirstRow(*connection, kLinksOfSession, {Value(key)}, link);
}

bool CDbx_PhotoScanSessionRec::getImageKey(int& out) const {
    DbCommonTypes::CFieldValues link(LnColumnCount);
    if (!readFirstLink(link)) return false;
    const int polygon = IntOf(link[LnPolygon]);
    if (polygon == 0) {
        zul_AssertFailed(kSource, __LINE__, L"link without polygon");
        out = 0;
        return false;
    }
    bool found = false;
    return ScalarInt(*ConnectionOf(m_job), kPolygonImage, {Value(polygon)}, out, found) && found;
}

bool CDbx_PhotoScanSessionRec::getScannedStations(std::vector<int>& out) const {
    out.clear();
    const int first = getFirstScannedSt(), last = getLastScannedSt();
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (first == 0 || last == 0 || !connection) return false;
    return StationKeys(*connection, first, last, out);
}

bool CDbx_PhotoScanSessionRec::getFirstLinkStations(std::vector<int>& out) const {
    out.clear();
    DbCommonTypes::CFieldValues link(LnColumnCount);
    if (!readFirstLink(link)) return false;
    const int first = IntOf(link[LnFirst]), last = IntOf(link[LnLast]);
    if (first == 0 || last == 0) {
        zul_AssertFailed(kSource, __LINE__, L"link without station range");
        return false;
    }
    return StationKeys(*ConnectionOf(m_job), first, last, out);
}

bool CDbx_PhotoScanSessionRec::findScanOccupation(int& occupation, int& rawMeasurement) const {
    occupation = rawMeasurement = 0;
    std::vector<int> stations;
    if (!getScannedStations(stations) || stations.empty()) return false;
    SQLite::CDbConnection& connection = *ConnectionOf(m_job);
    bool found = false;
    ScalarInt(connection, kShotOfStation, {Value(stations.front())}, occupation, found);
    if (occupation == 0) {
        zul_AssertFailed(kSource, __LINE__, L"scan station without occupation");
        return false;
    }
    bool backsight = false;
    ForEachRow(connection, kShotsOfOccupation, {Value(occupation)}, [&](SQLite::CSqlSelectFoItr& it) {
        int flags = 0;
        if (!it.getFieldValue(flags, 0)) return false;
        if ((flags & 0xF) != 0) return true;
        backsight = true;
        if (it.getFieldType(1) != DbCommonTypes::eNull) it.getFieldValue(rawMeasurement, 1);
        return false;
    });
    if (!backsight) zul_AssertFailed(kSource, __LINE__, L"scan occupation without backsight shot");
    return backsight;
}

bool CDbx_PhotoScanSessionRec::markScanStart() {
    int newest = 0;
    if (NewestStationKey(m_job, newest) && newest != 0) setLastScannedSt(newest);
    return true;
}

bool CDbx_PhotoScanSessionRec::markScanEnd() {
    int first = getFirstScannedSt();
    if (first == 0) {
        const int bookmark = getLastScannedSt();
        if (bookmark == 0) {
            zul_AssertFailed(kSource, __LINE__, L"scan end without bookmark");
            return false;
        }
        if (!FirstStationAfter(*ConnectionOf(m_job), bookmark, first)) return false;
        m_row[SsLast].setInt(0);
    }
    int newest = 0;
    return setFirstScannedSt(first) && NewestStationKey(m_job, newest) && setLastScannedSt(newest);
}

bool CDbx_PhotoScanSession::loadByKey(int key) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    return connection && LoadFirstRow(*connection, kSessionByKey, {Value(key)}, m_row);
}

bool CDbx_PhotoScanSession::addPolygon(int polygonKey) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = getKey();
    if (!connection || key == 0 || polygonKey == 0 ||
        !Exec(*connection, kLinkInsert, {Value(key), Value(polygonKey), Value(), Value()})) {
        zul_AssertFailed(kSource, __LINE__, L"polygon not linked");
        return false;
    }
    return true;
}

bool CDbx_PhotoScanSession::removePolygon(int polygonKey) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = getKey();
    if (!connection || key == 0 || polygonKey == 0 ||
        !Exec(*connection, kLinkDelete, {Value(key), Value(polygonKey)})) {
        zul_AssertFailed(kSource, __LINE__, L"polygon link not deleted");
        return false;
    }
    return true;
}

bool CDbx_PhotoScanSession::setLinkStation(int polygonKey, int column, int stationKey) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = getKey();
    DbCommonTypes::CFieldValues link(LnColumnCount);
    if (!connection || key == 0 || polygonKey == 0 || stationKey == 0 ||
        !LoadFirstRow(*connection, kLinkByPair, {Value(key), Value(polygonKey)}, link)) {
        zul_AssertFailed(kSource, __LINE__, L"link not found");
        return false;
    }
    link[column].setInt(stationKey);
    if (!Exec(*connection, kLinkUpdate, {link[LnFirst], link[LnLast], link[LnSession], link[LnPolygon]})) {
        zul_AssertFailed(kSource, __LINE__, L"link not written");
        return false;
    }
    return true;
}

bool CDbx_PhotoScanSession::markPolygonScanStart(int polygonKey) {
    int newest = 0;
    return NewestStationKey(m_job, newest) && setLinkStation(polygonKey, LnLast, newest);
}

bool CDbx_PhotoScanSession::markPolygonScanEnd(int polygonKey) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    DbCommonTypes::CFieldValues link(LnColumnCount);
    const bool found = connection && LoadFirstRow(*connection, kNewestLink, {}, link);
    const int bookmark = found ? IntOf(link[LnLast]) : 0;
    if (bookmark == 0) {
        zul_AssertFailed(kSource, __LINE__, L"polygon scan end without bookmark");
        return false;
    }
    int first = 0, newest = 0;
    if (!FirstStationAfter(*connection, bookmark, first)) return false;
    return setLinkStation(polygonKey, LnFirst, first) && NewestStationKey(m_job, newest) &&
           setLinkStation(polygonKey, LnLast, newest);
}

bool CDbx_PhotoScanSessionCursor::open() {
    m_rows.clear();
    m_position = 0;
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const bool ok = connection && ForEachRow(*connection, kAllSessions, {}, [&](SQLite::CSqlSelectFoItr& it) {
                        DbCommonTypes::CFieldValues row(CDbx_PhotoScanSessionRec::kColumnCount);
                        if (!it.load_row(row)) return false;
                        m_rows.push_back(row);
                        return true;
                    });
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"session cursor not opened");
    return ok;
}

bool CDbx_PhotoScanSessionCursor::moveNext() {
    if (isEnd()) return false;
    ++m_position;
    return true;
}

bool CDbx_PhotoScanSessionCursor::loadCurrentRow() {
    if (isEnd()) return false;
    m_record.row() = m_rows[m_position];
    return true;
}
