// The launcher's own small log of failed internal checks: made only by the first report,
// numbered 1 to 10 in turn through a sequence file, UTF-8 lines with the time since opening.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "baseutil/zul_string.h"

enum : uint32_t {
    FILE_OPEN_EXISTING = 0x1,
    FILE_CREATE_NEW = 0x2,
    FILE_OPEN_ALWAYS = 0x4,
    FILE_CREATE_ALWAYS = 0x8,
    FILE_TRUNCATE_EXISTING = 0x10,
    FILE_ACCESS_READ = 0x20,
    FILE_ACCESS_WRITE = 0x40,
    FILE_DENY_READ = 0x100,
    FILE_DENY_WRITE = 0x200,
    FILE_OVERLAPPED = 0x400,
    FILE_TEMPORARY = 0x800,
    FILE_HIDDEN = 0x1000,
    FILE_DELETE_ON_CLOSE = 0x2000,
    FILE_ACCESS_EXTRA = 0x4000,
    FILE_SHARE_DELETE_OK = 0x8000,
    FILE_BACKUP_SEMANTICS = 0x20000,
};

// Error codes of OpenPlatformFile.
enum : int {
    FILE_ERROR_NONE = 0,
    FILE_ERROR_OTHER = -1,
    FILE_ERROR_SHARING = -2,
    FILE_ERROR_EXISTS = -3,
    FILE_ERROR_NOT_FOUND = -4,
    FILE_ERROR_ACCESS = -5,
};

// A file descriptor, -1 on failure, 0 when the flags name no way of opening. Sharing flags
// have no meaning for files on Linux and are accepted as they are.
int OpenPlatformFile(const zul_text::CZulString& path, uint32_t flags, bool* created = nullptr, int* error = nullptr);
// The same, refusing a path that contains ".." (FILE_ERROR_ACCESS).
int OpenPlatformFileChecked(const zul_text::CZulString& path, uint32_t flags, bool* created = nullptr,
                            int* error = nullptr);
// The folder with its missing parents (relative paths against the program folder).
bool CreateFolderTree(const zul_text::CZulString& path);
// The next numbered name "folder//base<n>extension", n running 1..limit through
// "folder/base.seq.ini".
zul_text::CZulString MakeSequencedFileName(const zul_text::CZulString& folder, const zul_text::CZulString& base,
                                           const zul_text::CZulString& extension, unsigned limit);

class CProgramLog {
public:
    ~CProgramLog();
    bool Open(const zul_text::CZulString& name);
    void Write(int level, const wchar_t* text, size_t length);
    void Flush();
    void Close();
    bool IsOpen() const { return m_open; }
    const zul_text::CZulString& GetFileName() const { return m_fileName; }
    // Lines for the debugger go here; null drops them (tests capture them).
    static void SetDebugSink(void (*sink)(const std::wstring& piece));

private:
    int m_file = -1;
    zul_text::CZulString m_fileName;
    std::recursive_mutex m_lock;
    uint32_t m_startTick = 0, m_previousTick = 0, m_lastTick = 0;
    bool m_open = false;
    uint32_t m_levelMask = 1;
    std::string m_buffer;
};

// The process's log, made and opened on first use.
CProgramLog* GetProgramLog();
// Finishes and deletes the log when one was made (at process end).
void CloseProgramLog();
void ProgramLogW(const wchar_t* format, ...);
// The launcher's failed-check report: "DBGCHK <message> <file> @ <line>", forced to disk.
void LauncherAssertFailed(const char* file, int line, const char* message = "");
// One line: "%05u.%03u ;%2d ; " + text + "\r\n".
std::wstring FormatLogLine(uint32_t elapsedMs, int level, const wchar_t* text);
// The launcher's own executable path with forward slashes, and its folder.
zul_text::CZulString GetModulePath();
zul_text::CZulString GetProgramFolder();
