// The angle object of the math library: a value in degrees, or undefined.
#pragma once

class CMathAngle {
public:
    // Undefined until set.
    CMathAngle() = default;
    explicit CMathAngle(double degrees) : m_degrees(degrees) {}

    void SetDegrees(double degrees) { m_degrees = degrees; }
    void SetValue(double radians);
    void SetUndefined();
    bool IsUndefined() const;

    // NaN while undefined.
    double Degrees() const { return m_degrees; }
    double Radians() const;
    double Cos() const;
    double Sin() const;

    // Direction of a coordinate difference, clockwise from north, within one turn;
    // undefined for a zero difference.
    void SetFromComponents(double east, double north);

private:
    double m_degrees = UndefinedValue();
    static double UndefinedValue();
};
