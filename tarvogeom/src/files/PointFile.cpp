// The point file model: layers, points, descriptions, selection and the sorted list.
#include "tarvogeom/files/PointFile.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "last_used.h"
#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_planetests.h"
#include "tarvogeom/tin/CGeoTIN.h"

using WString = zul_text::CZulStringT<wchar_t>;
using Guard = std::lock_guard<std::recursive_mutex>;

namespace {

constexpr const char* kSource = "PointFile";
constexpr size_t kPointGrowth = 1000;
constexpr unsigned long kBucketSize = 64;
const wchar_t kEmpty[] = L"";

WString Cut(const WString& text) { return text.GetLength() > PTFILE_TEXT_CHARS ? text.Left(PTFILE_TEXT_CHARS) : text; }

int LayerPoint(unsigned long id, geo_nee& out, void* data) {
    const ptfile_Layer* layer = static_cast<const ptfile_Layer*>(data);
    if (!layer || id >= layer->points.size()) return 0;
    out = layer->points[id].position;
    return 1;
}

void DefaultSymbol(uint16_t (&rows)[16]) {
    for (uint16_t& row : rows) row = 0;
    rows[7] = rows[8] = rows[9] = 0x0380;
}

} // namespace

// The sorted list's callbacks: each checks the pair it is given.
struct ptfile_Access {
    static const ptfile_Point* Point(uint16_t l, uint32_t p, void* owner, int line) {
        CPointFile* file = static_cast<CPointFile*>(owner);
        if (!file || l >= file->numberOfLayers || p >= file->layers[l].points.size()) {
            zul_AssertFailed(kSource, line);
            return nullptr;
        }
        return &file->layers[l].points[p];
    }
    static const wchar_t* Name(uint16_t l, uint32_t p, void* owner) {
        return Point(l, p, owner, __LINE__) ? static_cast<CPointFile*>(owner)->PointName(l, p) : kEmpty;
    }
    static const wchar_t* Desc(uint16_t l, uint32_t p, void* owner) {
        return Point(l, p, owner, __LINE__) ? static_cast<CPointFile*>(owner)->PointDescription(l, p) : kEmpty;
    }
    static const wchar_t* LayerName(uint16_t l, uint32_t p, void* owner) {
        return Point(l, p, owner, __LINE__) ? static_cast<CPointFile*>(owner)->layers[l].name.c_str() : kEmpty;
    }
    static uint32_t Type(uint16_t l, uint32_t p, void* owner) {
        const ptfile_Point* point = Point(l, p, owner, __LINE__);
        return point ? point->flags : 0;
    }
    static knl01rt_filetime Time(uint16_t l, uint32_t p, void* owner) {
        const ptfile_Point* point = Point(l, p, owner, __LINE__);
        return point ? point->creationTime : 0;
    }
    static const geo_nee* NEZ(uint16_t l, uint32_t p, void* owner) {
        static const geo_nee none{GEO_NULL, GEO_NULL, GEO_NULL};
        const ptfile_Point* point = Point(l, p, owner, __LINE__);
        return point ? &point->position : &none;
    }
    static void SetIndex(uint16_t l, uint32_t p, int index, void* owner) {
        if (Point(l, p, owner, __LINE__)) static_cast<CPointFile*>(owner)->layers[l].points[p].listIndex = index;
    }
};

CPointFile::CPointFile() { Init(); }

CPointFile::CPointFile(const WString& key) : regKey(key) {
    Init();
    const WString path = mc_lastused::Load(regKey);
    if (path.IsEmpty()) return;
    ptfile_Error error = ptfile_ErrorNone;
    if (!Read(path.c_str(), &error)) Reset();
}

CPointFile::CPointFile(const CPointFile& other) : regKey(other.regKey) {
    Init();
    CopyFrom(other);
    defaultLayer = other.defaultLayer;
    modified = other.modified;
}

CPointFile& CPointFile::operator=(const CPointFile& other) {
    if (this == &other) return *this;
    CopyFrom(other);
    defaultLayer = 0;
    modified = 0;
    return *this;
}

CPointFile::~CPointFile() {
    mc_lastused::Store(regKey, filePath);
    Reset();
}

void CPointFile::Init() {
    layers.reset(new ptfile_Layer[PTFILE_MAX_LAYERS]);
    for (uint16_t l = 0; l < PTFILE_MAX_LAYERS; ++l) layers[l].owner = this;
    roster = std::make_unique<CPtroster>(&ptfile_Access::Name, &ptfile_Access::Desc, &ptfile_Access::LayerName,
                                         &ptfile_Access::Type, &ptfile_Access::Time, &ptfile_Access::NEZ,
                                         &ptfile_Access::SetIndex, this, ptlist_SortByLayer);
}

void CPointFile::CopyFrom(const CPointFile& other) {
    std::scoped_lock both(lock, const_cast<std::recursive_mutex&>(other.lock));
    Reset();
    name = other.name;
    filePath = other.filePath;
    numberOfLayers = other.numberOfLayers;
    for (uint16_t l = 0; l < numberOfLayers; ++l) {
        ptfile_Layer& to = layers[l];
        const ptfile_Layer& from = other.layers[l];
        to.name = from.name;
        to.nextPtNumber = from.nextPtNumber;
        to.lastPtNumber = from.lastPtNumber;
        to.lastDescriptor = from.lastDescriptor;
        to.colorIdx = from.colorIdx;
        to.state = from.state;
        std::copy(std::begin(from.symbol), std::end(from.symbol), to.symbol);
        to.refEasting = from.refEasting;
        to.refNorthing = from.refNorthing;
        to.points = from.points;
        to.descriptions = from.descriptions;
        if (from.index) {
            to.index = std::make_unique<CGeoQuadTree>(*from.index);
            to.index->UpdateCallerData(&to);
        }
    }
    selection = other.selection;
    RebuildSortedPtroster();
}

void CPointFile::Reset() {
    for (uint16_t l = 0; l < PTFILE_MAX_LAYERS; ++l) {
        layers[l].index.reset();
        layers[l].points.clear();
        layers[l].points.shrink_to_fit();
        layers[l].descriptions.clear();
    }
    numberOfLayers = 0;
    defaultLayer = 0;
    selection = {};
    roster->RemoveAll();
    modified = 0;
}

ptfile_Layer& CPointFile::NewLayerSlot(uint16_t l) {
    ptfile_Layer& layer = layers[l];
    layer.index.reset();
    layer.points.clear();
    layer.descriptions.clear();
    layer.name = WString();
    layer.lastDescriptor = WString();
    layer.nextPtNumber = layer.lastPtNumber = PTFILE_UNSET;
    layer.colorIdx = 0;
    layer.state = 0;
    layer.refEasting = layer.refNorthing = 0.0;
    DefaultSymbol(layer.symbol);
    layer.owner = this;
    return layer;
}

uint16_t CPointFile::CreateNewLayer(const WString& layerName, uint8_t colorIdx, int nextPtNumber,
                                    const wchar_t* lastDescriptor, uint16_t state) {
    if (numberOfLayers >= PTFILE_MAX_LAYERS) return PTFILE_NO_LAYER;
    Guard guard(lock);
    ptfile_Layer& layer = NewLayerSlot(numberOfLayers);
    layer.name = Cut(layerName);
    layer.colorIdx = colorIdx;
    layer.state = state;
    if (nextPtNumber != PTFILE_UNSET) {
        layer.nextPtNumber = nextPtNumber;
        layer.state |= ptfile_LayerNumbering;
    }
    if (lastDescriptor) layer.lastDescriptor = Cut(WString(lastDescriptor));
    modified = 1;
    return numberOfLayers++;
}

uint16_t CPointFile::CreateNewLayerRGB(const WString& layerName, unsigned long color, int nextPtNumber,
                                       const wchar_t* lastDescriptor, uint16_t state) {
    return CreateNewLayer(layerName, palette.FindClosestColor(color), nextPtNumber, lastDescriptor, state);
}

uint16_t CPointFile::NamedLayerIndex(const WString& layerName) {
    Guard guard(lock);
    const WString wanted = Cut(layerName);
    for (uint16_t l = 0; l < numberOfLayers; ++l)
        if (layers[l].name == wanted) return l;
    return PTFILE_NO_LAYER;
}

void CPointFile::SetLayerName(uint16_t l, const WString& text) { layers[l].name = Cut(text); }

uint8_t CPointFile::SetLayerColorRGB(uint16_t l, unsigned long color) {
    return layers[l].colorIdx = palette.FindClosestColor(color);
}

const wchar_t* CPointFile::LastPtDescriptor(uint16_t l) const {
    return l < numberOfLayers ? layers[l].lastDescriptor.c_str() : kEmpty;
}

void CPointFile::SetSymbol(uint16_t l, const uint16_t (&rows)[16]) {
    Guard guard(lock);
    std::copy(std::begin(rows), std::end(rows), layers[l].symbol);
    modified = 1;
}

int CPointFile::SymbolPixel(uint16_t l, int y, int x) const {
    if (x < 0 || x >= 32 || y < 0 || y >= 16) return 0;
    return (uint32_t(layers[l].symbol[y]) >> x) & 1u;
}

void CPointFile::EnsureIndex(uint16_t l) {
    if (!layers[l].index) layers[l].index = std::make_unique<CGeoQuadTree>(kBucketSize, &LayerPoint, &layers[l]);
}

void CPointFile::RebuildIndex(uint16_t l) {
    ptfile_Layer& layer = layers[l];
    layer.index = std::make_unique<CGeoQuadTree>(kBucketSize, &LayerPoint, &layer);
    if (!layer.points.empty() && !layer.index->AddPoints(0, static_cast<unsigned long>(layer.points.size())))
        ZUL_ASSERT_FAILED(kSource);
}

int CPointFile::AppendDescription(ptfile_Layer& layer, const WString& description) {
    const WString text = Cut(description);
    if (layer.descriptions.empty() || layer.descriptions.back().CompareNoCase(text.c_str()) != 0)
        layer.descriptions.push_back(text);
    layer.lastDescriptor = text;
    return static_cast<int>(layer.descriptions.size()) - 1;
}

static knl01rt_filetime NowFileTime() {
    // 100-ns units from 1601 to 1970, then milliseconds since 1970.
    return 116444736000000000ULL + _currentjavatime() * 10000ULL;
}

uint32_t CPointFile::AppendPoint(uint16_t l, const ptfile_Point& p) {
    ptfile_Layer& layer = layers[l];
    EnsureIndex(l);
    if (layer.points.size() % kPointGrowth == 0) layer.points.reserve(layer.points.size() + kPointGrowth);
    layer.points.push_back(p);
    const uint32_t index = static_cast<uint32_t>(layer.points.size() - 1);
    layer.index->AddPoints(index, 1);
    if (layer.state & ptfile_LayerVisible) roster->AddPoint(l, index);
    return index;
}

int CPointFile::AddPoint(int number, const WString& description, const CGeoPoint& point, uint16_t l, uint32_t flags,
                         uint64_t timeStamp, uint8_t colorIdx) {
    if (l >= numberOfLayers) return 0;
    Guard guard(lock);
    ptfile_Layer& layer = layers[l];
    ptfile_Point p;
    p.number = number;
    p.flags = flags;
    p.colorIdx = colorIdx;
    // Selector 0 stamps the zero of the millisecond clock: 1970-01-01 00:00:00.
    p.creationTime = timeStamp ? NowFileTime() : 116444736000000000ULL;
    if (number != PTFILE_UNSET) {
        layer.lastPtNumber = number;
        layer.nextPtNumber = number + 1;
    }
    if (!description.IsEmpty()) p.descIndex = AppendDescription(layer, description);
    else layer.lastDescriptor = WString();
    CGeoPoint copy(point);
    if (flags & ptfile_WGS84) {
        geo_llh llh{};
        copy.GetWGS84(llh);
        p.position = {llh.latitude, llh.longitude, llh.height};
    } else if (flags & (ptfile_Grid | ptfile_HVD)) {
        copy.GetGrid(p.position);
    }
    const uint32_t index = AppendPoint(l, p);
    if (flags & ptfile_Selected) {
        selection.layers.push_back(l);
        selection.points.push_back(index);
    }
    modified = 1;
    return 1;
}

int CPointFile::AddNEZ(const geo_nee& position, uint16_t l, uint32_t flags, uint8_t colorIdx) {
    if (l >= numberOfLayers) return 0;
    Guard guard(lock);
    ptfile_Point p;
    p.flags = (flags & ~uint32_t(ptfile_Grid | ptfile_HVD | ptfile_WGS84)) | ptfile_Grid;
    p.colorIdx = colorIdx;
    p.creationTime = NowFileTime();
    p.position = position;
    AppendPoint(l, p);
    modified = 1;
    return 1;
}

int CPointFile::SetPoint(uint16_t l, uint32_t index, int number, const WString& description,
                         const CGeoPoint& position, uint32_t flags, uint8_t colorIdx) {
    if (l >= numberOfLayers || index >= layers[l].points.size()) return 0;
    Guard guard(lock);
    ptfile_Layer& layer = layers[l];
    ptfile_Point& p = layer.points[index];
    p.number = number;
    if (description.IsEmpty()) {
        p.descIndex = PTFILE_UNSET;
    } else if (p.descIndex == PTFILE_UNSET ||
               layer.descriptions[size_t(p.descIndex)].CompareNoCase(Cut(description).c_str()) != 0) {
        layer.descriptions.push_back(Cut(description));
        p.descIndex = static_cast<int>(layer.descriptions.size()) - 1;
    }
    layer.lastDescriptor = Cut(description);
    if (flags & ptfile_Grid) {
        CGeoPoint copy(position);
        copy.GetGrid(p.position);
    }
    p.flags = flags & ~uint32_t(ptfile_Attribute);
    if (p.number != PTFILE_UNSET || p.descIndex != PTFILE_UNSET) p.flags |= ptfile_Attribute;
    p.colorIdx = colorIdx;
    if (p.listIndex != PTLIST_NOT_LISTED) roster->Remove(p.listIndex);
    if ((layer.state & ptfile_LayerVisible) && !(p.flags & ptfile_Deleted)) roster->AddPoint(l, index);
    modified = 1;
    return 1;
}

const wchar_t* CPointFile::PointName(uint16_t l, uint32_t p) {
    const int number = layers[l].points[p].number;
    if (number == PTFILE_UNSET) return kEmpty;
    _int2tchar(number, nameBuffer, 32, 10);
    return nameBuffer;
}

const wchar_t* CPointFile::PointDescription(uint16_t l, uint32_t p) const {
    const int d = layers[l].points[p].descIndex;
    if (d == PTFILE_UNSET || d < 0 || size_t(d) >= layers[l].descriptions.size()) return kEmpty;
    return layers[l].descriptions[size_t(d)].c_str();
}

void CPointFile::PointSetColorIdx(uint16_t l, uint32_t p, uint8_t index) {
    layers[l].points[p].colorIdx = index;
    layers[l].points[p].flags |= ptfile_ColorSet;
}

unsigned long CPointFile::PointColor(uint16_t l, uint32_t p) const {
    const ptfile_Point& point = layers[l].points[p];
    return palette[(point.flags & ptfile_ColorSet) ? point.colorIdx : layers[l].colorIdx];
}

uint32_t CPointFile::NumberOfPoints(uint16_t l, int all) const {
    const auto& points = layers[l].points;
    if (all) return static_cast<uint32_t>(points.size());
    return static_cast<uint32_t>(
        std::count_if(points.begin(), points.end(), [](const ptfile_Point& p) { return !(p.flags & ptfile_Deleted); }));
}

uint32_t CPointFile::TotalNumberOfPoints() const {
    uint32_t total = 0;
    for (uint16_t l = 0; l < numberOfLayers; ++l) total += static_cast<uint32_t>(layers[l].points.size());
    return total;
}

double CPointFile::MinEasting(uint16_t l) const { return layers[l].index ? layers[l].index->MinEasting() : GEO_NULL; }
double CPointFile::MaxEasting(uint16_t l) const { return layers[l].index ? layers[l].index->MaxEasting() : GEO_NULL; }
double CPointFile::MinNorthing(uint16_t l) const { return layers[l].index ? layers[l].index->MinNorthing() : GEO_NULL; }
double CPointFile::MaxNorthing(uint16_t l) const { return layers[l].index ? layers[l].index->MaxNorthing() : GEO_NULL; }

uint32_t CPointFile::FindClosestPoint(uint16_t l, const geo_nee& position, double radius, geoqt_Filter filter,
                                      void* data, int flag) {
    Guard guard(lock);
    if (!layers[l].index) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(layers[l].index->FindClosest(position, radius, filter, data, flag));
}

void CPointFile::Unlist(uint16_t l, uint32_t p) {
    const int at = layers[l].points[p].listIndex;
    if (at != PTLIST_NOT_LISTED) roster->Remove(at);
}

void CPointFile::DeletePoint(uint16_t l, uint32_t p) {
    if (l >= numberOfLayers || p >= layers[l].points.size()) return;
    Guard guard(lock);
    layers[l].points[p].flags |= ptfile_Deleted;
    if (layers[l].points[p].flags & ptfile_Selected) DeselectPoint(l, p);
    Unlist(l, p);
}

void CPointFile::DeleteSelectedPoints() {
    Guard guard(lock);
    for (size_t i = 0; i < selection.points.size(); ++i) {
        const uint16_t l = selection.layers[i];
        const uint32_t p = selection.points[i];
        ptfile_Point& point = layers[l].points[p];
        point.flags = (point.flags & ~uint32_t(ptfile_Selected)) | ptfile_Deleted;
        Unlist(l, p);
    }
    selection = {};
    modified = 1;
}

void CPointFile::PurgeDeletedPoints() {
    Guard guard(lock);
    // Point indices after a purged point move: a kept selection would name other points,
    // so it goes before anything moves.
    for (uint16_t l = 0; l < numberOfLayers; ++l)
        if (std::any_of(layers[l].points.begin(), layers[l].points.end(),
                        [](const ptfile_Point& p) { return (p.flags & ptfile_Deleted) != 0; })) {
            ClearSelection();
            break;
        }
    for (uint16_t l = 0; l < numberOfLayers; ++l) {
        auto& points = layers[l].points;
        const size_t before = points.size();
        points.erase(std::remove_if(points.begin(), points.end(),
                                    [](const ptfile_Point& p) { return (p.flags & ptfile_Deleted) != 0; }),
                     points.end());
        if (points.size() == before) continue;
        RebuildIndex(l);
        modified = 1;
    }
    if (modified) RebuildSortedPtroster();
}

void CPointFile::DeleteLayer(uint16_t l) {
    if (l >= numberOfLayers) return;
    ClearSelection();
    Guard guard(lock);
    for (uint16_t k = l; k + 1 < numberOfLayers; ++k) {
        layers[k] = std::move(layers[k + 1]);
        layers[k].owner = this;
        if (layers[k].index) layers[k].index->UpdateCallerData(&layers[k]);
    }
    NewLayerSlot(static_cast<uint16_t>(numberOfLayers - 1));
    --numberOfLayers;
    if (defaultLayer == l) defaultLayer = 0;
    RebuildSortedPtroster();
    modified = 1;
}

void CPointFile::SelectPoint(uint16_t l, uint32_t p) {
    if (l >= numberOfLayers || p >= layers[l].points.size() || (layers[l].points[p].flags & ptfile_Selected)) return;
    layers[l].points[p].flags |= ptfile_Selected;
    selection.layers.push_back(l);
    selection.points.push_back(p);
}

void CPointFile::DeselectPoint(uint16_t l, uint32_t p) {
    if (l >= numberOfLayers || p >= layers[l].points.size()) return;
    layers[l].points[p].flags &= ~uint32_t(ptfile_Selected);
    for (size_t i = 0; i < selection.points.size(); ++i)
        if (selection.layers[i] == l && selection.points[i] == p) {
            selection.layers.erase(selection.layers.begin() + static_cast<std::ptrdiff_t>(i));
            selection.points.erase(selection.points.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void CPointFile::ClearSelection() {
    for (size_t i = 0; i < selection.points.size(); ++i) {
        const uint16_t l = selection.layers[i];
        const uint32_t p = selection.points[i];
        if (l < numberOfLayers && p < layers[l].points.size()) layers[l].points[p].flags &= ~uint32_t(ptfile_Selected);
    }
    selection = {};
}

void CPointFile::SelectAllVisible(void*) {
    ClearSelection();
    for (uint16_t l = 0; l < numberOfLayers; ++l) {
        if (!(layers[l].state & ptfile_LayerVisible)) continue;
        for (uint32_t p = 0; p < layers[l].points.size(); ++p)
            if (!(layers[l].points[p].flags & ptfile_Deleted)) SelectPoint(l, p);
    }
}

void CPointFile::HideSelectedLayers() {
    Guard guard(lock);
    for (size_t i = 0; i < selection.points.size(); ++i) {
        layers[selection.layers[i]].state &= ~uint16_t(ptfile_LayerVisible);
        layers[selection.layers[i]].points[selection.points[i]].flags &= ~uint32_t(ptfile_Selected);
    }
    selection = {};
    RebuildSortedPtroster();
    modified = 1;
}

void CPointFile::RebuildSortedPtroster() {
    roster->RemoveAll();
    for (uint16_t l = 0; l < numberOfLayers; ++l) {
        for (auto& point : layers[l].points) point.listIndex = PTLIST_NOT_LISTED;
        if (!(layers[l].state & ptfile_LayerVisible)) continue;
        for (uint32_t p = 0; p < layers[l].points.size(); ++p)
            if (!(layers[l].points[p].flags & ptfile_Deleted)) roster->AddPoint(l, p);
    }
}

static int VisibleLayer(unsigned long, void* data) {
    return (static_cast<const ptfile_Layer*>(data)->state & ptfile_LayerVisible) ? 1 : 0;
}

void CPointFile::SelectVisiblePointsWithinPoly(const geo_nee* vertices, int count, int stopAfterFirst, int toggle) {
    if (!vertices || count < 1) return;
    geo_nee low{1e308, 1e308, 0.0}, high{-1e308, -1e308, 0.0};
    for (int i = 0; i < count; ++i) {
        low.north = std::min(low.north, vertices[i].north);
        low.east = std::min(low.east, vertices[i].east);
        high.north = std::max(high.north, vertices[i].north);
        high.east = std::max(high.east, vertices[i].east);
    }
    for (uint16_t l = 0; l < numberOfLayers; ++l) {
        if (!layers[l].index) continue;
        zul_templ::CZulArray<unsigned long> found;
        layers[l].index->FindAll(low, high, &VisibleLayer, &layers[l], found);
        for (int k = 0; k < found.GetSize(); ++k) {
            const uint32_t p = static_cast<uint32_t>(found[k]);
            if (p >= layers[l].points.size()) continue;
            const ptfile_Point& point = layers[l].points[p];
            const bool selected = (point.flags & ptfile_Selected) != 0;
            if ((point.flags & ptfile_Deleted) || (selected && !toggle)) continue;
            if (!geo_point_in_poly(count, vertices, &point.position)) continue;
            if (toggle && selected) DeselectPoint(l, p);
            else SelectPoint(l, p);
            if (stopAfterFirst) return;
        }
    }
}

void CPointFile::SelectVisiblePoint(const geo_nee& at, double d) {
    const geo_nee square[4] = {{at.north + d, at.east - d, 0.0},
                               {at.north + d, at.east + d, 0.0},
                               {at.north - d, at.east + d, 0.0},
                               {at.north - d, at.east - d, 0.0}};
    SelectVisiblePointsWithinPoly(square, 4, 1, 1);
}

void CPointFile::TransformSelected(CGeo7PTrans& transformation, CGeoProgressCtrl* progress) {
    Guard guard(lock);
    if (progress) progress->SetPos(0);
    const size_t n = selection.points.size();
    for (size_t i = 0; i < n; ++i) {
        const uint16_t l = selection.layers[i];
        ptfile_Point& point = layers[l].points[selection.points[i]];
        CGeoPoint position(point.position);
        const double before = point.position.elevation;
        position.GridTransform(transformation);
        position.GetGrid(point.position);
        if ((layers[l].state & ptfile_LayerSurfaceCut) && point.surfaceCut != GEO_NULL)
            point.surfaceCut += point.position.elevation - before;
        if (progress) progress->SetPos(static_cast<int>(i * 100 / n));
    }
    for (uint16_t l = 0; l < numberOfLayers; ++l) RebuildIndex(l);
    modified = 1;
}

int CPointFile::CopySelectedPoints(const CPointFile& source, CGeoProgressCtrl*) {
    Guard guard(lock);
    for (size_t i = 0; i < source.selection.points.size(); ++i) {
        const ptfile_Layer& from = source.layers[source.selection.layers[i]];
        uint16_t l = NamedLayerIndex(from.name);
        if (l == PTFILE_NO_LAYER) l = CreateNewLayer(from.name, from.colorIdx, PTFILE_UNSET, nullptr, 1);
        if (l == PTFILE_NO_LAYER) continue;
        ptfile_Layer& to = layers[l];
        const ptfile_Point& original = from.points[source.selection.points[i]];
        ptfile_Point p = original;
        p.flags &= ~uint32_t(ptfile_Selected);
        p.display = -1;
        p.listIndex = PTLIST_NOT_LISTED;
        p.descIndex = PTFILE_UNSET;
        if (p.number != PTFILE_UNSET) {
            to.lastPtNumber = p.number;
            to.nextPtNumber = p.number + 1;
            p.flags |= ptfile_Attribute;
        }
        if (original.descIndex != PTFILE_UNSET && size_t(original.descIndex) < from.descriptions.size())
            p.descIndex = AppendDescription(to, from.descriptions[size_t(original.descIndex)]);
        EnsureIndex(l);
        to.points.push_back(p);
        to.index->AddPoints(static_cast<unsigned long>(to.points.size() - 1), 1);
    }
    RebuildSortedPtroster();
    modified = 1;
    return 1;
}
