// The on-screen keyboard dialog: key sets, editing keys, writing back, Calc, caps lock,
// password fields, suggestions and extra keys.
#include <filesystem>
#include <fstream>
#include <tuple>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_registry.h"
#include "uikit/keyboard.h"
#include "uikit/keyinputdlg.h"
#include "uikit/zulsuggestedit.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

constexpr int kCompact = 101, kQwerty = 105;
constexpr const wchar_t* kRegistryKey = L"Software\\Zul\\KeyInputMFC";

struct TReceived {
    UINT message;
    WPARAM wParam;
    std::wstring text;
    bool operator==(const TReceived&) const = default;
};

// A screen whose field the keyboard fills; it records what the keyboard tells it.
class COwnerScreen : public CScreen {
public:
    std::vector<TReceived> got;
    CZulStyledSuggestEdit suggestEdit;
    bool withDictionary = false;

    COwnerScreen() {
        onInit = [this](CScreen&) {
            if (withDictionary) suggestEdit.SubclassDlgItem(kEdit, this);
        };
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case ZUL_WM_KEYBOARD_CLOSED:
            got.push_back({message, wParam, lParam ? reinterpret_cast<zul_text::CZulString*>(lParam)->str() : L""});
            break;
        case ZUL_WM_KEYBOARD_CREATED:
        case ZUL_WM_KEYBOARD_ACCEPTED:
        case ZUL_WM_KEYBOARD_CANCELLED: got.push_back({message, wParam, L""}); break;
        default: break;
        }
        return CScreen::WindowProc(message, wParam, lParam);
    }
};

CKeyInputMFCDlg* Keyboard(HWND d) { return dynamic_cast<CKeyInputMFCDlg*>(CWnd::FromHandlePermanent(d)); }

bool CapsButtonOn(HWND d) {
    auto* b = dynamic_cast<CZulButton*>(CWnd::FromHandlePermanent(::GetDlgItem(d, 5081)));
    return b && b->GetCheck();
}

class KeyInput : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        zul_util::DeleteRegistryValue(zul_util::ZUL_HKEY_CURRENT_USER, kRegistryKey, L"UpperLower");
    }
    // Runs the owner screen, opens the keyboard for its field the way a tap does, then the
    // steps; the keyboard must be closed by them.
    void RunOwner(COwnerScreen& screen, int keyboardTemplate, const std::function<void(zul_uitest::CUiScript&)>& steps,
                  const std::function<void(zul_uitest::CUiScript&)>& after = {}) {
        CTestResources res;
        zul_uitest::CUiScript s;
        s.ExpectDialog(kScreenTemplate).Check("open the keyboard", [](HWND d) {
            return ::PostMessage(d, ZUL_WM_OPEN_KEYBOARD, 0, reinterpret_cast<LPARAM>(::GetDlgItem(d, kEdit)));
        });
        s.ExpectDialog(keyboardTemplate);
        steps(s);
        s.ExpectDialog(kScreenTemplate);
        if (after) after(s);
        s.Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDCANCEL, 0); });
        zul_uitest::CUiRun run(std::move(s));
        screen.DoModal();
        EXPECT_TRUE(run.Finish());
    }
};

TEST_F(KeyInput, TheCompactLayoutOpensWithSetBAndShiftShowsSetA) {
    SetQwertyKeyboard(false);
    COwnerScreen screen;
    std::vector<std::wstring> labels;
    const auto read = [&labels](HWND d) {
        for (int id : {5072, 5004, 5009, 5053})
            labels.push_back(TextOf(::GetDlgItem(d, id)));
        return true;
    };
    std::wstring fieldText;
    RunOwner(
        screen, kCompact,
        [&](zul_uitest::CUiScript& s) { s.Check("set B", read).Tap(5072).Check("set A", read).Tap(5009).Key(VK_ESCAPE); },
        [&](zul_uitest::CUiScript& s) {
            s.Check("field", [&](HWND d) {
                fieldText = TextOf(::GetDlgItem(d, kEdit));
                return true;
            });
        });
    EXPECT_EQ(fieldText, L"PT-1001");
    const std::vector<std::wstring> expected = {L"abc", L"Bk", L"a", L"(", L"ABC", L"Del", L"A", L"/"};
    EXPECT_EQ(labels, expected);
    // Cancel leaves the field alone and tells its parent.
    const std::vector<TReceived> got = {{ZUL_WM_KEYBOARD_CREATED, 0, L""},
                                        {ZUL_WM_KEYBOARD_CLOSED, 0, L""},
                                        {ZUL_WM_KEYBOARD_CANCELLED, 0, L""}};
    EXPECT_EQ(screen.got, got);
}

TEST_F(KeyInput, EnterWritesTheTextBackAndSaysWhetherItChanged) {
    SetQwertyKeyboard(false);
    struct Case {
        const char* what;
        std::vector<int> keys; // tapped before Enter
        std::wstring text;
        WPARAM changed;
        BOOL modified;
    };
    const Case cases[] = {
        {"unchanged", {}, L"PT-1001", 0, FALSE},
        {"typed over the selected text", {5009, 5036}, L"a1", 1, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        COwnerScreen screen;
        std::wstring text;
        BOOL modified = -1;
        DWORD selStart = 99, selEnd = 99;
        RunOwner(
            screen, kCompact,
            [&](zul_uitest::CUiScript& s) {
                for (int key : c.keys) s.Tap(key);
                s.Tap(5005);
            },
            [&](zul_uitest::CUiScript& s) {
                s.Check("the field", [&](HWND d) {
                    HWND edit = ::GetDlgItem(d, kEdit);
                    text = TextOf(edit);
                    modified = static_cast<BOOL>(::SendMessage(edit, EM_GETMODIFY, 0, 0));
                    ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
                    return true;
                });
            });
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(modified, c.modified);
        EXPECT_EQ(selStart, 0u);
        EXPECT_EQ(selEnd, static_cast<DWORD>(c.text.size()));
        const std::vector<TReceived> got = {{ZUL_WM_KEYBOARD_CREATED, 0, L""},
                                            {ZUL_WM_KEYBOARD_CLOSED, 0, L""},
                                            {ZUL_WM_KEYBOARD_ACCEPTED, c.changed, L""}};
        EXPECT_EQ(screen.got, got);
    }
}

TEST_F(KeyInput, CalcClosesWithCancelAndHandsTheTypedTextToTheOwner) {
    SetQwertyKeyboard(false);
    COwnerScreen screen;
    HWND edit = nullptr;
    std::wstring fieldText;
    RunOwner(
        screen, kCompact, [](zul_uitest::CUiScript& s) { s.Tap(5010).Tap(5064); },
        [&](zul_uitest::CUiScript& s) {
            s.Check("field", [&](HWND d) {
                edit = ::GetDlgItem(d, kEdit);
                fieldText = TextOf(edit);
                return true;
            });
        });
    const std::vector<TReceived> got = {{ZUL_WM_KEYBOARD_CREATED, 0, L""},
                                        {ZUL_WM_KEYBOARD_CLOSED, reinterpret_cast<WPARAM>(edit), L"b"}};
    EXPECT_EQ(screen.got, got);
    EXPECT_EQ(fieldText, L"PT-1001");
}

TEST_F(KeyInput, CapsLockComesFromTheRegistryAndGoesBackToIt) {
    struct Case {
        uint32_t stored;
        const wchar_t* first; // letter A as opened
        bool capsOn;
        const wchar_t* shifted; // after Shift
        uint32_t storedAfterToggle;
    };
    const Case cases[] = {
        {0, L"a", false, L"A", 1},
        {1, L"A", true, L"a", 0},
        {2, L"A", false, L"A", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(zul_util::WriteRegistryDword(zul_util::ZUL_HKEY_CURRENT_USER, kRegistryKey, L"UpperLower", c.stored));
        zul_text::CZulString text = L"x";
        std::vector<std::wstring> seen;
        bool capsOn = !c.capsOn;
        int shiftAfterKey = -1;
        zul_uitest::CUiScript s;
        s.ExpectDialog(kQwerty).Check("opened", [&](HWND d) {
            seen.push_back(TextOf(::GetDlgItem(d, 5009)));
            capsOn = CapsButtonOn(d);
            return true;
        });
        s.Tap(5072).Check("shifted", [&](HWND d) {
            seen.push_back(TextOf(::GetDlgItem(d, 5009)));
            return true;
        });
        s.Tap(5009).Check("one key ends the shift", [&](HWND d) {
            shiftAfterKey = Keyboard(d) ? Keyboard(d)->GetShiftState() : -1;
            return true;
        });
        s.Tap(5081).Key(VK_RETURN);
        {
            CTestResources res;
            zul_uitest::CUiRun run(std::move(s));
            EXPECT_EQ(ShowKeyboardForText(nullptr, text), IDOK);
            EXPECT_TRUE(run.Finish());
        }
        EXPECT_EQ(seen, (std::vector<std::wstring>{c.first, c.shifted}));
        EXPECT_EQ(capsOn, c.capsOn);
        EXPECT_EQ(shiftAfterKey, 0);
        EXPECT_EQ(text.str(), c.shifted); // the opening text is selected and typed over
        uint32_t stored = 99;
        EXPECT_TRUE(zul_util::ReadRegistryDword(zul_util::ZUL_HKEY_CURRENT_USER, kRegistryKey, L"UpperLower", stored));
        EXPECT_EQ(stored, c.storedAfterToggle);
    }
}

TEST_F(KeyInput, EditingKeysMoveDeleteAndBeep) {
    struct Case {
        const char* what;
        int caret;
        std::vector<int> keys;
        const wchar_t* text;
        int beeps;
    };
    // Set B is up unless Shift (5072) is tapped; 5004 deletes backward in B, forward in A.
    const Case cases[] = {
        {"backspace", 2, {5004}, L"acd", 0},
        {"delete forward with shift", 2, {5072, 5004}, L"abd", 0},
        {"backspace at the start beeps", 0, {5004}, L"abcd", 1},
        {"left at the start beeps", 0, {5002, 5009}, L"aabcd", 1},
        {"right then a letter", 1, {5003, 5011}, L"abccd", 0},
        {"right at the end beeps", 4, {5003}, L"abcd", 1},
        {"home and end", 2, {5071, 5010, 5082, 5010}, L"babcdb", 0},
        {"clear", 2, {5077, 5012}, L"d", 0},
        {"space", 4, {5065}, L"abcd ", 0},
        {"ampersand", 4, {5072, 5042}, L"abcd&", 0},
    };
    SetQwertyKeyboard(false); // the text keyboard is QWERTY whatever the switch says
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zul_text::CZulString text = L"abcd";
        const int beepsBefore = CKeyInputMFCDlg::GetBeepCount();
        zul_uitest::CUiScript s;
        s.ExpectDialog(kQwerty).Check("caret", [&c](HWND d) {
            ::SendDlgItemMessage(d, 5001, EM_SETSEL, static_cast<WPARAM>(c.caret), c.caret);
            return true;
        });
        for (int key : c.keys) s.Tap(key);
        s.Key(VK_RETURN);
        CTestResources res;
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(ShowKeyboardForText(nullptr, text), IDOK);
        EXPECT_TRUE(run.Finish());
        EXPECT_EQ(text.str(), c.text);
        EXPECT_EQ(CKeyInputMFCDlg::GetBeepCount() - beepsBefore, c.beeps);
    }
}

TEST_F(KeyInput, CancelKeepsTheCallersText) {
    zul_text::CZulString text = L"keep";
    zul_uitest::CUiScript s;
    s.ExpectDialog(kQwerty).Tap(5009).Key(VK_ESCAPE);
    CTestResources res;
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(ShowKeyboardForText(nullptr, text), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(text.str(), L"keep");
}

TEST_F(KeyInput, APasswordFieldIsMaskedInTheKeyboardToo) {
    SetQwertyKeyboard(true);
    COwnerScreen screen;
    LRESULT mask = 0;
    screen.onInit = [](CScreen& d) { d.GetDlgItem(kEdit)->SendMessage(EM_SETPASSWORDCHAR, L'#', 0); };
    RunOwner(screen, kQwerty, [&](zul_uitest::CUiScript& s) {
        s.Check("mask", [&](HWND d) {
            mask = ::SendDlgItemMessage(d, 5001, EM_GETPASSWORDCHAR, 0, 0);
            return true;
        });
        s.Key(VK_ESCAPE);
    });
    EXPECT_EQ(mask, L'#');
}

TEST_F(KeyInput, SuggestionsComeFromTheFieldsDictionary) {
    SetQwertyKeyboard(true);
    struct Case {
        bool dictionary;
        std::vector<bool> visible; // 5073 to 5076 after typing "r"
    };
    const Case cases[] = {{true, {true, true, false, false}}, {false, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dictionary);
        COwnerScreen screen;
        screen.withDictionary = c.dictionary;
        std::vector<bool> visible;
        std::wstring first;
        RunOwner(
            screen, kQwerty,
            [&](zul_uitest::CUiScript& s) {
                s.Check("words", [&](HWND) {
                    for (const char16_t* w : {u"Red car", u"Road", u"Blue"}) screen.suggestEdit.UseWord(w);
                    return true;
                });
                s.Tap(5077).Tap(5026).Check("suggested", [&](HWND d) {
                    for (int id = 5073; id <= 5076; ++id) visible.push_back(::IsWindowVisible(::GetDlgItem(d, id)));
                    first = TextOf(::GetDlgItem(d, 5073));
                    return true;
                });
                if (c.dictionary) s.Tap(5073);
                else s.Key(VK_ESCAPE);
            },
            [&](zul_uitest::CUiScript& s) {
                s.Check("field", [&](HWND d) {
                    first = c.dictionary ? TextOf(::GetDlgItem(d, kEdit)) : first;
                    return true;
                });
            });
        EXPECT_EQ(visible, c.visible);
        if (c.dictionary) {
            // The chosen suggestion is accepted into the field and counted once more.
            EXPECT_TRUE(first == L"Red car" || first == L"Road") << Narrow(first);
            EXPECT_EQ(screen.got.back(), (TReceived{ZUL_WM_KEYBOARD_ACCEPTED, 1, L""}));
        }
    }
}

TEST_F(KeyInput, ExtraKeysFromTheIniFile) {
    const std::filesystem::path ini = std::filesystem::path(zul_util::GetExeDir().str()) / "ExtraKeys.ini";
    {
        std::u16string content = u"\uFEFFkey1: \u00E9\r\nKEY6: &\r\nkey7: x\r\nkey2 z\r\nnothing here\r\nkey3: \u0001\r\n";
        std::ofstream out(ini, std::ios::binary);
        for (char16_t u : content) out.put(static_cast<char>(u & 0xFF)).put(static_cast<char>(u >> 8));
    }
    std::vector<std::pair<std::wstring, int>> slots;
    zul_text::CZulString text;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kQwerty).Check("extra keys", [&](HWND d) {
        for (bool setA : {false, true})
            for (int n = 0; n < CKeyInputMFCDlg::kExtraKeys; ++n) {
                const TKeyDef& k = Keyboard(d)->GetKeySet(setA)[CKeyInputMFCDlg::kKeyCount + n];
                slots.emplace_back(k.label.str(), k.show);
            }
        return Keyboard(d)->GetKeySet(true).size() == 63u;
    });
    s.Key(VK_ESCAPE);
    {
        CTestResources res;
        zul_uitest::CUiRun run(std::move(s));
        ShowKeyboardForText(nullptr, text);
        EXPECT_TRUE(run.Finish());
    }
    std::filesystem::remove(ini);
    const std::vector<std::pair<std::wstring, int>> one = {{L"\u00E9", 5}, {L"", 0}, {L"\u0001", 0},
                                                           {L"", 0},       {L"", 0}, {L"&&", 5}};
    std::vector<std::pair<std::wstring, int>> expected = one;
    expected.insert(expected.end(), one.begin(), one.end());
    EXPECT_EQ(slots, expected);
}

} // namespace
