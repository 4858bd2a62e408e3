#include "jobstore/serializer/MemFieldsStore.h"

#include "baseutil/zul_trace.h"

bool CMemFieldsStore::begin() {
    m_saved.push_back(m_rows);
    return true;
}

bool CMemFieldsStore::commit() {
    if (m_saved.empty()) {
        zul_AssertFailed("MemFieldsStore", __LINE__, L"commit without a transaction");
        return false;
    }
    m_saved.pop_back();
    return true;
}

void CMemFieldsStore::rollback() {
    if (m_saved.empty()) {
        zul_AssertFailed("MemFieldsStore", __LINE__, L"rollback without a transaction");
        return;
    }
    m_rows = std::move(m_saved.back());
    m_saved.pop_back();
}

bool CMemFieldsStore::hasField(int id) { return m_rows.count(id) != 0; }

bool CMemFieldsStore::putRaw(int id, int type, const void* data, int size) {
    if (size < 0 || (size > 0 && !data)) return false;
    Row row;
    row.type = type;
    const auto* p = static_cast<const uint8_t*>(data);
    row.value.assign(p, p + size);
    m_rows[id] = std::move(row);
    return true;
}

bool CMemFieldsStore::getRaw(int id, int& type, std::vector<uint8_t>& bytes) {
    auto it = m_rows.find(id);
    if (it == m_rows.end()) {
        zul_AssertFailed("MemFieldsStore", __LINE__, L"no row for the field");
        return false;
    }
    type = it->second.type;
    bytes = it->second.value;
    return true;
}
