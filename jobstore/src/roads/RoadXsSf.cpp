#include "jobstore/roads/RoadXsSf.h"

#include "baseutil/zul_trace.h"
#include "jobstore/roads/JoxAlnts.h"

namespace {
constexpr const char* kSource = "JoxSectTempl";
} // namespace

const MathClassName CDbCrossSectTemplLink::kClassName = L"CDbCrossSectTemplLink";
const MathClassName CRoadXsSf::kClassName = L"CRoadXsSf";

CDbCrossSectTemplLink& CDbCrossSectTemplLink::operator=(const CDbCrossSectTemplLink& other) {
    CDbObject::operator=(other);
    m_chainage = other.m_chainage;
    m_isRight = other.m_isRight;
    m_resolved = other.m_resolved;
    m_templateId = other.m_templateId;
    m_template = other.m_template;
    return *this;
}

void* CDbCrossSectTemplLink::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathCrossSectTemplLink::castByClassName(name)) return p;
    return CDbObject::castByClassName(name);
}

CDbCrossSectTemplate* CDbCrossSectTemplLink::getTemplate() {
    resolveTemplate();
    return m_resolved ? m_template : nullptr;
}

int CDbCrossSectTemplLink::getTemplateId() const {
    if (m_resolved) return m_template ? m_template->getId() : 0;
    return m_templateId;
}

bool CDbCrossSectTemplLink::isStored() const { return getId() != 0 && m_set && m_set->isStored(); }

void CDbCrossSectTemplLink::resolveTemplate() {
    if (m_resolved || m_templateId == 0 || !isStored()) return;
    if (CDbCrossSectTemplate* t = m_set->alignments()->getTemplates().findById(m_templateId)) {
        m_template = t;
        m_resolved = true;
    }
}

void* CRoadXsSf::castByClassName(MathClassName name) {
    if (name == kClassName) return this;
    if (void* p = CMathRoadXsSf::castByClassName(name)) return p;
    return CDbAlntBase::castByClassName(name);
}

int CRoadXsSf::search(const CDbCrossSectTemplLink& key, bool& found) const {
    found = false;
    int lo = 0, hi = GetLinkCount();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const CDbCrossSectTemplLink& at = *m_links[static_cast<size_t>(mid)];
        if (at.IsEqual(key)) {
            found = true;
            return mid;
        }
        if (at.IsBefore(key)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int CRoadXsSf::addLink(const CDbCrossSectTemplLink& link) {
    bool found = false;
    const int n = GetLinkCount();
    int at = n;
    if (n != 0 && !(m_links.back()->IsBefore(link) && !m_links.back()->IsEqual(link))) {
        at = search(link, found);
        if (found) return -1;
    }
    auto* copy = new CDbCrossSectTemplLink(link);
    copy->setSet(this);
    m_links.insert(m_links.begin() + at, copy);
    return at;
}

int CRoadXsSf::findLink(const CDbCrossSectTemplLink& link) const {
    bool found = false;
    const int at = search(link, found);
    return found ? at : -1;
}

void CRoadXsSf::removeLinkAt(int index) {
    delete m_links[static_cast<size_t>(index)];
    m_links.erase(m_links.begin() + index);
}

bool CRoadXsSf::usesTemplate(CDbCrossSectTemplate* templ) {
    if (!templ) return false;
    for (CDbCrossSectTemplLink* l : m_links) {
        if (templ->getId() != 0 ? l->getTemplateId() == templ->getId() : l->getTemplate() == templ) return true;
    }
    return false;
}

bool CRoadXsSf::usesTemplateId(int id) const {
    for (CDbCrossSectTemplLink* l : m_links)
        if (l->getTemplateId() == id) return true;
    return false;
}

int CRoadXsSf::getLinkValues(int index, double& chainage, int& templateId, int& isRight) const {
    const CDbCrossSectTemplLink& l = *m_links[static_cast<size_t>(index)];
    chainage = l.getChainage();
    templateId = l.getTemplateId();
    isRight = l.getIsRight();
    return isRight;
}

void CRoadXsSf::resolveAllLinks() {
    for (CDbCrossSectTemplLink* l : m_links) l->resolveTemplate();
}

void CRoadXsSf::remapIds(const CMathPtrMap& map) {
    for (CDbCrossSectTemplLink* l : m_links) l->setTemplateId(map.Lookup(l->getTemplateId()));
}

void CRoadXsSf::setAlignments(Jox::CAlignements* alignments) {
    m_alignments = alignments;
    for (CDbCrossSectTemplLink* l : m_links) l->setSet(this);
}

Jox::CAlignements* CRoadXsSf::getAlignments() const {
    if (!m_alignments) zul_AssertFailed(kSource, __LINE__);
    return m_alignments;
}

void CRoadXsSf::copyLinksFrom(const CRoadXsSf& other) {
    // A copy outside the model keeps usable templates: resolve while the source can.
    if (!m_alignments && other.isStored()) const_cast<CRoadXsSf&>(other).resolveAllLinks();
    clearLinks();
    for (CDbCrossSectTemplLink* l : other.m_links) addLink(*l);
}

void CRoadXsSf::clearLinks() {
    for (CDbCrossSectTemplLink* l : m_links) delete l;
    m_links.clear();
}
