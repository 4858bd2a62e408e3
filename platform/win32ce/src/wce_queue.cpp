// Message queues: sent and posted messages, input, painting and timer messages, and the
// thread end. Delivery order: incoming sends, posts, WM_QUIT, input, WM_PAINT, WM_TIMER.
#include "wce_remote.h"
#include "wce_state.h"

#include <algorithm>

namespace wce {

namespace {
thread_local int t_inSend = 0;
unsigned char g_asyncKeys[256] = {};
POINT g_mousePos{};
bool g_leftDown = false;

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

bool MatchesFilter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        if (m.hwnd) return false;
    } else if (hwnd) {
        uint32_t want = IdOf(hwnd), got = IdOf(m.hwnd);
        if (got != want && !IsDescendantLocked(want, got)) return false;
    }
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

void SetKeyStateLocked(ThreadQueue& q, const MSG& m) {
    if (!IsKeyMessage(m.message) || m.wParam > 255) return;
    unsigned char& k = q.keys[m.wParam];
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
        if (!(k & 0x80)) k ^= 0x01; // toggle bit flips on each press
        k |= 0x80;
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
        k &= 0x7F;
    }
}

// WM_PAINT candidates: windows of this thread in tree order, parents before children.
bool FindPaintLocked(ThreadQueue& q, HWND hwnd, UINT lo, UINT hi, uint32_t* out) {
    if (q.paintCount <= 0) return false;
    if (!(lo == 0 && hi == 0) && !(WM_PAINT >= lo && WM_PAINT <= hi)) return false;
    std::vector<uint32_t> stack(S().topLevel.rbegin(), S().topLevel.rend());
    while (!stack.empty()) {
        uint32_t id = stack.back();
        stack.pop_back();
        Window* w = FindAnyWindowLocked(id);
        if (!w) continue;
        if (w->threadId == q.threadId && w->invalid && w->redraw && IsVisibleLocked(*w)) {
            MSG m{};
            m.hwnd = ToHwnd(id);
            m.message = WM_PAINT;
            if (MatchesFilter(m, hwnd, lo, hi)) {
                *out = id;
                return true;
            }
        }
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return false;
}

Timer* DueTimerLocked(ThreadQueue& q, HWND hwnd, UINT lo, UINT hi) {
    DWORD now = TickLocked();
    Timer* best = nullptr;
    for (auto& t : q.timers) {
        if (static_cast<int32_t>(now - t.due) < 0) continue;
        MSG m{};
        m.hwnd = ToHwnd(t.hwnd);
        m.message = WM_TIMER;
        if (!MatchesFilter(m, hwnd, lo, hi)) continue;
        if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
    }
    return best;
}

void StampLocked(MSG& m) {
    m.time = TickLocked();
    if (!IsMouseMessage(m.message)) m.pt = g_mousePos;
}

// One pass over the queue in delivery order; sends must have been served already.
bool TakeLocked(ThreadQueue& q, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    for (auto it = q.posts.begin(); it != q.posts.end(); ++it) {
        if (!MatchesFilter(*it, hwnd, lo, hi)) continue;
        *out = *it;
        if (remove) q.posts.erase(it);
        return true;
    }
    if (q.quit) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(q.quitCode);
        StampLocked(*out);
        if (remove) q.quit = false;
        return true;
    }
    for (auto it = q.input.begin(); it != q.input.end(); ++it) {
        if (!MatchesFilter(*it, hwnd, lo, hi)) continue;
        *out = *it;
        if (remove) {
            SetKeyStateLocked(q, *out);
            q.input.erase(it);
        }
        return true;
    }
    uint32_t paintId = 0;
    if (FindPaintLocked(q, hwnd, lo, hi, &paintId)) {
        *out = MSG{};
        out->hwnd = ToHwnd(paintId);
        out->message = WM_PAINT;
        StampLocked(*out);
        return true; // stays until the window is validated
    }
    if (Timer* t = DueTimerLocked(q, hwnd, lo, hi)) {
        *out = MSG{};
        out->hwnd = ToHwnd(t->hwnd);
        out->message = WM_TIMER;
        out->wParam = t->id;
        out->lParam = reinterpret_cast<LPARAM>(t->proc);
        StampLocked(*out);
        if (remove) {
            if (t->period == 0) {
                // A period-0 timer fires once, at the next idle moment.
                q.timers.erase(q.timers.begin() + (t - q.timers.data()));
            } else {
                // One pending tick per timer: missed periods fold into one.
                DWORD now = TickLocked();
                t->due += t->period;
                if (static_cast<int32_t>(now - t->due) >= 0) t->due = now + t->period;
            }
        }
        return true;
    }
    return false;
}

void PushPostLocked(ThreadQueue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    StampLocked(m);
    q.posts.push_back(m);
    NotifyAll();
}

// Sends to a window; false (with the last error) when it could not be delivered in time.
bool SendCore(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeout, bool notifyOnly, LRESULT* result) {
    if (result) *result = 0;
    Lock lk(S().mu);
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
        if (IdOf(hwnd) != 0 && IdOf(hwnd) == S().desktop) {
            lk.unlock();
            LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
            if (result) *result = r;
            return true;
        }
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    DWORD me = ThisThreadId();
    if (w->threadId == me) {
        lk.unlock();
        LRESULT r = CallProc(hwnd, message, wParam, lParam);
        if (result) *result = r;
        return true;
    }
    DWORD target = w->threadId;
    ThreadQueue* tq = QueueOfLocked(target);
    if (!tq) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = IdOf(hwnd);
    sm->message = message;
    sm->wParam = wParam;
    sm->lParam = lParam;
    sm->notifyOnly = notifyOnly;
    tq->sends.push_back(sm);
    NotifyAll();
    if (notifyOnly) return true;
    OwnQueueLocked(); // a waiting sender serves sends to itself
    const bool forever = timeout == INFINITE;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeout);
    while (!sm->done) {
        if (ServeIncomingSends(lk)) continue;
        if (!QueueOfLocked(target)) break; // the receiver ended: the answer is 0
        if (!forever && std::chrono::steady_clock::now() >= deadline) {
            if (ThreadQueue* q = QueueOfLocked(target)) {
                auto it = std::find(q->sends.begin(), q->sends.end(), sm);
                if (it != q->sends.end()) q->sends.erase(it);
            }
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        if (forever) S().cv.wait(lk);
        else S().cv.wait_until(lk, deadline);
    }
    if (result) *result = sm->result;
    return true;
}

std::vector<uint32_t> TopLevelSnapshot() {
    Lock lk(S().mu);
    return S().topLevel;
}

// Peek and get: serve sends, then take in delivery order; optionally wait.
int Retrieve(LPMSG msg, HWND hwnd, UINT lo, UINT hi, bool remove, bool wait, const char* function) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Lock lk(S().mu);
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
        Window* w = RequireLocked(hwnd);
        if (!w) return -1;
        if (w->threadId != ThisThreadId()) {
            lk.unlock();
            Trace(1, function, "window of another thread given as filter");
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return -1;
        }
    }
    for (;;) {
        while (ServeIncomingSends(lk)) {}
        ThreadQueue& q = OwnQueueLocked();
        if (TakeLocked(q, msg, hwnd, lo, hi, remove)) {
            if (remove) q.last = *msg;
            if (remove && msg->message == WM_LBUTTONDOWN && msg->hwnd) {
                // A tap activates the top-level window it lands in.
                lk.unlock();
                ActivateOnOwnThread(msg->hwnd);
            }
            return 1;
        }
        if (!wait) return 0;
        DWORD due = 0;
        if (!S().virtualClock && NextTimerDueLocked(q, &due)) S().cv.wait_until(lk, SteadyAtTickLocked(due));
        else S().cv.wait(lk);
    }
}

wchar_t CharForKey(WPARAM vk, bool shift) {
    if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(shift ? vk : vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9') return static_cast<wchar_t>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<wchar_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return L'*';
    case VK_ADD: return L'+';
    case VK_SUBTRACT: return L'-';
    case VK_DECIMAL: return L'.';
    case VK_DIVIDE: return L'/';
    case VK_OEM_PERIOD: return L'.';
    case VK_OEM_COMMA: return L',';
    case VK_OEM_MINUS: return shift ? L'_' : L'-';
    case VK_OEM_PLUS: return shift ? L'+' : L'=';
    default: return 0;
    }
}

} // namespace

DWORD QueueStatusLocked(ThreadQueue& q, UINT flags) {
    DWORD st = 0;
    if (!q.sends.empty()) st |= QS_SENDMESSAGE;
    if (!q.posts.empty() || q.quit) st |= QS_POSTMESSAGE;
    for (auto& m : q.input) {
        if (IsKeyMessage(m.message)) st |= QS_KEY;
        else if (m.message == WM_MOUSEMOVE) st |= QS_MOUSEMOVE;
        else if (IsMouseMessage(m.message)) st |= QS_MOUSEBUTTON;
    }
    uint32_t id = 0;
    if (FindPaintLocked(q, nullptr, 0, 0, &id)) st |= QS_PAINT;
    if (DueTimerLocked(q, nullptr, 0, 0)) st |= QS_TIMER;
    st &= flags;
    return (st << 16) | st;
}

bool NextTimerDueLocked(ThreadQueue& q, DWORD* due) {
    // Only timers still to come: one already due but filtered out must not wake a waiter at once.
    bool any = false;
    DWORD now = TickLocked();
    for (auto& t : q.timers) {
        if (static_cast<int32_t>(t.due - now) <= 0) continue;
        if (!any || static_cast<int32_t>(t.due - *due) < 0) *due = t.due;
        any = true;
    }
    return any;
}

bool ServeIncomingSends(Lock& lk) {
    ThreadQueue* q = QueueOfLocked(ThisThreadId());
    if (!q || q->sends.empty()) return false;
    auto sm = q->sends.front();
    q->sends.pop_front();
    lk.unlock();
    ++t_inSend;
    LRESULT r = 0;
    try {
        r = CallProc(ToHwnd(sm->hwnd), sm->message, sm->wParam, sm->lParam);
    } catch (...) {
        // The sender is answered 0 and never left waiting; the exception goes on here.
        --t_inSend;
        lk.lock();
        sm->done = true;
        NotifyAll();
        throw;
    }
    --t_inSend;
    lk.lock();
    sm->result = r;
    sm->done = true;
    NotifyAll();
    return true;
}

LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMsgActivate) {
        ActivateOnOwnThread(hwnd);
        return 0;
    }
    WNDPROC proc = nullptr;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return 0; // destroyed while the message was on its way
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

void RemoveWindowMessagesLocked(uint32_t hwnd) {
    for (auto& [tid, q] : S().queues) {
        (void)tid;
        auto gone = [hwnd](const MSG& m) { return IdOf(m.hwnd) == hwnd; };
        q->posts.erase(std::remove_if(q->posts.begin(), q->posts.end(), gone), q->posts.end());
        q->input.erase(std::remove_if(q->input.begin(), q->input.end(), gone), q->input.end());
        q->timers.erase(
            std::remove_if(q->timers.begin(), q->timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
            q->timers.end());
        if (q->focus == hwnd) q->focus = 0;
        if (q->active == hwnd) q->active = 0;
        if (q->capture == hwnd) q->capture = 0;
    }
    if (S().foreground == hwnd) S().foreground = 0;
}

void OnThreadExit(DWORD threadId) {
    Lock lk(S().mu);
    auto it = S().queues.find(threadId);
    if (it != S().queues.end()) {
        auto q = it->second;
        q->alive = false;
        for (auto& sm : q->sends) {
            sm->result = 0;
            sm->done = true;
        }
        q->sends.clear();
        std::vector<uint32_t> owned;
        for (auto& [id, w] : S().windows)
            if (w->threadId == threadId && w->parent == 0 && id != S().desktop) owned.push_back(id);
        for (uint32_t id : owned) ForgetWindowLocked(id);
        S().queues.erase(it);
        if (!owned.empty()) {
            lk.unlock();
            Trace(1, "thread end", "windows left by an ending thread were removed with it");
            lk.lock();
        }
    }
    AbandonMutexesLocked(threadId);
    NotifyAll();
}

} // namespace wce

using namespace wce;

extern "C" {

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (uint32_t id : TopLevelSnapshot()) SendCore(ToHwnd(id), message, wParam, lParam, INFINITE, false, nullptr);
        return 0;
    }
    LRESULT r = 0;
    SendCore(hwnd, message, wParam, lParam, INFINITE, false, &r);
    return r;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result) {
    if (flags & ~static_cast<UINT>(SMTO_BLOCK | SMTO_ABORTIFHUNG)) {
        NotOffered("SendMessageTimeout", "these flags");
        return 0;
    }
    if (hwnd == HWND_BROADCAST) {
        for (uint32_t id : TopLevelSnapshot()) SendCore(ToHwnd(id), message, wParam, lParam, timeout, false, nullptr);
        if (result) *result = 0;
        return 1;
    }
    LRESULT r = 0;
    bool ok = SendCore(hwnd, message, wParam, lParam, timeout, false, &r);
    if (result) *result = static_cast<DWORD_PTR>(r);
    return ok ? 1 : 0;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (uint32_t id : TopLevelSnapshot()) SendCore(ToHwnd(id), message, wParam, lParam, 0, true, nullptr);
        return TRUE;
    }
    return SendCore(hwnd, message, wParam, lParam, 0, true, nullptr) ? TRUE : FALSE;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return PostThreadMessage(ThisThreadId(), message, wParam, lParam);
    if (IsRemoteWindow(hwnd)) return PostRemoteMessage(hwnd, message, wParam, lParam);
    Lock lk(S().mu);
    if (hwnd == HWND_BROADCAST) {
        for (uint32_t id : S().topLevel) {
            Window* w = FindAnyWindowLocked(id);
            if (ThreadQueue* q = w ? QueueOfLocked(w->threadId) : nullptr)
                PushPostLocked(*q, ToHwnd(id), message, wParam, lParam);
        }
        return TRUE;
    }
    Window* w = FindWindowLocked(hwnd);
    ThreadQueue* q = w ? QueueOfLocked(w->threadId) : nullptr;
    if (!q) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PushPostLocked(*q, hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    Lock lk(S().mu);
    ThreadQueue* q = threadId == ThisThreadId() ? &OwnQueueLocked() : QueueOfLocked(threadId);
    if (!q) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    PushPostLocked(*q, nullptr, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Lock lk(S().mu);
    ThreadQueue& q = OwnQueueLocked();
    q.quit = true;
    q.quitCode = exitCode;
    NotifyAll();
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    int r = Retrieve(msg, hwnd, filterMin, filterMax, true, true, "GetMessage");
    if (r < 0) return -1;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (removeFlags & ~static_cast<UINT>(PM_REMOVE | PM_NOYIELD)) {
        NotOffered("PeekMessage", "these remove flags");
        return FALSE;
    }
    return Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false, "PeekMessage") > 0 ? TRUE
                                                                                                               : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        DWORD tick = GetTickCount();
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, tick);
        return 0;
    }
    if (!msg->hwnd) return 0;
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(msg->hwnd);
        if (!w) return 0;
        if (w->threadId != ThisThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
    }
    return CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    Lock lk(S().mu);
    ThreadQueue& q = OwnQueueLocked();
    bool shift = (q.keys[VK_SHIFT] & 0x80) != 0;
    bool caps = (q.keys[VK_CAPITAL] & 0x01) != 0;
    bool letter = msg->wParam >= 'A' && msg->wParam <= 'Z';
    wchar_t ch = CharForKey(msg->wParam, letter ? shift != caps : shift);
    if (ch == 0) return FALSE;
    MSG c = *msg;
    c.message = WM_CHAR;
    c.wParam = static_cast<WPARAM>(ch);
    q.posts.push_front(c); // the character comes next, ahead of older posts
    NotifyAll();
    return TRUE;
}

BOOL WaitMessage() {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 ? TRUE : FALSE;
}

DWORD GetQueueStatus(UINT flags) {
    Lock lk(S().mu);
    return QueueStatusLocked(OwnQueueLocked(), flags);
}

BOOL InSendMessage() { return t_inSend > 0 ? TRUE : FALSE; }

DWORD GetMessagePos() {
    Lock lk(S().mu);
    ThreadQueue& q = OwnQueueLocked();
    return static_cast<DWORD>(MAKELONG(q.last.pt.x, q.last.pt.y));
}

LONG GetMessageTime() {
    Lock lk(S().mu);
    return static_cast<LONG>(OwnQueueLocked().last.time);
}

UINT RegisterWindowMessage(LPCWSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lk(S().mu);
    std::wstring key = Lower(name);
    auto it = S().registeredMessages.find(key);
    if (it != S().registeredMessages.end()) return it->second;
    if (S().nextRegisteredMessage > 0xFFFF) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    UINT id = S().nextRegisteredMessage++;
    S().registeredMessages[key] = id;
    return id;
}

short GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    Lock lk(S().mu);
    unsigned char k = OwnQueueLocked().keys[virtualKey];
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) return 0;
    Lock lk(S().mu);
    return static_cast<short>((g_asyncKeys[virtualKey] & 0x80) ? 0x8000 : 0);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC callback) {
    Lock lk(S().mu);
    uint32_t wid = 0;
    if (hwnd) {
        Window* w = RequireLocked(hwnd);
        if (!w) return 0;
        if (w->threadId != ThisThreadId()) {
            // Timers run on the thread that owns the window; another thread may not arm them.
            lk.unlock();
            Trace(1, "SetTimer", "refused: the window belongs to another thread");
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        wid = w->id;
    }
    ThreadQueue& q = OwnQueueLocked();
    if (!hwnd) {
        bool exists = false;
        for (auto& t : q.timers) exists = exists || (t.hwnd == 0 && t.id == id && id != 0);
        if (!exists) id = q.nextThreadTimerId++;
    }
    Timer* timer = nullptr;
    for (auto& t : q.timers)
        if (t.hwnd == wid && t.id == id) timer = &t;
    if (!timer) {
        q.timers.push_back(Timer{});
        timer = &q.timers.back();
        timer->hwnd = wid;
        timer->id = id;
    }
    if (elapse > 0x7FFFFFFF) elapse = 0x7FFFFFFF;
    timer->period = elapse;
    timer->proc = callback;
    timer->due = TickLocked() + elapse;
    NotifyAll();
    return (hwnd && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Lock lk(S().mu);
    uint32_t wid = IdOf(hwnd);
    if (hwnd && !FindWindowLocked(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    ThreadQueue& q = OwnQueueLocked();
    auto it =
        std::find_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == wid && t.id == id; });
    if (it == q.timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q.timers.erase(it);
    return TRUE;
}

BOOL WcePostInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Lock lk(S().mu);
    Window* w = FindWindowLocked(hwnd);
    ThreadQueue* q = w ? QueueOfLocked(w->threadId) : nullptr;
    if (!q) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    if (IsMouseMessage(message)) {
        POINT origin = ClientOriginLocked(*w);
        m.pt = POINT{origin.x + GET_X_LPARAM(lParam), origin.y + GET_Y_LPARAM(lParam)};
        g_mousePos = m.pt;
        // The capture window takes every tap of its thread.
        if (q->capture && q->capture != w->id) {
            if (Window* c = FindWindowLocked(ToHwnd(q->capture))) {
                POINT co = ClientOriginLocked(*c);
                m.hwnd = ToHwnd(c->id);
                m.lParam = MAKELPARAM(m.pt.x - co.x, m.pt.y - co.y);
            }
        }
    } else if (IsKeyMessage(message) && wParam < 256) {
        // A left or right modifier also sets the plain one, and the plain one counts as left.
        WPARAM alias = 0;
        switch (wParam) {
        case VK_LSHIFT:
        case VK_RSHIFT: alias = VK_SHIFT; break;
        case VK_LCONTROL:
        case VK_RCONTROL: alias = VK_CONTROL; break;
        case VK_LMENU:
        case VK_RMENU: alias = VK_MENU; break;
        case VK_SHIFT: alias = VK_LSHIFT; break;
        case VK_CONTROL: alias = VK_LCONTROL; break;
        case VK_MENU: alias = VK_LMENU; break;
        default: break;
        }
        for (WPARAM k : {wParam, alias}) {
            if (!k) continue;
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) g_asyncKeys[k] |= 0x80;
            if (message == WM_KEYUP || message == WM_SYSKEYUP) g_asyncKeys[k] &= 0x7F;
        }
    }
    m.time = TickLocked();
    q->input.push_back(m);
    NotifyAll();
    return TRUE;
}

BOOL WcePostKey(UINT virtualKey, BOOL down) {
    HWND target = nullptr;
    {
        Lock lk(S().mu);
        Window* fg = FindWindowLocked(ToHwnd(S().foreground));
        ThreadQueue* q = fg ? QueueOfLocked(fg->threadId) : nullptr;
        if (q) target = ToHwnd(q->focus ? q->focus : fg->id);
    }
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    LPARAM lp = down ? 1 : static_cast<LPARAM>(static_cast<intptr_t>(0xC0000001u));
    return WcePostInput(target, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, lp);
}

BOOL WcePostMouse(UINT message, int screenX, int screenY) {
    if (!IsMouseMessage(message)) {
        NotOffered("WcePostMouse", "a message that is not a mouse message");
        return FALSE;
    }
    HWND target = nullptr;
    POINT origin{};
    {
        Lock lk(S().mu);
        Window* fg = FindWindowLocked(ToHwnd(S().foreground));
        ThreadQueue* q = fg ? QueueOfLocked(fg->threadId) : nullptr;
        if (q && q->capture) target = ToHwnd(q->capture);
    }
    if (!target) target = WindowFromPoint(POINT{screenX, screenY});
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(target);
        if (!w) return FALSE;
        origin = ClientOriginLocked(*w);
        if (message == WM_LBUTTONDOWN) g_leftDown = true;
        if (message == WM_LBUTTONUP) g_leftDown = false;
    }
    WPARAM keys = (message == WM_LBUTTONDOWN || (message == WM_MOUSEMOVE && g_leftDown)) ? MK_LBUTTON : 0;
    return WcePostInput(target, message, keys, MAKELPARAM(screenX - origin.x, screenY - origin.y));
}

} // extern "C"
