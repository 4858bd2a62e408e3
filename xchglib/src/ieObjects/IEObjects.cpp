#include "xchglib/ieObjects/IEObjects.h"

#include "IEIndex.h"
#include "IEOwned.h"
#include "baseutil/zul_trace.h"

namespace {

const char kSource[] = "IEObjects";
// The line the device reported a vertex index past the vertices at.
constexpr int kVertexIndexLine = 477;
// Consecutive vertices closer than this on every axis are one vertex.
constexpr double kVertexTolerance = 0.0001;

} // namespace

void CIEStyledObject::SetDrawProperties(IIEDrawProperties* properties) { ReplaceOwned(m_drawProperties, properties); }

CIEObject* CIEPoint::Clone() const {
    auto* copy = new CIEPoint();
    CopyTo(copy);
    return copy;
}

void CIEPoint::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                         double rotationDegrees) {
    m_station.Transform(shift, scaleX, scaleY, scaleZ, rotationDegrees);
}

void CIEPoint::CopyTo(CIEObject* target) const {
    CIEObject::CopyTo(target);
    if (auto* point = dynamic_cast<CIEPoint*>(target); point && point != this) point->SetStation(m_station);
}

void CIEPoint::SetStation(const CIEStation& station) {
    const CZulString name = m_station.GetName();
    m_station = station;
    if (!name.IsEmpty() && station.GetName().IsEmpty()) m_station.SetName(name);
}

void CIEPoint::SetCoordinates(double x, double y, double z, double secondHeight) {
    m_station.SetPosition(x, y, z, secondHeight);
}

CIEObject* CIEPTLPoint::Clone() const {
    auto* copy = new CIEPTLPoint(m_firstName, m_secondName, m_ptlFlag);
    CopyTo(copy);
    return copy;
}

void CIEPTLPoint::SetReference(const CZulString& firstName, const CZulString& secondName, int flag) {
    m_firstName = firstName;
    m_secondName = secondName;
    m_ptlFlag = flag;
}

CIEObject* CIEMultiStationPoint::Clone() const {
    auto* copy = new CIEMultiStationPoint();
    CopyTo(copy);
    for (const auto& station : m_stations) {
        auto* record = new CIEObservedStation();
        *record = *station;
        copy->AddStation(record);
    }
    copy->SetName(m_name);
    return copy;
}

void CIEMultiStationPoint::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                                     double rotationDegrees) {
    for (auto& station : m_stations) station->Transform(shift, scaleX, scaleY, scaleZ, rotationDegrees);
}

void CIEMultiStationPoint::AddStation(CIEObservedStation* station) {
    if (station) m_stations.emplace_back(station);
}

bool CIEMultiStationPoint::SetStation(int i, const CIEObservedStation& station) {
    if (!ValidIndex(m_stations, i)) return false;
    *m_stations[static_cast<size_t>(i)] = station;
    return true;
}

bool CIEMultiStationPoint::RemoveStation(int i) {
    if (!ValidIndex(m_stations, i)) return false;
    m_stations.erase(m_stations.begin() + i);
    return true;
}

CIEObservedStation* CIEMultiStationPoint::GetStation(int i) const {
    return ValidIndex(m_stations, i) ? m_stations[static_cast<size_t>(i)].get() : nullptr;
}

CIEObject* CIEPolyLine::Clone() const {
    auto* copy = new CIEPolyLine(m_referenceMode);
    CloneInto(*copy);
    return copy;
}

void CIEPolyLine::CloneInto(CIEPolyLine& copy, bool exactVertices) const {
    CopyTo(&copy);
    if (exactVertices) {
        copy.m_vertices = m_vertices;
        copy.m_references = m_references;
    } else if (m_referenceMode) {
        copy.m_references = m_references;
    } else {
        for (const CIEStation& vertex : m_vertices) copy.AddVertex(vertex);
    }
    copy.m_name = m_name;
    copy.m_id = m_id;
    copy.m_closed = m_closed;
}

void CIEPolyLine::Transform(const CIEPosition3D& shift, double scaleX, double scaleY, double scaleZ,
                            double rotationDegrees) {
    for (CIEStation& vertex : m_vertices) vertex.Transform(shift, scaleX, scaleY, scaleZ, rotationDegrees);
}

void CIEPolyLine::AddVertex(const CIEStation& vertex) {
    if (!m_vertices.empty() && vertex.IsEqual(m_vertices.back(), kVertexTolerance)) return;
    m_vertices.push_back(vertex);
}

CIEStation* CIEPolyLine::GetVertex(int i) {
    return const_cast<CIEStation*>(static_cast<const CIEPolyLine*>(this)->GetVertex(i));
}

const CIEStation* CIEPolyLine::GetVertex(int i) const {
    if (!ValidIndex(m_vertices, i)) {
        zul_AssertFailed(kSource, kVertexIndexLine, L"vertex index past the vertices");
        return nullptr;
    }
    return &m_vertices[static_cast<size_t>(i)];
}

bool CIEPolyLine::SetVertex(int i, const CIEStation& vertex) {
    if (!ValidIndex(m_vertices, i)) return false;
    m_vertices[static_cast<size_t>(i)] = vertex;
    return true;
}

bool CIEPolyLine::RemoveVertex(int i) {
    if (!ValidIndex(m_vertices, i)) return false;
    m_vertices.erase(m_vertices.begin() + i);
    return true;
}

CIEObject* CIEPolyLine::GetPointReference(int i) const {
    return ValidIndex(m_references, i) ? m_references[static_cast<size_t>(i)] : nullptr;
}

bool CIEPolyLine::RemovePointReference(int i) {
    if (!ValidIndex(m_references, i)) return false;
    m_references.erase(m_references.begin() + i);
    return true;
}

int CIEPolyLine::GetPointCount() const { return m_referenceMode ? GetPointReferenceCount() : GetVertexCount(); }

CIEStation* CIEPolyLine::GetPointPosition(int i) const {
    if (!m_referenceMode) return const_cast<CIEStation*>(GetVertex(i));
    // Only point objects carry a station of their own.
    auto* point = dynamic_cast<CIEPoint*>(GetPointReference(i));
    return point ? &point->GetStation() : nullptr;
}

CIEObject* CIEArea::Clone() const {
    auto* copy = new CIEArea(IsReferenceMode());
    CloneInto(*copy);
    if (m_areaDrawProperties) copy->SetAreaDrawProperties(m_areaDrawProperties->Clone());
    return copy;
}

void CIEArea::SetAreaDrawProperties(IIEDrawProperties* properties) { ReplaceOwned(m_areaDrawProperties, properties); }

void CIEObjectList::Add(CIEObject* object) {
    if (object) m_objects.Put(object->GetName(), object);
}
