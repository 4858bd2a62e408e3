// The point file model: up to 400 named layers of numbered, described points, each layer
// with its description table, numbering state, colour, symbol and spatial index; and the
// PT3 file it reads and writes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "tarvogeom/files/CPtroster.h"
#include "tarvogeom/files/mc_file.h"
#include "tarvogeom/geom/CGeoPoint.h"
#include "tarvogeom/index/CGeoQuadTree.h"
#include "tarvogeom/index/ColorPalette.h"

enum ptfile_Error : int { ptfile_ErrorNone = 0, ptfile_ErrorRead = 1, ptfile_ErrorCreate = 2, ptfile_ErrorMemory = 3 };

inline constexpr uint16_t PTFILE_MAX_LAYERS = 400;
inline constexpr uint16_t PTFILE_NO_LAYER = 0xFFFF;
inline constexpr int PTFILE_UNSET = 0x7FFFFFFF;
inline constexpr int PTFILE_TEXT_CHARS = 64;

// Point flags.
enum : uint32_t {
    ptfile_Grid = 0x01,
    ptfile_HVD = 0x02,
    ptfile_WGS84 = 0x04,
    ptfile_Attribute = 0x08,
    ptfile_Deleted = 0x20,
    ptfile_Selected = 0x40,
    ptfile_ColorSet = 0x100,
};
// Layer state bits.
enum : uint16_t { ptfile_LayerVisible = 0x01, ptfile_LayerNumbering = 0x02, ptfile_LayerSurfaceCut = 0x20 };

struct ptfile_Point {
    int number = PTFILE_UNSET;
    int descIndex = PTFILE_UNSET;
    geo_nee position{GEO_NULL, GEO_NULL, GEO_NULL};
    int16_t display = -1;
    uint32_t flags = 0;
    knl01rt_filetime creationTime = 0;
    int listIndex = PTLIST_NOT_LISTED;
    double surfaceCut = 0.0;
    uint8_t colorIdx = 0;
};

class CPointFile;
class CGeo7PTrans;
class CGeoProgressCtrl;

struct ptfile_Layer {
    zul_text::CZulStringT<wchar_t> name;
    int nextPtNumber = PTFILE_UNSET;
    int lastPtNumber = PTFILE_UNSET;
    zul_text::CZulStringT<wchar_t> lastDescriptor;
    uint8_t colorIdx = 0;
    uint16_t state = 0;
    uint16_t symbol[16] = {};
    std::unique_ptr<CGeoQuadTree> index;
    CPointFile* owner = nullptr;
    double refEasting = 0.0;
    double refNorthing = 0.0;
    std::vector<ptfile_Point> points;
    std::vector<zul_text::CZulStringT<wchar_t>> descriptions;
};

struct ptfile_Selection {
    std::vector<uint16_t> layers;
    std::vector<uint32_t> points;
};

struct ptfile_LayerData {
    zul_text::CZulStringT<wchar_t> name;
    unsigned long color = 0;
    uint16_t state = 0;
};

class CPointFile {
public:
    TARVOGEOM_HEAP_OPERATORS

    CPointFile();
    // Remembers the last file under the key's "Last used" value and reads it back.
    explicit CPointFile(const zul_text::CZulStringT<wchar_t>& regKey);
    CPointFile(const CPointFile& other);
    CPointFile& operator=(const CPointFile& other);
    virtual ~CPointFile();

    // Files.
    int Write(const wchar_t* path, ptfile_Error* error);
    int Read(const wchar_t* path, ptfile_Error* error);
    // The reader on a file image; what Read and the fuzz target use.
    int ReadImage(const uint8_t* data, size_t size, ptfile_Error* error);

    const zul_text::CZulStringT<wchar_t>& Name() const { return name; }
    const zul_text::CZulStringT<wchar_t>& FilePath() const { return filePath; }
    void SetName(const zul_text::CZulStringT<wchar_t>& text) { name = text; }
    void SetRegKey(const zul_text::CZulStringT<wchar_t>& key) { regKey = key; }
    void ResetFilePath() { filePath = zul_text::CZulStringT<wchar_t>(); }
    void StartAtomicQuery() { lock.lock(); }
    void EndAtomicQuery() { lock.unlock(); }
    void Reset();

    // Layers.
    uint16_t NumberOfLayers() const { return numberOfLayers; }
    uint16_t CreateNewLayer(const zul_text::CZulStringT<wchar_t>& layerName, uint8_t colorIdx, int nextPtNumber,
                            const wchar_t* lastDescriptor, uint16_t state);
    uint16_t CreateNewLayerRGB(const zul_text::CZulStringT<wchar_t>& layerName, unsigned long color, int nextPtNumber,
                               const wchar_t* lastDescriptor, uint16_t state);
    uint16_t NamedLayerIndex(const zul_text::CZulStringT<wchar_t>& layerName);
    const zul_text::CZulStringT<wchar_t>& LayerName(uint16_t l) const { return layers[l].name; }
    void SetLayerName(uint16_t l, const zul_text::CZulStringT<wchar_t>& text);
    uint16_t LayerState(uint16_t l) const { return layers[l].state; }
    void SetLayerState(uint16_t l, uint16_t state) { layers[l].state = state; }
    uint8_t LayerColorIdx(uint16_t l) const { return layers[l].colorIdx; }
    void SetLayerColor(uint16_t l, uint8_t index) { layers[l].colorIdx = index; }
    uint8_t SetLayerColorRGB(uint16_t l, unsigned long color);
    unsigned long LayerColor(uint16_t l) const { return palette[layers[l].colorIdx]; }
    void SetNextPtNumber(uint16_t l, int n) { layers[l].nextPtNumber = n; }
    int NextPtNumber(uint16_t l) const { return l < numberOfLayers ? layers[l].nextPtNumber : 0; }
    int LastPtNumber(uint16_t l) const { return layers[l].lastPtNumber; }
    const wchar_t* LastPtDescriptor(uint16_t l) const;
    void SetDefaultLayer(uint16_t l) { defaultLayer = l; }
    uint16_t DefaultLayer() const { return defaultLayer; }
    void SetSymbol(uint16_t l, const uint16_t (&rows)[16]);
    int SymbolPixel(uint16_t l, int y, int x) const;
    double LayerRefEasting(uint16_t l) const { return layers[l].refEasting; }
    double LayerRefNorthing(uint16_t l) const { return layers[l].refNorthing; }
    size_t NumberOfDescriptions(uint16_t l) const { return layers[l].descriptions.size(); }
    void DeleteLayer(uint16_t l);

    // Points.
    int AddPoint(int number, const zul_text::CZulStringT<wchar_t>& description, const CGeoPoint& point, uint16_t layer,
                 uint32_t flags, uint64_t timeStamp, uint8_t colorIdx);
    int AddNEZ(const geo_nee& position, uint16_t layer, uint32_t flags, uint8_t colorIdx);
    int SetPoint(uint16_t layer, uint32_t point, int number, const zul_text::CZulStringT<wchar_t>& description,
                 const CGeoPoint& position, uint32_t flags, uint8_t colorIdx);
    const wchar_t* PointName(uint16_t l, uint32_t p);
    const wchar_t* PointDescription(uint16_t l, uint32_t p) const;
    int PointNumber(uint16_t l, uint32_t p) const { return layers[l].points[p].number; }
    const geo_nee& PointNEZ(uint16_t l, uint32_t p) const { return layers[l].points[p].position; }
    uint32_t PointFlags(uint16_t l, uint32_t p) const { return layers[l].points[p].flags; }
    knl01rt_filetime PointCreationTime(uint16_t l, uint32_t p) const { return layers[l].points[p].creationTime; }
    int PtrosterIndex(uint16_t l, uint32_t p) const { return layers[l].points[p].listIndex; }
    uint8_t PointColorIdx(uint16_t l, uint32_t p) const { return layers[l].points[p].colorIdx; }
    int PointIsColorSet(uint16_t l, uint32_t p) const { return (layers[l].points[p].flags & ptfile_ColorSet) != 0; }
    void PointSetColorIdx(uint16_t l, uint32_t p, uint8_t index);
    void PointClearColor(uint16_t l, uint32_t p) { layers[l].points[p].flags &= ~uint32_t(ptfile_ColorSet); }
    unsigned long PointColor(uint16_t l, uint32_t p) const;
    double PointSurfaceCut(uint16_t l, uint32_t p) const { return layers[l].points[p].surfaceCut; }
    uint32_t NumberOfPoints(uint16_t l, int all) const;
    uint32_t TotalNumberOfPoints() const;
    uint32_t TotalNumberSelectedPoints() const { return static_cast<uint32_t>(selection.points.size()); }
    double MinEasting(uint16_t l) const;
    double MaxEasting(uint16_t l) const;
    double MinNorthing(uint16_t l) const;
    double MaxNorthing(uint16_t l) const;
    uint32_t FindClosestPoint(uint16_t l, const geo_nee& position, double radius, geoqt_Filter filter, void* data,
                              int flag);

    void DeletePoint(uint16_t l, uint32_t p);
    void DeleteSelectedPoints();
    void PurgeDeletedPoints();

    // Selection.
    void SelectPoint(uint16_t l, uint32_t p);
    void DeselectPoint(uint16_t l, uint32_t p);
    void ClearSelection();
    void SelectAllVisible(void* progress);
    void HideSelectedLayers();
    const ptfile_Selection* Selection() const { return &selection; }
    // Visible, non-deleted points inside the polygon; toggle deselects selected ones.
    void SelectVisiblePointsWithinPoly(const geo_nee* vertices, int count, int stopAfterFirst, int toggle);
    // A tap: toggles the selection of one visible point within d of the position.
    void SelectVisiblePoint(const geo_nee& position, double d);

    // Moves the selected points; surface cuts of layers with state bit 5 follow the height.
    void TransformSelected(CGeo7PTrans& transformation, CGeoProgressCtrl* progress);
    // Copies the source's selected points into layers of the same names here.
    int CopySelectedPoints(const CPointFile& source, CGeoProgressCtrl* progress);

    void SetModifiedFlag(int flag) { modified = flag; }
    int IsModified() const { return modified; }
    CPtroster* SortedList() { return roster.get(); }
    void RebuildSortedPtroster();
    const ColorPalette& Palette() const { return palette; }

private:
    friend struct ptfile_Access;
    void Init();
    void CopyFrom(const CPointFile& other);
    ptfile_Layer& NewLayerSlot(uint16_t l);
    void EnsureIndex(uint16_t l);
    // Appends, indexes and lists a point of a visible layer; its index.
    uint32_t AppendPoint(uint16_t l, const ptfile_Point& p);
    void RebuildIndex(uint16_t l);
    int AppendDescription(ptfile_Layer& layer, const zul_text::CZulStringT<wchar_t>& description);
    void Unlist(uint16_t l, uint32_t p);
    void RememberFile();
    int ReadImageUnlocked(const uint8_t* data, size_t size, ptfile_Error* error);

    std::unique_ptr<ptfile_Layer[]> layers;
    uint16_t numberOfLayers = 0;
    uint16_t defaultLayer = 0;
    std::unique_ptr<CPtroster> roster;
    wchar_t nameBuffer[33] = {};
    zul_text::CZulStringT<wchar_t> name, filePath, regKey;
    ptfile_Selection selection;
    std::recursive_mutex lock;
    int modified = 0;
    ColorPalette palette;
};

// The internal name of a PT3 file (at most 32 characters) into a buffer of 33 units;
// 1, or 0 with the buffer untouched.
int ptfile_GetInternalName(const wchar_t* path, wchar_t* name);
// The layers of a PT3 file without its points.
int ptfile_GetLayerData(const wchar_t* path, std::vector<ptfile_LayerData>& layers);
