// Every screen of the library, saved as a picture in each display profile.
#include "xchgui/IEVLXProgressDlg.h"
#include "xchgui/IEVLXWizard.h"
#include "xchgui/IEVLXWizardFileList.h"
#include "xchgui_test_env.h"

namespace {

using zul_text::CZulString;

class Pictures : public xguitest::ScreenTest {
protected:
    // Shows the dialog under a script that saves it and then closes it.
    template <class Dialog>
    void save(Dialog& dialog, int templateId, const std::string& name, const char* profile) {
        const std::filesystem::path png = PictureDir() / (name + "-" + profile + ".png");
        std::filesystem::remove(png);
        zul_uitest::CUiScript s;
        s.ExpectDialog(templateId).SavePng(png.wstring());
        s.Check("close", [](HWND d) { return ::EndDialog(d, IDCANCEL) != FALSE; });
        zul_uitest::CUiRun r(std::move(s));
        dialog.DoModal();
        EXPECT_TRUE(r.Finish());
        EXPECT_GT(std::filesystem::file_size(png), 0u) << png;
    }
};

TEST_F(Pictures, EveryScreenInEveryProfile) {
    const zul_list<CZulString> files{writeFile("first.pt1", "A1,1,2,3\n"), writeFile("points.txt", "B,1,2,3\n")};
    // The progress dialog's run never starts: its clock does not move.
    CZulString jobPath = zultest::W(root / "never.vqr");
    for (const uitestsupport::TProfile& profile : uitestsupport::PictureProfiles()) {
        SCOPED_TRACE(profile.name);
        SelectProfile(profile.id);
        CIEVLXWizardPageOne one(nullptr);
        save(one, static_cast<int>(ResDefSet(16502, 29015, 16501, 16503).GetResId()), "wizard-page-one", profile.name);
        zul_list<CZulString> chosen = files;
        CIEVLXWizardFileListDlg list(nullptr, chosen);
        list.SetLocalizationFileName(L"site.loc");
        save(list, static_cast<int>(ResDefSet(16505, 29016, 16504, 16506).GetResId()), "wizard-file-list", profile.name);
        CIEVLXProgressDlg running(nullptr, &jobPath, files);
        save(running, static_cast<int>(ResDefSet(16498, 29003, 16496, 16500).GetResId()), "import-progress", profile.name);
        const CZulString details = L"Wrong record format.";
        CIEResultInfoDlg info(nullptr, &details, true);
        save(info, static_cast<int>(ResDefSet(16468, 29004, 16466, 16470).GetResId()), "import-results", profile.name);
    }
}

} // namespace
