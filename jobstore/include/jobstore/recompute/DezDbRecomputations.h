// What a recomputation of the job keeps per station and point: the coordinates it started
// from, its newest solution and how far that moved, with the stamps that tell later
// calculations whether their inputs changed. The context that holds them carries the
// run's stamp counters and the writes that must wait for the save transaction. With them
// two calculators of station coordinates: the intersection of two distances and the
// bearing of a laser offset.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "jobstore/points/CsxCsBase.h"
#include "jobstore/recompute/CsxWa.h"

class VeltraJob;
struct TLaserOffset;

namespace DezDbRecomp {

// The run's stamps: the recomputation stamp counts every distinct solution and every
// averaging pass; the pass stamp is its value at the end of the previous pass. They belong
// to one context, so two recomputations never share them.
struct CRecompStamps {
    uint32_t recompStamp = 0;
    uint32_t passStamp = 0;
    void reset() { recompStamp = passStamp = 0; }
    uint32_t next() { return ++recompStamp; }
};

class CCoords {
public:
    CCoords();
    explicit CCoords(const CPointCoords& stored);
    // Every member but the key.
    CCoords(const CCoords& other);
    CCoords& operator=(const CCoords& other);

    // Stores a new solution. A solution with a component that is not a finite number is
    // refused (traced, false) and nothing changes.
    bool doSetRecomputedCoords(const CPointCoords& aCoords, CRecompStamps& stamps);
    bool isSolutionDiverging() const;

    double m_lastShift = 0.0;
    double m_shiftChange = 0.0;
    CPointCoords m_oldCoords;
    CPointCoords m_coords;
    uint32_t m_stamp = 0;
    uint32_t m_solutionCount = 0;
    bool m_excludedFromWa = false;
    int32_t m_key = 0;
    double m_covariance[6] = {0, 0, 0, 0, 0, 0};
    int32_t m_waKind = 1;
};

class CRecompPoint : public CCoords {
public:
    CRecompPoint() = default;
    CRecompPoint(int32_t key, int32_t defStationKey);
    CRecompPoint(const CRecompPoint& other);

    int32_t m_defStationKey = 0;
    uint32_t m_newestObsStamp = 0;
    bool m_singleSource = true;
    CCsxWa m_wa;
    bool m_waApplied = false;
};

class CRecompStation : public CCoords {
public:
    // A station of the design class keeps its stored coordinates as its solution at once.
    CRecompStation(int32_t key, CRecompPoint* point, const CPointCoords& stored, int stationType,
                   CRecompStamps& stamps);

    CRecompPoint* m_point = nullptr;
    int m_stationType = 0;
    bool m_hasCalculation = false;
    bool m_deleted = false;
};

// Binary search over entries sorted by key: the index of the equal entry, or false and the
// index where it would go.
template <class T>
bool sortedFindByKey(int32_t key, const std::vector<T>& entries, int count, int& index) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (entries[static_cast<size_t>(mid)].m_key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < count && entries[static_cast<size_t>(lo)].m_key == key;
}

class CRecompContext {
public:
    explicit CRecompContext(VeltraJob* job = nullptr) : m_job(job) {}

    VeltraJob* job() const { return m_job; }
    CRecompStamps& stamps() { return m_stamps; }
    int findPointIndex(int32_t key) const;
    int findStationIndex(int32_t key) const;

    // Writes into the job found during the run (base stations, the localisation) wait
    // here until the save runs them inside its transaction.
    void deferWrite(std::function<bool(VeltraJob*)> write) { m_deferred.push_back(std::move(write)); }
    size_t deferredCount() const { return m_deferred.size(); }
    // Runs the waiting writes in one transaction: all of them or, when one fails, none.
    bool applyDeferredWrites();
    void discardDeferredWrites() { m_deferred.clear(); }

    std::vector<CRecompPoint> points;
    std::vector<CRecompStation> stations;

private:
    VeltraJob* m_job;
    CRecompStamps m_stamps;
    std::vector<std::function<bool(VeltraJob*)>> m_deferred;
};

} // namespace DezDbRecomp

// The point at distance d1 from A and d2 from B, to the right of the line A to B when
// `right` is set, otherwise to its left; in A's system converted into the job's projected
// system. False, nothing written, when the distances do not meet.
bool computeDistanceIntersection(const CPointCoords& a, const CPointCoords& b, const double* d1, const double* d2,
                                 const bool* right, CPointCoords& out, VeltraJob* job);

// The bearing of a laser offset (degrees, within one turn) and whether it is a grid bearing
// (else a magnetic one). `origin` and `job` are needed only when an azimuth point gives it.
bool LaserOffsetBearing(const TLaserOffset& offset, const CPointCoords& origin, VeltraJob* job, double& bearing,
                        bool& grid);
