// The keyboard services: which taps open the on-screen keyboard, and the title-bar indicator
// of the keyboard's letter mode.
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "uikit/keyboard.h"
#include "uikit/keyinputdlg.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

MSG Button(HWND h, UINT message, int x = 5, int y = 5) {
    MSG m{};
    m.hwnd = h;
    m.message = message;
    m.lParam = MAKELPARAM(x, y);
    return m;
}

class Keyboard : public UiTest {
protected:
    void TearDown() override {
        SetAutoKeyboardEnabled(false);
        SetKeyboardIndicatorOn(false);
        UiTest::TearDown();
    }
};

TEST_F(Keyboard, ATapIsDownAndUpOnTheSameEditableField) {
    MfcRegisterControlClasses();
    HWND parent = CreateWindowEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowEx(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    HWND other = CreateWindowEx(0, L"EDIT", L"", WS_CHILD, 0, 30, 100, 20, parent, nullptr, nullptr, nullptr);
    HWND readOnly =
        CreateWindowEx(0, L"EDIT", L"", WS_CHILD | ES_READONLY, 0, 60, 100, 20, parent, nullptr, nullptr, nullptr);
    HWND dropDown =
        CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWN, 0, 90, 100, 80, parent, nullptr, nullptr, nullptr);
    HWND dropList = CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 200, 100, 80, parent, nullptr,
                                   nullptr, nullptr);
    ASSERT_TRUE(edit && other && readOnly && dropDown && dropList);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(SendMessage(dropDown, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    const int buttonX = (info.rcButton.left + info.rcButton.right) / 2;

    struct Case {
        const char* what;
        bool autoKeyboard;
        HWND down, up;
        int x;
        bool tap;
    };
    const Case cases[] = {
        {"edit, keyboard off", false, edit, edit, 5, false},
        {"edit", true, edit, edit, 5, true},
        {"released on another edit", true, edit, other, 5, false},
        {"read-only edit", true, readOnly, readOnly, 5, false},
        {"drop-down combo field", true, dropDown, dropDown, 5, true},
        {"drop-down combo button", true, dropDown, dropDown, buttonX, false},
        {"drop-list combo", true, dropList, dropList, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetAutoKeyboardEnabled(c.autoKeyboard);
        MSG down = Button(c.down, WM_LBUTTONDOWN, c.x), up = Button(c.up, WM_LBUTTONUP, c.x);
        EXPECT_FALSE(IsEditTapMessage(&down));
        EXPECT_EQ(IsEditTapMessage(&up), c.tap);
        // The press is forgotten with its release: a second release alone is no tap.
        EXPECT_FALSE(IsEditTapMessage(&up));
    }
    DestroyWindow(parent);
}

TEST_F(Keyboard, APressIsForgottenWhenReleasedElsewhereAndNotKeptWhileOff) {
    MfcRegisterControlClasses();
    HWND parent = CreateWindowEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowEx(0, L"EDIT", L"", WS_CHILD, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
    HWND other = CreateWindowEx(0, L"EDIT", L"", WS_CHILD, 0, 30, 100, 20, parent, nullptr, nullptr, nullptr);
    HWND label = CreateWindowEx(0, L"STATIC", L"", WS_CHILD, 0, 60, 100, 20, parent, nullptr, nullptr, nullptr);
    MSG down = Button(edit, WM_LBUTTONDOWN), up = Button(edit, WM_LBUTTONUP), upOther = Button(other, WM_LBUTTONUP),
        upLabel = Button(label, WM_LBUTTONUP);
    SetAutoKeyboardEnabled(true);
    EXPECT_FALSE(IsEditTapMessage(&down));
    EXPECT_FALSE(IsEditTapMessage(&upOther));
    EXPECT_FALSE(IsEditTapMessage(&up)); // the release on the other field cleared the press
    // A window that is no field leaves the press alone.
    EXPECT_FALSE(IsEditTapMessage(&down));
    EXPECT_FALSE(IsEditTapMessage(&upLabel));
    EXPECT_TRUE(IsEditTapMessage(&up));
    // While the automatic keyboard is off a press is not remembered.
    SetAutoKeyboardEnabled(false);
    EXPECT_FALSE(IsEditTapMessage(&down));
    SetAutoKeyboardEnabled(true);
    EXPECT_FALSE(IsEditTapMessage(&up));
    DestroyWindow(parent);
}

TEST_F(Keyboard, HandleAutoKeyboardOpensNothingWhileAKeyboardIsOpenOrTheSwitchIsOff) {
    CTestResources res;
    CScreen screen;
    struct Case {
        const char* what;
        bool autoKeyboard;
        bool keyboardOpen;
    };
    const Case cases[] = {{"keyboard open", true, true}, {"switch off", false, false}};
    zul_uitest::CUiScript s;
    s.ExpectDialog(kScreenTemplate).Check("taps", [&](HWND d) {
        HWND edit = ::GetDlgItem(d, kEdit);
        for (const Case& c : cases) {
            SetAutoKeyboardEnabled(c.autoKeyboard);
            std::unique_ptr<CKeyInputMFCDlg> open;
            if (c.keyboardOpen) open = std::make_unique<CKeyInputMFCDlg>(nullptr, nullptr, nullptr, true);
            if (IsKeyboardOpen() != c.keyboardOpen) return false;
            MSG down = Button(edit, WM_LBUTTONDOWN), up = Button(edit, WM_LBUTTONUP);
            HandleAutoKeyboard(d, &down);
            HandleAutoKeyboard(d, &up);
        }
        return !IsKeyboardOpen() && !IsKeyboardRunning();
    });
    s.Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDCANCEL, 0); });
    zul_uitest::CUiRun run(std::move(s));
    screen.DoModal();
    EXPECT_TRUE(run.Finish());
}

TEST_F(Keyboard, TappingAFieldOpensTheKeyboardForIt) {
    SetAutoKeyboardEnabled(true);
    SetQwertyKeyboard(true);
    CTestResources res;
    CScreen screen;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kScreenTemplate).Tap(kEdit).ExpectDialog(105);
    s.Check("the keyboard edits the field's text", [](HWND d) {
        return IsKeyboardOpen() && IsKeyboardRunning() && TextOf(::GetDlgItem(d, 5001)) == L"PT-1001";
    });
    s.Tap(5009).Key(VK_RETURN).ExpectDialog(kScreenTemplate);
    s.Check("the typed text is in the field", [](HWND d) {
        return !IsKeyboardOpen() && !IsKeyboardRunning() && TextOf(::GetDlgItem(d, kEdit)) == L"a";
    });
    s.Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDCANCEL, 0); });
    zul_uitest::CUiRun run(std::move(s));
    screen.DoModal();
    EXPECT_TRUE(run.Finish());
}

// A stand-in for the keyboard window: it answers whether it types letters.
LRESULT CALLBACK KeyboardWindowProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && wParam == 7) return 1;
    return DefWindowProc(h, message, wParam, lParam);
}

TEST_F(Keyboard, IndicatorFollowsTheKeyboardsLetterMode) {
    WNDCLASS wc{};
    wc.lpfnWndProc = KeyboardWindowProc;
    wc.lpszClassName = L"Keybord Window";
    RegisterClass(&wc);
    SetKeyboardIndicatorOn(true);
    std::vector<COLORREF> centre;
    auto readIndicator = [&centre](HWND d) {
        auto* dlg = dynamic_cast<CDlgBase*>(CWnd::FromHandlePermanent(d));
        HBITMAP b = dlg ? dlg->GetTitleBar().GetItemBitmap('R') : nullptr;
        if (!b) {
            centre.push_back(CLR_INVALID);
            return true;
        }
        BITMAP bm{};
        GetObject(b, sizeof(bm), &bm);
        HDC mem = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(mem, b);
        centre.push_back(GetPixel(mem, 1, bm.bmHeight / 2));
        SelectObject(mem, old);
        DeleteDC(mem);
        return true;
    };
    HWND keyboard = nullptr;
    CTestResources res;
    CScreen screen;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kScreenTemplate)
        .Check("no keyboard",
               [&](HWND d) {
                   ::SendMessage(d, WM_ACTIVATE, WA_ACTIVE, 0);
                   return readIndicator(d);
               })
        .Check("keyboard up",
               [&](HWND d) {
                   keyboard = CreateWindowEx(0, L"Keybord Window", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                             nullptr, nullptr);
                   ::SetFocus(::GetDlgItem(d, kEdit));
                   return keyboard != nullptr;
               })
        .Key(VK_F24)
        .Check("after F24", readIndicator)
        .SavePng((PictureDir() / "keyboard-indicator-vga-portrait.png").wstring())
        .Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDCANCEL, 0); });
    zul_uitest::CUiRun run(std::move(s));
    screen.DoModal();
    EXPECT_TRUE(run.Finish());
    if (keyboard) DestroyWindow(keyboard);
    UnregisterClass(L"Keybord Window", nullptr);
    // The empty cell is the transparent colour; the letter key has its light rim there.
    ASSERT_EQ(centre.size(), 2u);
    EXPECT_EQ(centre[0], RGB(0xFF, 0x00, 0xFF));
    EXPECT_EQ(centre[1], RGB(0xD0, 0xD8, 0xE0));
}

} // namespace
