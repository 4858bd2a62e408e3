// Raw notes: lines of free text in the raw-data log, hub rows of kind 33 whose text is the
// row's own RawNote.
#pragma once

#include <memory>

#include "jobstore/observations/RawMeas.h"

class VeltraJob;

struct TRawNoteRec {
    zul_core::nullable<int> key;
    zul_core::nullable<zul_text::CZulString> text;
};

class CDezDbxRawNotes;
// The single owner of a notes store.
using CDezDbxRawNotesHandle = std::unique_ptr<CDezDbxRawNotes>;

class CDezDbxRawNotes {
public:
    ~CDezDbxRawNotes();
    CDezDbxRawNotes(const CDezDbxRawNotes&) = delete;
    CDezDbxRawNotes& operator=(const CDezDbxRawNotes&) = delete;

    // Fills the handle; a store whose statements cannot be made is handed out unusable.
    static void create(CDezDbxRawNotesHandle& handle, VeltraJob* job);
    static void destroy(CDezDbxRawNotesHandle& handle);
    // The job; null for an empty handle or an unusable store.
    static VeltraJob* getJob(const CDezDbxRawNotesHandle& handle);
    // The note of the key into the store's row (and into `note` when given).
    static bool load(CDezDbxRawNotesHandle& handle, int key, TRawNoteRec* note);
    static bool fill(const CDezDbxRawNotesHandle& handle, TRawNoteRec& note);
    // A new note in the current GNSS session; its key, or 0.
    static int add(CDezDbxRawNotesHandle& handle, const TRawNoteRec& note);
    // A new text for an existing note; true only when exactly that note row changed.
    static bool update(CDezDbxRawNotesHandle& handle, const TRawNoteRec& note);

private:
    explicit CDezDbxRawNotes(VeltraJob* job) : m_job(job) {}
    static CDezDbxRawNotes* usable(const CDezDbxRawNotesHandle& handle);
    bool writeText(int key, const zul_text::CZulString& text, bool& noteChanged);

    VeltraJob* m_job;
    DezDb_tblCrdRawMeas_row m_row;
    std::unique_ptr<zul_job::CDbTableCursor> m_select;
    std::unique_ptr<zul_job::CDbTextQuery> m_update;
};
