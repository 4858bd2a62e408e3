// One savepoint of a record database, nested in the transaction begun before it.
#pragma once

#include <boost/shared_ptr.hpp>

#include "baseutil/zul_string.h"
#include "recdb/core/database.h"
#include "recdb/core/transaction.h"

namespace zul::dbsdk {

class SqliteTransaction : public ITransaction {
public:
    // Begins it: the savepoint is open when this returns.
    static Transaction begin(SqliteDatabase& database, ITransactionObserver* observer);

    ~SqliteTransaction() override;
    void commit() override;
    void rollback() override;
    ETransactionState getState() const override { return m_state; }
    int getLevel() const override { return m_level; }

    void execute(const zul_text::CZulStringA& sql);

private:
    SqliteTransaction(ITransactionObserver* observer, SqliteDatabase& database,
                      boost::shared_ptr<SqliteTransaction> parent);
    // Active ones in the child chain from `first` on take the state; others keep theirs.
    static void markDescendants(SqliteTransaction* first, ETransactionState state);
    // The outermost one gives the database back to other threads when it ends.
    void finish(ETransactionState state);

    ITransactionObserver* m_observer;
    SqliteDatabase& m_database;
    boost::shared_ptr<SqliteTransaction> m_parent;
    SqliteTransaction* m_child = nullptr;
    int m_level;
    ETransactionState m_state = eTransactionNew;
    zul_text::CZulStringA m_savepoint;
    bool m_holdsLock = false;
};

} // namespace zul::dbsdk
