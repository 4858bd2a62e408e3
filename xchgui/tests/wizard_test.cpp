// The exchange wizard, driven by a scripted user from its first page to the upload.
#include <cstdlib>
#include <fstream>

#include "jobstore/VeltraJob.h"
#include "mfcce/mfc_dialog.h"
#include "jobstore/points/PointCursors.h"
#include "xchgui/IEVLXProgressDlg.h"
#include "xchgui/IEVLXWizard.h"
#include "xchgui/IEVLXWizardFileList.h"
#include "xchgui_test_env.h"

namespace {

using zul_text::CZulString;
using zul_uitest::CUiScript;

class Wizard : public xguitest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zul_xchgui::SetCoordSysLibraryName(L"xguidoubles.dll");
        zul_xchgui::SetUploadLibraryName(L"xguidoubles.dll");
        uploaded = root / "uploaded.vqr";
        ::setenv("XGUI_UPLOAD_COPY", uploaded.string().c_str(), 1);
        ::unsetenv("XGUI_COORDSYS_ANSWER");
        // The wizard's temporary folders go under this test's own folder.
        const char* tmp = std::getenv("TMPDIR");
        oldTmp = tmp ? tmp : "";
        hadTmp = tmp != nullptr;
        std::filesystem::create_directories(root / "tmp");
        ::setenv("TMPDIR", (root / "tmp").string().c_str(), 1);
        tempRoot = zul_text::ToUtf8(zul_util::GetTempDir()).str();
    }
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
        zul_xchgui::SetCoordSysLibraryName(nullptr);
        zul_xchgui::SetUploadLibraryName(nullptr);
        ::unsetenv("XGUI_UPLOAD_COPY");
        ::unsetenv("XGUI_COORDSYS_ANSWER");
        if (hadTmp) ::setenv("TMPDIR", oldTmp.c_str(), 1);
        else ::unsetenv("TMPDIR");
        ScreenTest::TearDown();
    }
    size_t TempFolders() const {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tempRoot))
            n += entry.path().filename().string().rfind("zul_", 0) == 0;
        return n;
    }
    // The file list page picks the files as its "Add File" does with the file dialog's choice.
    static void PickFiles(CUiScript& s, std::vector<CZulString> files) {
        s.ExpectDialog(16505);
        s.Check("pick the files", [files](HWND d) {
            auto* page = dynamic_cast<CIEVLXWizardFileListDlg*>(CWnd::FromHandle(d));
            if (!page) return false;
            page->AddPaths(files);
            return true;
        });
        s.Tap(CIEVLXWizardFileListDlg::IDC_CONVERT);
    }
    static void WaitAndCloseProgress(CUiScript& s) {
        s.ExpectDialog(16498);
        s.Advance(60);
        s.Check("the import has ended", [](HWND d) {
            return uitestsupport::TextOf(::GetDlgItem(d, CIEProgressDlg::IDC_CLOSE)) == L"Close";
        });
        s.Tap(CIEProgressDlg::IDC_CLOSE);
    }
    bool runWizard(CUiScript s) {
        zul_uitest::CUiRun r(std::move(s), 20000, 60);
        const bool cancelled = IEVLXWizard(nullptr);
        EXPECT_TRUE(r.Finish());
        return cancelled;
    }
    std::vector<std::string> uploadedFiles() const {
        std::vector<std::string> lines;
        std::ifstream in(uploaded.string() + ".files");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static bool JobHas(VeltraJob* job, const wchar_t* name) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        return cursor.Seek(name, 0);
    }

    std::filesystem::path uploaded;
    std::string tempRoot;
    std::string oldTmp;
    bool hadTmp = false;
};

TEST_F(Wizard, TwoFilesBecomeAJobThatIsUploaded) {
    const CZulString first = writeFile("first.pt1", "A1,10,20,30\nA2,11,21,31\n");
    const CZulString second = writeFile("second.pt2", "B1,12,22,32\n");
    CUiScript s;
    s.ExpectDialog(16502).Tap(CIEVLXWizardPageOne::IDC_COORD_SYSTEM);
    PickFiles(s, {first, second});
    WaitAndCloseProgress(s);
    EXPECT_FALSE(runWizard(std::move(s)));

    EXPECT_EQ(uploadedFiles(), (std::vector<std::string>{zul_text::ToUtf8(first).str(), zul_text::ToUtf8(second).str()}));
    VeltraJob* job = VeltraJob::instance();
    ASSERT_TRUE(job->checkVersionAndUpgrade(zultest::W(uploaded).c_str(), false, true));
    for (const wchar_t* name : {L"A1", L"A2", L"B1"}) EXPECT_TRUE(JobHas(job, name)) << std::wstring(name);
    job->close();
    // The job was named after the first file; its folder is gone.
    EXPECT_EQ(TempFolders(), 0u);
}

TEST_F(Wizard, AnEmptyImportWarnsAndDoesNotUpload) {
    const CZulString broken = writeFile("broken.pt1", "not a point line\n");
    CUiScript s;
    s.ExpectDialog(16502).Tap(CIEVLXWizardPageOne::IDC_ASSUMED);
    PickFiles(s, {broken});
    WaitAndCloseProgress(s);
    s.AnswerMessageBox(IDOK, L"No data imported!\r\nThe project is empty and won't be uploaded to Veltra Nimbrel.");
    EXPECT_FALSE(runWizard(std::move(s)));
    EXPECT_FALSE(std::filesystem::exists(uploaded));
    EXPECT_EQ(TempFolders(), 0u);
}

TEST_F(Wizard, PageOneTextsFollowTheLayout) {
    struct Case {
        WceProfileId profile;
        const wchar_t* caption;
        const wchar_t* intro;
    } const cases[] = {
        {WCE_PROFILE_VGA_PORTRAIT, L"Data Transform wizard",
         L"This wizard will import data to a Veltra Field file. \r\nPlease select an option below to begin:"},
        {WCE_PROFILE_VGA_WIDE, L"Data transformation wizard",
         L"This wizard will import data to a Veltra Field file.\r\nPlease select an option below to begin:"},
    };
    for (const Case& c : cases) {
        SelectProfile(c.profile);
        CIEVLXWizardPageOne page(nullptr);
        CUiScript s;
        s.Check("texts", [&c](HWND d) {
            return uitestsupport::TextOf(d) == c.caption && uitestsupport::TextOf(::GetDlgItem(d, 30000)) == c.intro;
        });
        s.Tap(CIEVLXWizardPageOne::IDC_ASSUMED);
        zul_uitest::CUiRun r(std::move(s));
        EXPECT_EQ(page.DoModal(), IDOK);
        EXPECT_TRUE(r.Finish());
        EXPECT_EQ(page.GetChoice(), 2);
    }
}

TEST_F(Wizard, LeavingPageOneDoesNoJobWork) {
    CUiScript s;
    s.ExpectDialog(16502).Key(VK_ESCAPE);
    EXPECT_FALSE(runWizard(std::move(s)));
    EXPECT_FALSE(VeltraJob::instance()->isOpen());
    EXPECT_EQ(TempFolders(), 0u);
}

// Cancel after the job was made: the wizard's job is closed and removed with its folder, and
// the job the user had open is open again.
TEST_F(Wizard, CancelAfterTheJobWasMadeCleansUp) {
    const CZulString previous = zultest::W(root / "Mine.vqr");
    VeltraJob* job = VeltraJob::instance();
    ASSERT_TRUE(job->open(previous.c_str()));
    const CZulString file = writeFile("first.pt1", "A1,10,20,30\n");
    CUiScript s;
    s.ExpectDialog(16502).Tap(CIEVLXWizardPageOne::IDC_COORD_SYSTEM);
    PickFiles(s, {file});
    // The progress dialog is dismissed before its run starts (as closing all screens does):
    // the wizard counts that as cancel.
    s.ExpectDialog(16498);
    s.Check("dismiss", [](HWND d) { return ::EndDialog(d, IDCANCEL) != FALSE; });
    EXPECT_TRUE(runWizard(std::move(s)));
    ASSERT_TRUE(job->isOpen());
    CZulString open;
    EXPECT_EQ(job->getJobPath(open), previous);
    EXPECT_EQ(TempFolders(), 0u);
    EXPECT_FALSE(std::filesystem::exists(uploaded));
}

} // namespace
