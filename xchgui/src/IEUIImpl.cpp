// The windowed user interface of import and export runs.
#include "xchgui/IEUIImpl.h"

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "uikit/dlgdef.h"
#include "uikit/openfiledlg.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchgui/IEFileChoice.h"
#include "xchgui/IEProgressDlg.h"
#include "xchgui/IEVLXWizard.h"
#include "xchgui_private.h"

using zul_text::CZulString;
using zul_text::Translate;

namespace {

constexpr const char* kSource = "kwIEUIImpl";
constexpr unsigned kBack = 1, kNext = 2, kCancel = 8;

CZulString& ModulesLibrary() {
    static CZulString name = L"fieldmodules.dll";
    return name;
}

// A page whose screen is not there yet: the run is abandoned rather than carried on with
// choices nobody made.
unsigned MissingPage(const char* page) {
    zul_SubsystemMissing(page, kSource, __LINE__);
    return kCancel;
}

HWND HandleOf(const CWnd* window) { return window ? window->GetSafeHwnd() : nullptr; }

} // namespace

// ---------------------------------------------------------------- NameGenerationUIImpl

void NameGenerationUIImpl::generateName(TNewObjectName& request) { generate(request); }

int NameGenerationUIImpl::generate(TNewObjectName& request) {
    if (!m_window) return 0;
    if (request.action == TNewObjectName::ACTION_YES_TO_ALL || request.action == TNewObjectName::ACTION_SKIP_ALL)
        return 1;
    return IEGenerateName(m_window, request);
}

int IEGenerateName(HWND, TNewObjectName&) {
    // The duplicate-name dialog is not built: the request keeps what the caller set up.
    zul_SubsystemMissing("duplicate-name dialog", kSource, __LINE__);
    return 0;
}

// ---------------------------------------------------------------- IEUIImpl

IEUIImpl::IEUIImpl(CWnd* parent)
    : m_parent(parent), m_adapter(std::make_shared<NameGenerationUIImpl>(HandleOf(parent))), m_names(m_adapter) {
    if (!parent) zul_AssertFailed(kSource, __LINE__, L"no parent window");
}

IEWindowHandle IEUIImpl::getWindowHandle() const { return HandleOf(m_parent); }

bool IEUIImpl::selectItems(const CIEData*, int, TIESelectedData*) {
    zul_SubsystemMissing("item selection dialog", kSource, __LINE__);
    return false;
}

std::shared_ptr<IStatus> IEUIImpl::createProgress(IIEActions* actions, bool import) {
    // The owner deletes the whole dialog through its IStatus part's object.
    auto dialog = std::make_shared<CIEProgressDlg>(import, m_parent);
    std::shared_ptr<IStatus> status(dialog, static_cast<IStatus*>(dialog.get()));
    if (actions) {
        actions->setStatus(status.get());
        status->setActions(actions);
    }
    return status;
}

std::shared_ptr<IStatus> IEUIImpl::createQuilmarProgress(const CZulString&, const std::vector<unsigned>&) {
    zul_SubsystemMissing("file-exchange upload progress", kSource, __LINE__);
    return {};
}

unsigned IEUIImpl::jobStart(TIEJobStruct&) { return MissingPage("job start page"); }
unsigned IEUIImpl::jobSelectPts(TIEJobStruct&, TIEToleranceFilterSettings*) {
    return MissingPage("point selection page");
}

unsigned IEUIImpl::showJobSelList(TIEJobStruct& options, int listType, unsigned previous) {
    if (!options.openJob) return previous;
    const auto type = static_cast<TIEJobExportList::EDataType>(listType);
    auto it = options.selections.find(type);
    TIEJobExportList* list = it != options.selections.end() ? it->second : nullptr;
    if (!list) list = TIEJobExportList::Create(type, false, {});
    list->preset = list->preset || type == options.preselectedListType;
    unsigned result = previous;
    if ((type == TIEJobExportList::ROADS || type == TIEJobExportList::X_SECTION_SURVEYS) &&
        !IsNotLayoutGisOrEdition8()) {
        list->selectedNames.push_back(Translate(L"Without Roads"));
    } else {
        result = MissingPage("job data selection list");
    }
    // An empty choice leaves no entry behind; SetSelection frees the record it replaces.
    if (list->selectedNames.empty()) {
        if (options.selections.count(type)) options.SetSelection(type, nullptr);
        else TIEJobExportList::Destroy(list);
    } else {
        options.SetSelection(type, list);
    }
    return result;
}

unsigned IEUIImpl::selectUnits(TIEJobStruct&, TIECommonDefinitions&) { return MissingPage("file units dialog"); }
unsigned IEUIImpl::fileNew(TIEJobStruct&, TIECommonDefinitions&, const CZulString&) {
    return MissingPage("new file dialog");
}
unsigned IEUIImpl::exportSelection(TIEJobStruct&, TIECommonDefinitions&) {
    return MissingPage("export selection page");
}
unsigned IEUIImpl::pointFilter(TIEJobStruct&, TIECommonDefinitions&) { return MissingPage("point filter page"); }
unsigned IEUIImpl::textFile(TIEJobStruct&, TIECommonDefinitions&) { return MissingPage("text file format page"); }
unsigned IEUIImpl::latLonType(TIECommonDefinitions&, bool, bool) { return MissingPage("lat/lon format page"); }

bool IEUIImpl::selectJob(CZulString&, bool&, bool) {
    zul_SubsystemMissing("job management", kSource, __LINE__);
    return false;
}

bool IEUIImpl::checkAndUpgradeJob(const CZulString&, CZulString&) {
    zul_SubsystemMissing("job management", kSource, __LINE__);
    return false;
}

unsigned IEUIImpl::showQuilmarExportWizard(std::vector<unsigned>&) {
    // Without the file-exchange service nobody is logged in: the step is skipped.
    zul_SubsystemMissing("file-exchange service", kSource, __LINE__);
    return kNext;
}

unsigned IEUIImpl::selectFile(TIECommonDefinitions& definitions, bool import, const CIEFormat& format,
                              CZulString& path, const CZulString& defaultFolder, bool allowNew) {
    zul_xchgui::CResourceScope resources;
    const wchar_t* pattern = GetDisplayMode() == 0 ? (import ? L"From {1}" : L"To {1}")
                                                   : (import ? L"From {1} Format" : L"To {1} Format");
    const CZulString title = zul_text::FormatArgs(Translate(pattern).c_str(), {Translate(format.GetName())});
    const bool pdf = format.IsID(zul_xchgui::kPdfReportFormat);
    const CZulString initialName = pdf ? definitions.fileName : CZulString();
    const CZulString filter = Translate(format.GetFilter());
    COpenFileDlgBase dialog(import, m_parent, title.c_str(), filter.c_str(), 0, path.c_str(), defaultFolder.c_str(),
                            initialName.IsEmpty() ? nullptr : initialName.c_str(), allowNew, nullptr, false);
    if (dialog.DoModal() != IDOK) return kBack;
    CZulString chosen;
    dialog.GetPathName(chosen);
    dialog.GetFolder(path);
    definitions.fileName = zul_xchgui::WithFormatExtension(chosen, format, definitions.runSettings.combineToOnePDF,
                                                           dialog.GetFilterIndex());
    return kNext;
}

unsigned IEUIImpl::selectDirectory(TIECommonDefinitions& definitions, CZulString& folder,
                                   const CZulString& defaultFolder) {
    zul_xchgui::CResourceScope resources;
    const CZulString title = Translate(L"Select directory");
    COpenFileDlgBase dialog(true, m_parent, title.c_str(), L"", 0, folder.c_str(), defaultFolder.c_str(), nullptr,
                            true, nullptr, true);
    if (dialog.DoModal() != IDOK) return kBack;
    dialog.GetFolder(folder);
    definitions.fileName = folder;
    return kNext;
}

unsigned IEUIImpl::selectCoordSys(bool mayEdit, VeltraJob& job, DezJobOptions& options) {
    unsigned result = 0;
    if (!zul_xchgui::CallByName<ShowCoordSysSelIEFn>(
            ModulesLibrary(), L"ShowCoordSysSelIE_Explicit",
            [&](ShowCoordSysSelIEFn* f) { result = f(HandleOf(m_parent), mayEdit, &job, &options, false); }))
        return 0;
    return result;
}

std::shared_ptr<IIEUserInterface> IECreateUIExplicitLoading(CWnd* parent) {
    return std::shared_ptr<IIEUserInterface>(new IEUIImpl(parent));
}

namespace zul_xchgui {
void SetModulesLibraryName(const wchar_t* library) { ModulesLibrary() = library ? library : L"fieldmodules.dll"; }
} // namespace zul_xchgui
