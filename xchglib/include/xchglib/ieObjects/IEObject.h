// The base of every drawable or point-like object of a dataset.
#pragma once

#include <memory>

#include "xchglib/ieObjects/IECodesDataInterface.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IEPhotoNotes.h"

class CIELayer;

class IIEObjectState {
public:
    virtual ~IIEObjectState() = default;
    virtual void SetState(int state) = 0;
    virtual int GetState() const = 0;
};

class IIEObjectKind {
public:
    virtual ~IIEObjectKind() = default;
    virtual int GetType() const = 0;
};

// Object kinds; 8 to 10 are counted by the dataset but are no objects.
enum EIEObjectKind : int {
    IEOK_POINT = 0,
    IEOK_PTL_POINT = 1,
    IEOK_GPS_POSITION = 2,
    IEOK_MULTI_STATION_POINT = 3,
    IEOK_POLYLINE = 4,
    IEOK_AREA = 5,
    IEOK_BREAKLINE = 6,
    IEOK_ARC = 7,
    IEOK_SURFACE = 8,
    IEOK_ALIGNMENT = 9,
    IEOK_PARCEL = 10,
    IEOK_TEXT = 11,
    IEOK_CIRCLE = 12,
};

// 0 one position, 1 several positions, 2 linework.
enum EIEGeometryType : int { IEGT_SINGLE = 0, IEGT_MULTIPLE = 1, IEGT_LINEWORK = 2 };

class CIEObject : public IIEObjectState, public IIEObjectKind, public CIECodesDataInterface, public IIEName {
public:
    CIEObject() = default;
    CIEObject(const CIEObject&) = delete;
    CIEObject& operator=(const CIEObject&) = delete;
    ~CIEObject() override;

    void SetState(int state) override { m_state = state; }
    int GetState() const override { return m_state; }

    // A new object of the same class with a copy of this one's data; the caller owns it.
    virtual CIEObject* Clone() const = 0;
    virtual void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                           double rotationDegrees) = 0;
    virtual int GetGeometryType() const = 0;
    // Codes, layer, draw properties, state and photo notes; classes add their own data.
    virtual void CopyTo(CIEObject* target) const;
    virtual IIEDrawProperties* GetDrawProperties() const = 0;
    // Takes the properties over (null allowed) and deletes the ones held before;
    // handing in the properties already held changes nothing.
    virtual void SetDrawProperties(IIEDrawProperties* properties) = 0;

    CIELayer* GetLayer() const { return m_layer; }
    void SetLayer(CIELayer* layer) { m_layer = layer; }
    CIEPhotoNotes* GetPhotoNotes() const { return m_photoNotes.get(); }
    // Takes the notes over; notes held before are deleted (the same list changes nothing).
    void SetPhotoNotes(CIEPhotoNotes* notes);

    // Draw properties of the first applied code's definition, and of that definition's
    // layer; null when missing. An object without codes is a failed check.
    IIEDrawProperties* GetCodeDrawProperties(int drawType) const;
    IIEDrawProperties* GetCodeLayerDrawProperties(int drawType) const;

private:
    CIELayer* m_layer = nullptr;
    int m_state = 1;
    std::unique_ptr<CIEPhotoNotes> m_photoNotes;
};
