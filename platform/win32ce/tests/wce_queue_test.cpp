// Message queues: delivery order, filters, sends between threads, thread messages,
// broadcast, registered messages and waiting for messages and objects together.
#include "wce_test_support.h"

#include <atomic>
#include <stdexcept>

using namespace wcetest;

namespace {

class Queues : public WceTest {};

const char* Name(UINT m) {
    switch (m) {
    case WM_USER + 2: return "sent";
    case WM_USER + 1: return "posted";
    case WM_KEYDOWN: return "input";
    case WM_PAINT: return "paint";
    case WM_TIMER: return "timer";
    default: return "other";
    }
}

struct SendArgs {
    HWND target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

DWORD WINAPI SendFromThread(LPVOID p) {
    auto* a = static_cast<SendArgs*>(p);
    return static_cast<DWORD>(SendMessage(a->target, a->message, a->wParam, a->lParam));
}

bool WaitForQueued(DWORD flags) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(GetQueueStatus(flags) >> 16)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "nothing arrived\n" << TreeDump();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(Queues, DeliveryOrderIsSendPostInputPaintTimer) {
    WceUseVirtualClock(1000);
    HWND w = MakeTop(L"order");
    // Queued in the reverse of the order they must come out in.
    ASSERT_NE(SetTimer(w, 7, 10, nullptr), 0u);
    WceAdvanceClock(20);
    ShowWindow(w, SW_SHOWNA); // makes it invalid: a paint is due
    ASSERT_TRUE(WcePostInput(w, WM_KEYDOWN, 'A', 1));
    ASSERT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
    SendArgs args{w, WM_USER + 2, 0, 0};
    HANDLE sender = CreateThread(nullptr, 0, SendFromThread, &args, 0, nullptr);
    ASSERT_TRUE(WaitForQueued(QS_SENDMESSAGE));
    Journal::Get().Clear();
    MSG m;
    int rounds = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && ++rounds < 20) DispatchMessage(&m);
    const struct {
        const char* stage;
        UINT message;
    } expected[] = {
        {"sent", WM_USER + 2}, {"posted", WM_USER + 1}, {"input", WM_KEYDOWN}, {"paint", WM_PAINT}, {"timer", WM_TIMER},
    };
    auto got = Journal::Get().Of(w, {WM_USER + 2, WM_USER + 1, WM_KEYDOWN, WM_PAINT, WM_TIMER});
    ASSERT_EQ(got.size(), std::size(expected)) << TreeDump();
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i].message)
            << "position " << i << ": " << expected[i].stage << " expected, " << Name(got[i]) << " came";
    EXPECT_TRUE(WaitBounded(sender));
    CloseHandle(sender);
    // Painted and ticked: nothing is left.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Queues, FilteredPeekLeavesOtherMessagesQueued) {
    HWND a = MakeTop(L"a"), b = MakeTop(L"b");
    PostMessage(a, WM_USER + 1, 1, 0);
    PostMessage(a, WM_USER + 5, 5, 0);
    PostMessage(b, WM_APP, 9, 0);
    WcePostInput(a, WM_KEYDOWN, VK_F1, 1);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 9, 0, 0);
    MSG m{};
    const struct {
        HWND filter;
        UINT lo, hi;
        UINT flags;
        UINT want;
        WPARAM wParam;
    } table[] = {
        {nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE, WM_USER + 5, 5}, // range picks the later post
        {b, 0, 0, PM_REMOVE, WM_APP, 9},                                // window filter
        {reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)), 0, 0, PM_REMOVE, WM_USER + 9, 0}, // thread messages only
        {nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE, WM_KEYDOWN, VK_F1}, // looked at, left in place
        {nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE, WM_KEYDOWN, VK_F1},
        {nullptr, 0, 0, PM_REMOVE, WM_USER + 1, 1}, // what is left, in order
        {nullptr, 0, 0, PM_REMOVE, WM_KEYDOWN, VK_F1},
    };
    for (size_t i = 0; i < std::size(table); ++i) {
        ASSERT_TRUE(PeekMessage(&m, table[i].filter, table[i].lo, table[i].hi, table[i].flags)) << "row " << i;
        EXPECT_EQ(m.message, table[i].want) << "row " << i;
        EXPECT_EQ(m.wParam, table[i].wParam) << "row " << i;
    }
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    // A range with nothing in it finds nothing, and WM_QUIT ends GetMessage.
    PostMessage(a, WM_USER + 1, 0, 0);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_APP, WM_APP + 10, PM_REMOVE));
    PostQuitMessage(3);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE); // posts come before the quit
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, 3u);
}

// Two threads, one window each, sending to each other at the same time; each handler
// sends back to the other thread while that thread is itself blocked in a send.
constexpr UINT kPing = WM_USER + 10;     // answers wParam * 2
constexpr UINT kPingBack = WM_USER + 11; // sends kPing(wParam) to the window in lParam, answers that + 1

LRESULT CALLBACK PingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == kPing) return static_cast<LRESULT>(w * 2);
    if (m == kPingBack) return SendMessage(reinterpret_cast<HWND>(l), kPing, w, 0) + 1;
    return DefWindowProc(h, m, w, l);
}

struct PingSide {
    HANDLE ready = nullptr;
    HANDLE go = nullptr;
    HANDLE finished = nullptr;
    HANDLE otherFinished = nullptr;
    std::atomic<HWND> own{nullptr};
    std::atomic<HWND>* other = nullptr;
    std::atomic<int> failures{0};
    WPARAM base = 0;
};

DWORD WINAPI PingThread(LPVOID p) {
    auto* s = static_cast<PingSide*>(p);
    s->own = CreateWindowEx(0, L"WcePing", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    SetEvent(s->ready);
    if (MsgWaitForMultipleObjects(1, &s->go, FALSE, 10000, 0) != WAIT_OBJECT_0) return 1;
    HWND other = s->other->load();
    for (WPARAM i = 0; i < 300; ++i) {
        WPARAM n = s->base + i;
        if (SendMessage(other, kPingBack, n, reinterpret_cast<LPARAM>(s->own.load())) !=
            static_cast<LRESULT>(n * 2 + 1))
            ++s->failures;
    }
    SetEvent(s->finished);
    // Keep serving the other side until it is done too.
    if (MsgWaitForMultipleObjects(1, &s->otherFinished, FALSE, 10000, 0) != WAIT_OBJECT_0) return 2;
    DestroyWindow(s->own);
    return 0;
}

TEST_F(Queues, SendsBetweenTwoThreadsInBothDirectionsAtOnce) {
    RegisterProcClass(L"WcePing", PingProc);
    PingSide a, b;
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (PingSide* s : {&a, &b}) {
        s->ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        s->finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        s->go = go;
    }
    a.other = &b.own;
    b.other = &a.own;
    a.otherFinished = b.finished;
    b.otherFinished = a.finished;
    a.base = 1000;
    b.base = 5000;
    HANDLE ta = CreateThread(nullptr, 0, PingThread, &a, 0, nullptr);
    HANDLE tb = CreateThread(nullptr, 0, PingThread, &b, 0, nullptr);
    ASSERT_TRUE(WaitBounded(a.ready));
    ASSERT_TRUE(WaitBounded(b.ready));
    EXPECT_NE(GetWindowThreadProcessId(a.own, nullptr), GetWindowThreadProcessId(b.own, nullptr));
    SetEvent(go);
    ASSERT_TRUE(WaitBounded(ta, 20000));
    ASSERT_TRUE(WaitBounded(tb, 20000));
    DWORD ca = 99, cb = 99;
    GetExitCodeThread(ta, &ca);
    GetExitCodeThread(tb, &cb);
    EXPECT_EQ(ca, 0u);
    EXPECT_EQ(cb, 0u);
    EXPECT_EQ(a.failures.load(), 0);
    EXPECT_EQ(b.failures.load(), 0);
    for (HANDLE h : {go, a.ready, a.finished, b.ready, b.finished, ta, tb}) CloseHandle(h);
}

struct Receiver {
    HANDLE ready = nullptr;
    HANDLE release = nullptr;
    HANDLE end = nullptr;
    std::atomic<HWND> wnd{nullptr};
    std::atomic<DWORD> tid{0};
    std::atomic<int> seen{0};
};

DWORD WINAPI NonPumpingOwner(LPVOID p) {
    auto* r = static_cast<Receiver*>(p);
    r->tid = GetCurrentThreadId();
    r->wnd = MakeTop(L"slow");
    SetEvent(r->ready);
    WaitForSingleObject(r->release, 10000); // does not serve sends meanwhile
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    SetEvent(r->ready);
    WaitForSingleObject(r->end, 10000);
    return 0; // ends without answering, its window still there
}

TEST_F(Queues, TimedOutSendIsWithdrawnAndAnEndingThreadAnswersZero) {
    Receiver r;
    r.ready = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    r.release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    r.end = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, NonPumpingOwner, &r, 0, nullptr);
    ASSERT_TRUE(WaitBounded(r.ready));
    HWND w = r.wnd;
    DWORD_PTR result = 77;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeout(w, WM_USER + 30, 0, 0, SMTO_NORMAL, 50, &result), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // The owner drains its queue once: the withdrawn message is not in it.
    Journal::Get().Clear();
    SetEvent(r.release);
    ASSERT_TRUE(WaitBounded(r.ready));
    EXPECT_TRUE(Journal::Get().Of(w, {WM_USER + 30}).empty());
    // A sender now stays blocked until the owner thread ends without answering.
    SendArgs args{w, WM_USER + 31, 0, 0};
    HANDLE sender = CreateThread(nullptr, 0, SendFromThread, &args, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(sender, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 1;
    GetExitCodeThread(sender, &code);
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    SetEvent(r.end);
    ASSERT_TRUE(WaitBounded(t));
    ASSERT_TRUE(WaitBounded(sender));
    GetExitCodeThread(sender, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(Journal::Get().Of(w, {WM_USER + 31}).empty());
    EXPECT_FALSE(IsWindow(w)); // windows end with their thread
    for (HANDLE h : {r.ready, r.release, r.end, t, sender}) CloseHandle(h);
}

DWORD WINAPI ThreadMessageLoop(LPVOID p) {
    auto* r = static_cast<Receiver*>(p);
    r->tid = GetCurrentThreadId();
    WaitForSingleObject(r->release, 10000); // no queue yet
    MSG m;
    PeekMessage(&m, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // now it has one
    SetEvent(r->ready);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return static_cast<DWORD>(r->seen.load());
            if (m.message == WM_USER + 1 && m.hwnd == nullptr) r->seen += static_cast<int>(m.wParam);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }
    return 9999;
}

TEST_F(Queues, ThreadMessagesNeedTheThreadsQueue) {
    Receiver r;
    r.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    r.release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD tid = 0;
    HANDLE t = CreateThread(nullptr, 0, ThreadMessageLoop, &r, 0, &tid);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (r.tid == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(r.tid.load(), tid); // the id CreateThread reports is the thread's own
    EXPECT_FALSE(PostThreadMessage(tid, WM_USER + 1, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    SetEvent(r.release);
    ASSERT_TRUE(WaitBounded(r.ready));
    EXPECT_TRUE(PostThreadMessage(tid, WM_USER + 1, 2, 0));
    EXPECT_TRUE(PostThreadMessage(tid, WM_USER + 1, 40, 0));
    EXPECT_TRUE(PostThreadMessage(tid, WM_QUIT, 0, 0));
    ASSERT_TRUE(WaitBounded(t));
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 42u);
    for (HANDLE h : {r.ready, r.release, t}) CloseHandle(h);
}

TEST_F(Queues, BroadcastReachesEveryTopLevelWindow) {
    HWND a = MakeTop(L"a"), b = MakeTop(L"b");
    HWND child = MakeChild(a, 1);
    SendMessage(HWND_BROADCAST, WM_USER + 20, 0, 0);
    PostMessage(HWND_BROADCAST, WM_USER + 21, 0, 0);
    PumpAll();
    for (HWND h : {a, b})
        EXPECT_EQ(Journal::Get().Of(h, {WM_USER + 20, WM_USER + 21}), (std::vector<UINT>{WM_USER + 20, WM_USER + 21}));
    EXPECT_TRUE(Journal::Get().Of(child, {WM_USER + 20, WM_USER + 21}).empty());
}

TEST_F(Queues, RegisteredMessagesAreStablePerName) {
    UINT a = RegisterWindowMessage(L"ZulTestMessageA");
    UINT b = RegisterWindowMessage(L"ZulTestMessageB");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage(L"ZulTestMessageA"), a);
    EXPECT_EQ(RegisterWindowMessage(L"zultestmessagea"), a);
    EXPECT_EQ(RegisterWindowMessage(L""), 0u);
}

DWORD WINAPI SendThenSignal(LPVOID p) {
    auto* a = static_cast<SendArgs*>(p);
    LRESULT r = SendMessage(a->target, a->message, a->wParam, 0);
    SetEvent(reinterpret_cast<HANDLE>(a->lParam));
    return static_cast<DWORD>(r);
}

TEST_F(Queues, MsgWaitWakesForObjectsAndMessagesAndServesSends) {
    HWND w = MakeTop(L"waiter");
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    PostMessage(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 20, QS_KEY), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 1000, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
    PumpAll();
    SetEvent(e);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 1000, QS_ALLINPUT), WAIT_OBJECT_0);
    // Auto-reset: taken by the wait above.
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    // Another thread sends to this one and only then signals: the wait must serve the send.
    Journal::Get().Clear();
    SendArgs args{w, WM_USER + 40, 0, reinterpret_cast<LPARAM>(e)};
    HANDLE t = CreateThread(nullptr, 0, SendThenSignal, &args, 0, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 5000, 0), WAIT_OBJECT_0) << TreeDump();
    EXPECT_EQ(Journal::Get().Of(w, {WM_USER + 40}).size(), 1u);
    EXPECT_TRUE(WaitBounded(t));
    CloseHandle(t);
    CloseHandle(e);
}

TEST_F(Queues, TranslateMessageMakesCharacters) {
    HWND w = MakeTop(L"keys", WS_POPUP | WS_VISIBLE);
    ASSERT_EQ(GetFocus(), w);
    const struct {
        std::vector<UINT> keys;
        wchar_t want;
    } table[] = {
        {{'A'}, L'a'}, {{VK_SHIFT, 'A'}, L'A'}, {{'7'}, L'7'}, {{VK_RETURN}, L'\r'}, {{VK_DECIMAL}, L'.'},
    };
    for (auto& row : table) {
        for (UINT k : row.keys) WcePostKey(k, TRUE);
        for (auto it = row.keys.rbegin(); it != row.keys.rend(); ++it) WcePostKey(*it, FALSE);
        Journal::Get().Clear();
        PumpAll();
        std::vector<wchar_t> chars;
        for (auto& s : Journal::Get().Take())
            if (s.message == WM_CHAR) chars.push_back(static_cast<wchar_t>(s.wParam));
        EXPECT_EQ(chars, std::vector<wchar_t>{row.want}) << static_cast<int>(row.want);
    }
    // Key state follows the messages as they are taken.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_FALSE(TranslateMessage(nullptr));
}

} // namespace

namespace {

LRESULT CALLBACK ThrowingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 50) throw std::runtime_error("handler failed");
    return DefWindowProc(h, m, w, l);
}

struct Thrower {
    HANDLE ready = nullptr;
    std::atomic<HWND> wnd{nullptr};
    std::atomic<int> caught{0};
};

DWORD WINAPI ThrowingOwner(LPVOID p) {
    auto* t = static_cast<Thrower*>(p);
    t->wnd = CreateWindowEx(0, L"WceThrow", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    SetEvent(t->ready);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline && t->caught == 0) {
        try {
            MSG m;
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        } catch (const std::runtime_error&) {
            ++t->caught;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DestroyWindow(t->wnd);
    return 0;
}

TEST_F(Queues, AHandlerThatThrowsStillAnswersItsSender) {
    RegisterProcClass(L"WceThrow", ThrowingProc);
    Thrower t;
    t.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE th = CreateThread(nullptr, 0, ThrowingOwner, &t, 0, nullptr);
    ASSERT_TRUE(WaitBounded(t.ready));
    DWORD_PTR result = 5;
    EXPECT_EQ(SendMessageTimeout(t.wnd, WM_USER + 50, 0, 0, SMTO_NORMAL, 5000, &result), 1) << TreeDump();
    EXPECT_EQ(result, 0u);
    ASSERT_TRUE(WaitBounded(th));
    EXPECT_EQ(t.caught.load(), 1);
    CloseHandle(th);
    CloseHandle(t.ready);
}

} // namespace

namespace {

DWORD WINAPI PostMany(LPVOID p) {
    HWND target = static_cast<HWND>(p);
    for (WPARAM i = 0; i < 200; ++i)
        if (!PostMessage(target, WM_USER + 60, i, 0)) return 1;
    return 0;
}

TEST_F(Queues, PostsFromOtherThreadsArriveInOrder) {
    HWND w = MakeTop(L"target");
    HANDLE a = CreateThread(nullptr, 0, PostMany, w, 0, nullptr);
    HANDLE b = CreateThread(nullptr, 0, PostMany, w, 0, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Journal::Get().Of(w, {WM_USER + 60}).size() == 400; }));
    // Each sender's messages keep their order among themselves.
    std::vector<WPARAM> seen;
    for (auto& s : Journal::Get().Take())
        if (s.hwnd == w && s.message == WM_USER + 60) seen.push_back(s.wParam);
    std::vector<int> next(2, 0);
    size_t zeros = 0;
    for (WPARAM v : seen) {
        if (v == 0) ++zeros;
        ASSERT_LE(zeros, 2u);
        // A value can continue either sender's run.
        int k = (next[0] == static_cast<int>(v)) ? 0 : 1;
        ASSERT_EQ(next[k], static_cast<int>(v));
        ++next[k];
    }
    EXPECT_EQ(next[0] + next[1], 400);
    ASSERT_TRUE(WaitBounded(a));
    ASSERT_TRUE(WaitBounded(b));
    DWORD ca = 1, cb = 1;
    GetExitCodeThread(a, &ca);
    GetExitCodeThread(b, &cb);
    EXPECT_EQ(ca + cb, 0u);
    CloseHandle(a);
    CloseHandle(b);
}

} // namespace
