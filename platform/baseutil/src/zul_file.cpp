// Byte files, mappings, line text files and stream text writers.
#include "baseutil/zul_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul_util {

namespace {

// Strict UTF-8 check: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(const uint8_t* p, size_t n, bool* hasNonAscii = nullptr) {
    bool nonAscii = false;
    size_t i = 0;
    while (i < n) {
        uint8_t c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        size_t len;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    if (hasNonAscii) *hasNonAscii = nonAscii;
    return true;
}

bool HasLoneSurrogate(const CZulString& text) {
    for (wchar_t ch : text.str()) {
        uint32_t c = static_cast<uint32_t>(ch);
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return true;
    }
    return false;
}

int OpenFlags(unsigned flags) {
    int mode;
    bool write = flags & (ZUL_FILE_WRITE | ZUL_FILE_APPEND);
    if (write && (flags & ZUL_FILE_READ)) mode = O_RDWR;
    else if (write) mode = O_WRONLY;
    else mode = O_RDONLY;
    if (flags & ZUL_FILE_CREATE) {
        mode |= O_CREAT;
        if (!(flags & ZUL_FILE_OPEN_EXISTING) && write) mode |= O_TRUNC;
    }
    if (flags & ZUL_FILE_APPEND) mode |= O_APPEND;
    return mode | O_CLOEXEC;
}

} // namespace

// ---- CZulFile ----

CZulFile::~CZulFile() { Close(); }

bool CZulFile::Open(const CZulString& path, unsigned flags) {
    Close();
    std::string p;
    if (!MapDevicePath(path, p)) return false;
    int fd = ::open(p.c_str(), OpenFlags(flags), 0666);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

bool CZulFile::Create(const CZulString& path) { return Open(path, ZUL_FILE_READ | ZUL_FILE_WRITE | ZUL_FILE_CREATE); }

void CZulFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_path.Empty();
}

unsigned CZulFile::Read(void* buffer, unsigned count) {
    if (m_fd < 0 || !buffer) return 0;
    unsigned done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

bool CZulFile::Write(const void* buffer, unsigned count) {
    if (m_fd < 0 || (!buffer && count)) return false;
    unsigned done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<unsigned>(n);
    }
    return true;
}

int64_t CZulFile::Seek(int64_t offset, int origin) {
    if (m_fd < 0) return -1;
    int whence = origin == ZUL_SEEK_CURRENT ? SEEK_CUR : origin == ZUL_SEEK_END ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t CZulFile::GetPosition() const {
    if (m_fd < 0) return -1;
    off_t r = ::lseek(m_fd, 0, SEEK_CUR);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t CZulFile::GetLength() const {
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool CZulFile::SetLength(int64_t length) {
    return m_fd >= 0 && length >= 0 && ::ftruncate(m_fd, static_cast<off_t>(length)) == 0;
}

bool CZulFile::Flush() { return m_fd >= 0 && ::fsync(m_fd) == 0; }

int OpenFileHandle(const CZulString& path, unsigned flags) {
    std::string p;
    if (!MapDevicePath(path, p)) return -1;
    return ::open(p.c_str(), OpenFlags(flags), 0666);
}

bool CommitFileHandle(int handle) { return handle >= 0 && ::fsync(handle) == 0; }

void CloseFileHandle(int handle) {
    if (handle >= 0) ::close(handle);
}

bool WriteFile(const CZulString& path, const void* data, size_t size) {
    CZulFile file;
    if (!file.Open(path, ZUL_FILE_CREATE_WRITE)) return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        unsigned chunk = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
        if (!file.Write(p, chunk)) return false;
        p += chunk;
        size -= chunk;
    }
    return true;
}

bool ReadFile(const CZulString& path, std::string& bytes) {
    bytes.clear();
    CZulFile file;
    if (!file.Open(path, ZUL_FILE_OPEN_READ)) return false;
    int64_t length = file.GetLength();
    if (length < 0) return false;
    bytes.resize(static_cast<size_t>(length));
    size_t done = 0;
    while (done < bytes.size()) {
        size_t want = bytes.size() - done;
        unsigned n = file.Read(bytes.data() + done, want > (1u << 30) ? (1u << 30) : static_cast<unsigned>(want));
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    return true;
}

namespace {
std::mutex g_hookMutex;
std::function<bool(const CZulString&)> g_atomicHook;

bool WriteAll(int fd, const char* p, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
} // namespace

void SetAtomicWriteHook(std::function<bool(const CZulString& target)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_atomicHook = std::move(hook);
}

bool WriteFileAtomic(const CZulString& path, const void* data, size_t size) {
    std::string target;
    if (!MapDevicePath(path, target)) return false;
    // Through a symbolic link the file it points at is replaced, not the link.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (::realpath(target.c_str(), real)) target = real;
    }
    bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        zul_LogLine("cannot write %s: it is a folder", target.c_str());
        return false;
    }
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmpl = (folder == "/" ? "" : folder) + "/." + name.substr(0, 200) + ".tmp.XXXXXX";
    std::vector<char> tmp(tmpl.begin(), tmpl.end());
    tmp.push_back('\0');
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        zul_LogLine("cannot write %s: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, existed ? (st.st_mode & 07777) : 0644);
    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    errno = 0;
    if (ok) {
        std::function<bool(const CZulString&)> hook;
        {
            std::lock_guard<std::mutex> lock(g_hookMutex);
            hook = g_atomicHook;
        }
        if (hook && !hook(path)) ok = false;
    }
    if (ok && ::rename(tmp.data(), target.c_str()) != 0) ok = false;
    if (!ok) {
        zul_LogLine("cannot write %s: %s; the old file is kept", target.c_str(),
                    errno ? std::strerror(errno) : "interrupted");
        ::unlink(tmp.data());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// ---- CZulMappedFile ----

CZulMappedFile::~CZulMappedFile() { Close(); }

bool CZulMappedFile::Open(const CZulString& path, uint64_t offset, uint64_t length, unsigned, unsigned, int readOnly) {
    Close();
    if (!readOnly) {
        zul_LogLineW(L"mapping refused: only read-only mappings are made (\"%ls\")", path.c_str());
        return false;
    }
    CZulFile file;
    if (!file.Open(path, ZUL_FILE_OPEN_READ)) return false;
    int64_t fileSize = file.GetLength();
    if (fileSize < 0 || offset > static_cast<uint64_t>(fileSize)) return false;
    uint64_t available = static_cast<uint64_t>(fileSize) - offset;
    if (length == 0) length = available;
    if (length > available) return false;
    if (length == 0) {
        m_open = true;
        return true;
    }
    long page = ::sysconf(_SC_PAGESIZE);
    uint64_t start = offset - offset % static_cast<uint64_t>(page);
    m_shift = static_cast<size_t>(offset - start);
    m_mapped = static_cast<size_t>(length) + m_shift;
    void* p = ::mmap(nullptr, m_mapped, PROT_READ, MAP_PRIVATE, file.GetHandle(), static_cast<off_t>(start));
    if (p == MAP_FAILED) {
        m_mapped = m_shift = 0;
        return false;
    }
    m_data = p;
    m_size = length;
    m_open = true;
    return true;
}

void CZulMappedFile::Close() {
    if (m_data) ::munmap(m_data, m_mapped);
    m_data = nullptr;
    m_mapped = m_shift = 0;
    m_size = 0;
    m_open = false;
}

// ---- Encodings ----

int GetEncodingMarkSize(EZulTextEncoding encoding) {
    switch (encoding) {
    case ZUL_ENC_UTF8_BOM: return 3;
    case ZUL_ENC_UTF16LE:
    case ZUL_ENC_UTF16BE: return 2;
    default: return 0;
    }
}

static EZulTextEncoding MarkOf(const uint8_t* b, size_t n) {
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return ZUL_ENC_UTF8_BOM;
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) return ZUL_ENC_UTF16LE;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) return ZUL_ENC_UTF16BE;
    return ZUL_ENC_ANSI;
}

EZulTextEncoding DetectTextEncoding(const uint8_t* bytes, size_t size) {
    EZulTextEncoding mark = MarkOf(bytes, size);
    if (mark != ZUL_ENC_ANSI) return mark;
    bool nonAscii = false;
    if (IsValidUtf8(bytes, size, &nonAscii) && nonAscii) return ZUL_ENC_UTF8;
    return ZUL_ENC_ANSI;
}

EZulTextEncoding GetTextEncoding(CZulFile& file) {
    if (!file.IsOpen() || !file.SeekToBegin()) return ZUL_ENC_ANSI;
    uint8_t head[3] = {0, 0, 0};
    unsigned n = file.Read(head, 3);
    EZulTextEncoding enc = MarkOf(head, n);
    file.Seek(GetEncodingMarkSize(enc), ZUL_SEEK_BEGIN);
    return enc;
}

bool IsUnicodeEncoding(EZulTextEncoding encoding) { return encoding == ZUL_ENC_UTF16LE || encoding == ZUL_ENC_UTF16BE; }

bool IsAltEncoding(EZulTextEncoding encoding) { return encoding == ZUL_ENC_UTF8 || encoding == ZUL_ENC_UTF8_BOM; }

bool DecodeText(const uint8_t* bytes, size_t size, EZulTextEncoding encoding, CZulString& text) {
    text.Empty();
    size_t skip = MarkOf(bytes, size) == encoding ? static_cast<size_t>(GetEncodingMarkSize(encoding)) : 0;
    bytes += skip;
    size -= skip;
    switch (encoding) {
    case ZUL_ENC_UTF16LE: return zul_text::FromUtf16LeBytes(bytes, size, text);
    case ZUL_ENC_UTF16BE: {
        if (size % 2) return false;
        std::vector<uint8_t> swapped(bytes, bytes + size);
        for (size_t i = 0; i + 1 < size; i += 2) std::swap(swapped[i], swapped[i + 1]);
        return zul_text::FromUtf16LeBytes(swapped.data(), swapped.size(), text);
    }
    case ZUL_ENC_UTF8:
    case ZUL_ENC_UTF8_BOM:
        if (!IsValidUtf8(bytes, size)) return false;
        text = zul_text::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), size));
        return true;
    case ZUL_ENC_ANSI:
    default: text = zul_text::ToWide(reinterpret_cast<const char*>(bytes), size, zul_text::CP_1252); return true;
    }
}

std::string EncodeText(const CZulString& text, EZulTextEncoding encoding, bool withMark) {
    std::string out;
    switch (encoding) {
    case ZUL_ENC_UTF16LE:
    case ZUL_ENC_UTF16BE: {
        if (withMark) out = encoding == ZUL_ENC_UTF16LE ? "\xFF\xFE" : "\xFE\xFF";
        std::vector<uint8_t> b = zul_text::ToUtf16LeBytes(text);
        if (encoding == ZUL_ENC_UTF16BE)
            for (size_t i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
        out.append(b.begin(), b.end());
        break;
    }
    case ZUL_ENC_ANSI: out = zul_text::ToNarrow(text, zul_text::CP_1252).str(); break;
    case ZUL_ENC_UTF8:
    case ZUL_ENC_UTF8_BOM:
    default:
        if (withMark) out = "\xEF\xBB\xBF";
        out += zul_text::ToUtf8(text).str();
        break;
    }
    return out;
}

// ---- CZulTextFile ----

CZulTextFile::CZulTextFile(int /*bufferSize*/) {}

CZulTextFile::~CZulTextFile() { Close(); }

bool CZulTextFile::Open(const wchar_t* path) {
    Close();
    std::string bytes;
    if (!path || !ReadFile(CZulString(path), bytes)) {
        m_error = L"cannot open the file";
        return false;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    m_encoding = DetectTextEncoding(b, bytes.size());
    CZulString text;
    if (!DecodeText(b, bytes.size(), m_encoding, text)) {
        m_error = IsUnicodeEncoding(m_encoding) ? L"invalid UTF-16 text" : L"invalid UTF-8 text";
        zul_LogLineW(L"text file refused: %ls in \"%ls\"", m_error.c_str(), path);
        return false;
    }
    m_text = std::move(text.str());
    m_pos = 0;
    m_reading = true;
    m_error.Empty();
    return true;
}

bool CZulTextFile::Create(const CZulString& path, EZulTextEncoding encoding) {
    Close();
    if (!m_file.Open(path, ZUL_FILE_CREATE_WRITE)) {
        m_error = L"cannot create the file";
        return false;
    }
    m_encoding = encoding;
    std::string mark = EncodeText(CZulString(), encoding, true);
    if (encoding != ZUL_ENC_UTF8 && encoding != ZUL_ENC_ANSI &&
        !m_file.Write(mark.data(), static_cast<unsigned>(mark.size()))) {
        m_error = L"cannot write the file";
        m_file.Close();
        return false;
    }
    return true;
}

bool CZulTextFile::ReadLine(CZulString& line, bool anyCr) {
    line.Empty();
    if (!m_reading || m_pos >= m_text.size()) return false;
    size_t end = m_pos;
    while (end < m_text.size() && m_text[end] != L'\n' &&
           !(anyCr && m_text[end] == L'\r' && (end + 1 >= m_text.size() || m_text[end + 1] != L'\n')))
        ++end;
    size_t next = end < m_text.size() ? end + 1 : end;
    size_t stop = end;
    if (stop > m_pos && m_text[stop - 1] == L'\r') --stop;
    line = CZulString(m_text.substr(m_pos, stop - m_pos));
    m_pos = next;
    return true;
}

bool CZulTextFile::IsEof() const { return !m_reading || m_pos >= m_text.size(); }

void CZulTextFile::Rewind() { m_pos = 0; }

bool CZulTextFile::Write(const CZulString& text) {
    if (!m_file.IsOpen()) return false;
    if (HasLoneSurrogate(text)) {
        m_error = L"text holds an invalid character";
        return false;
    }
    std::string bytes = EncodeText(text, m_encoding, false);
    return m_file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

bool CZulTextFile::WriteLine(const CZulString& text) { return Write(text + L"\r\n"); }

void CZulTextFile::Close() {
    m_file.Close();
    m_text.clear();
    m_text.shrink_to_fit();
    m_pos = 0;
    m_reading = false;
}

// ---- Streams ----

FILE* OpenFileStream(const CZulString& path, const char* mode) {
    std::string p;
    if (!mode || !MapDevicePath(path, p)) return nullptr;
    return std::fopen(p.c_str(), mode);
}

int WriteString(FILE* file, const CZulString& text) {
    if (!file) return 0;
    // One byte per character, as the device's text files: the blocked transfer formats
    // count characters and bytes alike.
    const zul_text::CZulStringA bytes = zul_text::ToNarrow(text, zul_text::CP_1252);
    const size_t size = static_cast<size_t>(bytes.GetLength());
    if (size == 0) return 1;
    return std::fwrite(bytes.c_str(), 1, size, file) == size ? 1 : 0;
}

int WriteString(FILE* file, const wchar_t* text) { return WriteString(file, CZulString(text)); }

int PrepareOutputFile(FILE* file) {
    if (!file) return 0;
    static const char mark[] = "\xEF\xBB\xBF";
    return std::fwrite(mark, 1, 3, file) == 3 ? 1 : 0;
}

int WriteStringEx(FILE* file, const CZulString& text) {
    if (!file) return 0;
    if (HasLoneSurrogate(text)) {
        zul_LogLine("WriteStringEx: the text holds a character no encoding can carry");
        return 0;
    }
    std::string bytes = zul_text::ToUtf8(text).str();
    if (bytes.empty()) return 1;
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}

} // namespace zul_util
