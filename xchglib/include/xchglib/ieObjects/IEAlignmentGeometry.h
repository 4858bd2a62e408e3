// Plan elements of horizontal alignments and the long sections and vertical elements
// of vertical alignments. Values keep a fixed meaning per index and stay as given.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "xchglib/ieObjects/IEAlignment.h"
#include "xchglib/ieObjects/IECoords.h"

class CMathAlntHeSegment;
class CMathAlntHeArc;
class CMathAlntHeSpiral;

enum EIEPlanElementType : int { IEPE_LINE = 0, IEPE_CURVE = 1, IEPE_SPIRAL = 2, IEPE_INTERSECTION = 3 };

class IIEAlignmentObjInterface {
public:
    virtual int GetType() const = 0;
    // The start point; the PI of an intersection point.
    virtual CIEPosition2D* GetFirstPoint() = 0;
    virtual ~IIEAlignmentObjInterface() = default;
};

// Points and values of one element kind; indexes outside them reach nothing.
template <int Points, int Values>
class TIEPlanElement : public IIEAlignmentObjInterface {
public:
    static constexpr int kPointCount = Points;
    static constexpr int kValueCount = Values;

    CIEPosition2D* GetFirstPoint() override { return &m_points[0]; }
    // Point 0, after a report, for an index outside the element's points.
    CIEPosition2D* GetPoint(int index);
    void SetPoint(int index, const CIEPosition2D& point);
    void SetPoint(int index, double x, double y) { SetPoint(index, CIEPosition2D(x, y)); }
    virtual void SetValue(int index, double value);
    double GetValue(int index) const;

protected:
    CIEPosition2D m_points[Points];
    double m_values[Values] = {};
};

// Turns a line, curve or spiral into one with a start-direction-undefined flag.
template <int Points, int Values>
class TIEDirectedElement : public TIEPlanElement<Points, Values> {
public:
    // There is no way back: a reader only ever marks it.
    void SetDirectionUndefined() { m_directionUndefined = 1; }
    bool IsDirectionUndefined() const { return m_directionUndefined != 0; }

private:
    unsigned char m_directionUndefined = 0;
};

// Values: 0 direction, 1 length, 2 start station, 3 end station.
class CIELine : public TIEDirectedElement<2, 4> {
public:
    int GetType() const override { return IEPE_LINE; }
    void SetValue(int index, double value) override;
    bool IsDirectionSet() const { return m_directionSet != 0; }

    // Fills `line` from a straight of the math library, resetting it first, or makes
    // a new one when it is null. False when the straight has no end point or no
    // element could be made; `line` is then untouched.
    static bool FromGeometry(const CMathAlntHeSegment& geometry, double startStation, double endStation,
                             CIELine*& line);

private:
    unsigned char m_directionSet = 0;
};

// Clockwise sense of curves and spirals, clockwise when new.
template <int Points, int Values>
class TIETurningElement : public TIEDirectedElement<Points, Values> {
public:
    void SetRotationClockwise(unsigned char clockwise) { m_clockwise = clockwise; }
    bool IsRotationClockwise() const { return m_clockwise != 0; }

private:
    unsigned char m_clockwise = 1;
};

// Points: 0 start, 1 centre, 2 end, 3 PI. Values: 0 length, 1 radius, 2 end direction,
// 3 start direction, 4 start station, 5 end station, 6 delta.
class CIECurve : public TIETurningElement<4, 7> {
public:
    int GetType() const override { return IEPE_CURVE; }
    // 0 arc definition, 1 chord definition.
    void SetCurveType(int type) { m_curveType = type; }
    int GetCurveType() const { return m_curveType; }

    // As `CIELine::FromGeometry`, from an arc.
    static bool FromGeometry(const CMathAlntHeArc& geometry, double startStation, double endStation, CIECurve*& curve);

private:
    int m_curveType = 0;
};

// Points: 0 start, 1 end, 2 PI. Values: 0 length, 1 start radius, 2 end direction,
// 3 start direction, 4 start station, 5 end station, 6 end radius, 7 spiral constant.
class CIESpiral : public TIETurningElement<3, 8> {
public:
    int GetType() const override { return IEPE_SPIRAL; }
    void SetSpiralType(int type) { m_spiralType = type; }
    int GetSpiralType() const { return m_spiralType; }
    // Types without a name of their own are clothoids.
    CZulString& GetSpiralTypeName(CZulString& out) const;

    // As `CIELine::FromGeometry`, from a clothoid.
    static bool FromGeometry(const CMathAlntHeSpiral& geometry, double startStation, double endStation,
                             CIESpiral*& spiral);

private:
    int m_spiralType = 0;
};

// A PI with its curve: values 0 radius, 1 entry spiral length, 2 exit spiral length.
class CIEIntersectionPoint : public TIEPlanElement<1, 3> {
public:
    explicit CIEIntersectionPoint(bool plain = false) : m_plain(plain) {}

    int GetType() const override { return IEPE_INTERSECTION; }
    using TIEPlanElement::SetPoint;
    void SetPoint(const CIEPosition2D& pi) { SetPoint(0, pi); }
    void SetPoint(double x, double y) { SetPoint(0, x, y); }
    bool IsPlain() const { return m_plain; }

    // The setters take the element over; one held before goes (the same one stays).
    void SetLine(CIELine* line);
    CIELine* GetLine() const { return m_line.get(); }
    void SetEntrySpiral(CIESpiral* spiral);
    CIESpiral* GetEntrySpiral() const { return m_entry.get(); }
    void SetCurve(CIECurve* curve);
    CIECurve* GetCurve() const { return m_curve.get(); }
    void SetExitSpiral(CIESpiral* spiral);
    CIESpiral* GetExitSpiral() const { return m_exit.get(); }

private:
    std::unique_ptr<CIELine> m_line;
    std::unique_ptr<CIESpiral> m_entry;
    std::unique_ptr<CIECurve> m_curve;
    std::unique_ptr<CIESpiral> m_exit;
    bool m_plain;
};

class CIEHorizontalAlignment : public CIEAlignmentPart, public IIEStaEquationSetHolder {
public:
    int GetType() const override { return IEAP_HORIZONTAL; }

    // Take the element over; false for null.
    bool AddElement(IIEAlignmentObjInterface* element);
    // Before position index, 0..count; false for null or an index outside that.
    bool InsertElement(int index, IIEAlignmentObjInterface* element);
    // Hands the element back to the caller.
    bool RemoveElement(int index);
    int GetElementCount() const { return static_cast<int>(m_elements.size()); }
    IIEAlignmentObjInterface* GetElement(int index) const;

private:
    std::vector<std::unique_ptr<IIEAlignmentObjInterface>> m_elements;
};

class CIEVerticalElement;

// Type 0 grade-line point (optional parabola), 1 circular curve. Values: 0 station,
// 1 elevation, 2 curve length, 3 grade, 4 radius.
class CIELongSection {
public:
    explicit CIELongSection(int type) : m_type(type) {}
    virtual ~CIELongSection() = default;

    int GetType() const { return m_type; }
    void SetValue(int index, double value);
    double GetValue(int index) const;
    // A link into the same vertical part's element list.
    void SetVerticalElement(CIEVerticalElement* element) { m_element = element; }
    CIEVerticalElement* GetVerticalElement() const { return m_element; }

private:
    int m_type;
    double m_values[5] = {};
    CIEVerticalElement* m_element = nullptr;
};

// Type 0 straight grade, 1 parabolic curve, 2 circular curve; twelve values.
class CIEVerticalElement {
public:
    static constexpr int kEndGrade = 8;

    explicit CIEVerticalElement(int type) : m_type(type) {}
    virtual ~CIEVerticalElement() = default;

    int GetType() const { return m_type; }
    void SetValue(int index, double value);
    // The end grade of a straight grade is reported (it has none) and still returned.
    double GetValue(int index) const;

private:
    int m_type;
    double m_values[12] = {};
};

class CIEVerticalAlignment : public CIEAlignmentPart, public IIEStaEquationSetHolder {
public:
    int GetType() const override { return IEAP_VERTICAL; }

    // Takes the long section over; false for null.
    bool AddElement(CIELongSection* section);
    int GetElementCount() const { return static_cast<int>(m_sections.size()); }
    CIELongSection* GetElement(int index) const;
    // Exact station.
    CIELongSection* FindLongSection(double station) const;
    bool AddVerticalElement(CIEVerticalElement* element);
    int GetVerticalElementCount() const { return static_cast<int>(m_elements.size()); }
    CIEVerticalElement* GetVerticalElement(int index) const;

private:
    std::vector<std::unique_ptr<CIELongSection>> m_sections;
    std::vector<std::unique_ptr<CIEVerticalElement>> m_elements;
};
