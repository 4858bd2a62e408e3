// A run on a named job without any wizard page.
#include <memory>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "entry/IEProviderRun.h"
#include "jobexchange/EsriToTTProjData.h"
#include "jobexchange/IECodeStyles.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/roads/JoxAlnts.h"
#include "jobstore/roads/JoxRoad.h"
#include "jobstore/roads/RoadAlignments.h"
#include "jobstore/roads/RoadXsSf.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {

constexpr const char* kSource = "jobexchangefuncs";
constexpr const wchar_t* kOfficeExchangeFormat = L"{BBC45CD5-DF04-47d2-AA28-8F647CCE92AF}";
constexpr const wchar_t* kDwg2000Format = L"{5DFC17CE-F08D-4612-BE19-AD633A674E82}";
constexpr const wchar_t* kVeltraXmlFormat = L"{9D4AECD4-DBAE-4164-B8D4-34D39091A1B7}";
constexpr const wchar_t* kSurfaceFormat = L"{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F}";

bool EndsWithNoCase(const CZulString& text, const CZulString& tail) {
    return !tail.IsEmpty() && text.GetLength() > tail.GetLength() &&
           text.Right(tail.GetLength()).CompareNoCase(tail) == 0;
}

template <class Count, class At>
std::vector<CZulString> NamesOf(Count count, At at) {
    std::vector<CZulString> names;
    for (int i = 0; i < count; ++i) names.push_back(at(i)->GetName());
    return names;
}

void SelectAll(TIEJobStruct& options, TIEJobExportList::EDataType type, std::vector<CZulString> names) {
    options.SetSelection(type, TIEJobExportList::Create(type, false, names));
}

bool LoadPlugin(CIEParsersLoader& loader, const CIEFormat* format, bool import) {
    return format && (import ? loader.PrepareImporter(format) : loader.PrepareExporter(format));
}

bool HasLocalization(VeltraJob& job) {
    CDezDbxDatasets* datasets = job.getDatasets();
    return datasets && datasets->GetCurrentSystemCode() != nullptr;
}

int& CoordKind(DezJobOptions& options) { return options.coordDisplay.coordinateType; }

} // namespace

CZulString IEJobPathFromText(const CZulString& job) {
    CZulString current, older;
    GetJobFileExtension(current, 4);
    GetJobFileExtension(older, 2);
    if (job.GetLength() > 4 && (EndsWithNoCase(job, current) || EndsWithNoCase(job, older))) return job;
    CZulString folder;
    return GetJobsFolder(folder) + L"/" + job + current;
}

CZulString IESafeBaseName(const CZulString& name) {
    CZulString base = name;
    base.Replace(L'\\', L'/');
    const int slash = base.ReverseFind(L'/');
    if (slash >= 0) base = base.Mid(slash + 1);
    base = zul_util::MakeValidFileName(base);
    // Only the folder itself or its parent could be named by dots alone.
    if (base == L"." || base == L"..") base = L"_";
    return base;
}

EIEResultCode IEFileWithoutInitialSelection(CZulString& errorMessage, const CZulString& jobText,
                                            const CZulString& fileName, const wchar_t* formatGuid,
                                            EIEOperationType operation, bool withLocalisation, int heightPrecision,
                                            bool asBackgroundImage, IStatus* status, bool withFieldReports,
                                            EIEResult* runResult) {
    if (runResult) *runResult = IE_ERROR_UNDEFINED;
    TIEJobStruct options;
    options.entryFlag = 1;
    options.operationType = operation;
    options.jobPath = IEJobPathFromText(jobText);
    const bool import = TIEJobStruct::IsImport(operation);

    VeltraJob* job = VeltraJob::getJob();
    if (!job || !job->checkVersionAndUpgrade(options.jobPath.c_str(), false, true)) {
        errorMessage.Format(zul_text::Translate(L"The job [%ls] can't be opened!").c_str(), options.jobPath.c_str());
        return job && job->lastError().code == 1 ? IE_RC_OPEN_STATUS : IE_RC_CANNOT_OPEN;
    }
    options.openJob = job;

    const CIEFormatsData* formats = CIEFormatsData::GetInstance();
    const CIEFormat* format = formats && formatGuid ? formats->GetFormatByGUID(formatGuid) : nullptr;
    const std::unique_ptr<CIEParsersLoader> loaderOwner = zul_ie_entry::NewParsersLoader();
    CIEParsersLoader& loader = *loaderOwner;
    if (!LoadPlugin(loader, format, import)) {
        errorMessage = zul_text::Translate(L"The import/export library can't be found!");
        return IE_RC_CANNOT_OPEN;
    }
    const std::shared_ptr<DezJobOptions> jobOptions = zul_ie_entry::CopyJobOptions(*job);
    bool geodetic = CoordKind(*jobOptions) == 0 || CoordKind(*jobOptions) == 2;

    TIECommonDefinitions definitions;
    TIESettings& settings = definitions.runSettings;
    definitions.fileName = fileName;
    for (int type = IEDT_POINTS; type <= IEDT_AREAS; ++type) settings.AddDataType(type);
    settings.loadAsBackgroundImage = asBackgroundImage;

    std::unique_ptr<CIEParsersLoader> surfaceLoader;
    if (format->IsID(kOfficeExchangeFormat)) {
        if (import) {
            surfaceLoader = zul_ie_entry::NewParsersLoader();
            if (!LoadPlugin(*surfaceLoader, formats->GetFormatByGUID(kSurfaceFormat), true))
                zul_AssertFailed(kSource, __LINE__, L"surface reader");
        }
        Jox::CAlignements* roads = job->getRoads();
        settings.AddDataType(IEDT_ROADS);
        if (operation == IE_OP_EXPORT && roads) {
            options.transferRoads = true;
            SelectAll(options, TIEJobExportList::ROADS,
                      NamesOf(roads->getRoadCount(), [&](int i) { return roads->getRoadAt(i); }));
        }
        settings.AddDataType(IEDT_ROAD_STRINGS);
        settings.AddDataType(IEDT_LAYER_STATES);
        settings.AddDataType(IEDT_RAW_DATA);
        if (job->jobFileExists() || operation == IE_OP_IMPORT) {
            settings.AddDataType(IEDT_SURFACES);
            if (operation == IE_OP_EXPORT) {
                // The surfaces live in the record database, which this library cannot list yet.
                ZUL_SUBSYSTEM_MISSING("record database surfaces", kSource);
                options.transferSurfaces = true;
            }
        }
        settings.AddDataType(IEDT_X_SECTIONS);
        settings.AddDataType(IEDT_H_ALIGNMENTS);
        settings.AddDataType(IEDT_V_ALIGNMENTS);
        settings.AddDataType(IEDT_STA_EQUATION_SETS);
        if (import) settings.convertCPtoSlope = false;
        if (!import) {
            if (HasLocalization(*job)) {
                settings.AddDataType(IEDT_LOCALIZATION);
                if (geodetic) CoordKind(*jobOptions) = 5;
            }
            geodetic = false;
            if (roads) {
                options.transferXSectionSets = true;
                SelectAll(options, TIEJobExportList::X_SECTION_SETS,
                          NamesOf(roads->getXsSetCount(), [&](int i) { return roads->getXsSetAt(i); }));
                options.transferHAlignments = true;
                SelectAll(options, TIEJobExportList::H_ALIGNMENTS,
                          NamesOf(roads->getHalCount(), [&](int i) { return roads->getHalAt(i); }));
                options.transferVAlignments = true;
                SelectAll(options, TIEJobExportList::V_ALIGNMENTS,
                          NamesOf(roads->getValCount(), [&](int i) { return roads->getValAt(i); }));
            }
        }
        settings.projectionsInfo = std::make_unique<zul_ie_cs_utils::CEsriToTTProjData>();
    }
    if (operation == IE_OP_EXPORT && format->IsID(kDwg2000Format)) {
        if (geodetic) {
            if (!HasLocalization(*job)) {
                errorMessage = L"localization not defined for WGS job";
                return IE_RC_NO_LOCALIZATION;
            }
            CoordKind(*jobOptions) = 5;
            geodetic = false;
        }
        settings.distUnits = kIEAnyDistanceUnit;
        settings.angleUnits = kIEAnyAngleUnit;
        settings.coordsStyle = 5;
        const CZulString styles = zul_util::GetExeDir() + L"/IEDWGCodeStyles.ini";
        if (zul_util::FileExists(styles)) loadStylesFromFile(settings.codeStyle, styles.c_str());
        const CZulString cad = zul_util::GetExeDir() + L"/IEDWGSettings.ini";
        if (zul_util::FileExists(cad)) loadAutodeskSettingsFromFile(settings, cad.c_str());
    }
    if (jobOptions->head.jobName.IsEmpty()) {
        CZulString name;
        jobOptions->head.jobName = job->getJobName(name);
    }
    if (operation == IE_OP_EXPORT && format->IsID(kVeltraXmlFormat) && withFieldReports) {
        settings.AddDataType(IEDT_FIELD_REPORTS);
        // The field reports belong to a subsystem this library cannot reach yet.
        ZUL_SUBSYSTEM_MISSING("field reports", kSource);
        CoordKind(*jobOptions) = 0;
        geodetic = true;
    } else if (operation == IE_OP_IMPORT) {
        options.transferLocalization = true;
        definitions.fileName = fileName;
        if (withLocalisation) settings.AddDataType(IEDT_LOCALIZATION);
    }
    settings.coordsStyle = geodetic ? 1 : 5;
    settings.x1Precision = settings.x2Precision = geodetic ? 9 : 3;
    settings.hPrecision = heightPrecision;
    definitions.coordSystemDone = true;

    std::unique_ptr<IEProgressConsole> console;
    if (!status) {
        console = std::make_unique<IEProgressConsole>();
        status = console.get();
    }
    if (operation == IE_OP_EXPORT) {
        const CZulString folder = zul_util::GetParentFolder(fileName);
        if (!folder.IsEmpty() && !zul_util::IsDirectory(folder)) zul_util::CreateDirectory(folder);
    }
    const int result = zul_ie_entry::RunProvider(*job, options, jobOptions.get(), definitions, format, loader, *status);
    if (runResult) *runResult = static_cast<EIEResult>(result);
    // A failed run is no success for the caller: the run's own message says what went wrong.
    if (result <= 0) {
        const CIEResultMessage* message = CIEResultMessage::GeIEResultMessageById(result);
        errorMessage = message ? message->GetResultMessage(import, false) : CZulString();
        return IE_RC_RUN_FAILED;
    }
    return IE_RC_DONE;
}

EIEResultCode IEFileWithoutInitialSelectionExplicitLoading(CZulString& errorMessage, const CZulString& job,
                                                           const CZulString& fileName, const wchar_t* formatGuid,
                                                           EIEOperationType operation, bool withLocalisation,
                                                           int heightPrecision, bool asBackgroundImage,
                                                           bool withFieldReports) {
    if (VeltraJob* open = VeltraJob::existingInstance(); open && open->isOpen()) open->close();
    IEProgressConsole console;
    const EIEResultCode result =
        IEFileWithoutInitialSelection(errorMessage, job, fileName, formatGuid, operation, withLocalisation,
                                      heightPrecision, asBackgroundImage, &console, withFieldReports);
    // The next use of the open job makes a new one.
    VeltraJob::destroyInstance();
    return result;
}

int IEFileWithoutInitialSelection4Java() { return IE_RC_JAVA; }
