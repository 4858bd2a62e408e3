// Layers in memory: names, display order, the object lists of each layer.
#include <algorithm>
#include <cmath>

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointNames.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "DezDbxLayers";

template <class V, class Key>
auto LowerById(V& v, int id, Key key) {
    return std::lower_bound(v.begin(), v.end(), id, [&](const auto& e, int value) { return key(e) < value; });
}
} // namespace

TLayerData& TLayerData::operator=(const TLayerData& other) {
    if (this == &other) return *this;
    name = other.name;
    description = other.description;
    plotStyle = other.plotStyle;
    avoidance = other.avoidance.mode == 0 ? TLayerAvoidance{} : other.avoidance;
    switchedOn = other.switchedOn;
    return *this;
}

bool operator==(const TLayerData& a, const TLayerData& b) {
    return a.name == b.name && a.description == b.description && a.plotStyle == b.plotStyle &&
           a.switchedOn == b.switchedOn && a.avoidance == b.avoidance;
}

void TLayerBox::add(double x, double y) {
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
        return;
    }
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

void TLayerBox::add(const TLayerBox& other) {
    if (other.empty) return;
    add(other.minX, other.minY);
    add(other.maxX, other.maxY);
}

TLayerRecord::TLayerRecord(int id_, double order_, const TLayerData& data_) : id(id_), order(order_), data(data_) {
    if (id == 0 || !IsValidLayerData(data)) zul_AssertFailed(kSource, __LINE__);
}

CZulString GetDefaultLayerName() { return L"0"; }

bool ValidateLayerName(const TLayerData& data, TLayerData* out) {
    CZulString normalized;
    NormalizeName(normalized, data.name);
    if (out) out->name = normalized;
    if (normalized.IsEmpty() || zul_text::Utf16Length(normalized) >= 40) return false;
    return data.name.FindOneOf(L",|{}\t\r\n") < 0 || normalized == L"0";
}

bool IsValidLayerData(const TLayerData& data) {
    if (!ValidateLayerName(data, nullptr)) return false;
    const TPlotStyle& s = data.plotStyle;
    for (int v : {s.markColor, s.markStyle, s.lineColor, s.lineStyle, s.fillColor, s.fillStyle, s.transparency})
        if (v == -1 || v == -2) return false;
    return s.lineWidth != 255 && s.lineWidth != 254;
}

int MapLayerId(ICodeLayerSource* target, ICodeLayerSource* source, int layerId) {
    if (target == source || !target || !source) return layerId;
    TLayerData data;
    if (!source->getLayer(layerId, data)) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    int id = target->findLayerId(data);
    if (id == 0) id = target->addLayer(data);
    if (id == 0) zul_AssertFailed(kSource, __LINE__);
    return id;
}

CLayersBase::~CLayersBase() { clear(); }

void CLayersBase::clear() {
    m_defaultLayerId = 0;
    m_byOrder.clear();
    m_byId.clear();
    m_pointCache.reset();
}

void CLayersBase::assertLoaded() {
    if (isLoaded()) return;
    if (!loadLayerRows()) zul_AssertFailed(kSource, __LINE__);
}

int CLayersBase::findLayerIndex(int id) const {
    if (id == 0) id = m_defaultLayerId;
    auto it = LowerById(m_byId, id, [](const auto& r) { return r->id; });
    if (it == m_byId.end() || (*it)->id != id) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    return static_cast<int>(it - m_byId.begin());
}

int CLayersBase::getLayerOrderIndex(int id) {
    assertLoaded();
    const int index = findLayerIndex(id);
    if (index < 0) return -1;
    const double order = m_byId[static_cast<size_t>(index)]->order;
    auto it = std::lower_bound(m_byOrder.begin(), m_byOrder.end(), order,
                               [](const TLayerRecord* r, double v) { return r->order < v; });
    if (it == m_byOrder.end() || (*it)->order != order) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    return static_cast<int>(it - m_byOrder.begin());
}

int CLayersBase::findLayerByName(const CZulString& name) const {
    for (size_t i = 0; i < m_byOrder.size(); ++i)
        if (m_byOrder[i]->data.name.CompareNoCase(static_cast<const wchar_t*>(name)) == 0) return static_cast<int>(i);
    return -1;
}

TLayerRecord* CLayersBase::getLayerAt(int position) const {
    if (position < 0 || position >= getLayerCount()) return nullptr;
    return m_byOrder[static_cast<size_t>(position)];
}

TLayerRecord* CLayersBase::findLayerRecord(int id) {
    const int position = getLayerOrderIndex(id);
    if (position < 0) zul_AssertFailed(kSource, __LINE__);
    return getLayerAt(position);
}

int CLayersBase::indexOfRecord(const TLayerRecord* record) const {
    for (size_t i = 0; i < m_byOrder.size(); ++i)
        if (m_byOrder[i] == record) return static_cast<int>(i);
    return -1;
}

int CLayersBase::getLayerIdByName(const TLayerData& data) {
    assertLoaded();
    TLayerData normalized;
    ValidateLayerName(data, &normalized);
    const TLayerRecord* r = getLayerAt(findLayerByName(normalized.name));
    return r ? r->id : 0;
}

bool CLayersBase::getLayerData(TLayerData& out, int id) {
    assertLoaded();
    const int index = findLayerIndex(id);
    if (index < 0) return false;
    out = m_byId[static_cast<size_t>(index)]->data;
    return true;
}

std::shared_ptr<Jox::CPointCache> CLayersBase::getPointCache() {
    if (!loadLayerRows() || !loadPointCache()) return nullptr;
    return m_pointCache;
}

double CLayersBase::orderValueForPosition(int position) {
    const int n = getLayerCount();
    if (n == 0) return 0.0;
    if (position < 0) {
        zul_AssertFailed(kSource, __LINE__);
        position = 0;
    }
    if (position > n) {
        zul_AssertFailed(kSource, __LINE__);
        position = n;
    }
    if (position == n) return m_byOrder.back()->order + 1.0;
    if (position == 0) return m_byOrder.front()->order - 1.0;
    const double before = m_byOrder[static_cast<size_t>(position - 1)]->order;
    const double after = m_byOrder[static_cast<size_t>(position)]->order;
    const double middle = (before + after) * 0.5;
    if (middle > before && middle < after) return middle;
    // The gap is used up: give every layer its position as order value and split again.
    renumberOrder();
    return (m_byOrder[static_cast<size_t>(position - 1)]->order + m_byOrder[static_cast<size_t>(position)]->order) *
           0.5;
}

void CLayersBase::renumberOrder() {
    std::vector<double> orders(m_byOrder.size());
    for (size_t i = 0; i < orders.size(); ++i) orders[i] = static_cast<double>(i);
    if (!writeRenumbered(orders)) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    for (size_t i = 0; i < orders.size(); ++i) m_byOrder[i]->order = orders[i];
}

int CLayersBase::insertByOrder(TLayerRecord* record) {
    if (m_byOrder.empty() || record->order > m_byOrder.back()->order) {
        m_byOrder.push_back(record);
        return getLayerCount() - 1;
    }
    auto it = std::lower_bound(m_byOrder.begin(), m_byOrder.end(), record->order,
                               [](const TLayerRecord* r, double v) { return r->order < v; });
    if (it != m_byOrder.end() && (*it)->order == record->order) return -1;
    const auto inserted = m_byOrder.insert(it, record);
    return static_cast<int>(inserted - m_byOrder.begin());
}

int CLayersBase::insertLayerRecord(int id, double order, const TLayerData& data) {
    auto record = std::make_unique<TLayerRecord>(id, order, data);
    auto it = LowerById(m_byId, id, [](const auto& r) { return r->id; });
    if (it != m_byId.end() && (*it)->id == id) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    TLayerRecord* raw = record.get();
    it = m_byId.insert(it, std::move(record));
    const int position = insertByOrder(raw);
    if (position < 0) {
        m_byId.erase(it);
        zul_AssertFailed(kSource, __LINE__);
    }
    return position;
}

bool CLayersBase::addLayer(const TLayerData& data, int position, int* outPosition) {
    TLayerData copy = data;
    if (!ValidateLayerName(data, &copy)) return false;
    if (!IsValidLayerData(copy)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (findLayerByName(copy.name) >= 0) return false;
    const double order = orderValueForPosition(position);
    const int id = insertLayerRow(copy, order);
    if (id == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    const int at = insertLayerRecord(id, order, copy);
    if (outPosition) *outPosition = at;
    if (at < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    return true;
}

int CLayersBase::addLayerAtTop(const TLayerData& data) {
    int position = -1;
    if (!addLayer(data, 0, &position)) return 0;
    const TLayerRecord* r = getLayerAt(position);
    return r ? r->id : 0;
}

bool CLayersBase::renameLayer(int position, const TLayerData& data) {
    TLayerRecord* record = getLayerAt(position);
    if (!record) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    TLayerData copy = data;
    if (!ValidateLayerName(data, &copy)) return false;
    if (!IsValidLayerData(copy)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (record->data == data) return true;
    const int p = findLayerByName(copy.name);
    if (p >= 0 && p != position) return false;
    if (record->id == m_defaultLayerId && copy.name != record->data.name) return false;
    record->data = copy;
    saveLayer(position);
    return true;
}

bool CLayersBase::moveLayerTo(int position, int newPosition) {
    if (position < 0 || newPosition < 0 || position >= getLayerCount()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (position == newPosition) return true;
    TLayerRecord* record = m_byOrder[static_cast<size_t>(position)];
    m_byOrder.erase(m_byOrder.begin() + position);
    const double oldOrder = record->order;
    record->order = orderValueForPosition(std::min(newPosition, getLayerCount()));
    if (insertByOrder(record) < 0) {
        record->order = oldOrder;
        insertByOrder(record);
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    saveLayerOrder(*record);
    return true;
}

bool CLayersBase::swapLayerOrder(int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= getLayerCount() || b >= getLayerCount()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    TLayerRecord* ra = m_byOrder[static_cast<size_t>(a)];
    TLayerRecord* rb = m_byOrder[static_cast<size_t>(b)];
    // The rows first, in one go; memory follows only what the job kept.
    if (!writeOrderSwap(*ra, rb->order, *rb, ra->order)) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    std::swap(ra->order, rb->order);
    std::swap(m_byOrder[static_cast<size_t>(a)], m_byOrder[static_cast<size_t>(b)]);
    return true;
}

bool CLayersBase::deleteLayer(int position) {
    TLayerRecord* record = getLayerAt(position);
    if (!record) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (record->id == m_defaultLayerId) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    if (!record->points.empty() || !record->lines.empty() || !record->roads.empty() ||
        !record->backgroundImages.empty())
        return false;
    const int index = findLayerIndex(record->id);
    if (index < 0) return false;
    const int id = record->id;
    if (!deleteLayerRow(id)) return false;
    dropSurfaceLevelsOfLayer(id);
    m_byOrder.erase(m_byOrder.begin() + position);
    m_byId.erase(m_byId.begin() + index);
    return true;
}

bool CLayersBase::ensureDefaultLayer() {
    if (m_defaultLayerId != 0) return true;
    const int found = findLayerByName(GetDefaultLayerName());
    if (found >= 0) {
        m_defaultLayerId = m_byOrder[static_cast<size_t>(found)]->id;
        return true;
    }
    TLayerData data;
    data.name = GetDefaultLayerName();
    data.plotStyle = TPlotStyle{0x808080, 11, 0x808080, 0, 1, 0x808080, 0, 0};
    int position = -1;
    if (!addLayer(data, 0, &position)) return false;
    m_defaultLayerId = m_byOrder[static_cast<size_t>(position)]->id;
    return true;
}

// ---- Object lists ----
bool CLayersBase::addPointEntry(TLayerRecord& layer, const TLayerPointEntry& entry) {
    if (entry.pointId == 0) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    auto it = std::upper_bound(layer.points.begin(), layer.points.end(), entry.pointId,
                               [](int id, const TLayerPointEntry& e) { return id < e.pointId; });
    layer.points.insert(it, entry);
    if (!entry.point) return true;
    // A box still current takes the new point in place of a recomputation.
    const auto widen = [](bool valid, TLayerBox& box, const TCoords& c) {
        if (valid && c.has(TCoords::HasFirst) && c.has(TCoords::HasSecond)) box.add(c.c[0], c.c[1]);
    };
    widen(layer.firstExtentValid, layer.firstExtent, entry.point->GetCoords());
    widen(layer.secondExtentValid, layer.secondExtent, entry.point->GetMapCoords());
    return true;
}

void CLayersBase::removePointFromLayer(TLayerRecord& layer, int pointId) {
    erasePointEntries(layer, pointId, [](const TLayerPointEntry&) { return true; });
}

bool CLayersBase::erasePointEntries(TLayerRecord& layer, int pointId,
                                    const std::function<bool(const TLayerPointEntry&)>& which) {
    // The list is sorted by point id: only the point's own run is looked at.
    const auto first = LowerById(layer.points, pointId, [](const TLayerPointEntry& e) { return e.pointId; });
    auto end = first;
    while (end != layer.points.end() && end->pointId == pointId) ++end;
    const auto kept = std::remove_if(first, end, which);
    if (kept == end) return false;
    layer.points.erase(kept, end);
    layer.firstExtentValid = layer.secondExtentValid = false;
    return true;
}

int CLayersBase::indexOfPoint(const TLayerRecord& layer, int pointId) const {
    auto it = LowerById(layer.points, pointId, [](const TLayerPointEntry& e) { return e.pointId; });
    if (it == layer.points.end() || it->pointId != pointId) return -1;
    return static_cast<int>(it - layer.points.begin());
}

int CLayersBase::countPointEntries(const TLayerRecord& layer, int start, int pointId) const {
    if (start < 0) return 0;
    int count = 0;
    for (size_t i = static_cast<size_t>(start); i < layer.points.size() && layer.points[i].pointId == pointId; ++i)
        ++count;
    return count;
}

void CLayersBase::clearLayerPoints() {
    for (TLayerRecord* r : m_byOrder) r->points.clear();
}

int CLayersBase::indexOfLine(const TLayerRecord& layer, int lineId) const {
    auto it = LowerById(layer.lines, lineId, [](const CDezDbxLine* l) { return l->getId(); });
    if (it == layer.lines.end() || (*it)->getId() != lineId) return -1;
    return static_cast<int>(it - layer.lines.begin());
}

void CLayersBase::onLineAdded(CDezDbxLine* line) {
    if (!line) return;
    const int index = findLayerIndex(line->getLayerId());
    if (index < 0) return;
    TLayerRecord& layer = *m_byId[static_cast<size_t>(index)];
    auto it = LowerById(layer.lines, line->getId(), [](const CDezDbxLine* l) { return l->getId(); });
    if (it != layer.lines.end() && (*it)->getId() == line->getId()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    layer.lines.insert(it, line);
}

void CLayersBase::onLineRemoved(CDezDbxLine* line) {
    if (!line) return;
    for (TLayerRecord* r : m_byOrder) {
        const int i = indexOfLine(*r, line->getId());
        if (i >= 0) {
            r->lines.erase(r->lines.begin() + i);
            return;
        }
    }
    zul_AssertFailed(kSource, __LINE__);
}

void CLayersBase::onLineLayerChanged(int lineId, int newLayerId, int oldLayerId) {
    if (newLayerId == 0) {
        zul_AssertFailed(kSource, __LINE__);
        newLayerId = m_defaultLayerId;
    }
    if (newLayerId == oldLayerId) return;
    if (m_byOrder.empty()) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    CDezDbxLine* line = nullptr;
    auto takeFrom = [&](TLayerRecord& r) {
        const int i = indexOfLine(r, lineId);
        if (i < 0) return false;
        line = r.lines[static_cast<size_t>(i)];
        r.lines.erase(r.lines.begin() + i);
        return true;
    };
    if (oldLayerId != 0) {
        const int index = findLayerIndex(oldLayerId);
        if (index >= 0) takeFrom(*m_byId[static_cast<size_t>(index)]);
    } else {
        for (TLayerRecord* r : m_byOrder)
            if (takeFrom(*r)) break;
    }
    const int target = findLayerIndex(newLayerId);
    if (!line || target < 0) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    TLayerRecord& layer = *m_byId[static_cast<size_t>(target)];
    auto it = LowerById(layer.lines, lineId, [](const CDezDbxLine* l) { return l->getId(); });
    layer.lines.insert(it, line);
}

// ---- Surface levels and background images ----
int CLayersBase::getSurfaceLayer(const CZulString& surfaceName) const {
    auto it = m_surfaceLevels.find(surfaceName);
    return it == m_surfaceLevels.end() ? m_defaultLayerId : it->second;
}

bool CLayersBase::setSurfaceLayer(const CZulString& surfaceName, int layerId) {
    auto it = m_surfaceLevels.find(surfaceName);
    if (layerId != m_defaultLayerId && layerId != 0 && findLayerIndex(layerId) >= 0) {
        if (!writeSurfaceLevel(surfaceName, layerId, it == m_surfaceLevels.end())) return false;
        m_surfaceLevels[surfaceName] = layerId;
        return true;
    }
    if (it == m_surfaceLevels.end()) return true;
    if (!deleteSurfaceLevel(surfaceName)) return false;
    m_surfaceLevels.erase(it);
    return true;
}

bool CLayersBase::renameSurfaceLevel(const CZulString& oldName, const CZulString& newName) {
    auto it = m_surfaceLevels.find(oldName);
    if (it == m_surfaceLevels.end() || m_surfaceLevels.count(newName)) return false;
    if (!renameSurfaceLevelRow(oldName, newName)) return false;
    const int layerId = it->second;
    m_surfaceLevels.erase(it);
    m_surfaceLevels[newName] = layerId;
    return true;
}

void CLayersBase::dropSurfaceLevelsOfLayer(int layerId) {
    std::erase_if(m_surfaceLevels, [&](const auto& e) { return e.second == layerId; });
}

bool CLayersBase::addBackgroundImageEntry(TLayerRecord& layer, int key, const CZulString& fileName) {
    auto& list = layer.backgroundImages;
    auto it = LowerById(list, key, [](const auto& e) { return e.first; });
    if (it != list.end() && it->first == key) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    list.insert(it, {key, fileName});
    return true;
}

bool CLayersBase::attachBackgroundImage(int position, const CZulString& fileName) {
    const int key = addBackgroundImage(position, fileName);
    if (key == 0) return false;
    addBackgroundImageEntry(*getLayerAt(position), key, fileName);
    return true;
}

bool CLayersBase::detachBackgroundImage(int position, int imageIndex) {
    if (!deleteBackgroundImage(position, imageIndex)) return false;
    auto& list = getLayerAt(position)->backgroundImages;
    list.erase(list.begin() + imageIndex);
    return true;
}
