#include "jobstore/core/JoxCsx.h"

#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"

namespace Jox {

using namespace zul::csx;

namespace {
const char* const kSource = "JoxCsx";
constexpr size_t kCacheSlots = 12;

// Closes the bracket on every exit path.
struct ChangeScope {
    explicit ChangeScope(CCsx& list) : m_list(list) { m_list.beginChange(); }
    ~ChangeScope() { m_list.endChange(); }
    CCsx& m_list;
};
} // namespace

CCsx::CCsx() = default;
CCsx::~CCsx() = default;

void CCsx::endChange() {
    if (--m_changeCount < 0) {
        zul_AssertFailed(kSource, __LINE__, L"change bracket closed twice");
        m_changeCount = 0;
        return;
    }
    if (m_changeCount == 0) onChanged();
}

void CCsx::onChanged() {
    if (m_observer) m_observer();
}

int CCsx::FindIndexById(int id) const {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const std::unique_ptr<CCsxEntry>& e, int v) { return e->id < v; });
    if (it != m_entries.end() && (*it)->id == id) return static_cast<int>(it - m_entries.begin());
    auto alias = m_aliases.find(id);
    if (alias != m_aliases.end()) return alias->second;
    zul_LogW(2, L"JoxCsx: no coordinate system with id %d", id);
    return -1;
}

CCsxEntry* CCsx::findEntryById(int id) const {
    const int index = FindIndexById(id);
    return index < 0 ? nullptr : getEntryAt(index);
}

CCs* CCsx::getCsById(int id) const {
    CCsxEntry* entry = findEntryById(id);
    if (!entry) {
        zul_AssertFailed(kSource, __LINE__, L"unknown coordinate system id");
        return nullptr;
    }
    return entry->cs.get();
}

int CCsx::indexOfSystem(const CCs& system) const {
    const bool local = system.IsLocalGround(), ground = system.IsGround();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const CCs& listed = *m_entries[i]->cs;
        if (local ? listed.IsLocalGround() : ground ? listed.IsGround() : listed.Equals(system))
            return static_cast<int>(i);
    }
    return -1;
}

CCsxEntry* CCsx::findEntry(const CCs& system) const {
    const int index = indexOfSystem(system);
    return index < 0 ? nullptr : getEntryAt(index);
}

CCsxEntry* CCsx::findOrAdd(const CCs& system) {
    if (CCsxEntry* found = findEntry(system)) return found;
    int index = -1;
    if (system.IsLocalGround() && system.GetLocalization() != nullptr) {
        // The list keeps its local system without a localization of its own: the
        // localization belongs to the list and is applied to every entry.
        std::unique_ptr<CCs> plain(system.Clone());
        if (!plain) return nullptr;
        plain->ClearLocalization();
        index = indexOfSystem(*plain);
        if (index < 0) index = addCs(*plain);
    } else {
        index = addCs(system);
    }
    return index < 0 ? nullptr : getEntryAt(index);
}

int CCsx::addCs(const CCs& system) { return addSystemWithId(lastId() + 1, system); }

int CCsx::addSystemWithId(int id, const CCs& system) {
    if (indexOfSystem(system) >= 0) zul_AssertFailed(kSource, __LINE__, L"system listed twice");
    auto entry = std::make_unique<CCsxEntry>();
    entry->id = id;
    entry->cs.reset(system.Clone());
    if (!entry->cs) return -1;
    entry->cs->Attach(m_context);
    if (HasGridSystem() && !entry->cs->SetGridPart(m_datumName, m_gridName, groundRecord()))
        zul_AssertFailed(kSource, __LINE__, L"grid part not set");
    if (const CCalibration* loc = GetCurrentSystemCode())
        entry->cs->SetLocalization(std::make_shared<CCalibration>(*loc));
    auto pos = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                [](const std::unique_ptr<CCsxEntry>& e, int v) { return e->id < v; });
    if (pos != m_entries.end() && (*pos)->id == id) {
        zul_AssertFailed(kSource, __LINE__, L"coordinate system id taken");
        return -1;
    }
    if (m_aliases.count(id)) {
        zul_AssertFailed(kSource, __LINE__, L"coordinate system id taken by an alias");
        return -1;
    }
    const int index = static_cast<int>(pos - m_entries.begin());
    m_entries.insert(pos, std::move(entry));
    for (auto& alias : m_aliases)
        if (alias.second >= index) ++alias.second;
    clearCache();
    return index;
}

bool CCsx::addOrMapSystem(int id, const CCs& system) {
    const int index = indexOfSystem(system);
    if (index >= 0) {
        if (getEntryAt(index)->id != id) m_aliases[id] = index;
        return true;
    }
    return addSystemWithId(id, system) >= 0;
}

bool CCsx::addSystemFromNames(int id, int type, const CZulString& datum, const CZulString& projection, bool useGeoid) {
    CCsPtr system;
    if (!MakeCs(system, type, datum, projection, nullptr, useGeoid, &m_context, groundRecord()) || !system) {
        zul_AssertFailed(kSource, __LINE__, L"system cannot be made from its names");
        return false;
    }
    return addOrMapSystem(id, *system);
}

CCsxEntry* CCsx::GetCurrentSystem() {
    for (auto& entry : m_entries)
        if (entry->cs->IsLocalGround()) return entry.get();
    CCsPtr local = CLocalDef().Make(&m_context);
    const int index = local ? addCs(*local) : -1;
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__, L"local system cannot be added");
        return nullptr;
    }
    return getEntryAt(index);
}

CCsxEntry* CCsx::getGroundSystem() { return findByKind(5, true); }

CCs* CCsx::getGroundOrLocalCs() {
    CCsxEntry* entry = HasGridSystem() ? getGroundSystem() : GetCurrentSystem();
    if (!entry) {
        zul_AssertFailed(kSource, __LINE__, L"ground system cannot be made");
        return nullptr;
    }
    return entry->cs.get();
}

CCs* CCsx::makeSystem(int type, const CZulString& datum, const CZulString& projection, bool useGeoid) {
    CCsPtr system;
    if (!MakeCs(system, type, datum, projection, nullptr, useGeoid, &m_context, nullptr) || !system) {
        zul_AssertFailed(kSource, __LINE__, L"system cannot be made from its names");
        return nullptr;
    }
    CCsxEntry* entry = findOrAdd(*system);
    return entry ? entry->cs.get() : nullptr;
}

CCsxEntry* CCsx::findSystemEntryByNames(int kind, const CZulString& datum, const CZulString& projection,
                                        bool useGeoid) {
    std::unique_ptr<CCs> system(FindCs(kind, datum, projection, &m_context, useGeoid));
    return system ? findOrAdd(*system) : nullptr;
}

CCsxEntry* CCsx::GetDefaultSystem() {
    CCsxEntry* entry = findOrAdd(*GetDefaultCs());
    if (!entry) zul_AssertFailed(kSource, __LINE__, L"default system cannot be added");
    return entry;
}

const CCalibration* CCsx::GetCurrentSystemCode() const {
    for (const auto& entry : m_entries)
        if (entry->cs->IsLocalGround()) return entry->cs->GetLocalization();
    return nullptr;
}

CCsxEntry* CCsx::findByKind(int kind, bool useGeoid) {
    const bool flag = useGeoid && geoidUsable();
    for (const auto& slot : m_cache)
        if (slot.kind == kind && slot.flag == flag) {
            const int index = FindIndexById(slot.id);
            if (index >= 0) return getEntryAt(index);
        }
    const CZulString datum = m_datumName.IsEmpty() ? GetDefaultCsName() : m_datumName;
    CCsPtr system;
    switch (kind) {
    case 0: MakeCs(system, CS_GEOGRAPHIC, GetDefaultCsName(), L"", nullptr, flag, &m_context, nullptr); break;
    case 1: MakeCs(system, CS_CARTESIAN, GetDefaultCsName(), L"", nullptr, false, &m_context, nullptr); break;
    case 2: MakeCs(system, CS_GEOGRAPHIC, datum, L"", nullptr, flag, &m_context, nullptr); break;
    case 3: MakeCs(system, CS_CARTESIAN, datum, L"", nullptr, false, &m_context, nullptr); break;
    case 4:
    case 5:
        if (UsesLocalSystem()) return GetCurrentSystem();
        MakeCs(system, kind == 4 ? CS_GRID : CS_GROUND, datum, m_gridName, nullptr, flag, &m_context,
               kind == 5 ? groundRecord() : nullptr);
        break;
    default: zul_AssertFailed(kSource, __LINE__, L"unknown coordinate kind"); return nullptr;
    }
    if (!system) return nullptr;
    CCsxEntry* entry = findOrAdd(*system);
    if (!entry) return nullptr;
    if (m_cache.size() < kCacheSlots) m_cache.push_back({kind, flag, entry->id});
    else zul_AssertFailed(kSource, __LINE__, L"system cache full");
    return entry;
}

bool CCsx::convertToSystem(TCoords& out, int id, const CCs& from, const TCoords& in) const {
    const int index = FindIndexById(id);
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__, L"unknown target system id");
        return false;
    }
    return from.Convert(out, *getCsAt(index), in, 0);
}

bool CCsx::setGridDefinition(const CZulString& datum, const CZulString& projection, const TGroundParams* ground) {
    if (datum.IsEmpty()) {
        if (projection.IsEmpty() && (HasGridSystem() || !m_datumName.IsEmpty())) {
            ChangeScope scope(*this);
            resetDefinitions();
        }
        return true;
    }
    const bool known =
        projection.IsEmpty() ? IsDatumInstalled(datum) : CProjectionDef().Load(datum, projection, ground);
    if (!known) return false;
    ChangeScope scope(*this);
    clearCache();
    m_datumName = datum;
    m_gridName = projection;
    if (ground) m_ground = *ground;
    else if (!m_ground) m_ground = TGroundParams();
    for (auto& entry : m_entries) {
        if (!entry->cs->SetGridPart(m_datumName, m_gridName, groundRecord()))
            zul_AssertFailed(kSource, __LINE__, L"grid part not set");
        if (entry->cs->IsGround()) entry->cs->SetGroundPart(nullptr);
    }
    return true;
}

bool CCsx::setLocalization(const CCalibration* localization) {
    if (!localization || !localization->consistent) return false;
    if (LocalizationsEqual(GetCurrentSystemCode(), localization)) return true;
    ChangeScope scope(*this);
    clearCache();
    GetCurrentSystem(); // the localization lives on the local system
    auto shared = std::make_shared<CCalibration>(*localization);
    for (auto& entry : m_entries)
        if (!entry->cs->SetLocalization(shared)) {
            zul_AssertFailed(kSource, __LINE__, L"localization not applied");
            return false;
        }
    return true;
}

void CCsx::resetDefinitions() {
    ChangeScope scope(*this);
    clearCache();
    m_datumName.Empty();
    m_gridName.Empty();
    m_ground.reset();
    for (auto& entry : m_entries) {
        entry->cs->ClearLocalization();
        if (!entry->cs->SetGridPart(CZulString(), CZulString(), nullptr))
            zul_AssertFailed(kSource, __LINE__, L"grid part not cleared");
    }
}

void CCsx::clearAll() {
    ChangeScope scope(*this);
    clearCache();
    m_entries.clear();
    m_aliases.clear();
    m_datumName.Empty();
    m_gridName.Empty();
    m_ground.reset();
    m_context.Reset();
}

void CCsx::reattachAll() {
    for (auto& entry : m_entries) entry->cs->Attach(m_context);
}

bool CCsx::loadGeoid(const CZulString& geoid, const CZulString& jobDatum) {
    CCsHolder next;
    if (!next.MakeCsFromNames(jobDatum, CZulString(), geoid) || !next.HasGeoid()) return false;
    if (next == m_context) return true;
    ChangeScope scope(*this);
    clearCache();
    m_context = next;
    reattachAll();
    return true;
}

void CCsx::clearGeoid() {
    if (!m_context.HasGeoid()) return;
    ChangeScope scope(*this);
    clearCache();
    m_context.Reset();
    reattachAll();
}

double CCsx::GetGroundScaleFactor() const { return m_ground ? m_ground->GroundScale() : 1.0; }

double CCsx::RemoveGroundScale(double distance) const {
    const double factor = GetGroundScaleFactor();
    if (std::fabs(factor) < 1e-12) zul_AssertFailed(kSource, __LINE__, L"ground scale factor of zero");
    return distance / factor;
}

bool CCsx::GetContextValueAt(double& value, const TCoords& at, const CCs& system) const {
    return m_context.GetValueAt(value, at, system);
}

bool CCsx::GetContextValueAtId(double& value, const TCoords& at, int systemId) const {
    const CCsxEntry* entry = findEntryById(systemId);
    return entry && GetContextValueAt(value, at, *entry->cs);
}

bool CCsx::GetDatumValues(double& a, double& invf) const {
    return zul::csx::GetDatumValues(m_datumName.IsEmpty() ? GetDefaultCsName() : m_datumName, a, invf);
}

void CCsx::GetDefaultSystemValues(double& a, double& invf) { GetDefaultCs()->GetEllipsoidValues(a, invf); }

bool CCsx::CheckSystemById(int id, int what) const {
    const CCsxEntry* entry = findEntryById(id);
    return entry && entry->cs->Check(what);
}

CCsxEntry* CCsx::GetWgs84System() {
    CCsxEntry* entry = findByKind(0, true);
    if (!entry) zul_AssertFailed(kSource, __LINE__, L"WGS84 system cannot be made");
    return entry;
}

} // namespace Jox
