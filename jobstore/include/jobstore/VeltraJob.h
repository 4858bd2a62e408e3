// The job object: the open job of the process (VeltraJob::instance) or a further job that
// code constructs for a second job file at the same time.
#pragma once

#include <mutex>

#include "jobstore/core/JobBase.h"

class VeltraJob : public CDezDbxJobMsgs {
public:
    // The open job, made on first call; null only when it could not be made.
    static VeltraJob* instance();
    static VeltraJob* getJob() { return instance(); }
    // Closes and deletes the open job; the next instance() makes a new one.
    static void destroyInstance();
    static std::recursive_mutex& lockInstance();

    VeltraJob();
    ~VeltraJob() override;

    // A new job file: a byte copy of the job template, rebuilt from the script when needed.
    bool create(const wchar_t* path) override;
    bool initAfterOpen(bool fromOpen) override;
    void releaseRecordDb() override;
    void* getJobHistory() override { return nullptr; }

    int getSerial() const { return m_serial; }
    bool isInitialising() const { return m_initialising; }

    // The template "initial.ti0" in the program data folder.
    static zul_text::CZulString GetTemplatePath();
    // True when the template is a sound database of the required version; an unsound one is deleted.
    static bool IsTemplateValid(const zul_text::CZulString& path);

private:
    bool m_initialising = false;
    int m_serial = 0;
};

// A backup copy of an open job's database at the target path.
bool makeBackupCopy(VeltraJob* job, const wchar_t* targetPath);
