// The export half of a run: the kinds fill the exchange data from the open job, then the
// writer writes the file.
#include <algorithm>

#include "ProviderImpl.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_product.h"
#include "jobexchange/provider/ProviderResults.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEJobHistory.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {
constexpr char kSource[] = "ExportDriver.cpp";
constexpr unsigned kCheckPointTypeBit = 0x8000;
// Formats that write their file even without objects.
constexpr const wchar_t* kWriteAlwaysFormats[] = {L"{9D4AECD4-DBAE-4164-B8D4-34D39091A1B7}",
                                                  L"{BBC45CD5-DF04-47d2-AA28-8F647CCE92AF}"};

int KindNotBuilt(const char* kind) {
    ZUL_SUBSYSTEM_MISSING(kind, kSource);
    return IE_ERROR_UNDEFINED;
}

bool HasAnyColumn(const std::vector<int>& columns, int first, int last) {
    return std::any_of(columns.begin(), columns.end(), [&](int id) { return id >= first && id <= last; });
}

} // namespace

void SOProviderImpl::fillCoordinateRecord(CIEData& target) const {
    TIECoordSystemInfo info = target.GetCoordinateMode();
    TIEImportSystem system;
    if (importSystemFor(system) == IE_SUCCESS) info.type = toIECoordinateKind(system.system->GetType());
    if (jobOptions) {
        const TCsOptions options = CsOptionsOf(*jobOptions);
        info.projectionName = options.projectionName;
        info.datumName = options.datumName;
        if (options.geoidEnabled && options.useGeoid) {
            info.geoidName = options.geoidText;
            info.geoidFile = options.geoidFile;
            info.geoidFileType = options.geoidType;
        }
    }
    target.SetCoordinateMode(info);
}

void SOProviderImpl::fillJobInformation(TIEJobEnvironment& environment) const {
    // The texts in the order the writers print them: application, serial, version, job name,
    // comment, created by, instrument.
    GetProductVersion(&environment.jobTexts[0], &environment.jobTexts[2], nullptr, nullptr);
    VeltraJob* openJob = job();
    if (openJob) {
        openJob->getJobName(environment.jobTexts[3]);
        int64_t creation = 0;
        openJob->getJobFileTimes(&creation, nullptr, nullptr);
        if (creation > 0) environment.SetCreationTime(static_cast<IEFileTime>(creation));
    }
    if (!jobOptions) return;
    const DezJobOptionsHead& head = jobOptions->head;
    environment.jobTexts[4] = head.text_141;
    environment.jobTexts[5] = head.author;
    environment.SetDistanceUnit(toIEDistanceUnit(jobOptions->units.distanceUnit));
    environment.SetAngleUnit(toIEAngleUnit(jobOptions->units.angleUnit));
    environment.SetTemperature(head.atmosphere.temperature, jobOptions->units.temperatureUnit == 0 ? 0 : 1);
    const int pressureUnit = jobOptions->units.pressureUnit;
    environment.SetPressure(head.atmosphere.pressure, pressureUnit >= 0 && pressureUnit <= 3 ? pressureUnit : 1);
}

void SOProviderImpl::collectLineNames(std::set<CZulString>& names) const {
    VeltraJob* openJob = job();
    const Jox::CCodeDefs* defs = openJob ? openJob->getCodeDefs() : nullptr;
    if (!defs || defs->getCount() == 0) return;
    const CDezDbxLines* lines = openJob->getLines();
    for (int i = 0; lines && i < lines->getCount(); ++i)
        if (const CDezDbxLine* line = lines->getAt(i)) names.insert(line->getName());
}

void SOProviderImpl::finishEarly(bool import, int result) {
    if (sink) {
        postCompletion(import, result);
        return;
    }
    // Without a status window nobody would deliver the completion: settle the run now.
    if (import)
        importFinished(kIEProviderCompletion, result);
    else
        exportFinished(kIEProviderCompletion, result);
}

void SOProviderImpl::exportRun() {
    setStateText(L"Export In Progress...");
    state = 1;
    VeltraJob* openJob = job();
    if (!loader || !runOptions->settings) {
        zul_AssertFailed(kSource, __LINE__, L"export without loader or run settings");
        finishEarly(false, IE_ERROR_UNDEFINED);
        return;
    }
    // The points are read from the layer store's cache, which that store keeps loaded; a cache
    // taken elsewhere may not have been filled yet.
    if (CLayersBase* layers = openJob ? openJob->getLayers() : nullptr) {
        layerPointCache = layers->getPointCache();
        if (layerPointCache) pointCache = layerPointCache.get();
    }
    if (hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS) || hasDataType(IEDT_CODES) ||
        hasDataType(IEDT_RAW_DATA)) {
        const bool allCodes = runOptions->settings->HasOnlyDataType(IEDT_CODES) ||
                              (hasDataType(IEDT_CODES) && hasDataType(IEDT_LAYER_STATES));
        if (openJob) collectSelectedPointNames(allCodes);
    }
    if (openJob && (hasDataType(IEDT_LINES) || hasDataType(IEDT_AREAS))) collectLineNames(exportNames);
    loader->CreateData(*runOptions->settings);
    CIEData* target = data();
    if (!target) {
        finishEarly(false, IE_ERROR_UNDEFINED);
        return;
    }
    fillCoordinateRecord(*target);
    TIEJobEnvironment environment(target->GetJobEnvironment());
    fillJobInformation(environment);
    if (runOptions->distUnits != kIEAnyDistanceUnit) environment.SetDistanceUnit(runOptions->distUnits);
    if (runOptions->angleUnits != kIEAnyAngleUnit) environment.SetAngleUnit(runOptions->angleUnits);
    target->SetJobEnvironment(environment);

    int e = IE_ERROR_NO_OBJECTS;
    const bool onlyLayers = runOptions->settings->HasOnlyDataType(IEDT_LAYER_STATES);
    // Layers.
    CIELayers* layers = nullptr;
    if (format && format->IsParameterSet(IEFP_DRAW_DATA_EXP) &&
        (hasDataType(IEDT_LAYER_STATES) || hasDataType(IEDT_CODES) || hasDataType(IEDT_POINTS) ||
         hasDataType(IEDT_POINT_LISTS) || hasDataType(IEDT_LINES) || hasDataType(IEDT_AREAS))) {
        std::unique_ptr<CIELayers> list(exportLayers());
        if (cancelFlag) {
            finishEarly(false, IE_OBJECTS_REMOVED);
            return;
        }
        if (onlyLayers) {
            if (!list || list->GetLayerCount() == 0) {
                finishEarly(false, IE_ERROR_NO_OBJECTS);
                return;
            }
            somethingExported = true;
            e = IE_SUCCESS;
        }
        layers = list.get();
        target->SetLayers(list.release());
    }
    // Codes.
    codesOn = codesOn && format &&
              (format->IsParameterSet(IEFP_CUSTOM_CODE_STYLE_EXP) || format->IsParameterSet(IEFP_PREDEFINED_CODE_WITH_ATTRS_EXP));
    if (codesOn)
        codesOn = format->HasDataType(IEDT_CODES) || !format->IsParameterSet(IEFP_CUSTOM_FIELDS) ||
                  HasAnyColumn(runOptions->customColumnIds, 7, 11);
    CIEDataDictionary* dictionary = nullptr;
    if (codesOn && (hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS) || hasDataType(IEDT_LINES) ||
                    hasDataType(IEDT_AREAS) || hasDataType(IEDT_CODES) || hasDataType(IEDT_RAW_DATA) ||
                    hasDataType(IEDT_ROADS) || hasDataType(IEDT_X_SECTIONS) || hasDataType(IEDT_ROAD_SURVEY) ||
                    hasDataType(IEDT_X_SECTION_TEMPLATES))) {
        std::unique_ptr<CIEDataDictionary> built(exportCodes(layers));
        const bool onlyCodes = runOptions->settings->HasOnlyDataType(IEDT_CODES);
        if (onlyCodes || (hasDataType(IEDT_CODES) && hasDataType(IEDT_LAYER_STATES))) {
            if (!built || (onlyCodes && built->GetSize() == 0)) {
                finishEarly(false, IE_ERROR_NO_OBJECTS);
                return;
            }
            somethingExported = true;
            e = IE_SUCCESS;
        }
        if (cancelFlag) {
            finishEarly(false, IE_OBJECTS_REMOVED);
            return;
        }
        dictionary = built.get();
        target->SetDataDictionary(built.release());
    }
    // Road templates and the localization have no export here yet.
    if ((hasDataType(IEDT_ROADS) || hasDataType(IEDT_X_SECTIONS) || hasDataType(IEDT_X_SECTION_TEMPLATES)) &&
        runOptions->settings->HasOnlyDataType(IEDT_X_SECTION_TEMPLATES)) {
        finishEarly(false, KindNotBuilt("cross-section template export"));
        return;
    }
    if (hasDataType(IEDT_LOCALIZATION)) {
        finishEarly(false, KindNotBuilt("localization export"));
        return;
    }

    CZulString datasetName = environment.jobTexts[3];
    auto dataset = std::make_unique<CIEDataset>(datasetName);
    for (int type : {IEDT_H_ALIGNMENTS, IEDT_V_ALIGNMENTS, IEDT_ROAD_STRINGS}) {
        if (!hasDataType(type)) continue;
        int r = KindNotBuilt("alignment export");
        reportKindResult(false, 0, KindLabel(0, L"alignment", L"alignments"), r, true);
        e = combineResults(e, r);
    }

    static const int kObjectTypes[] = {IEDT_POINTS,        IEDT_POINT_LISTS,  IEDT_LINES,        IEDT_AREAS,
                                       IEDT_SURFACES,      IEDT_RAW_DATA,     IEDT_ROADS,        IEDT_ROAD_SURVEY,
                                       IEDT_SCANNING_DATA, IEDT_STAKE_REPORTS, IEDT_JOB_HISTORY, IEDT_STA_EQUATION_SETS,
                                       IEDT_FIELD_REPORTS};
    if (std::any_of(std::begin(kObjectTypes), std::end(kObjectTypes), [&](int t) { return hasDataType(t); })) {
        if (e > 0 || e == IE_ERROR_NO_OBJECTS) e = combineResults(e, exportDispatcher(*dataset, dictionary, layers));
        const bool writeAlways = format && std::any_of(std::begin(kWriteAlwaysFormats), std::end(kWriteAlwaysFormats),
                                                       [&](const wchar_t* guid) { return format->IsID(guid); });
        if ((somethingExported && e > 0) || writeAlways) {
            if (runOptions->filterPointsTypes && (runOptions->usedPointsTypes & kCheckPointTypeBit) != 0)
                dataset->ExplodeMultiStationPoints();
        } else {
            setPosition(0);
            finishEarly(false, e);
            return;
        }
    }
    target->AddDataset(dataset.release());
    state = 2;
    if (runOptions->asynchronous && sink) {
        writerResult = e;
        workerThread = loader->StartExport(runOptions->fileName, format);
        if (workerThread == -1 || workerThread == 0) {
            workerThread = -1;
            postCompletion(false, IE_ERROR_UNDEFINED);
        }
        return;
    }
    // A synchronous writer: its result goes through the same settling as a worker's.
    writerResult = e;
    const int written = loader->Export(runOptions->fileName, format);
    exportFinished(kIEProviderCompletion, written);
}

int SOProviderImpl::exportDispatcher(CIEDataset& dataset, CIEDataDictionary* dictionary, CIELayers* layers) {
    VeltraJob* openJob = job();
    if (!openJob || !openJob->isOpen()) return IE_ERROR_DATABASE;
    const int geoid = geoidCheck(false);
    if (geoid != IE_SUCCESS) return geoid;
    int e = IE_ERROR_NO_OBJECTS;
    auto report = [&](int count, const wchar_t* singular, const wchar_t* plural, int r, bool requested) {
        if (count >= 1) somethingExported = true;
        reportKindResult(false, count, KindLabel(count, singular, plural), r, requested);
        e = combineResults(e, r);
    };
    auto notBuilt = [&](const char* kind, const wchar_t* singular, const wchar_t* plural) {
        report(0, singular, plural, KindNotBuilt(kind), true);
    };
    // 1 points
    const bool stakeoutForReports = format && format->IsParameterSet(IEFP_STAKEOUT_POINTS_FOR_REPORTS_EXP);
    if (hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS) ||
        (hasDataType(IEDT_RAW_DATA) && (stakeoutForReports || runOptions->storeDesignPointsInRawData))) {
        if (format && format->IsParameterSet(IEFP_MULTIPLE_STAION_POINTS)) {
            notBuilt("stakeout and check point export", L"report", L"reports");
        } else {
            int count = 0;
            int r = exportPoints(dataset, dictionary, layers, count);
            count = dataset.GetObjectCount(-1, 2, true, false);
            report(count, L"point", L"points", r, true);
        }
    }
    // 2 point lists
    if (hasDataType(IEDT_POINT_LISTS)) {
        const int count = static_cast<int>(runOptions->selection(9).size());
        int r = count >= 1 ? IE_SUCCESS : IE_ERROR_NO_OBJECTS;
        if (IsNotSiteGisOrEdition8())
            report(count, L"point list", L"point lists", r, true);
        else
            e = combineResults(e, r);
    }
    if (hasDataType(IEDT_LINES)) notBuilt("line export", L"line", L"lines");
    if (hasDataType(IEDT_AREAS)) notBuilt("area export", L"area", L"areas");
    if (hasDataType(IEDT_SURFACES)) notBuilt("surface export", L"surface", L"surfaces");
    if (hasDataType(IEDT_RAW_DATA)) notBuilt("raw data export", L"raw object", L"raw objects");
    if (hasDataType(IEDT_ROADS)) notBuilt("road export", L"road", L"roads");
    if (hasDataType(IEDT_ROAD_SURVEY)) notBuilt("road survey export", L"report", L"reports");
    if (hasDataType(IEDT_SCANNING_DATA)) notBuilt("scanning session export", L"scanning session", L"scanning sessions");
    // 11 job history
    if (hasDataType(IEDT_JOB_HISTORY)) {
        int r = exportJobHistory(dataset, dictionary);
        const int count = dataset.GetJobHistory() ? 1 : 0;
        report(count, L"job history report", L"job history reports", r, true);
    }
    if (hasDataType(IEDT_STAKE_REPORTS)) {
        const wchar_t* label = GetProductEdition() == 2 ? L"deviation report" : L"stakeout report";
        notBuilt("stake report export", label, label);
    }
    if (hasDataType(IEDT_FIELD_REPORTS)) notBuilt("field report export", L"report", L"reports");
    return e;
}

int SOProviderImpl::exportJobHistory(CIEDataset& dataset, CIEDataDictionary* dictionary) {
    setStateText(L"Exporting job history...");
    setStepCount(2);
    CZulString path;
    job()->getHistoryFilePath(path);
    auto history = std::make_unique<CIEJobHistory>(dictionary);
    const int r = history->Load(path);
    if (r > 0) dataset.SetJobHistory(history.release());
    setPosition(2);
    return r;
}

int SOProviderImpl::exportFinished(std::uintptr_t wParam, std::intptr_t lParam) {
    int res = static_cast<int>(lParam);
    bool errorLine = false;
    if (wParam == 0) {
        if (workerThread == -1) {
            res = IE_ERROR_UNDEFINED;
            errorLine = true;
        } else {
            // The framework closed the worker's handle when it started it.
            workerThread = -1;
        }
    }
    if (!errorLine && res == IE_SUCCESS && format && format->HasDataType(IEDT_CODES))
        // A written code library of the current survey style would be read in again here.
        ZUL_SUBSYSTEM_MISSING("survey style code library", kSource);
    if (!errorLine) {
        if (res > 0 && writerResult != IE_SUCCESS) res = writerResult;
        errorLine = res < 0 || !somethingExported;
    }
    if (errorLine && status) status->addMessage(makeErrorLine(false, CZulString()));
    if (cancelFlag) terminationReport(res);
    state = 0;
    g_IECancelRequested.store(0);
    lastResult = res;
    return res;
}
