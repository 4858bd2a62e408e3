// Records the job objects an import creates, by data-type number, and takes them out of
// the job again when the run is cancelled.
#pragma once

#include <cstdint>
#include <vector>

#include "jobexchange/provider/SOProvider.h"

class VeltraJob;
class IStatus;

class IERemoverImportedData : public IIERemoverImportedData {
public:
    static constexpr int kListCount = 22;

    IERemoverImportedData(VeltraJob* job, IStatus* status) : m_status(status), m_job(job) {}
    ~IERemoverImportedData() override = default;

    // Kinds outside 0 to 21 are reported and not recorded.
    void add(int kind, std::int64_t id) override;
    // Removes every recorded object, dependent ones first (roads before their parts, lines
    // and lists before their points). 0 when all of them are gone, -15 when one could not be
    // removed (it stays recorded), -21 without a job.
    int remove();
    int run() override { return remove(); }

    const std::vector<std::int64_t>& recorded(int kind) const { return m_lists[kind]; }
    int removedCount() const { return m_removed; }

private:
    bool removeOne(int kind, int id);

    std::vector<std::int64_t> m_lists[kListCount];
    IStatus* m_status;
    VeltraJob* m_job;
    int m_removed = 0;
};
