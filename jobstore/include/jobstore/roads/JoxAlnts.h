// The road model of the open job: every road object of the job, cached by kind and kept
// sorted by record id, loaded once through the road database interface and changed
// through it before the caches change.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "jobstore/roads/DbRoads.h"
#include "jobstore/roads/JoxRoad.h"
#include "jobstore/roads/XSectTemplates.h"

namespace Jox {

// Brings road coordinates from the job's current system into its working system.
class CRoadCoordConverter : public IMathPlaneConverter {
public:
    explicit CRoadCoordConverter(CDbRoads* db) : m_db(db) {}
    // On failure the values stay as they were.
    bool convertToWorking(double& northing, double& easting) const;
    bool Convert(double& north, double& east) const override { return convertToWorking(north, east); }
    bool needsConversion() const;
    VeltraJob* getJob() const;

private:
    CDbRoads* m_db;
};

// The caches own their objects, keep them sorted by record id and change the job's
// tables through the road interface before they change themselves.
template <class T>
class CRoadObjectCache {
public:
    using Hook = std::function<void(T&)>;
    explicit CRoadObjectCache(CDbRoads* db, Hook onChanged = {}) : m_db(db), m_onChanged(std::move(onChanged)) {}
    ~CRoadObjectCache() { clear(); }
    CRoadObjectCache(const CRoadObjectCache&) = delete;
    CRoadObjectCache& operator=(const CRoadObjectCache&) = delete;

    int count() const { return static_cast<int>(m_objects.size()); }
    T* at(int index) const { return m_objects[static_cast<size_t>(index)].get(); }
    // Binary search; -1 when absent.
    int findIndexById(int id) const {
        bool found = false;
        const int at = search(id, found);
        return found ? at : -1;
    }
    T* find(int id) const {
        const int i = findIndexById(id);
        return i < 0 ? nullptr : at(i);
    }
    // As find, reporting an absent id.
    T* getById(int id) const;
    int indexOf(const T* object) const;
    // Refuses (false, not taken) an id already cached.
    bool insertSorted(std::unique_ptr<T>& object, int& index);
    int add(const T& templ);
    bool update(const T& values);
    bool remove(int index);
    void clear() { m_objects.clear(); }

private:
    int search(int id, bool& found) const {
        found = false;
        int low = 0, high = count(), mid = 0;
        while (low < high) {
            mid = (low + high) / 2;
            const int at = m_objects[static_cast<size_t>(mid)]->getId();
            if (at == id) {
                found = true;
                return mid;
            }
            if (at < id) low = mid + 1;
            else high = mid;
        }
        return low;
    }

    CDbRoads* m_db;
    Hook m_onChanged;
    std::vector<std::unique_ptr<T>> m_objects;
};

class CAlignements {
public:
    static constexpr const wchar_t* kDefaultRoadName = L"___DEFAULT_ROAD___";
    explicit CAlignements(CDbRoads* db);
    virtual ~CAlignements();
    CAlignements(const CAlignements&) = delete;
    CAlignements& operator=(const CAlignements&) = delete;

    // Load sinks: each takes the object and tells whether it filed it.
    virtual bool loadStationEquation(std::unique_ptr<StationEquationEntry> entry, int setId);
    virtual bool loadStringAlignment(std::unique_ptr<CDbRoadStringAlnt> pair, int roadStringId);
    virtual bool loadRoadString(std::unique_ptr<CDbRoadString> string, int setId, double key);
    virtual bool loadTemplateAssignment(const CDbCrossSectTemplLink& link, int setId);
    virtual bool loadValElement(std::unique_ptr<CMathValElement> element, int valId, double key);
    virtual bool loadHalElement(std::unique_ptr<CMathAlignElement> element, int halId, double key);
    virtual bool loadRoad(std::unique_ptr<CRoad> road);
    virtual bool loadStationEquationSet(std::unique_ptr<StationEquationSet> set);
    virtual bool loadStringSet(std::unique_ptr<CDbRoadStringSet> set);
    virtual bool loadXsSet(std::unique_ptr<CRoadXsSf> set);
    virtual bool loadVal(std::unique_ptr<CRoadVal> val);
    virtual bool loadHal(std::unique_ptr<CRoadHal> hal);

    bool load();
    void unload();

    // Lookups over the job objects, then the temporary ones; reported when absent.
    CRoad* getRoad(int id) const;
    CRoadHal* getHal(int id) const;
    CRoadVal* getVal(int id) const;
    CRoadXsSf* getXsSet(int id) const;
    // The same without a report.
    CRoadHal* findHal(int id) const;
    CRoadVal* findVal(int id) const;
    CDbRoadStringSet* getStringSet(int id) const { return m_stringSets.find(id); }
    StationEquationSet* getStationEquationSet(int id) const { return m_equationSets.find(id); }

    int findRoadIndexById(int id) const { return m_roads.findIndexById(id); }
    int findHalIndexById(int id) const { return m_hals.findIndexById(id); }
    int findValIndexById(int id) const { return m_vals.findIndexById(id); }
    int findXsSetIndexById(int id) const { return m_xsSets.findIndexById(id); }
    int findStringSetIndexById(int id) const { return m_stringSets.findIndexById(id); }
    int findStationEquationSetIndexById(int id) const { return m_equationSets.findIndexById(id); }
    // Letter case ignored.
    int findRoadIndexByName(const zul_text::CZulString& name) const;
    int findHalIndexByName(const zul_text::CZulString& name) const;
    int findValIndexByName(const zul_text::CZulString& name) const;
    int findXsSetIndexByName(const zul_text::CZulString& name) const;
    // Letter case counts.
    int findStringSetIndexByName(const zul_text::CZulString& name) const;
    int findStationEquationSetIndexByName(const zul_text::CZulString& name) const;
    CDbRoadStringSet* findStringSetByName(const zul_text::CZulString& name) const;
    StationEquationSet* findStationEquationSetByName(const zul_text::CZulString& name) const;
    int indexOfRoad(const CRoad* road) const { return road ? m_roads.indexOf(road) : -1; }
    int indexOfHal(const CRoadHal* hal) const { return hal ? m_hals.indexOf(hal) : -1; }
    int indexOfVal(const CRoadVal* val) const { return val ? m_vals.indexOf(val) : -1; }
    int indexOfXsSet(const CRoadXsSf* set) const { return set ? m_xsSets.indexOf(set) : -1; }
    int indexOfStringSet(const CDbRoadStringSet* set) const { return m_stringSets.indexOf(set); }
    int indexOfStationEquationSet(const StationEquationSet* set) const { return m_equationSets.indexOf(set); }
    int findRoadIndexByHal(int id, int start) const;
    int findRoadIndexByVal(int id, int start) const;
    int findRoadIndexByXsSet(int id, int start) const;
    CDbRoadString* findRoadStringById(int id) const;

    bool isHalUsed(int index) const;
    bool isValUsed(int index) const;
    bool isXsSetUsed(int index) const;
    bool isStringSetUsed(int index) const;
    bool isStationEquationSetUsed(int index) const;
    bool isPointReferenced(int pointId) const;

    // "!" and a decimal number: the number; otherwise -1.
    static int parseNumberedName(const zul_text::CZulString& name);

    int getRoadCount() const { return m_roads.count(); }
    CRoad* getRoadAt(int index) const { return m_roads.at(index); }
    int getHalCount() const { return m_hals.count(); }
    CRoadHal* getHalAt(int index) const { return m_hals.at(index); }
    int getValCount() const { return m_vals.count(); }
    CRoadVal* getValAt(int index) const { return m_vals.at(index); }
    int getXsSetCount() const { return m_xsSets.count(); }
    CRoadXsSf* getXsSetAt(int index) const { return m_xsSets.at(index); }
    int getStringSetCount() const { return m_stringSets.count(); }
    CDbRoadStringSet* getStringSetAt(int index) const { return m_stringSets.at(index); }
    int getStationEquationSetCount() const { return m_equationSets.count(); }
    StationEquationSet* getStationEquationSetAt(int index) const { return m_equationSets.at(index); }
    int getTempHalCount() const { return m_tempHals.count(); }
    int getNextTempNumber() const { return m_nextTempNumber; }
    int getDefaultRoadId() const { return m_defaultRoadId; }

    // The caches change the tables through the interface first.
    CRoadObjectCache<CRoad>& roads() { return m_roads; }
    CRoadObjectCache<CRoadHal>& hals() { return m_hals; }
    CRoadObjectCache<CRoadVal>& vals() { return m_vals; }
    CRoadObjectCache<CRoadXsSf>& xsSets() { return m_xsSets; }
    CRoadObjectCache<CDbRoadStringSet>& stringSets() { return m_stringSets; }
    CRoadObjectCache<StationEquationSet>& equationSets() { return m_equationSets; }

    CDbCrossSectTemplates& getTemplates() { return m_templates; }
    CDbRoads* getInterface() const { return m_db; }

private:
    using TKeyOrderer = std::unordered_map<int, std::vector<double>>;
    // Position of a new key among the owner's keys so far; an equal key goes before it.
    static int orderKey(TKeyOrderer& orderer, int owner, double key, int line);
    void emptyCaches();
    void countNumbered(const CNamedDbObject& object, int line);

    CDbRoads* m_db;
    CRoadCoordConverter m_converter;
    CRoadCoordConverter m_tempConverter;
    CRoadObjectCache<StationEquationSet> m_equationSets;
    CRoadObjectCache<CRoadHal> m_hals;
    CRoadObjectCache<CRoadVal> m_vals;
    CRoadObjectCache<CRoadXsSf> m_xsSets;
    CRoadObjectCache<CDbRoadStringSet> m_stringSets;
    CRoadObjectCache<CRoad> m_roads;
    CRoadObjectCache<CRoadHal> m_tempHals;
    CRoadObjectCache<CRoadVal> m_tempVals;
    CRoadObjectCache<CRoad> m_tempRoads;
    CRoadObjectCache<CRoadXsSf> m_tempXsSets;
    int m_nextTempNumber = 0;
    int m_defaultRoadId = 0;
    CDbCrossSectTemplates m_templates;
    std::unique_ptr<TKeyOrderer> m_halOrderer, m_valOrderer, m_stringOrderer;
};

} // namespace Jox
