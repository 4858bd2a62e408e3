// Point lists: a named row and its members in order.
#include "jobstore/points/PointLists.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/points/PointNames.h"
#include "layers/LayerSql.h"

using zul_text::CZulString;
using namespace zul_layers;

namespace {
constexpr const char* kSource = "DezDbxPtSet";

bool CheckListName(CZulString& out, const CZulString& name, size_t maxLength) {
    NormalizeName(out, name);
    const size_t length = zul_text::Utf16Length(out);
    return length >= 1 && length <= maxLength && out.FindOneOf(L",|{}\t\r\n") < 0;
}
} // namespace

bool IsValidPtSetName(CZulString& out, const CZulString& name) { return CheckListName(out, name, 79); }

bool CDbx_PtSet::seek(int listId) {
    m_key = 0;
    m_members.clear();
    m_name.Empty();
    if (!m_job || !m_job->getConnection()) return false;
    CSqlRows rows(*m_job->getConnection());
    if (!rows.open(L"SELECT Name FROM tblSetOfPoints WHERE (keySetOfPoints)=(?)", {listId}) || rows.atEnd() ||
        !rows.textAt(0, m_name))
        return false;
    rows.iterator().close();
    CSqlRows members(*m_job->getConnection());
    bool ok = members.open(L"SELECT fkeySoPoint FROM tblSetOfPtsPoints WHERE (fkeySetOfPoints)=(?) "
                           L"ORDER BY OrderingNumber",
                           {listId});
    for (; ok && !members.atEnd(); members.next()) {
        int id = 0;
        ok = members.intAt(0, id);
        m_members.push_back(id);
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        m_members.clear();
        return false;
    }
    m_key = listId;
    return true;
}

bool CDbx_PtSet::createList(const CZulString& name, int listType) {
    SQLite::CDbConnection* c = m_job ? m_job->getConnection() : nullptr;
    int key = 0;
    // Past every key a deleted list may have left behind in a child table, so nothing stale
    // ever attaches to the new list.
    if (!c || !ScalarInt(*c,
                         L"SELECT 1+max(coalesce((SELECT max(keySetOfPoints) FROM tblSetOfPoints),0),"
                         L"coalesce((SELECT max(fkeySetOfPoints) FROM tblSetOfPtsPoints),0),"
                         L"coalesce((SELECT max(fkeyPtList) FROM tblLineProps),0),"
                         L"coalesce((SELECT max(fkeyLine) FROM tblLinePlotAttrs),0)) AS nextKey",
                         {}, key, 0) ||
        key <= 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!ExecSql(*c, L"INSERT INTO tblSetOfPoints(keySetOfPoints,Flags,Name) VALUES (?,?,?)", {key, listType, name},
                 kSource, __LINE__))
        return false;
    m_key = key;
    m_name = name;
    m_members.clear();
    return true;
}

int CDbx_PtSet::findPoint(int pointId) const {
    for (size_t i = 0; i < m_members.size(); ++i)
        if (m_members[i] == pointId) return static_cast<int>(i);
    return -1;
}

bool CDbx_PtSet::writeMembers() {
    SQLite::CDbConnection* c = m_job->getConnection();
    CDbTransactionGuard tx(m_job, m_job->beginTransaction());
    if (!ExecSql(*c, L"DELETE FROM tblSetOfPtsPoints WHERE (fkeySetOfPoints)=(?)", {m_key}, kSource, __LINE__))
        return false;
    for (size_t i = 0; i < m_members.size(); ++i)
        if (!ExecSql(*c, L"INSERT INTO tblSetOfPtsPoints(fkeySetOfPoints,OrderingNumber,fkeySoPoint) VALUES (?,?,?)",
                     {m_key, static_cast<double>(i + 1), m_members[i]}, kSource, __LINE__))
            return false;
    return tx.commit();
}

bool CDbx_PtSet::addPoint(int pointId) {
    if (m_key == 0) return false;
    SQLite::CDbConnection* c = m_job->getConnection();
    if (!ExecSql(*c,
                 L"INSERT INTO tblSetOfPtsPoints(fkeySetOfPoints,OrderingNumber,fkeySoPoint) VALUES "
                 L"(?1,(SELECT coalesce(max(OrderingNumber),0)+1 FROM tblSetOfPtsPoints WHERE fkeySetOfPoints=?1),?2)",
                 {m_key, pointId}, kSource, __LINE__))
        return false;
    m_members.push_back(pointId);
    return true;
}

bool CDbx_PtSet::insertPointAt(int position, int pointId) {
    if (m_key == 0 || position < 0 || position > static_cast<int>(m_members.size())) return false;
    std::vector<int> old = m_members;
    m_members.insert(m_members.begin() + position, pointId);
    if (writeMembers()) return true;
    m_members = old;
    return false;
}

bool CDbx_PtSet::removePointAt(int position) {
    if (m_key == 0 || position < 0 || position >= static_cast<int>(m_members.size())) return false;
    std::vector<int> old = m_members;
    m_members.erase(m_members.begin() + position);
    if (writeMembers()) return true;
    m_members = old;
    return false;
}

bool CDbx_PtSet::clearMembers() { return setMembers({}); }

bool CDbx_PtSet::setMembers(const std::vector<int>& pointIds) {
    if (m_key == 0) return false;
    std::vector<int> old = m_members;
    m_members = pointIds;
    if (writeMembers()) return true;
    m_members = old;
    return false;
}

bool CDbx_PtSet::removeAllPoints() {
    if (m_key == 0) return false;
    SQLite::CDbConnection* c = m_job->getConnection();
    CDbTransactionGuard tx(m_job, m_job->beginTransaction());
    const bool ok =
        ExecSql(*c, L"DELETE FROM tblSetOfPtsPoints WHERE (fkeySetOfPoints)=(?)", {m_key}, kSource, __LINE__) &&
        ExecSql(*c, L"DELETE FROM tblLinePlotAttrs WHERE (fkeyLine)=(?)", {m_key}, kSource, __LINE__) &&
        ExecSql(*c, L"DELETE FROM tblLineProps WHERE (fkeyPtList)=(?)", {m_key}, kSource, __LINE__) &&
        ExecSql(*c, L"DELETE FROM tblSetOfPoints WHERE (keySetOfPoints)=(?)", {m_key}, kSource, __LINE__) &&
        tx.commit();
    if (!ok) return false;
    m_key = 0;
    m_members.clear();
    m_name.Empty();
    return true;
}

bool CDbx_PtSet::setName(const CZulString& name, bool write) {
    CZulString normalized;
    if (!CheckListName(normalized, name, 80)) return false;
    if (!write) {
        m_name = normalized;
        return true;
    }
    if (m_key == 0) return false;
    SQLite::CDbConnection* c = m_job->getConnection();
    CDbTransactionGuard tx(m_job, m_job->beginTransaction());
    const bool ok =
        ExecSql(*c, L"UPDATE tblSetOfPoints SET Name=? WHERE (keySetOfPoints)=(?)", {normalized, m_key}, kSource,
                __LINE__) &&
        ExecSql(*c,
                L"UPDATE tblLineProps SET CodeString=?1 WHERE fkeyPtList=?2 AND CodeString IS NOT ?1 AND fkeyCodeDef="
                L"(SELECT keyCodeDef FROM tblCodeDefs WHERE nameCode='{|HiddenCode|}')",
                {normalized, m_key}, kSource, __LINE__) &&
        tx.commit();
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_name = normalized;
    return true;
}

bool CDbx_SkName_PtSet_r::Seek(const CZulString& name) {
    m_name.Empty();
    m_id = 0;
    if (!m_job || !m_job->getConnection()) return false;
    CZulString normal;
    NormalizeName(normal, name);
    CSqlRows rows(*m_job->getConnection());
    int id = 0;
    if (!rows.open(L"SELECT keySetOfPoints FROM tblSetOfPoints WHERE (Name)=(?)", {normal}) || rows.atEnd() ||
        !rows.intAt(0, id))
        return false;
    m_name = normal;
    m_id = id;
    return true;
}
