#include "recdb/job/job.h"

#include <algorithm>

#include "recdb/coordsys/coord_sys_definitions.h"

namespace zul::dbsdk {

namespace {
const wchar_t* const kMemoryDatabase = L":memory:";
} // namespace

Job::Job(Jobs* parent, JobDatabaseType type, const zul_text::CZulString& name, bool create)
    : NamedObject(parent, kNoId, name), m_type(type), m_create(create) {}

Job::~Job() {
    clear(true);
    m_extensions.clear();
    m_coordSys.reset();
    m_colorTable.reset();
    m_lineStyles.reset();
    m_objectCache.reset();
    m_database.reset();
}

Job* Job::assertNotNull(Job* job) {
    if (!job) throw PointerException(L"Fatal error! Null job referenced.");
    return job;
}

Jobs* Job::getJobs() const { return static_cast<Jobs*>(getOwner()); }

SqliteDatabase* Job::getDatabase() const {
    std::lock_guard<std::mutex> lock(m_databaseMutex);
    if (!m_database) {
        // Memory always starts empty, so it always gets the creation script.
        if (m_type == Memory) m_database = std::make_unique<SqliteDatabase>(kMemoryDatabase, true);
        else if (m_type == File) m_database = std::make_unique<SqliteDatabase>(getNameUnlocked(), m_create);
        else throw DbException(L"Null database currently not supported");
    }
    return m_database.get();
}

ObjectCache* Job::getObjectCache() const {
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    if (!m_objectCache) m_objectCache = std::make_unique<ObjectCache>();
    return m_objectCache.get();
}

IdType Job::getId() const { throw InternalErrorException("zul::dbsdk::Job::getId", "Forbidden call"); }

// The name is fixed at construction, so it is read without the job lock: subscribers of
// the events that run under that lock may ask for it.
zul_text::CZulString Job::getName() const { return getNameUnlocked(); }

void Job::setName(const zul_text::CZulString&) { throw IllegalAccessException("Job::setName()", "Not allowed"); }
void Job::storeName(const zul_text::CZulString&) { throw IllegalAccessException("Job::setName()", "Not allowed"); }

void Job::open() {
    boost::unique_lock<RwMutex> lock(m_mutex);
    // A detached job has no collection left to tell.
    if (!getOwner()) throw IllegalAccessException("Job::open()", "The job has been closed");
    if (m_database && m_database->isOpen()) return;
    getDatabase()->getHandle();
    if (m_listed) {
        getJobs()->jobOpening.notify(this, JobEventArgs{});
        getJobs()->jobOpened.notify(this);
    }
}

void Job::close() {
    const Pointer<Job> self(this); // outlives the lock
    boost::upgrade_lock<RwMutex> lock(m_mutex);
    Jobs* jobs = getJobs();
    if (!jobs) return;
    bool proceed = true;
    jobs->jobClosing.notify(this, proceed);
    if (!proceed) return;
    boost::upgrade_to_unique_lock<RwMutex> exclusive(lock);
    clearMembers(false);
    closeDatabase();
    jobs->jobClosed.notify(this);
    clear(false);
}

void Job::erase() {
    const Pointer<Job> self(this);
    boost::unique_lock<RwMutex> lock(m_mutex);
    clearMembers(false);
    deleteDatabase();
    clear(false);
}

bool Job::isOpen() const {
    boost::shared_lock<RwMutex> lock(m_mutex);
    return m_database && m_database->isOpen();
}

JobDatabaseType Job::getType() const {
    boost::shared_lock<RwMutex> lock(m_mutex);
    return m_type;
}

void Job::clear(bool destroying) {
    Jobs* jobs = getJobs();
    if (!jobs) return;
    ObjectHold hold(this, !destroying);
    clearMembers(destroying);
    closeDatabase();
    if (!destroying) jobs->remove(*this);
    setOwner(nullptr);
}

template <class T> T* Job::member(std::unique_ptr<T>& slot) {
    boost::unique_lock<RwMutex> lock(m_mutex);
    if (!slot) slot = std::make_unique<T>(this);
    return slot.get();
}

LineStyles* Job::getLineStyles() { return member(m_lineStyles); }
ColorTable* Job::getColorTable() { return member(m_colorTable); }
CoordSysDefinitions* Job::getCoordSys() { return member(m_coordSys); }

IDbObject* Job::ensureExtension(ExtensionFactory factory) {
    // Threads asking at once must not build two extensions nor change the map together.
    std::lock_guard<std::recursive_mutex> lock(m_extensionsMutex);
    auto it = m_extensions.find(factory);
    if (it != m_extensions.end()) return it->second.get();
    boost::shared_ptr<IDbObject> extension(factory(this));
    m_extensions.emplace(factory, extension);
    return extension.get();
}

void Job::clearMembers(bool destroying) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_extensionsMutex);
        for (auto& [factory, extension] : m_extensions)
            if (extension) extension->clear(destroying);
    }
    if (m_lineStyles) m_lineStyles->clear(destroying);
    if (m_colorTable) m_colorTable->clear(destroying);
    if (m_coordSys) m_coordSys->clear(destroying);
}

void Job::closeDatabase() {
    std::lock_guard<std::mutex> lock(m_databaseMutex);
    if (m_database) m_database->close();
}

void Job::deleteDatabase() { getDatabase()->closeAndDelete(); }

// ---- Jobs ----

Jobs& Jobs::instance() {
    static Jobs jobs;
    return jobs;
}

Jobs::~Jobs() { clear(true); }

const IDbObject* Jobs::getParent() const { throw IllegalAccessException("Jobs::getParent()", "Not implemented"); }
IDbObject* Jobs::getParent() { throw IllegalAccessException("Jobs::getParent()", "Not implemented"); }

Pointer<Job> Jobs::make(JobDatabaseType type, const zul_text::CZulString& path, bool create) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Pointer<Job> job(new Job(this, type, path, create));
    ObjectBase::assertValid(job.get());
    job->open();
    if (!create) jobOpening.notify(job.get(), JobEventArgs{});
    add(job, true);
    ObjectBase::assertValid(job.get());
    jobOpened.notify(job.get());
    return job;
}

Pointer<Job> Jobs::create(JobDatabaseType type, const zul_text::CZulString& path) { return make(type, path, true); }
Pointer<Job> Jobs::open(JobDatabaseType type, const zul_text::CZulString& path) { return make(type, path, false); }

uint32_t Jobs::getCount() const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    return static_cast<uint32_t>(m_jobs.size());
}

Pointer<Job> Jobs::getItem(uint32_t index) const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    if (index >= m_jobs.size()) throw InvalidArgumentException("Jobs::getItem", "index");
    return m_jobs[index];
}

std::vector<Pointer<Job>> Jobs::snapshot() const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_jobs;
}

Pointer<Job> Jobs::findByName(const zul_text::CZulString& name) const {
    for (const Pointer<Job>& job : snapshot())
        if (job->getName() == name) return job;
    return Pointer<Job>();
}

void Jobs::closeAll() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const Pointer<Job>& job : snapshot()) {
        ObjectBase::assertValid(job.get());
        job->close();
    }
}

void Jobs::add(const Pointer<Job>& job, bool notify, int* outIndex) {
    int index;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        index = static_cast<int>(m_jobs.size());
        m_jobs.push_back(job);
    }
    if (notify) {
        ObjectBase::assertValid(job.get());
        job->m_listed = true;
        jobAdded.notify(job.get(), index);
    }
    if (outIndex) *outIndex = index;
}

bool Jobs::remove(Job& job) {
    auto position = [&] { return std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Pointer<Job>& p) { return p.get() == &job; }); };
    Pointer<Job> keep;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        auto it = position();
        if (it == m_jobs.end()) return false;
        keep = *it;
    }
    jobRemoving.notify(&job);
    int index = -1;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        auto it = position();
        if (it == m_jobs.end()) return false; // another thread took it out meanwhile
        index = static_cast<int>(it - m_jobs.begin());
        m_jobs.erase(it);
    }
    jobRemoved.notify(&job, index);
    return true;
}

void Jobs::clear(bool destroying) {
    if (destroying) {
        std::vector<Pointer<Job>> jobs;
        {
            std::lock_guard<std::mutex> lock(m_listMutex);
            jobs.swap(m_jobs);
        }
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (;;) {
        Pointer<Job> first;
        {
            std::lock_guard<std::mutex> list(m_listMutex);
            if (m_jobs.empty()) return;
            first = m_jobs.front();
        }
        ObjectBase::assertValid(first.get());
        first->clear(false);
        // A job that did not leave through remove would come round for ever.
        std::lock_guard<std::mutex> list(m_listMutex);
        if (!m_jobs.empty() && m_jobs.front() == first) m_jobs.erase(m_jobs.begin());
    }
}

} // namespace zul::dbsdk
