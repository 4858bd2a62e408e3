// The code box on a point screen with its companions, driven as a user does and pictured in
// every layout.
#include "ptcodekit/CtrlCodeButton.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;
using zul_text::CZulString;

namespace {

// The controls of one run of the screen: a window can be attached to a fresh object only.
struct TControls {
    CCodeComboBox box;
    CComboBox stringBox;
    CCtrlCodeButton button;
    CStatic picture;
};

constexpr int kCodeBox = 201, kStringBox = 202, kButton = 203, kPicture = 204;

class CodeScreen : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        OpenJob();
        ASSERT_GT(AddJobCode(L"Fence", 1, L"Wire fence"), 0);
        ASSERT_GT(AddJobCode(L"Tree", 0, L"Single tree"), 0);
        ASSERT_GT(AddJobCode(L"Pond", 2), 0);
    }
    // The controls of a point screen below its name field.
    void Build(uitestsupport::CScreen& screen, TControls& c) {
        CCodeComboBox& box = c.box;
        CComboBox& stringBox = c.stringBox;
        CCtrlCodeButton& button = c.button;
        CStatic& picture = c.picture;
        HWND dlg = screen.GetSafeHwnd();
        auto child = [dlg](const wchar_t* cls, DWORD style, int x, int y, int w, int h, int id) {
            return CreateWindowEx(0, cls, L"", WS_CHILD | WS_VISIBLE | style, x, y, w, h, dlg,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        };
        box.m_bNamesOnly = false;
        // Below the template's name field, in proportion to the layout.
        RECT r{};
        ::GetClientRect(dlg, &r);
        const int w = r.right, h = r.bottom, row = h / 12;
        ASSERT_TRUE(box.SubclassWindow(child(L"COMBOBOX", CBS_DROPDOWN, w / 20, h / 2, w / 2, row * 4, kCodeBox)));
        ASSERT_TRUE(stringBox.SubclassWindow(
            child(L"COMBOBOX", CBS_DROPDOWN, w / 20, h / 2 + row * 3 / 2, w / 3, row * 4, kStringBox)));
        ASSERT_TRUE(button.SubclassWindow(child(L"BUTTON", 0, w / 2 + w / 10, h / 2, row, row, kButton)));
        ASSERT_TRUE(picture.SubclassWindow(
            child(L"STATIC", SS_BITMAP, w / 2 + w / 10 + row * 3 / 2, h / 2, row, row, kPicture)));
        box.SetCompanionControls(&stringBox, &picture, &button);
        ASSERT_TRUE(box.ReloadCodes());
        box.SetCode(L"Fence", L"AE", L"AS", L"F1", false);
    }
};

TEST_F(CodeScreen, ChoosingARowLeavesTheNameAndFollowsWithTheCompanions) {
    TControls c;
    CCodeComboBox& box = c.box;
    CComboBox& stringBox = c.stringBox;
    CCtrlCodeButton& button = c.button;
    CStatic& picture = c.picture;
    uitestsupport::CScreen screen;
    screen.onInit = [this, &c](uitestsupport::CScreen& s) { Build(s, c); };
    uitestsupport::RunScreen(screen, uitestsupport::kScreenTemplate, [&](zul_uitest::CUiScript& s) {
        s.Check("line code shows its companions", [&](HWND) {
             return stringBox.IsWindowVisible() && button.IsWindowVisible() && picture.IsWindowVisible() &&
                    button.GetBitmapId() == 10038;
         })
            // The rows are Fence, Pond, Tree (each drawn with its description); the list's
            // choice arrives as a selection.
            .Check("choose Tree", [&](HWND) { return box.SetCurSel(2) == 2; })
            .Check("only the name", [&](HWND) { return Text(box) == L"Tree"; })
            .Check("point codes hide them", [&](HWND) {
                return !stringBox.IsWindowVisible() && !button.IsWindowVisible() && !picture.IsWindowVisible();
            })
            .Check("choose Fence", [&](HWND) { return box.SetCurSel(0) == 0; })
            .Check("the line code again", [&](HWND) { return Text(box) == L"Fence" && stringBox.IsWindowVisible(); });
    });
    EXPECT_EQ(box.GetSafeHwnd(), nullptr);
    EXPECT_EQ(WndSlots::WindowCount(), 0u) << "every slot went with its window";
}

TEST_F(CodeScreen, PicturesInEveryLayout) {
    const std::filesystem::path dir = uitestsupport::PictureDir().parent_path() / "ptcodekit";
    std::filesystem::create_directories(dir);
    for (const auto& profile : uitestsupport::PictureProfiles()) {
        m_parent.DestroyWindow();
        GetPtCodeKitApp().ExitInstance();
        SelectProfile(profile.id);
        ASSERT_TRUE(GetPtCodeKitApp().InitInstance());
        const std::filesystem::path png = dir / (std::string("code-box-") + profile.name + ".png");
        std::filesystem::remove(png);
        TControls c;
        uitestsupport::CScreen screen;
        screen.onInit = [this, &c](uitestsupport::CScreen& s) { Build(s, c); };
        uitestsupport::RunScreen(screen, uitestsupport::kScreenTemplate,
                                 [&](zul_uitest::CUiScript& s) { s.SavePng(png.wstring()); });
        EXPECT_TRUE(std::filesystem::exists(png)) << profile.name;
        EXPECT_GT(std::filesystem::file_size(png), 1000u) << profile.name;
    }
}

} // namespace
