// The job's list of coordinate systems: each entry pairs the job-wide id that stored
// coordinates name with a system of the coordinate-system library. The list also holds
// what all of them share: the datum, grid and geoid context, the job's datum and grid
// names, the ground record and the localization (carried by the local system).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "baseutil/zul_string.h"
#include "common/tcoords.h"
#include "geoshapes/calibration.h"
#include "geoshapes/geoshapes.h"

namespace Jox {

using zul_text::CZulString;

struct CCsxEntry {
    int id = 0;
    std::unique_ptr<zul::csx::CCs> cs;
};

class CCsx {
public:
    CCsx();
    virtual ~CCsx();
    CCsx(const CCsx&) = delete;
    CCsx& operator=(const CCsx&) = delete;

    // Adds a copy of the system under the id one above the largest; its index or -1.
    virtual int addCs(const zul::csx::CCs& system);
    // The job's datum and grid names and ground record; false (nothing changed) when the
    // names do not make a system. An empty datum clears them.
    virtual bool setGridDefinition(const CZulString& datum, const CZulString& projection,
                                   const zul::csx::TGroundParams* ground);
    virtual bool setLocalization(const zul::csx::CCalibration* localization);
    // Forgets the grid names, the ground record and the localization; entries stay.
    virtual void resetDefinitions();
    // Empties the list.
    virtual void clearAll();
    virtual void onChanged();

    // ---- Lookups ----
    int getCount() const { return static_cast<int>(m_entries.size()); }
    zul::csx::CCs* getCsAt(int index) const { return m_entries[static_cast<size_t>(index)]->cs.get(); }
    CCsxEntry* getEntryAt(int index) const { return m_entries[static_cast<size_t>(index)].get(); }
    int FindIndexById(int id) const;
    CCsxEntry* findEntryById(int id) const;
    zul::csx::CCs* getCsById(int id) const;
    // A local or ground system maps to the list's own one; others by the system's comparison.
    int indexOfSystem(const zul::csx::CCs& system) const;
    CCsxEntry* findEntry(const zul::csx::CCs& system) const;
    CCsxEntry* findOrAdd(const zul::csx::CCs& system);
    bool convertToSystem(TCoords& out, int id, const zul::csx::CCs& from, const TCoords& in) const;

    // ---- Adding under a given id ----
    int addSystemWithId(int id, const zul::csx::CCs& system);
    // Maps the id to an equal listed system, or adds the system under it.
    bool addOrMapSystem(int id, const zul::csx::CCs& system);
    // Builds the system of a type from names in the shared context and adds or maps it.
    bool addSystemFromNames(int id, int type, const CZulString& datum, const CZulString& projection, bool useGeoid);

    // ---- The job's systems ----
    // The local system, added when missing.
    CCsxEntry* GetCurrentSystem();
    CCsxEntry* getGroundSystem();
    CCsxEntry* GetDefaultSystem();
    // The system of a display kind (0 WGS84 geographic, 1 WGS84 XYZ, 2 datum geographic,
    // 3 datum XYZ, 4 grid, 5 ground), made and cached on first request.
    CCsxEntry* findByKind(int kind, bool useGeoid);
    zul::csx::CCs* getSystemOfKind(int kind, bool useGeoid) {
        CCsxEntry* e = findByKind(kind, useGeoid);
        return e ? e->cs.get() : nullptr;
    }
    // The ground system with geoid heights where usable, or null.
    zul::csx::CCs* getGroundCs() {
        CCsxEntry* e = findByKind(5, true);
        return e ? e->cs.get() : nullptr;
    }
    // The ground system when a projection is named, else the local system.
    zul::csx::CCs* getGroundOrLocalCs();
    int getDefaultSystemId() {
        CCsxEntry* e = GetDefaultSystem();
        return e ? e->id : 0;
    }
    int getLocalSystemId() {
        CCsxEntry* e = GetCurrentSystem();
        return e ? e->id : 0;
    }
    bool hasGridOrLocalization() const { return HasGridSystem() || GetCurrentSystemCode() != nullptr; }
    // A system of the library, built from names in the list's context, found in or added to the list.
    zul::csx::CCs* makeSystem(int type, const CZulString& datum, const CZulString& projection, bool useGeoid);
    // The system the library finds for these names (see zul::csx::FindCs), found in or added to the list.
    CCsxEntry* findSystemEntryByNames(int kind, const CZulString& datum, const CZulString& projection, bool useGeoid);
    zul::csx::CCs* findSystemByNames(int kind, const CZulString& datum, const CZulString& projection, bool useGeoid) {
        CCsxEntry* e = findSystemEntryByNames(kind, datum, projection, useGeoid);
        return e ? e->cs.get() : nullptr;
    }
    // The UTM zone (1 to 60) and hemisphere of a geographic position in degrees.
    static void utmZoneOf(double latitude, double longitude, int& zone, bool& north);
    // The grid system of the position's (or the given) UTM zone on the datum, found in or
    // added to the list; null when the library cannot make it.
    zul::csx::CCs* findOrAddUtmSystem(double latitude, double longitude, const CZulString& datum, bool useGeoid);
    zul::csx::CCs* findOrAddUtmZoneSystem(int zone, bool north, const CZulString& datum, bool useGeoid);
    zul::csx::CCs* findOrAddUtmZoneSystemOnDefault(int zone, bool north, bool useGeoid);
    bool HasGridSystem() const { return !m_gridName.IsEmpty(); }
    const zul::csx::CCalibration* GetCurrentSystemCode() const;
    bool UsesLocalSystem() const { return !HasGridSystem() || GetCurrentSystemCode() != nullptr; }
    const CZulString& datumName() const { return m_datumName; }
    const CZulString& gridName() const { return m_gridName; }
    const zul::csx::TGroundParams* groundRecord() const { return m_ground ? &*m_ground : nullptr; }

    // ---- Ground scale and values of the shared context ----
    // The grid-to-ground factor of the ground record (1 without one).
    double GetGroundScaleFactor() const;
    double ApplyGroundScale(double distance) const { return distance * GetGroundScaleFactor(); }
    double RemoveGroundScale(double distance) const;
    // The context's value (the geoid separation) at coordinates given in a system, or in
    // the listed system of that id; false without a value or for an unknown id.
    bool GetContextValueAt(double& value, const TCoords& at, const zul::csx::CCs& system) const;
    bool GetContextValueAtId(double& value, const TCoords& at, int systemId) const;
    // The ellipsoid (semi-major axis, inverse flattening) of the job's datum, or of the
    // default system when no datum is named; and of the default system.
    bool GetDatumValues(double& a, double& invf) const;
    static void GetDefaultSystemValues(double& a, double& invf);
    // The listed system's own capability check; false for an unknown id.
    bool CheckSystemById(int id, int what) const;
    // The WGS84 geographic system of the list.
    CCsxEntry* GetWgs84System();

    // ---- Geoid of the job ----
    const zul::csx::CCsHolder& geoidHolder() const { return m_context; }
    bool geoidUsable() const { return m_context.HasGeoid(); }
    // False keeps the previous geoid.
    bool loadGeoid(const CZulString& geoid, const CZulString& jobDatum);
    void clearGeoid();

    // ---- Change bracket: the outermost end runs onChanged once ----
    void beginChange() { ++m_changeCount; }
    void endChange();
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

protected:
    void clearCache() { m_cache.clear(); }
    void reattachAll();
    int lastId() const { return m_entries.empty() ? 0 : m_entries.back()->id; }

    std::map<int, int> m_aliases;                      // further ids of a listed system -> index
    std::vector<std::unique_ptr<CCsxEntry>> m_entries; // sorted by id
    std::function<void()> m_observer;
    int m_changeCount = 0;
    zul::csx::CCsHolder m_context;
    CZulString m_datumName;
    CZulString m_gridName;
    std::optional<zul::csx::TGroundParams> m_ground;

private:
    struct TCacheSlot {
        int kind;
        bool flag;
        int id;
    };
    std::vector<TCacheSlot> m_cache; // at most 12
};

} // namespace Jox
