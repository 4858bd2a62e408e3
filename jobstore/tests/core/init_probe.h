// A transaction listener on a job's connection that runs a callback at each transaction
// begin while the job initialises, so a test can act from inside the initialisation.
#pragma once

#include <functional>
#include <utility>

#include "jobstore/VeltraJob.h"

class InitProbe : public DbAux::ITransactionListener {
public:
    InitProbe(VeltraJob& job, std::function<void()> duringInit) : m_job(job), m_duringInit(std::move(duringInit)) {}
    void onConnectionChanged(int, int) override {}
    void onTransactionBegin(int, int) override {
        if (m_job.isInitialising()) m_duringInit();
    }
    void onBeforeCommit(int, int, unsigned) override {}
    void onAfterCommit(int, int, unsigned) override {}
    void onBeforeRollback(int, int, unsigned) override {}
    void onAfterRollback(int, int, unsigned) override {}

private:
    VeltraJob& m_job;
    std::function<void()> m_duringInit;
};
