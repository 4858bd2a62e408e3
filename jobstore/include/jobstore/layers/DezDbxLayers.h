// The job's layers: their display order, plot styles, switches and avoidance settings, the
// objects listed on each layer, background images and the surface-to-layer index.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "baseutil/zul_string.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/points/PointEdits.h"

class VeltraJob;
class CDezDbxLine;
class CDezDbxLines;
class CDbx_PointSf_rwdc;
namespace Jox {
class CPointCache;
class CCachedPoint;
class CRoad;
} // namespace Jox
namespace zul::csx {
class CUserCoords;
class CCs;
} // namespace zul::csx
struct TCoords;

struct TLayerAvoidance {
    double proximity = 0.0;
    int32_t mode = 0; // 0: no avoidance
    int32_t surfaceMode = 0;
    friend bool operator==(const TLayerAvoidance& a, const TLayerAvoidance& b) {
        if (a.mode == 0 && b.mode == 0) return true;
        return a.mode == b.mode && a.proximity == b.proximity && a.surfaceMode == b.surfaceMode;
    }
};

struct TLayerData {
    zul_text::CZulString name;
    zul_text::CZulString description;
    TPlotStyle plotStyle;
    TLayerAvoidance avoidance;
    bool switchedOn = true;

    TLayerData() = default;
    TLayerData(const TLayerData& other) { *this = other; }
    // Settings without avoidance are copied as all zero.
    TLayerData& operator=(const TLayerData& other);
    friend bool operator==(const TLayerData& a, const TLayerData& b);
};

// One point of the layer with one of its codes (none for a point without codes).
struct TLayerPointEntry {
    int pointId = 0;
    const Jox::CCodeDef* code = nullptr;
    std::shared_ptr<Jox::CCachedPoint> point; // from the point cache; its coordinates widen the boxes
};

struct TLayerBox {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void add(double x, double y);
    void add(const TLayerBox& other);
};

struct TLayerRecord {
    TLayerRecord(int id, double order, const TLayerData& data);
    TLayerRecord(const TLayerRecord&) = delete;
    TLayerRecord& operator=(const TLayerRecord&) = delete;

    int id;
    double order;
    TLayerData data;
    std::vector<TLayerPointEntry> points; // by point id
    std::vector<CDezDbxLine*> lines;      // by line id
    std::vector<int> roads;               // road ids, ascending
    std::vector<std::pair<int, zul_text::CZulString>> backgroundImages; // by keyImage
    bool firstExtentValid = false, secondExtentValid = false;
    bool firstExtentOption = false, secondExtentOption = false;
    bool importedVisible = true;
    TLayerBox firstExtent, secondExtent, firstImageExtent, secondImageExtent;
};

// What a layer extent takes in; all of it when none are given.
struct TLayerExtentOptions {
    bool points = true;
    bool withKind7 = true; // the points' option: points of kind 7 count
    bool lines = true;
    bool roads = true;
    bool roadEnds = true; // the outermost template line of each side of a road
};

zul_text::CZulString GetDefaultLayerName();
bool ValidateLayerName(const TLayerData& data, TLayerData* out);
bool IsValidLayerData(const TLayerData& data);
int CountAreaLinesOnLayer(int layerId, VeltraJob* job);

// Layers in memory; the persistence comes with CDezDbxLayers.
class CLayersBase : public ICodeLayerSource, public IPointChangeSink {
public:
    explicit CLayersBase(VeltraJob* job) : m_job(job) {}
    CLayersBase(const CLayersBase&) = delete;
    CLayersBase& operator=(const CLayersBase&) = delete;
    ~CLayersBase() override;

    // ICodeLayerSource
    int addLayer(const TLayerData& data) override { return addLayerAtTop(data); }
    int findLayerId(const TLayerData& data) override { return getLayerIdByName(data); }
    bool getLayer(int layerId, TLayerData& out) override { return getLayerData(out, layerId); }
    void onCodeLayerChanged(int codeId, int newLayerId, int oldLayerId) override {
        repopulateLayers(codeId, newLayerId, oldLayerId);
    }

    virtual int addLayerAtTop(const TLayerData& data);
    virtual int getLayerIdByName(const TLayerData& data);
    virtual bool getLayerData(TLayerData& out, int id);
    virtual void repopulateLayers(int codeId, int newLayerId, int oldLayerId);
    virtual bool isLoaded() const { return m_defaultLayerId != 0; }
    virtual bool swapLayerOrder(int a, int b);
    virtual bool moveLayerTo(int position, int newPosition);
    virtual bool renameLayer(int position, const TLayerData& data);
    virtual bool addLayer(const TLayerData& data, int position, int* outPosition);
    virtual bool deleteLayer(int position);
    virtual bool load(int, int) { return true; }

    void assertLoaded();
    int findLayerIndex(int id) const;
    int getLayerOrderIndex(int id);
    int findLayerByName(const zul_text::CZulString& name) const;
    TLayerRecord* getLayerAt(int position) const;
    TLayerRecord* findLayerRecord(int id);
    int indexOfRecord(const TLayerRecord* record) const;
    int getLayerCount() const { return static_cast<int>(m_byOrder.size()); }
    int getDefaultLayerId() const { return m_defaultLayerId; }
    double orderValueForPosition(int position);
    // The cache once the rows and the cache are loaded; empty otherwise.
    std::shared_ptr<Jox::CPointCache> getPointCache();
    // The cache held now, without loading anything.
    const std::shared_ptr<Jox::CPointCache>& heldPointCache() const { return m_pointCache; }
    // Holds the cache and lists its points on their layers; false for an empty pointer.
    bool installPointCache(const std::shared_ptr<Jox::CPointCache>& cache);
    void internal_RepopulateLayersFromPointCache();
    // Extent of the layer's points in the plane (first) or map (second) coordinates; with
    // `withKind7` false the points of kind 7 are left out. Points of kind 18 never count.
    TLayerBox getPointExtent(TLayerRecord& layer, bool second, bool withKind7);
    // Conversions into and out of the cache's plane (first) and map (second) coordinates;
    // false without a loaded cache or when the conversion fails.
    // Extent of everything the options take in on the layer, in the plane (first) or map
    // (second) coordinates: the imported images when shown, the points, lines and roads.
    void getLayerExtent(TLayerRecord& layer, TLayerBox& out, const TLayerExtentOptions* options = nullptr);
    void getLayerExtent2(TLayerRecord& layer, TLayerBox& out, const TLayerExtentOptions* options = nullptr);
    // The point's mark colour and style as drawn: its own, else its code's, else the layer's.
    bool getPointPlotStyle(const TLayerRecord& layer, std::pair<int, int>& out, int entryIndex) const;
    bool getPointPlotStyle(const TLayerRecord& layer, std::pair<int, int>& out, const Jox::CCachedPoint& point) const;
    // Recomputes the working coordinates of every cached point from the job; true without a cache.
    virtual bool recomputePointCoords() { return true; }
    bool convertToFirstSystem(const zul::csx::CUserCoords& coords, TCoords& out);
    bool convertToSecondSystem(const zul::csx::CUserCoords& coords, TCoords& out);
    bool convertFromFirstSystem(TCoords& out, const zul::csx::CCs& target, const TCoords& coords);
    bool convertFromSecondSystem(TCoords& out, const zul::csx::CCs& target, const TCoords& coords);

    // Point listener: the point stores tell the layers what changed.
    virtual void onPointLayerChanged(int pointId, int newLayerId, int oldLayerId);
    void onPointAdded(const std::shared_ptr<Jox::CCachedPoint>& point) override;
    virtual void onPointReloaded(const std::shared_ptr<Jox::CCachedPoint>& point) { onPointAdded(point); }
    virtual void onPointCoordsChanged(int pointId, const zul::csx::CUserCoords& coords);
    virtual void onPointRenamed(int pointId, const zul_text::CZulString& name);
    virtual void onPointPlotAttrsChanged(int pointId, const std::pair<int, int>* attrs);
    virtual void onPointKindChanged(int pointId, int kind, int typeFlags);
    void onPointDeleted(int pointId) override;
    virtual void onPointSaved(const CDbx_PointSf_rwdc& row);

    // IPointChangeSink: the point stores' own names for the same notifications.
    void onLayerChanged(int pointId, int newLayerId, int oldLayerId) override {
        onPointLayerChanged(pointId, newLayerId, oldLayerId);
    }
    void onPointRestored(const std::shared_ptr<Jox::CCachedPoint>& point) override { onPointReloaded(point); }
    void onCoordsChanged(int pointId, const zul::csx::CUserCoords& coords) override {
        onPointCoordsChanged(pointId, coords);
    }
    void onNameChanged(int pointId, const zul_text::CZulString& name) override { onPointRenamed(pointId, name); }
    void onPlotAttrsChanged(int pointId, const std::pair<int, int>* attrs) override {
        onPointPlotAttrsChanged(pointId, attrs);
    }
    void onTypeChanged(int pointId, int stationType, int typeFlags) override {
        onPointKindChanged(pointId, stationType, typeFlags);
    }

    // Point-code listener: the codes of a point changed.
    void onCodeRemovedFromPoint(const std::shared_ptr<Jox::CCachedPoint>& point, const Jox::CCodeDef* code);
    void onCodeAddedToPoint(const std::shared_ptr<Jox::CCachedPoint>& point, const Jox::CCodeDef* code);
    void onPointCodesRemoved(int pointId);
    void onPointRelisted(int pointId);
    // Gives the point exactly these codes in the cache and lists it again.
    void relistPointWithCodes(int pointId, const std::vector<const Jox::CCodeDef*>& codes);

    // Point entries of a layer, kept by point id.
    bool addPointEntry(TLayerRecord& layer, const TLayerPointEntry& entry);
    void removePointFromLayer(TLayerRecord& layer, int pointId);
    // Drops those of the point's entries in the layer that `which` picks; whether any went.
    bool erasePointEntries(TLayerRecord& layer, int pointId, const std::function<bool(const TLayerPointEntry&)>& which);
    int indexOfPoint(const TLayerRecord& layer, int pointId) const;
    int countPointEntries(const TLayerRecord& layer, int start, int pointId) const;
    void clearLayerPoints();
    int indexOfLine(const TLayerRecord& layer, int lineId) const;

    // Line listener.
    void onLineLayerChanged(int lineId, int newLayerId, int oldLayerId);
    void onLineAdded(CDezDbxLine* line);
    void onLineRemoved(CDezDbxLine* line);

    // Road listener; the lists hold road ids.
    void onRoadLayerChanged(int roadId, int newLayerId, int oldLayerId);
    void onRoadAdded(const Jox::CRoad* road);
    void onRoadRemoved(const Jox::CRoad* road);
    int indexOfRoad(const TLayerRecord& layer, int roadId) const;

    // Surface levels and background images.
    int getSurfaceLayer(const zul_text::CZulString& surfaceName) const;
    bool setSurfaceLayer(const zul_text::CZulString& surfaceName, int layerId);
    bool renameSurfaceLevel(const zul_text::CZulString& oldName, const zul_text::CZulString& newName);
    bool attachBackgroundImage(int position, const zul_text::CZulString& fileName);
    bool detachBackgroundImage(int position, int imageIndex);
    // Imported background drawings whose files were not found, until they are reported.
    std::vector<zul_text::CZulString>& missingBackgroundDrawings() { return m_missingDrawings; }
    virtual int addBackgroundImage(int position, const zul_text::CZulString& fileName) = 0;
    virtual bool deleteBackgroundImage(int, int) { return true; }

protected:
    // A point of the cache changed; the database-backed store tells an open transaction.
    virtual void notePointChanged(int) {}
    virtual void onCachedPointChanged(int) {}
    // The layer of a layer id (0 the default layer); null when the store has none such.
    TLayerRecord* layerOrDefault(int layerId);
    void extentOf(TLayerRecord& layer, TLayerBox& out, const TLayerExtentOptions* options, bool second);
    void removePointEverywhere(int pointId);
    virtual void saveLayerOrder(TLayerRecord&) {}
    virtual void saveLayer(int) {}
    virtual int insertLayerRow(const TLayerData&, double) { return 0; }
    virtual bool deleteLayerRow(int id) = 0;
    // Writes both order values at once; memory is swapped only when this succeeds.
    virtual bool writeOrderSwap(TLayerRecord&, double, TLayerRecord&, double) { return true; }
    // Gives every layer the order value of its position; false leaves memory unchanged.
    virtual bool writeRenumbered(const std::vector<double>&) { return true; }
    virtual bool loadPointCache() { return true; }
    virtual bool loadLayerRows() { return true; }
    virtual bool writeSurfaceLevel(const zul_text::CZulString&, int, bool) { return true; }
    virtual bool deleteSurfaceLevel(const zul_text::CZulString&) { return true; }
    virtual bool renameSurfaceLevelRow(const zul_text::CZulString&, const zul_text::CZulString&) { return true; }

    int insertLayerRecord(int id, double order, const TLayerData& data);
    int insertByOrder(TLayerRecord* record);
    bool ensureDefaultLayer();
    void clear();
    void renumberOrder();
    void dropSurfaceLevelsOfLayer(int layerId);
    bool addBackgroundImageEntry(TLayerRecord& layer, int key, const zul_text::CZulString& fileName);

    int m_defaultLayerId = 0;
    std::vector<TLayerRecord*> m_byOrder;
    std::vector<std::unique_ptr<TLayerRecord>> m_byId;
    std::shared_ptr<Jox::CPointCache> m_pointCache;
    VeltraJob* m_job;
    std::map<zul_text::CZulString, int> m_surfaceLevels; // surface name -> layer id
    std::vector<zul_text::CZulString> m_missingDrawings;
};

// The job's point cache with every pending load stage run (points, coordinates, plot values,
// codes of points); empty when the job is not open or a stage fails.
std::shared_ptr<Jox::CPointCache> LoadJobPointCache(VeltraJob* job);

// Returns the id of the same layer in the target source, adding it there when absent.
int MapLayerId(ICodeLayerSource* target, ICodeLayerSource* source, int layerId);

class CDezDbxLayers : public CLayersBase {
public:
    explicit CDezDbxLayers(VeltraJob* job) : CLayersBase(job) {}
    ~CDezDbxLayers() override = default;

    bool isLoaded() const override;
    bool load(int a = 0, int b = 0) override;
    void unload();
    bool loadLayerRows() override;
    bool loadAvoidance();
    bool loadSurfaceLevels();
    bool attachLines();
    bool attachRoads();
    bool recomputePointCoords() override;
    int addBackgroundImage(int position, const zul_text::CZulString& fileName) override;
    bool deleteBackgroundImage(int position, int imageIndex) override;
    bool rowsLoaded() const { return m_rowsLoaded; }

protected:
    bool loadPointCache() override;
    void notePointChanged(int pointId) override;
    void saveLayerOrder(TLayerRecord& record) override;
    void saveLayer(int position) override;
    int insertLayerRow(const TLayerData& data, double order) override;
    bool deleteLayerRow(int id) override;
    bool writeOrderSwap(TLayerRecord& a, double orderA, TLayerRecord& b, double orderB) override;
    bool writeRenumbered(const std::vector<double>& orders) override;
    bool writeSurfaceLevel(const zul_text::CZulString& name, int layerId, bool insert) override;
    bool deleteSurfaceLevel(const zul_text::CZulString& name) override;
    bool renameSurfaceLevelRow(const zul_text::CZulString& oldName, const zul_text::CZulString& newName) override;

private:
    bool writeLayerRow(const TLayerData& data, double order, int id);
    bool saveAvoidance(int layerId, const TLayerAvoidance& avoidance);
    bool loadBackgroundImages();

    bool m_rowsLoaded = false;
    bool m_linesAttached = false;
    bool m_roadsAttached = false;
    bool m_vectorImagesLoaded = false;
};
