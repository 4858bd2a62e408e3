// The raw-data log: a random-access cursor over the hub rows in key order, filtered by four
// include switches, handing out the detail record of the current row's kind.
#pragma once

#include <memory>

#include "jobstore/observations/BaseStStore.h"
#include "jobstore/observations/DlRecords.h"
#include "jobstore/observations/GnssStore.h"
#include "jobstore/observations/Offsets.h"
#include "jobstore/observations/RawMeas.h"
#include "jobstore/observations/RawNotes.h"
#include "jobstore/observations/TapeMlm.h"
#include "jobstore/observations/TsOccups.h"
#include "jobstore/observations/TsShots.h"

namespace SQLite {
class CTableRndItr;
}

// The log's condition: DL occupations never, and each group left out when its switch is off.
zul_text::CZulString RawMeasFilterText(bool includeGnss, bool includeTs, bool includeTape, bool includeOffsets);

class CDezDbxRawMeas {
public:
    explicit CDezDbxRawMeas(VeltraJob* job);
    ~CDezDbxRawMeas();
    CDezDbxRawMeas(const CDezDbxRawMeas&) = delete;
    CDezDbxRawMeas& operator=(const CDezDbxRawMeas&) = delete;

    bool openQuery(bool includeGnss, bool includeTs, bool includeTape, bool includeOffsets);
    bool close();
    bool isOpen() const;

    bool moveToFirst() { return moveTo(0); }
    bool moveToLast();
    bool moveTo(int index);
    bool moveToNext();
    bool moveToPrev();
    int getRecordCount() const;
    int getCurrentIndex() const;
    bool isOutOfRows() const;
    // Loads the row under the cursor when it is not loaded yet.
    bool ensureOpen();
    bool loadCurrentRow();
    const DezDb_tblCrdRawMeas_row& row() const { return m_row; }

    CDezDbxGnss* getGnssRaw();
    CDbxGnssBSt_r* getBaseStation();
    CDbxTsShots_rw* getTsShot();
    CDbxTapeDimensionMeas_rw* getTapeDimension();
    CDbxMLM_rw* getMissingLine();
    CDbxAadOffset_r* getAzDOffset();
    CDbxPtlOffset_r* getPtlOffset();
    CDbxTwoDistOffset_r* getTwoDistOffset();
    CDbxLaserOffset_rwc* getLaserOffset();
    CDezDbxRawNotesHandle* getRawNote();
    // A row of another kind is traced by these two as well.
    CDbxTsOccups_rw* getTsOccupation();
    CDezDbxDlShotRecord* getDlShot();
    // DL occupations are never listed; the getter is there for a cursor that stands on one.
    CDezDbxDlOccRecord* getDlOccupation();

private:
    // The hub key of the current row when its kind is one of `kinds`; 0 otherwise (a closed
    // cursor or an unreadable row traced).
    int keyOfKind(std::initializer_list<int> kinds, int line, bool traceOtherKind = false);
    template <class T, class Load>
    T* detail(T& member, std::initializer_list<int> kinds, Load load, int line, bool traceOtherKind = false);

    VeltraJob* m_job;
    DezDb_tblCrdRawMeas_row m_row;
    bool m_rowLoaded = false;
    std::unique_ptr<SQLite::CTableRndItr> m_cursor;
    CDezDbxGnss m_gnss;
    CDbxGnssBSt_r m_base;
    CDbxTsShots_rw m_shot;
    CDbxTapeDimensionMeas_rw m_tape;
    CDbxMLM_rw m_mlm;
    CDbxAadOffset_r m_aad;
    CDbxPtlOffset_r m_ptl;
    CDbxTwoDistOffset_r m_twoDist;
    CDbxLaserOffset_rwc m_laser;
    CDezDbxRawNotesHandle m_notes;
    CDbxTsOccups_rw m_occupation;
    CDezDbxDlShotRecord m_dlShot;
    CDezDbxDlOccRecord m_dlOcc;
};
