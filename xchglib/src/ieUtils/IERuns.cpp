#include <memory>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieUtils/IEExporter.h"
#include "xchglib/ieUtils/IEFileUtils.h"

std::atomic<unsigned char> g_IECancelRequested{0};

namespace {

// The drawing plug-in's reader needs a deeper stack than the default.
constexpr wchar_t kDwgFormatGuid[] = L"{E1EE3440-4E57-491c-B580-2CC94DFDCD82}";
constexpr size_t kDwgStackReservation = 0x100000;

bool CancelRequested() { return g_IECancelRequested.load() != 0; }

void Notify(const TIERunRequest& request, bool import, int result, const char* module) {
    TIESettings& settings = request.data->GetSettings();
    IIERunNotifier* notifier = import ? settings.importNotifier.get() : settings.exportNotifier.get();
    if (!notifier) {
        ZUL_ASSERT_FAILED(module);
        return;
    }
    notifier->OnRunFinished(result);
}

uint32_t ImportThreadProc(void* argument) {
    return static_cast<uint32_t>(ImportFunction(static_cast<TIERunRequest*>(argument)));
}

uint32_t ExportThreadProc(void* argument) {
    return static_cast<uint32_t>(ExportFunction(static_cast<TIERunRequest*>(argument)));
}

// Starts the worker suspended and lets it run; the handle goes back at once (the worker
// cleans up after itself) and its id is the caller's token.
int StartRunThread(std::unique_ptr<TIERunRequest> request, const wchar_t* name, ZulThreadProc proc,
                   size_t stackReservation, const char* module) {
    uint32_t flags = ZUL_CREATE_SUSPENDED;
    if (stackReservation) flags |= ZUL_STACK_SIZE_IS_A_RESERVATION;
    uint32_t id = 0;
    ZulThreadHandle thread =
        zul_CreateThread(module, __LINE__, name, proc, request.get(), flags, stackReservation, &id);
    if (!thread) {
        ZUL_ASSERT_FAILED(module);
        return -1;
    }
    request.release();
    zul_ResumeThread(thread);
    zul_CloseThreadHandle(thread);
    return id > 0 && id <= 0x7FFFFFFF ? static_cast<int>(id) : 1;
}

std::unique_ptr<TIERunRequest> MakeRequest(CIEData* data, const CZulString& path, const CIEFormat* format,
                                           bool threaded) {
    auto request = std::make_unique<TIERunRequest>();
    request->data = data;
    request->path = path;
    request->format = format;
    request->threaded = threaded;
    return request;
}

// One file per dataset only for point-like and line data of a format that allows it; the
// coded objects are first regrouped into one dataset per code.
bool PrepareMultipleFileExport(CIEData& data, bool formatAllowsMultipleFiles) {
    if (data.GetDatasetCount() == 0 || !formatAllowsMultipleFiles) return false;
    const TIESettings& s = data.GetSettings();
    if (!s.HasDataType(IEDT_POINTS) && !s.HasDataType(IEDT_POINT_LISTS) && !s.HasDataType(IEDT_LINES) &&
        !s.HasDataType(IEDT_AREAS))
        return false;
    data.SplitDatasetsByCode(true);
    return true;
}

int RunWriter(MakeExporterFn factory, CIEData* data, const CZulString& path, const CIEFormat* format) {
    std::unique_ptr<IIEExporter> writer(factory ? factory(data, path, format) : nullptr);
    return writer ? writer->Execute() : IE_ERROR_FORMAT_NOT_SUPPORTED;
}

void DeleteOutputFiles(const CIEData& data) {
    for (const CZulString& file : data.GetOutputFiles()) {
        if (file.IsEmpty()) continue;
        if (!zul_util::DeleteFile(file, true)) zul_LogLineW(L"file %ls cannot be removed", file.GetString());
    }
}

} // namespace

CImporter::CImporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : m_data(data), m_path(path), m_format(format) {
    static const int kDatasetKinds[] = {IEDT_POINTS,        IEDT_LINES,       IEDT_AREAS,       IEDT_PARCELS,
                                        IEDT_ROADS,         IEDT_SURFACES,    IEDT_POINT_LISTS, IEDT_ROAD_SURVEY,
                                        IEDT_SCANNING_DATA, IEDT_JOB_HISTORY, IEDT_RAW_DATA,    IEDT_MULTIPLE};
    if (!m_data || m_data->GetDatasetCount() != 0) return;
    for (int kind : kDatasetKinds) {
        if (m_data->GetSettings().HasDataType(kind)) {
            m_data->AddDataset(new CIEDataset(L"Import dataset"));
            return;
        }
    }
}

int ImportFunction(TIERunRequest* raw) {
    std::unique_ptr<TIERunRequest> request(raw);
    if (!request || !request->data) return IE_ERROR_UNDEFINED;
    int result = IE_ERROR_FORMAT_NOT_SUPPORTED;
    // Without a format nothing is read, but a waiting caller is still told.
    if (request->format && request->importFactory) {
        std::unique_ptr<IIEImporter> reader(request->importFactory(request->data, request->path, request->format));
        if (reader) result = reader->Execute();
    }
    if (request->threaded) Notify(*request, true, result, "IImporter");
    return result;
}

int StartImportThread(CIEData* data, const CZulString& path, const CIEFormat* format, MakeImporterFn factory) {
    auto request = MakeRequest(data, path, format, true);
    request->importFactory = factory;
    const size_t stack = format && format->IsID(kDwgFormatGuid) ? kDwgStackReservation : 0;
    return StartRunThread(std::move(request), L"ImportFunction", ImportThreadProc, stack, "IImporter");
}

int RunImportInCaller(CIEData* data, const CZulString& path, const CIEFormat* format, MakeImporterFn factory) {
    auto request = MakeRequest(data, path, format, false);
    request->importFactory = factory;
    return ImportFunction(request.release());
}

CExporter::CExporter(CIEData* data, const CZulString& path, const CIEFormat* format)
    : m_data(data), m_path(path), m_format(format), m_nResult(IE_SUCCESS) {}

int CExporter::Execute() {
    bool more = SingleStep();
    while (more && !CancelRequested()) more = SingleStep();
    if (CancelRequested()) return IE_ERROR_CANCELED;
    if (m_nStep < 0) return IE_ERROR_CANNOT_OPEN_FILE;
    return m_nResult;
}

int ExportFunction(TIERunRequest* raw) {
    std::unique_ptr<TIERunRequest> request(raw);
    if (!request || !request->data) return IE_ERROR_UNDEFINED;
    CIEData& data = *request->data;
    const CIEFormat* format = request->format;
    const MakeExporterFn factory = request->exportFactory;
    int result = IE_ERROR_NO_OBJECTS;

    const bool multipleFiles = format && format->IsParameterSet(IEFP_MULTIPLE_FILES_EXP);
    if (!format) {
        // Nothing is written, but a waiting caller is still told.
        result = IE_ERROR_FORMAT_NOT_SUPPORTED;
    } else if (PrepareMultipleFileExport(data, multipleFiles)) {
        CZulString extension;
        format->GetExtension(extension, true);
        for (int i = 0; i < data.GetDatasetCount(); ++i) {
            const CIEDataset* dataset = data.GetDataset(i);
            if (!dataset) continue;
            CZulString path;
            IEUtils::MakeOutputPath(path, request->path, zul_util::MakeValidFileName(dataset->GetName()),
                                    multipleFiles);
            path += extension;
            data.SetCurrentDataset(i);
            const int one = RunWriter(factory, &data, path, format);
            // A cancel ends the run as cancelled, also after datasets that were written: their
            // files go too. Otherwise the first success or warning decides.
            if (one == IE_ERROR_CANCELED) {
                result = one;
                break;
            }
            if (result < 0 && one > 0) result = one;
        }
    } else {
        result = RunWriter(factory, &data, request->path, format);
    }

    if (result == IE_ERROR_CANCELED) DeleteOutputFiles(data);
    if (request->threaded) Notify(*request, false, result, "IExporter");
    return result;
}

int StartExportThread(CIEData* data, const CZulString& path, const CIEFormat* format, MakeExporterFn factory) {
    auto request = MakeRequest(data, path, format, true);
    request->exportFactory = factory;
    return StartRunThread(std::move(request), L"ExportFunction", ExportThreadProc, 0, "IExporter");
}

int RunExportInCaller(CIEData* data, const CZulString& path, const CIEFormat* format, MakeExporterFn factory) {
    auto request = MakeRequest(data, path, format, false);
    request->exportFactory = factory;
    return ExportFunction(request.release());
}
