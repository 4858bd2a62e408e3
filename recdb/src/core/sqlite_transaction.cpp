#include "sqlite_transaction.h"

#include <memory>
#include <string>

#include "baseutil/zul_trace.h"
#include "recdb/core/exceptions.h"

namespace zul::dbsdk {

SqliteTransaction::SqliteTransaction(ITransactionObserver* observer, SqliteDatabase& database,
                                     boost::shared_ptr<SqliteTransaction> parent)
    : m_observer(observer),
      m_database(database),
      m_parent(std::move(parent)),
      m_level(m_parent ? m_parent->getLevel() + 1 : 0),
      m_savepoint(("Trans_" + std::to_string(m_level)).c_str()) {}

Transaction SqliteTransaction::begin(SqliteDatabase& database, ITransactionObserver* observer) {
    // Another thread's savepoints must not nest into ours: the outermost transaction keeps
    // this lock until it ends.
    DatabaseLock& lock = database.m_lock;
    lock.lock();
    std::unique_ptr<SqliteTransaction> made;
    try {
        boost::shared_ptr<SqliteTransaction> parent =
            boost::static_pointer_cast<SqliteTransaction>(database.getCurrentTransaction().lock());
        while (parent && parent->m_state != eTransactionActive) parent = parent->m_parent;
        made.reset(new SqliteTransaction(observer, database, parent));
        made->execute("SAVEPOINT " + made->m_savepoint + ";");
    } catch (...) {
        made.reset();
        lock.unlock();
        throw;
    }
    made->m_state = eTransactionActive;
    if (made->m_parent) lock.unlock();
    else made->m_holdsLock = true;

    boost::shared_ptr<SqliteTransaction> handle(made.release());
    if (handle->m_parent) handle->m_parent->m_child = handle.get();
    database.setCurrentTransaction(handle);
    if (observer) observer->transactionBegun(*handle);
    return handle;
}

SqliteTransaction::~SqliteTransaction() {
    if (m_state == eTransactionActive) {
        try {
            rollback();
        } catch (const Exception& e) {
            zul_AssertFailed(__FILE__, __LINE__, e.getMessage().c_str());
        } catch (...) {
            zul_AssertFailed(__FILE__, __LINE__, L"rollback of a released transaction failed");
        }
    }
    if (m_state == eTransactionNew) return; // never begun: nothing refers to it
    // Only our own link: a sibling begun after us may be the parent's child by now.
    if (m_parent && m_parent->m_child == this) m_parent->m_child = nullptr;
    // The current transaction moves back only when it was this one.
    if (m_database.getCurrentTransaction().expired()) m_database.setCurrentTransaction(m_parent);
    if (m_holdsLock) {
        m_holdsLock = false;
        m_database.m_lock.unlock();
    }
}

void SqliteTransaction::execute(const zul_text::CZulStringA& sql) { m_database.runScript(sql); }

void SqliteTransaction::markDescendants(SqliteTransaction* first, ETransactionState state) {
    for (SqliteTransaction* t = first; t; t = t->m_child)
        if (t->m_state == eTransactionActive) t->m_state = state;
}

void SqliteTransaction::finish(ETransactionState state) {
    if (m_state == eTransactionActive) {
        m_state = state;
        markDescendants(m_child, state);
        if (m_holdsLock) {
            m_holdsLock = false;
            m_database.m_lock.unlock();
        }
    }
    if (!m_observer) return;
    if (state == eTransactionCommited) m_observer->transactionCommitted(*this);
    else m_observer->transactionRolledBack(*this);
}

void SqliteTransaction::commit() {
    switch (m_state) {
    case eTransactionActive:
        execute("RELEASE SAVEPOINT " + m_savepoint + ";");
        finish(eTransactionCommited);
        break;
    case eTransactionRolledBack: throw TransactionException(L"commit transaction with state eTransactionRolledBack");
    default: break;
    }
}

void SqliteTransaction::rollback() {
    switch (m_state) {
    case eTransactionActive:
        // A savepoint stays open after a rollback to it; the release ends it.
        execute("ROLLBACK TO SAVEPOINT " + m_savepoint + ";");
        execute("RELEASE SAVEPOINT " + m_savepoint + ";");
        finish(eTransactionRolledBack);
        break;
    case eTransactionCommited: throw TransactionException(L"rollback transaction with state eTransactionCommited");
    default: break;
    }
}

} // namespace zul::dbsdk
