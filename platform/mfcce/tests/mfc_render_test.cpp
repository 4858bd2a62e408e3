// One sample dialog declared once, shown and saved as a picture in every display profile.
#include <fstream>

#include "mfc_test_support.h"
#include "zultest/zultest.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kTitle = 20, kEdit = 21, kCheck = 22, kRadioA = 23, kRadioB = 24, kCombo = 25, kList = 26 };

HINSTANCE SampleLibrary() {
    static HINSTANCE lib = [] {
        CDialogDecl d(L"Sample point", 130, 160);
        d.Id(0, 8000).Id(1, 8001).Id(2, 8002).Id(3, 8003).Size(1, 140, 100).Size(3, 175, 110).Size(2, 220, 120);
        d.Control(kTitle, ECtlKind::Static, L"Point name")
            .Control(kEdit, ECtlKind::Edit, L"PT-1001")
            .Control(kCheck, ECtlKind::CheckBox, L"Store as control point")
            .Control(kRadioA, ECtlKind::RadioButton, L"Grid")
            .Control(kRadioB, ECtlKind::RadioButton, L"Geographic")
            .Control(kCombo, ECtlKind::ComboDropList)
            .Control(kList, ECtlKind::ListBox, L"", 0, ERow::Fill)
            .Control(IDOK, ECtlKind::DefPushButton, L"OK", 0, ERow::Bottom)
            .Control(IDCANCEL, ECtlKind::PushButton, L"Cancel", 0, ERow::Bottom);
        MfcRegisterDialog(L"sampleres.dll", d);
        return MfcResourceLibrary(L"sampleres.dll");
    }();
    return lib;
}

class CSampleDlg : public CDialog {
public:
    explicit CSampleDlg(UINT id) : CDialog(id) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CheckDlgButton(kCheck, BST_CHECKED);
        CheckRadioButton(kRadioA, kRadioB, kRadioA);
        for (const wchar_t* s : {L"Station", L"Backsight", L"Stakeout"}) {
            SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessage(kCombo, CB_SETCURSEL, 1);
        SendDlgItemMessage(kList, LB_SETCURSEL, 2);
        return TRUE;
    }
};

uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

} // namespace

TEST_F(MfcTest, SampleDialogRendersInEveryDisplayProfileWithTheSameControls) {
    std::filesystem::path dir = zultest::FreshDir("mfcce-render");
    std::vector<int> firstIds;
    for (int p = 0; p < WCE_PROFILE_COUNT; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(WceSelectDisplayProfile(static_cast<WceProfileId>(p)));
        WceDisplayProfile prof{};
        WceGetDisplayProfile(&prof);
        int id = 8000 + prof.displayMode;
        std::filesystem::path png = dir / (mfctest::Narrow(prof.name) + ".png");
        std::vector<int> ids;
        RECT shown{};
        zul_uitest::CUiScript s;
        s.ExpectDialog(id)
            .Check("controls",
                   [&ids, &shown](HWND d) {
                       for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                           ids.push_back(GetDlgCtrlID(c));
                       GetWindowRect(d, &shown);
                       return true;
                   })
            .SavePng(png.wstring())
            .Tap(IDCANCEL);
        {
            AFX_MODULE_STATE* st = AfxGetModuleState();
            HINSTANCE old = st->m_hCurrentResourceHandle;
            AfxSetResourceHandle(SampleLibrary());
            CSampleDlg dlg(static_cast<UINT>(id));
            zul_uitest::CUiRun run(std::move(s));
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
            EXPECT_TRUE(run.Finish());
            AfxSetResourceHandle(old);
        }
        if (firstIds.empty()) firstIds = ids;
        EXPECT_EQ(ids, firstIds);
        EXPECT_EQ(ids.size(), 9u);
        // A real PNG of the dialog's size.
        std::ifstream in(png, std::ios::binary);
        std::vector<unsigned char> head(24);
        ASSERT_TRUE(in.read(reinterpret_cast<char*>(head.data()), 24)) << png;
        EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
        EXPECT_EQ(BigEndian(&head[16]), static_cast<uint32_t>(shown.right - shown.left));
        EXPECT_EQ(BigEndian(&head[20]), static_cast<uint32_t>(shown.bottom - shown.top));
        EXPECT_LE(shown.right - shown.left, prof.width);
        EXPECT_LE(shown.bottom - shown.top, prof.height);
        // Pictures are kept for people to look at when asked to.
        if (const char* keep = getenv("MFCCE_KEEP_PNG"))
            std::filesystem::copy_file(png, std::filesystem::path(keep) / png.filename(),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}
