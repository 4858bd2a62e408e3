// Points, polylines, areas and named point lists of a dataset.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IEObject.h"

// An object that owns draw properties of its own.
class CIEStyledObject : public CIEObject {
public:
    IIEDrawProperties* GetDrawProperties() const override { return m_drawProperties.get(); }
    void SetDrawProperties(IIEDrawProperties* properties) override;

private:
    std::unique_ptr<IIEDrawProperties> m_drawProperties;
};

class CIEPoint : public CIEStyledObject {
public:
    CIEPoint() = default;

    int GetType() const override { return IEOK_POINT; }
    int GetGeometryType() const override { return IEGT_SINGLE; }
    CIEObject* Clone() const override;
    void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                   double rotationDegrees) override;
    void CopyTo(CIEObject* target) const override;

    // The point's name is its station's name.
    void SetName(const CZulString& name) override { m_station.SetName(name); }
    const CZulString& GetName() const override { return m_station.GetName(); }

    CIEStation& GetStation() { return m_station; }
    const CIEStation& GetStation() const { return m_station; }
    // A named point keeps its name when it is given an unnamed station.
    void SetStation(const CIEStation& station);
    void SetCoordinates(double x, double y, double z, double secondHeight);

private:
    CIEStation m_station;
};

// A point together with the two points of the line it was measured from.
class CIEPTLPoint : public CIEPoint {
public:
    CIEPTLPoint() = default;
    CIEPTLPoint(const CZulString& firstName, const CZulString& secondName, int flag)
        : m_firstName(firstName), m_secondName(secondName), m_ptlFlag(flag) {}

    int GetType() const override { return IEOK_PTL_POINT; }
    CIEObject* Clone() const override;

    void SetReference(const CZulString& firstName, const CZulString& secondName, int flag);
    const CZulString& GetFirstReferenceName() const { return m_firstName; }
    const CZulString& GetSecondReferenceName() const { return m_secondName; }
    // 1 for a point-to-line point, 0 for a regular point carried in this class.
    int GetPTLFlag() const { return m_ptlFlag; }

private:
    CZulString m_firstName;
    CZulString m_secondName;
    int m_ptlFlag = 1;
};

// A point with every measured position of it.
class CIEMultiStationPoint : public CIEStyledObject {
public:
    int GetType() const override { return IEOK_MULTI_STATION_POINT; }
    int GetGeometryType() const override { return IEGT_MULTIPLE; }
    CIEObject* Clone() const override;
    void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                   double rotationDegrees) override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // Appends and takes the record over; null is ignored.
    void AddStation(CIEObservedStation* station);
    bool SetStation(int i, const CIEObservedStation& station);
    bool RemoveStation(int i);
    int GetStationCount() const { return static_cast<int>(m_stations.size()); }
    CIEObservedStation* GetStation(int i) const;

private:
    std::vector<std::unique_ptr<CIEObservedStation>> m_stations;
    CZulString m_name;
};

// A polyline: its own vertices, or in reference mode the stations of point objects.
class CIEPolyLine : public CIEStyledObject, public IIEId {
public:
    explicit CIEPolyLine(bool referenceMode = false) : m_referenceMode(referenceMode) {}

    int GetType() const override { return IEOK_POLYLINE; }
    int GetGeometryType() const override { return IEGT_LINEWORK; }
    CIEObject* Clone() const override;
    void Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                   double rotationDegrees) override;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }
    void SetId(const CZulString& id) override { m_id = id; }
    const CZulString& GetId() const override { return m_id; }

    // Drops a vertex within 0.0001 on every axis of the current last one.
    void AddVertex(const CIEStation& vertex);
    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    CIEStation* GetVertex(int i);
    const CIEStation* GetVertex(int i) const;
    bool SetVertex(int i, const CIEStation& vertex);
    bool RemoveVertex(int i);

    // The point is not owned; it must outlive the polyline's use.
    void AddPointReference(CIEObject* point) { m_references.push_back(point); }
    int GetPointReferenceCount() const { return static_cast<int>(m_references.size()); }
    CIEObject* GetPointReference(int i) const;
    bool RemovePointReference(int i);
    bool IsReferenceMode() const { return m_referenceMode; }

    // What writers walk: references in reference mode, else the own vertices.
    int GetPointCount() const;
    CIEStation* GetPointPosition(int i) const;

    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }

protected:
    // The polyline part of a copy: common data, vertices or references, texts, closed
    // flag. A clone drops coincident vertices as AddVertex does; an exact copy keeps them.
    void CloneInto(CIEPolyLine& copy, bool exactVertices = false) const;

private:
    std::vector<CIEStation> m_vertices;
    std::vector<CIEObject*> m_references;
    bool m_closed = false;
    bool m_referenceMode;
    CZulString m_name;
    CZulString m_id;
};

// A closed polyline with area draw properties for its filling.
class CIEArea : public CIEPolyLine {
public:
    explicit CIEArea(bool referenceMode = false) : CIEPolyLine(referenceMode) { SetClosed(true); }

    int GetType() const override { return IEOK_AREA; }
    CIEObject* Clone() const override;

    IIEDrawProperties* GetAreaDrawProperties() const { return m_areaDrawProperties.get(); }
    // Takes the properties over and deletes the ones held before; the same ones change nothing.
    void SetAreaDrawProperties(IIEDrawProperties* properties);

private:
    std::unique_ptr<IIEDrawProperties> m_areaDrawProperties;
};

// A named point list: members keyed by their names in name order, not owned.
class CIEObjectList : public IIEName {
public:
    CIEObjectList() = default;
    explicit CIEObjectList(const CZulString& name) : m_name(name) {}
    CIEObjectList(const CIEObjectList&) = delete;
    CIEObjectList& operator=(const CIEObjectList&) = delete;

    void SetName(const CZulString& name) override { m_name = name; }
    const CZulString& GetName() const override { return m_name; }

    // Stored under the object's current name, replacing a member of that name.
    void Add(CIEObject* object);
    CIEObject* Find(const CZulString& name) const { return m_objects.Find(name); }
    int GetCount() const { return m_objects.GetCount(); }
    void ResetIterator() { m_objects.ResetIterator(); }
    CIEObject* GetNext() { return m_objects.GetNext(); }

private:
    TIENameMap<CIEObject*> m_objects;
    CZulString m_name;
};
