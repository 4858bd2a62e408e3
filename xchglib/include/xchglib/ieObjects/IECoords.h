// Positions and stations of the exchange data. Lengths, heights and shifts are meters,
// rotations degrees; what x, y and z mean follows the station's coordinate type.
#pragma once

#include <limits>

#include "xchglib/ieObjects/IEName.h"

// Kind of coordinates.
enum EIECSType : int {
    IECS_XYZ = 0,
    IECS_WGS84 = 1,
    IECS_GRID = 2,
    IECS_LOCAL = 3,
    IECS_LOCAL2 = 4,
    IECS_NOT_SET = 5,
};

// A station height without a value holds the smallest positive normal double.
constexpr double kIEUndefinedHeight = std::numeric_limits<double>::min();

struct CIEPosition2D {
    double x = 0.0;
    double y = 0.0;

    CIEPosition2D() = default;
    CIEPosition2D(double x_, double y_) : x(x_), y(y_) {}
    CIEPosition2D(const CIEPosition2D&) = default;
    CIEPosition2D& operator=(const CIEPosition2D&) = default;
    virtual ~CIEPosition2D() = default;

    // Equal within a millimetre on both axes (strictly less).
    bool operator==(const CIEPosition2D& o) const;
    bool operator!=(const CIEPosition2D& o) const { return !(*this == o); }
    CIEPosition2D& operator*=(double factor);
    bool IsSet() const { return x != 0.0 || y != 0.0; }
};

class CIENamedPosition2D : public CIEPosition2D, public IIEName {
public:
    CIENamedPosition2D() = default;
    CIENamedPosition2D(const CZulString& name, double x_, double y_) : CIEPosition2D(x_, y_), m_name(name) {}
    CIENamedPosition2D(const CIENamedPosition2D& o) : CIEPosition2D(o), IIEName(), m_name(o.GetName()) {}
    CIENamedPosition2D& operator=(const CIENamedPosition2D& o);

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    bool operator==(const CIENamedPosition2D& o) const;
    bool operator!=(const CIENamedPosition2D& o) const { return !(*this == o); }

private:
    CZulString m_name;
};

class CIEPosition3D {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CIEPosition3D() = default;
    CIEPosition3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    CIEPosition3D(const CIEPosition3D&) = default;
    CIEPosition3D& operator=(const CIEPosition3D&) = default;
    virtual ~CIEPosition3D() = default;

    // Plane transformation: scale, shift, then rotate (x, y) about (shift.x, shift.y).
    virtual void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                           double rotationDegrees);

    bool operator==(const CIEPosition3D& o) const { return IsEqual(o, 1e-12); }
    bool operator!=(const CIEPosition3D& o) const { return !(*this == o); }
    // Equal when every axis differs by strictly less than the tolerance.
    bool IsEqual(const CIEPosition3D& o, double tolerance = 1e-12) const;
    CIEPosition3D& operator*=(double factor);
    // Some coordinate is not 0 and the height is not the undefined marker.
    bool IsSet() const;
};

// Whether a station's horizontal position and height are meant to be used.
class ICoordInfo {
public:
    virtual bool IsHorizontalValid() const = 0;
    virtual bool IsHeightValid() const = 0;
    virtual ~ICoordInfo() = default;
};

// Station status bits (bit numbers). Exactly one of the category bits 1 to 4 is set.
enum EIEStationBit : int {
    IESTATUS_OTHER = 1,
    IESTATUS_DESIGN = 2,
    IESTATUS_MEASURED = 3,
    IESTATUS_MEASURED2 = 4,
    IESTATUS_CONTROL = 5,
    IESTATUS_STAKED = 6,
    IESTATUS_PROVIDER_FLAG = 7,
};

// The full position of a surveyed point.
class CIEStation : public CIEPosition3D, public IIEName, public IIEId, public ICoordInfo {
public:
    // What every station an object makes for itself starts with: category "other", type not set.
    static constexpr unsigned kObjectStatus = 2;

    CIEStation(unsigned status = kObjectStatus, EIECSType coordinateType = IECS_NOT_SET);
    CIEStation(const CIEStation& o);
    CIEStation& operator=(const CIEStation& o);
    ~CIEStation() override = default;

    void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                   double rotationDegrees) override;
    // Empties the texts, sets both validity flags, clears second height and bulge.
    virtual void Reset();

    // Coordinates, texts, status and the height test; not the type, the horizontal
    // flag or the identifier.
    bool operator==(const CIEStation& o) const;
    bool operator!=(const CIEStation& o) const { return !(*this == o); }

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    void SetId(const CZulString& id) override { m_id = id; }
    const CZulString& GetId() const override { return m_id; }
    bool IsHorizontalValid() const override { return m_horizontalValid; }
    bool IsHeightValid() const override;

    void SetPosition(double x_, double y_, double z_, double secondHeight);
    void SetPosition(const CIEPosition3D& position);
    // The second height when it is not 0, else z.
    double GetElevation() const { return m_secondHeight != 0.0 ? m_secondHeight : z; }
    double GetSecondHeight() const { return m_secondHeight; }
    void SetSecondHeight(double h) { m_secondHeight = h; }
    double GetBulge() const { return m_bulge; }
    void SetBulge(double b) { m_bulge = b; }
    const CZulString& GetDescription() const { return m_description; }
    void SetDescription(const CZulString& d) { m_description = d; }
    const CZulString& GetTimeText() const { return m_timeText; }
    void SetTimeText(const CZulString& t) { m_timeText = t; }
    EIECSType GetCoordinateType() const { return m_coordinateType; }
    void SetCoordinateType(EIECSType t) { m_coordinateType = t; }

    unsigned GetStatus() const { return m_status; }
    void SetStatus(unsigned status) { m_status = status; }
    bool HasStatusBit(unsigned bit) const { return bit < 32 && (m_status & (1u << bit)) != 0; }
    // Sets the bit, then reports a check when not exactly one category bit is set.
    void AddStatusBit(unsigned bit);

    void SetHeightValid(bool valid) { m_heightValid = valid; }
    void SetHeightInvalid() { m_heightValid = false; }
    void SetHorizontalValid(bool valid) { m_horizontalValid = valid; }
    void SetHorizontalInvalid() { m_horizontalValid = false; }

private:
    void CopyFrom(const CIEStation& o);

    unsigned m_status;
    EIECSType m_coordinateType;
    CZulString m_description;
    CZulString m_timeText;
    CZulString m_name;
    CZulString m_id;
    bool m_heightValid = true;
    bool m_horizontalValid = true;
    double m_secondHeight = 0.0;
    double m_bulge = 0.0;
};

// One observed position of a multi-station point. Its values belong to the job side
// that fills them; here they are only made, copied and destroyed.
class CIEObservedStation : public CIEStation {
public:
    CIEObservedStation(unsigned status = kObjectStatus, EIECSType coordinateType = IECS_NOT_SET)
        : CIEStation(status, coordinateType) {}
    CIEObservedStation(const CIEObservedStation&) = default;
    CIEObservedStation& operator=(const CIEObservedStation&) = default;
    ~CIEObservedStation() override = default;

    double firstValue = 0.0;
    CZulString firstText;
    double secondValue = 0.0;
    CZulString secondText;
    double thirdValue = 0.0;
    double vector[3] = {0.0, 0.0, 0.0};
    double twoValues[2] = {0.0, 0.0};
    double fourValues[4] = {0.0, 0.0, 0.0, 0.0};
};
