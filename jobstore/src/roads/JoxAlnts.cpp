#include "jobstore/roads/JoxAlnts.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JoxRoads";
constexpr const char* kCacheSource = "JoxRoads.h";
} // namespace

namespace Jox {

// ---- Converter ----
bool CRoadCoordConverter::convertToWorking(double& northing, double& easting) const {
    VeltraJob* job = m_db ? m_db->getJob() : nullptr;
    const zul::csx::CCs* source = job ? job->getCurrentCs() : nullptr;
    const zul::csx::CCs* target = job ? job->getWorkingSystem() : nullptr;
    TCoords plane;
    plane.c[0] = northing;
    plane.c[1] = easting;
    plane.flags = TCoords::HasFirst | TCoords::HasSecond;
    zul::csx::CUserCoords in(plane, source), out;
    if (!source || !target || !in.convertTo(out, *target, 0)) {
        zul_AssertFailed(kSource, 864);
        return false;
    }
    northing = out[0];
    easting = out[1];
    return true;
}

VeltraJob* CRoadCoordConverter::getJob() const { return m_db ? m_db->getJob() : nullptr; }

bool CRoadCoordConverter::needsConversion() const {
    VeltraJob* job = m_db ? m_db->getJob() : nullptr;
    return job && job->getCurrentCs() != job->getWorkingSystem();
}

// ---- Caches ----
template <class T>
T* CRoadObjectCache<T>::getById(int id) const {
    T* object = find(id);
    if (!object) zul_AssertFailed(kCacheSource, 330);
    return object;
}

template <class T>
int CRoadObjectCache<T>::indexOf(const T* object) const {
    if (!object) {
        zul_AssertFailed(kCacheSource, 322);
        return -1;
    }
    for (int i = 0; i < count(); ++i)
        if (at(i) == object) return i;
    return -1;
}

template <class T>
bool CRoadObjectCache<T>::insertSorted(std::unique_ptr<T>& object, int& index) {
    const int id = object->getId();
    index = count();
    if (!m_objects.empty() && id <= m_objects.back()->getId()) {
        bool found = false;
        index = search(id, found);
        if (found) return false;
    }
    m_objects.insert(m_objects.begin() + index, std::move(object));
    return true;
}

template <class T>
int CRoadObjectCache<T>::add(const T& templ) {
    std::unique_ptr<T> object(m_db ? m_db->addObject(templ) : nullptr);
    int index = -1;
    if (!object || !insertSorted(object, index)) {
        zul_AssertFailed(kCacheSource, 356);
        return -1;
    }
    if (m_onChanged) m_onChanged(*at(index));
    return index;
}

template <class T>
bool CRoadObjectCache<T>::update(const T& values) {
    T copy(values);
    const int index = findIndexById(values.getId());
    if (index < 0 || !m_db || !m_db->updateObject(copy, *at(index))) {
        zul_AssertFailed(kCacheSource, 381);
        return false;
    }
    *at(index) = copy;
    if (m_onChanged) m_onChanged(*at(index));
    return true;
}

template <class T>
bool CRoadObjectCache<T>::remove(int index) {
    if (index < 0 || index >= count() || !m_db || !m_db->removeObject(*at(index))) {
        zul_AssertFailed(kCacheSource, 405);
        return false;
    }
    m_objects.erase(m_objects.begin() + index);
    return true;
}

template class CRoadObjectCache<StationEquationSet>;
template class CRoadObjectCache<CRoadHal>;
template class CRoadObjectCache<CRoadVal>;
template class CRoadObjectCache<CRoadXsSf>;
template class CRoadObjectCache<CDbRoadStringSet>;
template class CRoadObjectCache<CRoad>;

// ---- Model ----
CAlignements::CAlignements(CDbRoads* db)
    : m_db(db), m_converter(db), m_tempConverter(db), m_equationSets(db), m_hals(db), m_vals(db), m_xsSets(db),
      m_stringSets(db), m_roads(db, [this](CRoad& r) { r.setConverter(&m_converter); }), m_tempHals(db),
      m_tempVals(db), m_tempRoads(db, [this](CRoad& r) { r.setConverter(&m_tempConverter); }), m_tempXsSets(db),
      m_templates(this) {}

CAlignements::~CAlignements() { emptyCaches(); }

void CAlignements::emptyCaches() {
    // Roads refer to the other objects: they go first.
    m_roads.clear();
    m_tempRoads.clear();
    m_xsSets.clear();
    m_tempXsSets.clear();
    m_hals.clear();
    m_tempHals.clear();
    m_vals.clear();
    m_tempVals.clear();
    m_stringSets.clear();
    m_equationSets.clear();
    m_nextTempNumber = 0;
    m_defaultRoadId = 0;
}

void CAlignements::unload() { emptyCaches(); }

int CAlignements::parseNumberedName(const CZulString& name) {
    if (name.GetAt(0) != L'!') return -1;
    const wchar_t* digits = name.c_str() + 1;
    if (!std::iswdigit(static_cast<wint_t>(*digits))) return -1;
    wchar_t* end = nullptr;
    const long n = std::wcstol(digits, &end, 10);
    if (n > 0x7fffffffL) return -1;
    return static_cast<int>(n);
}

int CAlignements::orderKey(TKeyOrderer& orderer, int owner, double key, int line) {
    std::vector<double>& keys = orderer[owner];
    auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it != keys.end() && *it == key) zul_AssertFailed(kSource, line);
    const int position = static_cast<int>(it - keys.begin());
    keys.insert(it, key);
    return position;
}

void CAlignements::countNumbered(const CNamedDbObject& object, int line) {
    const int n = parseNumberedName(object.GetName());
    if (n < 0) {
        zul_AssertFailed(kSource, line);
        return;
    }
    if (n >= m_nextTempNumber) m_nextTempNumber = n + 1;
}

bool CAlignements::load() {
    if (m_halOrderer) zul_AssertFailed(kSource, 1177);
    emptyCaches();
    m_halOrderer = std::make_unique<TKeyOrderer>();
    m_valOrderer = std::make_unique<TKeyOrderer>();
    m_stringOrderer = std::make_unique<TKeyOrderer>();
    const bool ok = m_db && m_db->loadAll(*this);
    m_halOrderer.reset();
    m_valOrderer.reset();
    m_stringOrderer.reset();
    if (!ok) {
        zul_AssertFailed(kSource, 1213);
        emptyCaches();
        return false;
    }
    if (m_defaultRoadId == 0) {
        CRoad road;
        road.SetName(kDefaultRoadName);
        std::unique_ptr<CRoad> stored(m_db->addRoad(road));
        if (!stored) {
            zul_AssertFailed(kSource, 1204);
            return false;
        }
        m_defaultRoadId = stored->getId();
    }
    return true;
}

namespace {
// Into the temporary cache for a numbered name, else the job cache.
template <class T>
bool FileObject(std::unique_ptr<T> object, CRoadObjectCache<T>& job, CRoadObjectCache<T>& temp, bool numbered) {
    int index = -1;
    return (numbered ? temp : job).insertSorted(object, index);
}
} // namespace

bool CAlignements::loadRoad(std::unique_ptr<CRoad> road) {
    if (m_defaultRoadId == 0 && road->GetName() == kDefaultRoadName) {
        m_defaultRoadId = road->getId();
        return true;
    }
    const bool numbered = road->isNumberedName();
    road->setConverter(numbered ? &m_tempConverter : &m_converter);
    if (numbered) countNumbered(*road, 1900);
    if (!FileObject(std::move(road), m_roads, m_tempRoads, numbered)) {
        zul_AssertFailed(kSource, 1900);
        return false;
    }
    return true;
}

bool CAlignements::loadHal(std::unique_ptr<CRoadHal> hal) {
    const bool numbered = hal->isNumberedName();
    if (numbered) countNumbered(*hal, 1810);
    if (!FileObject(std::move(hal), m_hals, m_tempHals, numbered)) {
        zul_AssertFailed(kSource, 1810);
        return false;
    }
    return true;
}

bool CAlignements::loadVal(std::unique_ptr<CRoadVal> val) {
    const bool numbered = val->isNumberedName();
    if (numbered) countNumbered(*val, 1832);
    if (!FileObject(std::move(val), m_vals, m_tempVals, numbered)) {
        zul_AssertFailed(kSource, 1832);
        return false;
    }
    return true;
}

bool CAlignements::loadXsSet(std::unique_ptr<CRoadXsSf> set) {
    const bool numbered = set->isNumberedName();
    if (numbered) countNumbered(*set, 1854);
    CRoadXsSf* raw = set.get();
    if (!FileObject(std::move(set), m_xsSets, m_tempXsSets, numbered)) {
        zul_AssertFailed(kSource, 1854);
        return false;
    }
    raw->setAlignments(this);
    return true;
}

bool CAlignements::loadStringSet(std::unique_ptr<CDbRoadStringSet> set) {
    CDbRoadStringSet* raw = set.get();
    int index = -1;
    if (!m_stringSets.insertSorted(set, index)) {
        zul_AssertFailed(kSource, 1865);
        return false;
    }
    raw->setModel(this);
    return true;
}

bool CAlignements::loadStationEquationSet(std::unique_ptr<StationEquationSet> set) {
    int index = -1;
    if (!m_equationSets.insertSorted(set, index)) {
        zul_AssertFailed(kSource, 2049);
        return false;
    }
    return true;
}

namespace {
// Places an element among its alignment's elements by its order key.
template <class Alignment, class Element>
bool PlaceElement(CAlignements& model, Alignment* alignment, std::unique_ptr<Element> element, int position,
                  int missingLine) {
    if (!alignment) {
        zul_AssertFailed(kSource, missingLine);
        return false;
    }
    alignment->setStationEquationSet(model.getStationEquationSet(alignment->getStationEquationSetId()));
    if (!alignment->InsertElement(position, *element)) {
        zul_AssertFailed(kSource, missingLine);
        return false;
    }
    return true;
}
} // namespace

bool CAlignements::loadHalElement(std::unique_ptr<CMathAlignElement> element, int halId, double key) {
    if (!m_halOrderer) {
        zul_AssertFailed(kSource, 1934);
        return false;
    }
    CRoadHal* hal = findHal(halId);
    return PlaceElement(*this, hal, std::move(element), hal ? orderKey(*m_halOrderer, halId, key, 770) : 0, 1945);
}

bool CAlignements::loadValElement(std::unique_ptr<CMathValElement> element, int valId, double key) {
    if (!m_valOrderer) {
        zul_AssertFailed(kSource, 1979);
        return false;
    }
    CRoadVal* val = findVal(valId);
    return PlaceElement(*this, val, std::move(element), val ? orderKey(*m_valOrderer, valId, key, 770) : 0, 1989);
}

bool CAlignements::loadRoadString(std::unique_ptr<CDbRoadString> string, int setId, double key) {
    if (!m_stringOrderer) {
        zul_AssertFailed(kSource, 1995);
        return false;
    }
    CDbRoadStringSet* set = getStringSet(setId);
    if (!set) {
        zul_AssertFailed(kSource, 2010);
        return false;
    }
    set->insertString(string.release(), orderKey(*m_stringOrderer, setId, key, 770));
    return true;
}

bool CAlignements::loadTemplateAssignment(const CDbCrossSectTemplLink& link, int setId) {
    CRoadXsSf* set = m_xsSets.find(setId);
    if (!set) set = m_tempXsSets.find(setId);
    if (!set || set->addLink(link) < 0) {
        zul_AssertFailed(kSource, 2039);
        return false;
    }
    return true;
}

bool CAlignements::loadStringAlignment(std::unique_ptr<CDbRoadStringAlnt> pair, int roadStringId) {
    CDbRoadString* string = findRoadStringById(roadStringId);
    if (!string) {
        zul_AssertFailed(kSource, 2025);
        return false;
    }
    string->appendAlignment(pair.release());
    return true;
}

bool CAlignements::loadStationEquation(std::unique_ptr<StationEquationEntry> entry, int setId) {
    StationEquationSet* set = getStationEquationSet(setId);
    if (!set || !set->add(*entry)) {
        zul_AssertFailed(kSource, 2066);
        return false;
    }
    return true;
}

// ---- Lookups ----
namespace {
template <class T>
T* JobThenTemp(const CRoadObjectCache<T>& job, const CRoadObjectCache<T>& temp, int id, int line) {
    if (T* o = job.find(id)) return o;
    if (T* o = temp.find(id)) return o;
    zul_AssertFailed(kCacheSource, 330);
    zul_AssertFailed(kSource, line);
    return nullptr;
}

template <class T>
int FindByName(const CRoadObjectCache<T>& cache, const CZulString& name, bool ignoreCase) {
    for (int i = 0; i < cache.count(); ++i) {
        const CZulString own = cache.at(i)->GetName();
        if (ignoreCase ? own.CompareNoCase(name.c_str()) == 0 : own == name) return i;
    }
    return -1;
}

template <class Part>
int FindRoadBy(const CRoadObjectCache<CRoad>& roads, int id, int start, Part part) {
    for (int i = start < 0 ? 0 : start + 1; i < roads.count(); ++i) {
        const auto* p = part(*roads.at(i));
        if (p && p->getId() == id) return i;
    }
    return -1;
}
} // namespace

CRoad* CAlignements::getRoad(int id) const { return JobThenTemp(m_roads, m_tempRoads, id, 943); }
CRoadHal* CAlignements::getHal(int id) const { return JobThenTemp(m_hals, m_tempHals, id, 986); }
CRoadVal* CAlignements::getVal(int id) const { return JobThenTemp(m_vals, m_tempVals, id, 1067); }
CRoadXsSf* CAlignements::getXsSet(int id) const { return JobThenTemp(m_xsSets, m_tempXsSets, id, 1149); }

CRoadHal* CAlignements::findHal(int id) const {
    CRoadHal* hal = m_hals.find(id);
    return hal ? hal : m_tempHals.find(id);
}

CRoadVal* CAlignements::findVal(int id) const {
    CRoadVal* val = m_vals.find(id);
    return val ? val : m_tempVals.find(id);
}

int CAlignements::findRoadIndexByName(const CZulString& name) const { return FindByName(m_roads, name, true); }
int CAlignements::findHalIndexByName(const CZulString& name) const { return FindByName(m_hals, name, true); }
int CAlignements::findValIndexByName(const CZulString& name) const { return FindByName(m_vals, name, true); }
int CAlignements::findXsSetIndexByName(const CZulString& name) const { return FindByName(m_xsSets, name, true); }
int CAlignements::findStringSetIndexByName(const CZulString& name) const {
    return FindByName(m_stringSets, name, false);
}
int CAlignements::findStationEquationSetIndexByName(const CZulString& name) const {
    return FindByName(m_equationSets, name, false);
}

CDbRoadStringSet* CAlignements::findStringSetByName(const CZulString& name) const {
    const int i = findStringSetIndexByName(name);
    return i < 0 ? nullptr : m_stringSets.at(i);
}

StationEquationSet* CAlignements::findStationEquationSetByName(const CZulString& name) const {
    const int i = findStationEquationSetIndexByName(name);
    return i < 0 ? nullptr : m_equationSets.at(i);
}

int CAlignements::findRoadIndexByHal(int id, int start) const {
    return FindRoadBy(m_roads, id, start, [](const CRoad& r) { return r.getHal(); });
}
int CAlignements::findRoadIndexByVal(int id, int start) const {
    return FindRoadBy(m_roads, id, start, [](const CRoad& r) { return r.getVal(); });
}
int CAlignements::findRoadIndexByXsSet(int id, int start) const {
    return FindRoadBy(m_roads, id, start, [](const CRoad& r) { return r.getXsSet(); });
}

CDbRoadString* CAlignements::findRoadStringById(int id) const {
    for (int i = 0; i < m_stringSets.count(); ++i)
        if (CDbRoadString* s = m_stringSets.at(i)->findStringById(id)) return s;
    return nullptr;
}

// ---- Usage ----
namespace {
// A pair of a string of any set that resolves to the object, `side` picking the pair's end.
template <class Side>
bool AnyPairUses(const CRoadObjectCache<CDbRoadStringSet>& sets, const void* object, Side side) {
    for (int i = 0; i < sets.count(); ++i) {
        const CDbRoadStringSet& set = *sets.at(i);
        for (int s = 0; s < set.getStringCount(); ++s)
            for (int p = 0; p < set.getStringAt(s)->getAlignmentCount(); ++p)
                if (side(*set.getStringAt(s)->getAlignmentAt(p)) == object) return true;
    }
    return false;
}
} // namespace

bool CAlignements::isHalUsed(int index) const {
    const CRoadHal* hal = m_hals.at(index);
    return findRoadIndexByHal(hal->getId(), -1) >= 0 ||
           AnyPairUses(m_stringSets, hal, [](const CDbRoadStringAlnt& p) { return p.getHal(); });
}

bool CAlignements::isValUsed(int index) const {
    const CRoadVal* val = m_vals.at(index);
    return findRoadIndexByVal(val->getId(), -1) >= 0 ||
           AnyPairUses(m_stringSets, val, [](const CDbRoadStringAlnt& p) { return p.getVal(); });
}

bool CAlignements::isXsSetUsed(int index) const { return findRoadIndexByXsSet(m_xsSets.at(index)->getId(), -1) >= 0; }

bool CAlignements::isStringSetUsed(int index) const {
    const CDbRoadStringSet* set = m_stringSets.at(index);
    for (int i = 0; i < m_roads.count(); ++i)
        if (m_roads.at(i)->getStringSet() == set) return true;
    return false;
}

bool CAlignements::isStationEquationSetUsed(int index) const {
    const int id = m_equationSets.at(index)->getId();
    if (id == 0) return false;
    for (int i = 0; i < m_roads.count(); ++i)
        if (m_roads.at(i)->getStationEquationSetId() == id) return true;
    for (int i = 0; i < m_hals.count(); ++i)
        if (m_hals.at(i)->getStationEquationSetId() == id) return true;
    for (int i = 0; i < m_vals.count(); ++i)
        if (m_vals.at(i)->getStationEquationSetId() == id) return true;
    return false;
}

bool CAlignements::isPointReferenced(int pointId) const {
    for (int i = m_vals.count() - 1; i >= 0; --i)
        if (m_vals.at(i)->referencesPoint(pointId)) return true;
    for (int i = m_hals.count() - 1; i >= 0; --i)
        if (m_hals.at(i)->referencesPoint(pointId)) return true;
    return false;
}

} // namespace Jox
