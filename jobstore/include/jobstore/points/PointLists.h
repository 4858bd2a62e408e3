// Named point lists of the job (tblSetOfPoints) and their ordered members (tblSetOfPtsPoints).
#pragma once

#include <vector>

#include "baseutil/zul_string.h"

class VeltraJob;

// Normalises a point-list name and accepts 1 to 79 characters without , | { } TAB CR LF.
bool IsValidPtSetName(zul_text::CZulString& out, const zul_text::CZulString& name);

class CDbx_PtSet {
public:
    explicit CDbx_PtSet(VeltraJob* job) : m_job(job) {}

    bool seek(int listId);
    // A new list with a key that no list, member or line row has used; made current.
    bool createList(const zul_text::CZulString& name, int listType);
    int getCurrentId() const { return m_key; }
    const zul_text::CZulString& getName() const { return m_name; }
    const std::vector<int>& getMembers() const { return m_members; }
    int findPoint(int pointId) const;
    bool addPoint(int pointId);
    bool insertPointAt(int position, int pointId);
    bool removePointAt(int position);
    bool clearMembers();
    bool setMembers(const std::vector<int>& pointIds);
    // Deletes the list with its members, line row and plot attributes in one transaction.
    bool removeAllPoints();
    // Normalises and checks (1 to 80 characters); with `write` the row is updated, and the code
    // string of an uncoded line follows the name.
    bool setName(const zul_text::CZulString& name, bool write);

private:
    bool writeMembers();

    VeltraJob* m_job;
    int m_key = 0;
    zul_text::CZulString m_name;
    std::vector<int> m_members;
};

// A point list sought by its name (read only).
class CDbx_SkName_PtSet_r {
public:
    explicit CDbx_SkName_PtSet_r(VeltraJob* job) : m_job(job) {}
    // True when a list of that name exists; the name and the list's id are kept then,
    // otherwise both are emptied.
    bool Seek(const zul_text::CZulString& name);
    const zul_text::CZulString& getName() const { return m_name; }
    int getId() const { return m_id; }

private:
    VeltraJob* m_job;
    zul_text::CZulString m_name;
    int m_id = 0;
};
