// Triangulated surfaces with their vertices, triangles, breaklines and an index of
// the vertices by position.
#pragma once

#include <memory>
#include <vector>

#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEName.h"
#include "xchglib/ieObjects/IEObjects.h"

class CIELayer;
class IIEDrawProperties;
class CIEVertexIndex;

class CIETriangle {
public:
    CIETriangle() = default;
    CIETriangle(const CIETriangle&) = default;
    CIETriangle& operator=(const CIETriangle&) = default;
    virtual ~CIETriangle() = default;

    // Corners 0..2; another corner reads -1 and is never written.
    virtual int GetVertexIndex(int corner) const;
    virtual void SetVertexIndex(int corner, int vertex);

private:
    int m_vertices[3] = {-1, -1, -1};
};

// A polyline of a surface's edges; 0 standard, 1 nondestructive, 2 wall, 3 proximity.
class CIEBreakline : public CIEPolyLine {
public:
    explicit CIEBreakline(const CZulString& surfaceName) : m_surfaceName(surfaceName) {}
    CIEBreakline(const CIEBreakline& o);
    CIEBreakline& operator=(const CIEBreakline&) = delete;

    int GetType() const override { return IEOK_BREAKLINE; }
    // The coincident-vertex rule applies, as to any new polyline; type and closure stay.
    CIEObject* Clone() const override;

    const CZulString& GetSurfaceName() const { return m_surfaceName; }
    void SetBreaklineType(int type) { m_breaklineType = type; }
    int GetBreaklineType() const { return m_breaklineType; }

private:
    CZulString m_surfaceName;
    int m_breaklineType = -1;
};

class CIESurface : public IIEName {
public:
    CIESurface();
    CIESurface(const CIESurface& o);
    CIESurface& operator=(const CIESurface&) = delete;
    ~CIESurface() override;

    // Trimmed at both ends.
    void SetName(const CZulString& name) override;
    const CZulString& GetName() const override { return m_name; }

    // The new vertex's index; a vertex the index cannot take is reported, still added.
    int AddVertex(const CIEPosition3D& vertex);
    // A vertex at exactly that position; -1 when none.
    int FindVertex(const CIEPosition3D& position) const;
    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    // Null, after a report, outside the vertices (triangle corners come from files).
    CIEPosition3D* GetVertex(int index);
    const CIEPosition3D* GetVertex(int index) const;
    bool CopyVertex(int index, double out[3]) const;
    bool VertexEquals(int index, const double position[3]) const;
    // New vertices are (0, 0, 0); the index keeps its entries, lookups skip stale ones.
    void SetVertexCount(int count);

    // Takes the triangle over.
    void AddTriangle(CIETriangle* triangle);
    int GetTriangleCount() const { return static_cast<int>(m_triangles.size()); }
    CIETriangle* GetTriangle(int index) const;

    // The breakline belongs to the dataset's objects.
    void AddBreakline(CIEBreakline* breakline);
    int GetBreaklineCount() const { return static_cast<int>(m_breaklines.size()); }
    CIEBreakline* GetBreakline(int index) const;

    void SetLayer(CIELayer* layer) { m_layer = layer; }
    CIELayer* GetLayer() const { return m_layer; }
    void SetDrawProperties(IIEDrawProperties* properties);
    IIEDrawProperties* GetDrawProperties() const { return m_drawProperties.get(); }

private:
    std::vector<std::unique_ptr<CIETriangle>> m_triangles;
    std::vector<CIEPosition3D> m_vertices;
    std::vector<CIEBreakline*> m_breaklines;
    CZulString m_name;
    CIELayer* m_layer = nullptr;
    std::unique_ptr<IIEDrawProperties> m_drawProperties;
    std::unique_ptr<CIEVertexIndex> m_index;
};
