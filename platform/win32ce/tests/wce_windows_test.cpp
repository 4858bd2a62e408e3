// Windows: handles, the tree and z-order, geometry, text, window longs, subclassing,
// destruction order, activation, focus and capture.
#include "wce_test_support.h"

#include <climits>
#include <set>

#include "baseutil/zul_trace.h"

using namespace wcetest;

namespace {

class Windows : public WceTest {};

TEST_F(Windows, TenThousandHandlesAreUniqueFitAnIntAndDieWithTheirWindow) {
    const size_t before = WceCountWindows();
    std::vector<HWND> all;
    std::vector<HWND> parents;
    for (int p = 0; p < 100; ++p) {
        HWND parent = MakeTop(L"parent");
        ASSERT_NE(parent, nullptr);
        parents.push_back(parent);
        all.push_back(parent);
        for (int c = 1; c < 100; ++c) {
            HWND child = MakeChild(parent, c);
            ASSERT_NE(child, nullptr);
            all.push_back(child);
        }
    }
    ASSERT_EQ(all.size(), 10000u);
    EXPECT_EQ(WceCountWindows(), before + 10000);
    std::set<uintptr_t> unique;
    uintptr_t highest = 0;
    for (HWND h : all) {
        uintptr_t v = reinterpret_cast<uintptr_t>(h);
        EXPECT_GT(v, 0u);
        EXPECT_LE(v, static_cast<uintptr_t>(INT_MAX));
        // Stored in an int and read back, the handle is the same window.
        int stored = static_cast<int>(v);
        EXPECT_EQ(reinterpret_cast<HWND>(static_cast<uintptr_t>(stored)), h);
        EXPECT_NE(h, HWND_BROADCAST);
        unique.insert(v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(unique.size(), all.size());
    for (HWND p : parents) ASSERT_TRUE(DestroyWindow(p)); // children go with their parent
    for (HWND h : all) ASSERT_FALSE(IsWindow(h));
    EXPECT_EQ(WceCountWindows(), before);
    // Stale handles stay stale: the counter never hands a value out twice.
    HWND fresh = MakeTop();
    EXPECT_GT(reinterpret_cast<uintptr_t>(fresh), highest);
    EXPECT_FALSE(SetWindowText(all[5], L"x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Windows, ChildrenKeepCreationOrderAndZOrderMoves) {
    HWND dlg = MakeTop(L"dialog");
    HWND a = MakeChild(dlg, 10), b = MakeChild(dlg, 11), c = MakeChild(dlg, 12);
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetDlgItem(dlg, 11), b);
    EXPECT_EQ(GetDlgItem(dlg, 99), nullptr);
    EXPECT_EQ(GetDlgCtrlID(c), 12);
    EXPECT_EQ(GetParent(b), dlg);
    EXPECT_TRUE(IsChild(dlg, b));
    EXPECT_FALSE(IsChild(b, dlg));
    ASSERT_TRUE(SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), c);
    ASSERT_TRUE(SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    ASSERT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDLAST), a);
    // A pop-up with a parent is owned, not a child; GetParent answers its owner.
    HWND popup = CreateWindowEx(0, TestClass(), L"popup", WS_POPUP, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), dlg);
    EXPECT_EQ(GetParent(popup), dlg);
    EXPECT_FALSE(IsChild(dlg, popup));
    // A child window needs a parent.
    EXPECT_EQ(CreateWindowEx(0, TestClass(), L"", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TLW_WITH_WSCHILD));
    EXPECT_EQ(CreateWindowEx(0, L"NoSuchClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, GeometryFollowsParentsAndFrames) {
    HWND top = MakeTop(L"frame", WS_POPUP | WS_CAPTION, RECT{10, 20, 210, 220});
    RECT r{};
    ASSERT_TRUE(GetWindowRect(top, &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 210);
    EXPECT_EQ(r.bottom, 220);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    ASSERT_TRUE(GetClientRect(top, &r));
    EXPECT_EQ(r.right, 200 - 2);
    EXPECT_EQ(r.bottom, 200 - 2 - caption);
    HWND child = MakeChild(top, 1, RECT{5, 6, 25, 16});
    POINT p{0, 0};
    ASSERT_TRUE(ClientToScreen(child, &p));
    EXPECT_EQ(p.x, 10 + 1 + 5);
    EXPECT_EQ(p.y, 20 + 1 + caption + 6);
    ASSERT_TRUE(ScreenToClient(top, &p));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    POINT q{1, 1};
    MapWindowPoints(child, top, &q, 1);
    EXPECT_EQ(q.x, 6);
    EXPECT_EQ(q.y, 7);
    ShowWindow(top, SW_SHOWNA);
    POINT inChild{10 + 1 + 5 + 3, 20 + 1 + caption + 6 + 3};
    EXPECT_EQ(WindowFromPoint(inChild), child);
    EXPECT_EQ(WindowFromPoint(POINT{12, 200}), top);
    EnableWindow(child, FALSE);
    EXPECT_EQ(WindowFromPoint(inChild), top); // disabled children are not hit
    // Moving sends WM_WINDOWPOSCHANGED, and the default handling turns it into WM_MOVE and WM_SIZE.
    Journal::Get().Clear();
    ASSERT_TRUE(MoveWindow(child, 0, 0, 40, 30, TRUE));
    EXPECT_EQ(Journal::Get().Of(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    Journal::Get().Clear();
    ASSERT_TRUE(SetWindowPos(child, nullptr, 0, 0, 41, 30, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_EQ(Journal::Get().Of(child, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_SIZE}));
}

TEST_F(Windows, TextFontLongsAndExtraBytes) {
    HWND w = MakeTop(L"first title");
    wchar_t buf[64];
    EXPECT_EQ(GetWindowText(w, buf, 64), 11);
    EXPECT_STREQ(buf, L"first title");
    ASSERT_TRUE(SetWindowText(w, L"second"));
    EXPECT_EQ(GetWindowTextLength(w), 6);
    EXPECT_EQ(GetWindowText(w, buf, 4), 3); // truncated, always terminated
    EXPECT_STREQ(buf, L"sec");
    HFONT font = reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x1234));
    SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(w, WM_GETFONT, 0, 0)), font);

    HWND c = MakeChild(w, 77);
    EXPECT_EQ(GetWindowLong(c, GWL_ID), 77);
    EXPECT_TRUE(GetWindowLong(c, GWL_STYLE) & WS_CHILD);
    SetWindowLongPtr(c, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&buf));
    EXPECT_EQ(GetWindowLongPtr(c, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&buf));
    // The class asked for 16 extra bytes: two pointer-sized slots, or four 32-bit ones.
    EXPECT_EQ(SetWindowLong(c, 4, 0x12345678), 0);
    EXPECT_EQ(GetWindowLong(c, 4), 0x12345678);
    SetWindowLongPtr(c, 8, static_cast<LONG_PTR>(-5));
    EXPECT_EQ(GetWindowLongPtr(c, 8), -5);
    SetLastError(0);
    EXPECT_EQ(GetWindowLong(c, 16), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    EXPECT_EQ(GetWindowLongPtr(c, 9), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    wchar_t cls[32];
    EXPECT_EQ(GetClassName(c, cls, 32), 10);
    EXPECT_STREQ(cls, L"WceTestWnd");
    WNDCLASS info{};
    ASSERT_TRUE(GetClassInfo(nullptr, L"wcetestwnd", &info)); // class names match without case
    EXPECT_EQ(info.cbWndExtra, 16);
    EXPECT_EQ(GetClassLong(c, GCL_CBWNDEXTRA), 16u);
    WNDCLASS again{};
    again.lpszClassName = L"WCETESTWND";
    EXPECT_EQ(RegisterClass(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_FALSE(UnregisterClass(L"WceTestWnd", nullptr)); // windows of it still live
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
}

struct Chain {
    static inline WNDPROC previous = nullptr;
    static inline std::vector<std::string> order;
    static LRESULT CALLBACK Sub(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_USER + 3) {
            order.push_back("sub");
            return CallWindowProc(previous, h, m, w, l) + 1000;
        }
        return CallWindowProc(previous, h, m, w, l);
    }
};

LRESULT CALLBACK AnswerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 3) {
        Chain::order.push_back("base");
        return 7;
    }
    return DefWindowProc(h, m, w, l);
}

TEST_F(Windows, SubclassingChainsWindowProcedures) {
    RegisterProcClass(L"WceAnswer", AnswerProc);
    HWND w = CreateWindowEx(0, L"WceAnswer", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Chain::order.clear();
    Chain::previous =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(Chain::Sub)));
    EXPECT_EQ(Chain::previous, AnswerProc);
    EXPECT_EQ(SendMessage(w, WM_USER + 3, 0, 0), 1007);
    EXPECT_EQ(Chain::order, (std::vector<std::string>{"sub", "base"}));
    // The 32-bit call cannot hold a procedure address here: it refuses loudly.
    zul_trace::CLogCapture log;
    EXPECT_EQ(GetWindowLong(w, GWL_WNDPROC), 0);
    EXPECT_GE(log.Count(L"GetWindowLong"), 1u);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass(L"WceAnswer", nullptr));
}

TEST_F(Windows, DestroyTellsParentsFirstAndFreesChildrenFirst) {
    HWND top = MakeTop(L"top");
    HWND a = MakeChild(top, 1);
    HWND a1 = MakeChild(a, 2);
    HWND b = MakeChild(top, 3);
    HWND owned = CreateWindowEx(0, TestClass(), L"owned", WS_POPUP, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    Journal::Get().Clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> got;
    for (auto& s : Journal::Get().Take())
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) got.push_back({s.hwnd, s.message});
    std::vector<std::pair<HWND, UINT>> want{{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, // owned windows go first
                                            {top, WM_DESTROY},   {a, WM_DESTROY},       {a1, WM_DESTROY},
                                            {b, WM_DESTROY},     {b, WM_NCDESTROY},     {a1, WM_NCDESTROY},
                                            {a, WM_NCDESTROY},   {top, WM_NCDESTROY}};
    EXPECT_EQ(got, want);
    for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, ActivationFocusAndCaptureFollowTheRules) {
    HWND w1 = MakeTop(L"one", WS_POPUP | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), w1); // a shown top-level window is activated
    EXPECT_EQ(GetFocus(), w1);        // and its default handling takes the focus
    EXPECT_EQ(GetForegroundWindow(), w1);
    HWND w2 = MakeTop(L"two", WS_POPUP);
    HWND edit = MakeChild(w2, 5);
    ShowWindow(w2, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), w1); // shown without activation
    Journal::Get().Clear();
    EXPECT_EQ(SetFocus(edit), w1);
    EXPECT_EQ(GetActiveWindow(), w2); // focus inside another top-level window activates it
    EXPECT_EQ(GetFocus(), edit);
    std::vector<std::pair<HWND, UINT>> got;
    for (auto& s : Journal::Get().Take())
        if (s.message == WM_ACTIVATE || s.message == WM_SETFOCUS || s.message == WM_KILLFOCUS)
            got.push_back({s.hwnd, s.message});
    // Activating w2 moves the focus to w2 first, then to the edit.
    std::vector<std::pair<HWND, UINT>> want{{w1, WM_ACTIVATE}, {w2, WM_ACTIVATE},  {w1, WM_KILLFOCUS},
                                            {w2, WM_SETFOCUS}, {w2, WM_KILLFOCUS}, {edit, WM_SETFOCUS}};
    EXPECT_EQ(got, want);
    // A disabled window keeps no focus, and cannot be activated.
    EnableWindow(edit, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EnableWindow(w1, FALSE);
    EXPECT_EQ(SetActiveWindow(w1), nullptr);
    EXPECT_EQ(GetActiveWindow(), w2);
    EnableWindow(w1, TRUE);
    // Capture: every tap of the thread goes to the capture window, in its own coordinates.
    HWND other = MakeChild(w2, 6, RECT{50, 50, 90, 70});
    EXPECT_EQ(SetCapture(edit), nullptr);
    EXPECT_EQ(GetCapture(), edit);
    ASSERT_TRUE(WcePostMouse(WM_LBUTTONDOWN, 55, 55));
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.hwnd, edit);
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 55);
    Journal::Get().Clear();
    EXPECT_EQ(SetCapture(other), edit);
    EXPECT_EQ(Journal::Get().Of(edit, {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_TRUE(WcePostMouse(WM_LBUTTONDOWN, 55, 55));
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    EXPECT_EQ(GET_X_LPARAM(m.lParam), 5);
    // Destroying the active window activates the next one of the thread.
    DestroyWindow(w2);
    EXPECT_EQ(GetActiveWindow(), w1);
    EXPECT_EQ(GetFocus(), w1);
}

TEST_F(Windows, FindWindowAndEnumeration) {
    HWND a = MakeTop(L"StatusAlarmServer");
    HWND b = MakeTop(L"Another");
    HWND child = MakeChild(b, 1);
    EXPECT_EQ(FindWindow(L"WceTestWnd", L"StatusAlarmServer"), a);
    EXPECT_EQ(FindWindow(nullptr, L"another"), b);
    EXPECT_EQ(FindWindow(L"WceTestWnd", L"child"), nullptr); // top-level windows only
    EXPECT_EQ(FindWindow(L"OtherClass", nullptr), nullptr);
    std::vector<HWND> own;
    EnumWindows(CollectOwn, reinterpret_cast<LPARAM>(&own));
    EXPECT_EQ(own.size(), 2u);
    std::vector<HWND> kids;
    EnumChildWindows(
        b,
        [](HWND h, LPARAM lp) {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&kids));
    EXPECT_EQ(kids, std::vector<HWND>{child});
    EXPECT_TRUE(IsWindow(GetDesktopWindow()));
    EXPECT_EQ(GetParent(a), nullptr);
}

TEST_F(Windows, CreationHookSeesTheHandleBeforeTheFirstMessage) {
    static std::vector<UINT> seenAtHook;
    seenAtHook.clear();
    auto hook = [](HWND h, const CREATESTRUCT* cs, void* ctx) {
        *static_cast<HWND*>(ctx) = h;
        seenAtHook.push_back(static_cast<UINT>(Journal::Get().Of(h, {WM_NCCREATE, WM_CREATE}).size()));
        EXPECT_STREQ(cs->lpszName, L"hooked");
    };
    HWND captured = nullptr;
    WceSetThreadCreateHook(hook, &captured);
    HWND w = MakeTop(L"hooked");
    WceSetThreadCreateHook(nullptr, nullptr);
    EXPECT_EQ(captured, w);
    EXPECT_EQ(seenAtHook, std::vector<UINT>{0});
    EXPECT_EQ(Journal::Get().Of(w, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
}

TEST_F(Windows, CallsOutsideTheSubsetFailLoudly) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(GetSystemMetrics(4711), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(LoadLibrary(L"code.dll"), nullptr);
    HWND w = MakeTop();
    EXPECT_FALSE(ShowWindow(w, SW_MINIMIZE));
    EXPECT_FALSE(SetWindowPos(w, nullptr, 0, 0, 1, 1, SWP_ASYNCWINDOWPOS));
    HANDLE e[2] = {CreateEvent(nullptr, TRUE, TRUE, nullptr), CreateEvent(nullptr, TRUE, TRUE, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, e, TRUE, 0), WAIT_FAILED);
    for (const wchar_t* name :
         {L"GetSystemMetrics", L"LoadLibrary", L"ShowWindow", L"SetWindowPos", L"WaitForMultipleObjects"})
        EXPECT_GE(log.Count(name), 1u) << Narrow(name);
    CloseHandle(e[0]);
    CloseHandle(e[1]);
}

} // namespace

namespace {

TEST_F(Windows, DialogItemTextAndNumbers) {
    HWND dlg = MakeTop(L"dialog");
    MakeChild(dlg, 100);
    ASSERT_TRUE(SetDlgItemText(dlg, 100, L"hello"));
    wchar_t buf[16];
    EXPECT_EQ(GetDlgItemText(dlg, 100, buf, 16), 5u);
    EXPECT_STREQ(buf, L"hello");
    EXPECT_FALSE(SetDlgItemText(dlg, 101, L"x"));
    EXPECT_EQ(GetDlgItemText(dlg, 101, buf, 16), 0u);
    EXPECT_STREQ(buf, L"");
    const struct {
        const wchar_t* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    } table[] = {
        {L"42", FALSE, TRUE, 42},
        {L"  -17 ", TRUE, TRUE, static_cast<UINT>(-17)},
        {L"-17", FALSE, FALSE, 0},
        {L"2147483647", TRUE, TRUE, 2147483647u},
        {L"-2147483648", TRUE, TRUE, 0x80000000u},
        {L"2147483648", TRUE, FALSE, 0},
        {L"4294967295", FALSE, TRUE, 4294967295u},
        {L"4294967296", FALSE, FALSE, 0},
        {L"12a", FALSE, FALSE, 0},
        {L"", FALSE, FALSE, 0},
        {L"-", TRUE, FALSE, 0},
    };
    for (auto& row : table) {
        SetDlgItemText(dlg, 100, row.text);
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(dlg, 100, &ok, row.isSigned), row.value) << Narrow(row.text);
        EXPECT_EQ(ok, row.ok) << Narrow(row.text);
    }
    SetDlgItemInt(dlg, 100, static_cast<UINT>(-5), TRUE);
    GetDlgItemText(dlg, 100, buf, 16);
    EXPECT_STREQ(buf, L"-5");
    SetDlgItemInt(dlg, 100, static_cast<UINT>(-5), FALSE);
    GetDlgItemText(dlg, 100, buf, 16);
    EXPECT_STREQ(buf, L"4294967291");
    EXPECT_EQ(SendDlgItemMessage(dlg, 100, WM_GETTEXTLENGTH, 0, 0), 10);
}

TEST_F(Windows, AsyncKeyStateKnowsLeftAndPlainModifiers) {
    MakeTop(L"keys", WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(WcePostKey(VK_CONTROL, TRUE));
    EXPECT_LT(GetAsyncKeyState(VK_LCONTROL), 0); // negative while down
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0); // not taken from the queue yet
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_NE(GetKeyState(VK_CONTROL) & 0x8000, 0);
    WcePostKey(VK_CONTROL, FALSE);
    EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL), 0);
    PumpAll();
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
}

} // namespace

namespace {

TEST_F(Windows, TapsHidingAndReparentingMoveActivationAndChildren) {
    HWND w1 = MakeTop(L"one", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND w2 = MakeTop(L"two", WS_POPUP, RECT{200, 0, 300, 100});
    ShowWindow(w2, SW_SHOWNA);
    ASSERT_EQ(GetActiveWindow(), w1);
    // A tap activates the top-level window it lands in, when the tap is taken from the queue.
    ASSERT_TRUE(WcePostMouse(WM_LBUTTONDOWN, 250, 50));
    EXPECT_EQ(GetActiveWindow(), w1);
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w2);
    EXPECT_EQ(GetActiveWindow(), w2);
    EXPECT_EQ(GetForegroundWindow(), w2);
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), w1);
    // Hiding the active window hands activation on.
    ShowWindow(w2, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(w2));
    EXPECT_EQ(GetActiveWindow(), w1);
    EXPECT_EQ(WindowFromPoint(POINT{250, 50}), nullptr);
    // A control moved to another parent leaves the first one's items.
    HWND item = MakeChild(w1, 40);
    EXPECT_EQ(SetParent(item, w2), w1);
    EXPECT_EQ(GetParent(item), w2);
    EXPECT_EQ(GetDlgItem(w1, 40), nullptr);
    EXPECT_EQ(GetDlgItem(w2, 40), item);
    EXPECT_EQ(SetParent(w2, item), nullptr); // never under its own child
    DestroyWindow(w2);
    EXPECT_FALSE(IsWindow(item));
}

} // namespace

namespace {

TEST_F(Windows, InvalidRegionsPaintAndValidate) {
    HWND w = MakeTop(L"paint", WS_POPUP, RECT{0, 0, 100, 100});
    HWND child = MakeChild(w, 1, RECT{0, 0, 50, 50});
    MSG m{};
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)); // hidden: no paint
    ShowWindow(w, SW_SHOWNA);
    RECT r{};
    EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
    EXPECT_EQ(r.right, 100);
    PumpAll(); // the default handling validates
    EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
    EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));
    // The invalid region grows to cover every invalidated part, and WM_PAINT stays until validated.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, TRUE);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w);
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)); // not removed by taking it
    BOOL erase = FALSE;
    ASSERT_TRUE(WceTakeUpdateRegion(w, &r, &erase));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 20);
    EXPECT_TRUE(erase);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // Redraw of a window and all its children at once.
    Journal::Get().Clear();
    ASSERT_TRUE(RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW));
    EXPECT_EQ(Journal::Get().Of(w, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(Journal::Get().Of(child, {WM_PAINT}).size(), 1u);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    // While redraw is off a window gets no WM_PAINT; turning it on brings the paint back.
    SendMessage(w, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    SendMessage(w, WM_SETREDRAW, TRUE, 0);
    EXPECT_TRUE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    ValidateRect(w, nullptr);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

} // namespace

TEST_F(Windows, PropertiesAreKeptPerWindowByNameWithoutCase) {
    HWND a = CreateWindowEx(0, TestClass(), L"a", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    HWND b = CreateWindowEx(0, TestClass(), L"b", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(a && b);
    int record = 0, other = 0;
    EXPECT_TRUE(SetProp(a, L"86D16A76-06e4", &record));
    EXPECT_TRUE(SetProp(b, L"86D16A76-06E4", &other));
    EXPECT_EQ(GetProp(a, L"86d16a76-06E4"), &record);
    EXPECT_EQ(GetProp(b, L"86D16A76-06E4"), &other);
    EXPECT_EQ(GetProp(a, L"other"), nullptr);
    EXPECT_EQ(RemoveProp(a, L"86D16A76-06E4"), &record);
    EXPECT_EQ(GetProp(a, L"86D16A76-06E4"), nullptr);
    EXPECT_EQ(RemoveProp(a, L"86D16A76-06E4"), nullptr);
    DestroyWindow(b);
    EXPECT_EQ(GetProp(b, L"86D16A76-06E4"), nullptr);
    EXPECT_FALSE(SetProp(b, L"x", &other));
    DestroyWindow(a);
}
