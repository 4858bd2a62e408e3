// Base folders, path texts and file-system operations.
#include "baseutil/zul_paths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "baseutil/zul_trace.h"

namespace fs = std::filesystem;

namespace zul_util {

namespace {

bool IsSep(wchar_t ch) { return ch == L'/' || ch == L'\\'; }

std::string EnvText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

CZulString Wide(const std::string& utf8) { return zul_text::FromUtf8(utf8); }

// A base folder: its environment variable, else the XDG data folder + "/veltra/" + leaf.
CZulString BaseFolder(const char* envName, const char* leaf) {
    std::string dir = EnvText(envName);
    if (dir.empty()) {
        std::string data = EnvText("XDG_DATA_HOME");
        if (data.empty()) {
            std::string home = EnvText("HOME");
            data = (home.empty() ? std::string("/tmp") : home) + "/.local/share";
        }
        dir = data + "/veltra/" + leaf;
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return Wide(dir);
}

// The wide text as UTF-8, refusing what no path can hold.
bool CheckedUtf8(const CZulString& path, std::string& out) {
    for (wchar_t ch : path.str()) {
        uint32_t c = static_cast<uint32_t>(ch);
        if (c == 0 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            zul_LogLineW(L"path refused: invalid character U+%04X in \"%ls\"", c, path.c_str());
            return false;
        }
    }
    out = zul_text::ToUtf8(path).str();
    return true;
}

bool CheckLengths(const std::string& fsPath, const CZulString& original) {
    if (fsPath.size() > ZUL_MAX_PATH_BYTES) {
        zul_LogLineW(L"path refused: too long (%d bytes, at most %d): \"%ls\"", static_cast<int>(fsPath.size()),
                     static_cast<int>(ZUL_MAX_PATH_BYTES), original.Left(200).c_str());
        errno = ENAMETOOLONG;
        return false;
    }
    size_t start = 0;
    while (start <= fsPath.size()) {
        size_t end = fsPath.find('/', start);
        if (end == std::string::npos) end = fsPath.size();
        if (end - start > ZUL_MAX_NAME_BYTES) {
            zul_LogLineW(L"path refused: a name is too long (%d bytes, at most %d): \"%ls\"",
                         static_cast<int>(end - start), static_cast<int>(ZUL_MAX_NAME_BYTES),
                         original.Left(200).c_str());
            errno = ENAMETOOLONG;
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool Exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

std::wstring Lower(const std::wstring& s) {
    std::wstring r(s);
    for (wchar_t& ch : r) ch = zul_text::ToLowerChar(ch);
    return r;
}

// The entry of `dir` whose name equals `name` without case; empty when none.
std::string FindNoCase(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::wstring want = Lower(Wide(name).str());
    std::string found;
    while (dirent* e = ::readdir(d)) {
        if (Lower(Wide(e->d_name).str()) == want) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// Walks the path name by name, taking the case-insensitive match of each missing name;
// the names after the first one that matches nothing stay as given.
std::string ResolveCase(const std::string& p) {
    if (p.empty() || Exists(p)) return p;
    std::string result = p[0] == '/' ? "/" : "";
    size_t start = p[0] == '/' ? 1 : 0;
    bool matching = true;
    while (start < p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string name = p.substr(start, end - start);
        if (!name.empty()) {
            std::string dir = result;
            if (!result.empty() && result.back() != '/') result += '/';
            std::string candidate = result + name;
            if (matching && name != "." && name != ".." && !Exists(candidate)) {
                std::string match = FindNoCase(dir.empty() ? "." : dir, name);
                if (match.empty()) matching = false;
                else name = match;
            }
            result += name;
        }
        start = end + 1;
    }
    if (!p.empty() && p.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
    return result;
}

std::string FsPathOrEmpty(const CZulString& path) {
    std::string p;
    if (!MapDevicePath(path, p)) return {};
    return p;
}

int LastSep(const std::wstring& s) {
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
        if (IsSep(s[static_cast<size_t>(i)])) return i;
    return -1;
}

// Index of the dot that starts the extension of the name part, or -1.
int ExtensionDot(const std::wstring& s) {
    int sep = LastSep(s);
    for (int i = static_cast<int>(s.size()) - 1; i > sep; --i)
        if (s[static_cast<size_t>(i)] == L'.') return i;
    return -1;
}

bool IsInvalidNameChar(wchar_t ch) { return ch < 32 || std::wcschr(L"\\/:*?\"<>|", ch) != nullptr; }

bool MatchFrom(const std::wstring& n, size_t i, const std::wstring& p, size_t j) {
    while (j < p.size()) {
        if (p[j] == L'*') {
            while (j < p.size() && p[j] == L'*') ++j;
            if (j == p.size()) return true;
            for (size_t k = i; k <= n.size(); ++k)
                if (MatchFrom(n, k, p, j)) return true;
            return false;
        }
        if (i >= n.size()) return false;
        if (p[j] != L'?' && p[j] != n[i]) return false;
        ++i;
        ++j;
    }
    return i == n.size();
}

} // namespace

// ---- Base folders ----

CZulString GetProgramPath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? CZulString() : Wide(exe.string());
}

CZulString GetExeDir() {
    std::string exe = GetProgramPath().IsEmpty() ? std::string() : ToUtf8Path(GetProgramPath());
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return CZulString();
    return Wide(slash == 0 ? std::string("/") : exe.substr(0, slash));
}

CZulString GetProgramDataDir() { return BaseFolder("ZUL_PROGRAM_DATA_DIR", "ProgramData"); }
CZulString GetDocumentsDir() { return BaseFolder("ZUL_DOCUMENTS_DIR", "Documents"); }
CZulString GetDefaultFilesDir() { return BaseFolder("ZUL_DEFAULT_FILES_DIR", "DefaultFiles"); }
CZulString GetDeviceRoot() { return BaseFolder("ZUL_DEVICE_ROOT", "Device"); }

CZulString GetTempFolder() {
    // The program's own folder under the system one: callers empty and remove it.
    std::string dir = EnvText("TMPDIR");
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty()) dir = "/tmp";
    dir += "/veltra-" + std::to_string(static_cast<unsigned long>(::getuid()));
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        zul_LogLine("cannot create the temporary folder %s: %s", dir.c_str(), std::strerror(errno));
    return Wide(dir);
}

CZulString GetTempDir() {
    CZulString dir = GetTempFolder();
    if (dir.IsEmpty() || !IsSep(dir[dir.GetLength() - 1])) dir += L'/';
    return dir;
}

CZulString CreateTempFolder() {
    std::string tmpl = ToUtf8Path(GetTempDir()) + "zul_XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        zul_LogLine("cannot create a temporary folder in %s: %s", tmpl.c_str(), std::strerror(errno));
        return CZulString();
    }
    return Wide(std::string(buf.data()) + "/");
}

// ---- Mapping ----

std::string ToUtf8Path(const CZulString& path) {
    std::string out;
    return CheckedUtf8(path, out) ? out : std::string();
}

bool MapDevicePath(const CZulString& path, std::string& fsPath) {
    fsPath.clear();
    if (path.IsEmpty()) {
        errno = ENOENT;
        return false;
    }
    std::string p;
    if (!CheckedUtf8(path, p)) {
        errno = EILSEQ;
        return false;
    }
    bool deviceStyle = path[0] == L'\\';
    std::replace(p.begin(), p.end(), '\\', '/');
    if (!deviceStyle && p[0] == '/') {
        // "/Storage Card/x": a first name the system root lacks is a device folder.
        size_t end = p.find('/', 1);
        std::string first = p.substr(1, end == std::string::npos ? std::string::npos : end - 1);
        if (!first.empty() && !Exists("/" + first) && FindNoCase("/", first).empty()) deviceStyle = true;
    }
    if (deviceStyle) {
        std::string root;
        if (!CheckedUtf8(GetDeviceRoot(), root)) return false;
        while (!root.empty() && root.back() == '/') root.pop_back();
        p = root + p;
    }
    if (!CheckLengths(p, path)) return false;
    fsPath = ResolveCase(p);
    return true;
}

CZulString MapDevicePath(const CZulString& path) {
    std::string p;
    return MapDevicePath(path, p) ? Wide(p) : CZulString();
}

// ---- Path texts ----

CZulString NormalizePath(const CZulString& path) {
    const std::wstring& s = path.str();
    if (s.empty()) return path;
    bool absolute = IsSep(s[0]);
    std::vector<std::wstring> parts;
    std::wstring name;
    auto flush = [&]() {
        if (name.empty() || name == L".") {
        } else if (name == L".." && !parts.empty() && parts.back() != L"..") {
            parts.pop_back();
        } else if (name == L".." && absolute) {
            // Above the root stays at the root.
        } else {
            parts.push_back(name);
        }
        name.clear();
    };
    for (wchar_t ch : s) {
        if (IsSep(ch)) flush();
        else name += ch;
    }
    flush();
    std::wstring out = absolute ? L"/" : L"";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += L'/';
        out += parts[i];
    }
    if (out.empty()) out = L".";
    return CZulString(out);
}

CZulString GetParentFolder(const CZulString& path) {
    std::wstring s = path.str();
    while (s.size() > 1 && IsSep(s.back())) s.pop_back();
    int sep = LastSep(s);
    if (sep < 0) return CZulString();
    int end = sep;
    while (end > 0 && IsSep(s[static_cast<size_t>(end - 1)])) --end;
    if (end == 0) return CZulString(s.substr(0, 1));
    return CZulString(s.substr(0, static_cast<size_t>(end)));
}

CZulString GetFolder(const CZulString& path) {
    int sep = LastSep(path.str());
    return sep < 0 ? CZulString() : path.Left(sep + 1);
}

CZulString GetFileName(const CZulString& path) { return path.Mid(LastSep(path.str()) + 1); }

CZulString GetFileTitle(const CZulString& path) { return RemoveExtension(GetFileName(path)); }

CZulString GetExtension(const CZulString& path) {
    int dot = ExtensionDot(path.str());
    return dot < 0 ? CZulString() : path.Mid(dot + 1);
}

CZulString RemoveExtension(const CZulString& path) {
    int dot = ExtensionDot(path.str());
    return dot < 0 ? path : path.Left(dot);
}

CZulString GetPathWithoutExtension(const CZulString& path) { return RemoveExtension(path); }

CZulString JoinPath(const CZulString& folder, const CZulString& name) {
    std::wstring f = folder.str();
    std::wstring n = name.str();
    while (!f.empty() && IsSep(f.back()) && f.size() > 1) f.pop_back();
    size_t skip = 0;
    while (skip < n.size() && IsSep(n[skip])) ++skip;
    n = n.substr(skip);
    if (f.empty()) return CZulString(n);
    if (n.empty()) return CZulString(f);
    if (IsSep(f.back())) return CZulString(f + n);
    return CZulString(f + L"/" + n);
}

CZulString MakeValidFileName(const CZulString& name) {
    std::wstring s = name.str();
    for (wchar_t& ch : s)
        if (IsInvalidNameChar(ch)) ch = L'_';
    while (!s.empty() && (s.back() == L' ' || s.back() == L'.')) s.pop_back();
    if (s.empty()) s = L"_";
    return CZulString(s);
}

bool IsFolderUsable(const CZulString& name) {
    const std::wstring& s = name.str();
    if (s.empty() || s == L"." || s == L".." || s[0] == L'.') return false;
    for (wchar_t ch : s)
        if (IsInvalidNameChar(ch)) return false;
    std::string utf8;
    return CheckedUtf8(name, utf8) && utf8.size() <= ZUL_MAX_NAME_BYTES;
}

CZulString CompactPath(const CZulString& path, int maxChars, int flags) {
    if (maxChars <= 0) return CZulString();
    if (path.GetLength() <= maxChars) return path;
    const std::wstring& s = path.str();
    const std::wstring ellipsis = L"...";
    int sep = LastSep(s);
    std::wstring name = s.substr(static_cast<size_t>(sep + 1));
    std::wstring head;
    if (flags & 1) {
        // Keep the first folder ("/first/" or "first/").
        size_t start = (!s.empty() && IsSep(s[0])) ? 1 : 0;
        size_t firstSep = start;
        while (firstSep < s.size() && !IsSep(s[firstSep])) ++firstSep;
        if (firstSep < static_cast<size_t>(sep)) head = s.substr(0, firstSep + 1);
    }
    std::wstring tail = (sep >= 0 ? std::wstring(1, s[static_cast<size_t>(sep)]) : L"") + name;
    std::wstring out = head + ellipsis + tail;
    if (static_cast<int>(out.size()) <= maxChars) return CZulString(out);
    out = ellipsis + tail;
    if (static_cast<int>(out.size()) <= maxChars) return CZulString(out);
    // Even the name does not fit: keep its end.
    if (maxChars <= static_cast<int>(ellipsis.size()))
        return CZulString(ellipsis.substr(0, static_cast<size_t>(maxChars)));
    return CZulString(ellipsis + s.substr(s.size() - static_cast<size_t>(maxChars) + ellipsis.size()));
}

// ---- File system ----

bool IsDirectory(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFileExists(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

bool IsFolderPath(const CZulString& path) {
    if (path.IsEmpty()) return false;
    if (IsSep(path[path.GetLength() - 1])) return true;
    return IsDirectory(path);
}

bool CreateDirectory(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    if (p.empty()) return false;
    std::error_code ec;
    fs::create_directories(p, ec);
    if (fs::is_directory(p, ec)) return true;
    zul_LogLine("cannot create folder %s: %s", p.c_str(), ec ? ec.message().c_str() : "not a folder");
    return false;
}

bool RemoveDirectory(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    if (p.empty()) return false;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(p, ec))) return false;
    if (fs::weakly_canonical(p, ec) == fs::path("/")) {
        zul_LogLine("refusing to remove the root folder");
        return false;
    }
    fs::remove_all(p, ec);
    if (ec) zul_LogLine("cannot remove folder %s: %s", p.c_str(), ec.message().c_str());
    return !Exists(p);
}

bool DeleteFile(const CZulString& path, bool force) {
    std::string p = FsPathOrEmpty(path);
    struct stat st {};
    if (p.empty() || ::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    if (force && !(st.st_mode & S_IWUSR)) ::chmod(p.c_str(), st.st_mode | S_IWUSR);
    if (::unlink(p.c_str()) != 0) {
        zul_LogLine("cannot delete %s: %s", p.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

bool CopyFile(const CZulString& source, const CZulString& target, bool overwrite) {
    std::string s = FsPathOrEmpty(source);
    std::string t = FsPathOrEmpty(target);
    if (s.empty() || t.empty()) return false;
    std::error_code ec;
    if (fs::exists(t, ec) && fs::equivalent(s, t, ec)) return overwrite;
    auto opts = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    bool ok = fs::copy_file(s, t, opts, ec);
    if (!ok && ec) zul_LogLine("cannot copy %s to %s: %s", s.c_str(), t.c_str(), ec.message().c_str());
    return ok;
}

bool CopyFileIfDifferent(const CZulString& source, const CZulString& target) {
    std::string s = FsPathOrEmpty(source);
    std::string t = FsPathOrEmpty(target);
    if (s.empty() || t.empty()) return false;
    std::error_code ec;
    if (fs::is_regular_file(t, ec) && fs::file_size(s, ec) == fs::file_size(t, ec) && !ec) {
        std::ifstream a(s, std::ios::binary), b(t, std::ios::binary);
        if (a && b &&
            std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                       std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()))
            return true;
    }
    return CopyFile(source, target, true);
}

bool CopyFolder(const CZulString& source, const CZulString& target, bool overwrite) {
    std::string s = FsPathOrEmpty(source);
    std::string t = FsPathOrEmpty(target);
    if (s.empty() || t.empty()) return false;
    std::error_code ec;
    if (!fs::is_directory(s, ec)) return false;
    fs::create_directories(t, ec);
    auto opts = fs::copy_options::recursive |
                (overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::skip_existing);
    fs::copy(s, t, opts, ec);
    if (ec) {
        zul_LogLine("cannot copy folder %s to %s: %s", s.c_str(), t.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool MoveFile(const CZulString& source, const CZulString& target) {
    std::string s = FsPathOrEmpty(source);
    std::string t = FsPathOrEmpty(target);
    if (s.empty() || t.empty() || !Exists(s)) return false;
    if (Exists(t)) {
        zul_LogLine("cannot move %s: %s exists", s.c_str(), t.c_str());
        return false;
    }
    if (::rename(s.c_str(), t.c_str()) == 0) return true;
    if (errno != EXDEV) {
        zul_LogLine("cannot move %s to %s: %s", s.c_str(), t.c_str(), std::strerror(errno));
        return false;
    }
    // Another file system: copy, then remove the source.
    std::error_code ec;
    fs::copy(s, t, fs::copy_options::recursive, ec);
    if (ec) {
        fs::remove_all(t, ec);
        return false;
    }
    fs::remove_all(s, ec);
    return true;
}

int64_t GetFileSize(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t GetDiskFreeSpace(const CZulString& path) {
    std::string p = FsPathOrEmpty(path);
    struct statvfs sv {};
    if (p.empty() || ::statvfs(p.c_str(), &sv) != 0) return -1;
    return static_cast<int64_t>(sv.f_bavail) * static_cast<int64_t>(sv.f_frsize);
}

bool MatchFileName(const CZulString& name, const CZulString& pattern) {
    std::wstring p = Lower(pattern.str());
    if (p.empty() || p == L"*.*") p = L"*";
    return MatchFrom(Lower(name.str()), 0, p, 0);
}

std::vector<TZulFileEntry> GetFileList(const CZulString& folder, const CZulString& pattern, int kind) {
    std::vector<TZulFileEntry> list;
    std::string dir = FsPathOrEmpty(folder);
    if (dir.empty()) return list;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return list;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        struct stat st {};
        if (::stat((dir + "/" + n).c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        if (isDir ? !(kind & ZUL_LIST_FOLDERS) : !(kind & ZUL_LIST_FILES)) continue;
        TZulFileEntry entry;
        entry.name = Wide(n);
        if (!MatchFileName(entry.name, pattern)) continue;
        entry.isDirectory = isDir;
        entry.isReadOnly = !(st.st_mode & S_IWUSR);
        entry.isHidden = n[0] == '.';
        entry.size = isDir ? 0 : static_cast<int64_t>(st.st_size);
        entry.modifiedTime = static_cast<int64_t>(st.st_mtime);
        list.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(list.begin(), list.end(),
              [](const TZulFileEntry& a, const TZulFileEntry& b) { return a.name.str() < b.name.str(); });
    return list;
}

int CountFiles(const CZulString& folder) { return static_cast<int>(GetFileList(folder, L"*", ZUL_LIST_FILES).size()); }

CZulString MakePath(const CZulString& folder, const CZulString& prefix, const CZulString& extension) {
    CZulString ext = extension;
    if (!ext.IsEmpty() && ext[0] != L'.') ext = CZulString(L".") + ext;
    for (int n = 1; n <= 99999; ++n) {
        CZulString name;
        name.Format(L"%ls%03d", prefix.c_str(), n);
        if (!IsFileExists(JoinPath(folder, name + ext))) return name;
    }
    return CZulString();
}

CZulString MakeUniqueFileName(const CZulString& folder, const CZulString& base, const CZulString& extension,
                              int maxNumber) {
    CZulString ext = extension;
    if (!ext.IsEmpty() && ext[0] != L'.') ext = CZulString(L".") + ext;
    CZulString path = JoinPath(folder, base + ext);
    if (!IsFileExists(path)) return path;
    for (int n = 1; n <= maxNumber; ++n) {
        CZulString name;
        name.Format(L"%ls_%d%ls", base.c_str(), n, ext.c_str());
        path = JoinPath(folder, name);
        if (!IsFileExists(path)) return path;
    }
    return CZulString();
}

} // namespace zul_util
