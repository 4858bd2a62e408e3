// Program log and assertion trace.
//
// Every line goes to the log file (appended, UTF-8, time-stamped), to stderr when
// asked, and to the capture when a test installed one. Writing a line must never
// throw or crash: a missing folder or a full disk loses the line, nothing else.
#include "baseutil/zul_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sys/time.h>

#include "baseutil/zul_paths.h"

namespace {

struct TraceState {
    std::mutex mutex;
    zul_trace::LineSink capture;
    std::wstring logFile; // empty: the default in the program data folder
    int stderrMode = -1;  // -1: from the environment, 0 off, 1 on
};

TraceState& State() {
    static TraceState* state = new TraceState; // never destroyed: logging may run during exit
    return *state;
}

std::string Utf8(const std::wstring& text) { return zul_text::ToUtf8(zul_text::CZulString(text)).str(); }

std::wstring Widen(const char* text) { return text ? zul_text::ToWide(text, zul_text::CP_UTF8).str() : std::wstring(); }

// One line each: embedded line breaks become blanks, trailing ones are dropped.
std::wstring OneLine(std::wstring text) {
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    for (wchar_t& ch : text)
        if (ch == L'\n' || ch == L'\r') ch = L' ';
    return text;
}

std::string TimeStamp() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tv.tv_usec / 1000));
    return buf;
}

bool StderrWanted(const TraceState& st) {
    if (st.stderrMode >= 0) return st.stderrMode == 1;
    const char* env = std::getenv("ZUL_LOG_STDERR");
    return env && std::strcmp(env, "1") == 0;
}

std::string LogFilePath(const TraceState& st) {
    if (!st.logFile.empty()) return Utf8(st.logFile);
    const char* env = std::getenv("ZUL_LOG_FILE");
    if (env && *env) return env;
    std::string dir = Utf8(zul_util::GetProgramDataDir().str());
    if (dir.empty()) return {};
    return dir + "/zul.log";
}

// A line written while another is being written on the same thread (a conversion that
// traces, a capture that logs) is dropped rather than deadlocking on the sink's lock.
thread_local bool t_inEmit = false;

void Emit(std::wstring text) noexcept {
    if (t_inEmit) return;
    t_inEmit = true;
    try {
        text = OneLine(std::move(text));
        std::string line = TimeStamp() + Utf8(text) + "\n";
        TraceState& st = State();
        std::lock_guard<std::mutex> lock(st.mutex);
        std::string path = LogFilePath(st);
        if (!path.empty()) {
            if (FILE* f = std::fopen(path.c_str(), "ab")) {
                std::fwrite(line.data(), 1, line.size(), f);
                std::fclose(f);
            }
        }
        if (StderrWanted(st)) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fflush(stderr);
        }
        if (st.capture) st.capture(text);
    } catch (...) {
        // A log line is never worth a crash.
    }
    t_inEmit = false;
}

// Formats and writes one line; a bad format costs the line, never the program.
void EmitV(const std::wstring& prefix, const wchar_t* fmt, va_list args) noexcept {
    try {
        zul_text::CZulString s;
        if (fmt) s.FormatV(fmt, args);
        Emit(prefix + s.str());
    } catch (...) {}
}

void EmitV(const std::wstring& prefix, const char* fmt, va_list args) noexcept {
    try {
        zul_text::CZulStringA s;
        if (fmt) s.FormatV(fmt, args);
        Emit(prefix + Widen(s.c_str()));
    } catch (...) {}
}

std::wstring LevelPrefix(int level) { return L"[" + std::to_wstring(level) + L"] "; }

// Source names arrive as __FILE__; the folder part only makes lines longer.
std::wstring SourceName(const char* source) {
    if (!source) return L"?";
    const char* slash = std::strrchr(source, '/');
    const char* back = std::strrchr(source, '\\');
    const char* base = slash > back ? slash : back;
    return Widen(base ? base + 1 : source);
}

} // namespace

void zul_AssertFailed(const char* source, int line, const wchar_t* message) {
    std::wstring text = L"ASSERTION FAILED: " + SourceName(source) + L", line " + std::to_wstring(line);
    if (message && *message) text += std::wstring(L": ") + message;
    Emit(std::move(text));
}

void zul_AssertFailed(const char* source, int line, const char* message) {
    std::wstring wide = Widen(message);
    zul_AssertFailed(source, line, wide.c_str());
}

void zul_GuardFailed(const char* source, int line, const wchar_t* expression) {
    std::wstring text = L"GUARD FAILED: " + SourceName(source) + L", line " + std::to_wstring(line);
    if (expression && *expression) text += std::wstring(L": (") + expression + L")";
    Emit(std::move(text));
}

void zul_SubsystemMissing(const char* subsystem, const char* source, int line) {
    Emit(L"SUBSYSTEM NOT BUILT: " + Widen(subsystem) + L" (" + SourceName(source) + L", line " + std::to_wstring(line) +
         L")");
}

void zul_Log(int level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    EmitV(LevelPrefix(level), fmt, args);
    va_end(args);
}

void zul_LogW(int level, const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    EmitV(LevelPrefix(level), fmt, args);
    va_end(args);
}

void zul_LogLine(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    EmitV(std::wstring(), fmt, args);
    va_end(args);
}

void zul_LogLineW(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    EmitV(std::wstring(), fmt, args);
    va_end(args);
}

void zul_LogLine(const zul_text::CZulStringA& line) {
    try {
        Emit(Widen(line.c_str()));
    } catch (...) {}
}

void zul_LogLineW(const zul_text::CZulString& line) {
    try {
        Emit(line.str());
    } catch (...) {}
}

void zul_LogString(int level, const zul_text::CZulString& line) {
    try {
        Emit(LevelPrefix(level) + line.str());
    } catch (...) {}
}

void zul_Trace(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    EmitV(std::wstring(), fmt, args);
    va_end(args);
}

void zul_TraceW(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    EmitV(std::wstring(), fmt, args);
    va_end(args);
}

namespace zul_trace {

void SetCapture(LineSink sink) {
    TraceState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.capture = std::move(sink);
}

void ClearCapture() { SetCapture(nullptr); }

void SetLogToStderr(bool on) {
    TraceState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.stderrMode = on ? 1 : 0;
}

void SetLogFile(const std::wstring& path) {
    TraceState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.logFile = path;
}

std::wstring GetLogFile() {
    TraceState& st = State();
    std::lock_guard<std::mutex> lock(st.mutex);
    return zul_text::FromUtf8(LogFilePath(st)).str();
}

void GuardLine(const char* file, int line, const wchar_t* expression) {
    std::wstring source = SourceName(file);
    zul_LogLineW(L"[%ls @ %d] GUARD ERROR: (%ls) is null.", source.c_str(), line, expression ? expression : L"");
    zul_GuardFailed(file, line, expression);
}

struct CLogCapture::Impl {
    std::mutex mutex;
    std::vector<std::wstring> lines;
};

CLogCapture::CLogCapture() : m_impl(new Impl) {
    Impl* impl = m_impl;
    SetCapture([impl](const std::wstring& line) {
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->lines.push_back(line);
    });
}

CLogCapture::~CLogCapture() {
    ClearCapture();
    delete m_impl;
}

std::vector<std::wstring> CLogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->lines;
}

size_t CLogCapture::Count(const std::wstring& needle) const {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    size_t n = 0;
    for (const auto& l : m_impl->lines)
        if (l.find(needle) != std::wstring::npos) ++n;
    return n;
}

void CLogCapture::Clear() {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->lines.clear();
}

} // namespace zul_trace
