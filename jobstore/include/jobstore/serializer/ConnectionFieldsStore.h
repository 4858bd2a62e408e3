// A row-based field store kept in an SQLite database. Its transactions are the
// connection's, so inside an open transaction they nest.
#pragma once

#include "jobstore/serializer/IFieldsStore.h"

namespace SQLite {
class CDbConnection;
}

class CConnectionFieldsStore : public RowFieldsStore {
public:
    // The connection must outlive the store.
    explicit CConnectionFieldsStore(SQLite::CDbConnection& connection) : m_connection(&connection) {}

    SQLite::CDbConnection& connection() { return *m_connection; }

    bool begin() override;
    bool commit() override;
    void rollback() override;

protected:
    SQLite::CDbConnection* m_connection;
};
