// The in-memory point cache of a job, as the job core sees it. The points subsystem
// supplies the cache itself; the job keeps one per job object in the point-cache registry
// under the job's serial (JobRegistries.h).
#pragma once

namespace Jox {

class CPointCache {
public:
    // Bit of the state word set in an emptied cache that is to be rebuilt.
    static constexpr unsigned kStateEmptied = 1u;

    virtual ~CPointCache() = default;
    // Drops every point, the indexes and the working system, and marks the cache emptied.
    virtual void clear() = 0;
    virtual bool testState(unsigned bits) const = 0;
    // Removes one point; false when the cache did not hold it.
    virtual bool removePoint(int pointId) = 0;
};

} // namespace Jox
