// The layer store over tblLayers, tblLayerAvoidance, tblCrdBgImageData and tblDtmSurfaceLevels.
#include "jobstore/layers/DezDbxLayers.h"

#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointCache.h"
#include "layers/LayerSql.h"

using zul_text::CZulString;
using namespace zul_layers;

namespace {
constexpr const char* kSource = "DezDbxLayers";
bool g_loading = false;

constexpr const wchar_t* kSelectLayers =
    L"SELECT keyLayers,Name,Color,LineStyleIndex,LineWidth,MarkStyleIndex,IsSwitchedOff,Description,"
    L"OrderingNumber,FillColor,FillStyle,Transparency FROM tblLayers ORDER BY keyLayers";
constexpr const wchar_t* kInsertLayer =
    L"INSERT INTO tblLayers(Name,Color,LineStyleIndex,LineWidth,MarkStyleIndex,IsSwitchedOff,Description,"
    L"OrderingNumber,FillColor,FillStyle,Transparency) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
constexpr const wchar_t* kUpdateLayer =
    L"UPDATE tblLayers SET Name=?,Color=?,LineStyleIndex=?,LineWidth=?,MarkStyleIndex=?,IsSwitchedOff=?,"
    L"Description=?,OrderingNumber=?,FillColor=?,FillStyle=?,Transparency=? WHERE (keyLayers)=(?)";
constexpr const wchar_t* kSetOrder = L"UPDATE tblLayers SET OrderingNumber=? WHERE (keyLayers)=(?)";

SQLite::CDbConnection* Connection(VeltraJob* job) {
    SQLite::CDbConnection* c = job && job->isOpen() ? job->getConnection() : nullptr;
    if (!c) zul_AssertFailed(kSource, __LINE__);
    return c;
}

// The largest order value in magnitude: every value above it is free.
bool TopOrder(SQLite::CDbConnection& c, double& out) {
    CSqlRows rows(c);
    return rows.open(L"SELECT max(abs(OrderingNumber)) FROM tblLayers") && !rows.atEnd() && rows.doubleAt(0, out);
}

// Begins a job transaction that rolls back unless committed.
struct CJobTx {
    explicit CJobTx(VeltraJob* job) : guard(job, job->beginTransaction()) {}
    CDbTransactionGuard guard;
};
} // namespace

bool CDezDbxLayers::isLoaded() const {
    return m_defaultLayerId != 0 && m_rowsLoaded && m_linesAttached && m_roadsAttached && m_pointCache &&
           (m_pointCache->GetPending() & Jox::CPointCache::kAllPartsPending) == 0;
}

bool CDezDbxLayers::load(int, int) {
    if (g_loading) {
        zul_AssertFailed(kSource, __LINE__);
        return true;
    }
    g_loading = true;
    bool ok = loadLayerRows() && loadAvoidance() && loadPointCache() && attachLines() && attachRoads() &&
              loadSurfaceLevels();
    if (ok && !isLoaded()) zul_AssertFailed(kSource, __LINE__);
    g_loading = false;
    return ok;
}

void CDezDbxLayers::unload() {
    clear();
    m_rowsLoaded = m_linesAttached = m_roadsAttached = false;
    m_surfaceLevels.clear();
}

bool CDezDbxLayers::attachLines() {
    if (m_linesAttached) return true;
    CDezDbxLines* lines = m_job ? m_job->getStoreHub().lines() : nullptr;
    if (!lines || !lines->load()) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    for (int i = 0; i < lines->getCount(); ++i) onLineAdded(lines->getAt(i));
    m_linesAttached = true;
    return true;
}

bool CDezDbxLayers::loadLayerRows() {
    if (m_rowsLoaded) return true;
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c) return false;
    CSqlRows rows(*c);
    bool ok = rows.open(kSelectLayers);
    for (; ok && !rows.atEnd(); rows.next()) {
        int id = 0, color = 0, lineStyle = 0, width = 0, markStyle = 0, on = 0;
        double order = 0;
        TLayerData data;
        TPlotStyle& s = data.plotStyle;
        ok = rows.intAt(0, id) && rows.textAt(1, data.name) && rows.intAt(2, color) && rows.intAt(3, lineStyle) &&
             rows.intAt(4, width) && rows.intAt(5, markStyle) && rows.intAt(6, on) &&
             rows.textAt(7, data.description) && rows.doubleAt(8, order) && rows.intAt(9, s.fillColor, 0xFFFFFF) &&
             rows.intAt(10, s.fillStyle, 0) && rows.intAt(11, s.transparency, 50);
        if (!ok) break;
        s.markColor = s.lineColor = color;
        s.lineStyle = lineStyle;
        s.lineWidth = width;
        s.markStyle = markStyle;
        data.switchedOn = on != 0;
        if (insertLayerRecord(id, order, data) < 0) ok = false;
    }
    rows.iterator().close();
    ok = ok && ensureDefaultLayer();
    if (!ok) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    m_rowsLoaded = loadBackgroundImages();
    return m_rowsLoaded;
}

bool CDezDbxLayers::loadBackgroundImages() {
    CSqlRows rows(*m_job->getConnection());
    bool ok = rows.open(L"SELECT keyImage,ImageFileName,fkeyLayer FROM tblCrdBgImageData ORDER BY keyImage");
    for (; ok && !rows.atEnd(); rows.next()) {
        int key = 0, layerId = 0;
        CZulString name;
        ok = rows.intAt(0, key) && rows.textAt(1, name) && rows.intAt(2, layerId);
        if (!ok) break;
        const int position = getLayerOrderIndex(layerId);
        if (position >= 0) addBackgroundImageEntry(*getLayerAt(position), key, name);
    }
    return ok;
}

bool CDezDbxLayers::loadAvoidance() {
    CSqlRows rows(*m_job->getConnection());
    bool ok = rows.open(L"SELECT fkeyLayer,Proximity,AvoidanceMode,SurfaceMode FROM tblLayerAvoidance "
                        L"ORDER BY fkeyLayer");
    for (; ok && !rows.atEnd(); rows.next()) {
        int layerId = 0;
        TLayerAvoidance a;
        ok = rows.intAt(0, layerId) && rows.doubleAt(1, a.proximity) && rows.intAt(2, a.mode) &&
             rows.intAt(3, a.surfaceMode);
        if (!ok) break;
        TLayerRecord* r = getLayerAt(getLayerOrderIndex(layerId));
        if (!r) {
            CZulString text;
            text.Format(L"Bad avoidance Layer ID(%d)", layerId);
            zul_AssertFailed(kSource, __LINE__, text.c_str());
            continue;
        }
        r->data.avoidance = a;
    }
    return ok;
}

bool CDezDbxLayers::saveAvoidance(int layerId, const TLayerAvoidance& a) {
    return ExecSql(*m_job->getConnection(),
                   L"INSERT OR REPLACE INTO tblLayerAvoidance(fkeyLayer,Proximity,AvoidanceMode,SurfaceMode) "
                   L"VALUES (?,?,?,?)",
                   {layerId, a.proximity, a.mode, a.surfaceMode}, kSource, __LINE__);
}

bool CDezDbxLayers::loadSurfaceLevels() {
    m_surfaceLevels.clear();
    CSqlRows rows(*m_job->getConnection());
    bool ok = rows.open(L"SELECT SurfaceName,fkeyLayer FROM tblDtmSurfaceLevels ORDER BY SurfaceName");
    for (; ok && !rows.atEnd(); rows.next()) {
        CZulString name;
        int layerId = 0;
        ok = rows.textAt(0, name) && rows.intAt(1, layerId);
        if (!ok) break;
        m_surfaceLevels[name] = findLayerIndex(layerId) >= 0 ? layerId : m_defaultLayerId;
    }
    return ok;
}

bool CDezDbxLayers::writeSurfaceLevel(const CZulString& name, int layerId, bool insert) {
    return ExecSql(*m_job->getConnection(),
                   insert ? L"INSERT INTO tblDtmSurfaceLevels(fkeyLayer,SurfaceName) VALUES (?,?)"
                          : L"UPDATE tblDtmSurfaceLevels SET fkeyLayer=?,SurfaceName=?2 WHERE (SurfaceName)=(?2)",
                   {layerId, name}, kSource, __LINE__);
}

bool CDezDbxLayers::deleteSurfaceLevel(const CZulString& name) {
    return ExecSql(*m_job->getConnection(), L"DELETE FROM tblDtmSurfaceLevels WHERE (SurfaceName)=(?)", {name},
                   kSource, __LINE__);
}

bool CDezDbxLayers::renameSurfaceLevelRow(const CZulString& oldName, const CZulString& newName) {
    return ExecSql(*m_job->getConnection(), L"UPDATE tblDtmSurfaceLevels SET SurfaceName=? WHERE (SurfaceName)=(?)",
                   {newName, oldName}, kSource, __LINE__);
}

bool CDezDbxLayers::writeLayerRow(const TLayerData& data, double order, int id) {
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c) return false;
    const TPlotStyle& s = data.plotStyle;
    if (id == 0)
        return ExecSql(*c, kInsertLayer,
                       {data.name, s.markColor, s.lineStyle, s.lineWidth, s.markStyle, data.switchedOn ? 1 : 0,
                        data.description, order, s.fillColor, s.fillStyle, s.transparency},
                       kSource, __LINE__);
    return ExecSql(*c, kUpdateLayer,
                   {data.name, s.markColor, s.lineStyle, s.lineWidth, s.markStyle, data.switchedOn ? 1 : 0,
                    data.description, order, s.fillColor, s.fillStyle, s.transparency, id},
                   kSource, __LINE__);
}

int CDezDbxLayers::insertLayerRow(const TLayerData& data, double order) {
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c) return 0;
    m_job->beginDrawingChange();
    int id = 0;
    {
        CJobTx tx(m_job);
        if (writeLayerRow(data, order, 0)) id = c->getLastCreatedRowId();
        if (id != 0 && !(saveAvoidance(id, data.avoidance) && tx.guard.commit())) id = 0;
    }
    m_job->endDrawingChange(nullptr, 0);
    if (id == 0) zul_AssertFailed(kSource, __LINE__);
    return id;
}

void CDezDbxLayers::saveLayer(int position) {
    TLayerRecord* r = getLayerAt(position);
    if (!r) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_job->beginDrawingChange();
    if (!writeLayerRow(r->data, r->order, r->id) || !saveAvoidance(r->id, r->data.avoidance))
        zul_AssertFailed(kSource, __LINE__);
    m_job->sendLayerChanged(position);
    m_job->endDrawingChange(nullptr, 0);
}

void CDezDbxLayers::saveLayerOrder(TLayerRecord& record) {
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c || !ExecSql(*c, kSetOrder, {record.order, record.id}, kSource, __LINE__))
        zul_AssertFailed(kSource, __LINE__);
}

bool CDezDbxLayers::writeOrderSwap(TLayerRecord& a, double orderA, TLayerRecord& b, double orderB) {
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c) return false;
    // The unique index on the order holds at every step: one row waits on a free value.
    double top = 0;
    if (!TopOrder(*c, top)) return false;
    CJobTx tx(m_job);
    return ExecSql(*c, kSetOrder, {top + 1.0, a.id}, kSource, __LINE__) &&
           ExecSql(*c, kSetOrder, {orderB, b.id}, kSource, __LINE__) &&
           ExecSql(*c, kSetOrder, {orderA, a.id}, kSource, __LINE__) && tx.guard.commit();
}

bool CDezDbxLayers::writeRenumbered(const std::vector<double>& orders) {
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c) return false;
    double top = 0;
    if (!TopOrder(*c, top)) return false;
    CJobTx tx(m_job);
    // Out of the way first, then to the new values, so no two rows ever share one.
    for (size_t i = 0; i < orders.size(); ++i)
        if (!ExecSql(*c, kSetOrder, {top + 1.0 + static_cast<double>(i), m_byOrder[i]->id}, kSource, __LINE__))
            return false;
    for (size_t i = 0; i < orders.size(); ++i)
        if (!ExecSql(*c, kSetOrder, {orders[i], m_byOrder[i]->id}, kSource, __LINE__)) return false;
    return tx.guard.commit();
}

bool CDezDbxLayers::deleteLayerRow(int id) {
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c) return false;
    // Imported background files of the layer belong to the vector-image subsystem.
    int imported = 0;
    ScalarInt(*c, L"SELECT count(*) FROM sqlite_master WHERE name='tblImportedLayers'", {}, imported, 0);
    if (imported > 0 &&
        !ExecSql(*c, L"DELETE FROM tblImportedLayers WHERE (fkeyLayers)=(?)", {id}, kSource, __LINE__))
        return false;
    if (!ExecSql(*c, L"DELETE FROM tblLayers WHERE (keyLayers)=(?)", {id}, kSource, __LINE__)) return false;
    return ChangedRows(*c) == 1;
}

int CDezDbxLayers::addBackgroundImage(int position, const CZulString& fileName) {
    TLayerRecord* r = getLayerAt(position);
    if (!r || fileName.IsEmpty() || zul_text::Utf16Length(fileName) > 255 || fileName.FindOneOf(L"|<>\t\r\n") >= 0) {
        zul_AssertFailed(kSource, __LINE__);
        return 0;
    }
    SQLite::CDbConnection* c = Connection(m_job);
    if (!c || !ExecSql(*c, L"INSERT INTO tblCrdBgImageData(ImageFileName,fkeyLayer) VALUES (?,?)",
                       {fileName, r->id}, kSource, __LINE__))
        return 0;
    return c->getLastCreatedRowId();
}

bool CDezDbxLayers::deleteBackgroundImage(int position, int imageIndex) {
    TLayerRecord* r = getLayerAt(position);
    if (!r || imageIndex < 0 || imageIndex >= static_cast<int>(r->backgroundImages.size())) {
        zul_AssertFailed(kSource, __LINE__);
        return false;
    }
    SQLite::CDbConnection* c = Connection(m_job);
    return c && ExecSql(*c, L"DELETE FROM tblCrdBgImageData WHERE (keyImage)=(?)",
                        {r->backgroundImages[static_cast<size_t>(imageIndex)].first}, kSource, __LINE__);
}

int CountAreaLinesOnLayer(int layerId, VeltraJob* job) {
    if (layerId == 0) return 0;
    SQLite::CDbConnection* c = Connection(job);
    CLayersBase* layers = job ? job->getStoreHub().layers() : nullptr;
    if (!c) return -1;
    const int defaultId = layers ? layers->getDefaultLayerId() : 0;
    int count = -1;
    const SqlValue def = defaultId ? SqlValue{defaultId} : SqlValue{SqlNull{}};
    if (!ScalarInt(*c,
                   L"SELECT count(*) FROM tblLineProps LP WHERE (LP.isArea<>0 OR (SELECT CodeType FROM tblCodeDefs "
                   L"WHERE keyCodeDef=LP.fkeyCodeDef)=2) AND (SELECT count(*) FROM tblSetOfPtsPoints WHERE "
                   L"fkeySetOfPoints=LP.fkeyPtList)>1 AND coalesce(LP.fkeyLayer,(SELECT coalesce(fkeyLayer,?1) FROM "
                   L"tblCodeDefs WHERE keyCodeDef=LP.fkeyCodeDef),?1)=?2",
                   {def, layerId}, count, -1)) {
        zul_AssertFailed(kSource, __LINE__);
        return -1;
    }
    return count;
}
