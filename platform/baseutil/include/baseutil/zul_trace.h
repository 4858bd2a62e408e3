// Assertion trace and program log of the base utilities.
//
// The log sink is a file "zul.log" in the program data folder and, when asked
// (SetLogToStderr or ZUL_LOG_STDERR=1), standard error. Tests install a capture.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"

// A failed internal check: traced with the source name and line, execution goes on.
void zul_AssertFailed(const char* source, int line, const wchar_t* message = L"");
void zul_AssertFailed(const char* source, int line, const char* message);
// A guard whose expression was null or false; the caller writes its own line first.
void zul_GuardFailed(const char* source, int line, const wchar_t* expression);

// A call into a subsystem that is not built yet: traced as
// "SUBSYSTEM NOT BUILT: <subsystem> (<source>, line N)". The caller then returns its own
// failure result. Every such place goes through this one function, so the work that
// builds a subsystem finds them all by searching for its name.
void zul_SubsystemMissing(const char* subsystem, const char* source, int line);
#define ZUL_SUBSYSTEM_MISSING(subsystem, source) zul_SubsystemMissing(subsystem, source, __LINE__)

// One log line at a level (0 most important). Formats follow zul_text's printf rules:
// in a narrow format "%s" is narrow and "%S" wide; in a wide format the other way round.
void zul_Log(int level, const char* fmt, ...);
void zul_LogW(int level, const wchar_t* fmt, ...);
// One line from a printf-style format (a plain line is a format without arguments).
void zul_LogLine(const char* fmt, ...);
void zul_LogLineW(const wchar_t* fmt, ...);
// A ready line, written as it is ('%' is no format character here).
void zul_LogLine(const zul_text::CZulStringA& line);
void zul_LogLineW(const zul_text::CZulString& line);
void zul_LogString(int level, const zul_text::CZulString& line);
void zul_Trace(const char* fmt, ...);
void zul_TraceW(const wchar_t* fmt, ...);

#define ZUL_ASSERT_FAILED(source) zul_AssertFailed(source, __LINE__)
// Checks a condition; on failure traces the source and line and goes on.
#define ZUL_CHECK(cond, source) ((cond) ? true : (zul_AssertFailed(source, __LINE__, L"" #cond), false))
// Guard on a value that must be set: logs "[file @ line] GUARD ERROR: (expr) is null."
#define ZUL_GUARD(expr) ((expr) ? true : (zul_trace::GuardLine(__FILE__, __LINE__, L"" #expr), false))

namespace zul_trace {

// Every log line also goes through the capture when one is installed (tests).
using LineSink = std::function<void(const std::wstring& line)>;
void SetCapture(LineSink sink);
void ClearCapture();
void SetLogToStderr(bool on);
// Log file path; empty means the default in the program data folder.
void SetLogFile(const std::wstring& path);
std::wstring GetLogFile();
// Writes the guard line and reports the guard.
void GuardLine(const char* file, int line, const wchar_t* expression);

// Test helper: collects every line written while it lives.
class CLogCapture {
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;
    std::vector<std::wstring> Lines() const;
    size_t Count(const std::wstring& needle) const; // lines that contain needle
    void Clear();
private:
    struct Impl;
    Impl* m_impl;
};

} // namespace zul_trace
