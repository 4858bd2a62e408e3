// Job backup settings: one process-wide set (on or off, frequency, history depth, target
// folder), read from and written to "job-backup-cfg.ini", handed out as configuration
// objects that callers read, edit and apply back.
#pragma once

#include <array>
#include <cstdint>

#include "baseutil/zul_string.h"

namespace CFG {

struct backup_frequency_t {
    bool off = false; // true: no automatic backups
    int hours = 0;
    int minutes = 0;
    // The times of an off frequency do not matter.
    friend bool operator==(const backup_frequency_t& a, const backup_frequency_t& b) {
        return (a.off && b.off) || (a.off == b.off && a.hours == b.hours && a.minutes == b.minutes);
    }
    friend bool operator!=(const backup_frequency_t& a, const backup_frequency_t& b) { return !(a == b); }
    // The wait before a backup, in milliseconds.
    unsigned intervalMs() const {
        return static_cast<unsigned>(hours) * 3600000u + static_cast<unsigned>(minutes) * 60000u;
    }
};

// The one rule every frequency passes on its way into the settings: hours 0 to 23,
// minutes 0 to 59, and never 0 hours 0 minutes (that becomes 1 minute).
backup_frequency_t limitFrequency(const backup_frequency_t& f);

struct backup_target_t {
    zul_text::CZulString path;
    bool use = false;
    // Paths compare without regard to case.
    friend bool operator==(const backup_target_t& a, const backup_target_t& b) {
        return a.use == b.use && a.path.CompareNoCase(b.path.c_str()) == 0;
    }
    friend bool operator!=(const backup_target_t& a, const backup_target_t& b) { return !(a == b); }
};

using library_id_t = std::array<uint8_t, 16>;
// This library's identity, made once per process.
const library_id_t& backupCfgLibraryId();

struct backup_cfg_record_t {
    zul_text::CZulString targetFolder;
    bool useTargetFolder = false;
    backup_frequency_t frequency{true, 0, 0};
    bool defaultFolderAllowed = false;
    int historyDepth = 0;
    int version = 0;
    bool modified = false;
    bool readOnly = false;
};

class IJobBackupCFGEditor {
public:
    virtual void setTargetFolder(const backup_target_t& target) = 0;
    virtual void setHistoryDepth(int depth) = 0;
    virtual void setFrequency(const backup_frequency_t& frequency) = 0;
    virtual bool isModified() = 0;
    // -1 without record or when applying fails, 0 when nothing changed, 1 applied.
    virtual int commit() = 0;

protected:
    ~IJobBackupCFGEditor() = default;
};

class IJobBackupCFG {
public:
    virtual backup_target_t getTargetFolder() = 0;
    virtual int getHistoryDepth() = 0;
    virtual bool isModified() = 0;
    virtual backup_frequency_t getFrequency() = 0;
    // Null when the object is read-only or has no record.
    virtual IJobBackupCFGEditor* getEditor() = 0;
    // Loads the process-wide settings into the object; 1 on success, 0 otherwise.
    virtual int refresh() = 0;
    virtual IJobBackupCFG* share() = 0;
    virtual IJobBackupCFG* clone() = 0;
    virtual library_id_t getOwnerId() = 0;
    virtual ~IJobBackupCFG() = default;
};

template <class I>
bool t_Create(I** out);
template <class I, class A>
bool t_Create(I** out, A arg);
template <class I>
void t_Destroy(I* object);

// A read-only object.
template <>
bool t_Create<IJobBackupCFG>(IJobBackupCFG** out);
// An object with the read-only flag given; only a writable one has an editor.
template <>
bool t_Create<IJobBackupCFG, bool>(IJobBackupCFG** out, bool readOnly);
// Destroys objects of this library only.
template <>
void t_Destroy<IJobBackupCFG>(IJobBackupCFG* object);

// Commands:
//  -1 a = flag: the default backup folder may be used (a != 0).
//   0 a = const wchar_t* settings file: load (true also when the file is missing).
//   1 a = const wchar_t* settings file: save; the result of writing.
//   2 a = IJobBackupCFG** (in/out), b = long* version or 0: hand out the settings.
//   3 a = IJobBackupCFG*, b = long* version or 0: apply the object to the settings.
//   4 a = long* version or 0.
bool JobBackupCFG_man(int code, long a, long b);

// The folder "JOB-BACKUP-DEFAULT" on the first storage card under the device root,
// created when missing; empty when there is no usable card.
zul_text::CZulString findDefaultBackupFolder();

} // namespace CFG
