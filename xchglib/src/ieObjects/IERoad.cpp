#include "xchglib/ieObjects/IERoad.h"

#include <algorithm>
#include <cmath>

#include "IEIndex.h"
#include "baseutil/zul_trace.h"

namespace {

// Road checks are reported under the parts dictionary, as the device did.
const char kSource[] = "IEAlignmentPartsDictionary";

enum { kOffset = 0, kElevation = 1 };

double Round3(double value) { return std::round(value * 1000.0) / 1000.0; }

bool IsCentrePoint(const CIETemplatePoint* point) {
    return point && Round3(point->GetValue(kOffset)) == 0.0 && Round3(point->GetValue(kElevation)) == 0.0;
}

bool SamePoint(const CIETemplatePoint& a, const CIETemplatePoint& b) {
    return Round3(a.GetValue(kOffset)) == Round3(b.GetValue(kOffset)) &&
           Round3(a.GetValue(kElevation)) == Round3(b.GetValue(kElevation)) && a.GetName() == b.GetName();
}

} // namespace

void CIETemplatePoint::SetValue(int index, double value) { StoreAt(m_values, index, value); }
double CIETemplatePoint::GetValue(int index) const { return ValueAt(m_values, index); }

void CIERoadTemplate::SetValue(int index, double value) { StoreAt(m_values, index, value); }
double CIERoadTemplate::GetValue(int index) const { return ValueAt(m_values, index); }

void CIERoadTemplate::AddPoint(CIETemplatePoint* point) { InsertPoint(GetPointCount(), point); }

void CIERoadTemplate::InsertPoint(int index, CIETemplatePoint* point) {
    if (!point || index < 0 || index > GetPointCount()) return;
    m_points.emplace(m_points.begin() + index, point);
}

CIETemplatePoint* CIERoadTemplate::GetPoint(int index) const { return ItemAt(m_points, index); }

void CIERoadTemplate::SortByOffset() {
    std::sort(m_points.begin(), m_points.end(),
              [](const auto& a, const auto& b) { return a->GetValue(kOffset) < b->GetValue(kOffset); });
}

void CIERoadTemplate::MirrorNegativeOffsets(bool reorder) {
    // Each point is visited once, last to first as the list stood, however points move.
    std::vector<CIETemplatePoint*> order;
    for (const auto& p : m_points) order.push_back(p.get());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        CIETemplatePoint* point = *it;
        const double offset = point->GetValue(kOffset);
        if (!(offset < 0)) continue;
        point->SetValue(kOffset, std::fabs(offset));
        if (!reorder) continue;
        const int from = IndexOfPoint(point);
        for (int j = GetPointCount() - 1; j >= 0; --j) {
            if (!(m_points[static_cast<size_t>(j)]->GetValue(kOffset) < point->GetValue(kOffset))) continue;
            std::unique_ptr<CIETemplatePoint> moving = std::move(m_points[static_cast<size_t>(from)]);
            m_points.erase(m_points.begin() + from);
            const int to = j < from ? j + 1 : j;
            m_points.insert(m_points.begin() + to, std::move(moving));
            break;
        }
    }
}

double CIERoadTemplate::GetCenterElevation() const {
    for (const auto& p : m_points)
        if (std::fabs(Round3(p->GetValue(kOffset))) < 0.1) return p->GetValue(kElevation);
    return 0.0;
}

void CIERoadTemplate::ShiftElevations(double d) {
    for (auto& p : m_points) p->SetValue(kElevation, p->GetValue(kElevation) - d);
}

CIERoadTemplate* CIERoadTemplate::SplitLeft() {
    if (m_points.empty()) return nullptr;
    std::unique_ptr<CIERoadTemplate> left;
    for (size_t i = 0; i < m_points.size();) {
        const double offset = m_points[i]->GetValue(kOffset);
        if (offset > 0) {
            ++i;
            continue;
        }
        if (!left) left = std::make_unique<CIERoadTemplate>();
        if (offset < 0) {
            left->m_points.push_back(std::move(m_points[i]));
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            left->AddPoint(m_points[i]->Clone());
            ++i;
        }
    }
    if (!left) return nullptr;
    if (left->GetPointCount() == 1 && left->GetPoint(0)->GetValue(kOffset) == 0) return nullptr;
    left->SetName(m_name);
    if (GetPointCount() == 1 && GetPoint(0)->GetValue(kOffset) == 0) m_points.clear();
    return left.release();
}

bool CIERoadTemplate::IsSame(const CIERoadTemplate* other, bool tolerant) {
    if (!other || other->GetName() != m_name) return false;
    const int difference = GetPointCount() - other->GetPointCount();
    if (tolerant ? std::abs(difference) > 1 : difference != 0) return false;
    if (tolerant) {
        const int last = other->GetPointCount() - 1;
        if (IsCentrePoint(other->GetPoint(0)) && !IsCentrePoint(GetPoint(0)))
            InsertPoint(0, other->GetPoint(0)->Clone());
        else if (IsCentrePoint(other->GetPoint(last)) && !IsCentrePoint(GetPoint(GetPointCount() - 1)))
            AddPoint(other->GetPoint(last)->Clone());
    }
    for (int i = 0; i < other->GetPointCount(); ++i) {
        const CIETemplatePoint* mine = GetPoint(i);
        if (!mine || !SamePoint(*mine, *other->GetPoint(i))) return false;
    }
    return true;
}

int CIERoadTemplate::IndexOfPoint(const CIETemplatePoint* point) const {
    if (!point) return -1;
    for (int i = 0; i < GetPointCount(); ++i) {
        const CIETemplatePoint& p = *m_points[static_cast<size_t>(i)];
        if (p.GetValue(kOffset) == point->GetValue(kOffset) && p.GetValue(kElevation) == point->GetValue(kElevation) &&
            p.GetName() == point->GetName())
            return i;
    }
    return -1;
}

CIERoadTemplate* CIERoadTemplates::AddTemplate(CIERoadTemplate* roadTemplate) {
    if (!roadTemplate) return nullptr;
    std::unique_ptr<CIERoadTemplate>& slot = m_templates[roadTemplate->GetName()];
    if (slot.get() == roadTemplate) return nullptr;
    CIERoadTemplate* displaced = slot.release();
    slot.reset(roadTemplate);
    return displaced;
}

CIERoadTemplate* CIERoadTemplates::FindTemplate(const CZulString& name) const {
    auto it = m_templates.find(name);
    return it == m_templates.end() ? nullptr : it->second.get();
}

void CIERoadTemplates::RemoveTemplate(const CZulString& name) { m_templates.erase(name); }

CIERoadTemplates::Iterator* CIERoadTemplates::GetFirst() const {
    return m_templates.empty() ? nullptr : new Iterator(m_templates.begin());
}

CIERoadTemplate* CIERoadTemplates::GetNext(Iterator*& iterator) const {
    if (!iterator) return nullptr;
    CIERoadTemplate* roadTemplate = (*iterator)->second.get();
    if (++*iterator == m_templates.end()) {
        delete iterator;
        iterator = nullptr;
    }
    return roadTemplate;
}

template <class Step>
void CIERoadTemplates::Convert(bool offsets, bool elevations, Step step) {
    const bool which[2] = {offsets, elevations};
    for (auto& entry : m_templates) {
        double carried[2] = {0.0, 0.0};
        for (int i = 0; i < entry.second->GetPointCount(); ++i) {
            CIETemplatePoint* point = entry.second->GetPoint(i);
            for (int v : {kOffset, kElevation})
                if (which[v]) point->SetValue(v, step(point->GetValue(v), carried[v]));
        }
    }
}

void CIERoadTemplates::ToIncremental(bool offsets, bool elevations) {
    if (!offsets && !elevations) return;
    m_absolute = false;
    Convert(offsets, elevations, [](double value, double& previous) {
        const double increment = value - previous;
        previous = value;
        return increment;
    });
}

void CIERoadTemplates::ToAbsolute(bool offsets, bool elevations) {
    if (!offsets && !elevations) return;
    m_absolute = true;
    Convert(offsets, elevations, [](double value, double& running) { return running += value; });
}

CIECrossSection::CIECrossSection(CIERoadTemplate* roadTemplate) { m_templates.push_back(roadTemplate); }

void CIECrossSection::SetLevel(double level, const CIEVerticalAlignment* profile) { m_levels.emplace(profile, level); }

double CIECrossSection::GetLevel(const CIEVerticalAlignment* profile) const {
    auto it = m_levels.find(profile);
    return it == m_levels.end() ? 0.0 : it->second;
}

void CIECrossSection::AddTemplate(CIERoadTemplate* roadTemplate) {
    if (roadTemplate) m_templates.push_back(roadTemplate);
}

CIERoadTemplate* CIECrossSection::GetTemplate(int index) const {
    return ValidIndex(m_templates, index) ? m_templates[static_cast<size_t>(index)] : nullptr;
}

CIERoadTemplate* CIECrossSection::FindTemplate(const CZulString& name) const {
    for (CIERoadTemplate* t : m_templates)
        if (t && t->GetName() == name) return t;
    return nullptr;
}

bool CIECrossSection::RemoveTemplate(const CZulString& name) {
    auto it = std::find_if(m_templates.begin(), m_templates.end(),
                           [&](const CIERoadTemplate* t) { return t && t->GetName() == name; });
    if (it == m_templates.end()) return false;
    m_templates.erase(it);
    return true;
}

void CIECrossSection::CopyFrom(const CIECrossSection* other) {
    // Copying a section onto itself would empty it before reading it.
    if (!other || other == this) return;
    m_levels = other->m_levels;
    m_station = other->m_station;
    m_templates.clear();
    for (CIERoadTemplate* t : other->m_templates)
        if (t) m_templates.push_back(t);
    m_side = other->m_side;
}

size_t CIECrossSectionSet::NameHash::operator()(const CZulString& name) const {
    uint32_t h = 0;
    for (char16_t unit : zul_text::ToUtf16(name)) h = h * 33 + unit;
    return h;
}

bool CIECrossSectionSet::AddSection(CIECrossSection* section) {
    if (!section) return false;
    m_sections.emplace_back(section);
    if (HasNameIndex())
        for (int i = 0; i < section->GetTemplateCount(); ++i)
            if (const CIERoadTemplate* t = section->GetTemplate(i)) m_names.insert(t->GetName());
    return true;
}

CIECrossSection* CIECrossSectionSet::GetSection(int index) const { return ItemAt(m_sections, index); }

bool CIECrossSectionSet::HasTemplate(const CZulString& name) const { return m_names.count(name) != 0; }

void CIERoadString::AddSegment(TIERoadStringSegment* segment) {
    if (!segment) {
        zul_AssertFailed(kSource, __LINE__, L"road string segment missing");
        return;
    }
    m_segments.emplace_back(segment);
}

TIERoadStringSegment* CIERoadString::GetSegment(int index) const { return ItemAt(m_segments, index); }

void CIERoadStringSet::AddRoadString(CIERoadString* roadString) {
    if (!roadString) {
        zul_AssertFailed(kSource, __LINE__, L"road string missing");
        return;
    }
    m_strings.emplace_back(roadString);
}

CIERoadString* CIERoadStringSet::GetRoadString(int index) const { return ItemAt(m_strings, index); }

void CIESurveyCrossSectionPoint::SetValue(int index, double value) { StoreAt(m_values, index, value); }
double CIESurveyCrossSectionPoint::GetValue(int index) const { return ValueAt(m_values, index); }
