// The store hub of the open job and the process-wide user-interface interception handler.
#pragma once

class VeltraJob;
class CDbCodes;
class CDbRoads;
class CLayersBase;
class CDezDbxLayers;
class CDezDbxLines;
namespace Jox {
class CCodeDefs;
class CAlignements;
} // namespace Jox

// Creates, loads and releases together the stores that depend on each other.
class CDezDbxStoreHub {
public:
    explicit CDezDbxStoreHub(VeltraJob* job) : m_job(job) {}
    ~CDezDbxStoreHub() { releaseStores(); }
    CDezDbxStoreHub(const CDezDbxStoreHub&) = delete;
    CDezDbxStoreHub& operator=(const CDezDbxStoreHub&) = delete;

    bool createStores();
    bool ensureCreated();
    bool ensureRoads();
    bool load();
    bool isReady() const;
    CLayersBase* layersLoaded();
    void releaseStores();

    CDbCodes* codes() const { return m_codes; }
    CDbRoads* roadInterface() const { return m_roadInterface; }
    Jox::CCodeDefs* codeDefs() const { return m_codeDefs; }
    Jox::CAlignements* roads() const { return m_roads; }
    CDezDbxLines* lines() const { return m_lines; }
    CDezDbxLayers* layers() const { return m_layers; }

private:
    VeltraJob* m_job;
    bool m_loading = false;
    // Owned. The code library exists; the others join with their subsystems, null until then.
    CDbCodes* m_codes = nullptr;
    CDbRoads* m_roadInterface = nullptr;
    Jox::CCodeDefs* m_codeDefs = nullptr;
    Jox::CAlignements* m_roads = nullptr;
    CDezDbxLines* m_lines = nullptr;
    CDezDbxLayers* m_layers = nullptr;
};

// Lets the job library ask or tell the user what it cannot settle itself.
class IUiInterception {
public:
    virtual ~IUiInterception() = default;
    virtual int ask0(const wchar_t* text) = 0;
    virtual int ask1(const wchar_t* text) = 0;
    virtual int ask2(const wchar_t* text) = 0;
    virtual void notify3(const wchar_t* text) = 0;
    virtual void notifyProjectionMissing(const wchar_t* projection) = 0;
    virtual void notifyPointNotDeletable(const wchar_t* pointName, int reason) = 0;
    virtual void notify6(const wchar_t* text) = 0;
    virtual void notify7(const wchar_t* text) = 0;
};

IUiInterception* SetUiInterception(IUiInterception* handler);
// The handler set, or a default one that answers yes (1) and ignores notifications.
IUiInterception* GetUiInterception();

int JobTransaction(VeltraJob* job, int kind);
int JobPinDbHandle(VeltraJob* job);
bool IsSqliteDatabaseFile(const wchar_t* path);
