#include "jobstore/observations/RawMeasLog.h"

#include <algorithm>

#include "ObsSql.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "sqlcore/table_rows.h"

using zul_text::CZulString;
using Hub = DezDb_tblCrdRawMeas_row;

namespace {
constexpr const char* kSource = "DezDbxRawMeas";

CZulString Leaf(const wchar_t* column, int value, bool enabled) {
    CZulString text;
    if (enabled) text.Format(L"(%ls)<>(%d)", column, value);
    return text;
}

// Either side alone when the other is empty.
CZulString And(const CZulString& a, const CZulString& b, bool enabled = true) {
    if (!enabled || (a.IsEmpty() && b.IsEmpty())) return CZulString();
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    CZulString text;
    text.Format(L"(%ls)AND(%ls)", a.c_str(), b.c_str());
    return text;
}
} // namespace

CZulString RawMeasFilterText(bool gnss, bool ts, bool tape, bool offsets) {
    const CZulString gnssGroup =
        And(Leaf(L"MeasType", 0, true),
            And(Leaf(L"MeasExtraType", 29, true),
                And(Leaf(L"MeasExtraType", 36, true),
                    And(Leaf(L"MeasExtraType", 13, true), Leaf(L"MeasExtraType", 12, true)))),
            !gnss);
    const CZulString tsGroup =
        And(And(Leaf(L"MeasType", 1, true), Leaf(L"MeasExtraType", 28, true)), Leaf(L"MeasType", 4, true), !ts);
    const CZulString c = And(Leaf(L"MeasType", 2, !tape), Leaf(L"MeasType", 3, !offsets));
    return And(Leaf(L"MeasType", 5, true), And(And(gnssGroup, tsGroup), c));
}

CDezDbxRawMeas::CDezDbxRawMeas(VeltraJob* job)
    : m_job(job), m_gnss(job), m_base(job), m_shot(job), m_tape(job), m_mlm(job), m_aad(job), m_ptl(job),
      m_twoDist(job), m_laser(job), m_occupation(job), m_dlShot(job), m_dlOcc(job) {}

CDezDbxRawMeas::~CDezDbxRawMeas() { close(); }

bool CDezDbxRawMeas::isOpen() const { return m_cursor != nullptr; }

bool CDezDbxRawMeas::close() {
    CDezDbxRawNotes::destroy(m_notes);
    if (m_cursor) m_cursor->close();
    m_cursor.reset();
    m_rowLoaded = false;
    return true;
}

bool CDezDbxRawMeas::openQuery(bool gnss, bool ts, bool tape, bool offsets) {
    if (isOpen()) close();
    SQLite::CDbConnection* c = zul_obs::JobConnection(m_job, kSource, __LINE__);
    if (!c) return false;
    const auto& columns = RawMeasTableDef().columns;
    CZulString fields;
    for (size_t i = 0; i < columns.size(); ++i) fields += (i ? L"," : L"") + columns[i];
    auto cursor = std::make_unique<SQLite::CTableRndItr>(*c, L"tblCrdRawMeas", fields, L"keyCrdRawMeas",
                                                         RawMeasFilterText(gnss, ts, tape, offsets));
    if (!cursor->open()) {
        zul_AssertFailed(kSource, __LINE__, L"raw-data log does not open");
        return false;
    }
    m_cursor = std::move(cursor);
    m_rowLoaded = false;
    return true;
}

bool CDezDbxRawMeas::moveTo(int index) {
    m_rowLoaded = false;
    return m_cursor && m_cursor->moveTo(index);
}

bool CDezDbxRawMeas::moveToLast() {
    m_rowLoaded = false;
    return m_cursor && m_cursor->moveToLast();
}

bool CDezDbxRawMeas::moveToNext() { return moveTo(getCurrentIndex() + 1); }

bool CDezDbxRawMeas::moveToPrev() {
    m_rowLoaded = false;
    return m_cursor && m_cursor->moveToPrev();
}

int CDezDbxRawMeas::getRecordCount() const { return m_cursor ? m_cursor->getRecordCount() : 0; }
int CDezDbxRawMeas::getCurrentIndex() const { return m_cursor ? m_cursor->getPosition() : -1; }

bool CDezDbxRawMeas::isOutOfRows() const {
    const int at = getCurrentIndex();
    return !m_cursor || at < 0 || at >= getRecordCount();
}

bool CDezDbxRawMeas::loadCurrentRow() {
    if (!m_cursor || isOutOfRows() || !m_cursor->doCheckAndRefreshCurRow()) {
        zul_AssertFailed(kSource, __LINE__, L"no current row");
        return false;
    }
    // A fresh row: copies of row values share their storage.
    Hub row;
    const DbCommonTypes::CFieldValues& values = m_cursor->getCurRowValues();
    for (int i = 0; i < Hub::kColumns && i < values.count(); ++i) row[i].assign(values[i]);
    m_row = row;
    return true;
}

bool CDezDbxRawMeas::ensureOpen() {
    if (!m_rowLoaded) m_rowLoaded = loadCurrentRow();
    return m_rowLoaded;
}

int CDezDbxRawMeas::keyOfKind(std::initializer_list<int> kinds, int line, bool traceOtherKind) {
    if (!isOpen() || !ensureOpen()) {
        zul_AssertFailed(kSource, line, L"raw-data log not open");
        return 0;
    }
    const int kind = m_row.getKind();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        if (traceOtherKind) {
            CZulString what;
            what.Format(L"hub row of kind %d asked for another kind's detail", kind);
            zul_AssertFailed(kSource, line, what.c_str());
        }
        return 0;
    }
    return m_row.getKey();
}

template <class T, class Load>
T* CDezDbxRawMeas::detail(T& member, std::initializer_list<int> kinds, Load load, int line, bool traceOtherKind) {
    const int key = keyOfKind(kinds, line, traceOtherKind);
    if (key == 0) return nullptr;
    if (!load(member, key)) {
        CZulString what;
        what.Format(L"detail row of hub row %d not found", key);
        zul_AssertFailed(kSource, line, what.c_str());
        return nullptr;
    }
    return &member;
}

CDezDbxGnss* CDezDbxRawMeas::getGnssRaw() {
    return detail(m_gnss, {2, 3, 29, 30}, [](CDezDbxGnss& m, int k) { return m.loadByRawMeasId(k); }, __LINE__);
}

CDbxGnssBSt_r* CDezDbxRawMeas::getBaseStation() {
    return detail(m_base, {1}, [](CDbxGnssBSt_r& m, int k) { return m.seekByRawMeas(k); }, __LINE__);
}

CDbxTsShots_rw* CDezDbxRawMeas::getTsShot() {
    return detail(m_shot, {5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19, 20, 21, 28, 34, 35},
                  [](CDbxTsShots_rw& m, int k) { return m.SeekByRawKey(k); }, __LINE__);
}

CDbxTapeDimensionMeas_rw* CDezDbxRawMeas::getTapeDimension() {
    return detail(m_tape, {11}, [](CDbxTapeDimensionMeas_rw& m, int k) { return m.loadByRawMeas(k); }, __LINE__);
}

CDbxMLM_rw* CDezDbxRawMeas::getMissingLine() {
    return detail(m_mlm, {10}, [](CDbxMLM_rw& m, int k) { return m.loadByRawMeas(k); }, __LINE__);
}

CDbxAadOffset_r* CDezDbxRawMeas::getAzDOffset() {
    return detail(m_aad, {12}, [](CDbxAadOffset_r& m, int k) { return m.SeekByRawKey(k); }, __LINE__);
}

CDbxPtlOffset_r* CDezDbxRawMeas::getPtlOffset() {
    return detail(m_ptl, {13}, [](CDbxPtlOffset_r& m, int k) { return m.SeekByRawKey(k); }, __LINE__);
}

CDbxTwoDistOffset_r* CDezDbxRawMeas::getTwoDistOffset() {
    return detail(m_twoDist, {36}, [](CDbxTwoDistOffset_r& m, int k) { return m.loadByRawMeas(k); }, __LINE__);
}

CDbxLaserOffset_rwc* CDezDbxRawMeas::getLaserOffset() {
    return detail(m_laser, {31}, [](CDbxLaserOffset_rwc& m, int k) { return m.Seek(k); }, __LINE__);
}

CDezDbxRawNotesHandle* CDezDbxRawMeas::getRawNote() {
    const int key = keyOfKind({ERawMeasRawNote}, __LINE__);
    if (key == 0) return nullptr;
    if (!m_notes) CDezDbxRawNotes::create(m_notes, m_job);
    if (!CDezDbxRawNotes::getJob(m_notes)) {
        zul_AssertFailed(kSource, __LINE__, L"raw notes store not made");
        return nullptr;
    }
    return CDezDbxRawNotes::load(m_notes, key, nullptr) ? &m_notes : nullptr;
}

CDbxTsOccups_rw* CDezDbxRawMeas::getTsOccupation() {
    return detail(m_occupation, {ERawMeasShotTsOccupation},
                  [](CDbxTsOccups_rw& m, int k) { return m.loadByRawMeas(k); }, __LINE__, true);
}

CDezDbxDlShotRecord* CDezDbxRawMeas::getDlShot() {
    return detail(m_dlShot,
                  {ERawMeasShotDlFs, ERawMeasShotDlSs, ERawMeasShotDlBs, ERawMeasShotDlTp, ERawMeasShotDlStakedSs}, [](CDezDbxDlShotRecord& m, int k) { return m.load(k); }, __LINE__,
                  true);
}

CDezDbxDlOccRecord* CDezDbxRawMeas::getDlOccupation() {
    return detail(m_dlOcc, {ERawMeasShotDlOccupation}, [](CDezDbxDlOccRecord& m, int k) { return m.load(k); }, __LINE__);
}
