// The interactive run on the open job: the wizard pages of a user interface, then the run.
#include <memory>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"
#include "corekit/zul_last_paths.h"
#include "archive/IEJobArchive.h"
#include "entry/IEProviderRun.h"
#include "jobexchange/EsriToTTProjData.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {

constexpr const char* kSource = "jobexchangefuncs";
constexpr const wchar_t* kCivil3D = L"{3F1A4B66-C474-4eed-B50B-7031DACB588C}";
constexpr const wchar_t* kMachineProject = L"{5C0F26B9-5629-4b55-91A5-0005254A32FA}";
constexpr const wchar_t* kPdfFormat = L"{858AD617-EA19-44f5-9669-964B486C6D3A}";
constexpr int kPageCount = 14;

// Format switches and data types this run looks at.
enum : int {
    CS_IS_STORED_IN_THE_FILE = 10,
    CUSTOM_FIELDS = 11,
    AUTODESK_SETTINGS_EXP = 13,
    MULTIPLE_FILES_EXP = 16,
    VEZ_RAWDATA_EXP = 21,
    CAST_COORDS_TO_WGS_AND_EXPORT_ORIGINAL_POINT = 47,
    STAKEOUT_TOLERANCE_FILTER = 51,
};
constexpr int kHeightColumnId = 4;

bool EndsWithNoCase(const CZulString& text, const wchar_t* tail) {
    const CZulString t(tail);
    return text.GetLength() >= t.GetLength() && text.Right(t.GetLength()).CompareNoCase(t) == 0;
}

class CFileRun {
public:
    CFileRun(IIEUserInterface* ui, EIEOperationType operation, const wchar_t* const* formatGuid,
             const CZulString& fileName)
        : m_ui(ui), m_operation(operation), m_formatGuid(formatGuid), m_fileName(fileName),
          m_import(TIEJobStruct::IsImport(operation)) {}

    bool Run(int& dialogResult, EIEResult& result);

private:
    const CIEFormat* Format() const {
        return CIEFormatsData::GetInstance()->GetFormatAt(static_cast<unsigned>(m_definitions.formatIndex));
    }
    bool Has(int dataType) const { return m_definitions.runSettings.HasDataType(dataType); }
    bool HasGeometry() const {
        return Has(IEDT_POINTS) || Has(IEDT_LINES) || Has(IEDT_AREAS) || Has(IEDT_POINT_LISTS) || Has(IEDT_MULTIPLE);
    }
    bool Geodetic() const {
        return m_jobOptions->coordDisplay.coordinateType == 0 || m_jobOptions->coordDisplay.coordinateType == 2;
    }
    void Prepare();
    // The page's result; `applies` false when the page has nothing to ask.
    unsigned Page(int index, unsigned last, bool& applies, bool& fail);
    unsigned FilePage(unsigned last, bool& applies, bool& cancel);
    unsigned CoordinateSystemPage(unsigned last, bool& applies);
    bool FileCarriesProjection(const CIEFormat& format) const;
    unsigned Execute(EIEResult& result);
    void StoreSettings() const {
        m_options.StorePermanentSettings();
        m_definitions.StorePermanentSettings();
    }

    IIEUserInterface* m_ui;
    EIEOperationType m_operation;
    const wchar_t* const* m_formatGuid;
    CZulString m_fileName;
    bool m_import;
    TIEJobStruct m_options;
    TIECommonDefinitions m_definitions;
    std::unique_ptr<CIEParsersLoader> m_loader;
    std::shared_ptr<DezJobOptions> m_jobOptions;
    VeltraJob* m_job = nullptr;
    std::vector<unsigned> m_sites;
    bool m_fileExchange = false;
    CZulString m_folder;
    CZulString m_defaultFolder;
};

void CFileRun::Prepare() {
    m_options.LoadPermanentSettings();
    m_options.entryFlag = 1;
    m_options.operationType = m_operation;
    CZulString folder;
    m_folder = GetLastImportExportPath(folder) + L"/";
    GetIEFilesFolder(m_defaultFolder);
    m_loader = zul_ie_entry::NewParsersLoader();
    m_definitions.LoadPermanentSettings();
    CZulString settings;
    CIEFormatsData::CreateInstance(GetFileSettingsFolder(settings) + L"/IEFormatsData.xml");
    const CIEFormatsData* formats = CIEFormatsData::GetInstance();
    if (m_formatGuid && *m_formatGuid) {
        const int index = formats->FindFormatIndexByGUID(*m_formatGuid);
        m_definitions.formatIndex = index < 0 ? 0 : index;
        const CIEFormat* format = Format();
        if (format && format->HasDataType(IEDT_MULTIPLE)) m_definitions.dataType = IEDT_MULTIPLE;
    }
    if (m_operation == IE_OP_EXPORT_CIVIL3D) m_definitions.formatIndex = formats->FindFormatIndexByGUID(kCivil3D);
    if (m_operation == IE_OP_EXPORT_MACHINE_PROJECT || m_operation == IE_OP_IMPORT_MACHINE_PROJECT)
        m_definitions.formatIndex = formats->FindFormatIndexByGUID(kMachineProject);
    if (m_operation == IE_OP_EXPORT_MACHINE_PROJECT) {
        // The file-exchange service of the survey style is not reachable from here yet.
        ZUL_SUBSYSTEM_MISSING("file-exchange service", kSource);
    }
    m_job = VeltraJob::getJob();
    m_options.openJob = m_job;
    m_jobOptions = m_job ? zul_ie_entry::CopyJobOptions(*m_job) : std::make_shared<DezJobOptions>();
}

bool CFileRun::FileCarriesProjection(const CIEFormat& format) const {
    const CZulString& name = m_definitions.fileName;
    if (!format.IsParameterSet(MULTIPLE_FILES_EXP)) return true;
    if (EndsWithNoCase(name, L".zip")) return zul_ie_archive::ZipCarriesProjection(name);
    if (EndsWithNoCase(name, L".shp")) return zul_util::FileExists(name.Left(name.GetLength() - 4) + L".prj");
    zul_AssertFailed(kSource, __LINE__, L"file of a multi-file format");
    return false;
}

unsigned CFileRun::CoordinateSystemPage(unsigned last, bool& applies) {
    if (!HasGeometry()) {
        applies = !Has(IEDT_RAW_DATA);
        return IE_NAV_FINISH;
    }
    const CIEFormat& format = *Format();
    unsigned result = last;
    if (format.IsParameterSet(CS_IS_STORED_IN_THE_FILE)) {
        const bool carried = m_import && FileCarriesProjection(format);
        if (carried || !m_import)
            m_definitions.runSettings.projectionsInfo = std::make_unique<zul_ie_cs_utils::CEsriToTTProjData>();
        if (carried) return format.IsParameterSet(CUSTOM_FIELDS) ? IE_NAV_NEXT : IE_NAV_FINISH;
    }
    const bool mayEdit = format.IsParameterSet(CUSTOM_FIELDS) || (format.IsParameterSet(AUTODESK_SETTINGS_EXP) && !m_import);
    if (format.IsParameterSet(CAST_COORDS_TO_WGS_AND_EXPORT_ORIGINAL_POINT)) {
        m_jobOptions->coordDisplay.coordinateType = 0;
        result = IE_NAV_FINISH;
    } else if (GetProductEdition() == 2) {
        m_jobOptions->coordDisplay.coordinateType = 5;
        result = IE_NAV_FINISH;
    } else if (m_fileName.IsEmpty() && m_job) {
        result = m_ui->selectCoordSys(mayEdit, *m_job, *m_jobOptions);
    } else {
        result = IE_NAV_FINISH;
    }
    if (result != IE_NAV_FINISH && result != IE_NAV_NEXT) return result;
    TIESettings& settings = m_definitions.runSettings;
    if (result == IE_NAV_FINISH || !mayEdit) {
        if (!Geodetic())
            settings.coordsStyle = 5;
        else if (settings.coordsStyle == 5)
            settings.coordsStyle = 1;
        if (Geodetic()) {
            settings.x1Precision = settings.x2Precision = 9;
        } else {
            if (settings.x1Precision == 9) settings.x1Precision = 3;
            if (settings.x2Precision == 9) settings.x2Precision = 3;
        }
        result = IE_NAV_FINISH;
    }
    m_definitions.coordSystemDone = true;
    return result;
}

unsigned CFileRun::FilePage(unsigned last, bool& applies, bool& cancel) {
    const bool fixedExchangeFile = m_operation == IE_OP_EXPORT_CIVIL3D || m_operation == IE_OP_EXPORT_MAP ||
                                   m_operation == IE_OP_IMPORT_MAP;
    const CIEFormat* format = Format();
    if (!(m_import ? m_loader->PrepareImporter(format) : m_loader->PrepareExporter(format))) {
        zul_AssertFailed(kSource, __LINE__, L"reader or writer not found");
        cancel = true;
        return IE_NAV_CANCEL;
    }
    if (!m_fileName.IsEmpty()) {
        // The caller named the file: nothing to ask, in either direction.
        m_definitions.fileName = m_fileName;
        applies = false;
        return last;
    }
    if (fixedExchangeFile) {
        m_definitions.fileName = IEFixedExchangeFile(m_operation);
        applies = false;
        return last;
    }
    const bool scanData = format->HasDataType(IEDT_SCANNING_DATA);
    if (scanData) {
        CZulString folder;
        m_folder = GetLastVqo3000Path(folder);
        GetLastVqo3000Path(m_defaultFolder);
    }
    const bool pdfPreset = format->IsID(kPdfFormat) && m_definitions.runSettings.combineToOnePDF;
    unsigned result;
    if (!m_import && format->IsParameterSet(MULTIPLE_FILES_EXP) && !pdfPreset) {
        result = m_ui->selectDirectory(m_definitions, m_folder, m_defaultFolder);
    } else {
        if (pdfPreset) {
            const std::vector<CZulString>& reports = m_options.GetSelection(TIEJobExportList::FIELD_REPORTS);
            // A report name comes from the job's data: it may only name a file, not a path.
            m_definitions.fileName = reports.size() == 1 ? IESafeBaseName(reports.front()) : CZulString();
        }
        result = m_ui->selectFile(m_definitions, m_import, *format, m_folder, m_defaultFolder, true);
        if (result == IE_NAV_BACK) return result;
    }
    if (scanData)
        SetLastVqo3000Path(m_folder);
    else
        SetLastImportExportPath(m_folder);
    return result;
}

unsigned CFileRun::Page(int index, unsigned last, bool& applies, bool& fail) {
    applies = true;
    const bool multipleExport = Has(IEDT_MULTIPLE) && !m_import;
    switch (index) {
    case 0: {
        m_definitions.runSettings.ClearDataTypes();
        const unsigned result = m_ui->fileNew(m_options, m_definitions, m_fileName);
        if (!Format()) {
            zul_AssertFailed(kSource, __LINE__, L"no format");
            fail = true;
        }
        return result;
    }
    case 1:
        if (multipleExport) return m_ui->exportSelection(m_options, m_definitions);
        break;
    case 2: return IEShowUnitsSelectionDlg(m_definitions, m_options, m_ui, last);
    case 3:
        if (multipleExport && m_options.filterPointsTypes) return m_ui->pointFilter(m_options, m_definitions);
        break;
    case 4: {
        if (m_import) break;
        const std::pair<bool, int> lists[] = {
            {m_options.transferHAlignments, TIEJobExportList::H_ALIGNMENTS},
            {m_options.transferVAlignments, TIEJobExportList::V_ALIGNMENTS},
            {m_options.transferXSectionSets, TIEJobExportList::X_SECTION_SETS},
            {m_options.transferRoads, TIEJobExportList::ROADS},
            {m_options.transferScanningSessions, TIEJobExportList::SCANNING_SESSIONS},
            {m_options.transferXSectionSurveys, TIEJobExportList::X_SECTION_SURVEYS},
            {m_options.transferFindStationSurveys, TIEJobExportList::FIND_STATION_SURVEYS},
            {Format()->HasDataType(IEDT_STAKE_REPORTS), TIEJobExportList::STAKEOUT_REPORT_TYPES},
            {Has(IEDT_FIELD_REPORTS), TIEJobExportList::FIELD_REPORTS},
        };
        for (const auto& [wanted, type] : lists)
            if (wanted) return m_ui->showJobSelList(m_options, type, last);
        break;
    }
    case 5:
        if (m_import) break;
        if (m_options.filterPointsTypes) return m_ui->showJobSelList(m_options, TIEJobExportList::POINT_TYPES, last);
        if (Format()->HasDataType(IEDT_STAKE_REPORTS))
            return m_ui->showJobSelList(m_options, TIEJobExportList::STAKEOUT_REPORTS, last);
        break;
    case 6:
        if (!m_import && m_options.useFilters) {
            auto& filter = m_definitions.runSettings.toleranceFilter;
            if (Format()->IsParameterSet(STAKEOUT_TOLERANCE_FILTER)) {
                if (!filter) filter = std::make_unique<TIEToleranceFilterSettings>();
            } else {
                filter.reset();
            }
            return m_ui->jobSelectPts(m_options, filter.get());
        }
        break;
    case 7:
        if (!m_import && m_options.transferPtrosters)
            return m_ui->showJobSelList(m_options, TIEJobExportList::POINT_LISTS, last);
        break;
    case 8:
        if (!m_import && m_options.transferSurfaces)
            return m_ui->showJobSelList(m_options, TIEJobExportList::SURFACES, last);
        break;
    case 10:
        if (Format()->IsParameterSet(CUSTOM_FIELDS)) return m_ui->textFile(m_options, m_definitions);
        break;
    case 12: return CoordinateSystemPage(last, applies);
    case 13: {
        const CIEFormat& format = *Format();
        if (!(HasGeometry() || (Has(IEDT_RAW_DATA) && format.IsParameterSet(VEZ_RAWDATA_EXP)))) return IE_NAV_FINISH;
        const bool geodetic = Has(IEDT_RAW_DATA) || Geodetic();
        if ((format.IsParameterSet(CUSTOM_FIELDS) && (!m_import || geodetic)) ||
            (format.IsParameterSet(AUTODESK_SETTINGS_EXP) && !m_import))
            return m_ui->latLonType(m_definitions, geodetic, m_import);
        return IE_NAV_FINISH;
    }
    default: break;
    }
    applies = false;
    return last;
}

unsigned CFileRun::Execute(EIEResult& result) {
    const CIEFormat* format = Format();
    if (format->IsParameterSet(CUSTOM_FIELDS)) {
        // A height column keeps the geoid; without one the geoid is not used.
        bool height = false;
        if (const TIETextFileLayout* layout = m_definitions.runSettings.textLayout.get())
            for (const TIETextFileLayout::Column& column : layout->columns) height = height || column.first == kHeightColumnId;
        m_jobOptions->geoid.useGeoid = m_jobOptions->geoid.useGeoid && height;
    }
    if (!m_import)
        m_definitions.runSettings.overwriteQuestion =
            std::make_unique<IEOverwriteQuestionBox>(zul_text::Translate(L"File already exists. Overwrite?"));
    std::shared_ptr<IStatus> status = m_sites.empty() ? m_ui->createProgress(nullptr, m_import)
                                                      : m_ui->createQuilmarProgress(m_definitions.fileName, m_sites);
    if (!status) {
        zul_AssertFailed(kSource, __LINE__, L"no progress");
        result = IE_ERROR_UNDEFINED;
        return IE_NAV_FINISH;
    }
    m_definitions.runSettings.parentWindow = m_ui->getWindowHandle();
    if (m_job)
        result = static_cast<EIEResult>(zul_ie_entry::RunProvider(*m_job, m_options, m_jobOptions.get(),
                                                                  m_definitions, format, *m_loader, *status));
    return IE_NAV_FINISH;
}

bool CFileRun::Run(int& dialogResult, EIEResult& result) {
    if (!m_ui) zul_AssertFailed(kSource, __LINE__, L"no user interface");
    result = IE_ERROR_NO_OBJECTS;
    Prepare();
    if (!m_ui) return false;
    int index = 0;
    unsigned last = IE_NAV_NEXT;
    for (;;) {
        bool applies = true, fail = false, cancel = false;
        unsigned answer = index == 9 ? FilePage(last, applies, cancel) : Page(index, last, applies, fail);
        if (fail) return false;
        // A page with nothing to ask keeps the direction of the last answer.
        if (!applies) answer = last;
        if (cancel) {
            StoreSettings();
            dialogResult = IE_NAV_CANCEL;
            return true;
        }
        last = answer;
        switch (answer) {
        case IE_NAV_BACK:
        case IE_NAV_NEXT:
            index += answer == IE_NAV_BACK ? -1 : 1;
            if (index < 0 || index >= kPageCount) {
                StoreSettings();
                dialogResult = static_cast<int>(last);
                return true;
            }
            break;
        case IE_NAV_FINISH:
            Execute(result);
            StoreSettings();
            dialogResult = IE_NAV_FINISH;
            return true;
        case IE_NAV_CANCEL:
            StoreSettings();
            dialogResult = IE_NAV_CANCEL;
            return true;
        default:
            zul_AssertFailed(kSource, __LINE__, L"page result");
            return false;
        }
    }
}

} // namespace

CZulString IEFixedExchangeFile(EIEOperationType operation) {
    CZulString folder;
    GetIEFilesFolder(folder);
    // The exchange file lies inside the exchange folder, not beside it under a joined name.
    return zul_util::JoinPath(folder, operation == IE_OP_EXPORT_CIVIL3D ? L"ExchangeWithCivil3D.xml"
                                                                          : L"ExchangeWithCivil3D.dwg");
}

unsigned IEShowUnitsSelectionDlg(TIECommonDefinitions& definitions, TIEJobStruct& options, IIEUserInterface* ui,
                                 unsigned previous) {
    if (!ui) zul_AssertFailed(kSource, __LINE__, L"no user interface");
    if (options.askUnits && ui) return ui->selectUnits(options, definitions);
    definitions.runSettings.distUnits = kIEAnyDistanceUnit;
    definitions.runSettings.angleUnits = kIEAnyAngleUnit;
    return previous;
}

bool IEFile(IIEUserInterface* ui, EIEOperationType operation, int& dialogResult, const wchar_t* const* formatGuid,
            const CZulString& fileName, EIEResult& result) {
    CFileRun run(ui, operation, formatGuid, fileName);
    return run.Run(dialogResult, result);
}

bool IEFileExplicitLoading(IIEUserInterface* ui, EIEOperationType operation, int& dialogResult,
                           const wchar_t* const* formatGuid, const CZulString& fileName) {
    EIEResult result = IE_ERROR_NO_OBJECTS;
    return IEFile(ui, operation, dialogResult, formatGuid, fileName, result);
}
