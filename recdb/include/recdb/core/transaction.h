// Nested transactions of the record database, each one SQLite savepoint.
#pragma once

#include <boost/shared_ptr.hpp>

namespace zul::dbsdk {

enum ETransactionState : int {
    eTransactionNew = 0,
    eTransactionActive = 1,
    eTransactionCommited = 2,
    eTransactionRolledBack = 3,
};

class ITransaction {
public:
    virtual ~ITransaction() = default;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual ETransactionState getState() const = 0;
    virtual int getLevel() const = 0;
};

// The object that began a transaction hears of its begin, commit and rollback.
class ITransactionObserver {
public:
    virtual ~ITransactionObserver() = default;
    virtual void transactionBegun(ITransaction& transaction) = 0;
    virtual void transactionCommitted(ITransaction& transaction) = 0;
    virtual void transactionRolledBack(ITransaction& transaction) = 0;
};

// A counted handle: when the last one goes, a transaction still active is rolled back.
using Transaction = boost::shared_ptr<ITransaction>;

} // namespace zul::dbsdk
