// The codes of a point as stored in tblCodesToPts and tblCodeAttrVal.
#include <algorithm>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/DezDbxCtrlCode.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointCache.h"
#include "layers/LayerSql.h"

using zul_text::CZulString;
using namespace zul_layers;

namespace {
constexpr const char* kSource = "DezDbxAttrs";
constexpr const wchar_t* kRowsOfPoint =
    L"SELECT keyCodesToPoints,fkeyPoint,fkeyCodeDef,CodeString,fkeyCtrlCode1,fkeyCtrlCode2 FROM tblCodesToPts "
    L"WHERE (fkeyPoint)=(?) ORDER BY keyCodesToPoints;";

// The text of a control-code id of a row; an empty text for null, false for an unknown id.
bool CtrlText(const CSqlRows& rows, int column, VeltraJob* job, CZulString& out) {
    out.Empty();
    if (rows.isNull(column)) return true;
    int id = 0;
    CDezDbxCtrlCode* library = job->getCtrlCodes();
    if (!rows.intAt(column, id) || !library) return false;
    const int index = library->indexOfId(id);
    if (index < 0) return false;
    out = library->textAt(index);
    return !out.IsEmpty();
}

// A control-code text as the id the row stores: null when empty, 0 when it cannot be had.
SqlValue CtrlId(VeltraJob* job, const CZulString& text) {
    if (text.IsEmpty()) return SqlNull{};
    CDezDbxCtrlCode* library = job->getCtrlCodes();
    return library ? library->idOfText(text) : 0;
}
} // namespace

bool CCodesAttrValsWithDefs::loadForPoint(int pointId) {
    clear();
    SQLite::CDbConnection* c = m_jobPtr ? m_jobPtr->getConnection() : nullptr;
    if (!c || !m_jobPtr->getCodeDefs()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CSqlRows rows(*c);
    bool ok = rows.open(kRowsOfPoint, {pointId});
    for (; ok && !rows.atEnd(); rows.next()) {
        int key = 0, codeId = 0;
        CZulString codeString, t1, t2;
        ok = rows.intAt(0, key) && rows.intAt(2, codeId) && key != 0 && codeId != 0 && rows.textAt(3, codeString) &&
             CtrlText(rows, 4, m_jobPtr, t1) && CtrlText(rows, 5, m_jobPtr, t2);
        const Jox::CCodeDef* code = ok ? m_jobPtr->getCodeDefs()->findById(codeId) : nullptr;
        if (!code) {
            ok = false;
            break;
        }
        auto entry = std::make_unique<CAttrValsForCode>(code, key);
        entry->setCodeString(codeString);
        entry->setCtrlCodes(t1, t2);
        m_entries.push_back(std::move(entry));
    }
    rows.iterator().close();
    if (ok && count() > 0) {
        CSqlRows values(*c);
        ok = values.open(L"SELECT fkeyCodesToPoints,fkeyAttrDef,fkeyPoint,textValue FROM tblCodeAttrVal "
                         L"WHERE (fkeyPoint)=(?) ORDER BY fkeyCodesToPoints,fkeyAttrDef;",
                         {pointId});
        for (; ok && !values.atEnd(); values.next()) {
            int key = 0, attrId = 0;
            CZulString text;
            ok = values.intAt(0, key) && values.intAt(1, attrId) && values.textAt(3, text);
            const int index = ok ? indexOfKey(key) : -1;
            const int attrIndex = index >= 0 ? at(index)->indexOfAttrId(attrId) : -1;
            if (attrIndex < 0) {
                ok = false;
                break;
            }
            // Stored values load as stored: a check tightened since must not lose the point's codes.
            at(index)->getAttrVal(attrIndex).value = text;
        }
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        clear();
    }
    return ok;
}

bool CCodesAttrValsWithDefs::saveCodes(int pointId, bool replace, bool rememberDefaults) {
    if (pointId == 0) zul_AssertFailed(kSource, __LINE__);
    if (count() == 0 && !replace) return true;
    SQLite::CDbConnection* c = m_jobPtr ? m_jobPtr->getConnection() : nullptr;
    if (!c) return false;
    if (!m_jobPtr->beginPointChange(this)) return false;
    CDbTransactionGuard tx(m_jobPtr, m_jobPtr->beginTransaction());
    CLayersBase* layers = m_jobPtr->areStoresReady() ? m_jobPtr->getStoreHub().layers() : nullptr;
    // The point's codes before the change, while the cache holds them: the commit below may make
    // the cache forget them.
    const std::shared_ptr<Jox::CPointCache> held = layers ? layers->heldPointCache() : nullptr;
    const bool known = held && held->KnowsCodeLinksOf(pointId);
    const std::vector<const Jox::CCodeDef*> before = known && !replace ? held->GetCodesOf(pointId)
                                                                       : std::vector<const Jox::CCodeDef*>();
    bool ok = true;
    if (replace && !ExecSql(*c, L"DELETE FROM tblCodesToPts WHERE (fkeyPoint)=(?);", {pointId}, kSource, __LINE__))
        zul_AssertFailed(kSource, __LINE__);
    for (int i = 0; ok && i < count(); ++i) {
        CAttrValsForCode& e = *at(i);
        const SqlValue ctrl1 = CtrlId(m_jobPtr, e.ctrlCode1());
        const SqlValue ctrl2 = CtrlId(m_jobPtr, e.ctrlCode2());
        const CZulString codeString = e.getCodeString();
        ok = e.getCode() && codeString.FindOneOf(L",|{}\t\r\n") < 0 && ctrl1 != SqlValue{0} &&
             ctrl2 != SqlValue{0} &&
             ExecSql(*c,
                     L"INSERT INTO tblCodesToPts(fkeyPoint,fkeyCodeDef,CodeString,fkeyCtrlCode1,fkeyCtrlCode2) "
                     L"VALUES (?,?,?,?,?);",
                     {pointId, e.getCode()->getId(), codeString, ctrl1, ctrl2}, kSource, __LINE__);
        const int key = ok ? c->getLastCreatedRowId() : 0;
        for (int v = 0; ok && v < e.getCount(); ++v) {
            const AttrValEntry& value = e.getAttrVal(v);
            if (!value.value || !value.definition) continue;
            ok = zul_text::Utf16Length(*value.value) <= 255 &&
                 ExecSql(*c,
                         L"INSERT INTO tblCodeAttrVal(fkeyCodesToPoints,fkeyAttrDef,fkeyPoint,textValue) "
                         L"VALUES (?,?,?,?);",
                         {key, value.definition->getId(), pointId, *value.value}, kSource, __LINE__);
        }
        if (ok && rememberDefaults) ok = e.rememberValuesAsDefaults();
        if (ok) e.storeLastValues();
    }
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    m_jobPtr->endPointChange(this);
    if (ok) ok = tx.commit();
    // The layer lists follow what the job kept, not what it was asked to keep.
    if (ok && layers) {
        const std::shared_ptr<Jox::CPointCache>& cache = layers->heldPointCache();
        std::vector<const Jox::CCodeDef*> kept = before;
        if (!replace && !known && cache) kept = cache->GetCodesOf(pointId);
        for (int i = 0; i < count(); ++i) kept.push_back(at(i)->getCode());
        const bool exact = replace || known;
        if (exact) {
            // The point's codes are now exactly these: listed once each, as a full reading would,
            // so its links need not be read again.
            const auto key = [](const Jox::CCodeDef* code) { return code ? code->getId() : 0; };
            std::sort(kept.begin(), kept.end(), [&](auto* x, auto* y) { return key(x) < key(y); });
            kept.erase(std::unique(kept.begin(), kept.end(), [&](auto* x, auto* y) { return key(x) == key(y); }),
                       kept.end());
        }
        layers->relistPointWithCodes(pointId, kept);
        if (exact && cache) cache->MarkCodeLinksRead(pointId);
    }
    return ok;
}

bool CCodesAttrValsWithDefs::saveForPoint(int pointId, bool replace, bool rememberDefaults) {
    if (!saveCodes(pointId, replace, rememberDefaults)) return false;
    CDezDbxLines* lines = m_jobPtr->getLines();
    if (!lines) return false;
    return lines->syncWithPointCodes(*this, pointId, !replace);
}

bool CCodesAttrValsWithDefs::getStoredCtrlCodes(int pointId, int codeId, const CZulString& codeString,
                                                CZulString& text1, CZulString& text2) const {
    SQLite::CDbConnection* c = m_jobPtr ? m_jobPtr->getConnection() : nullptr;
    if (!c) return false;
    CSqlRows rows(*c);
    bool ok = rows.open(kRowsOfPoint, {pointId});
    for (; ok && !rows.atEnd(); rows.next()) {
        int id = 0;
        CZulString text;
        if (!rows.intAt(2, id) || !rows.textAt(3, text)) return false;
        if (id != codeId || text != codeString) continue;
        if (CtrlText(rows, 4, m_jobPtr, text1) && CtrlText(rows, 5, m_jobPtr, text2)) return true;
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return false;
}

bool CCodesAttrValsWithDefs::pointsWithCode(VeltraJob* job, int codeId, std::vector<int>& out,
                                            const CZulString& codeString) {
    out.clear();
    out.reserve(128);
    SQLite::CDbConnection* c = job ? job->getConnection() : nullptr;
    if (!c) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CSqlRows rows(*c);
    bool ok = (codeString.IsEmpty()
                        ? rows.open(L"SELECT fkeyPoint FROM tblCodesToPts WHERE (fkeyCodeDef)=(?) "
                                    L"ORDER BY keyCodesToPoints;",
                                    {codeId})
                        : rows.open(L"SELECT fkeyPoint FROM tblCodesToPts WHERE ((fkeyCodeDef)=(?))AND"
                                    L"((CodeString)=(?)) ORDER BY keyCodesToPoints;",
                                    {codeId, codeString}));
    for (; ok && !rows.atEnd(); rows.next()) {
        int id = 0;
        ok = rows.intAt(0, id);
        out.push_back(id);
    }
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CCodesAttrValsWithDefs::distinctCodeStrings(std::set<CZulString>& out, VeltraJob* job) {
    out.clear();
    SQLite::CDbConnection* c = job ? job->getConnection() : nullptr;
    if (!c) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CSqlRows rows(*c);
    if (!rows.open(L"SELECT  DISTINCT CodeString FROM tblCodesToPts;")) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    for (; !rows.atEnd(); rows.next()) {
        CZulString text;
        if (!rows.textAt(0, text)) return false;
        if (!text.IsEmpty()) out.insert(text);
    }
    return true;
}

bool CCodesAttrValsWithDefs::hasAnyCodeString(VeltraJob* job) {
    std::set<CZulString> strings;
    return distinctCodeStrings(strings, job) && !strings.empty();
}

bool CCodesAttrValsWithDefs::loadValuesOfLatestPoint(CAttrValsForCode& entry, VeltraJob* job, int codeId,
                                                     const CZulString& codeString) {
    SQLite::CDbConnection* c = job ? job->getConnection() : nullptr;
    Jox::CCodeDefs* codeDefs = job ? job->getCodeDefs() : nullptr;
    if (!c || !codeDefs) return false;
    // The newest use of the code with this code string; an empty string matches uses without one.
    int key = 0;
    if (!ScalarInt(*c,
                   L"SELECT keyCodesToPoints FROM tblCodesToPts WHERE fkeyCodeDef=?1 AND coalesce(CodeString,'')=?2 "
                   L"ORDER BY keyCodesToPoints DESC LIMIT 1",
                   {codeId, codeString}, key, 0))
        return false;
    const Jox::CCodeDef* code = codeDefs->findById(codeId);
    if (!code) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const CZulString keepString = entry.getCodeString();
    const CZulString keep1 = entry.ctrlCode1(), keep2 = entry.ctrlCode2();
    entry.m_values.clear();
    entry.m_code = code;
    // Defaults as defined, "CurrDateAndTime" included; stored values replace them below.
    for (int i = 0; i < code->getAttrCount(); ++i)
        entry.m_values.push_back({code->getAttrAt(i), code->getAttrAt(i)->getDefaultValue()});
    entry.setCodeString(keepString);
    entry.setCtrlCodes(keep1, keep2);
    if (key == 0) return true;
    CSqlRows rows(*c);
    if (!rows.open(L"SELECT fkeyCodesToPoints,fkeyAttrDef,fkeyPoint,textValue FROM tblCodeAttrVal "
                   L"WHERE (fkeyCodesToPoints)=(?) ORDER BY fkeyCodesToPoints,fkeyAttrDef;",
                   {key}))
        return false;
    for (; !rows.atEnd(); rows.next()) {
        int attrId = 0;
        CZulString text;
        if (!rows.intAt(1, attrId)) return false;
        const int index = entry.indexOfAttrId(attrId);
        if (index < 0) continue;
        if (!rows.isNull(3) && rows.textAt(3, text)) entry.m_values[static_cast<size_t>(index)].value = text;
    }
    return true;
}

bool CCodesAttrValsWithDefs::refreshLayersAndLines(int pointId) {
    if (pointId <= 0 || !m_jobPtr) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!loadForPoint(pointId)) return false;
    if (count() == 0) return true;
    if (m_jobPtr->areStoresReady()) {
        if (!m_jobPtr->beginPointChange(this)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        std::vector<const Jox::CCodeDef*> codes;
        for (int i = 0; i < count(); ++i) codes.push_back(at(i)->getCode());
        m_jobPtr->getStoreHub().layers()->relistPointWithCodes(pointId, codes);
        m_jobPtr->endPointChange(this);
    }
    CDezDbxLines* lines = m_jobPtr->getLines();
    return lines && lines->syncWithPointCodes(*this, pointId, false);
}

bool CCodesAttrValsWithDefs::deleteCodesOfPoint(VeltraJob* job, int pointId) {
    SQLite::CDbConnection* c = job ? job->getConnection() : nullptr;
    db_handle pin = c ? c->Pin_DB_Handle() : db_handle();
    if (!pin) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CSqlRows rows(*c);
    bool ok = rows.open(kRowsOfPoint, {pointId});
    std::vector<int> keys;
    for (; ok && !rows.atEnd(); rows.next()) {
        int key = 0;
        ok = rows.intAt(0, key) && key != 0;
        keys.push_back(key);
    }
    rows.iterator().close();
    for (size_t i = 0; ok && i < keys.size(); ++i)
        ok = ExecSql(*c, L"DELETE FROM tblCodeAttrVal WHERE (fkeyCodesToPoints)=(?);", {keys[i]}, kSource, __LINE__);
    if (ok && !keys.empty())
        ok = ExecSql(*c, L"DELETE FROM tblCodesToPts WHERE (fkeyPoint)=(?);", {pointId}, kSource, __LINE__);
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    // The point shows without codes from now on.
    if (ok && !keys.empty() && job->areStoresReady()) job->getStoreHub().layers()->relistPointWithCodes(pointId, {});
    return ok;
}
