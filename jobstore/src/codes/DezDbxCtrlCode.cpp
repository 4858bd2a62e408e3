// Control-code kinds and the job's control-code library.
#include "jobstore/codes/DezDbxCtrlCode.h"

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"

using zul_text::CZulString;
using namespace zul_job;

namespace {
constexpr const char* kSource = "DezDbxCtrlCode";

const CDbTableDef kCtrlCodes{L"tblCtrlCodesLib", {L"keyCtrlCode", L"CtrlCode"}, false};

struct KindText {
    const wchar_t* text;
    const wchar_t* display;
};
// Index = kind.
const KindText kKinds[] = {
    {L"", L"None"},
    {L"AS", L"Arc Start"},
    {L"AE", L"Arc End"},
    {L"R", L"Rectangle"},
    {L"C", L"Close@@CtlCodeClosedLine"},
    {L"CE", L"Circle Edge"},
    {L"CR", L"Circle Radius"},
};
constexpr int kKindCount = static_cast<int>(sizeof(kKinds) / sizeof(kKinds[0]));
} // namespace

CDezDbxCtrlCode::CDezDbxCtrlCode(VeltraJob* job) : m_job(job) {}

CDezDbxCtrlCode::~CDezDbxCtrlCode() = default;

bool CDezDbxCtrlCode::textToKind(const CZulString& text, int& kind) {
    if (text.IsEmpty()) {
        kind = CtrlCodeNone;
        return true;
    }
    const CZulString bare = text[0] == L'/' ? text.Mid(1) : text;
    for (int k = 1; k < kKindCount; ++k) {
        if (bare.CompareNoCase(kKinds[k].text) == 0) {
            kind = k;
            return true;
        }
    }
    return false;
}

bool CDezDbxCtrlCode::kindToText(int kind, CZulString& out) {
    const bool known = kind >= 0 && kind < kKindCount;
    out = known ? kKinds[kind].text : L"";
    return known;
}

bool CDezDbxCtrlCode::kindToDisplayText(int kind, CZulString& out) {
    if (kind < 0 || kind >= kKindCount) {
        out.Empty();
        return false;
    }
    out = zul_text::Translate(kKinds[kind].display);
    return true;
}

bool CDezDbxCtrlCode::isCtrlCodeOrBegEnd(const CZulString& text) {
    int kind = 0;
    return textToKind(text, kind) || text.CompareNoCase(L"beg") == 0 || text.CompareNoCase(L"end") == 0;
}

bool CDezDbxCtrlCode::load() {
    m_entries.clear();
    // A reload may come over a new connection: the insert is made again on next use.
    m_insert.reset();
    SQLite::CDbConnection* connection = m_job && m_job->isOpen() ? m_job->getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CDbTableCursor cursor(*connection, kCtrlCodes, nullptr);
    if (!cursor.open()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    for (; !cursor.isEof(); cursor.moveToNext()) {
        Entry entry{0, CZulString()};
        const SQLite::CSqlSelectFoItr& row = cursor.statement().iterator();
        if (!row.getFieldValue(entry.id, 0) ||
            (row.getFieldType(1) != DbCommonTypes::eNull && !row.getFieldValue(entry.text, 1))) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        m_entries.push_back(entry);
    }
    return true;
}

int CDezDbxCtrlCode::indexOfText(const CZulString& text) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].text.CompareNoCase(text) == 0) return static_cast<int>(i);
    return -1;
}

int CDezDbxCtrlCode::indexOfId(int id) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].id == id) return static_cast<int>(i);
    return -1;
}

CZulString CDezDbxCtrlCode::textAt(int index) const {
    if (index < 0 || index >= getCount()) {
        zul_AssertFailed(kSource, __LINE__);
        return CZulString();
    }
    return m_entries[static_cast<size_t>(index)].text;
}

bool CDezDbxCtrlCode::idToKind(int id, int& kind) const {
    if (id == 0) {
        kind = CtrlCodeNone;
        return true;
    }
    const int index = indexOfId(id);
    return textToKind(index < 0 ? CZulString() : m_entries[static_cast<size_t>(index)].text, kind);
}

int CDezDbxCtrlCode::idOfText(const CZulString& text) {
    const int index = indexOfText(text);
    return index >= 0 ? m_entries[static_cast<size_t>(index)].id : add(text);
}

int CDezDbxCtrlCode::add(const CZulString& text) {
    if (text.IsEmpty()) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    SQLite::CDbConnection* connection = m_job && m_job->isOpen() ? m_job->getConnection() : nullptr;
    if (!connection) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    if (!m_insert) m_insert = MakeInsertQuery(*connection, kCtrlCodes);
    DbCommonTypes::CFieldValues row(1);
    row[0].setString(text);
    int id = 0;
    if (!m_insert->insertRow(row, &id) || id == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    m_entries.push_back({id, text});
    return id;
}
