#include "xchglib/ieObjects/IESurface.h"

#include "IEIndex.h"
#include "IEOwned.h"
#include "IEVertexIndex.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieObjects/IEDrawProperties.h"

namespace {

const char kSource[] = "IESurface";

} // namespace

int CIETriangle::GetVertexIndex(int corner) const { return corner >= 0 && corner < 3 ? m_vertices[corner] : -1; }

void CIETriangle::SetVertexIndex(int corner, int vertex) { StoreAt(m_vertices, corner, vertex); }

CIEBreakline::CIEBreakline(const CIEBreakline& o)
    : CIEPolyLine(o.IsReferenceMode()), m_surfaceName(o.m_surfaceName), m_breaklineType(o.m_breaklineType) {
    o.CloneInto(*this, true);
}

CIEObject* CIEBreakline::Clone() const {
    auto* copy = new CIEBreakline(m_surfaceName);
    CopyTo(copy);
    for (int i = 0; i < GetVertexCount(); ++i) copy->AddVertex(*GetVertex(i));
    copy->SetName(GetName());
    // A clone that lost these would no longer cut the surface the same way.
    copy->SetClosed(IsClosed());
    copy->m_breaklineType = m_breaklineType;
    return copy;
}

CIESurface::CIESurface() : m_index(std::make_unique<CIEVertexIndex>()) {}

CIESurface::CIESurface(const CIESurface& o)
    : IIEName(),
      m_vertices(o.m_vertices),
      m_breaklines(o.m_breaklines),
      m_name(o.m_name),
      m_layer(o.m_layer),
      m_drawProperties(o.m_drawProperties ? o.m_drawProperties->Clone() : nullptr),
      m_index(std::make_unique<CIEVertexIndex>(*o.m_index)) {
    for (const auto& triangle : o.m_triangles) m_triangles.push_back(std::make_unique<CIETriangle>(*triangle));
}

CIESurface::~CIESurface() = default;

void CIESurface::SetName(const CZulString& name) {
    m_name = name;
    m_name.Trim();
}

int CIESurface::AddVertex(const CIEPosition3D& vertex) {
    const int index = GetVertexCount();
    m_vertices.emplace_back(vertex.x, vertex.y, vertex.z);
    if (!m_index->Insert(index, m_vertices)) zul_AssertFailed(kSource, __LINE__, L"vertex not entered in the index");
    return index;
}

int CIESurface::FindVertex(const CIEPosition3D& position) const { return m_index->Find(position, m_vertices); }

CIEPosition3D* CIESurface::GetVertex(int index) {
    return const_cast<CIEPosition3D*>(static_cast<const CIESurface*>(this)->GetVertex(index));
}

const CIEPosition3D* CIESurface::GetVertex(int index) const {
    if (!ValidIndex(m_vertices, index)) {
        zul_AssertFailed(kSource, __LINE__, L"vertex index outside the vertices");
        return nullptr;
    }
    return &m_vertices[static_cast<size_t>(index)];
}

bool CIESurface::CopyVertex(int index, double out[3]) const {
    if (!ValidIndex(m_vertices, index)) return false;
    const CIEPosition3D& v = m_vertices[static_cast<size_t>(index)];
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return true;
}

bool CIESurface::VertexEquals(int index, const double position[3]) const {
    if (!ValidIndex(m_vertices, index)) return false;
    const CIEPosition3D& v = m_vertices[static_cast<size_t>(index)];
    return v.x == position[0] && v.y == position[1] && v.z == position[2];
}

void CIESurface::SetVertexCount(int count) {
    if (count < 0) {
        zul_AssertFailed(kSource, __LINE__, L"negative vertex count");
        return;
    }
    m_vertices.resize(static_cast<size_t>(count));
}

void CIESurface::AddTriangle(CIETriangle* triangle) {
    if (triangle) m_triangles.emplace_back(triangle);
}

CIETriangle* CIESurface::GetTriangle(int index) const { return ItemAt(m_triangles, index); }

void CIESurface::AddBreakline(CIEBreakline* breakline) {
    if (breakline) m_breaklines.push_back(breakline);
}

CIEBreakline* CIESurface::GetBreakline(int index) const {
    return ValidIndex(m_breaklines, index) ? m_breaklines[static_cast<size_t>(index)] : nullptr;
}

void CIESurface::SetDrawProperties(IIEDrawProperties* properties) { ReplaceOwned(m_drawProperties, properties); }
