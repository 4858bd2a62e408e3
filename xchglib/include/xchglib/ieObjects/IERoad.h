// Road templates placed along alignments by cross sections, road strings that chain
// alignment parts, and the measured points of survey cross sections.
#pragma once

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IEName.h"

class CIECode;
class CIEHorizontalAlignment;
class CIEVerticalAlignment;

// Value 0 the offset from the centreline, 1 the elevation or height.
class CIETemplatePoint : public IIEName {
public:
    CIETemplatePoint() = default;
    CIETemplatePoint(const CIETemplatePoint&) = default;
    CIETemplatePoint& operator=(const CIETemplatePoint&) = default;
    ~CIETemplatePoint() override = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    virtual void SetValue(int index, double value);
    virtual double GetValue(int index) const;
    CIETemplatePoint* Clone() const { return new CIETemplatePoint(*this); }

private:
    double m_values[2] = {0.0, 0.0};
    CZulString m_name;
};

// A named list of template points; values 0 the cut value, 1 the fill value.
class CIERoadTemplate : public IIEName {
public:
    CIERoadTemplate() = default;
    CIERoadTemplate(const CIERoadTemplate&) = delete;
    CIERoadTemplate& operator=(const CIERoadTemplate&) = delete;
    ~CIERoadTemplate() override = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    virtual void SetValue(int index, double value);
    virtual double GetValue(int index) const;

    // Take the point over; null, or an index outside 0..count, is ignored.
    void AddPoint(CIETemplatePoint* point);
    void InsertPoint(int index, CIETemplatePoint* point);
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    CIETemplatePoint* GetPoint(int index) const;

    void SortByOffset();
    // Negative offsets turn positive; reorder moves each behind the last smaller offset.
    void MirrorNegativeOffsets(bool reorder);
    // The elevation of the first point within 0.1 of the centreline (3 decimals); 0 when none.
    double GetCenterElevation() const;
    void ShiftElevations(double d);
    // Moves the points left of the centreline into a new template of the same name (a
    // centreline point is copied); null when there are none. The caller owns it.
    CIERoadTemplate* SplitLeft();
    // Same name and points to 3 decimals; tolerant allows one centreline point more on
    // the other side, which is then copied here.
    bool IsSame(const CIERoadTemplate* other, bool tolerant);
    int IndexOfPoint(const CIETemplatePoint* point) const;

private:
    std::vector<std::unique_ptr<CIETemplatePoint>> m_points;
    double m_values[2] = {0.0, 0.0};
    CZulString m_name;
};

// The run's templates by name.
class CIERoadTemplates {
public:
    using Map = std::map<CZulString, std::unique_ptr<CIERoadTemplate>, IENameLess>;
    using Iterator = Map::const_iterator;

    CIERoadTemplates(bool absolute, bool profile) : m_absolute(absolute), m_profile(profile) {}
    CIERoadTemplates(const CIERoadTemplates&) = delete;
    CIERoadTemplates& operator=(const CIERoadTemplates&) = delete;
    virtual ~CIERoadTemplates() = default;

    // Under its name; a template held under that name before is handed back (the
    // caller then owns it), so nothing is lost. Null is ignored.
    CIERoadTemplate* AddTemplate(CIERoadTemplate* roadTemplate);
    CIERoadTemplate* FindTemplate(const CZulString& name) const;
    void RemoveTemplate(const CZulString& name);
    int GetCount() const { return static_cast<int>(m_templates.size()); }
    // A new iterator on the first template, null for an empty set. GetNext deletes it
    // after the last template; a caller that stops early deletes it.
    Iterator* GetFirst() const;
    CIERoadTemplate* GetNext(Iterator*& iterator) const;

    void ToIncremental(bool offsets, bool elevations);
    void ToAbsolute(bool offsets, bool elevations);
    bool AreValuesAbsolute() const { return m_absolute; }
    bool HasProfile() const { return m_profile; }

private:
    template <class Step>
    void Convert(bool offsets, bool elevations, Step step);

    Map m_templates;
    bool m_absolute;
    bool m_profile;
};

// One side of the road at one station.
class CIECrossSection {
public:
    explicit CIECrossSection(CIERoadTemplate* roadTemplate);
    CIECrossSection(const CIECrossSection&) = delete;
    CIECrossSection& operator=(const CIECrossSection&) = delete;
    virtual ~CIECrossSection() = default;

    virtual void SetStation(double station) { m_station = station; }
    virtual double GetStation() const { return m_station; }
    // The first level given for a profile stays.
    virtual void SetLevel(double level, const CIEVerticalAlignment* profile);
    virtual double GetLevel(const CIEVerticalAlignment* profile) const;
    // 1 right, 0 left.
    virtual void SetSide(unsigned char side) { m_side = side; }
    virtual unsigned char GetSide() const { return m_side; }

    void AddTemplate(CIERoadTemplate* roadTemplate);
    int GetTemplateCount() const { return static_cast<int>(m_templates.size()); }
    CIERoadTemplate* GetTemplate(int index) const;
    CIERoadTemplate* FindTemplate(const CZulString& name) const;
    // Takes it out of the list without deleting it.
    bool RemoveTemplate(const CZulString& name);
    void CopyFrom(const CIECrossSection* other);

private:
    std::vector<CIERoadTemplate*> m_templates;
    std::map<const CIEVerticalAlignment*, double> m_levels;
    double m_station = 0.0;
    unsigned char m_side = 1;
};

class CIECrossSectionSet : public CIEAlignmentPart {
public:
    explicit CIECrossSectionSet(int withNameIndex = 0) : m_withNameIndex(withNameIndex) {}
    int GetType() const override { return IEAP_CROSS_SECTIONS; }

    bool AddSection(CIECrossSection* section);
    int GetSectionCount() const { return static_cast<int>(m_sections.size()); }
    CIECrossSection* GetSection(int index) const;
    bool HasNameIndex() const { return m_withNameIndex != 0; }
    bool HasTemplate(const CZulString& name) const;

private:
    struct NameHash {
        size_t operator()(const CZulString& name) const;
    };
    std::vector<std::unique_ptr<CIECrossSection>> m_sections;
    std::unordered_set<CZulString, NameHash> m_names;
    int m_withNameIndex;
};

// One piece of a road string: parts of the dictionary, not owned; either may be null.
struct TIERoadStringSegment {
    CIEHorizontalAlignment* horizontal = nullptr;
    CIEVerticalAlignment* vertical = nullptr;
};

class CIERoadString : public IIEName {
public:
    CIERoadString() = default;
    CIERoadString(const CIERoadString&) = delete;
    CIERoadString& operator=(const CIERoadString&) = delete;
    ~CIERoadString() override = default;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    virtual void SetStartStation(double station) { m_startStation = station; }
    virtual double GetStartStation() const { return m_startStation; }
    virtual void SetLength(double length) { m_length = length; }
    virtual double GetLength() const { return m_length; }

    // Takes the segment over; null is reported and refused.
    void AddSegment(TIERoadStringSegment* segment);
    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    TIERoadStringSegment* GetSegment(int index) const;

private:
    std::vector<std::unique_ptr<TIERoadStringSegment>> m_segments;
    double m_startStation = 0.0;
    double m_length = 0.0;
    CZulString m_name;
};

class CIERoadStringSet : public CIEAlignmentPart {
public:
    int GetType() const override { return IEAP_ROAD_STRINGS; }

    void AddRoadString(CIERoadString* roadString);
    int GetRoadStringCount() const { return static_cast<int>(m_strings.size()); }
    CIERoadString* GetRoadString(int index) const;

private:
    std::vector<std::unique_ptr<CIERoadString>> m_strings;
};

// A measured cross-section point: three distances and a shared code definition.
class CIESurveyCrossSectionPoint {
public:
    CIESurveyCrossSectionPoint() = default;
    CIESurveyCrossSectionPoint(const CIESurveyCrossSectionPoint&) = default;
    CIESurveyCrossSectionPoint& operator=(const CIESurveyCrossSectionPoint&) = default;
    virtual ~CIESurveyCrossSectionPoint() = default;

    virtual void SetValue(int index, double value);
    virtual double GetValue(int index) const;
    void SetCode(CIECode* code) { m_code = code; }
    CIECode* GetCode() const { return m_code; }

private:
    double m_values[3] = {0.0, 0.0, 0.0};
    CIECode* m_code = nullptr;
};
