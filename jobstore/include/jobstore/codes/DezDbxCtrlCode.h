// Control codes: the six kinds that shape linework, and the job's library of every
// control-code text in use (tblCtrlCodesLib).
#pragma once

#include <memory>
#include <vector>

#include "baseutil/zul_string.h"

class VeltraJob;
namespace zul_job {
class CDbTextQuery;
}

enum ECtrlCodeKind : int {
    CtrlCodeNone = 0,
    CtrlCodeArcStart = 1,
    CtrlCodeArcEnd = 2,
    CtrlCodeRectangle = 3,
    CtrlCodeClose = 4,
    CtrlCodeCircleEdge = 5,
    CtrlCodeCircleRadius = 6,
};

class CDezDbxCtrlCode {
public:
    explicit CDezDbxCtrlCode(VeltraJob* job);
    ~CDezDbxCtrlCode();
    CDezDbxCtrlCode(const CDezDbxCtrlCode&) = delete;
    CDezDbxCtrlCode& operator=(const CDezDbxCtrlCode&) = delete;

    static bool textToKind(const zul_text::CZulString& text, int& kind);
    static bool kindToText(int kind, zul_text::CZulString& out);
    static bool kindToDisplayText(int kind, zul_text::CZulString& out);
    static bool isCtrlCodeOrBegEnd(const zul_text::CZulString& text);

    bool load();
    int getCount() const { return static_cast<int>(m_entries.size()); }
    int indexOfText(const zul_text::CZulString& text) const;
    int indexOfId(int id) const;
    zul_text::CZulString textAt(int index) const;
    bool idToKind(int id, int& kind) const;
    int idOfText(const zul_text::CZulString& text);
    int add(const zul_text::CZulString& text);

private:
    struct Entry {
        int id;
        zul_text::CZulString text;
    };
    VeltraJob* m_job;
    std::unique_ptr<zul_job::CDbTextQuery> m_insert;
    std::vector<Entry> m_entries;
};
