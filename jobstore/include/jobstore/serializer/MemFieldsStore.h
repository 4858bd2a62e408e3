// A field store that keeps its rows in memory, with nested transactions. Used where the
// fields are only passed along and by the engine's tests.
#pragma once

#include <map>
#include <vector>

#include "jobstore/serializer/IFieldsStore.h"

class CMemFieldsStore : public RowFieldsStore {
public:
    struct Row {
        int type = 0;
        std::vector<uint8_t> value;
        friend bool operator==(const Row&, const Row&) = default;
    };
    using Rows = std::map<int, Row>;

    bool begin() override;
    bool commit() override;
    void rollback() override;

    bool hasField(int id) override;
    bool putRaw(int id, int type, const void* data, int size) override;
    bool getRaw(int id, int& type, std::vector<uint8_t>& bytes) override;

    const Rows& rows() const { return m_rows; }
    int transactionDepth() const { return static_cast<int>(m_saved.size()); }

private:
    Rows m_rows;
    std::vector<Rows> m_saved; // the rows as each open transaction found them
};
