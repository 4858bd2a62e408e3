#include "ProgramLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <ctime>
#include <fstream>
#include <memory>

#include "baseutil/zul_format.h"
#include "baseutil/zul_paths.h"
#include "win32ce/win32ce.h"

using zul_text::CZulString;

namespace {

std::unique_ptr<CProgramLog> g_log;
void (*g_debugSink)(const std::wstring&) = nullptr;

int MapErrno(int e) {
    switch (e) {
    case 0: return FILE_ERROR_NONE;
    case ETXTBSY:
    case EBUSY: return FILE_ERROR_SHARING;
    case EEXIST: return FILE_ERROR_EXISTS;
    case ENOENT:
    case ENOTDIR: return FILE_ERROR_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return FILE_ERROR_ACCESS;
    default: return FILE_ERROR_OTHER;
    }
}

std::string FsPath(const CZulString& path) {
    std::string fs;
    if (!zul_util::MapDevicePath(path, fs)) return {};
    return fs;
}

} // namespace

int OpenPlatformFile(const CZulString& path, uint32_t flags, bool* created, int* error) {
    if (created) *created = false;
    // The disposition: the last one named in this order wins; naming two is a fault.
    int disposition = 0;
    uint32_t chosen = 0;
    for (uint32_t d :
         {FILE_OPEN_EXISTING, FILE_CREATE_NEW, FILE_OPEN_ALWAYS, FILE_CREATE_ALWAYS, FILE_TRUNCATE_EXISTING}) {
        if (!(flags & d)) continue;
        if (chosen) LauncherAssertFailed(".\\ProgramLog", __LINE__, "two dispositions");
        chosen = d;
    }
    switch (chosen) {
    case FILE_OPEN_EXISTING: disposition = 0; break;
    case FILE_CREATE_NEW: disposition = O_CREAT | O_EXCL; break;
    case FILE_OPEN_ALWAYS: disposition = O_CREAT; break;
    case FILE_CREATE_ALWAYS: disposition = O_CREAT | O_TRUNC; break;
    case FILE_TRUNCATE_EXISTING:
        if (!(flags & FILE_ACCESS_WRITE)) LauncherAssertFailed(".\\ProgramLog", __LINE__, "truncate without write");
        disposition = O_TRUNC;
        break;
    default: return 0;
    }
    const bool read = flags & FILE_ACCESS_READ, write = flags & FILE_ACCESS_WRITE;
    int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    if (!write && (disposition & O_TRUNC)) access = O_RDWR;
    const std::string fs = FsPath(path);
    bool existed = false;
    struct stat st {};
    if (!fs.empty() && ::stat(fs.c_str(), &st) == 0) existed = true;
    const int fd = fs.empty() ? -1 : ::open(fs.c_str(), access | disposition | O_CLOEXEC, 0644);
    const int e = fd < 0 ? (fs.empty() ? EINVAL : errno) : 0;
    if (fd >= 0 && (flags & FILE_DELETE_ON_CLOSE)) ::unlink(fs.c_str());
    if (fd >= 0 && created) {
        if (chosen == FILE_OPEN_ALWAYS) *created = !existed;
        else if (chosen == FILE_CREATE_NEW || chosen == FILE_CREATE_ALWAYS) *created = true;
    }
    if (error) *error = fd >= 0 ? FILE_ERROR_NONE : MapErrno(e);
    return fd;
}

int OpenPlatformFileChecked(const CZulString& path, uint32_t flags, bool* created, int* error) {
    if (path.Find(L"..") >= 0) {
        if (created) *created = false;
        if (error) *error = FILE_ERROR_ACCESS;
        return -1;
    }
    return OpenPlatformFile(path, flags, created, error);
}

bool CreateFolderTree(const CZulString& path) {
    if (path.IsEmpty()) return false;
    const bool absolute = path[0] == L'/' || path[0] == L'\\';
    return zul_util::CreateDirectory(absolute ? path : GetProgramFolder() + L"/" + path);
}

CZulString MakeSequencedFileName(const CZulString& folder, const CZulString& base, const CZulString& extension,
                                 unsigned limit) {
    // Kept with forward slashes: a leading backslash would read as a controller path.
    const CZulString seq = folder + L"/" + base + L".seq.ini";
    unsigned number = 0;
    {
        std::ifstream in(FsPath(seq));
        if (in && !(in >> number)) number = 0;
    }
    number = number < limit ? number + 1 : 1;
    {
        std::ofstream out(FsPath(seq), std::ios::trunc);
        if (out) out << number;
    }
    CZulString name;
    name.Format(L"%ls//%ls%u%ls", folder.c_str(), base.c_str(), number, extension.c_str());
    return name;
}

std::wstring FormatLogLine(uint32_t elapsedMs, int level, const wchar_t* text) {
    CZulString head;
    head.Format(L"%05u.%03u ;%2d ; ", elapsedMs / 1000, elapsedMs % 1000, level);
    return head.str() + text + L"\r\n";
}

CProgramLog::~CProgramLog() {
    if (m_file >= 0) ::close(m_file);
}

bool CProgramLog::Open(const CZulString& name) {
    bool created = false;
    int error = FILE_ERROR_OTHER;
    m_file = OpenPlatformFileChecked(name, FILE_CREATE_ALWAYS | FILE_ACCESS_WRITE, &created, &error);
    m_open = m_file >= 0 && created && error == FILE_ERROR_NONE;
    if (m_open) {
        m_startTick = m_previousTick = m_lastTick = GetTickCount();
        m_fileName = name;
        const char bom[] = "\xEF\xBB\xBF";
        if (::write(m_file, bom, 3) != 3) m_open = false;
    }
    return m_open;
}

void CProgramLog::SetDebugSink(void (*sink)(const std::wstring&)) { g_debugSink = sink; }

void CProgramLog::Write(int level, const wchar_t* text, size_t length) {
    if (!(static_cast<uint32_t>(level) & m_levelMask)) return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_previousTick = m_lastTick;
    m_lastTick = GetTickCount();
    const std::wstring line = FormatLogLine(m_lastTick - m_startTick, level, std::wstring(text, length).c_str());
    if (m_open) {
        m_buffer += zul_text::ToUtf8(CZulString(line)).str();
        Flush();
    }
    // Level bit 2 also goes to the debugger, in pieces it can take.
    if (level & 4) {
        for (size_t at = 0; at < line.size(); at += 250) {
            std::wstring piece = line.substr(at, 250);
            for (wchar_t& c : piece)
                if (c == 0) c = L'.';
            if (g_debugSink) g_debugSink(piece);
        }
    }
}

void CProgramLog::Flush() {
    if (m_file < 0 || m_buffer.empty()) return;
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_file, m_buffer.data() + done, m_buffer.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    m_buffer.clear();
}

void CProgramLog::Close() {
    const wchar_t finished[] = L"Logging finished";
    Write(7, finished, wcslen(finished));
    Flush();
    if (m_file >= 0) ::close(m_file);
    m_file = -1;
    m_open = false;
}

CZulString GetModulePath() {
    static const CZulString path = [] {
        CZulString p = zul_util::GetProgramPath();
        p.Replace(L"\\", L"/");
        return p;
    }();
    return path;
}

CZulString GetProgramFolder() {
    const CZulString path = GetModulePath();
    const int slash = path.ReverseFind(L'/');
    return slash < 0 ? CZulString() : path.Left(slash);
}

CProgramLog* GetProgramLog() {
    if (g_log) return g_log.get();
    CZulString folder = GetProgramFolder();
    if (!zul_util::IsDirectory(folder)) CreateFolderTree(folder);
    if (!zul_util::IsDirectory(folder)) folder = zul_util::GetTempFolder();
    g_log = std::make_unique<CProgramLog>();
    CZulString base = GetModulePath();
    const int slash = base.ReverseFind(L'/');
    if (slash >= 0) base = base.Mid(slash + 1);
    const int dot = base.ReverseFind(L'.');
    if (dot > 0) base = base.Left(dot);
    if (base.IsEmpty()) base = L"zul";
    if (g_log->Open(MakeSequencedFileName(folder, base, L".log.txt", 10))) {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        ProgramLogW(L"Program %ls started on %d/%02d/%02d %02d:%02d:%02d UTC", GetModulePath().c_str(),
                    utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    }
    return g_log.get();
}

void CloseProgramLog() {
    if (!g_log) return;
    g_log->Close();
    g_log.reset();
}

void ProgramLogW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    CZulString text;
    text.FormatV(format, args);
    va_end(args);
    GetProgramLog()->Write(7, text.c_str(), static_cast<size_t>(text.GetLength()));
}

void LauncherAssertFailed(const char* file, int line, const char* message) {
    ProgramLogW(L"DBGCHK %hs %hs @ %d", message, file, line);
    CProgramLog* log = GetProgramLog();
    log->Flush();
}
