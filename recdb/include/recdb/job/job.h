// The root of one record database, and the process-wide list of the open ones.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "recdb/core/database.h"
#include "recdb/display/color.h"
#include "recdb/objects/events.h"
#include "recdb/objects/object_base.h"
#include "recdb/objects/object_cache.h"

namespace zul::dbsdk {

enum JobDatabaseType : int32_t { Memory = 0, File = 1 };

class Jobs;
class CoordSysDefinitions;

// Builds an extension object on a job; the job keeps one per factory.
using ExtensionFactory = IDbObject* (*)(Job* job);

class Job : public NamedObject {
public:
    ~Job() override;

    // The savepoints begun through this job's records, as they begin, commit and roll back.
    Event<ITransaction&> transactionBegun;
    Event<ITransaction&> transactionCommitted;
    Event<ITransaction&> transactionRolledBack;
    ITransactionObserver* getTransactionObserver() { return &m_transactions; }

    Job* getJob() const override { return const_cast<Job*>(this); }
    // Made on the first call, not opened.
    SqliteDatabase* getDatabase() const override;
    ObjectCache* getObjectCache() const override;
    void clear(bool destroying) override;
    // A job has no record id.
    IdType getId() const override;
    zul_text::CZulString getName() const override;
    // The name is the database path; it never changes.
    void setName(const zul_text::CZulString& name) override;
    Jobs* getJobs() const;

    static Job* assertNotNull(Job* job);

    // Opens the connection (a new database gets its schema); a closed job is refused.
    void open();
    // Asks the collection's subscribers; any of them may refuse.
    void close();
    // Closes without asking and deletes the database file.
    void erase();
    bool isOpen() const;
    JobDatabaseType getType() const;

    // The members, made on first use and the same objects for the job's whole life.
    LineStyles* getLineStyles();
    ColorTable* getColorTable();
    CoordSysDefinitions* getCoordSys();

    IDbObject* ensureExtension(ExtensionFactory factory);
    void clearMembers(bool destroying);
    void closeDatabase();
    void deleteDatabase();

protected:
    void onNameChanged(const zul_text::CZulString&) override {}
    void storeName(const zul_text::CZulString& newName) override;

private:
    struct TransactionEvents : ITransactionObserver {
        explicit TransactionEvents(Job& job) : job(job) {}
        void transactionBegun(ITransaction& t) override { job.transactionBegun.notify(t); }
        void transactionCommitted(ITransaction& t) override { job.transactionCommitted.notify(t); }
        void transactionRolledBack(ITransaction& t) override { job.transactionRolledBack.notify(t); }
        Job& job;
    };

    friend class Jobs;
    Job(Jobs* parent, JobDatabaseType type, const zul_text::CZulString& name, bool create);
    // The member, made under the job lock held exclusively.
    template <class T> T* member(std::unique_ptr<T>& slot);

    TransactionEvents m_transactions{*this};
    JobDatabaseType m_type;
    bool m_create;
    bool m_listed = false;
    mutable RwMutex m_mutex;
    mutable std::mutex m_cacheMutex;
    mutable std::mutex m_databaseMutex;
    std::recursive_mutex m_extensionsMutex;
    std::map<ExtensionFactory, boost::shared_ptr<IDbObject>> m_extensions;
    mutable std::unique_ptr<SqliteDatabase> m_database;
    mutable std::unique_ptr<ObjectCache> m_objectCache;
    std::unique_ptr<LineStyles> m_lineStyles;
    std::unique_ptr<ColorTable> m_colorTable;
    std::unique_ptr<CoordSysDefinitions> m_coordSys;
};

// What jobOpening hands its subscribers; nothing yet.
struct JobEventArgs {};

class Jobs : public IDbObject, public IItemContainer {
public:
    static Jobs& instance();
    ~Jobs() override;

    // Type 0 is a fresh in-memory database whatever the path; the path names the job.
    Pointer<Job> create(JobDatabaseType type, const zul_text::CZulString& path);
    Pointer<Job> open(JobDatabaseType type, const zul_text::CZulString& path);
    uint32_t getCount() const;
    Pointer<Job> getItem(uint32_t index) const;
    Pointer<Job> findByName(const zul_text::CZulString& name) const;
    // Jobs whose subscribers refuse stay listed.
    void closeAll();
    void add(const Pointer<Job>& job, bool notify, int* outIndex = nullptr);
    bool remove(Job& job);
    void clear(bool destroying) override;

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;

    Event<Job*, int> jobAdded;
    Event<Job*, const JobEventArgs&> jobOpening;
    Event<Job*> jobOpened;
    // A subscriber sets the flag false to keep the job open.
    Event<Job*, bool&> jobClosing;
    Event<Job*> jobClosed;
    Event<Job*> jobRemoving;
    Event<Job*, int> jobRemoved;

    // The jobs answer their name listener with this collection's, which ignores renames.
    IDbObject& asDbObject() override { return *this; }
    RwMutex& getItemsMutex() override { return m_namesMutex; }
    bool removeItem(ObjectBase& item) override { return remove(static_cast<Job&>(item)); }
    void fireItemChanged(ObjectBase&, uint32_t) override {}
    INameListener* getNameListener() override { return &m_nameListener; }

private:
    Jobs() = default;
    Pointer<Job> make(JobDatabaseType type, const zul_text::CZulString& path, bool create);
    std::vector<Pointer<Job>> snapshot() const;

    struct IgnoreRenames : INameListener {
        void itemRenamed(ObjectBase&, const zul_text::CZulString&, const zul_text::CZulString&) override {}
    } m_nameListener;
    // Held by create, open, closeAll and clear; recursive, so their subscribers may call back.
    mutable std::recursive_mutex m_mutex;
    // Guards the list itself, for the removals a job makes under its own lock on any thread;
    // taken after a job's lock, never held while events run.
    mutable std::mutex m_listMutex;
    RwMutex m_namesMutex;
    std::vector<Pointer<Job>> m_jobs;
};

} // namespace zul::dbsdk
