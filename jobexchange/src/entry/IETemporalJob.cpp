#include "jobexchange/IETemporalJob.h"

#include <memory>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "entry/IEProviderRun.h"
#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "jobexchange/IEUserInterface.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobDatasets.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = "IETemporalJob";
constexpr const wchar_t* kSurfaceFormat = L"{0ABD976C-5C98-4b5a-B0BB-3B9930DC0A5F}";
constexpr const wchar_t* kDwgFormat = L"{E1EE3440-4E57-491c-B580-2CC94DFDCD82}";
constexpr const wchar_t* kDxfFormat = L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}";
constexpr int kGroundKind = 5;

// Whether the path lies inside the program's temporary folder, where the wizard keeps the
// jobs it builds; only there may an existing job be replaced.
bool IsInTemporaryFolder(const CZulString& path) {
    const CZulString folder = zul_util::NormalizePath(zul_util::GetTempFolder()) + L"/";
    const CZulString normal = zul_util::NormalizePath(path);
    return normal.GetLength() > folder.GetLength() && normal.Left(folder.GetLength()) == folder;
}

void TakeUnits(const TIESettings& settings, DezJobOptions& options) {
    if (settings.distUnits == 0 || settings.distUnits == 1) options.units.distanceUnit = settings.distUnits;
    switch (settings.angleUnits) {
    case 1: options.units.angleUnit = 1; break;
    case 3: options.units.angleUnit = 4; break;
    case 4: options.units.angleUnit = 5; break;
    default: break;
    }
}

bool Fail(CZulString& errorMessage, const wchar_t* text) {
    errorMessage = zul_text::Translate(text);
    return false;
}

} // namespace

bool IESetJobOpts(const TIECoordSystemInfo& info, DezJobOptions& options) {
    const bool geoid = !info.geoidName.IsEmpty();
    if (geoid) {
        options.geoid.geoidName = info.geoidName;
        options.geoid.geoidFile = info.geoidFile;
        options.geoid.geoidType = info.geoidFileType;
    }
    options.geoid.useGeoid = geoid;
    options.coordDisplay.b_279 = geoid;
    if (info.datumName.IsEmpty()) return false;
    CZulString datum = info.datumName, projection = info.projectionName;
    zul::csx::UpdateDatumName(datum);
    zul::csx::UpdateProjectionName(projection);
    options.coordSystem.projectionName = projection;
    options.coordSystem.datumName = datum;
    int kind = 1;
    switch (info.type) {
    case 0: kind = 3; break;
    case 1: kind = 0; break;
    case 2: kind = 4; break;
    case 3: kind = kGroundKind; break;
    case 4: zul_AssertFailed(kSource, __LINE__); break;
    default: break;
    }
    options.coordDisplay.coordinateType = kind;
    return true;
}

bool IECreateTemporalJob(const CZulString& jobPath, const CZulString& sourceFile, const wchar_t* formatGuid,
                         CZulString& errorMessage) {
    VeltraJob* job = VeltraJob::getJob();
    const CIEFormatsData* formats = CIEFormatsData::GetInstance();
    const CIEFormat* format = formatGuid ? formats->GetFormatByGUID(formatGuid) : nullptr;
    if (!format) zul_AssertFailed(kSource, __LINE__, L"format not in the table");
    if (zul_util::IsFileExists(jobPath)) {
        // A job the user keeps elsewhere is never deleted to make room for a temporary one.
        if (!IsInTemporaryFolder(jobPath) || !CDezDbxJobBase::deleteJob(jobPath.c_str()))
            return Fail(errorMessage, L"Failed to create temporal Veltra Field job!");
    }
    zul_util::CreateDirectory(zul_util::GetParentFolder(jobPath));
    CIEParsersLoader loader;
    if (!format || !loader.PrepareImporter(format)) return Fail(errorMessage, L"The import library can't be found!");
    if (!job || !job->open(jobPath.c_str())) return Fail(errorMessage, L"Failed to create temporal Veltra Field job!");

    const std::shared_ptr<DezJobOptions> options = zul_ie_entry::CopyJobOptions(*job);
    TIECommonDefinitions definitions;
    definitions.fileName = sourceFile;
    definitions.coordSystemDone = true;
    definitions.runSettings.AddDataType(IEDT_LOCALIZATION);
    definitions.runSettings.AddDataType(IEDT_CODES);

    CIEParsersLoader surfaceLoader;
    const CIELocalization* localization = nullptr;
    if (format->HasDataType(IEDT_LOCALIZATION)) {
        if (!surfaceLoader.PrepareImporter(formats->GetFormatByGUID(kSurfaceFormat)))
            zul_AssertFailed(kSource, __LINE__, L"surface reader");
        loader.CreateData(definitions.runSettings);
        if (loader.Import(sourceFile, format) != IE_SUCCESS) {
            job->close();
            return Fail(errorMessage, L"Failed to import any data from source file!");
        }
        CIEData* data = loader.GetData();
        if (IESetJobOpts(data->GetCoordinateMode(), *options) && job->getDatasets())
            job->getDatasets()->applyOptions(CsOptionsOf(*options));
        localization = data->GetLocalization();
        if (localization) {
            options->coordDisplay.b_279 = false;
            options->coordDisplay.coordinateType = kGroundKind;
        }
        TakeUnits(data->GetSettings(), *options);
    } else if (format->IsID(kDwgFormat) || format->IsID(kDxfFormat)) {
        options->coordDisplay.coordinateType = kGroundKind;
    }
    if (CDezDbxProperties* properties = job->getProperties()) {
        properties->setCoordSystem(options->coordSystem, true);
        properties->setGeoid(options->geoid);
        properties->setCoordDisplay(options->coordDisplay);
        properties->setUnits(options->units);
    }
    if (options->coordDisplay.coordinateType == kGroundKind && localization &&
        (localization->GetPointCount() > 0 || localization->GetNativeRecordCount() > 0)) {
        TIEJobStruct run;
        run.operationType = IE_OP_IMPORT_LOCALIZATION;
        run.entryFlag = 1;
        run.jobPath = jobPath;
        run.openJob = job;
        IEStatusNoUI status;
        zul_ie_entry::RunProvider(*job, run, zul_ie_entry::CopyJobOptions(*job).get(), definitions, format, loader,
                                  status);
    }
    job->close();
    return true;
}

bool IECreateTemporalJobExplicitLoading(const CZulString& jobPath, const CZulString& sourceFile,
                                        const wchar_t* formatGuid, CZulString& errorMessage) {
    return IECreateTemporalJob(jobPath, sourceFile, formatGuid, errorMessage);
}
