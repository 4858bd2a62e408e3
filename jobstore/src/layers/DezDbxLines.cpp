// The linework store: lines and areas over point lists, their rows, plot attributes and vertices.
#include "jobstore/layers/DezDbxLines.h"

#include <algorithm>

#include "baseutil/zul_numbers.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/DezDbxCtrlCode.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointLists.h"
#include "jobstore/points/PointNames.h"
#include "layers/LayerSql.h"

using zul_text::CZulString;
using namespace zul_layers;

namespace {
constexpr const char* kSource = "DezDbxLines";
const TPlotStyle kNoLayerStyle{0x808080, 11, 0x808080, 0, 1, 0x808080, 0, 0};
const TPlotStyle kByDefault{-2, -2, -2, -2, 254, -2, -2, -2};

// Message 140 opened and always closed, whichever way the operation leaves.
class CLinesChange {
public:
    CLinesChange(VeltraJob* job, int lineId) : m_job(job), m_lineId(lineId) { m_job->beginDrawingChange(); }
    ~CLinesChange() { m_job->endDrawingChange(nullptr, static_cast<uintptr_t>(m_lineId)); }
    CLinesChange(const CLinesChange&) = delete;
    CLinesChange& operator=(const CLinesChange&) = delete;

private:
    VeltraJob* m_job;
    int m_lineId;
};

int KindOf(const CZulString& text) {
    int kind = 0;
    if (text.IsEmpty() || !CDezDbxCtrlCode::textToKind(text, kind)) return 0;
    return kind;
}

CZulString TextOf(int kind) {
    CZulString text;
    if (kind != 0) CDezDbxCtrlCode::kindToText(kind, text);
    return text;
}

bool ClosesLine(const CZulString& text) { return text == L"R" || text == L"C" || text == L"CE" || text == L"CR"; }
} // namespace

// ---- Plot styles ----
bool IsPlotStyleAllUnset(const TPlotStyle& s) {
    for (int v : {s.markColor, s.markStyle, s.lineColor, s.lineStyle, s.fillColor, s.fillStyle, s.transparency})
        if (v != -1) return false;
    return s.lineWidth == 255;
}

bool IsPlotStyleAllUndefined(const TPlotStyle& s) {
    for (int v : {s.markColor, s.markStyle, s.lineColor, s.lineStyle, s.fillColor, s.fillStyle, s.transparency})
        if (v != -1 && v != -2) return false;
    return s.lineWidth == 254 || s.lineWidth == 255;
}

namespace {
int32_t Merge(int32_t own, int32_t code, int32_t layer, int32_t unset, int32_t byDefault) {
    int32_t v = own == unset ? code : own;
    return v == unset || v == byDefault ? layer : v;
}
} // namespace

int32_t MergePlotValue(int32_t own, int32_t code, int32_t layer) { return Merge(own, code, layer, -1, -2); }
int32_t MergePlotWidth(int32_t own, int32_t code, int32_t layer) { return Merge(own, code, layer, 255, 254); }

void CDezDbxLine::getEffectivePlotStyle(TPlotStyle& out) const {
    TPlotStyle layer = kNoLayerStyle;
    if (m_layer) layer = m_layer->data.plotStyle;
    else zul_AssertFailed(kSource, __LINE__);
    const TPlotStyle code = m_code ? m_code->getPlotStyle() : TPlotStyle{};
    const TPlotStyle own = m_ownPlot ? *m_ownPlot : TPlotStyle{};
    out.markColor = MergePlotValue(own.markColor, code.markColor, layer.markColor);
    out.markStyle = MergePlotValue(own.markStyle, code.markStyle, layer.markStyle);
    out.lineColor = MergePlotValue(own.lineColor, code.lineColor, layer.lineColor);
    out.lineStyle = MergePlotValue(own.lineStyle, code.lineStyle, layer.lineStyle);
    out.lineWidth = MergePlotWidth(own.lineWidth, code.lineWidth, layer.lineWidth);
    out.fillColor = MergePlotValue(own.fillColor, code.fillColor, layer.fillColor);
    out.fillStyle = MergePlotValue(own.fillStyle, code.fillStyle, layer.fillStyle);
    out.transparency = MergePlotValue(own.transparency, code.transparency, layer.transparency);
}

// ---- Names ----
bool IsValidLineName(const CZulString& name) {
    const size_t length = zul_text::Utf16Length(name);
    return length >= 1 && length <= 80 && name.FindOneOf(L",|{}\t\r\n") < 0;
}

bool MakeValidLineName(CZulString& out, const CZulString& text) {
    NormalizeName(out, text);
    return IsValidLineName(out);
}

bool MakeUniqueLineName(CZulString& name, VeltraJob* job) {
    if (!job) job = VeltraJob::getJob();
    SQLite::CDbConnection* c = job ? job->getConnection() : nullptr;
    if (!c) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CZulString copy = name;
    if (copy.IsEmpty()) zul_util::IncrementName(copy, 1);
    for (int guard = 0; guard < 1000000; ++guard) {
        int taken = 0;
        if (!ScalarInt(*c, L"select 1 from [tblSetOfPoints] where Name = ?", {copy}, taken, 0)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        if (taken == 0) {
            name = copy;
            return true;
        }
        zul_util::IncrementName(copy, 1);
    }
    return false;
}

int FindCodedVertex(const std::vector<TCodedVertex>& list, int pointId) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].pointId == pointId) return static_cast<int>(i);
    return -1;
}

bool CodedVerticesEqual(const std::vector<TCodedVertex>& a, const std::vector<TCodedVertex>& b) { return a == b; }

// ---- Vertex lists ----
void CLineVertexList::append(int pointId, const TLineVertex& vertex) {
    pointIds.push_back(pointId);
    vertices.push_back(vertex);
    modified = true;
}

bool CLineVertexList::insertAt(int index, int pointId, const TLineVertex& vertex) {
    if (index < 0 || index > static_cast<int>(pointIds.size())) return false;
    pointIds.insert(pointIds.begin() + index, pointId);
    vertices.insert(vertices.begin() + index, vertex);
    modified = true;
    return true;
}

bool CLineVertexList::eraseAt(int index) {
    if (index < 0 || index >= static_cast<int>(pointIds.size())) return false;
    pointIds.erase(pointIds.begin() + index);
    vertices.erase(vertices.begin() + index);
    modified = true;
    return true;
}

void CLineVertexList::clear() {
    pointIds.clear();
    vertices.clear();
    modified = true;
}

bool CLineVertexList::setVertex(int index, const TLineVertex& vertex) {
    if (index < 0 || index >= static_cast<int>(vertices.size())) return false;
    vertices[static_cast<size_t>(index)] = vertex;
    modified = true;
    return true;
}

void CLineVertexList::endWrite(std::shared_ptr<CLineVertexList>& list) {
    if (!list || !list->owningLine) return;
    CDezDbxLine* line = list->owningLine;
    if (list->modified) line->invalidateGeometry();
    line->publishVertexList(std::move(list));
}

// ---- Line record ----
CDezDbxLine::CDezDbxLine(int id, const Jox::CCodeDef* code, const CZulString& codeString, uint8_t isArea)
    : m_id(id), m_code(code), m_codeString(codeString), m_isArea(isArea) {}

bool CDezDbxLine::hasCloseCode() const {
    auto list = getVertexList();
    if (!list) return false;
    return std::any_of(list->vertices.begin(), list->vertices.end(),
                       [](const TLineVertex& v) { return v.ctrl1 == LineCtrlC || v.ctrl2 == LineCtrlC; });
}

int CDezDbxLine::getLayerId() const {
    if (m_ownLayerId != 0) return m_ownLayerId;
    return m_code ? m_code->getLayerId() : 0;
}

std::vector<int> CDezDbxLine::getPointIds() const {
    auto list = getVertexList();
    return list ? list->pointIds : std::vector<int>{};
}

std::vector<TLineVertex> CDezDbxLine::getVertices() const {
    auto list = getVertexList();
    return list ? list->vertices : std::vector<TLineVertex>{};
}

void CDezDbxLine::setOwnLayer(TLayerRecord* layer) {
    if (!layer) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_ownLayerId = layer->id;
    m_layer = layer;
}

void CDezDbxLine::setInheritedLayer(TLayerRecord* layer) {
    if (!layer) zul_AssertFailed(kSource, __LINE__);
    m_ownLayerId = 0;
    m_layer = layer;
}

void CDezDbxLine::setOwnPlotAttributes(const TPlotStyle* style) {
    if (!style) m_ownPlot.reset();
    else m_ownPlot = std::make_unique<TPlotStyle>(*style);
}

std::shared_ptr<CLineVertexList> CDezDbxLine::getVertexListForWriting() {
    auto list = m_points.copyForWriting();
    list->owningLine = this;
    list->modified = false;
    return list;
}

std::shared_ptr<TLineGeometryCache> CDezDbxLine::getLineGeometryShared(bool onlyPublished) {
    if (m_geometryBuilt.load()) {
        auto r = m_geometry.get();
        if (onlyPublished || r) return r;
    }
    auto points = m_points.get();
    if (!points) {
        if (!onlyPublished) zul_AssertFailed(kSource, __LINE__);
        return nullptr;
    }
    auto w = std::make_shared<TLineGeometryCache>();
    m_geometryBuilt.store(true);
    w->pointCount = static_cast<int>(points->pointIds.size());
    w->closed = m_isArea == 1 || std::any_of(points->vertices.begin(), points->vertices.end(), [](const auto& v) {
                    return v.ctrl1 == LineCtrlC || v.ctrl2 == LineCtrlC;
                });
    for (const TLineVertex& v : points->vertices)
        if ((v.first.flags & 3) == 3) w->points.push_back(v.first);
    if (onlyPublished) m_geometry.publishIfEmpty(w);
    else m_geometry.publish(w);
    return w;
}

// ---- Store ----
CDezDbxLines::CDezDbxLines(VeltraJob* job) : m_job(job) {}

CDezDbxLines::~CDezDbxLines() {
    releaseHelpers();
    clearLines();
}

void CDezDbxLines::releaseHelpers() {
    m_codeList.reset();
    m_pointSets.reset();
}

void CDezDbxLines::clearLines() { m_lines.clear(); }

CDbx_PtSet& CDezDbxLines::pointSets() {
    if (!m_pointSets) m_pointSets = std::make_unique<CDbx_PtSet>(m_job);
    return *m_pointSets;
}

CCodesAttrValsWithDefs& CDezDbxLines::codeList() {
    if (!m_codeList) m_codeList = std::make_unique<CCodesAttrValsWithDefs>(m_job);
    return *m_codeList;
}

CLayersBase* CDezDbxLines::listener() const {
    return m_job->areStoresReady() ? m_job->getStoreHub().layers() : nullptr;
}

TLayerRecord* CDezDbxLines::layerRecord(int layerId) const {
    CLayersBase* layers = m_job->getStoreHub().layers();
    if (!layers) return nullptr;
    if (layerId == 0) layerId = layers->getDefaultLayerId();
    const int index = layers->findLayerIndex(layerId);
    return index < 0 ? nullptr : layers->getLayerAt(layers->getLayerOrderIndex(layerId));
}

int CDezDbxLines::findLineIndex(int lineId) const {
    auto it = std::lower_bound(m_lines.begin(), m_lines.end(), lineId,
                               [](const auto& l, int id) { return l->getId() < id; });
    return it != m_lines.end() && (*it)->getId() == lineId ? static_cast<int>(it - m_lines.begin()) : -1;
}

int CDezDbxLines::indexOfName(const CZulString& name) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i]->getName() == name) return static_cast<int>(i);
    return -1;
}

int CDezDbxLines::indexOfCode(int codeId, const CZulString& codeString) const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i]->getCode() && m_lines[i]->getCode()->getId() == codeId &&
            m_lines[i]->getCodeString() == codeString)
            return static_cast<int>(i);
    return -1;
}

void CDezDbxLines::getLinesOfPoint(std::vector<int>& out, int pointId) const {
    for (const auto& l : m_lines) {
        const auto ids = l->getPointIds();
        if (std::find(ids.begin(), ids.end(), pointId) != ids.end()) out.push_back(l->getId());
    }
}

bool CDezDbxLines::vertexOfPoint(const CDezDbxLine& line, int pointId, TLineVertex& out) {
    out = TLineVertex{};
    CZulString t1, t2;
    if (line.getCode()) codeList().getStoredCtrlCodes(pointId, line.getCode()->getId(), line.getCodeString(), t1, t2);
    out.ctrl1 = KindOf(t1);
    out.ctrl2 = KindOf(t2);
    // Coordinates as stored; the working-system copy comes with the point cache.
    CSqlRows rows(*m_job->getConnection());
    if (!rows.open(L"SELECT C1,C2,C3 FROM tblSoPoints WHERE (keySoPoint)=(?)", {pointId}) || rows.atEnd())
        return false;
    if (rows.doubleAt(0, out.first.north)) out.first.flags |= 1;
    if (rows.doubleAt(1, out.first.east)) out.first.flags |= 2;
    if (rows.doubleAt(2, out.first.height)) out.first.flags |= 4;
    return true;
}

bool CDezDbxLines::buildVertices(CDezDbxLine& line, const std::vector<int>& pointIds) {
    auto list = line.getVertexListForWriting();
    list->clear();
    bool ok = true;
    for (int id : pointIds) {
        TLineVertex v;
        ok = vertexOfPoint(line, id, v);
        list->append(id, v);
        if (!ok) break;
    }
    CLineVertexList::endWrite(list);
    return ok;
}

bool CDezDbxLines::readPlotAttributes(int lineId, std::unique_ptr<TPlotStyle>& out) {
    out.reset();
    CSqlRows rows(*m_job->getConnection());
    if (!rows.open(L"SELECT fkeyLine,LineColor,LineStyleIndex,LineWidth,MarkColor,MarkStyleIndex,FillColor,FillStyle,"
                   L"Transparency FROM tblLinePlotAttrs WHERE (fkeyLine)=(?)",
                   {lineId}))
        return false;
    if (rows.atEnd()) return true;
    TPlotStyle s;
    if (!(rows.intAt(1, s.lineColor, -1) && rows.intAt(2, s.lineStyle, -1) && rows.intAt(3, s.lineWidth, 255) &&
          rows.intAt(4, s.markColor, -1) && rows.intAt(5, s.markStyle, -1) && rows.intAt(6, s.fillColor, -1) &&
          rows.intAt(7, s.fillStyle, -1) && rows.intAt(8, s.transparency, -1)))
        return false;
    out = std::make_unique<TPlotStyle>(s);
    return true;
}

bool CDezDbxLines::load() {
    releaseHelpers();
    clearLines();
    Jox::CCodeDefs* codeDefs = m_job->getCodeDefs();
    SQLite::CDbConnection* c = m_job->getConnection();
    if (!codeDefs || !c) return false;
    CSqlRows rows(*c);
    if (!rows.open(L"SELECT fkeyPtList,fkeyCodeDef,CodeString,fkeyLayer,isClosed,Flags,isArea FROM tblLineProps "
                   L"ORDER BY fkeyPtList"))
        return false;
    for (; !rows.atEnd(); rows.next()) {
        int id = 0, codeId = 0, layerId = 0, closed = 0, flags = 0, area = 0;
        CZulString codeString;
        bool ok = rows.intAt(0, id) && rows.intAt(1, codeId) && rows.textAt(2, codeString) &&
                  rows.intAt(3, layerId) && rows.intAt(4, closed) && rows.intAt(5, flags) && rows.intAt(6, area);
        const Jox::CCodeDef* code = ok ? (codeDefs->findById(codeId) ? codeDefs->findById(codeId)
                                                                     : (codeDefs->getHiddenCode() &&
                                                                        codeDefs->getHiddenCode()->getId() == codeId
                                                                            ? codeDefs->getHiddenCode()
                                                                            : nullptr))
                                       : nullptr;
        auto line = std::make_unique<CDezDbxLine>(id, code, codeString, static_cast<uint8_t>(area));
        ok = code && pointSets().seek(id);
        if (ok) {
            line->m_name = pointSets().getName();
            TLayerRecord* layer = layerRecord(layerId != 0 ? layerId : code->getLayerId());
            if (layerId != 0) line->setOwnLayer(layer);
            else line->setInheritedLayer(layer);
            line->m_isClosed = static_cast<uint8_t>(closed != 0);
            line->m_flags = flags;
            ok = readPlotAttributes(id, line->m_ownPlot);
        }
        if (ok) buildVertices(*line, pointSets().getMembers());
        if (ok && findLineIndex(id) >= 0) ok = false;
        if (!ok) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        line->invalidateGeometry();
        m_lines.push_back(std::move(line));
        std::sort(m_lines.begin(), m_lines.end(), [](const auto& a, const auto& b) { return a->getId() < b->getId(); });
    }
    return true;
}

bool CDezDbxLines::writePlotAttributes(int lineId, const TPlotStyle& s) {
    if (IsPlotStyleAllUnset(s)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const bool ok = ExecSql(*m_job->getConnection(),
                            L"INSERT OR REPLACE INTO tblLinePlotAttrs(fkeyLine,LineColor,LineStyleIndex,LineWidth,"
                            L"MarkColor,MarkStyleIndex,FillColor,FillStyle,Transparency) VALUES (?,?,?,?,?,?,?,?,?)",
                            {lineId, IntOrNull(s.lineColor, -1), IntOrNull(s.lineStyle, -1),
                             IntOrNull(s.lineWidth, 255), IntOrNull(s.markColor, -1), IntOrNull(s.markStyle, -1),
                             IntOrNull(s.fillColor, -1), IntOrNull(s.fillStyle, -1), IntOrNull(s.transparency, -1)},
                            kSource, __LINE__);
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDezDbxLines::replacePlotAttributes(int lineId, const TPlotStyle* plot) {
    if (!ExecSql(*m_job->getConnection(), L"DELETE FROM tblLinePlotAttrs WHERE (fkeyLine)=(?)", {lineId}, kSource,
                 __LINE__))
        return false;
    if (!plot || IsPlotStyleAllUnset(*plot)) return true;
    return writePlotAttributes(lineId, *plot);
}

int CDezDbxLines::createLine(const Jox::CCodeDef* code, const CZulString& codeString, const CZulString& name,
                             const TPlotStyle* plot, int layerId, bool isArea) {
    if (!code) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    CDbTransactionGuard tx(m_job, m_job->beginTransaction());
    CZulString lineName = name;
    if (lineName.IsEmpty()) {
        if (code->isHiddenCode()) lineName = isArea ? L"Area-1" : L"Line-1";
        else lineName = code->getName() + codeString;
    }
    CZulString normalized;
    if (!IsValidPtSetName(normalized, lineName) || !MakeUniqueLineName(normalized, m_job)) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    const CZulString lineCodeString = codeString.IsEmpty() ? normalized : codeString;
    CDbx_PtSet& sets = pointSets();
    if (!sets.createList(normalized, isArea ? 5 : 3)) return -1;
    const int id = sets.getCurrentId();
    bool ok = ExecSql(*m_job->getConnection(),
                      L"INSERT INTO tblLineProps(fkeyPtList,fkeyCodeDef,CodeString,fkeyLayer,isClosed,Flags,isArea) "
                      L"VALUES (?,?,?,?,0,0,?)",
                      {id, code->getId(), lineCodeString, IntOrNull(layerId, 0), isArea ? 1 : 0}, kSource, __LINE__);
    if (ok && plot && !IsPlotStyleAllUndefined(*plot)) ok = writePlotAttributes(id, *plot);
    ok = ok && tx.commit();
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        if (sets.seek(id)) sets.removeAllPoints();
        return -1;
    }
    auto line = std::make_unique<CDezDbxLine>(id, code, lineCodeString, static_cast<uint8_t>(isArea ? 1 : 0));
    line->m_name = normalized;
    line->setOwnPlotAttributes(plot);
    if (layerId != 0) line->setOwnLayer(layerRecord(layerId));
    else line->setInheritedLayer(layerRecord(code->getLayerId()));
    CDezDbxLine* raw = line.get();
    auto it = std::lower_bound(m_lines.begin(), m_lines.end(), id, [](const auto& l, int v) { return l->getId() < v; });
    const auto inserted = m_lines.insert(it, std::move(line));
    const int index = static_cast<int>(inserted - m_lines.begin());
    if (CLayersBase* l = listener()) l->onLineAdded(raw);
    return index;
}

int CDezDbxLines::createUncodedLine(const CZulString& name, bool isArea, const TPlotStyle* plot, int layerId) {
    Jox::CCodeDefs* codeDefs = m_job->getCodeDefs();
    const Jox::CCodeDef* hidden = codeDefs ? codeDefs->getHiddenCode() : nullptr;
    if (!hidden) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    return createLine(hidden, CZulString(), name, plot ? plot : &kByDefault, layerId, isArea);
}

bool CDezDbxLines::deleteLineAt(int index) {
    CDezDbxLine& line = *getAt(index);
    const int id = line.getId();
    bool ok = false;
    {
        CLinesChange change(m_job, id);
        CDbTransactionGuard tx(m_job, m_job->beginTransaction());
        const std::vector<int> ids = line.getPointIds();
        ok = pointSets().seek(id) && pointSets().removeAllPoints();
        for (size_t i = 0; ok && i < ids.size(); ++i) ok = releasePoint(ids[i], line);
        ok = ok && tx.commit();
    }
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    // Memory follows the database only after the commit.
    if (CLayersBase* l = listener()) l->onLineRemoved(&line);
    m_lines.erase(m_lines.begin() + findLineIndex(id));
    return true;
}

bool CDezDbxLines::writeColumn(int lineId, const wchar_t* column, const CZulString* text, const int* value) {
    CZulString sql;
    sql.Format(L"UPDATE tblLineProps SET %ls=? WHERE (fkeyPtList)=(?)", column);
    SqlValue v = text ? SqlValue{*text} : value ? SqlValue{*value} : SqlValue{SqlNull{}};
    const bool ok = ExecSql(*m_job->getConnection(), sql.c_str(), {v, lineId}, kSource, __LINE__) &&
                    ChangedRows(*m_job->getConnection()) == 1;
    if (!ok) zul_AssertFailed(kSource, __LINE__);
    return ok;
}

bool CDezDbxLines::rename(int index, const CZulString& value) {
    CZulString name;
    if (!MakeValidLineName(name, value)) return false;
    CDezDbxLine& line = *getAt(index);
    if (!pointSets().seek(line.getId()) || !pointSets().setName(name, true)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    line.m_name = name;
    if (line.getCode() && line.getCode()->isHiddenCode()) line.m_codeString = name;
    return true;
}

bool CDezDbxLines::setLayer(int index, int layerId) {
    CDezDbxLine& line = *getAt(index);
    if (layerId == line.getOwnLayerId()) return true;
    const int oldEffective = line.getLayerId();
    if (!writeColumn(line.getId(), L"fkeyLayer", nullptr, layerId ? &layerId : nullptr)) return false;
    if (layerId != 0) line.setOwnLayer(layerRecord(layerId));
    else line.setInheritedLayer(layerRecord(line.getCode() ? line.getCode()->getLayerId() : 0));
    if (CLayersBase* l = listener()) l->onLineLayerChanged(line.getId(), line.getLayerId(), oldEffective);
    m_job->notifyLineChanged(line.getId());
    return true;
}

bool CDezDbxLines::setPlotAttributes(int index, const TPlotStyle* plot) {
    CDezDbxLine& line = *getAt(index);
    CLinesChange change(m_job, line.getId());
    const TPlotStyle* own = line.getOwnPlotAttributes();
    if ((!own && !plot) || (own && plot && *own == *plot)) return true;
    if (!replacePlotAttributes(line.getId(), plot)) return false;
    line.setOwnPlotAttributes(plot);
    return true;
}

bool CDezDbxLines::setFlags(int index, int flags) {
    CDezDbxLine& line = *getAt(index);
    if (!writeColumn(line.getId(), L"Flags", nullptr, &flags)) return false;
    line.m_flags = flags;
    line.invalidateGeometry();
    return true;
}

bool CDezDbxLines::addFlags(int index, int bits) {
    const int flags = getAt(index)->getFlags();
    return (flags & bits) == bits || setFlags(index, flags | bits);
}

bool CDezDbxLines::removeFlags(int index, int bits) {
    const int flags = getAt(index)->getFlags();
    return (flags & bits) == 0 || setFlags(index, flags & ~bits);
}

bool CDezDbxLines::setArea(int index, bool isArea) {
    CDezDbxLine& line = *getAt(index);
    const int value = isArea ? 1 : 0;
    if (!writeColumn(line.getId(), L"isArea", nullptr, &value)) return false;
    line.m_isArea = static_cast<uint8_t>(value);
    line.invalidateGeometry();
    return true;
}

bool CDezDbxLines::setClosed(int index, bool closed) {
    CDezDbxLine& line = *getAt(index);
    if (line.isArea()) return true;
    const std::vector<TLineVertex> vertices = line.getVertices();
    const std::vector<int> ids = line.getPointIds();
    const bool hasC = line.hasCloseCode();
    if (closed && !hasC) {
        for (size_t i = vertices.size(); i-- > 0;) {
            TLineVertex v = vertices[i];
            int32_t* slot = v.ctrl1 == 0 ? &v.ctrl1 : v.ctrl2 == 0 ? &v.ctrl2 : nullptr;
            if (!slot) continue;
            *slot = LineCtrlC;
            if (!assignLineCode(ids[i], line.getCode(), line.getCodeString(), TextOf(v.ctrl1), TextOf(v.ctrl2),
                                false))
                return false;
            break;
        }
    } else if (!closed && hasC) {
        for (size_t i = 0; i < vertices.size(); ++i) {
            TLineVertex v = vertices[i];
            if (v.ctrl1 == LineCtrlC) v.ctrl1 = 0;
            if (v.ctrl2 == LineCtrlC) v.ctrl2 = 0;
            if (!assignLineCode(ids[i], line.getCode(), line.getCodeString(), TextOf(v.ctrl1), TextOf(v.ctrl2),
                                false))
                return false;
        }
    }
    CDezDbxLine& again = *getAt(findLineIndex(line.getId()));
    const int value = closed ? 1 : 0;
    if (!writeColumn(again.getId(), L"isClosed", nullptr, &value)) return false;
    again.m_isClosed = static_cast<uint8_t>(value);
    again.invalidateGeometry();
    return true;
}

// ---- Vertices and codes of points ----
bool CDezDbxLines::assignLineCode(int pointId, const Jox::CCodeDef* code, const CZulString& codeString,
                                  const CZulString& text1, const CZulString& text2, bool newPoint) {
    if (!code) return false;
    if (code->isHiddenCode() && text1.IsEmpty() && text2.IsEmpty()) return true;
    // Its own list: the save calls back into the store, which may need the store's list.
    CCodesAttrValsWithDefs codes(m_job);
    if (!newPoint && !codes.loadForPoint(pointId)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    int at = codeString.IsEmpty() ? codes.indexOfCodeId(code->getId())
                                  : codes.indexOfCodeIdAndString(code->getId(), codeString);
    if (at >= 0 && codes.at(at)->ctrlCode1() == text1 && codes.at(at)->ctrlCode2() == text2) return true;
    CAttrValsForCode* entry = at >= 0 ? codes.at(at) : codes.addCode(code, codeString);
    if (!entry) return false;
    entry->setCtrlCodes(text1, text2);
    if (!codes.saveForPoint(pointId, !newPoint, false)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return true;
}

bool CDezDbxLines::releasePoint(int pointId, const CDezDbxLine& line) {
    int stationType = 0;
    if (!ScalarInt(*m_job->getConnection(), L"SELECT StationType FROM tblSoPoints WHERE keySoPoint=?", {pointId},
                   stationType, 0))
        return false;
    if (stationType == 18)
        return ExecSql(*m_job->getConnection(), L"DELETE FROM tblSoPoints WHERE keySoPoint=?", {pointId}, kSource,
                       __LINE__);
    CCodesAttrValsWithDefs codes(m_job);
    if (!codes.loadForPoint(pointId)) return false;
    const int codeId = line.getCode() ? line.getCode()->getId() : 0;
    const int at = line.getCodeString().IsEmpty() ? codes.indexOfCodeId(codeId)
                                                  : codes.indexOfCodeIdAndString(codeId, line.getCodeString());
    if (at < 0) return true;
    codes.removeAt(at);
    return codes.saveCodes(pointId, true, false);
}

bool CDezDbxLines::appendPointToList(CDezDbxLine& line, int pointId, const TLineVertex& vertex, bool appendOnly) {
    CLinesChange change(m_job, line.getId());
    CDbx_PtSet& sets = pointSets();
    if (sets.getCurrentId() != line.getId() && !sets.seek(line.getId())) return false;
    if (!appendOnly) {
        const int at = sets.findPoint(pointId);
        if (at >= 0 && !removeVertex(line, at)) return false;
    }
    if (!sets.addPoint(pointId)) return false;
    auto list = line.getVertexListForWriting();
    list->append(pointId, vertex);
    const bool notify = list->pointIds.size() >= 2;
    CLineVertexList::endWrite(list);
    if (notify) m_job->notifyLineChanged(line.getId());
    return true;
}

bool CDezDbxLines::removeVertex(CDezDbxLine& line, int position) {
    CDbx_PtSet& sets = pointSets();
    if (sets.getCurrentId() != line.getId() && !sets.seek(line.getId())) return false;
    if (!sets.removePointAt(position)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    auto list = line.getVertexListForWriting();
    const bool ok = list->eraseAt(position);
    CLineVertexList::endWrite(list);
    return ok;
}

bool CDezDbxLines::appendPoint(int index, int pointId, const CZulString& text1, const CZulString& text2) {
    CDezDbxLine& line = *getAt(index);
    TLineVertex v;
    if (!vertexOfPoint(line, pointId, v)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    v.ctrl1 = KindOf(text1);
    v.ctrl2 = KindOf(text2);
    const int lineId = line.getId();
    if (!appendPointToList(line, pointId, v, false)) return false;
    CDezDbxLine& again = *getAt(findLineIndex(lineId));
    return assignLineCode(pointId, again.getCode(), again.getCodeString(), text1, text2, false);
}

bool CDezDbxLines::removeVertexAt(int index, int position) {
    if (position < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    CDezDbxLine& line = *getAt(index);
    const std::vector<int> ids = line.getPointIds();
    if (position >= static_cast<int>(ids.size())) return true;
    CLinesChange change(m_job, line.getId());
    return removeVertex(line, position) && releasePoint(ids[static_cast<size_t>(position)], line);
}

bool CDezDbxLines::writeClosedFromCodes(CDezDbxLine& line, const CZulString& t1, const CZulString& t2) {
    const int closed = ClosesLine(t1) || ClosesLine(t2) ? 1 : 0;
    if (!writeColumn(line.getId(), L"isClosed", nullptr, &closed)) return false;
    line.m_isClosed = static_cast<uint8_t>(closed);
    line.invalidateGeometry();
    return true;
}

bool CDezDbxLines::syncWithPointCodes(const CCodesAttrValsWithDefs& codes, int pointId, bool newPoint) {
    for (int i = 0; i < codes.count(); ++i) {
        const CAttrValsForCode& e = *codes.at(i);
        if (e.getCodeString().IsEmpty() || !e.getCode()) continue;
        if (indexOfCode(e.getCode()->getId(), e.getCodeString()) >= 0) continue;
        if (createLine(e.getCode(), e.getCodeString(), CZulString(), nullptr, 0,
                       e.getCode()->getCodeType() == CodeTypeArea) < 0)
            return false;
    }
    Jox::CCodeDefs* codeDefs = m_job->getCodeDefs();
    const Jox::CCodeDef* hidden = codeDefs ? codeDefs->getHiddenCode() : nullptr;
    std::vector<int> changed;
    bool ok = true;
    for (size_t li = 0; ok && li < m_lines.size(); ++li) {
        CDezDbxLine& line = *m_lines[li];
        const int lineId = line.getId();
        const std::vector<int> ids = line.getPointIds();
        const auto found = std::find(ids.begin(), ids.end(), pointId);
        const int d = newPoint || found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
        const int e = line.getCode() ? codes.indexOfCodeIdAndString(line.getCode()->getId(), line.getCodeString())
                                     : -1;
        if (d >= 0 && e < 0) {
            if (!hidden || line.getCode() == hidden) continue;
            ok = removeVertex(line, d);
        } else if (d >= 0) {
            const CAttrValsForCode& entry = *codes.at(e);
            TLineVertex v;
            ok = vertexOfPoint(line, pointId, v);
            v.ctrl1 = KindOf(entry.ctrlCode1());
            v.ctrl2 = KindOf(entry.ctrlCode2());
            if (ok) {
                auto list = line.getVertexListForWriting();
                list->setVertex(d, v);
                CLineVertexList::endWrite(list);
                ok = writeClosedFromCodes(line, entry.ctrlCode1(), entry.ctrlCode2());
            }
        } else if (e >= 0) {
            const CAttrValsForCode& entry = *codes.at(e);
            TLineVertex v;
            ok = vertexOfPoint(line, pointId, v);
            v.ctrl1 = KindOf(entry.ctrlCode1());
            v.ctrl2 = KindOf(entry.ctrlCode2());
            ok = ok && appendPointToList(line, pointId, v, false) &&
                 writeClosedFromCodes(line, entry.ctrlCode1(), entry.ctrlCode2());
        } else {
            continue;
        }
        if (std::find(changed.begin(), changed.end(), lineId) == changed.end()) changed.push_back(lineId);
    }
    for (int id : changed) m_job->notifyLineChanged(id);
    return ok;
}

bool CDezDbxLines::onPointDeleted(int pointId) {
    for (auto& line : m_lines) {
        auto ids = line->getPointIds();
        auto it = std::find(ids.begin(), ids.end(), pointId);
        if (it == ids.end()) continue;
        auto list = line->getVertexListForWriting();
        list->eraseAt(static_cast<int>(it - ids.begin()));
        CLineVertexList::endWrite(list);
        m_job->notifyLineChanged(line->getId());
    }
    return true;
}

bool CDezDbxLines::onPointMoved(int pointId) {
    bool read = false;
    TLineVertex moved;
    for (auto& line : m_lines) {
        const std::vector<int> ids = line->getPointIds();
        const auto it = std::find(ids.begin(), ids.end(), pointId);
        if (it == ids.end()) continue;
        // Read once, however many lines use the point.
        if (!read && !vertexOfPoint(*line, pointId, moved)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
        read = true;
        auto list = line->getVertexListForWriting();
        TLineVertex v = list->vertices[static_cast<size_t>(it - ids.begin())];
        v.first = moved.first;
        v.second = moved.second;
        list->setVertex(static_cast<int>(it - ids.begin()), v);
        CLineVertexList::endWrite(list);
        m_job->notifyLineChanged(line->getId());
    }
    return true;
}

void CDezDbxLines::onCodeLayerChanged(const Jox::CCodeDef* code) {
    if (!code) return;
    TLayerRecord* layer = layerRecord(code->getLayerId());
    for (auto& line : m_lines) {
        if (line->getCode() != code || line->getOwnLayerId() != 0) continue;
        line->setInheritedLayer(layer);
        if (CLayersBase* l = listener()) l->onLineLayerChanged(line->getId(), code->getLayerId(), 0);
    }
}

bool CDezDbxLines::removeFromMemory(int lineId) {
    const int index = findLineIndex(lineId);
    if (index < 0) return true;
    CDezDbxLine* line = getAt(index);
    if (CLayersBase* l = listener()) l->onLineRemoved(line);
    if (m_codeList && line->getCode()) {
        const int at = line->getCodeString().IsEmpty()
                           ? m_codeList->indexOfCodeId(line->getCode()->getId())
                           : m_codeList->indexOfCodeIdAndString(line->getCode()->getId(), line->getCodeString());
        if (at >= 0) m_codeList->removeAt(at);
    }
    m_lines.erase(m_lines.begin() + index);
    return true;
}

bool CDezDbxLines::reloadLine(int lineId) {
    const int index = findLineIndex(lineId);
    if (index < 0) return false;
    CDezDbxLine& line = *getAt(index);
    CSqlRows rows(*m_job->getConnection());
    if (!rows.open(L"SELECT fkeyPtList,fkeyCodeDef,CodeString,fkeyLayer,isClosed,Flags,isArea FROM tblLineProps "
                   L"WHERE (fkeyPtList)=(?)",
                   {lineId}) ||
        rows.atEnd())
        return false;
    int codeId = 0, layerId = 0, closed = 0, flags = 0, area = 0;
    CZulString codeString;
    if (!(rows.intAt(1, codeId) && rows.textAt(2, codeString) && rows.intAt(3, layerId) && rows.intAt(4, closed) &&
          rows.intAt(5, flags) && rows.intAt(6, area))) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    rows.iterator().close();
    if (!line.getCode() || line.getCode()->getId() != codeId ||
        codeString.CompareNoCase(line.getCodeString().c_str()) != 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    std::unique_ptr<TPlotStyle> plot;
    if (!pointSets().seek(lineId) || !readPlotAttributes(lineId, plot)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    line.m_isArea = static_cast<uint8_t>(area);
    line.m_name = pointSets().getName();
    if (layerId != 0) line.setOwnLayer(layerRecord(layerId));
    else line.setInheritedLayer(layerRecord(line.getCode()->getLayerId()));
    line.m_isClosed = static_cast<uint8_t>(closed != 0);
    line.m_flags = flags;
    line.m_ownPlot = std::move(plot);
    line.invalidateGeometry();
    if (!buildVertices(line, pointSets().getMembers())) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_job->endDrawingChange(nullptr, static_cast<uintptr_t>(lineId));
    return true;
}

// ---- Coded vertex lists ----
void AppendCodedVertexIds(const std::vector<TCodedVertex>& list, std::vector<int>& out) {
    for (const TCodedVertex& v : list) out.push_back(v.pointId);
}

void CodedVerticesFromIds(const std::vector<TCodedVertex>& list, const std::vector<int>& ids,
                          std::vector<TCodedVertex>& out) {
    out.assign(ids.size(), TCodedVertex{});
    for (size_t i = 0; i < ids.size(); ++i) {
        out[i].pointId = ids[i];
        const int at = FindCodedVertex(list, ids[i]);
        if (at < 0) continue;
        out[i].ctrl1 = list[static_cast<size_t>(at)].ctrl1;
        out[i].ctrl2 = list[static_cast<size_t>(at)].ctrl2;
    }
}

void SplitCodedVertices(const std::vector<TCodedVertex>& list, const std::vector<int>& ids, std::vector<int>* found,
                        std::vector<int>* missing, std::vector<int>* extra) {
    auto inIds = [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    if (found || missing)
        for (const TCodedVertex& v : list) {
            std::vector<int>* to = inIds(v.pointId) ? found : missing;
            if (to) to->push_back(v.pointId);
        }
    if (extra)
        for (int id : ids)
            if (FindCodedVertex(list, id) < 0) extra->push_back(id);
}

void CompareCodedVertices(const std::vector<TCodedVertex>& a, const std::vector<TCodedVertex>& b,
                          std::vector<int>* common, std::vector<int>* onlyA, std::vector<int>* third) {
    if (common || onlyA)
        for (const TCodedVertex& v : a) {
            std::vector<int>* to = FindCodedVertex(b, v.pointId) >= 0 ? common : onlyA;
            if (to) to->push_back(v.pointId);
        }
    if (third)
        for (const TCodedVertex& v : b)
            if (FindCodedVertex(a, v.pointId) >= 0) third->push_back(v.pointId);
}

// ---- Generated point names ----
namespace {
// Plain process-wide numbers: generated points are made on the job's thread only.
int g_generatedCounter = 0;
int g_generatorCount = 0;
} // namespace

CGeneratedPointNames::CGeneratedPointNames(VeltraJob* job) : m_job(job) { ++g_generatorCount; }

CGeneratedPointNames::~CGeneratedPointNames() {
    if (--g_generatorCount == 0) g_generatedCounter = 0;
}

bool CGeneratedPointNames::nextName(CZulString& out, CZulString* copy) {
    int n = g_generatedCounter;
    if (n == 0) n = m_job && m_job->getConnection() ? m_job->getConnection()->obtainMaxRowIdInTable(L"tblSoPoints") : -1;
    if (n == -1) {
        g_generatedCounter = 0;
        return false;
    }
    g_generatedCounter = n + 1;
    out.Format(L"#%09d", n + 1);
    if (copy) *copy = out;
    return true;
}

// ---- Inserting and replacing points ----
bool CDezDbxLines::insertPoint(int index, int position, int pointId, const CZulString& text1,
                               const CZulString& text2) {
    CDezDbxLine& line = *getAt(index);
    const int lineId = line.getId();
    CLinesChange change(m_job, lineId);
    CDbx_PtSet& sets = pointSets();
    if (!sets.seek(lineId)) return false;
    const int d = sets.findPoint(pointId);
    if (d >= 0) {
        if (!removeVertex(line, d)) return false;
        if (d < position) --position;
    }
    TLineVertex v;
    if (!sets.insertPointAt(position, pointId) || !vertexOfPoint(line, pointId, v)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    v.ctrl1 = KindOf(text1);
    v.ctrl2 = KindOf(text2);
    auto list = line.getVertexListForWriting();
    list->insertAt(position, pointId, v);
    CLineVertexList::endWrite(list);
    CDezDbxLine& again = *getAt(findLineIndex(lineId));
    return assignLineCode(pointId, again.getCode(), again.getCodeString(), text1, text2, false);
}

bool CDezDbxLines::addCodedPoint(int pointId, int codeId, const CZulString& codeString, const CZulString& text1,
                                 const CZulString& text2) {
    int index = indexOfCode(codeId, codeString);
    if (index < 0) {
        Jox::CCodeDefs* codeDefs = m_job->getCodeDefs();
        const Jox::CCodeDef* code = codeDefs ? codeDefs->findById(codeId) : nullptr;
        if (!code) return false;
        index = createLine(code, codeString, CZulString(), nullptr, 0, false);
        if (index < 0) return false;
    }
    return appendPoint(index, pointId, text1, text2);
}

std::vector<TCodedVertex> CDezDbxLines::codedVertices(int index) const {
    const CDezDbxLine& line = *getAt(index);
    const std::vector<int> ids = line.getPointIds();
    const std::vector<TLineVertex> vertices = line.getVertices();
    std::vector<TCodedVertex> out;
    for (size_t i = 0; i < ids.size() && i < vertices.size(); ++i)
        out.push_back(TCodedVertex{vertices[i].ctrl1, vertices[i].ctrl2, ids[i]});
    return out;
}

bool CDezDbxLines::replaceVertices(int index, const std::vector<TCodedVertex>& entries) {
    if (CodedVerticesEqual(codedVertices(index), entries)) return true;
    const int lineId = getAt(index)->getId();
    CLinesChange change(m_job, lineId);
    std::vector<int> gone;
    SplitCodedVertices(codedVertices(index), [&] {
        std::vector<int> ids;
        AppendCodedVertexIds(entries, ids);
        return ids;
    }(), nullptr, &gone, nullptr);
    for (int id : gone)
        if (!releasePoint(id, *getAt(findLineIndex(lineId)))) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    for (const TCodedVertex& e : entries) {
        const CDezDbxLine& line = *getAt(findLineIndex(lineId));
        if (!assignLineCode(e.pointId, line.getCode(), line.getCodeString(), TextOf(e.ctrl1), TextOf(e.ctrl2),
                            false)) {
            zul_AssertFailed(kSource, __LINE__);
            return false;
        }
    }
    CDezDbxLine& line = *getAt(findLineIndex(lineId));
    std::vector<int> ids;
    AppendCodedVertexIds(entries, ids);
    if (!pointSets().seek(lineId) || !pointSets().setMembers(ids)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return buildVertices(line, ids);
}

bool CDezDbxLines::replacePoints(int index, const std::vector<int>& pointIds) {
    std::vector<TCodedVertex> entries;
    CodedVerticesFromIds(codedVertices(index), pointIds, entries);
    return replaceVertices(index, entries);
}
