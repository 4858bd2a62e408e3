// The job file layers of the job object: the connection wrapper with its SQL logger, the
// job file base (create, open, close, names, file operations, version check) and the
// message part that brackets open, version check and close with change messages.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "baseutil/zul_string.h"
#include "jobstore/core/JobMsgs.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/db_file_utils.h"

// Writes the SQL layer's query trace into the program log.
class IJobHistory;
class JobSqlLogger : public SQLite::ISqlLogger {
public:
    static JobSqlLogger* instance();
    void logPrepare(int queryNumber, const wchar_t* sql) override;
    void logCleanup(int queryNumber, const wchar_t* sql) override;
    void logParameter(int queryNumber, int paramIndex, const wchar_t* value) override;
    void logFieldValue(int queryNumber, int fieldIndex, const wchar_t* value) override;
    void logExecute(const wchar_t* sql) override;
    void logWarning(const wchar_t* text) override;
    void logError(const char* sourceFile, int line, const wchar_t* text) override;
};

// Owns one connection of the job library.
class DbFve {
public:
    DbFve();
    virtual ~DbFve();
    DbFve(const DbFve&) = delete;
    DbFve& operator=(const DbFve&) = delete;
    virtual zul_text::CZulString& getCreateScript(zul_text::CZulString& out) const = 0;

    bool isOpen() const;
    bool open(const wchar_t* path, bool firstFlag, bool checkFile);
    bool create(const wchar_t* path);
    void close();
    bool begin();
    bool commit();
    bool rollback();
    SQLite::CDbConnection* getConnection() const { return m_connection.get(); }

    TJobError lastError;

private:
    void reportStepFailed(int line, const wchar_t* step) const;

    std::unique_ptr<SQLite::CDbConnection> m_connection;
};

// The wrapper of a job file: new databases come from the new-job script.
class JobDbFve : public DbFve {
public:
    zul_text::CZulString& getCreateScript(zul_text::CZulString& out) const override;
};

// The upgrader's entry points; null when the plug-in is not there.
struct TJobUpgrader {
    int (*hasWrongOptionsVersion)(const DbCommonTypes::DbVersionNumber* version) = nullptr;
    // Runs its own transaction on the connection, which must not be in one.
    int (*upgrade)(SQLite::CDbConnection& connection, DbCommonTypes::DbVersionNumber* reached) = nullptr;
};

class CDezDbxJobBase {
public:
    static constexpr int64_t kMinFreeBytes = 5242880;
    static const DbCommonTypes::DbVersionNumber kRequiredVersion;

    CDezDbxJobBase();
    virtual ~CDezDbxJobBase();
    CDezDbxJobBase(const CDezDbxJobBase&) = delete;
    CDezDbxJobBase& operator=(const CDezDbxJobBase&) = delete;

    // Creates a new job file at the path and opens it.
    virtual bool openConnection(const wchar_t* path);
    // Opens an existing job file with version check (and upgrade of an older job).
    virtual bool checkVersion(const wchar_t* path, bool configureBackups, bool checkFile);
    virtual int close();
    // A new job file at the path: the base builds it from the new-job script.
    virtual bool create(const wchar_t* path) { return createDatabase(path); }
    virtual bool initAfterOpen(bool fromOpen);
    virtual void releaseRecordDb() {}
    virtual void loadSurfaces() {}

    bool createDatabase(const wchar_t* path);
    bool isOpen() const;
    SQLite::CDbConnection* getConnection() const;
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    // Kind 1 begin, 2 commit, 3 roll back; any other kind returns false.
    bool transaction(int& kind);
    bool isOpening() const { return m_opening; }
    const zul_text::CZulString& getOpenedPath() const { return m_openedPath; }

    zul_text::CZulString& getJobPath(zul_text::CZulString& out) const;
    zul_text::CZulString& getJobBasePath(zul_text::CZulString& out) const;
    zul_text::CZulString& getJobGeoFolder(zul_text::CZulString& out) const;
    zul_text::CZulString& getJobName(zul_text::CZulString& out) const;
    void getJobFileTimes(int64_t* creation, int64_t* lastAccess, int64_t* lastWrite) const;
    bool restartBackupEngine();
    TJobError& lastError() { return m_wrapper->lastError; }

    static bool readJobVersion(SQLite::CDbConnection& connection, DbCommonTypes::DbVersionNumber& version);
    static int compareVersions(const DbCommonTypes::DbVersionNumber& a, const DbCommonTypes::DbVersionNumber& b);
    static zul_text::CZulString JobNameOfPath(const zul_text::CZulString& path);
    static zul_text::CZulString JobBasePathOfPath(const zul_text::CZulString& path);
    static bool deleteJob(const wchar_t* path);
    static bool deleteFile(const wchar_t* path);
    static bool moveFile(const wchar_t* from, const wchar_t* to);
    static bool hasFreeSpace(const wchar_t* path, int64_t minimumBytes);

    // Hooks for tests and tools: the free-space reader and the upgrader lookup.
    using FreeSpaceProvider = std::function<int64_t(const zul_text::CZulString& path)>;
    static void setFreeSpaceProvider(FreeSpaceProvider provider);
    using UpgraderProvider = std::function<TJobUpgrader()>;
    static void setUpgraderProvider(UpgraderProvider provider);

protected:
    std::unique_ptr<DbFve> m_wrapper;
    zul_text::CZulString m_openedPath;
    bool m_opening = false;

private:
    void writeSoftwareActivity();
    bool upgradeJob(DbFve& wrapper, const zul_text::CZulString& path, const zul_text::CZulString& name,
                    DbCommonTypes::DbVersionNumber& version);
};

// Releases a blocking of message kinds when the last copy goes.
using JobMsgBlockHandle = std::shared_ptr<void>;

class CDezDbxJobMsgs : public CDezDbxJobBase, public IJobMsgSender {
public:
    CDezDbxJobMsgs();
    ~CDezDbxJobMsgs() override;

    virtual bool open(const wchar_t* path);
    virtual bool checkVersionAndUpgrade(const wchar_t* path, bool configureBackups, bool checkFile);
    int close() override;

    // Hooks of the job.
    virtual IJobHistory* getJobHistory() = 0;
    // Ends the history log's file after the close messages.
    virtual void closeJobHistory() {}
    virtual bool canDeletePoint(const void* /*point*/) { return true; }
    virtual void onOptionsChanged(int /*section*/) {}
    virtual void onPointMoved(const void* /*point*/) {}
    virtual void onCoordinatesChanged() {}
    virtual void onDrawingObjectChanged(const void* /*object*/, uintptr_t /*arg*/) {}

    void setError(const TJobError& error) override { lastError() = error; }
    CMsgSource& getMsgSource() { return m_source; }
    int sendMessage(TJobMsg* msg, uintptr_t arg);
    void suppressMessages() { ++m_suppression; }
    void resumeMessages() { --m_suppression; }
    int getSuppressionCount() const { return m_suppression; }
    int getRecomputationDepth() const { return m_recomputationDepth; }
    JobMsgBlockHandle blockMessages(int count, const int* kinds);
    void setOpenFailureStage(bool ok, int stage);
    int getOpenFailureStage() const { return m_openFailureStage; }

    bool beginPointChange(const void* point);
    void endPointChange(const void* point);
    bool beginPointAdd(const void* point);
    void endPointAdd(const void* point);
    bool beginPointDelete(const void* point);
    void endPointDelete(const void* point);
    bool beginRecomputation();
    void endRecomputation();
    bool beginAttributesChange(const void* pointId);
    void endAttributesChange(const void* pointId);
    bool beginCoordsChange(const void* change);
    void endCoordsChange(const void* point);
    bool beginChange(int section);
    void endChange(int section);
    bool beginCoordSystemChange();
    void endCoordSystemChange();
    void beginDrawingChange();
    void endDrawingChange(const void* object, uintptr_t arg);
    void beginRoadsChange();
    void endRoadsChange(int index);
    void notifyRoadChange(int a, int b);

private:
    enum ENotifyResult { Sent, Skipped, Refused };
    // The common path of the notifications; `refusable` before-messages answer Refused.
    ENotifyResult notify(int kind, bool after, uintptr_t arg, bool heldBack, bool refusable);
    bool isBlocked(int kind) const;

    CMsgSource m_source;
    int m_recomputationDepth = 0;
    int m_suppression = 0;
    std::shared_ptr<std::map<int, int>> m_blocked;
    int m_openFailureStage = -1;
};

// Holds the job's messages back for its lifetime (or until release).
class CMsgSuppressScope {
public:
    explicit CMsgSuppressScope(CDezDbxJobMsgs* job) : m_job(job) {}
    ~CMsgSuppressScope() { release(); }
    void suppress();
    void release();

private:
    CDezDbxJobMsgs* m_job;
    bool m_active = false;
};
