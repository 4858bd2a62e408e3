#include "jobstore/serializer/ConnectionFieldsStore.h"

#include "sqlcore/db_connection.h"

bool CConnectionFieldsStore::begin() { return m_connection->transaction_begin(); }
bool CConnectionFieldsStore::commit() { return m_connection->transaction_commit(); }
void CConnectionFieldsStore::rollback() { m_connection->transaction_rollback(); }
