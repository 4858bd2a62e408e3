// Dialog templates: bytes that read back, one declaration for every display mode, layout.
#include <set>

#include "mfc_test_support.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

CDialogDecl Sample() {
    CDialogDecl d(L"Point \u00c4\U0001D11E", 150, 120);
    d.Id(0, 3000).Id(1, 3001).Id(2, 3002).Id(3, 3003);
    d.Control(101, ECtlKind::Static, L"Name")
        .Control(102, ECtlKind::Edit)
        .Control(103, ECtlKind::CheckBox, L"Stake")
        .Control(104, ECtlKind::ComboDropList)
        .Control(105, ECtlKind::ListBox, L"", 0, ERow::Fill)
        .Control(IDOK, ECtlKind::DefPushButton, L"OK", 0, ERow::Bottom)
        .Control(IDCANCEL, ECtlKind::PushButton, L"Cancel", 0, ERow::Bottom);
    return d;
}

uint16_t Word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

} // namespace

TEST(MfcTemplate, BytesAreADialogTemplateThatReadsBack) {
    std::vector<uint8_t> b = Sample().Build(0);
    // Header: style, extended style, item count, position and size, no menu, no class, caption.
    uint32_t style = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    EXPECT_TRUE(style & DS_SETFONT);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_EQ(Word(b, 8), 7);
    EXPECT_EQ(Word(b, 14), 150);
    EXPECT_EQ(Word(b, 16), 120);
    EXPECT_EQ(Word(b, 18), 0);
    EXPECT_EQ(Word(b, 20), 0);
    // The caption in UTF-16: a character past the first plane is a surrogate pair.
    EXPECT_EQ(Word(b, 22), L'P');
    EXPECT_EQ(Word(b, 22 + 2 * 6), 0x00C4);
    EXPECT_EQ(Word(b, 22 + 2 * 7), 0xD834);
    EXPECT_EQ(Word(b, 22 + 2 * 8), 0xDD1E);
    EXPECT_EQ(Word(b, 22 + 2 * 9), 0);

    TMfcDlgTemplate t;
    ASSERT_TRUE(MfcParseDialogTemplate(b.data(), b.size(), t));
    EXPECT_EQ(t.caption, L"Point \u00c4\U0001D11E");
    EXPECT_EQ(t.fontName, L"Tahoma");
    ASSERT_EQ(t.items.size(), 7u);
    struct Want {
        WORD id;
        const wchar_t* cls;
        const wchar_t* title;
    };
    const Want want[] = {{101, L"STATIC", L"Name"},       {102, L"EDIT", L""},    {103, L"BUTTON", L"Stake"},
                         {104, L"COMBOBOX", L""},         {105, L"LISTBOX", L""}, {IDOK, L"BUTTON", L"OK"},
                         {IDCANCEL, L"BUTTON", L"Cancel"}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.items[i].id, want[i].id);
        EXPECT_EQ(t.items[i].className, want[i].cls);
        EXPECT_EQ(t.items[i].title, want[i].title);
        EXPECT_TRUE(t.items[i].style & WS_CHILD);
    }
    EXPECT_EQ(t.items[5].style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    // A cut template is refused, not read past its end.
    EXPECT_FALSE(MfcParseDialogTemplate(b.data(), b.size() - 6, t));
}

TEST(MfcTemplate, EveryDisplayModeHasTheSameControlsInsideTheDialog) {
    CDialogDecl d = Sample();
    d.Size(3, 200, 90); // landscape
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        std::vector<uint8_t> b = d.Build(mode);
        TMfcDlgTemplate t;
        ASSERT_TRUE(MfcParseDialogTemplate(b.data(), b.size(), t));
        std::vector<WORD> ids;
        for (auto& it : t.items) {
            ids.push_back(it.id);
            EXPECT_GE(it.x, 0);
            EXPECT_GE(it.y, 0);
            EXPECT_LE(it.x + it.cx, t.cx);
            if (it.className != L"COMBOBOX") {
                EXPECT_LE(it.y + it.cy, t.cy) << it.id;
            }
        }
        EXPECT_EQ(ids, (std::vector<WORD>{101, 102, 103, 104, 105, IDOK, IDCANCEL}));
        // The bottom row shares one line at the lower edge.
        EXPECT_EQ(t.items[5].y, t.items[6].y);
        EXPECT_LT(t.items[5].x + t.items[5].cx, t.items[6].x);
    }
}

TEST(MfcTemplate, AnOverflowingLandscapeLayoutUsesTwoColumns) {
    CDialogDecl d(L"Many", 200, 60);
    d.Id(10);
    for (int i = 0; i < 6; ++i) d.Control(200 + i, ECtlKind::Edit);
    TMfcDlgTemplate t;
    std::vector<uint8_t> b = d.Build(3);
    ASSERT_TRUE(MfcParseDialogTemplate(b.data(), b.size(), t));
    std::set<short> xs;
    for (auto& it : t.items) {
        xs.insert(it.x);
        EXPECT_LE(it.y + it.cy, t.cy);
    }
    EXPECT_EQ(xs.size(), 2u);
    // A portrait dialog of the same height keeps one column.
    CDialogDecl p(L"Many", 60, 200);
    p.Id(11);
    for (int i = 0; i < 6; ++i) p.Control(200 + i, ECtlKind::Edit);
    b = p.Build(0);
    ASSERT_TRUE(MfcParseDialogTemplate(b.data(), b.size(), t));
    xs.clear();
    for (auto& it : t.items) xs.insert(it.x);
    EXPECT_EQ(xs.size(), 1u);
}

TEST(MfcTemplate, ExplicitRectanglesAreKept) {
    CDialogDecl d(L"Fixed", 100, 100);
    d.Id(12).ControlAt(300, ECtlKind::PushButton, L"Go", 10, 20, 30, 14);
    TMfcDlgTemplate t;
    std::vector<uint8_t> b = d.Build(1);
    ASSERT_TRUE(MfcParseDialogTemplate(b.data(), b.size(), t));
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0].x, 10);
    EXPECT_EQ(t.items[0].y, 20);
    EXPECT_EQ(t.items[0].cx, 30);
    EXPECT_EQ(t.items[0].cy, 14);
}

TEST_F(MfcTest, TemplatesAreFoundThroughTheirLibraryAndAbsentModesAnswerMinusOne) {
    CDialogDecl d(L"Only portrait", 100, 80);
    d.Id(0, 4000).Id(2, 4002).Absent(2).Control(IDOK, ECtlKind::PushButton, L"OK");
    ASSERT_TRUE(MfcRegisterDialog(L"tplres.dll", d));
    HINSTANCE lib = MfcResourceLibrary(L"tplres.dll");
    EXPECT_EQ(MfcResourceLibrary(L"TPLRES.DLL"), lib);
    EXPECT_EQ(MfcResourceLibraryName(lib), L"tplres.dll");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT));
    EXPECT_TRUE(MfcFindDialogTemplate(lib, MAKEINTRESOURCE(4000), bytes));
    EXPECT_FALSE(MfcFindDialogTemplate(lib, MAKEINTRESOURCE(4999), bytes));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(MfcFindDialogTemplate(lib, L"#4000", bytes));

    ASSERT_TRUE(WceSelectDisplayProfile(WCE_PROFILE_WSVGA));
    ASSERT_EQ(MfcDisplayMode(), 2);
    EXPECT_FALSE(MfcFindDialogTemplate(lib, MAKEINTRESOURCE(4002), bytes));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    CDialog dlg(4002);
    AFX_MODULE_STATE* st = AfxGetModuleState();
    HINSTANCE old = st->m_hCurrentResourceHandle;
    AfxSetResourceHandle(lib);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    AfxSetResourceHandle(old);
    EXPECT_EQ(WceCountWindows(), 0u);
}
