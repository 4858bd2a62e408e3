// The exchange wizard.
#include "xchgui/IEVLXWizard.h"

#include <algorithm>
#include <memory>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "corekit/zul_loader.h"
#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEFormatLookup.h"
#include "jobexchange/IEJobStruct.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobBase.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "uikit/help.h"
#include "uikit/msgbox.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEFormatsData.h"
#include "xchgui/IEUIImpl.h"
#include "xchgui/IEVLXProgressDlg.h"
#include "xchgui/IEVLXWizardFileList.h"
#include "xchgui_private.h"

using zul_text::CZulString;
using zul_text::Translate;

namespace {
constexpr const char* kSource = "IEVLXWizardFuncs";
constexpr unsigned kBack = 1, kNext = 2, kFinish = 4, kCancel = 8;
constexpr int kLastStep = 11;
constexpr int kIntroText = 30000;

CZulString& CoordSysLibrary() {
    static CZulString name = L"appmodules.dll";
    return name;
}
CZulString& UploadLibrary() {
    static CZulString name = L"cloudui.dll";
    return name;
}

using zul_xchgui::CallByName;

// One run of the wizard: its state and its steps.
class CWizardRun {
public:
    explicit CWizardRun(HWND parent);
    ~CWizardRun();
    bool Run();

private:
    unsigned Step(int step);
    unsigned CreateJob();
    unsigned ImportAdvanced();
    void Finish();
    // Closes the wizard's job and removes its folder; the job the user had open before comes back.
    void CleanUp();

    CWnd* m_parent;
    HWND m_parentWindow;
    IEUIImpl m_ui;
    TIECommonDefinitions m_definitions;
    TIEJobStruct m_options;
    CZulString m_tempFolder;
    CZulString m_jobPath;
    VeltraJob* m_job;
    CZulString m_previousJob;
    zul_list<CZulString> m_files;
    int m_mode = 3;
    unsigned m_last = kNext;
    std::shared_ptr<DezJobOptions> m_jobOptions;
    bool m_advanced = false;
    bool m_nothingImported = true;
};

CWizardRun::CWizardRun(HWND parent)
    : m_parent(CWnd::FromHandle(parent)), m_parentWindow(parent), m_ui(m_parent) {
    m_definitions.LoadPermanentSettings();
    m_options.LoadPermanentSettings();
    m_tempFolder = zul_util::CreateTempFolder();
    if (!m_tempFolder.IsEmpty() && m_tempFolder.Right(1) != L"/") m_tempFolder += L"/";
    m_jobPath = m_tempFolder + L"generated.vqr";
    m_job = VeltraJob::getJob();
    if (m_job && m_job->isOpen()) m_job->getJobPath(m_previousJob);
}

CWizardRun::~CWizardRun() { CleanUp(); }

void CWizardRun::CleanUp() {
    CZulString open;
    if (m_job && m_job->isOpen() && m_job->getJobPath(open).Left(m_tempFolder.GetLength()) == m_tempFolder)
        m_job->close();
    if (!m_tempFolder.IsEmpty() && zul_util::IsDirectory(m_tempFolder)) zul_util::RemoveDirectory(m_tempFolder);
    if (m_job && !m_previousJob.IsEmpty() && !m_job->isOpen() && !m_job->checkVersionAndUpgrade(m_previousJob.c_str(), false, true))
        zul_AssertFailed(kSource, __LINE__, m_previousJob.c_str());
    m_previousJob.Empty();
}

bool CWizardRun::Run() {
    if (m_tempFolder.IsEmpty() || !m_job) {
        zul_AssertFailed(kSource, __LINE__, L"no temporary folder or job");
        return false;
    }
    // The wizard's job replaces the open one for the run.
    if (m_job->isOpen()) m_job->close();
    int step = 0;
    while (step >= 0 && step <= kLastStep) {
        if (step == 0) {
            CIEVLXWizardPageOne page(m_parent);
            if (page.DoModal() == IDOK) {
                m_mode = page.GetChoice();
                step = 1;
                m_last = kNext;
            } else {
                step = -1;
            }
            continue;
        }
        m_last = Step(step);
        switch (m_last) {
        case 0: step = -1; break;
        case kBack: --step; break;
        case kNext: ++step; break;
        case kFinish:
        case kCancel: return true;
        default: break;
        }
    }
    return false;
}

unsigned CWizardRun::Step(int step) {
    switch (step) {
    case 1:
    case 2:
    case 3:
    case 4:
        if (m_mode != 0) return m_last;
        // The localization file goes through the new-file and units pages, not built yet.
        ZUL_SUBSYSTEM_MISSING("localization file pages", kSource);
        return kBack;
    case 5: {
        if (m_mode != 1 && m_mode != 2) return m_last;
        m_jobOptions = std::make_shared<DezJobOptions>();
        m_jobOptions->coordDisplay.coordinateType = 5;
        m_jobOptions->setDatumName(L"WGS84");
        if (m_mode == 2) return m_last;
        unsigned result = 0;
        CallByName<ShowCoordSysSelIEFn>(CoordSysLibrary(), L"ShowCoordSysSelIE_Explicit", [&](ShowCoordSysSelIEFn* f) {
            result = f(m_parentWindow, true, m_job, m_jobOptions.get(), true);
        });
        return result;
    }
    case 6: {
        CIEVLXWizardFileListDlg page(m_parent, m_files);
        if (m_mode == 0) page.SetLocalizationFileName(zul_util::GetFileName(m_definitions.fileName));
        const auto result = static_cast<unsigned>(page.DoModal());
        if (result == kNext) m_advanced = page.IsAdvancedMode();
        return result;
    }
    case 7: return CreateJob();
    case 8: return m_advanced ? ImportAdvanced() : m_last;
    case 9: {
        if (m_advanced) return m_last;
        CIEVLXProgressDlg progress(m_parent, &m_jobPath, m_files);
        if (progress.DoModal() != IDOK) return kCancel;
        m_nothingImported = progress.getResult() != 19;
        return kNext;
    }
    case 10: Finish(); return m_last;
    case 11: CleanUp(); return kNext;
    default: return m_last;
    }
}

unsigned CWizardRun::CreateJob() {
    if (m_job->isOpen()) m_job->close();
    if (!m_files.empty() && !m_files.front().IsEmpty()) {
        const CZulString name = zul_util::GetFileTitle(m_files.front());
        if (!name.IsEmpty()) m_jobPath = m_tempFolder + name + L".vqr";
    }
    if (m_mode == 2) {
        // A file that carries its own coordinate system would give the job its system; reading
        // it takes the coordinate-system import, not built yet. The job keeps WGS84.
        for (const CZulString& file : m_files) {
            const CIEFormat* format = CIEFormatsData::GetInstance()->GetFormatByGUID(IEGetUniqueFormatByFilename(file));
            if (format && (format->GetParameters() & (uint64_t{1} << IEFP_CS_IS_STORED_IN_THE_FILE))) {
                ZUL_SUBSYSTEM_MISSING("coordinate system of an imported file", kSource);
                break;
            }
        }
    }
    if (!m_jobOptions) return kNext;
    if (!m_job->openConnection(m_jobPath.c_str())) {
        CDezDbxJobBase::deleteJob(m_jobPath.c_str());
        return kBack;
    }
    if (CDezDbxProperties* properties = m_job->getProperties()) properties->setSection70(*m_jobOptions, false);
    // The import opens the job for each file itself.
    m_job->close();
    return kNext;
}

unsigned CWizardRun::ImportAdvanced() {
    if (!m_job->isOpen() && !m_job->checkVersionAndUpgrade(m_jobPath.c_str(), false, true)) return kBack;
    for (const CZulString& file : m_files) {
        std::list<CZulString> candidates;
        IEFindFormatByExtension(zul_util::GetExtension(file), false, true, candidates);
        const CZulString guid = candidates.empty() ? CZulString() : candidates.front();
        const wchar_t* guidText = guid.c_str();
        int counter = 0;
        EIEResult result = IE_ERROR_UNDEFINED;
        if (!IEFile(&m_ui, IE_OP_IMPORT, counter, guid.IsEmpty() ? nullptr : &guidText, file, result)) return kCancel;
        if (m_nothingImported) m_nothingImported = result != IE_SUCCESS;
    }
    return kNext;
}

void CWizardRun::Finish() {
    if (m_job->isOpen()) m_job->close();
    if (m_nothingImported) {
        ShowWndMessageBox(m_parent,
                          Translate(L"No data imported!\r\nThe project is empty and won't be uploaded to Veltra Nimbrel."),
                          Translate(L"Warning"), MB_OK | MB_ICONWARNING, MsgBoxOptions());
        return;
    }
    if (m_mode == 0 && std::find(m_files.begin(), m_files.end(), m_definitions.fileName) == m_files.end())
        m_files.push_back(m_definitions.fileName);
    CallByName<ShowNimbrelVLXExportFn>(UploadLibrary(), L"ShowNimbrelVLXExport_ExplicitLoading",
                                       [&](ShowNimbrelVLXExportFn* f) { f(m_parentWindow, m_jobPath, m_files); });
}

} // namespace

CIEVLXWizardPageOne::CIEVLXWizardPageOne(CWnd* parent)
    : CDlgBase(ResDefSet(16502, 29015, 16501, 16503), parent, true) {
    UseCancelButton();
}

INT_PTR CIEVLXWizardPageOne::DoModal() {
    zul_xchgui::CResourceScope resources;
    return CDlgBase::DoModal();
}

BOOL CIEVLXWizardPageOne::OnInitDialog() {
    CDlgBase::OnInitDialog();
    if (GetDisplayMode() == 0) {
        SetWindowText(Translate(L"Data Transform wizard").c_str());
        SetDlgItemText(IDC_ASSUMED, Translate(L"Import as Assumed Coords.  >>").c_str());
    }
    // The landscape layout has no blank before the line break.
    if (ResDefSet(16502, 29015, 16501, 16503).GetResId() == 29015)
        SetDlgItemText(kIntroText,
                       Translate(L"This wizard will import data to a Veltra Field file.\r\nPlease select an option below to begin:")
                           .c_str());
    return TRUE;
}

int CIEVLXWizardPageOne::GetChoice() const {
    if (m_choice == 3) zul_AssertFailed("IEVLXWizardPageOne", __LINE__, L"");
    return m_choice;
}

BOOL CIEVLXWizardPageOne::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id >= IDC_LOCALIZATION && id <= IDC_ASSUMED) {
        m_choice = id - IDC_LOCALIZATION;
        CDlgBase::OnOK();
        return TRUE;
    }
    if (id == 50000) {
        ShowHelpTopic(L"vdhImportExport.htm#IEVLXWizardPageOne");
        return TRUE;
    }
    return CDlgBase::OnCommand(wParam, lParam);
}

bool IEVLXWizard(HWND parent) {
    CWizardRun run(parent);
    return run.Run();
}

namespace zul_xchgui {
void SetCoordSysLibraryName(const wchar_t* library) { CoordSysLibrary() = library ? library : L"appmodules.dll"; }
void SetUploadLibraryName(const wchar_t* library) { UploadLibrary() = library ? library : L"cloudui.dll"; }
} // namespace zul_xchgui
