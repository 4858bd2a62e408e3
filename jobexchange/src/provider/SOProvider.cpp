// The provider object, its run and its cancel handling, the completion notifier and the
// runner the entry points call.
#include "jobexchange/provider/SOProvider.h"

#include "ProviderImpl.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "win32ce/wce_api.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IESettings.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "xchglib/ieUtils/IEParsersLoader.h"

namespace {
constexpr char kSource[] = "SOProvider.cpp";
} // namespace

bool IsImportOperation(int operationType) {
    switch (operationType) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 10:
    case 12:
    case 14: return true;
    default: return false;
    }
}

unsigned IEImportFinishedMessage() {
    static const unsigned message = RegisterWindowMessage(L"IMPORT_DATA_FINISHED");
    return message;
}

unsigned IEExportFinishedMessage() {
    static const unsigned message = RegisterWindowMessage(L"EXPORT_DATA_FINISHED");
    return message;
}

bool TIESelectedData::ChoosesSomething(int dataType) const {
    if (dataType < 0 || dataType >= kEntryCount) return false;
    const Entry& e = entries[dataType];
    return e.withUnnamed || e.secondFlag || !e.names.empty();
}

const std::vector<CZulString>& TIEProviderRun::selection(int key) const {
    static const std::vector<CZulString> empty;
    const auto it = selections.find(key);
    return it == selections.end() ? empty : it->second;
}

// ---- notifier ----

CIEFinishedNotifier::CIEFinishedNotifier(std::shared_ptr<IIEMessageSink> sink, unsigned message, std::uintptr_t wParam)
    : m_sink(std::move(sink)), m_message(message), m_wParam(wParam) {}

CIEFinishedNotifier* CIEFinishedNotifier::clone() const { return new CIEFinishedNotifier(m_sink, m_message, m_wParam); }

void CIEFinishedNotifier::notify(int result) {
    if (m_sink) m_sink->post(m_message, m_wParam, result);
}

// ---- provider ----

SOProviderImpl::SOProviderImpl(Jox::CPointCache* pointCache_, TIEProviderRun* run_, DezJobOptions* jobOptions_,
                               const CIEFormat* format_, CIEParsersLoader* loader_)
    : runOptions(run_), jobOptions(jobOptions_), format(format_), pointCache(pointCache_), loader(loader_) {}

SOProviderImpl::~SOProviderImpl() {
    // The order of release: code values, selection, remover, then the sets and the sink.
    codeAttrValues.reset();
    selection.reset();
    remover.reset();
    selectedPoints.clear();
    exportNames.clear();
    layerIds.clear();
    pointIds.clear();
    sink.reset();
}

VeltraJob* SOProviderImpl::job() const { return runOptions ? runOptions->openJob : nullptr; }

CIEData* SOProviderImpl::data() const { return loader ? loader->GetData() : nullptr; }

void SOProviderImpl::run(std::shared_ptr<IIEMessageSink> sinkArgument, IIEProviderUI* uiArgument) {
    if (!uiArgument || state != 0 || !runOptions) return;
    sink = std::move(sinkArgument);
    ui = uiArgument;
    TIESettings* settings = runOptions->settings;
    if (settings) {
        IIEObjectNames* names = ui->namesGenerator();
        settings->parentWindow = names ? names->getWindowHandle() : nullptr;
        settings->exportNotifier = std::make_unique<CIEFinishedNotifier>(sink, IEExportFinishedMessage());
        settings->importNotifier = std::make_unique<CIEFinishedNotifier>(sink, IEImportFinishedMessage());
    }
    if (runOptions->IsImport())
        importPreparation();
    else
        exportRun();
}

void SOProviderImpl::postCompletion(bool import, int result) {
    if (sink) sink->post(import ? IEImportFinishedMessage() : IEExportFinishedMessage(), kIEProviderCompletion, result);
}

void SOProviderImpl::cancelRequested(bool& busy, bool& close) {
    switch (state) {
    case 0: close = true; break;
    case 1:
        cancelFlag = true;
        if (runOptions && runOptions->IsImport())
            setStateText(L"Prepare For Removal ...");
        else
            postCompletion(false, IE_ERROR_CANCELED);
        busy = true;
        break;
    default: g_IECancelRequested.store(1); break;
    }
}

void SOProviderImpl::terminationReport(int& result) {
    const bool import = runOptions && runOptions->IsImport();
    if (import && state == 1) {
        if (!remover) {
            zul_AssertFailed(kSource, __LINE__, L"no remover for a cancelled import");
            return;
        }
        // The remover says what it really took out (0): a failure stays a failure.
        result = remover->run();
    } else if (import) {
        setStateText(L"Import terminated.");
    } else {
        setStateText(L"Export terminated.");
    }
}

SOProvider::SOProvider(Jox::CPointCache* pointCache, TIEProviderRun* run, DezJobOptions* jobOptions,
                       const CIEFormat* format, CIEParsersLoader* loader)
    : m_impl(std::make_unique<SOProviderImpl>(pointCache, run, jobOptions, format, loader)) {}

SOProvider::~SOProvider() = default;

void SOProvider::run(std::shared_ptr<IIEMessageSink> sink, IIEProviderUI* ui) { m_impl->run(std::move(sink), ui); }

int SOProvider::exportFinished(std::uintptr_t wParam, std::intptr_t lParam) {
    return m_impl->exportFinished(wParam, lParam);
}

int SOProvider::importFinished(std::uintptr_t wParam, std::intptr_t lParam) {
    return m_impl->importFinished(wParam, lParam);
}

void SOProvider::cancelRequested(bool& busy, bool& close) { m_impl->cancelRequested(busy, close); }

void SOProvider::setStatus(IStatus* status) { m_impl->status = status; }

int SOProvider::lastResult() const { return m_impl->lastResult; }

int SOProvider::state() const { return m_impl->state; }

int RunObjectProvider(Jox::CPointCache* pointCache, TIEProviderRun* run, DezJobOptions* jobOptions,
                      const CIEFormat* format, CIEParsersLoader* loader, IStatus* status) {
    if (!status) {
        zul_AssertFailed(kSource, __LINE__, L"provider run without a status");
        return IE_ERROR_UNDEFINED;
    }
    auto provider = std::make_unique<SOProvider>(pointCache, run, jobOptions, format, loader);
    provider->setStatus(status);
    status->setActions(provider.get());
    status->show();
    // The status must not reach the provider once it is gone.
    status->setActions(nullptr);
    provider.reset();
    return status->getResult();
}
