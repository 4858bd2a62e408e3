// The job's points as point objects of the export dataset.
#include <algorithm>

#include "PointExport.h"
#include "PointSelection.h"
#include "ProviderImpl.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointLists.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"

namespace {
constexpr char kSource[] = "PointExport.cpp";
constexpr int kNotesColumn = 6;
constexpr int kPointListsKey = 9;
constexpr int kNeverExported = 18;
constexpr int kControlType = 2;
constexpr double kNoHeightMarker = 999999.9;
constexpr wchar_t kKofFormat[] = L"{D5843089-AE3F-4fac-832F-B35ED0FB9BD9}";

CZulString WithoutLineBreaks(CZulString text) {
    text.Remove(L'\r');
    text.Remove(L'\n');
    return text;
}

} // namespace

unsigned StationStatusFromPointTypes(std::uint32_t typeMask) {
    unsigned status;
    if (typeMask & kMeasuredTypesMask)
        status = 0x08;
    else if (typeMask & kEnteredTypesMask)
        status = 0x04;
    else {
        zul_AssertFailed(kSource, __LINE__, L"point of neither a measured nor an entered type");
        status = 0x04;
    }
    if (typeMask & (1u << 7)) status = 0x10;
    if (typeMask & ((1u << 13) | (1u << 14))) status |= 0x40;
    if (typeMask & (1u << 15)) status |= 0x80;
    if (typeMask & (1u << 2)) status |= 0x20;
    return status;
}

bool SOProviderImpl::pointPassesExportFilter(const CZulString& name, std::uint32_t typeMask,
                                             const CIEDataset* dataset) const {
    const TIEProviderRun& run = *runOptions;
    bool passes;
    if (run.pointsRange || run.pointCodes || run.pointLayers || hasDataType(IEDT_POINT_LISTS))
        passes = selectedPoints.count(name) != 0;
    else
        passes = !run.filterPointsTypes || (typeMask & run.usedPointsTypes) != 0;
    if (passes && run.filterPointsTypes && (run.usedPointsTypes & (1u << 15)) != 0) {
        if (!dataset) return false;
        const CIEObject* earlier = dataset->FindObject(name, IEOK_MULTI_STATION_POINT);
        if (earlier && earlier->GetType() == IEOK_MULTI_STATION_POINT) return false;
    }
    return passes;
}

int SOProviderImpl::exportPoints(CIEDataset& dataset, CIEDataDictionary* dictionary, CIELayers* layers, int& count) {
    setStateText(L"Exporting Points...");
    int result = IE_SUCCESS;
    VeltraJob* openJob = job();
    if (!pointCache || !openJob) return IE_ERROR_DATABASE;
    const auto has = [&](int bit) { return format && format->IsParameterSet(bit); };
    if (has(IEFP_MULTIPLE_STAION_POINTS)) {
        // Multi-station points carry every station of a point, which this export does not read yet.
        ZUL_SUBSYSTEM_MISSING("multi-station points", kSource);
        return IE_ERROR_UNDEFINED;
    }
    if (has(IEFP_PTL_POINTS_EXP)) ZUL_SUBSYSTEM_MISSING("PTL records", kSource);

    const auto& columns = runOptions->customColumnIds;
    const bool withLists = has(IEFP_SUPPORT_POINT_LISTS) && (hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS));
    const bool withNotes =
        !has(IEFP_CUSTOM_FIELDS) || std::find(columns.begin(), columns.end(), kNotesColumn) != columns.end();
    const bool withCodes = dictionary && dictionary->GetSize() > 0 &&
                           !(has(IEFP_CUSTOM_FIELDS) && std::none_of(columns.begin(), columns.end(),
                                                                [](int id) { return id >= 7 && id <= 11; }));
    const int total = pointCache->GetCount();
    const int range = (selectedPoints.empty() ? total : static_cast<int>(selectedPoints.size())) + 1;
    if (range == 1) return IE_ERROR_NO_OBJECTS;
    setStepCount(range);

    // Exported point lists, one per selected name, and the job lists' members.
    std::vector<std::pair<CIEObjectList*, std::vector<int>>> lists;
    if (withLists) {
        for (const CZulString& name : runOptions->selection(kPointListsKey)) {
            if (dataset.FindObjectList(name)) continue;
            auto* list = new CIEObjectList(name);
            dataset.AddObjectList(list);
            std::vector<int> members;
            CollectSelectedListMembers(*openJob, {name}, members);
            lists.emplace_back(list, std::move(members));
        }
    }
    std::vector<Jox::CCachedPointPtr> order;
    order.reserve(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) order.push_back(pointCache->GetAt(i));
    if (has(IEFP_POINTS_IN_ALPHABETICAL_ORDER_EXP)) {
        std::stable_sort(order.begin(), order.end(), [](const Jox::CCachedPointPtr& a, const Jox::CCachedPointPtr& b) {
            if (!a || !b) return static_cast<bool>(a);
            return ComparePointNames(a->GetName(), b->GetName()) < 0;
        });
    }
    const zul::csx::CCs* exportSystem = nullptr;
    TIEImportSystem current;
    if (importSystemFor(current) == IE_SUCCESS) exportSystem = current.system;
    CLayersBase* layerStore = openJob->getLayers();

    for (int i = 0; i < total; ++i) {
        if (i > 0 && i % 100 == 0 && pumpAndCheckCancel()) return IE_OBJECTS_REMOVED;
        const Jox::CCachedPointPtr& point = order[static_cast<size_t>(i)];
        if (!point) {
            zul_AssertFailed(kSource, __LINE__, L"point missing in the cache");
            continue;
        }
        const int type = point->GetKind();
        const auto mask = static_cast<std::uint32_t>(point->GetTypeFlags());
        const bool skip = type == kNeverExported || (type == kControlType && has(IEFP_STORE_CONTROL_POINTS_IN_LOCALIZATION)) ||
                          !pointPassesExportFilter(point->GetName(), mask, &dataset);
        if (!skip) {
            std::unique_ptr<CIEPoint> object;
            const int r = makeExchangePoint(dataset, *point, exportSystem, withNotes ? WithoutLineBreaks(point->GetNotes()) : CZulString(), object);
            if (r == IE_ERROR_INVALID_DISPLAY_SYSTEM && has(IEFP_CAST_COORDS_TO_WGS_AND_EXPORT_ORIGINAL_POINT)) {
                // No position in the export system: the point goes out without one.
                object = std::make_unique<CIEPoint>();
                CIEStation station(StationStatusFromPointTypes(mask));
                station.SetName(point->GetName());
                CZulString id;
                id.Format(L"%d", point->GetId());
                station.SetId(id);
                station.SetDescription(withNotes ? WithoutLineBreaks(point->GetNotes()) : CZulString());
                station.SetHorizontalInvalid();
                station.SetHeightInvalid();
                object->SetStation(station);
            } else if (r == IE_ERROR_INVALID_DISPLAY_SYSTEM) {
                result = IE_WARN_DISPLAY_SYSTEM;
                object.reset();
            } else if (r < 0) {
                return r;
            }
            if (object && has(IEFP_RAW_POINTS_ARE_USED_EXP) && (mask & kMeasuredTypesMask) != 0 &&
                !exportPositionDetails(dataset, withCodes ? dictionary : nullptr, static_cast<CIEGPSPosition&>(*object),
                                       *point, result))
                object.reset();
            if (object) {
                CIEPoint* raw = object.get();
                for (auto& [list, members] : lists)
                    if (std::binary_search(members.begin(), members.end(), point->GetId())) list->Add(raw);
                if (has(IEFP_DRAW_DATA_EXP) && layers && layerStore) {
                    int layerId = point->GetLayerKey();
                    if (layerId == 0 && pointCache) {
                        const auto codes = pointCache->GetCodesOf(point->GetId());
                        if (!codes.empty() && codes.front()) layerId = codes.front()->getLayerId();
                    }
                    if (layerId == 0) layerId = layerStore->getDefaultLayerId();
                    const TLayerRecord* record = layerStore->findLayerRecord(layerId);
                    raw->SetLayer(record ? layers->FindLayer(record->data.name) : nullptr);
                    const std::pair<int, int> attrs = point->GetPlotAttrs();
                    if (attrs != std::pair<int, int>(-1, -1)) {
                        auto* style = new CIEDrawPropertiesPoint();
                        if (attrs.second == -2)
                            style->SetSymbolByLayer();
                        else if (attrs.second != -1)
                            style->SetSymbol(attrs.second);
                        if (attrs.first == -2)
                            style->SetColorByLayer();
                        else if (attrs.first != -1)
                            style->SetColor(static_cast<IEColor>(attrs.first));
                        raw->SetDrawProperties(style);
                    }
                }
                if (withCodes) exportObjectCodes(point->GetId(), dictionary, dataset, *raw, CZulString());
                if (has(IEFP_PHOTO_NOTES)) ZUL_SUBSYSTEM_MISSING("external notes", kSource);
                dataset.AddObject(object.release());
                ++count;
            }
        }
        setPosition(i + 1);
    }
    setPosition(range);
    return result;
}

int SOProviderImpl::makeExchangePoint(CIEDataset& dataset, const Jox::CCachedPoint& point,
                                      const zul::csx::CCs* exportSystem, const CZulString& note,
                                      std::unique_ptr<CIEPoint>& out) {
    if (format && format->IsParameterSet(IEFP_RAW_POINTS_ARE_USED_EXP))
        out = std::make_unique<CIEGPSPosition>();
    else
        out = std::make_unique<CIEPoint>();
    const zul::csx::CUserCoords coords = point.GetPointCoords();
    const bool horizontal = coords.HasHorzCoords();
    const bool height = coords.Has3rdCoord();
    double secondHeight = height ? coords[2] : 0.0;
    if (!height && format && format->IsID(kKofFormat)) secondHeight = kNoHeightMarker;
    double x = 0.0, y = 0.0, z = 0.0;
    if (horizontal) {
        zul::csx::CUserCoords converted;
        if (!exportSystem || !coords.convertTo(converted, *exportSystem)) return IE_ERROR_INVALID_DISPLAY_SYSTEM;
        x = converted[0];
        y = converted[1];
        if (height) z = converted[2];
        secondHeight = converted.Has3rdCoord() ? converted[2] : 0.0;
    }
    const auto mask = static_cast<std::uint32_t>(point.GetTypeFlags());
    const int kind = exportSystem ? exportSystem->GetType() : 5;
    CIEStation station(StationStatusFromPointTypes(mask),
                       static_cast<EIECSType>(kind >= 0 && kind <= 4 ? kind : 5));
    if (kind < 0 || kind > 4) zul_AssertFailed(kSource, __LINE__, L"unknown export system kind");
    CZulString id;
    id.Format(L"%d", point.GetId());
    station.SetId(id);
    station.SetDescription(note);
    station.SetName(point.GetName());
    station.SetPosition(x, y, z, secondHeight);
    station.SetHorizontalValid(horizontal);
    station.SetHeightValid(height);
    out->SetStation(station);
    dataset.ExtendExtents(station);
    // A failed conversion never reaches here, so the station is always filled: a point
    // without a horizontal position or height goes out with that flag cleared.
    return IE_SUCCESS;
}
