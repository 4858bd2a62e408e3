// Code definitions and the code library in memory, written through to the job's store.
#include "jobstore/codes/JoxCodeDefs.h"

#include <algorithm>
#include <stdexcept>

#include "CodeStyle.h"
#include "baseutil/zul_trace.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbIDbCodes.h"
#include "jobstore/core/DbBase.h"
#include "sqlcore/collation.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "JoxCodeDefs";
} // namespace

extern "C" {
int g_joxMemoryCodeId = 0;
}
namespace {
int g_joxMemoryAttrId = 0;
} // namespace

int JoxNextMemoryCodeId() { return --g_joxMemoryCodeId; }
int JoxNextMemoryAttrId() { return ++g_joxMemoryAttrId; }

int ComparePointNames(const CZulString& a, const CZulString& b) {
    return PointName_CI_Compare(a.GetLength(), a.c_str(), b.GetLength(), b.c_str());
}

bool HasForbiddenNameChar(const CZulString& name) { return name.FindOneOf(L",|{}\t\r\n") >= 0; }

bool IsValidCodeName(const CZulString& name) {
    if (name == Jox::CCodeDefs::getHiddenCodeName()) return true;
    const size_t length = zul_text::Utf16Length(name);
    return length >= 1 && length <= 50 && !HasForbiddenNameChar(name);
}

namespace Jox {
namespace {
// A layer id of one library in another library's layers.
int TranslateLayerId(const CCodeDef& source, ICodeLayerSource* target) {
    const int layerId = source.getLayerId();
    if (!source.getOwner() || layerId == 0) return layerId;
    return MapLayerId(target, source.getOwner()->layerSource(), layerId);
}
} // namespace

// ---- CCodeDef ----
CCodeDef::CCodeDef(CCodeDefs* owner, int id, const CZulString& name, const TPlotStyle& plotStyle, int layerId,
                   const CZulString& description, int codeType, TAttribPrompts attribPrompt, int dtmFlags)
    : m_owner(owner),
      m_id(id),
      m_name(name),
      m_plotStyle(plotStyle),
      m_layerId(layerId),
      m_description(description),
      m_codeType(codeType),
      m_attribPrompt(attribPrompt) {
    setSurfaceFlags(dtmFlags, false);
}

CCodeDef::CCodeDef(const CZulString& name) : m_name(name) {
    m_plotStyle = TPlotStyle{-2, -2, -2, -2, 254, -1, -1, -1};
    m_codeType = codeTypeFromKind(zul_codes::CurrentStyleCodeKind());
    m_attribPrompt = 1;
    m_dtmFlags = 1 | (isLineOrArea() ? 2 : 0);
}

void CCodeDef::copyCommon(const CCodeDef& source) {
    m_description = source.m_description;
    m_codeType = source.m_codeType;
    m_attribPrompt = source.m_attribPrompt;
    m_plotStyle = source.m_plotStyle;
    m_layerId = source.m_layerId;
    m_plotStyleSignificant = source.m_plotStyleSignificant;
    m_layerSignificant = source.m_layerSignificant;
    m_dtmFlags = source.getSurfaceFlags();
    for (const auto& attr : source.m_attrs) appendAttr(attr->clone());
}

CCodeDef::CCodeDef(const CCodeDef& source, const CZulString& newName)
    : m_name(newName.IsEmpty() ? source.m_name : newName) {
    copyCommon(source);
}

CCodeDef::CCodeDef(const CCodeDef& source, const CZulString& newName, CCodeDefs* owner, int id)
    : m_owner(owner), m_id(id), m_name(newName.IsEmpty() ? source.m_name : newName) {
    copyCommon(source);
    m_layerId = TranslateLayerId(source, owner ? owner->layerSource() : nullptr);
}

CCodeDef::~CCodeDef() {
    while (!m_attrs.empty()) m_attrs.pop_back();
}

CDbCodes* CCodeDef::store() const { return m_owner ? m_owner->store() : nullptr; }

CZulString CCodeDef::getDisplayName() const { return isHiddenCode() ? CZulString() : m_name; }

bool CCodeDef::isHiddenCode() const { return m_name == CCodeDefs::getHiddenCodeName(); }

int CCodeDef::getSurfaceFlags() const {
    if (!(m_dtmFlags & 1)) return 0;
    if (m_codeType == CodeTypeLine) return 1 | (m_dtmFlags & 2);
    if (m_codeType == CodeTypeArea) return 1 | (m_dtmFlags & 6);
    return 1;
}

int CCodeDef::codeTypeFromKind(int codeKind) {
    return codeKind == 2 ? CodeTypeLine : (codeKind == 3 ? CodeTypeArea : CodeTypePoint);
}

bool CCodeDef::isUsedByPoints() const {
    CDbCodes* s = store();
    return s && !s->isCodeDefUnusedByPoints(m_id);
}

bool CCodeDef::canRename(const CZulString& name) const {
    CZulString normalized;
    if (!normalizeAndCheckName(normalized, name)) return false;
    // Only the library makes the hidden code; a second one would shadow it.
    if (normalized == CCodeDefs::getHiddenCodeName()) return false;
    return !m_owner || m_owner->indexOfName(normalized) < 0;
}

template <class T>
bool CCodeDef::writeField(T& field, const T& value) {
    if (field == value) return true;
    const T old = field;
    field = value;
    if (!m_owner || m_owner->notifyCodeChanged(*this)) return true;
    field = old;
    return false;
}

bool CCodeDef::setName(const CZulString& name) {
    if (name == m_name) return true;
    if (!canRename(name)) return false;
    CZulString normalized;
    NormalizeName(normalized, name);
    return writeField(m_name, normalized);
}

bool CCodeDef::setDescName(const CZulString& description) { return writeField(m_description, description); }

bool CCodeDef::setPlotStyle(const TPlotStyle& plotStyle) { return writeField(m_plotStyle, plotStyle); }

bool CCodeDef::setLayerId(int layerId) {
    const int old = m_layerId;
    if (old == layerId) return true;
    if (!writeField(m_layerId, layerId)) return false;
    if (m_owner && m_owner->layerSource()) m_owner->layerSource()->onCodeLayerChanged(m_id, layerId, old);
    return true;
}

bool CCodeDef::setCodeType(int codeType) {
    if (codeType == m_codeType) return true;
    const int oldType = m_codeType, oldFlags = m_dtmFlags;
    m_codeType = codeType;
    if (!isLineOrArea()) m_dtmFlags &= ~2;
    if (!m_owner || m_owner->notifyCodeChanged(*this)) return true;
    m_codeType = oldType;
    m_dtmFlags = oldFlags;
    return false;
}

bool CCodeDef::setAttribPrompt(TAttribPrompts attribPrompt) { return writeField(m_attribPrompt, attribPrompt); }

bool CCodeDef::setSurfaceFlags(int flags, bool write) {
    int value = flags;
    if (!(value & 1) || m_codeType == CodeTypePoint) value &= 1;
    else if (m_codeType == CodeTypeLine) value &= 3;
    else value &= 7;
    if (!write) {
        m_dtmFlags = value;
        return true;
    }
    return writeField(m_dtmFlags, value);
}

bool CCodeDef::isEquivalent(const CCodeDef& other, bool compareNames, bool compareLayers) const {
    if (compareNames && m_name.CompareNoCase(other.m_name) != 0) return false;
    if (m_description.CompareNoCase(other.m_description) != 0) return false;
    if (m_codeType != other.m_codeType || m_attribPrompt != other.m_attribPrompt) return false;
    if (!hasEquivalentAttrs(other)) return false;
    if (m_plotStyleSignificant && other.m_plotStyleSignificant && !(m_plotStyle == other.m_plotStyle)) return false;
    if (compareLayers && m_layerSignificant && other.m_layerSignificant && m_layerId != other.m_layerId)
        return false;
    return true;
}

bool CCodeDef::hasEquivalentAttrs(const CCodeDef& other) const {
    if (m_attrs.size() != other.m_attrs.size()) return false;
    for (size_t i = 0; i < m_attrs.size(); ++i)
        if (!m_attrs[i]->isEquivalent(*other.m_attrs[i])) return false;
    return true;
}

int CCodeDef::indexOfAttrId(int id) const {
    for (size_t i = 0; i < m_attrs.size(); ++i)
        if (m_attrs[i]->getId() == id) return static_cast<int>(i);
    return -1;
}

int CCodeDef::indexOfAttrName(const CZulString& name) const {
    for (size_t i = 0; i < m_attrs.size(); ++i)
        if (m_attrs[i]->getName() == name) return static_cast<int>(i);
    return -1;
}

CCodeAttrDef* CCodeDef::findAttrById(int id) const {
    const int i = indexOfAttrId(id);
    return i < 0 ? nullptr : getAttrAt(i);
}

CCodeAttrDef* CCodeDef::findAttrByName(const CZulString& name) const {
    const int i = indexOfAttrName(name);
    return i < 0 ? nullptr : getAttrAt(i);
}

bool CCodeDef::canAddAttrName(const CZulString& name) const {
    return CCodeAttrDef::isValidName(name) && indexOfAttrName(name) < 0;
}

int CCodeDef::appendAttr(CCodeAttrDef* attr) {
    if (!attr) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    m_attrs.emplace_back(attr);
    attr->setOwner(this);
    return static_cast<int>(m_attrs.size()) - 1;
}

int CCodeDef::attachAttr(CCodeAttrDef* attr) { return appendAttr(attr); }

bool CCodeDef::addNewAttr(const CCodeAttrDef& templateAttr) {
    if (isUsedByPoints()) zul_AssertFailed(kSource, __LINE__);
    if (!canAddAttrName(templateAttr.getName())) return false;
    CCodeAttrDef* attr = templateAttr.clone();
    const int index = appendAttr(attr);
    if (index < 0) return false;
    CDbCodes* s = store();
    if (!s) return true;
    const int id = s->addAttrDef(*attr);
    if (id == 0) {
        removeAttrAtNoWrite(index);
        return false;
    }
    attr->setId(id);
    return true;
}

bool CCodeDef::removeAttrAt(int index) {
    if (index < 0 || index >= getAttrCount()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (CDbCodes* s = store()) s->deleteAttrDef(getAttrAt(index)->getId());
    removeAttrAtNoWrite(index);
    return true;
}

bool CCodeDef::removeAttrById(int id) {
    const int i = indexOfAttrId(id);
    return i >= 0 && removeAttrAt(i);
}

bool CCodeDef::removeAttrByName(const CZulString& name) {
    const int i = indexOfAttrName(name);
    return i >= 0 && removeAttrAt(i);
}

bool CCodeDef::normalizeAndCheckName(CZulString& out, const CZulString& name) {
    NormalizeName(out, name);
    return isValidName(out);
}

bool CCodeDef::isValidDescName(const CZulString& description) { return zul_text::Utf16Length(description) < 255; }

// ---- CCodeDefs ----
CCodeDefs::CCodeDefs(CDbCodes* store, ICodeLayerSource* layerSource) : m_store(store), m_layerSource(layerSource) {}

CCodeDefs::~CCodeDefs() {
    clear();
    if (m_store) m_store->releaseStatements();
}

void CCodeDefs::clear() {
    m_hidden.reset();
    while (!m_codes.empty()) m_codes.pop_back();
    m_loaded = false;
}

void CCodeDefs::unload() {
    clear();
    if (m_store) m_store->releaseStatements();
}

bool CCodeDefs::load(bool memoryOnly) {
    clear();
    if (m_store) {
        m_store->releaseStatements();
        if (!m_store->load(*this)) {
            zul_AssertFailed(kSource, __LINE__);
            clear();
            return false;
        }
    }
    if (m_hidden) {
        m_loaded = true;
        return true;
    }
    CCodeDef temporary(getHiddenCodeName());
    int id = 0;
    if (memoryOnly) id = JoxNextMemoryCodeId();
    else if (m_store)
        id = m_store->addCodeDef(temporary, getHiddenCodeName(), temporary.getDescName(), temporary.getCodeType(),
                                 temporary.getAttribPrompt());
    if (id == 0) {
        zul_AssertFailed(kSource, __LINE__);
        clear();
        return false;
    }
    m_hidden = std::make_unique<CCodeDef>(temporary, CZulString(), this, id);
    m_loaded = true;
    return true;
}

CCodeDef* CCodeDefs::getHiddenCode() const {
    if (!m_hidden) zul_AssertFailed(kSource, __LINE__);
    return m_hidden.get();
}

int CCodeDefs::indexOfName(const CZulString& name) const {
    for (size_t i = 0; i < m_codes.size(); ++i)
        if (m_codes[i]->getName().CompareNoCase(name) == 0) return static_cast<int>(i);
    return -1;
}

CCodeDef* CCodeDefs::findByName(const CZulString& name) const {
    const int i = indexOfName(name);
    return i < 0 ? nullptr : getAt(i);
}

int CCodeDefs::indexOfId(int id) const {
    auto it = std::lower_bound(m_codes.begin(), m_codes.end(), id,
                               [](const std::unique_ptr<CCodeDef>& c, int v) { return c->getId() < v; });
    return it != m_codes.end() && (*it)->getId() == id ? static_cast<int>(it - m_codes.begin()) : -1;
}

CCodeDef* CCodeDefs::findById(int id) const {
    if (m_hidden && m_hidden->getId() == id) return m_hidden.get();
    const int i = indexOfId(id);
    return i < 0 ? nullptr : getAt(i);
}

int CCodeDefs::indexOf(const CCodeDef* code) const {
    for (size_t i = 0; i < m_codes.size(); ++i)
        if (m_codes[i].get() == code) return static_cast<int>(i);
    return -1;
}

int CCodeDefs::findNextOnLayer(int layerId, int start) const {
    for (int i = std::max(start, 0); i < getCount(); ++i)
        if (getAt(i)->getLayerId() == layerId) return i;
    return -1;
}

int CCodeDefs::findEqualCode(const CCodeDef& code) const {
    const int i = indexOfName(code.getName());
    return i >= 0 && getAt(i)->isEquivalent(code, true, false) ? getAt(i)->getId() : 0;
}

void CCodeDefs::undoAdd(CCodeDef* code, int storedAttrs) {
    if (m_store && code->getId() > 0) {
        for (int i = storedAttrs - 1; i >= 0; --i) m_store->deleteAttrDef(code->getAttrAt(i)->getId());
        m_store->deleteCodeDef(code->getId());
    }
    const int index = indexOf(code);
    if (index >= 0) m_codes.erase(m_codes.begin() + index);
}

int CCodeDefs::addCode(const CCodeDef& templateCode, const CZulString& name, const CZulString& description) {
    // One name rule for memory and store: normalised, then checked.
    CZulString chosen;
    if (!CCodeDef::normalizeAndCheckName(chosen, name.IsEmpty() ? templateCode.getName() : name)) return 0;
    const CZulString desc = description.IsEmpty() ? templateCode.getDescName() : description;
    if (chosen == getHiddenCodeName() && m_hidden) return m_hidden->getId();
    if (indexOfName(chosen) >= 0) return 0;

    auto code = std::make_unique<CCodeDef>(templateCode, chosen, this, 0);
    code->m_description = desc;
    const int id = m_store ? m_store->addCodeDef(*code, chosen, desc, code->getCodeType(), code->getAttribPrompt())
                           : JoxNextMemoryCodeId();
    if (id == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    code->m_id = id;
    if (indexOfId(id) >= 0) {
        zul_AssertFailed(kSource, __LINE__);
        undoAdd(code.get(), 0);
        return 0;
    }
    CCodeDef* added = code.get();
    insertLoaded(code.release());
    for (int i = 0; i < added->getAttrCount(); ++i) {
        CCodeAttrDef* attr = added->getAttrAt(i);
        const int attrId = m_store ? m_store->addAttrDef(*attr) : JoxNextMemoryAttrId();
        if (attrId == 0) {
            zul_AssertFailed(kSource, __LINE__);
            undoAdd(added, i);
            return 0;
        }
        attr->setId(attrId);
    }
    return id;
}

int CCodeDefs::addCodeChecked(const CCodeDef& templateCode, const CZulString& name, const CZulString& description) {
    return addCode(templateCode, name, description);
}

int CCodeDefs::importCode(int sourceId, const CCodeDefs& source, const CZulString& newName) {
    CZulString name;
    if (!newName.IsEmpty() && !CCodeDef::normalizeAndCheckName(name, newName)) return 0;
    const int index = source.indexOfId(sourceId);
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    const CCodeDef copy(*source.getAt(index), name, this, 0);
    const int existing = indexOfName(copy.getName());
    if (existing < 0) return addCodeChecked(copy, CZulString(), CZulString());
    return getAt(existing)->isEquivalent(copy, false, true) ? getAt(existing)->getId() : 0;
}

bool CCodeDefs::deleteCode(int id) {
    if (m_store && !m_store->isCodeDefUnused(id)) return false;
    const int index = indexOfId(id);
    if (index < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CCodeDef* code = getAt(index);
    if (m_store) {
        // The attribute rows and the code row go together or not at all; memory follows.
        VeltraJob* job = m_store->job();
        CDbTransactionGuard guard(job, job && job->beginTransaction());
        for (int i = code->getAttrCount() - 1; i >= 0; --i) m_store->deleteAttrDef(code->getAttrAt(i)->getId());
        if (!m_store->deleteCodeDef(id) || !guard.commit()) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    m_codes.erase(m_codes.begin() + index);
    return true;
}

bool CCodeDefs::notifyCodeChanged(CCodeDef& code) { return m_store ? m_store->updateCodeDef(code) : true; }

bool CCodeDefs::addFromStore(const CZulString& name, int id, const TPlotStyle& plotStyle, int layerId,
                             const CZulString& description, int codeType, TAttribPrompts attribPrompt, int dtmFlags) {
    return insertLoaded(
        new CCodeDef(this, id, name, plotStyle, layerId, description, codeType, attribPrompt, dtmFlags));
}

bool CCodeDefs::insertLoaded(CCodeDef* code) {
    std::unique_ptr<CCodeDef> owned(code);
    if (!owned) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (owned->isHiddenCode()) {
        if (m_hidden) zul_AssertFailed(kSource, __LINE__);
        m_hidden = std::move(owned);
        return true;
    }
    const int id = owned->getId();
    auto it = std::lower_bound(m_codes.begin(), m_codes.end(), id,
                               [](const std::unique_ptr<CCodeDef>& c, int v) { return c->getId() < v; });
    if (it != m_codes.end() && (*it)->getId() == id) return false;
    m_codes.insert(it, std::move(owned));
    return true;
}

// ---- CMergedCodeDefs ----
CMergedCodeDefs::CMergedCodeDefs(CCodeDefs* library) : m_library(library) { rebuild(); }

void CMergedCodeDefs::rebuild() {
    m_codes.clear();
    if (m_library)
        for (int i = 0; i < m_library->getCount(); ++i) m_codes.push_back(m_library->getAt(i));
    if (!JoxGdd::hasLoadedCodeDefs()) return;
    CCodeDefs& external = JoxGdd::instance()->codeDefs();
    for (int i = 0; i < external.getCount(); ++i) {
        CCodeDef* code = external.getAt(i);
        if (!m_library || m_library->indexOfName(code->getName()) < 0) m_codes.push_back(code);
    }
}

CCodeDef* CMergedCodeDefs::getAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_codes.size()) throw std::out_of_range("vector");
    return m_codes[static_cast<size_t>(index)];
}

} // namespace Jox

// ---- JoxGdd ----
namespace {
std::unique_ptr<JoxGdd>& GddHolder() {
    static std::unique_ptr<JoxGdd> holder;
    return holder;
}
} // namespace

JoxGdd* JoxGdd::instance() {
    std::unique_ptr<JoxGdd>& holder = GddHolder();
    if (!holder) holder.reset(new JoxGdd());
    return holder.get();
}

bool JoxGdd::hasLoadedCodeDefs() {
    const std::unique_ptr<JoxGdd>& holder = GddHolder();
    return holder && holder->m_codeDefs.isLoaded();
}

void JoxGdd::releaseInstance() { GddHolder().reset(); }
