// Arcs, circles and texts: objects placed at one station (centre or insertion point),
// reached with the point accessors.
#pragma once

#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEUtils.h"

// Values: 0 radius, 1 start angle, 2 end angle (degrees counter-clockwise from east),
// 3 an optional elevation of the arc's end.
class CIEArc : public CIEPoint {
public:
    int GetType() const override { return IEOK_ARC; }
    int GetGeometryType() const override { return IEGT_LINEWORK; }
    CIEObject* Clone() const override;
    // Unequal plan scales would turn it into an ellipse: it then leaves the run (state 0).
    void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                   double rotationDegrees) override;

    void SetValue(int i, double value);
    double GetValue(int i) const;
    // Only value 3 can be missing.
    bool IsValueSet(int i) const { return i == 3 && m_values[3] != kIEUndefinedValue; }
    void SetClockwise(bool clockwise) { m_clockwise = clockwise; }
    bool IsClockwise() const { return m_clockwise; }

private:
    double m_values[4] = {0.0, 0.0, 0.0, kIEUndefinedValue};
    bool m_clockwise = false;
};

class CIECircle : public CIEPoint {
public:
    int GetType() const override { return IEOK_CIRCLE; }
    int GetGeometryType() const override { return IEGT_LINEWORK; }
    CIEObject* Clone() const override;
    void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                   double rotationDegrees) override;

    // Only value 0, the radius.
    void SetValue(int i, double value);
    double GetValue(int i) const;

private:
    double m_radius = 0.0;
};

class CIEText : public CIEPoint {
public:
    static constexpr int kFlagCount = 5;

    int GetType() const override { return IEOK_TEXT; }
    int GetGeometryType() const override { return IEGT_SINGLE; }
    CIEObject* Clone() const override;
    void CopyTo(CIEObject* target) const override;

    // Kept in [0, 360); an angle that is not finite stores 0.
    void SetRotation(double degrees);
    double GetRotation() const { return m_rotation; }
    void SetHeight(double height) { m_height = height; }
    double GetHeight() const { return m_height; }
    void SetText(const CZulString& text) { m_text = text; }
    const CZulString& GetText() const { return m_text; }
    void SetPlacementCode(int code) { m_placementCode = code; }
    int GetPlacementCode() const { return m_placementCode; }
    void SetStyleText(const CZulString& text) { m_styleText = text; }
    const CZulString& GetStyleText() const { return m_styleText; }
    // Flags 0..4; others are ignored and read false.
    void SetFlag(int i, bool on);
    bool GetFlag(int i) const;

private:
    double m_rotation = 0.0;
    double m_height = 0.0;
    CZulString m_text;
    int m_placementCode = 5;
    CZulString m_styleText;
    bool m_flags[kFlagCount] = {false, false, false, false, false};
};
