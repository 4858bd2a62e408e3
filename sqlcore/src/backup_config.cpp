// Job backup settings: the process-wide set, its settings file and the configuration
// objects handed out for it.
#include "sqlcore/backup_config.h"

#include <sys/stat.h>

#include <climits>
#include <memory>
#include <mutex>
#include <new>
#include <random>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"
#include "sqlcore/sql_layer.h"

namespace CFG {

namespace {

const char* const kSource = "sqlbase_backup_cfg";
const wchar_t* const kSection = L"JOB-BACKUP-CFG";

using zul_text::CZulString;

// The process-wide settings. Read at library load, edited from the screens and read
// by every connection's backup engine, so a lock guards them.
struct Settings {
    std::recursive_mutex lock;
    bool defaultFolderAllowed = false;
    CZulString targetFolder;
    bool useTargetFolder = false;
    backup_frequency_t frequency{false, 2, 0};
    int historyDepth = 3;
    int version = -1;
};

Settings& settings() {
    static Settings s;
    return s;
}

// "%d:%d" as the C library's scanf reads it, with numbers beyond int saturated.
bool readNumber(const wchar_t*& p, int& out) {
    while (zul_text::IsSpaceChar(*p)) ++p;
    bool negative = false;
    if (*p == L'+' || *p == L'-') negative = *p++ == L'-';
    if (*p < L'0' || *p > L'9') return false;
    long long v = 0;
    while (*p >= L'0' && *p <= L'9') {
        if (v < 10000000000LL) v = v * 10 + (*p - L'0');
        ++p;
    }
    if (negative) v = -v;
    out = v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
    return true;
}
bool readHoursMinutes(const CZulString& text, int& hours, int& minutes) {
    const wchar_t* p = text.c_str();
    if (!readNumber(p, hours) || *p++ != L':') return false;
    return readNumber(p, minutes);
}

bool load(const wchar_t* path) {
    const CZulString file(path);
    if (!zul_util::FileExists(file) || zul_util::GetFileSize(file) <= 0) return true;
    zul_util::IniTree tree;
    if (!zul_util::ReadIniFile(file, tree)) {
        zul_AssertFailed(kSource, __LINE__,
                         zul_text::FormatString(L"backup settings \"%s\" cannot be read", file).c_str());
        return true;
    }
    const bool use = sqlIniGetBool(tree, kSection, L"use-target-folder", false);
    CZulString text = sqlIniGetString(tree, kSection, L"target-folder", L"");
    const int depth = sqlIniGetInt(tree, kSection, L"history-depth", 0);
    text.Trim();
    const bool off = !sqlIniGetBool(tree, kSection, L"enable-backup", false);
    const CZulString freqText = sqlIniGetString(tree, kSection, L"frequency", L"0:0");
    // A text that is not two numbers reads as 0:0; every value then passes the one rule.
    int h = 0, m = 0;
    if (!readHoursMinutes(freqText, h, m)) h = m = 0;
    const backup_frequency_t f = limitFrequency(backup_frequency_t{off, h, m});

    Settings& s = settings();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.targetFolder = text;
    s.useTargetFolder = use && !text.IsEmpty();
    if (depth > 0) s.historyDepth = depth;
    s.frequency = f;
    ++s.version;
    return true;
}

bool save(const wchar_t* path) {
    zul_util::IniTree tree;
    {
        Settings& s = settings();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        sqlIniSetBool(tree, kSection, L"use-target-folder", s.useTargetFolder);
        sqlIniSetString(tree, kSection, L"target-folder", s.useTargetFolder ? s.targetFolder.c_str() : L"");
        sqlIniSetInt(tree, kSection, L"history-depth", s.historyDepth);
        sqlIniSetBool(tree, kSection, L"enable-backup", !s.frequency.off);
        CZulString freq;
        freq.Format(L"%d:%d", s.frequency.hours, s.frequency.minutes);
        sqlIniSetString(tree, kSection, L"frequency", freq.c_str());
    }
    return zul_util::WriteIniFile(CZulString(path), tree, 3);
}

// A mounted volume under the device root, or a folder the device names as a card.
bool isStorageCard(const CZulString& root, const zul_util::TZulFileEntry& e) {
    if (e.name.CompareNoCase(L"Storage Card") == 0 || e.name.CompareNoCase(L"SD Card") == 0) return true;
    struct stat rootStat {
    }, entryStat{};
    const std::string rootPath = zul_util::ToUtf8Path(root);
    const std::string entryPath = zul_util::ToUtf8Path(zul_util::JoinPath(root, e.name));
    if (rootPath.empty() || entryPath.empty()) return false;
    if (::stat(rootPath.c_str(), &rootStat) != 0 || ::stat(entryPath.c_str(), &entryStat) != 0) return false;
    return rootStat.st_dev != entryStat.st_dev;
}

} // namespace

backup_frequency_t limitFrequency(const backup_frequency_t& f) {
    backup_frequency_t r = f;
    if (r.hours < 0) r.hours = 0;
    if (r.hours > 23) r.hours = 23;
    if (r.minutes < 0) r.minutes = 0;
    if (r.minutes > 59) r.minutes = 59;
    if (r.hours == 0 && r.minutes == 0) r.minutes = 1;
    return r;
}

const library_id_t& backupCfgLibraryId() {
    static const library_id_t id = [] {
        library_id_t v{};
        std::random_device rd;
        while (v == library_id_t{})
            for (auto& b : v) b = static_cast<uint8_t>(rd());
        return v;
    }();
    return id;
}

CZulString findDefaultBackupFolder() {
    const CZulString root = zul_util::GetDeviceRoot();
    if (root.IsEmpty()) return CZulString();
    for (const zul_util::TZulFileEntry& e : zul_util::GetFileList(root, L"*", zul_util::ZUL_LIST_FOLDERS)) {
        if (!e.isDirectory || e.isHidden || !zul_util::IsFolderUsable(e.name)) continue;
        if (e.name.CompareNoCase(L"Program Files") == 0 || !isStorageCard(root, e)) continue;
        // A device path: "/<card>/..." resolves under the device root.
        CZulString folder;
        folder.Format(L"/%ls/%ls", e.name.c_str(), L"JOB-BACKUP-DEFAULT");
        zul_util::CreateDirectory(folder);
        if (zul_util::IsDirectory(folder)) return folder;
    }
    return CZulString();
}

namespace {

class CJobBackupCFG final : public IJobBackupCFG, public IJobBackupCFGEditor {
public:
    explicit CJobBackupCFG(std::shared_ptr<backup_cfg_record_t> record) : m_record(std::move(record)) {}

    static CJobBackupCFG* make(bool readOnly) {
        auto rec = std::shared_ptr<backup_cfg_record_t>(new (std::nothrow) backup_cfg_record_t);
        if (rec) rec->readOnly = readOnly;
        else zul_AssertFailed(kSource, __LINE__, L"");
        return new (std::nothrow) CJobBackupCFG(rec);
    }

    backup_cfg_record_t* record() { return m_record.get(); }

    // IJobBackupCFG
    backup_target_t getTargetFolder() override {
        backup_target_t t;
        if (!m_record) return t;
        if (m_record->useTargetFolder) {
            t.path = m_record->targetFolder;
            t.use = true;
        } else if (m_record->defaultFolderAllowed && m_record->targetFolder.IsEmpty()) {
            t.path = findDefaultBackupFolder();
        } else {
            t.path = m_record->targetFolder;
        }
        t.path.Trim();
        return t;
    }
    int getHistoryDepth() override { return m_record ? m_record->historyDepth : 0; }
    bool isModified() override { return m_record && m_record->modified; }
    backup_frequency_t getFrequency() override {
        return m_record ? m_record->frequency : backup_frequency_t{true, 0, 0};
    }
    IJobBackupCFGEditor* getEditor() override {
        return m_record && !m_record->readOnly ? static_cast<IJobBackupCFGEditor*>(this) : nullptr;
    }
    int refresh() override {
        if (!m_record) return 0;
        const bool readOnly = m_record->readOnly;
        m_record->readOnly = false;
        IJobBackupCFG* self = this;
        long version = 0;
        const bool ok = JobBackupCFG_man(2, reinterpret_cast<long>(&self), reinterpret_cast<long>(&version));
        if (ok) {
            m_record->modified = false;
            m_record->version = static_cast<int>(version);
        }
        m_record->readOnly = readOnly;
        return ok ? 1 : 0;
    }
    IJobBackupCFG* share() override { return new (std::nothrow) CJobBackupCFG(m_record); }
    IJobBackupCFG* clone() override {
        if (!m_record) return nullptr;
        auto copy = std::shared_ptr<backup_cfg_record_t>(new (std::nothrow) backup_cfg_record_t(*m_record));
        if (!copy) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return nullptr;
        }
        return new (std::nothrow) CJobBackupCFG(copy);
    }
    library_id_t getOwnerId() override { return backupCfgLibraryId(); }

    // IJobBackupCFGEditor
    void setTargetFolder(const backup_target_t& target) override {
        if (!m_record) return;
        const backup_target_t held{m_record->targetFolder, m_record->useTargetFolder};
        if (held == target) return;
        m_record->targetFolder = target.path;
        m_record->useTargetFolder = target.use;
        m_record->modified = true;
    }
    void setHistoryDepth(int depth) override {
        if (!m_record) return;
        if (depth <= 0) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return;
        }
        if (depth == m_record->historyDepth) return;
        m_record->historyDepth = depth;
        m_record->modified = true;
    }
    void setFrequency(const backup_frequency_t& frequency) override {
        if (!m_record) return;
        const backup_frequency_t limited = limitFrequency(frequency);
        if (limited == m_record->frequency) return;
        m_record->frequency = limited;
        m_record->modified = true;
    }
    int commit() override {
        if (!m_record) return -1;
        if (!m_record->modified) return 0;
        long version = 0;
        if (!JobBackupCFG_man(3, reinterpret_cast<long>(static_cast<IJobBackupCFG*>(this)),
                              reinterpret_cast<long>(&version)))
            return -1;
        m_record->version = static_cast<int>(version);
        m_record->modified = false;
        return 1;
    }

private:
    std::shared_ptr<backup_cfg_record_t> m_record;
};

bool handOut(IJobBackupCFG** out, long* version) {
    Settings& s = settings();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (*out) {
        IJobBackupCFGEditor* ed = (*out)->getEditor();
        if (!ed) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        ed->setHistoryDepth(s.historyDepth);
        ed->setTargetFolder(backup_target_t{s.targetFolder, s.useTargetFolder});
        ed->setFrequency(s.frequency);
        if ((*out)->getOwnerId() == backupCfgLibraryId()) {
            backup_cfg_record_t* rec = static_cast<CJobBackupCFG*>(*out)->record();
            if (rec) {
                rec->modified = false;
                rec->defaultFolderAllowed = s.defaultFolderAllowed;
            }
        }
    } else {
        CJobBackupCFG* obj = CJobBackupCFG::make(true);
        backup_cfg_record_t* rec = obj ? obj->record() : nullptr;
        if (!rec) {
            zul_AssertFailed(kSource, __LINE__, L"");
            delete obj;
            return false;
        }
        rec->defaultFolderAllowed = s.defaultFolderAllowed;
        rec->targetFolder = s.targetFolder;
        rec->useTargetFolder = s.useTargetFolder;
        rec->historyDepth = s.historyDepth;
        rec->frequency = s.frequency;
        rec->version = s.version;
        rec->modified = false;
        *out = obj;
    }
    if (version) *version = s.version;
    return true;
}

bool apply(IJobBackupCFG* cfg, long* version) {
    const backup_target_t target = cfg->getTargetFolder();
    const backup_frequency_t frequency = cfg->getFrequency();
    const int depth = cfg->getHistoryDepth();
    Settings& s = settings();
    std::lock_guard<std::recursive_mutex> g(s.lock);
    s.targetFolder = target.path;
    s.useTargetFolder = target.use;
    // An object of another library may hold any value; the same rule as the editor's.
    s.frequency = frequency.off ? frequency : limitFrequency(frequency);
    if (depth >= 0) s.historyDepth = depth;
    ++s.version;
    if (version) *version = s.version;
    return true;
}

} // namespace

template <>
bool t_Create<IJobBackupCFG, bool>(IJobBackupCFG** out, bool readOnly) {
    if (!out) {
        zul_AssertFailed(kSource, __LINE__, L"");
        return false;
    }
    if (*out) zul_AssertFailed(kSource, __LINE__, L"");
    CJobBackupCFG* obj = CJobBackupCFG::make(readOnly);
    if (!obj) {
        zul_AssertFailed(kSource, __LINE__, L"");
        *out = nullptr;
        return false;
    }
    *out = obj;
    return true;
}

template <>
bool t_Create<IJobBackupCFG>(IJobBackupCFG** out) {
    return t_Create<IJobBackupCFG, bool>(out, true);
}

template <>
void t_Destroy<IJobBackupCFG>(IJobBackupCFG* object) {
    if (object && object->getOwnerId() == backupCfgLibraryId()) delete object;
}

bool JobBackupCFG_man(int code, long a, long b) {
    switch (code) {
    case -1: {
        Settings& s = settings();
        std::lock_guard<std::recursive_mutex> g(s.lock);
        s.defaultFolderAllowed = a != 0;
        return true;
    }
    case 0:
    case 1:
        if (!a) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        return code == 0 ? load(reinterpret_cast<const wchar_t*>(a)) : save(reinterpret_cast<const wchar_t*>(a));
    case 2:
        if (!a || !handOut(reinterpret_cast<IJobBackupCFG**>(a), reinterpret_cast<long*>(b))) {
            if (!a) zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        return true;
    case 3:
        if (!a) {
            zul_AssertFailed(kSource, __LINE__, L"");
            return false;
        }
        return apply(reinterpret_cast<IJobBackupCFG*>(a), reinterpret_cast<long*>(b));
    case 4:
        if (a) {
            Settings& s = settings();
            std::lock_guard<std::recursive_mutex> g(s.lock);
            *reinterpret_cast<long*>(a) = s.version;
        }
        return true;
    default: zul_AssertFailed(kSource, __LINE__, L""); return false;
    }
}

} // namespace CFG
