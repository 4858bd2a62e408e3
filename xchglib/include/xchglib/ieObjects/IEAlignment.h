// Alignments and the run's dictionary of the parts they share: horizontal and vertical
// geometry, cross-section sets and road string sets.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IEObject.h"
#include "xchglib/ieObjects/IEStaEquations.h"

class CIEPoint;

using IIEState = IIEObjectState;

// Kinds of alignment parts; they index the part slots of an alignment.
enum EIEAlignmentPartKind : int {
    IEAP_HORIZONTAL = 0,
    IEAP_VERTICAL = 1,
    IEAP_CROSS_SECTIONS = 2,
    IEAP_ROAD_STRINGS = 3,
};
constexpr int kIEAlignmentPartKinds = 4;

class CIEAlignmentPart : public IIEName {
public:
    CIEAlignmentPart() = default;
    CIEAlignmentPart(const CIEAlignmentPart&) = delete;
    CIEAlignmentPart& operator=(const CIEAlignmentPart&) = delete;
    ~CIEAlignmentPart() override = default;

    virtual void SetState(int state) { m_state = state; }
    virtual int GetState() const { return m_state; }
    virtual int GetType() const = 0;
    // The point lives in the dataset's object list.
    virtual void SetStartPoint(CIEPoint* point) { m_startPoint = point; }
    virtual CIEPoint* GetStartPoint() const { return m_startPoint; }
    virtual void SetStartStation(double station) { m_startStation = station; }
    virtual double GetStartStation() const { return m_startStation; }
    virtual void SetLength(double length) { m_length = length; }
    virtual double GetLength() const { return m_length; }

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

private:
    CIEPoint* m_startPoint = nullptr;
    double m_startStation = 0.0;
    double m_length = 0.0;
    CZulString m_name;
    int m_state = 1;
};

// Owns every part of the run, one list per kind in the order of addition.
class CIEAlignmentPartsDictionary {
public:
    CIEAlignmentPartsDictionary() = default;
    CIEAlignmentPartsDictionary(const CIEAlignmentPartsDictionary&) = delete;
    CIEAlignmentPartsDictionary& operator=(const CIEAlignmentPartsDictionary&) = delete;
    virtual ~CIEAlignmentPartsDictionary() = default;

    // Takes the part over; null, or a part of no known kind, is reported and refused.
    bool Add(CIEAlignmentPart* part);
    // -1 (reported) for a kind outside 0..3.
    int GetCount(int kind) const;
    CIEAlignmentPart* GetPart(int kind, int index) const;
    // Exact, case-sensitive.
    CIEAlignmentPart* FindByName(int kind, const CZulString& name) const;
    // A horizontal or vertical part starts at a point of that name.
    bool IsStartPointUsed(const CZulString& name) const;

private:
    std::vector<std::unique_ptr<CIEAlignmentPart>> m_parts[kIEAlignmentPartKinds];
};

class CIEAlignment : public IIEState, public IIEName {
public:
    CIEAlignment() = default;
    CIEAlignment(const CIEAlignment&) = delete;
    CIEAlignment& operator=(const CIEAlignment&) = delete;
    ~CIEAlignment() override = default;

    virtual int GetType() const { return IEOK_ALIGNMENT; }
    virtual void SetStartStation(double station) { m_startStation = station; }
    virtual double GetStartStation() const { return m_startStation; }
    virtual void SetLength(double length) { m_length = length; }
    virtual double GetLength() const { return m_length; }
    virtual void SetCorridorLeftOffset(double offset) { m_leftOffset = offset; }
    virtual double GetCorridorLeftOffset() const { return m_leftOffset; }
    virtual void SetCorridorRightOffset(double offset) { m_rightOffset = offset; }
    virtual double GetCorridorRightOffset() const { return m_rightOffset; }

    void SetState(int state) override { m_state = state; }
    int GetState() const override { return m_state; }
    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // Only an interval above 0 is stored.
    bool SetStationingInterval(double interval);
    bool GetStationingInterval(double& interval) const;

    // The slot of the part's kind keeps the first part of that kind; the list keeps all.
    void SetPart(CIEAlignmentPart* part);
    // Null (reported) for a kind outside 0..3.
    CIEAlignmentPart* GetPart(int kind) const;
    int GetPartListCount() const { return static_cast<int>(m_partList.size()); }
    CIEAlignmentPart* GetPartListEntry(int index) const;
    // deep: also a part whose name a segment of an attached road string set uses.
    bool ContainsPart(const CIEAlignmentPart* part, bool deep) const;

    IIEStaEquationSetHolder& GetStaEquationHolder() { return m_equations; }
    void SetStaEquationSet(CIEStaEquationSet* set) { m_equations.SetStaEquationSet(set); }
    CIEStaEquationSet* GetStaEquationSet() const { return m_equations.GetStaEquationSet(); }

private:
    IIEStaEquationSetHolder m_equations;
    CIEAlignmentPart* m_parts[kIEAlignmentPartKinds] = {nullptr, nullptr, nullptr, nullptr};
    double m_startStation = 0.0;
    double m_length = 0.0;
    double m_stationingInterval = 0.0;
    double m_leftOffset = 0.0;
    double m_rightOffset = 0.0;
    CZulString m_name;
    int m_state = 1;
    std::vector<CIEAlignmentPart*> m_partList;
};
