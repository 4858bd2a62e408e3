#include "jobstore/observations/RawNotes.h"

#include "ObsSql.h"
#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"

using zul_job::CDbCondition;
using zul_job::CDbOperand;
using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxRawNotes";

zul_job::CDbConditionPtr Equal(const wchar_t* column, CDbOperand value) {
    return std::make_shared<CDbCondition>(CDbCondition::Equals, CDbOperand::column(column), std::move(value));
}
zul_job::CDbConditionPtr And(const zul_job::CDbConditionPtr& a, const zul_job::CDbConditionPtr& b) {
    return std::make_shared<CDbCondition>(CDbCondition::And, CDbOperand::sub(a), CDbOperand::sub(b));
}
} // namespace

CDezDbxRawNotes::~CDezDbxRawNotes() {
    m_select.reset();
    m_update.reset();
}

void CDezDbxRawNotes::create(CDezDbxRawNotesHandle& handle, VeltraJob* job) {
    handle.reset(new CDezDbxRawNotes(job));
    SQLite::CDbConnection* connection = zul_obs::JobConnection(job, kSource, __LINE__);
    if (!connection) {
        handle->m_job = nullptr;
        return;
    }
    CDezDbxRawNotes& s = *handle;
    s.m_select = std::make_unique<zul_job::CDbTableCursor>(
        *connection, RawMeasTableDef(),
        And(Equal(L"MeasType", CDbOperand::constant(ERawMeasCatNote)),
            And(Equal(L"MeasExtraType", CDbOperand::constant(ERawMeasRawNote)),
                Equal(L"keyCrdRawMeas", CDbOperand::param()))));
    // Only a note row may take a note's text: the kind is part of the condition.
    auto where = And(Equal(L"keyCrdRawMeas", CDbOperand::param()),
                     Equal(L"MeasExtraType", CDbOperand::constant(ERawMeasRawNote)));
    CZulString sql;
    zul_job::BuildUpdateSql(sql, L"tblCrdRawMeas", L"RawNote=?,DepthSounder=?", where->render());
    s.m_update = std::make_unique<zul_job::CDbTextQuery>(*connection, sql, where, 2);
    if (!s.m_select->ensurePrepared() || !s.m_update->prepare()) {
        zul_AssertFailed(kSource, __LINE__, L"note statements cannot be made");
        s.m_job = nullptr;
    }
}

void CDezDbxRawNotes::destroy(CDezDbxRawNotesHandle& handle) { handle.reset(); }

CDezDbxRawNotes* CDezDbxRawNotes::usable(const CDezDbxRawNotesHandle& handle) {
    return handle && handle->m_job ? handle.get() : nullptr;
}

VeltraJob* CDezDbxRawNotes::getJob(const CDezDbxRawNotesHandle& handle) {
    CDezDbxRawNotes* s = usable(handle);
    return s ? s->m_job : nullptr;
}

bool CDezDbxRawNotes::load(CDezDbxRawNotesHandle& handle, int key, TRawNoteRec* note) {
    CDezDbxRawNotes* s = usable(handle);
    if (!s) return false;
    DezDb_tblCrdRawMeas_row found;
    if (!zul_obs::FetchById(*s->m_select, key, found)) return false;
    s->m_row = found;
    return note ? fill(handle, *note) : true;
}

bool CDezDbxRawNotes::fill(const CDezDbxRawNotesHandle& handle, TRawNoteRec& note) {
    CDezDbxRawNotes* s = usable(handle);
    if (!s) return false;
    zul_obs::ReadOpt(s->m_row, DezDb_tblCrdRawMeas_row::colRawNote, note.text);
    int key = 0;
    if (zul_obs::ReadInt(s->m_row, DezDb_tblCrdRawMeas_row::colKey, key) && key != 0) note.key = key;
    else note.key.Reset();
    return true;
}

bool CDezDbxRawNotes::writeText(int key, const CZulString& text, bool& noteChanged) {
    DezDb_tblCrdRawMeas_row row;
    row[DezDb_tblCrdRawMeas_row::colRawNote].setString(text);
    unsigned changed = 0;
    SQLite::CDbConnection* connection = zul_obs::JobConnection(m_job, kSource, __LINE__);
    const bool ok = connection &&
                    zul_obs::UpdateCountingChanges(
                        *m_update, *connection, row,
                        {DezDb_tblCrdRawMeas_row::colRawNote, DezDb_tblCrdRawMeas_row::colDepthSounder}, key, changed);
    noteChanged = ok && changed == 1;
    return ok;
}

int CDezDbxRawNotes::add(CDezDbxRawNotesHandle& handle, const TRawNoteRec& note) {
    CDezDbxRawNotes* s = usable(handle);
    if (!s) return 0;
    if (!note.text.HasValue()) {
        zul_AssertFailed(kSource, __LINE__, L"note without text");
        return 0;
    }
    SQLite::CDbConnection* connection = zul_obs::JobConnection(s->m_job, kSource, __LINE__);
    if (!connection) return 0;
    db_handle pin = connection->Pin_DB_Handle();
    if (!pin) return 0;
    const double now = static_cast<double>(zul_util::CZulTime::GetCurrentTime().GetTime());
    std::unique_ptr<zul_job::CDbQuery> insert;
    DezDb_tblCrdRawMeas_row hub;
    // The hub row and its text go together: a failed text write takes the row back.
    return WriteRawMeasWithDetail(*s->m_job, insert, hub, ERawMeasRawNote, now, 0, s->m_job->getCurrentGnssSessionKey(),
                                  0.0, false, [&](int key) {
                                      bool changed = false;
                                      return s->writeText(key, note.text.Value(), changed) && changed;
                                  });
}

bool CDezDbxRawNotes::update(CDezDbxRawNotesHandle& handle, const TRawNoteRec& note) {
    CDezDbxRawNotes* s = usable(handle);
    if (!s) return false;
    if (!note.text.HasValue() || !note.key.HasValue()) {
        zul_AssertFailed(kSource, __LINE__, L"note without text or key");
        return false;
    }
    bool changed = false;
    if (!s->writeText(note.key.Value(), note.text.Value(), changed)) return false;
    if (!changed) {
        CZulString what;
        what.Format(L"no note row %d", note.key.Value());
        zul_AssertFailed(kSource, __LINE__, what.c_str());
    }
    return changed;
}
