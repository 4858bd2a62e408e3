// The job's one owner of its coordinate-system collections, each made on first use.
#pragma once

#include "recdb/coordsys/coordinate_systems.h"
#include "recdb/coordsys/geodetic.h"
#include "recdb/coordsys/grid_to_ground.h"
#include "recdb/coordsys/localizations.h"

namespace zul::dbsdk {

class CoordSysDefinitions : public IDbObject {
public:
    explicit CoordSysDefinitions(Job* job) : m_job(job) {}
    ~CoordSysDefinitions() override;
    CoordSysDefinitions(const CoordSysDefinitions&) = delete;
    CoordSysDefinitions& operator=(const CoordSysDefinitions&) = delete;

    const IDbObject* getParent() const override;
    IDbObject* getParent() override;
    Job* getJob() const override { return m_job; }
    // The collections that exist, those that refer to others first.
    void clear(bool destroying) override;

    CoordinateSystems* getCoordinateSystems() const { return &make(m_coordinateSystems); }
    Datums* getDatums() const { return &make(m_datums); }
    GridToGroundDefs* getGridToGroundDefs() const { return &make(m_gridToGroundDefs); }
    Localizations* getLocalizations() const { return &make(m_localizations); }
    Projections* getProjections() const { return &make(m_projections); }
    Ellipsoids* getEllipsoids() const { return &make(m_ellipsoids); }

    // How many of the six collections have been made so far.
    int getCollectionCount() const {
        return !!m_coordinateSystems.peek() + !!m_datums.peek() + !!m_gridToGroundDefs.peek() + !!m_localizations.peek() +
               !!m_projections.peek() + !!m_ellipsoids.peek();
    }

    Event<CoordSysDefinitions*> changed;

private:
    template <class T> T& make(LazyMember<T>& slot) const {
        return slot.get([this] { return std::make_unique<T>(const_cast<CoordSysDefinitions*>(this)); });
    }

    Job* m_job;
    // Destroyed in reverse: ellipsoids first, the coordinate systems last.
    mutable LazyMember<CoordinateSystems> m_coordinateSystems;
    mutable LazyMember<Datums> m_datums;
    mutable LazyMember<GridToGroundDefs> m_gridToGroundDefs;
    mutable LazyMember<Localizations> m_localizations;
    mutable LazyMember<Projections> m_projections;
    mutable LazyMember<Ellipsoids> m_ellipsoids;
};

} // namespace zul::dbsdk
