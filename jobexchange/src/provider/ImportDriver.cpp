// The import half of a run: the reader fills the exchange data, then the kinds create job
// objects from it, in a fixed order, inside one job transaction.
#include <algorithm>

#include "ProviderImpl.h"
#include "baseutil/zul_process.h"
#include "corekit/zul_edition.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobexchange/provider/ProviderResults.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {
constexpr char kSource[] = "ImportDriver.cpp";
constexpr wchar_t kDrawingFormatGuid[] = L"{E1EE3440-4E57-491c-B580-2CC94DFDCD82}";
// The reader asks for the drawing reader; never shown.
constexpr int kDrawingReaderResult = -10;
constexpr int kHeightGeoidColumn = 4;

// The data types a multiple-kind selection may add, in the order they are looked at.
constexpr int kSelectableTypes[] = {IEDT_POINTS, IEDT_CODES,    IEDT_POINT_LISTS,        IEDT_LINES,
                                    IEDT_AREAS,  IEDT_ROADS,    IEDT_PARCELS,            IEDT_X_SECTION_TEMPLATES,
                                    IEDT_SURFACES, IEDT_LOCALIZATION, IEDT_STA_EQUATION_SETS};
} // namespace

int SOProviderImpl::importSystemFor(TIEImportSystem& out) const {
    VeltraJob* openJob = job();
    CDezDbxDatasets* datasets = openJob ? openJob->getDatasets() : nullptr;
    Jox::CCsxEntry* entry = datasets ? datasets->getCurrentDataset() : nullptr;
    if (!entry || !entry->cs) return IE_ERROR_INPUT_COORD_SYSTEM;
    out.system = entry->cs.get();
    out.datasetId = entry->id;
    return IE_SUCCESS;
}

void SOProviderImpl::importPreparation() {
    setStateText(L"Import Preparation...");
    if (runOptions->makeRemover) remover = runOptions->makeRemover(job(), status);
    state = 2;
    if (!loader || !runOptions->settings) {
        zul_AssertFailed(kSource, __LINE__, L"import without loader or run settings");
        lastResult = IE_ERROR_UNDEFINED;
        postCompletion(true, IE_ERROR_UNDEFINED);
        state = 0;
        return;
    }
    loader->CreateData(*runOptions->settings);
    CIEData* target = data();
    if (!target) {
        lastResult = IE_ERROR_UNDEFINED;
        state = 0;
        return;
    }
    fillCoordinateRecord(*target);
    setDatasetUnits(*target);

    // Without a status window no completion could arrive: such a run reads at once.
    if (runOptions->asynchronous && sink) {
        workerThread = loader->StartImport(runOptions->fileName, format);
        if (workerThread == -1 || workerThread == 0) {
            workerThread = -1;
            postCompletion(true, IE_ERROR_UNDEFINED);
        }
        return;
    }
    // A synchronous run has no completion message: its result is kept for the caller.
    int result = loader->Import(runOptions->fileName, format);
    if (result > 0) {
        const int r = importIntoJob();
        if (r < IE_SUCCESS) result = r;
    } else {
        if (status) status->addMessage(makeErrorLine(true, CZulString()));
    }
    if (cancelFlag) terminationReport(result);
    state = 0;
    g_IECancelRequested.store(0);
    lastResult = result;
}

int SOProviderImpl::importFinished(std::uintptr_t /*wParam*/, std::intptr_t lParam) {
    int res = static_cast<int>(lParam);
    bool failed = false;
    if (workerThread == -1) {
        res = IE_ERROR_UNDEFINED;
        failed = true;
    } else {
        // The framework closed the worker's handle when it started it.
        workerThread = -1;
        if (res > 0 && !data()) res = IE_ERROR_UNDEFINED;
        if (res == kDrawingReaderResult) {
            const CIEFormatsData* formats = CIEFormatsData::GetInstance();
            const CIEFormat* drawing = formats ? formats->GetFormatByGUID(kDrawingFormatGuid) : nullptr;
            if (drawing && loader->PrepareImporter(drawing)) {
                const int thread = loader->StartImport(runOptions->fileName, drawing);
                if (thread != -1 && thread != 0) {
                    workerThread = thread;
                    return kDrawingReaderResult;
                }
            }
            failed = true;
        } else if (res <= 0) {
            failed = true;
        }
    }
    if (!failed && hasDataType(IEDT_MULTIPLE) && runOptions->asynchronous) {
        selection = std::make_unique<TIESelectedData>();
        if (!ui || !ui->selectItems(data(), runOptions->formatIndex, *selection)) res = IE_ERROR_CANCELED;
        else {
            const int r = importIntoJob();
            if (r < IE_SUCCESS) res = r;
        }
    } else if (!failed) {
        const int r = importIntoJob();
        if (r < IE_SUCCESS) res = r;
    }
    if (failed && status) status->addMessage(makeErrorLine(true, CZulString()));
    if (cancelFlag) terminationReport(res);
    state = 0;
    g_IECancelRequested.store(0);
    lastResult = res;
    return res;
}

int SOProviderImpl::geoidCheck(bool isImport) {
    // Custom text files that carry geoid heights need a geoid in the run's system.
    const auto& columns = runOptions->customColumnIds;
    if (!format || !format->IsParameterSet(IEFP_CUSTOM_FIELDS) || !jobOptions ||
        std::find(columns.begin(), columns.end(), kHeightGeoidColumn) == columns.end())
        return IE_SUCCESS;
    const TCsOptions options = CsOptionsOf(*jobOptions);
    if (options.geoidEnabled) return IE_SUCCESS;
    if (options.projectionSelected && !options.projectionName.IsEmpty()) {
        if (status) {
            status->addMessage(isImport ? zul_text::Translate(L"Import Error !") : makeErrorLine(false, CZulString()));
        }
        return IE_ERROR_GEOID_REQUIRED;
    }
    const CZulString question = zul_text::Translate(isImport ? L"Geoid not Selected. Continue with Importing?"
                                                             : L"Geoid not Selected. Continue with Exporting?");
    return zul_util::GetMessageService()->Ask(question.GetString()) == zul_util::ZUL_IDYES ? IE_SUCCESS
                                                                                          : IE_ERROR_GEOID_REQUIRED;
}

int SOProviderImpl::importIntoJob() {
    VeltraJob* openJob = job();
    if (!openJob || !openJob->isOpen()) return IE_ERROR_DATABASE;
    state = 1;
    setStateText(L"Import In Progress...");

    const int geoid = geoidCheck(true);
    if (geoid != IE_SUCCESS) return geoid;
    // A multiple-kind file takes the kinds the user chose; without a choice (a synchronous
    // run) the set stays as it is.
    if (hasDataType(IEDT_MULTIPLE) && selection) {
        for (int type : kSelectableTypes)
            if (selection->ChoosesSomething(type)) addDataType(type);
    }
    return importDispatcher();
}

namespace {

// A kind whose import is not part of this library yet: traced by name, failed.
int KindNotBuilt(const char* kind) {
    ZUL_SUBSYSTEM_MISSING(kind, kSource);
    return IE_ERROR_UNDEFINED;
}

bool Ok(int c) { return c > 0 || c == IE_ERROR_NO_OBJECTS; }

} // namespace

int SOProviderImpl::importDispatcher() {
    VeltraJob* openJob = job();
    CIEData* source = data();
    if (!source) return IE_ERROR_UNDEFINED;
    if (!openJob->beginTransaction()) {
        zul_AssertFailed(kSource, __LINE__, L"import transaction not begun");
        return IE_ERROR_DATABASE;
    }
    int c = IE_ERROR_NO_OBJECTS;
    const bool background = isBackgroundLoad();
    const TIESettings& settings = *runOptions->settings;
    const bool blockBasePoints = settings.autodeskSettings && settings.autodeskSettings->importBlockBaseCoords;
    CIEDataset* dataset = source->GetCurrentDataset();

    // 1 layers
    if (hasDataType(IEDT_LAYER_STATES) || hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS) ||
        hasDataType(IEDT_CODES) || hasDataType(IEDT_AREAS) || hasDataType(IEDT_LINES)) {
        int count = 0;
        int r = importLayers(source->GetLayers(), count);
        if (IsNotEdition8()) reportKindResult(true, count, KindLabel(count, L"layer", L"layers"), r,
                                              hasDataType(IEDT_LAYER_STATES));
        c = combineResults(c, r);
    }
    // 2 codes
    codesOn = !hasDataType(IEDT_MULTIPLE) || hasDataType(IEDT_CODES);
    if ((!background || blockBasePoints) && Ok(c) && codesOn &&
        (hasDataType(IEDT_LOCALIZATION) || hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS) ||
         hasDataType(IEDT_LINES) || hasDataType(IEDT_AREAS) || hasDataType(IEDT_CODES) ||
         hasDataType(IEDT_X_SECTIONS) || hasDataType(IEDT_ROADS) || hasDataType(IEDT_PARCELS) ||
         hasDataType(IEDT_X_SECTION_TEMPLATES))) {
        int count = 0;
        int r = importCodes(source->GetDataDictionary(), count);
        reportKindResult(true, count, KindLabel(count, L"code", L"codes"), r, hasDataType(IEDT_CODES));
        c = combineResults(c, r);
    }
    // 3 localization
    if (Ok(c) && hasDataType(IEDT_LOCALIZATION)) {
        int r = KindNotBuilt("localization import");
        reportKindResult(true, 0, KindLabel(0, L"localization", L"localizations"), r, true);
        c = combineResults(c, r);
    }
    TIEImportSystem system;
    const int systemResult = importSystemFor(system);
    // 4 background elements
    if (background && Ok(c)) {
        int r = KindNotBuilt("background element import");
        reportKindResult(true, 0, KindLabel(0, L"background element", L"background elements"), r, true);
        c = combineResults(c, r);
    }
    // 5 cross-section templates
    if (Ok(c) &&
        (hasDataType(IEDT_X_SECTION_TEMPLATES) || hasDataType(IEDT_X_SECTIONS) || hasDataType(IEDT_ROADS)) &&
        (!hasDataType(IEDT_MULTIPLE) || hasDataType(IEDT_X_SECTION_TEMPLATES))) {
        int r = KindNotBuilt("cross-section template import");
        reportKindResult(true, 0, KindLabel(0, L"x-section template", L"x-section templates"), r,
                         hasDataType(IEDT_X_SECTION_TEMPLATES));
        c = combineResults(c, r);
    }
    // 6 points
    const bool roadKinds = hasDataType(IEDT_H_ALIGNMENTS) || hasDataType(IEDT_V_ALIGNMENTS) || hasDataType(IEDT_ROADS);
    const bool roadPoints = roadKinds && dataset && dataset->GetObjectCount(-1, 1, true, false) > 0;
    if ((!background || roadPoints || blockBasePoints) && Ok(c) &&
        (hasDataType(IEDT_POINTS) || hasDataType(IEDT_POINT_LISTS) || roadPoints)) {
        int count = 0;
        int r = systemResult == IE_SUCCESS
                    ? importPoints(dataset, source->GetDataDictionary(), system, background && !blockBasePoints, count)
                    : systemResult;
        reportKindResult(true, count, KindLabel(count, L"point", L"points"), r, true);
        c = combineResults(c, r);
    }
    // 7 and 8 station equation sets, alignments and cross sections
    if (Ok(c) && roadKinds) c = combineResults(c, KindNotBuilt("station equation set import"));
    if (Ok(c) && (roadKinds || hasDataType(IEDT_X_SECTIONS))) c = combineResults(c, KindNotBuilt("alignment import"));
    // 9 lines and areas
    if (!background && Ok(c) && (hasDataType(IEDT_LINES) || hasDataType(IEDT_AREAS))) {
        int r = KindNotBuilt("line and area import");
        int r2 = r;
        reportKindResult(true, 0, KindLabel(0, L"line", L"lines"), r, hasDataType(IEDT_LINES));
        reportKindResult(true, 0, KindLabel(0, L"area", L"areas"), r2, hasDataType(IEDT_AREAS));
        c = combineResults(combineResults(c, r), r2);
    }
    // 10 roads, 11 parcels
    if (Ok(c) && hasDataType(IEDT_ROADS)) {
        int r = KindNotBuilt("road import");
        reportKindResult(true, 0, KindLabel(0, L"road", L"roads"), r, true);
        c = combineResults(c, r);
    }
    if (Ok(c) && hasDataType(IEDT_PARCELS)) {
        int r = KindNotBuilt("parcel import");
        reportKindResult(true, 0, KindLabel(0, L"area", L"areas"), r, true);
        c = combineResults(c, r);
    }
    // 12 point lists
    if ((!background || blockBasePoints) && Ok(c) && hasDataType(IEDT_POINT_LISTS) && IsNotSiteGisOrEdition8()) {
        int count = 0;
        int r = importPointLists(dataset, count);
        reportKindResult(true, count, KindLabel(count, L"point list", L"point lists"), r, true);
        c = combineResults(c, r);
    }
    // 13 scanning sessions, 14 surfaces
    if (Ok(c) && hasDataType(IEDT_SCANNING_DATA)) {
        int r = KindNotBuilt("scanning session import");
        reportKindResult(true, 0, KindLabel(0, L"scanning session", L"scanning sessions"), r, true);
        c = combineResults(c, r);
    }
    if (Ok(c) && hasDataType(IEDT_SURFACES) && IsNotLayoutGisOrEdition8()) {
        int r = KindNotBuilt("surface import");
        reportKindResult(true, 0, KindLabel(0, L"surface", L"surfaces"), r, true);
        c = combineResults(c, r);
    }

    bool committed = false;
    if (c != IE_OBJECTS_REMOVED) {
        committed = openJob->commitTransaction();
        if (!committed) zul_AssertFailed(kSource, __LINE__, L"import transaction not committed");
    }
    if (!committed) openJob->rollbackTransaction();
    return c;
}
