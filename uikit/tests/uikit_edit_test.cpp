// The framework's edit, group box and bitmap static, and the edits with a suggestion dictionary.
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "baseutil/zul_trace.h"
#include "uikit/dlgutils.h"
#include "uikit/keyboard.h"
#include "uikit/zulcolors.h"
#include "uikit/zulcombo.h"
#include "uikit/zuledit.h"
#include "uikit/zulsuggestedit.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {

constexpr int kOtherEdit = 103;

class CEditScreen : public CScreen {
public:
    CZulStyledSuggestEdit edit;
    CEdit other;
    std::vector<std::pair<WPARAM, HWND>> focus;

    CEditScreen() {
        onInit = [this](CScreen&) {
            edit.SubclassDlgItem(kEdit, this);
            RECT r{20, 320, 200, 360};
            other.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, this, kOtherEdit);
        };
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ZUL_EDIT_FOCUS) focus.emplace_back(wParam, reinterpret_cast<HWND>(lParam));
        return CScreen::WindowProc(message, wParam, lParam);
    }
};

TEST_F(UiTest, ASuggestionEditHandsItsDictionaryToTheKeyboardAndTellsItsParentAboutFocus) {
    CEditScreen screen;
    RunScreen(screen, kScreenTemplate, [&](zul_uitest::CUiScript& s) {
        s.Type(kEdit, L"Red Car");
        s.Check("typed text, caret after it, focus gained", [&](HWND) {
            DWORD start = 0, end = 0;
            screen.edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            return TextOf(screen.edit.m_hWnd) == L"Red Car" && start == 7 && end == 7 && screen.focus.size() == 1 &&
                   screen.focus[0] == std::make_pair(WPARAM{1}, screen.edit.m_hWnd);
        });
        s.Check("the keyboard accepts the text and offers it for either part", [&](HWND dlg) {
            ISuggestionDict* dict = QuerySuggestionDict(screen.edit.m_hWnd);
            if (!dict || dict != screen.edit.GetSuggestionDict()) return false;
            const std::u16string text = u"Red Car";
            dict->UseWord(text);
            dict->ResortWord(text);
            std::list<std::u16string> words;
            const bool found = dict->GetSuggestions(u"ca", words, 4) == 1 && words.front() == text &&
                               dict->GetSuggestions(u"rE", words, 4) == 1;
            // Windows that are not suggestion edits answer 0.
            return found && QuerySuggestionDict(::GetDlgItem(dlg, kNote)) == nullptr &&
                   QuerySuggestionDict(::GetDlgItem(dlg, kOtherEdit)) == nullptr &&
                   screen.edit.SendMessage(WM_ZUL_QUERY_EDIT) == TRUE &&
                   ::SendDlgItemMessage(dlg, kOtherEdit, WM_ZUL_QUERY_EDIT, 0, 0) == 0;
        });
        s.Tap(kOtherEdit);
        s.Check("focus lost", [&](HWND) {
            return screen.focus.size() == 2 && screen.focus[1] == std::make_pair(WPARAM{0}, screen.edit.m_hWnd);
        });
    });
    EXPECT_EQ(screen.edit.Words().size(), 1u);
}

TEST_F(UiTest, ADialogsPlainEditsGroupBoxesAndBitmapStaticsGetTheFrameworkClasses) {
    CScreen screen;
    std::vector<std::string> wrong;
    RunScreen(screen, kScreenTemplate, [&](zul_uitest::CUiScript& s) {
        s.Check("classes", [&](HWND d) {
            if (!dynamic_cast<CZulEdit*>(CWnd::FromHandlePermanent(::GetDlgItem(d, kEdit))))
                wrong.push_back("template edit");
            if (CWnd::FromHandlePermanent(::GetDlgItem(d, kNote))) wrong.push_back("text static got an object");
            struct Child {
                const wchar_t* cls;
                DWORD style;
                const char* name;
                bool (*is)(CWnd*);
            } const children[] = {
                {L"BUTTON", BS_GROUPBOX, "group box",
                 [](CWnd* w) { return dynamic_cast<CZulGroupBox*>(w) != nullptr; }},
                {L"STATIC", SS_BITMAP, "bitmap", [](CWnd* w) { return dynamic_cast<CZulBitmapStatic*>(w) != nullptr; }},
                {L"EDIT", ES_AUTOHSCROLL, "edit", [](CWnd* w) { return dynamic_cast<CZulEdit*>(w) != nullptr; }},
                {L"STATIC", SS_LEFT, "text", [](CWnd* w) { return w == nullptr; }},
                {L"BUTTON", BS_PUSHBUTTON, "push button", [](CWnd* w) { return w == nullptr; }},
            };
            std::vector<HWND> made;
            int id = 300;
            for (const Child& c : children)
                made.push_back(::CreateWindowEx(0, c.cls, L"x", WS_CHILD | c.style, 0, 400, 50, 20, d,
                                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr, nullptr));
            SubclassDialogControls(CWnd::FromHandle(d));
            for (size_t i = 0; i < made.size(); ++i)
                if (!children[i].is(CWnd::FromHandlePermanent(made[i]))) wrong.push_back(children[i].name);
            return true;
        });
    });
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

class ZulEdit : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
    }
    // An edit of the parent, subclassed by `edit`.
    void Make(CEdit& edit, int id, int y) {
        HWND h = CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, y, 200, 24, m_parent.GetSafeHwnd(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(edit.SubclassWindow(h));
    }
    static void SetClipboard(const std::wstring& text) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HLOCAL block = LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(wchar_t));
        auto* p = static_cast<wchar_t*>(LocalLock(block));
        text.copy(p, text.size());
        p[text.size()] = 0;
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    }
    static std::wstring Clipboard() {
        std::wstring out;
        if (!OpenClipboard(nullptr)) return L"<busy>";
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) out = static_cast<const wchar_t*>(LocalLock(h));
        CloseClipboard();
        return out;
    }
    CWnd m_parent;
};

TEST_F(ZulEdit, PastedTextArrivesAsOneLine) {
    struct Case {
        std::wstring clipboard, before, framework, plain;
    } cases[] = {{L"a\r\nb", L"", L"ab", L"a\r\nb"},
                 {L"12\n34\r\n", L"P-", L"P-1234", L"P-12\n34\r\n"},
                 {L"\r\n", L"x", L"x", L"x\r\n"},
                 {L"one", L"", L"one", L"one"}};
    CZulEdit framework;
    CEdit plain;
    Make(framework, 1, 10);
    Make(plain, 2, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.clipboard));
        for (CEdit* e : {static_cast<CEdit*>(&framework), &plain}) {
            e->SetWindowText(c.before.c_str());
            e->SetSel(static_cast<int>(c.before.size()), static_cast<int>(c.before.size()));
            SetClipboard(c.clipboard);
            e->SendMessage(WM_PASTE);
        }
        EXPECT_EQ(TextOf(framework.m_hWnd), c.framework);
        EXPECT_EQ(TextOf(plain.m_hWnd), c.plain);
    }
    // The framework's edit leaves the cleaned text on the clipboard.
    SetClipboard(L"c\r\nd");
    framework.SendMessage(WM_PASTE);
    EXPECT_EQ(Clipboard(), L"cd");
}

// The two outer rings of a control's frame, eight sample pixels, and the roles they should have.
struct TFramePixel {
    int x, y, role;
};
std::vector<TFramePixel> FramePixels(HWND h) {
    RECT w{};
    ::GetWindowRect(h, &w);
    const int right = w.right - w.left - 1, bottom = w.bottom - w.top - 1;
    return {{0, 5, 26}, {5, 0, 26}, {right, 5, 24},     {5, bottom, 24},
            {1, 5, 25}, {5, 1, 25}, {right - 1, 5, 23}, {5, bottom - 1, 23}};
}
std::vector<COLORREF> FrameColours(HWND h) {
    std::vector<COLORREF> out;
    HDC dc = GetWindowDC(h);
    for (const TFramePixel& p : FramePixels(h)) out.push_back(GetPixel(dc, p.x, p.y));
    ReleaseDC(h, dc);
    return out;
}
std::vector<COLORREF> SchemeFrame(HWND h) {
    std::vector<COLORREF> out;
    for (const TFramePixel& p : FramePixels(h)) out.push_back(ZulColors::GetColor(p.role));
    return out;
}

TEST_F(ZulEdit, TheErrorFrameIsRedAtOnceAndTheSchemeFrameComesBack) {
    CZulEdit edit;
    Make(edit, 1, 10);
    edit.UpdateWindow();
    const std::vector<COLORREF> red(8, RGB(255, 0, 0));
    EXPECT_EQ(FrameColours(edit.m_hWnd), SchemeFrame(edit.m_hWnd));
    edit.SetError(true);
    EXPECT_TRUE(edit.HasError());
    EXPECT_EQ(FrameColours(edit.m_hWnd), red);
    edit.SetError(false);
    EXPECT_FALSE(edit.HasError());
    EXPECT_EQ(FrameColours(edit.m_hWnd), SchemeFrame(edit.m_hWnd));
}

TEST_F(ZulEdit, ListBoxesAndTreesAreFramedInTheSchemeColours) {
    CZulListBox list;
    CZulTreeCtrl tree;
    const struct {
        const wchar_t* cls;
        CWnd* object;
    } controls[] = {{L"LISTBOX", &list}, {WC_TREEVIEW, &tree}};
    int y = 10;
    for (const auto& c : controls) {
        HWND h = CreateWindowEx(0, c.cls, L"", WS_CHILD | WS_VISIBLE, 10, y, 150, 60, m_parent.GetSafeHwnd(), nullptr,
                                nullptr, nullptr);
        y += 80;
        ASSERT_NE(h, nullptr);
        ::UpdateWindow(h);
        const std::vector<COLORREF> plain = FrameColours(h);
        ASSERT_TRUE(c.object->SubclassWindow(h));
        c.object->Invalidate();
        c.object->UpdateWindow();
        EXPECT_NE(plain, SchemeFrame(h));
        EXPECT_EQ(FrameColours(h), SchemeFrame(h));
    }
}

TEST_F(ZulEdit, AGroupBoxCaptionTooWideIsCutWithAnEllipsisOnce) {
    struct Case {
        int width;
        std::wstring caption;
        bool cut;
    } cases[] = {{400, L"Level", false},
                 {90, L"Observations of the instrument", true},
                 {10, L"Abcdef", true},
                 {10, L"Abc", false}};
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        HWND h = CreateWindowEx(0, L"BUTTON", c.caption.c_str(), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, c.width, 80,
                                m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr,
                                nullptr);
        CZulGroupBox box;
        ASSERT_TRUE(box.SubclassWindow(h));
        EXPECT_EQ(box.GetCaption(), c.caption);
        box.Invalidate();
        box.UpdateWindow();
        const std::wstring first = box.GetCaption();
        if (!c.cut) {
            EXPECT_EQ(first, c.caption);
            EXPECT_GT(box.GetCaptionSize().cx, 0);
        } else {
            ASSERT_GE(first.size(), 3u);
            EXPECT_EQ(first.back(), wchar_t(0x2026));
            // Real characters from the start of the caption, one fewer per pass.
            EXPECT_EQ(first.substr(0, first.size() - 1), c.caption.substr(0, first.size() - 1));
            EXPECT_TRUE(box.GetCaptionSize().cx <= c.width - 24 || first.size() == 3);
        }
        box.Invalidate();
        box.UpdateWindow();
        EXPECT_EQ(box.GetCaption(), first); // stays as cut
        EXPECT_EQ(TextOf(h), c.caption);    // the window text is never cut
        box.UnsubclassWindow();
        ::DestroyWindow(h);
    }
}

TEST_F(ZulEdit, AGroupBoxTakesAGivenCaptionSizeWithoutMeasuring) {
    HWND h = CreateWindowEx(0, L"BUTTON", L"Old", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 300, 80,
                            m_parent.GetSafeHwnd(), nullptr, nullptr, nullptr);
    CZulGroupBox box;
    ASSERT_TRUE(box.SubclassWindow(h));
    box.SendMessage(WM_SETTEXT, MAKELONG(40, 12), reinterpret_cast<LPARAM>(L"Target height"));
    box.UpdateWindow();
    EXPECT_EQ(box.GetCaption(), L"Target height");
    EXPECT_EQ(box.GetCaptionSize().cx, 40);
    EXPECT_EQ(box.GetCaptionSize().cy, 12);
    EXPECT_EQ(TextOf(h), L"Old");
}

TEST_F(ZulEdit, ABitmapStaticOwnsEveryBitmapGivenToIt) {
    HWND h = CreateWindowEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 40, 40, m_parent.GetSafeHwnd(),
                            nullptr, nullptr, nullptr);
    auto* picture = new CZulBitmapStatic();
    ASSERT_TRUE(picture->SubclassWindow(h));
    HDC screen = GetDC(nullptr);
    HBITMAP first = CreateCompatibleBitmap(screen, 8, 8), second = CreateCompatibleBitmap(screen, 8, 8);
    ReleaseDC(nullptr, screen);
    BITMAP info{};
    EXPECT_EQ(picture->SetBitmap(first), nullptr);
    EXPECT_NE(GetObject(first, sizeof info, &info), 0);
    EXPECT_EQ(picture->SetBitmap(second), nullptr); // the previous one is gone, not handed back
    EXPECT_EQ(GetObject(first, sizeof info, &info), 0);
    EXPECT_EQ(picture->GetBitmap(), second);
    picture->UpdateWindow();
    picture->DestroyWindow();
    EXPECT_EQ(GetObject(second, sizeof info, &info), 0);
    delete picture;
}

class ComboEdit : public ZulEdit {
protected:
    HWND MakeCombo(DWORD type, int id) {
        return CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | type, 10, 10 + 40 * (id - 70), 200, 150,
                              m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                              nullptr);
    }
    static int Gap(const CZulComboBox& combo) {
        RECT edit{}, button{};
        combo.GetEdit()->GetWindowRect(&edit);
        GetWindowRect(combo.GetDropButtonWnd(), &button);
        return button.left - edit.right;
    }
};

TEST_F(ComboEdit, DropDownComboBoxesGetAnEditWithADictionaryEndingAtTheButton) {
    CZulComboBox drop, list;
    ASSERT_TRUE(drop.SubclassWindow(MakeCombo(CBS_DROPDOWN, 70)));
    ASSERT_TRUE(list.SubclassWindow(MakeCombo(CBS_DROPDOWNLIST, 71)));
    EXPECT_EQ(list.GetEdit(), nullptr);
    ASSERT_NE(drop.GetEdit(), nullptr);
    EXPECT_EQ(drop.GetEdit()->GetDlgCtrlID(), COMBO_EDIT_ID);
    EXPECT_EQ(Gap(drop), 0);
    for (int width : {260, 120, 300}) {
        RECT r{};
        drop.GetWindowRect(&r);
        drop.SetWindowPos(nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(Gap(drop), 0) << width;
    }

    ISuggestionDict* dict = QuerySuggestionDict(drop.GetEdit()->m_hWnd);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict, drop.GetEdit()->GetSuggestionDict());
    EXPECT_EQ(QuerySuggestionDict(drop.m_hWnd), nullptr);
    EXPECT_EQ(QuerySuggestionDict(list.m_hWnd), nullptr);

    // The keyboard is offered the field's dictionary only while it opens by itself.
    const bool was = IsAutoKeyboardEnabled();
    SetAutoKeyboardEnabled(false);
    EXPECT_EQ(drop.GetSuggestionTarget(), nullptr);
    SetAutoKeyboardEnabled(true);
    EXPECT_EQ(drop.GetSuggestionTarget(), dict);
    EXPECT_EQ(list.GetSuggestionTarget(), nullptr);
    SetAutoKeyboardEnabled(was);

    // What is typed into the field is the combo box's text.
    drop.AddString(L"Fence");
    drop.SetCurSel(0);
    EXPECT_EQ(TextOf(drop.GetEdit()->m_hWnd), L"Fence");
    drop.GetEdit()->SetSel(5, 5);
    drop.GetEdit()->SendMessage(WM_CHAR, L'2');
    EXPECT_EQ(TextOf(drop.m_hWnd), L"Fence2");
}

TEST_F(ComboEdit, AComboBoxWithoutItsEditChildIsReportedOnlyForMissingButtons) {
    zul_trace::CLogCapture log;
    CZulComboBox combo;
    ASSERT_TRUE(combo.SubclassWindow(MakeCombo(CBS_DROPDOWN, 72)));
    EXPECT_EQ(log.Count(L"ZulComboBox"), 0u);
    combo.CreateEdit(); // made already
    EXPECT_EQ(log.Count(L"ZulComboBox, line 389"), 1u);
    CZulComboEdit orphan(nullptr);
    EXPECT_EQ(log.Count(L"ZulComboBox, line 17"), 1u);
}

} // namespace
