// The exchange wizard's simple import: the import thread behind its progress dialog.
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/points/PointCursors.h"
#include "mfcce/mfc_dialog.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchgui/IEVLXProgressDlg.h"
#include "xchgui_test_env.h"

namespace {

using zul_text::CZulString;

class ImportThread : public xguitest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        jobPath = zultest::W(root / "generated.vqr");
        VeltraJob* job = VeltraJob::instance();
        ASSERT_TRUE(job->open(jobPath.c_str()));
        job->close();
    }
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
        ScreenTest::TearDown();
    }
    static std::vector<std::wstring> Lines(HWND d) {
        std::vector<std::wstring> lines;
        const auto n = ::SendDlgItemMessage(d, CIEProgressDlg::IDC_MESSAGES, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            wchar_t text[256] = {};
            ::SendDlgItemMessage(d, CIEProgressDlg::IDC_MESSAGES, LB_GETTEXT, static_cast<WPARAM>(i),
                                 reinterpret_cast<LPARAM>(text));
            lines.push_back(text);
        }
        return lines;
    }
    static std::wstring Text(HWND d, int id) { return uitestsupport::TextOf(::GetDlgItem(d, id)); }
    // Runs the dialog over the files until its button reads "Close", then closes it with that
    // button; the start lines seen are returned.
    int run(const zul_list<CZulString>& files, std::vector<std::wstring>& startLines, std::wstring* status = nullptr) {
        CIEVLXProgressDlg dialog(nullptr, &jobPath, files);
        zul_uitest::CUiScript s;
        s.ExpectDialog(16498);
        s.Advance(60);
        s.Check("the run has ended", [&](HWND d) {
            if (Text(d, CIEProgressDlg::IDC_CLOSE) != L"Close") return false;
            for (const std::wstring& line : Lines(d))
                if (line.rfind(L"Start import of file ", 0) == 0) startLines.push_back(line);
            if (status) *status = Text(d, CIEProgressDlg::IDC_STATUS);
            return true;
        });
        s.Tap(CIEProgressDlg::IDC_CLOSE);
        zul_uitest::CUiRun r(std::move(s), 20000, 60);
        const INT_PTR closed = dialog.DoModal();
        EXPECT_TRUE(r.Finish());
        EXPECT_EQ(closed, IDOK);
        return dialog.getResult();
    }
    bool jobHas(const wchar_t* name) {
        VeltraJob* job = VeltraJob::instance();
        if (!job->isOpen() && !job->checkVersionAndUpgrade(jobPath.c_str(), false, true)) return false;
        CDbx_SkName_PointSf_rwdc cursor(job);
        const bool found = cursor.Seek(name, 0);
        job->close();
        return found;
    }

    CZulString jobPath;
};

TEST_F(ImportThread, TwoFilesOfUniqueFormatsAreImported) {
    const zul_list<CZulString> files{writeFile("first.pt1", "A1,10,20,30\n"), writeFile("second.pt2", "B1,11,21,31\n")};
    std::vector<std::wstring> starts;
    std::wstring status;
    EXPECT_EQ(run(files, starts, &status), 19);
    EXPECT_EQ(starts, (std::vector<std::wstring>{L"Start import of file first.pt1.", L"Start import of file second.pt2."}));
    EXPECT_EQ(status, L"Import successfully finished.");
    EXPECT_TRUE(jobHas(L"A1"));
    EXPECT_TRUE(jobHas(L"B1"));
}

TEST_F(ImportThread, AMissingPlugInStopsTheFilesAfterIt) {
    const zul_list<CZulString> files{writeFile("first.pt1", "A1,10,20,30\n"), writeFile("lost.nop", "X,1,2,3\n"),
                                     writeFile("third.pt2", "C1,12,22,32\n")};
    std::vector<std::wstring> starts;
    EXPECT_EQ(run(files, starts), -13);
    EXPECT_EQ(starts, (std::vector<std::wstring>{L"Start import of file first.pt1."}));
    EXPECT_TRUE(jobHas(L"A1"));
    EXPECT_FALSE(jobHas(L"C1"));
}

TEST_F(ImportThread, AFileWithoutAUniqueFormatIsPassedOver) {
    const zul_list<CZulString> files{writeFile("shared.txt", "S,1,2,3\n"), writeFile("second.pt2", "B1,11,21,31\n")};
    std::vector<std::wstring> starts;
    zul_trace::CLogCapture log;
    EXPECT_EQ(run(files, starts), 19);
    EXPECT_EQ(log.Count(L"shared.txt"), 1u);
    EXPECT_EQ(starts, (std::vector<std::wstring>{L"Start import of file second.pt2."}));
    EXPECT_TRUE(jobHas(L"B1"));
    EXPECT_FALSE(jobHas(L"S"));
}

} // namespace

namespace {

class ProgressDialog : public xguitest::ScreenTest {};

// A warning result opens the details over the progress dialog; the status line says errors.
TEST_F(ProgressDialog, AWarningShowsItsDetails) {
    const CIEResultMessage* warning = CIEResultMessage::GeIEResultMessageById(IE_WARN_RECORD_FORMAT);
    ASSERT_NE(warning, nullptr);
    ASSERT_TRUE(warning->IsWarning());
    const std::wstring expected = std::wstring(L"Import Finished with Errors\r\n\r\nDetails:\r\n") +
                                  warning->GetResultMessage(true, true).c_str();
    CIEProgressDlg dialog(true, nullptr);
    zul_uitest::CUiScript s;
    s.ExpectDialog(16498);
    s.Check("the run ends with a warning", [](HWND d) {
        return ::PostMessage(d, IEImportFinishedMessage(), 0, IE_WARN_RECORD_FORMAT) != FALSE;
    });
    s.ExpectDialog(16468);
    s.Check("the details", [&](HWND d) {
        return uitestsupport::TextOf(::GetDlgItem(d, CIEResultInfoDlg::IDC_DETAILS)) == expected;
    });
    s.Check("close the details", [](HWND d) { return ::EndDialog(d, IDOK) != FALSE; });
    s.ExpectDialog(16498);
    s.Check("status and button", [](HWND d) {
        return uitestsupport::TextOf(::GetDlgItem(d, CIEProgressDlg::IDC_STATUS)) == L"Import finished with errors." &&
               uitestsupport::TextOf(::GetDlgItem(d, CIEProgressDlg::IDC_CLOSE)) == L"Close";
    });
    // Without a run controller the button closes nothing.
    s.Tap(CIEProgressDlg::IDC_CLOSE);
    s.ExpectDialog(16498);
    s.Check("close", [](HWND d) { return ::EndDialog(d, IDOK) != FALSE; });
    zul_uitest::CUiRun r(std::move(s));
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(r.Finish());
    EXPECT_EQ(dialog.getResult(), IE_WARN_RECORD_FORMAT);
}

} // namespace
