// The road database interface of the open job: loads every road object into the road
// model and writes them back, one object with its children at a time.
#pragma once

#include <memory>

#include "jobstore/points/CsxCsBase.h"
#include "jobstore/roads/RoadStatements.h"

class VeltraJob;
class CRoadHal;
class CRoadVal;
class CRoadXsSf;
class CDbRoadStringSet;
class CDbRoadString;
class StationEquationSet;
namespace Jox {
class CAlignements;
class CRoad;
} // namespace Jox

class CDbRoads {
public:
    explicit CDbRoads(VeltraJob* job) : m_job(job) {}
    virtual ~CDbRoads() { releaseTables(); }
    CDbRoads(const CDbRoads&) = delete;
    CDbRoads& operator=(const CDbRoads&) = delete;

    // Reads the fourteen road tables, parents first, into the model's load sinks.
    virtual bool loadAll(Jox::CAlignements& model);
    // Each writes the object with its children in one savepoint and gives a copy under the
    // new ids, owned by the caller; null, with nothing written, when any row fails.
    virtual Jox::CRoad* addRoad(const Jox::CRoad& road);
    virtual StationEquationSet* addStationEquationSet(const StationEquationSet& set);
    virtual CDbRoadStringSet* addRoadStringSet(const CDbRoadStringSet& set);
    virtual CRoadXsSf* addCrossSectionSet(const CRoadXsSf& set);
    virtual CRoadVal* addVal(const CRoadVal& val);
    virtual CRoadHal* addHal(const CRoadHal& hal);
    // Rewrite the row and replace the children stored under the previous object's id, in
    // one savepoint; false, with the rows as they were, when any step fails. On success the
    // children of the new data carry their new row ids.
    virtual bool updateRoad(const Jox::CRoad& road);
    virtual bool updateStationEquationSet(StationEquationSet& set, const StationEquationSet& previous);
    virtual bool updateRoadStringSet(CDbRoadStringSet& set, const CDbRoadStringSet& previous);
    virtual bool updateCrossSectionSet(CRoadXsSf& set, const CRoadXsSf& previous);
    virtual bool updateVal(CRoadVal& val, const CRoadVal& previous);
    virtual bool updateHal(CRoadHal& hal, const CRoadHal& previous);
    // By id; false without touching the database for id 0. Alignments and cross-section
    // sets take their element and placement rows with them.
    virtual bool removeRoad(const Jox::CRoad& road);
    virtual bool removeStationEquationSet(const StationEquationSet& set);
    virtual bool removeRoadStringSet(const CDbRoadStringSet& set);
    virtual bool removeCrossSectionSet(const CRoadXsSf& set);
    virtual bool removeVal(const CRoadVal& val);
    virtual bool removeHal(const CRoadHal& hal);
    // A job point's coordinates in the working system.
    virtual bool getPointCoords(zul::csx::CUserCoords& out, int pointId);
    // A triple given in the system of a dataset (the working system for 0) into the working system.
    virtual bool convertToWorkingCs(zul::csx::CUserCoords& out, const TCoords& triple, int datasetId);
    VeltraJob* getJob() const { return m_job; }

    // The table set, made on first use with the job's connection; null without one.
    zul_roads::CDbRoadTables* tables();
    void releaseTables() { m_tables.reset(); }

    // Overloads by kind for the road caches.
    Jox::CRoad* addObject(const Jox::CRoad& o) { return addRoad(o); }
    StationEquationSet* addObject(const StationEquationSet& o) { return addStationEquationSet(o); }
    CDbRoadStringSet* addObject(const CDbRoadStringSet& o) { return addRoadStringSet(o); }
    CRoadXsSf* addObject(const CRoadXsSf& o) { return addCrossSectionSet(o); }
    CRoadVal* addObject(const CRoadVal& o) { return addVal(o); }
    CRoadHal* addObject(const CRoadHal& o) { return addHal(o); }
    bool updateObject(Jox::CRoad& o, const Jox::CRoad&) { return updateRoad(o); }
    bool updateObject(StationEquationSet& o, const StationEquationSet& p) { return updateStationEquationSet(o, p); }
    bool updateObject(CDbRoadStringSet& o, const CDbRoadStringSet& p) { return updateRoadStringSet(o, p); }
    bool updateObject(CRoadXsSf& o, const CRoadXsSf& p) { return updateCrossSectionSet(o, p); }
    bool updateObject(CRoadVal& o, const CRoadVal& p) { return updateVal(o, p); }
    bool updateObject(CRoadHal& o, const CRoadHal& p) { return updateHal(o, p); }
    bool removeObject(const Jox::CRoad& o) { return removeRoad(o); }
    bool removeObject(const StationEquationSet& o) { return removeStationEquationSet(o); }
    bool removeObject(const CDbRoadStringSet& o) { return removeRoadStringSet(o); }
    bool removeObject(const CRoadXsSf& o) { return removeCrossSectionSet(o); }
    bool removeObject(const CRoadVal& o) { return removeVal(o); }
    bool removeObject(const CRoadHal& o) { return removeHal(o); }

    // Child writers shared by add and update; false at the first row that fails.
    bool insertHalElements(CRoadHal& hal, int id);
    bool insertValElements(CRoadVal& val, int id);
    bool insertLinks(CRoadXsSf& set, int id);
    bool insertEquations(StationEquationSet& set, int id);
    bool insertStrings(CDbRoadStringSet& set, int id);

private:
    bool removeById(zul_roads::ERoadTable table, int id);

    VeltraJob* m_job;
    std::unique_ptr<zul_roads::CDbRoadTables> m_tables;
};

// The horizontal position (presence of both components checked) and the height of a job
// point through the road interface, falling back on the point's stored coordinates.
bool getPointPosition(CDbRoads& db, double& x, double& y, int pointId);
bool getPointHeight(CDbRoads& db, double& z, int pointId);
bool resolveStartCoords(CDbRoads& db, double& x, double& y, const TCoords& triple, int datasetId);
