#include "xchglib/ieObjects/IEReports.h"

#include "IEDeepCopy.h"
#include "IEIndex.h"
#include "baseutil/zul_trace.h"

namespace {

const char kStakeoutSource[] = "IEStakeoutReports";

bool InRange(int i, int count) { return ZUL_CHECK(i >= 0 && i < count, kStakeoutSource); }

} // namespace

void CIEFindChainageRecord::SetValue(int index, double value) {
    if (index < 0 || index >= VALUE_COUNT) return;
    m_values[index] = value;
    if (index == FC_CUT) m_cutSet = true;
}

double CIEFindChainageRecord::GetValue(int index) const {
    return index >= 0 && index < VALUE_COUNT ? m_values[index] : 0.0;
}

CIEFindChainageReport::CIEFindChainageReport(const CIEFindChainageReport& o)
    : m_records(CopyOwnedList(o.m_records)), m_roadName(o.m_roadName) {}

CIEFindChainageReport& CIEFindChainageReport::operator=(const CIEFindChainageReport& o) {
    if (this == &o) return *this;
    m_records = CopyOwnedList(o.m_records);
    m_roadName = o.m_roadName;
    return *this;
}

CIEFindChainageReport::~CIEFindChainageReport() = default;

void CIEFindChainageReport::AddRecord(CIEFindChainageRecord* record) {
    if (record) m_records.emplace_back(record);
}

CIEFindChainageRecord* CIEFindChainageReport::GetRecord(int index) const { return ItemAt(m_records, index); }

CZulString& CIEStakeoutReportRow::GetCellText(CZulString& out, int i) const {
    out.Empty();
    if (InRange(i, GetCellCount())) out = m_cells[static_cast<size_t>(i)].first;
    return out;
}

int CIEStakeoutReportRow::GetCellKind(int i) const {
    return InRange(i, GetCellCount()) ? m_cells[static_cast<size_t>(i)].second : 0;
}

CIEStakeoutReport::CIEStakeoutReport(const CIEStakeoutReport& o)
    : m_kind(o.m_kind), m_rows(CopyOwnedList(o.m_rows)), m_columns(o.m_columns) {}

CIEStakeoutReport& CIEStakeoutReport::operator=(const CIEStakeoutReport& o) {
    if (this == &o) return *this;
    m_kind = o.m_kind;
    m_rows = CopyOwnedList(o.m_rows);
    m_columns = o.m_columns;
    return *this;
}

CIEStakeoutReport::~CIEStakeoutReport() = default;

CZulString& CIEStakeoutReport::GetColumn(CZulString& out, int i) const {
    out.Empty();
    if (InRange(i, GetColumnCount())) out = m_columns[static_cast<size_t>(i)];
    return out;
}

void CIEStakeoutReport::AddRow(CIEStakeoutReportRow* row) {
    if (row) m_rows.emplace_back(row);
}

CIEStakeoutReportRow* CIEStakeoutReport::GetRow(int i) const {
    return InRange(i, GetRowCount()) ? m_rows[static_cast<size_t>(i)].get() : nullptr;
}
