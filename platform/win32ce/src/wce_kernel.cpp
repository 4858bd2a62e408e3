// Kernel objects: events, mutexes, semaphores, threads, waits, and resource libraries
// opened as data files.
#include "wce_state.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"

namespace wce {

DWORD NewThreadId();
void AdoptThreadId(DWORD id);
void EndThisThread();

namespace {

// The state of a named event, shared by every process of the same device (device root):
// a small file there, mapped into each process. Each process that holds the event keeps
// a shared lock on the file; the first opener (nobody holds a lock) sets the state afresh,
// so a copy that ended without closing leaves nothing stale behind.
struct SharedEventFile {
    static constexpr uint32_t kMagic = 0x31455657; // "WVE1"
    struct Layout {
        uint32_t magic;
        uint32_t manual;
        uint32_t state;
    };
    int fd = -1;
    Layout* map = nullptr;
    ~SharedEventFile() {
        if (map) munmap(map, sizeof(Layout));
        if (fd >= 0) close(fd); // drops the lock
    }
};

uint64_t NameHash(const std::string& utf8) {
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : utf8) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Opens (or makes) the shared state of a named event; `existed` tells whether another
// process holds it already. Null when the device folder cannot hold it.
std::unique_ptr<SharedEventFile> OpenSharedEvent(const std::wstring& name, bool manual, bool initial, bool* existed) {
    std::string root;
    if (!zul_util::MapDevicePath(zul_text::CZulString(L"\\.wce-objects"), root)) return nullptr;
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    char leaf[32];
    std::snprintf(
        leaf, sizeof leaf, "/event-%016llx",
        static_cast<unsigned long long>(NameHash(zul_text::ToUtf8(zul_text::CZulString(name.c_str())).str())));
    auto f = std::make_unique<SharedEventFile>();
    f->fd = open((root + leaf).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (f->fd < 0) return nullptr;
    struct stat st {};
    if (fstat(f->fd, &st) != 0) return nullptr;
    if (st.st_size < static_cast<off_t>(sizeof(SharedEventFile::Layout)) &&
        ftruncate(f->fd, sizeof(SharedEventFile::Layout)) != 0)
        return nullptr;
    void* m = mmap(nullptr, sizeof(SharedEventFile::Layout), PROT_READ | PROT_WRITE, MAP_SHARED, f->fd, 0);
    if (m == MAP_FAILED) return nullptr;
    f->map = static_cast<SharedEventFile::Layout*>(m);
    if (flock(f->fd, LOCK_EX | LOCK_NB) == 0) {
        *existed = false;
        __atomic_store_n(&f->map->manual, manual ? 1u : 0u, __ATOMIC_SEQ_CST);
        __atomic_store_n(&f->map->state, initial ? 1u : 0u, __ATOMIC_SEQ_CST);
        __atomic_store_n(&f->map->magic, SharedEventFile::kMagic, __ATOMIC_SEQ_CST);
    } else {
        *existed = true;
    }
    if (flock(f->fd, LOCK_SH) != 0) return nullptr;
    return f;
}

struct EventObj : KObject {
    EventObj() : KObject(Event) {}
    bool manual = false;
    bool state = false;
    int waiters = 0;
    int pulseTickets = 0;
    std::unique_ptr<SharedEventFile> shared;
    bool Shared() const override { return shared != nullptr; }
    bool TryAcquire(DWORD) override {
        if (shared) {
            uint32_t* st = &shared->map->state;
            if (manual) return __atomic_load_n(st, __ATOMIC_SEQ_CST) != 0;
            uint32_t one = 1;
            return __atomic_compare_exchange_n(st, &one, 0u, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        }
        if (state) {
            if (!manual) state = false;
            return true;
        }
        if (pulseTickets > 0) {
            --pulseTickets;
            return true;
        }
        return false;
    }
    void Set(bool on) {
        if (shared) __atomic_store_n(&shared->map->state, on ? 1u : 0u, __ATOMIC_SEQ_CST);
        else state = on;
    }
};

struct MutexObj : KObject {
    MutexObj() : KObject(Mutex) {}
    DWORD owner = 0;
    int count = 0;
    bool abandoned = false;
    bool TryAcquire(DWORD tid) override {
        if (owner != 0 && owner != tid) return false;
        owner = tid;
        ++count;
        return true;
    }
};

struct SemaphoreObj : KObject {
    SemaphoreObj() : KObject(Semaphore) {}
    LONG count = 0;
    LONG maximum = 0;
    bool TryAcquire(DWORD) override {
        if (count <= 0) return false;
        --count;
        return true;
    }
};

struct ThreadObj : KObject {
    ThreadObj() : KObject(Thread) {}
    DWORD tid = 0;
    bool started = false;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID param = nullptr;
    bool TryAcquire(DWORD) override { return finished; }
};

struct ModuleObj : KObject {
    explicit ModuleObj(Kind k) : KObject(k) {}
    std::filesystem::path path;
    std::vector<unsigned char> bytes;
    int refs = 0;
};

std::vector<std::weak_ptr<MutexObj>> g_mutexes; // for abandonment when a thread ends

HANDLE AddHandleLocked(const std::shared_ptr<KObject>& obj) {
    uint32_t id = NewHandleLocked();
    if (id == 0) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    S().handles[id] = obj;
    ++obj->handles;
    return ToHandle(id);
}

template <class T>
T* As(const std::shared_ptr<KObject>& o, KObject::Kind k) {
    return (o && o->kind == k) ? static_cast<T*>(o.get()) : nullptr;
}

// Finds or makes a named object of one kind. `made` tells whether it is new.
template <class T>
HANDLE NamedObjectLocked(LPCWSTR name, KObject::Kind kind, std::shared_ptr<T>& out, bool& made) {
    made = false;
    if (name && *name) {
        auto it = S().named.find(name);
        if (it != S().named.end()) {
            if (auto existing = it->second.lock()) {
                if (existing->kind != kind) {
                    SetLastError(ERROR_INVALID_HANDLE);
                    return nullptr;
                }
                out = std::static_pointer_cast<T>(existing);
                HANDLE h = AddHandleLocked(existing);
                if (h) SetLastError(ERROR_ALREADY_EXISTS);
                return h;
            }
        }
    }
    out = std::make_shared<T>();
    made = true;
    if (name && *name) {
        out->name = name;
        S().named[name] = out;
    }
    HANDLE h = AddHandleLocked(out);
    if (h) SetLastError(ERROR_SUCCESS);
    return h;
}

std::filesystem::path ProgramPath() { return std::filesystem::path(zul_util::GetProgramPath().str()); }

// A resource library by name: a name with a folder is taken as given (device paths under
// the device root), a bare name is looked for in the program folder and the added folders.
// Names match without case; "x.dll" may sit here as "x.so".
std::filesystem::path ResolveDataModule(const std::wstring& fileName) {
    std::wstring name = fileName;
    for (auto& c : name)
        if (c == L'\\') c = L'/';
    std::vector<std::wstring> candidates{name};
    std::wstring lower = Lower(name);
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, L".dll") == 0)
        candidates.push_back(name.substr(0, name.size() - 4) + L".so");
    std::vector<std::wstring> folders;
    if (name.find(L'/') == std::wstring::npos) {
        folders.push_back(zul_util::GetExeDir().str());
        for (auto& f : S().moduleFolders) folders.push_back(f);
    } else {
        folders.emplace_back();
    }
    for (auto& folder : folders)
        for (auto& c : candidates) {
            std::wstring full = folder.empty() ? c : folder + L"/" + c;
            std::string fs;
            std::error_code ec;
            if (zul_util::MapDevicePath(zul_text::CZulString(full), fs) && std::filesystem::is_regular_file(fs, ec))
                return std::filesystem::path(fs);
        }
    return {};
}

DWORD WaitCore(DWORD count, const HANDLE* objects, DWORD milliseconds, bool messages, DWORD wakeMask,
               const char* function) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !objects) || (count == 0 && !messages)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    DWORD tid = ThisThreadId();
    Lock lk(S().mu);
    std::vector<std::shared_ptr<KObject>> objs;
    for (DWORD i = 0; i < count; ++i) {
        auto o = FindObjectLocked(objects[i]);
        if (!o || o->kind == KObject::DataModule || o->kind == KObject::Process) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objs.push_back(o);
    }
    const bool forever = milliseconds == INFINITE;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    for (auto& o : objs)
        if (o->kind == KObject::Event) ++static_cast<EventObj*>(o.get())->waiters;
    auto leave = [&](DWORD r) {
        for (auto& o : objs)
            if (o->kind == KObject::Event) --static_cast<EventObj*>(o.get())->waiters;
        return r;
    };
    (void)function;
    for (;;) {
        bool polled = false;
        for (DWORD i = 0; i < count; ++i) {
            polled = polled || objs[i]->Shared();
            if (!objs[i]->TryAcquire(tid)) continue;
            if (objs[i]->kind == KObject::Mutex) {
                auto* m = static_cast<MutexObj*>(objs[i].get());
                if (m->abandoned) {
                    m->abandoned = false;
                    return leave(WAIT_ABANDONED_0 + i);
                }
            }
            return leave(WAIT_OBJECT_0 + i);
        }
        SteadyTime wakeAt = deadline;
        bool hasWake = !forever;
        if (messages) {
            // Sends to this thread are served while it waits, so two threads never lock each other.
            if (ServeIncomingSends(lk)) continue;
            ThreadQueue& q = OwnQueueLocked();
            if (QueueStatusLocked(q, wakeMask) >> 16) return leave(WAIT_OBJECT_0 + count);
            DWORD due = 0;
            if ((wakeMask & QS_TIMER) && !S().virtualClock && NextTimerDueLocked(q, &due)) {
                SteadyTime t = SteadyAtTickLocked(due);
                if (!hasWake || t < wakeAt) wakeAt = t;
                hasWake = true;
            }
        }
        if (!forever && std::chrono::steady_clock::now() >= deadline) return leave(WAIT_TIMEOUT);
        if (polled) {
            // Another process may signal: look again shortly.
            SteadyTime soon = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
            if (!hasWake || soon < wakeAt) wakeAt = soon;
            hasWake = true;
        }
        if (hasWake) S().cv.wait_until(lk, wakeAt);
        else S().cv.wait(lk);
    }
}

} // namespace

void AbandonMutexesLocked(DWORD threadId) {
    for (auto it = g_mutexes.begin(); it != g_mutexes.end();) {
        auto m = it->lock();
        if (!m) {
            it = g_mutexes.erase(it);
            continue;
        }
        if (m->owner == threadId) {
            m->owner = 0;
            m->count = 0;
            m->abandoned = true;
        }
        ++it;
    }
}

} // namespace wce

using namespace wce;

extern "C" {

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    Lock lk(S().mu);
    std::shared_ptr<EventObj> e;
    bool made = false;
    HANDLE h = NamedObjectLocked(name, KObject::Event, e, made);
    if (h && made) {
        e->manual = manualReset != FALSE;
        e->state = initialState != FALSE;
        if (name && *name) {
            // Named events are seen by every process of the device.
            bool existed = false;
            e->shared = OpenSharedEvent(name, e->manual, e->state, &existed);
            if (!e->shared) {
                lk.unlock();
                Trace(0, "CreateEvent",
                      "the shared state of a named event could not be made; it is seen in this process only");
                SetLastError(ERROR_SUCCESS);
                return h;
            }
            e->manual = __atomic_load_n(&e->shared->map->manual, __ATOMIC_SEQ_CST) != 0;
            SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
        }
    }
    return h;
}

static BOOL ModifyEvent(HANDLE event, DWORD function, const char* name) {
    Lock lk(S().mu);
    auto* e = As<EventObj>(FindObjectLocked(event), KObject::Event);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    switch (function) {
    case EVENT_SET: e->Set(true); break;
    case EVENT_RESET: e->Set(false); break;
    case EVENT_PULSE:
        if (e->Shared()) {
            lk.unlock();
            NotOffered(name, "pulsing a named event");
            return FALSE;
        }
        // Releases the threads waiting now (one for an auto-reset event) and leaves it reset.
        e->state = false;
        e->pulseTickets = e->manual ? e->waiters : (e->waiters > 0 ? 1 : 0);
        break;
    default:
        lk.unlock();
        NotOffered(name, "this event function");
        return FALSE;
    }
    NotifyAll();
    return TRUE;
}

BOOL SetEvent(HANDLE event) { return ModifyEvent(event, EVENT_SET, "SetEvent"); }
BOOL ResetEvent(HANDLE event) { return ModifyEvent(event, EVENT_RESET, "ResetEvent"); }
BOOL PulseEvent(HANDLE event) { return ModifyEvent(event, EVENT_PULSE, "PulseEvent"); }
BOOL EventModify(HANDLE event, DWORD function) { return ModifyEvent(event, function, "EventModify"); }

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    Lock lk(S().mu);
    std::shared_ptr<MutexObj> m;
    bool made = false;
    HANDLE h = NamedObjectLocked(name, KObject::Mutex, m, made);
    if (h && made) {
        g_mutexes.push_back(m);
        if (initialOwner) m->TryAcquire(ThisThreadId());
    }
    return h;
}

BOOL ReleaseMutex(HANDLE mutex) {
    Lock lk(S().mu);
    auto* m = As<MutexObj>(FindObjectLocked(mutex), KObject::Mutex);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m->owner != ThisThreadId()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--m->count == 0) m->owner = 0;
    NotifyAll();
    return TRUE;
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCWSTR name) {
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Lock lk(S().mu);
    std::shared_ptr<SemaphoreObj> sem;
    bool made = false;
    HANDLE h = NamedObjectLocked(name, KObject::Semaphore, sem, made);
    if (h && made) {
        sem->count = initialCount;
        sem->maximum = maximumCount;
    }
    return h;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
    Lock lk(S().mu);
    auto* sem = As<SemaphoreObj>(FindObjectLocked(semaphore), KObject::Semaphore);
    if (!sem) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (releaseCount <= 0 || sem->count > sem->maximum - releaseCount) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (previousCount) *previousCount = sem->count;
    sem->count += releaseCount;
    NotifyAll();
    return TRUE;
}

BOOL CloseHandle(HANDLE object) {
    Lock lk(S().mu);
    uint32_t id = IdOf(object);
    auto it = S().handles.find(id);
    if (it == S().handles.end() || it->second->kind == KObject::DataModule || it->second->kind == KObject::Process) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto obj = it->second;
    S().handles.erase(it);
    if (--obj->handles == 0 && !obj->name.empty()) {
        auto n = S().named.find(obj->name);
        if (n != S().named.end() && n->second.lock() == obj) S().named.erase(n);
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    return WaitCore(1, &object, milliseconds, false, 0, "WaitForSingleObject");
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
    if (waitAll) {
        NotOffered("WaitForMultipleObjects", "waiting for all objects");
        return WAIT_FAILED;
    }
    return WaitCore(count, objects, milliseconds, false, 0, "WaitForMultipleObjects");
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
    if (waitAll) {
        NotOffered("MsgWaitForMultipleObjects", "waiting for all objects");
        return WAIT_FAILED;
    }
    return WaitCore(count, objects, milliseconds, true, wakeMask, "MsgWaitForMultipleObjects");
}

// Threads
HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (flags & ~static_cast<DWORD>(CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION)) {
        NotOffered("CreateThread", "these creation flags");
        return nullptr;
    }
    auto t = std::make_shared<ThreadObj>();
    t->tid = NewThreadId();
    t->start = start;
    t->param = parameter;
    HANDLE h;
    {
        Lock lk(S().mu);
        h = AddHandleLocked(t);
        if (!h) return nullptr;
    }
    if (threadId) *threadId = t->tid;
    if (!(flags & CREATE_SUSPENDED)) ResumeThread(h);
    return h;
}

DWORD ResumeThread(HANDLE thread) {
    std::shared_ptr<ThreadObj> t;
    {
        Lock lk(S().mu);
        auto o = FindObjectLocked(thread);
        if (!As<ThreadObj>(o, KObject::Thread)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return static_cast<DWORD>(-1);
        }
        t = std::static_pointer_cast<ThreadObj>(o);
        if (t->started) return 0;
        t->started = true;
    }
    try {
        std::thread([t] {
            AdoptThreadId(t->tid);
            DWORD code = t->start(t->param);
            // Windows and mutexes of the thread go before the handle signals.
            EndThisThread();
            Lock lk(S().mu);
            t->exitCode = code;
            t->finished = true;
            NotifyAll();
        }).detach();
    } catch (const std::system_error&) {
        Lock lk(S().mu);
        t->started = false;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return static_cast<DWORD>(-1);
    }
    return 1;
}

DWORD SuspendThread(HANDLE) {
    NotOffered("SuspendThread", "suspending a running thread");
    return static_cast<DWORD>(-1);
}

BOOL TerminateThread(HANDLE, DWORD) {
    NotOffered("TerminateThread", "ending another thread");
    return FALSE;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    Lock lk(S().mu);
    auto* t = As<ThreadObj>(FindObjectLocked(thread), KObject::Thread);
    if (!t || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = t->finished ? t->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (thread == GetCurrentThread()) return TRUE; // priorities are recorded, not enforced
    Lock lk(S().mu);
    auto* t = As<ThreadObj>(FindObjectLocked(thread), KObject::Thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    t->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread) {
    if (thread == GetCurrentThread()) return THREAD_PRIORITY_NORMAL;
    Lock lk(S().mu);
    auto* t = As<ThreadObj>(FindObjectLocked(thread), KObject::Thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return t->priority;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// Modules
HMODULE LoadLibraryEx(LPCWSTR fileName, HANDLE reserved, DWORD flags) {
    if (!(flags & (LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES)) || reserved) {
        NotOffered("LoadLibraryEx", "loading code (the base utilities' loader does that)");
        return nullptr;
    }
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Lock lk(S().mu);
    auto path = ResolveDataModule(fileName);
    if (path.empty()) {
        lk.unlock();
        Trace(2, "LoadLibraryEx", zul_text::ToUtf8(zul_text::CZulString(fileName)).c_str());
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    for (auto& [id, obj] : S().handles) {
        auto* m = As<ModuleObj>(obj, KObject::DataModule);
        if (m && m->path == path) {
            ++m->refs;
            return reinterpret_cast<HMODULE>(ToHandle(id));
        }
    }
    auto m = std::make_shared<ModuleObj>(KObject::DataModule);
    m->path = path;
    std::ifstream in(path, std::ios::binary);
    m->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    m->refs = 1;
    HANDLE h = AddHandleLocked(m);
    if (h) SetLastError(ERROR_SUCCESS);
    return reinterpret_cast<HMODULE>(h);
}

HMODULE LoadLibrary(LPCWSTR) {
    NotOffered("LoadLibrary", "loading code (the base utilities' loader does that)");
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    Lock lk(S().mu);
    uint32_t id = IdOf(module);
    auto it = S().handles.find(id);
    auto* m = it == S().handles.end() ? nullptr : As<ModuleObj>(it->second, KObject::DataModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->refs == 0) S().handles.erase(it);
    return TRUE;
}

static std::shared_ptr<ModuleObj> ProcessModuleLocked(uint32_t* idOut) {
    static uint32_t id = 0;
    if (id == 0) {
        auto m = std::make_shared<ModuleObj>(KObject::Process);
        m->path = ProgramPath();
        id = NewHandleLocked();
        S().handles[id] = m;
    }
    if (idOut) *idOut = id;
    return std::static_pointer_cast<ModuleObj>(S().handles[id]);
}

HMODULE GetModuleHandle(LPCWSTR moduleName) {
    Lock lk(S().mu);
    uint32_t id = 0;
    auto self = ProcessModuleLocked(&id);
    if (!moduleName) return reinterpret_cast<HMODULE>(ToHandle(id));
    std::wstring want = Lower(std::filesystem::path(moduleName).filename().wstring());
    for (auto& [hid, obj] : S().handles) {
        auto* m = As<ModuleObj>(obj, KObject::DataModule);
        if (!m && obj->kind == KObject::Process) m = static_cast<ModuleObj*>(obj.get());
        if (m && Lower(m->path.filename().wstring()) == want) return reinterpret_cast<HMODULE>(ToHandle(hid));
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileName(HMODULE module, LPWSTR fileName, DWORD size) {
    std::wstring path;
    {
        Lock lk(S().mu);
        uint32_t selfId = 0;
        auto self = ProcessModuleLocked(&selfId);
        auto obj = module ? FindObjectLocked(module) : self;
        auto* m = obj && (obj->kind == KObject::DataModule || obj->kind == KObject::Process)
                      ? static_cast<ModuleObj*>(obj.get())
                      : nullptr;
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = m->path.wstring();
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    DWORD n = static_cast<DWORD>(std::min<size_t>(path.size(), size - 1));
    path.copy(fileName, n);
    fileName[n] = 0;
    if (n < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return n;
}

BOOL WceAddModuleFolder(const wchar_t* folder) {
    if (!folder || !*folder) return FALSE;
    Lock lk(S().mu);
    S().moduleFolders.emplace_back(folder);
    return TRUE;
}

void WceClearModuleFolders() {
    Lock lk(S().mu);
    S().moduleFolders.clear();
}

const unsigned char* WceGetDataModuleBytes(HMODULE module, size_t* size) {
    Lock lk(S().mu);
    auto* m = As<ModuleObj>(FindObjectLocked(module), KObject::DataModule);
    if (!m) {
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = m->bytes.size();
    return m->bytes.data();
}

} // extern "C"
