// What the backup engine tells the open job, and the backup settings file of the library.
#pragma once

#include "baseutil/zul_string.h"
#include "sqlcore/backup_routine.h"

// The job's side of the backup engine's listener: the engine calls it on its own thread.
class IJobBackupHooks : public IJobBackupListener {
public:
    virtual void onBackupRemoved(const wchar_t* path) override = 0;
    virtual void onBackupCreated(const wchar_t* path) = 0;
    void onBackupWritten(const wchar_t* path) override { onBackupCreated(path); }
};

// The record-database copy that goes with a job backup: "N!2014-05-01!.db.bak" for the backup
// "N!2014-05-01!.e.bak" and the record database ".../N.db"; empty when no copy belongs to it
// (a stem with a single "!", or a path without a file name).
zul_text::CZulString RecordDbBackupName(const zul_text::CZulString& backupPath,
                                        const zul_text::CZulString& recordDbPath);

// Copies a database file with the engine's online backup, so a WAL database being written
// by its owner is copied consistently. The target is replaced.
bool CopyDatabaseOnline(const zul_text::CZulString& source, const zul_text::CZulString& target);

zul_text::CZulString& GetTemplateJobPath(zul_text::CZulString& out);
bool IsTemplateJobValid();
// "job-backup-cfg.ini" in the settings folder.
zul_text::CZulString GetJobBackupConfigPath();
bool LoadJobBackupConfig();
bool SaveJobBackupConfig();
