// Cross-section sets: which template applies from which chainage on which side of a road.
#pragma once

#include <vector>

#include "jobstore/roads/RoadAlignments.h"
#include "jobstore/roads/XSectTemplates.h"

class CRoadXsSf;

class CDbCrossSectTemplLink : public CMathCrossSectTemplLink, public CDbObject {
public:
    static const MathClassName kClassName;
    CDbCrossSectTemplLink() = default;
    CDbCrossSectTemplLink(double chainage, CDbCrossSectTemplate* templ, int isRight)
        : m_chainage(chainage), m_isRight(isRight), m_resolved(true), m_template(templ) {}
    CDbCrossSectTemplLink(const CDbCrossSectTemplLink& other)
        : CDbObject(other), m_chainage(other.m_chainage), m_isRight(other.m_isRight), m_resolved(other.m_resolved),
          m_templateId(other.m_templateId), m_template(other.m_template) {}
    CDbCrossSectTemplLink(const CDbCrossSectTemplLink& other, int id) : CDbCrossSectTemplLink(other) { setId(id); }
    CDbCrossSectTemplLink& operator=(const CDbCrossSectTemplLink& other);

    double getChainage() const override { return m_chainage; }
    void setChainage(double chainage) { m_chainage = chainage; }
    int getIsRight() const override { return m_isRight; }
    void setIsRight(int isRight) { m_isRight = isRight; }
    CDbCrossSectTemplate* getTemplate();
    CMathCrossSectTemplate* GetTemplateGeometry() override { return getTemplate(); }
    int getTemplateId() const;
    void setTemplateId(int id) {
        m_resolved = false;
        m_template = nullptr;
        m_templateId = id;
    }
    void resolveTemplate();
    bool isStored() const;
    CRoadXsSf* getSet() const { return m_set; }
    void setSet(CRoadXsSf* set) { m_set = set; }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;

private:
    CRoadXsSf* m_set = nullptr;
    double m_chainage = 0.0;
    int m_isRight = 1;
    bool m_resolved = false;
    int m_templateId = 0;
    CDbCrossSectTemplate* m_template = nullptr;
};

class CRoadXsSf : public CMathRoadXsSf, public CDbAlntBase {
public:
    static const MathClassName kClassName;
    CRoadXsSf() = default;
    explicit CRoadXsSf(int id) : CDbAlntBase(id) {}
    CRoadXsSf(const CRoadXsSf& other) : CDbAlntBase(other) { copyLinksFrom(other); }
    CRoadXsSf(const CRoadXsSf& other, int id) : CDbAlntBase(other, id) { copyLinksFrom(other); }
    ~CRoadXsSf() override { clearLinks(); }
    CRoadXsSf& operator=(const CRoadXsSf& other) {
        if (this != &other) assign(other);
        return *this;
    }

    int GetLinkCount() const override { return static_cast<int>(m_links.size()); }
    CDbCrossSectTemplLink* getLinkAt(int index) const { return m_links[static_cast<size_t>(index)]; }
    // A copy (same id) in order; -1 when an equal placement is there.
    int addLink(const CDbCrossSectTemplLink& link);
    int addLinkValues(double chainage, CDbCrossSectTemplate* templ, int isRight) {
        return addLink(CDbCrossSectTemplLink(chainage, templ, isRight));
    }
    int findLink(const CDbCrossSectTemplLink& link) const;
    int findLinkValues(double chainage, CDbCrossSectTemplate* templ, int isRight) const {
        return findLink(CDbCrossSectTemplLink(chainage, templ, isRight));
    }
    void removeLinkAt(int index);
    bool usesTemplate(CDbCrossSectTemplate* templ);
    bool usesTemplateId(int id) const;
    int getLinkValues(int index, double& chainage, int& templateId, int& isRight) const;
    void resolveAllLinks();
    void remapIds(const CMathPtrMap& map) override;
    void setLinkId(int index, int id) { m_links[static_cast<size_t>(index)]->setId(id); }
    void setAlignments(Jox::CAlignements* alignments);
    void clearAlignments() { m_alignments = nullptr; }
    Jox::CAlignements* getAlignments() const;
    Jox::CAlignements* alignments() const { return m_alignments; }
    bool isStored() const { return m_alignments && getId() != 0; }
    void copyLinksFrom(const CRoadXsSf& other);
    void assign(const CRoadXsSf& other) {
        CDbAlntBase::operator=(other);
        copyLinksFrom(other);
    }

    MathClassName getClassName() const override { return kClassName; }
    void* castByClassName(MathClassName name) override;
    static CRoadXsSf* isKindOf(IMathClassInfo* object) { return MathCastTo<CRoadXsSf>(object); }

private:
    void clearLinks();
    // First position where the key can go; `found` set when an equal one is there.
    int search(const CDbCrossSectTemplLink& key, bool& found) const;

    Jox::CAlignements* m_alignments = nullptr;
    std::vector<CDbCrossSectTemplLink*> m_links;
};
