// The job's lines and areas: each a point list of the job with a tblLineProps row, optional
// own plot attributes, and its vertices shared with drawing threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/ThreadSharedSlot.h"

class VeltraJob;
class CCodesAttrValsWithDefs;
class CDbx_PtSet;
class CLayersBase;
struct TLayerRecord;

// Control code kinds of a vertex.
enum ELineCtrlKind : int32_t { LineCtrlNone = 0, LineCtrlAS, LineCtrlAE, LineCtrlR, LineCtrlC, LineCtrlCE, LineCtrlCR };

struct TLineCoords {
    double north = 0, east = 0, height = 0;
    uint32_t flags = 0; // 1 north, 2 east, 4 height valid
};

struct TLineVertex {
    int32_t ctrl1 = 0;
    int32_t ctrl2 = 0;
    TLineCoords first;
    TLineCoords second;
};

struct TCodedVertex {
    int32_t ctrl1 = 0;
    int32_t ctrl2 = 0;
    int32_t pointId = 0;
    friend bool operator==(const TCodedVertex&, const TCodedVertex&) = default;
};

class CDezDbxLine;

// The point ids of a line and one vertex per id.
class CLineVertexList {
public:
    std::vector<int> pointIds;
    std::vector<TLineVertex> vertices;
    bool modified = false;
    CDezDbxLine* owningLine = nullptr;

    void append(int pointId, const TLineVertex& vertex);
    bool insertAt(int index, int pointId, const TLineVertex& vertex);
    bool eraseAt(int index);
    void clear();
    bool setVertex(int index, const TLineVertex& vertex);
    // Hands a writer's list back to its line: published, and the geometry rebuilt when changed.
    static void endWrite(std::shared_ptr<CLineVertexList>& list);
};

// Built geometry of a line: the drawing points and the number of point ids it came from.
struct TLineGeometryCache {
    std::vector<TLineCoords> points;
    int pointCount = 0;
    bool closed = false;
};

bool IsPlotStyleAllUnset(const TPlotStyle& style);
bool IsPlotStyleAllUndefined(const TPlotStyle& style);
int32_t MergePlotValue(int32_t own, int32_t code, int32_t layer);
int32_t MergePlotWidth(int32_t own, int32_t code, int32_t layer);

bool IsValidLineName(const zul_text::CZulString& name);
bool MakeValidLineName(zul_text::CZulString& out, const zul_text::CZulString& text);
bool MakeUniqueLineName(zul_text::CZulString& name, VeltraJob* job);

int FindCodedVertex(const std::vector<TCodedVertex>& list, int pointId);
bool CodedVerticesEqual(const std::vector<TCodedVertex>& a, const std::vector<TCodedVertex>& b);
void AppendCodedVertexIds(const std::vector<TCodedVertex>& list, std::vector<int>& out);
// Entry i of `out` is ids[i] with its kinds from `list` (0 and 0 when the list lacks it).
void CodedVerticesFromIds(const std::vector<TCodedVertex>& list, const std::vector<int>& ids,
                          std::vector<TCodedVertex>& out);
// Entries of L found in S and not; ids of S that no entry holds.
void SplitCodedVertices(const std::vector<TCodedVertex>& list, const std::vector<int>& ids, std::vector<int>* found,
                        std::vector<int>* missing, std::vector<int>* extra);
// Ids of A found in B and not; the ids of B found in A, seen from B.
void CompareCodedVertices(const std::vector<TCodedVertex>& a, const std::vector<TCodedVertex>& b,
                          std::vector<int>* common, std::vector<int>* onlyA, std::vector<int>* third);

// Names "#%09d" for generated vertex points; generators alive together share one counter.
class CGeneratedPointNames {
public:
    explicit CGeneratedPointNames(VeltraJob* job);
    ~CGeneratedPointNames();
    CGeneratedPointNames(const CGeneratedPointNames&) = delete;
    CGeneratedPointNames& operator=(const CGeneratedPointNames&) = delete;
    bool nextName(zul_text::CZulString& out, zul_text::CZulString* copy);

private:
    VeltraJob* m_job;
};

class CDezDbxLine {
public:
    CDezDbxLine(int id, const Jox::CCodeDef* code, const zul_text::CZulString& codeString, uint8_t isArea);
    CDezDbxLine(const CDezDbxLine&) = delete;
    CDezDbxLine& operator=(const CDezDbxLine&) = delete;

    int getId() const { return m_id; }
    const Jox::CCodeDef* getCode() const { return m_code; }
    const zul_text::CZulString& getCodeString() const { return m_codeString; }
    const zul_text::CZulString& getName() const { return m_name; }
    bool isArea() const { return m_isArea == 1; }
    bool isClosed() const { return m_isClosed != 0 || hasCloseCode(); }
    bool isClosedByte() const { return m_isClosed != 0; }
    bool hasCloseCode() const;
    int getFlags() const { return m_flags; }
    bool getFlagBit0() const { return (m_flags & 1) != 0; }
    const TPlotStyle* getOwnPlotAttributes() const { return m_ownPlot.get(); }
    int getOwnLayerId() const { return m_ownLayerId; }
    int getLayerId() const;
    TLayerRecord* getLayer() const { return m_layer; }
    std::vector<int> getPointIds() const;
    std::vector<TLineVertex> getVertices() const;
    bool hasNoPoints() const { return getPointIds().empty(); }

    void setOwnLayer(TLayerRecord* layer);
    void setInheritedLayer(TLayerRecord* layer);
    void setOwnPlotAttributes(const TPlotStyle* style);
    void dropOwnPlotAttributes() { m_ownPlot.reset(); }
    void invalidateGeometry() { m_geometryBuilt = false; }
    bool isGeometryBuilt() const { return m_geometryBuilt; }

    // Point list shared with drawing threads.
    std::shared_ptr<CLineVertexList> getVertexList() const { return m_points.get(); }
    std::shared_ptr<CLineVertexList> getVertexListForWriting();
    void publishVertexList(std::shared_ptr<CLineVertexList> list) { m_points.publish(std::move(list)); }
    // The drawing geometry, built on first request after a change; safe from any thread.
    std::shared_ptr<TLineGeometryCache> getLineGeometryShared(bool onlyPublished);

    void getEffectivePlotStyle(TPlotStyle& out) const;

private:
    friend class CDezDbxLines;
    int m_id;
    const Jox::CCodeDef* m_code;
    zul_text::CZulString m_codeString;
    zul_text::CZulString m_name;
    uint8_t m_isArea;
    std::unique_ptr<TPlotStyle> m_ownPlot;
    int m_ownLayerId = 0;
    TLayerRecord* m_layer = nullptr;
    uint8_t m_isClosed = 0;
    int32_t m_flags = 0;
    CThreadSharedSlot<CLineVertexList> m_points;
    CThreadSharedSlot<TLineGeometryCache> m_geometry;
    std::atomic<bool> m_geometryBuilt{true};
};

class CDezDbxLineProxy {
public:
    static void getEffectivePlotStyle(const CDezDbxLine& line, TPlotStyle& out) { line.getEffectivePlotStyle(out); }
};

class CDezDbxLines {
public:
    explicit CDezDbxLines(VeltraJob* job);
    ~CDezDbxLines();
    CDezDbxLines(const CDezDbxLines&) = delete;
    CDezDbxLines& operator=(const CDezDbxLines&) = delete;

    bool load();
    void unload() { clearLines(); releaseHelpers(); }
    void releaseHelpers();
    void clearLines();
    int getCount() const { return static_cast<int>(m_lines.size()); }
    CDezDbxLine* getAt(int index) const { return m_lines[static_cast<size_t>(index)].get(); }

    int findLineIndex(int lineId) const;
    int indexOfName(const zul_text::CZulString& name) const;
    int indexOfCode(int codeId, const zul_text::CZulString& codeString) const;
    void getLinesOfPoint(std::vector<int>& out, int pointId) const;

    int createLine(const Jox::CCodeDef* code, const zul_text::CZulString& codeString, const zul_text::CZulString& name,
                   const TPlotStyle* plot, int layerId, bool isArea);
    int createUncodedLine(const zul_text::CZulString& name, bool isArea, const TPlotStyle* plot, int layerId);
    bool deleteLineAt(int index);

    bool rename(int index, const zul_text::CZulString& value);
    bool setLayer(int index, int layerId);
    bool setPlotAttributes(int index, const TPlotStyle* plot);
    bool setFlags(int index, int flags);
    bool addFlags(int index, int bits);
    bool removeFlags(int index, int bits);
    bool setClosed(int index, bool closed);
    bool setArea(int index, bool isArea);

    // Vertices and the codes of their points.
    bool appendPoint(int index, int pointId, const zul_text::CZulString& text1, const zul_text::CZulString& text2);
    bool removeVertexAt(int index, int position);
    bool insertPoint(int index, int position, int pointId, const zul_text::CZulString& text1,
                     const zul_text::CZulString& text2);
    bool addCodedPoint(int pointId, int codeId, const zul_text::CZulString& codeString,
                       const zul_text::CZulString& text1, const zul_text::CZulString& text2);
    bool replaceVertices(int index, const std::vector<TCodedVertex>& entries);
    bool replacePoints(int index, const std::vector<int>& pointIds);
    std::vector<TCodedVertex> codedVertices(int index) const;
    bool syncWithPointCodes(const CCodesAttrValsWithDefs& codes, int pointId, bool newPoint);
    bool onPointDeleted(int pointId);
    // The moved point's coordinates into every vertex it has.
    bool onPointMoved(int pointId);
    void onCodeLayerChanged(const Jox::CCodeDef* code);
    // Takes one line out of memory only (the database keeps it); true also when absent.
    bool removeFromMemory(int lineId);
    bool reloadLine(int lineId);

private:
    CLayersBase* listener() const;
    bool buildVertices(CDezDbxLine& line, const std::vector<int>& pointIds);
    bool vertexOfPoint(const CDezDbxLine& line, int pointId, TLineVertex& out);
    bool assignLineCode(int pointId, const Jox::CCodeDef* code, const zul_text::CZulString& codeString,
                        const zul_text::CZulString& text1, const zul_text::CZulString& text2, bool newPoint);
    bool releasePoint(int pointId, const CDezDbxLine& line);
    bool appendPointToList(CDezDbxLine& line, int pointId, const TLineVertex& vertex, bool appendOnly);
    bool removeVertex(CDezDbxLine& line, int position);
    bool writeColumn(int lineId, const wchar_t* column, const zul_text::CZulString* text, const int* value);
    bool writeClosedFromCodes(CDezDbxLine& line, const zul_text::CZulString& t1, const zul_text::CZulString& t2);
    bool replacePlotAttributes(int lineId, const TPlotStyle* plot);
    bool writePlotAttributes(int lineId, const TPlotStyle& plot);
    bool readPlotAttributes(int lineId, std::unique_ptr<TPlotStyle>& out);
    TLayerRecord* layerRecord(int layerId) const;
    CDbx_PtSet& pointSets();
    CCodesAttrValsWithDefs& codeList();

    VeltraJob* m_job;
    std::vector<std::unique_ptr<CDezDbxLine>> m_lines; // by id
    std::unique_ptr<CCodesAttrValsWithDefs> m_codeList;
    std::unique_ptr<CDbx_PtSet> m_pointSets;
};
