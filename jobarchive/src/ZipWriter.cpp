#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include <minizip/zip.h>

#include "ZipArchive.h"
#include "ZipCommon.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

using namespace zul_arch;

namespace {

constexpr const char* kSource = ".\\ZipArchive";
constexpr size_t kBlock = 16384;
constexpr uLong kVersion = 63;      // host 0, format 6.3
constexpr uLong kUtf8Flag = 0x0800; // names in UTF-8

zipFile Writer(void* handle) { return static_cast<zipFile>(handle); }

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | static_cast<uint32_t>(Get16(p + 2)) << 16; }

// The writer puts its own "version needed" (20) into both headers of every entry; the
// format asks for 63 there, as in "version made by".
bool PatchVersionNeeded(const std::string& fsPath) {
    FilePtr f(std::fopen(fsPath.c_str(), "r+b"));
    if (!f) return false;
    uint8_t eocd[22];
    if (std::fseek(f.get(), -22, SEEK_END) != 0 || std::fread(eocd, 1, 22, f.get()) != 22 ||
        Get32(eocd) != 0x06054b50)
        return false;
    const unsigned count = Get16(eocd + 10);
    long central = static_cast<long>(Get32(eocd + 16));
    const uint8_t version[2] = {static_cast<uint8_t>(kVersion), 0};
    for (unsigned i = 0; i < count; ++i) {
        uint8_t header[46];
        if (std::fseek(f.get(), central, SEEK_SET) != 0 || std::fread(header, 1, 46, f.get()) != 46 ||
            Get32(header) != 0x02014b50)
            return false;
        const long local = static_cast<long>(Get32(header + 42));
        if (std::fseek(f.get(), central + 6, SEEK_SET) != 0 || std::fwrite(version, 1, 2, f.get()) != 2 ||
            std::fseek(f.get(), local + 4, SEEK_SET) != 0 || std::fwrite(version, 1, 2, f.get()) != 2)
            return false;
        central += 46 + Get16(header + 28) + Get16(header + 30) + Get16(header + 32);
    }
    return std::fclose(f.release()) == 0;
}

} // namespace

// ---- CZipBase ----

void CZipBase::clearError() {
    m_errorCode = 0;
    m_error.clear();
}

void CZipBase::setError(const wchar_t* message, int code) {
    m_error = m_path + L" archive error: " + message;
    m_errorCode = code;
    zul_TraceW(L"%s", m_error.c_str());
}

zul_wstring CZipBase::getError(int& code) const {
    code = m_errorCode;
    return m_error;
}

// ---- CZipArchive ----

CZipArchive::~CZipArchive() { CZipArchive::Close(); }

bool CZipArchive::Close() {
    clearError();
    if (!m_handle) return true;
    return closeWriter();
}

bool CZipArchive::create(const wchar_t* path) {
    clearError();
    m_path = path ? path : L"";
    const std::string fs = FsPath(m_path);
    m_handle = fs.empty() ? nullptr : zipOpen64(fs.c_str(), APPEND_STATUS_CREATE);
    if (!m_handle) {
        setError(L"error opening archive", -1);
        return false;
    }
    return true;
}

bool CZipArchive::closeWriter() {
    const std::string fs = FsPath(m_path);
    m_path.clear();
    const int rc = zipClose(Writer(m_handle), nullptr);
    m_handle = nullptr;
    if (rc != ZIP_OK) {
        setError(L"error in closing archive.", rc);
        return false;
    }
    if (!PatchVersionNeeded(fs)) {
        setError(L"error in closing archive.", -1);
        return false;
    }
    return true;
}

bool CZipArchive::writeEntry(const wchar_t* source, const zul_wstring& name, int level) {
    clearError();
    zip_fileinfo info{};
    const std::string fsSource = FsPath(source);
    struct stat st {};
    std::tm local{};
    if (!fsSource.empty() && ::stat(fsSource.c_str(), &st) == 0) {
        const time_t mtime = st.st_mtime;
        localtime_r(&mtime, &local);
        info.dosDate = LocalToDosDateTime(local);
    } else {
        info.dosDate = 0x0020u << 16; // time 0, date 0x0020
    }
    const std::string stored = ToStoredName(name.c_str());
    const int method = level != 0 ? Z_DEFLATED : 0;
    int rc = zipOpenNewFileInZip4_64(Writer(m_handle), stored.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                     level, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, kVersion, kUtf8Flag, 0);
    if (rc != ZIP_OK) {
        setError(L"error in opening file inside archive.", rc);
        return false;
    }
    FilePtr in(fsSource.empty() ? nullptr : std::fopen(fsSource.c_str(), "rb"));
    if (!in) {
        setError(L"error in opening source file for reading.", -1);
        return false;
    }
    bool ok = true;
    static thread_local char buffer[kBlock];
    for (;;) {
        const size_t got = std::fread(buffer, 1, kBlock, in.get());
        if (got < kBlock && !std::feof(in.get())) {
            setError(L"error in reading source file.", -1);
            ok = false;
            break;
        }
        if (got == 0) break;
        rc = zipWriteInFileInZip(Writer(m_handle), buffer, static_cast<unsigned>(got));
        if (rc < 0) {
            setError(L"error in writing file in the archive", rc);
            ok = false;
            break;
        }
    }
    in.reset();
    if (!ok) return false;
    rc = zipCloseFileInZip(Writer(m_handle));
    if (rc != ZIP_OK) {
        setError(L"error in closing file in the archive", rc);
        return false;
    }
    return true;
}

// ---- CVQDCreator ----

namespace {

// Folder of each kind under the job name, "" for kinds without one.
const wchar_t* KindFolder(int kind) {
    switch (kind) {
    case CVQDBase::FT_NOTES: return L"Notes\\";
    case CVQDBase::FT_GEOIDS: return L"Geoids\\";
    case CVQDBase::FT_DTM: return L"DTM\\";
    case CVQDBase::FT_GEO: return L"geo\\";
    case CVQDBase::FT_BACKUPS: return L"Backups\\";
    case CVQDBase::FT_VECTOR_BACKGROUNDS: return L"VectorBackgrounds\\";
    case CVQDBase::FT_FIELD_SCAN: return L"FIELD_SCAN\\";
    case CVQDBase::FT_PHOTO_IMAGES: return L"PHOTO_IMAGES\\";
    default: return nullptr;
    }
}

bool IsJpegPath(const wchar_t* path) {
    const zul_wstring p(path);
    const size_t dot = p.rfind(L'.');
    CZulString ext(dot == zul_wstring::npos ? p.c_str() : p.c_str() + dot + 1);
    return ext.CompareNoCase(L"jpg") == 0 || ext.CompareNoCase(L"jpeg") == 0;
}

int LevelOfKind(int kind, const wchar_t* path) {
    if (kind == CVQDBase::FT_JOB_DB || kind == CVQDBase::FT_JOB_HISTORY) return 9;
    if (kind == CVQDBase::FT_NOTES && IsJpegPath(path)) return 0;
    return Z_DEFAULT_COMPRESSION;
}

} // namespace

CVQDCreator::CVQDCreator(const zul_wstring& jobName) : m_jobName(jobName) {}

CVQDCreator::~CVQDCreator() { CVQDCreator::Close(); }

bool CVQDCreator::Create(const wchar_t* archivePath) { return create(archivePath); }

zul_wstring CVQDCreator::GetFolderByType(CVQDBase::EFileTypes kind, const wchar_t* prefix) const {
    zul_wstring out;
    if (prefix) out = zul_wstring(prefix) + L"\\";
    if (const wchar_t* folder = KindFolder(kind)) return out + folder;
    if (kind == CVQDBase::FT_JOB_HISTORY) return out;
    return {};
}

bool CVQDCreator::AddFile(const wchar_t* path, CVQDBase::EFileTypes kind, const wchar_t* nameInArchive) {
    if (!path) {
        clearError();
        setError(L"invalid (null) file path for added file.", -1);
        return false;
    }
    zul_wstring name;
    if (nameInArchive) {
        name = nameInArchive;
    } else {
        const zul_wstring source(path);
        name = GetFolderByType(kind, m_jobName.empty() ? nullptr : m_jobName.c_str()) +
               source.substr(AfterLastSeparator(source));
    }
    if (!writeEntry(path, name, LevelOfKind(kind, path))) return false;
    if (static_cast<unsigned>(kind) > 0xFF) zul_Trace("jobarchive: kind %d cut to one byte", static_cast<int>(kind));
    m_kinds.push_back(static_cast<uint8_t>(kind));
    return true;
}

bool CVQDCreator::AddFilesByDirectory(const wchar_t* folder, CVQDBase::EFileTypes kind, unsigned prefixLength) {
    const std::string fs = FsPath(folder);
    struct stat st {};
    if (fs.empty() || ::stat(fs.c_str(), &st) != 0) return true;
    if (!S_ISDIR(st.st_mode)) {
        ZUL_ASSERT_FAILED(kSource);
        return false;
    }
    zul_wstring base(folder);
    if (!base.empty() && base.back() != L'/' && base.back() != L'\\') base += L'/';
    for (const zul_util::TZulFileEntry& e : zul_util::GetFileList(FromZw(base), L"*", zul_util::ZUL_LIST_ALL)) {
        const zul_wstring full = base + e.name.c_str();
        if (e.isDirectory) {
            if (prefixLength > 0 && !AddFilesByDirectory(full.c_str(), kind, prefixLength)) return false;
            continue;
        }
        struct stat fst {};
        const std::string ffs = FsPath(full);
        if (ffs.empty() || ::stat(ffs.c_str(), &fst) != 0 || !S_ISREG(fst.st_mode)) continue;
        const zul_wstring name = prefixLength > 0 && prefixLength < full.size() ? full.substr(prefixLength) : L"";
        if (!AddFile(full.c_str(), kind, prefixLength > 0 ? name.c_str() : nullptr)) return false;
    }
    return true;
}

bool CVQDCreator::PackJob(const wchar_t* jobFile) {
    if (!jobFile) {
        clearError();
        setError(L"PackJob argument is null.", -102);
        return false;
    }
    const zul_wstring job(jobFile);
    const size_t prefixLength = AfterLastSeparator(job);
    const zul_wstring parent = job.substr(0, prefixLength);
    if (m_jobName.empty()) {
        zul_wstring name = job.substr(prefixLength);
        const size_t dot = name.rfind(L'.');
        if (dot != zul_wstring::npos) name.erase(dot);
        m_jobName = name;
    }
    zul_wstring companion = parent + m_jobName;
    if (!AddFile(jobFile, CVQDBase::FT_JOB_DB, nullptr)) return false;
    const auto entries = zul_util::GetFileList(FromZw(companion), L"*", zul_util::ZUL_LIST_ALL);
    if (entries.empty()) return true;
    companion += L"\\";
    zul_map<zul_wstring, int> kindOfFolder;
    for (int k = CVQDBase::FT_NOTES; k <= CVQDBase::FT_PHOTO_IMAGES; ++k) {
        zul_wstring f = GetFolderByType(static_cast<CVQDBase::EFileTypes>(k), nullptr);
        while (!f.empty() && f.back() == L'\\') f.pop_back();
        if (f.empty()) continue;
        CZulString lower(f.c_str());
        lower.MakeLower();
        kindOfFolder[ToZw(lower)] = k;
    }
    bool ok = true;
    for (const zul_util::TZulFileEntry& e : entries) {
        if (!ok) break;
        const zul_wstring full = companion + e.name.c_str();
        if (e.isDirectory) {
            CZulString lower = e.name;
            lower.TrimRight(L'\\');
            lower.MakeLower();
            const auto it = kindOfFolder.find(ToZw(lower));
            const int kind = it == kindOfFolder.end() ? CVQDBase::FT_OTHER : it->second;
            ok = AddFilesByDirectory(full.c_str(), static_cast<CVQDBase::EFileTypes>(kind),
                                     static_cast<unsigned>(prefixLength));
        } else if (e.name.CompareNoCase(L"JobHistory.xml") == 0) {
            ok = AddFile(full.c_str(), CVQDBase::FT_JOB_HISTORY, nullptr);
        } else {
            ok = AddFile(full.c_str(), CVQDBase::FT_OTHER, full.substr(prefixLength).c_str());
        }
    }
    return ok;
}

bool CVQDCreator::writeVQDDescription() {
    clearError();
    int rc = zipOpenNewFileInZip4_64(Writer(m_handle), kStatisticsEntry, nullptr, nullptr, 0, nullptr, 0, nullptr, 0,
                                     0, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, kVersion, kUtf8Flag, 0);
    if (rc != ZIP_OK) {
        setError(L"error in writing statistics in the archive", rc);
        return false;
    }
    const uint32_t n = static_cast<uint32_t>(m_kinds.size());
    zul_vector<uint8_t> data{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                             static_cast<uint8_t>(n >> 24)};
    data.insert(data.end(), m_kinds.begin(), m_kinds.end());
    bool ok = true;
    rc = zipWriteInFileInZip(Writer(m_handle), data.data(), static_cast<unsigned>(data.size()));
    if (rc < 0) {
        setError(L"error in writing statistics in the archive", rc);
        ok = false;
    }
    rc = zipCloseFileInZip(Writer(m_handle));
    if (rc != ZIP_OK) {
        setError(L"error in closing statistics in the archive", rc);
        ok = false;
    }
    return ok;
}

bool CVQDCreator::Close() {
    clearError();
    if (!m_handle) return true;
    if (!writeVQDDescription()) return false;
    return closeWriter();
}

bool CVQDCreator::ClosePlainZip() {
    clearError();
    if (!m_handle) return true;
    // A plain ZIP that could not be closed is damaged: the caller must hear of it.
    return closeWriter();
}

// ---- Factory ----

extern "C" __attribute__((visibility("default"))) void CreateVQDCreator_Explicit(boost::shared_ptr<IVQDCreator>* out,
                                                                                 const wchar_t* jobName) {
    if (!out) return;
    void* block = zul_malloc(sizeof(CVQDCreator));
    if (!block) {
        out->reset();
        return;
    }
    CVQDCreator* creator = new (block) CVQDCreator(zul_wstring(jobName ? jobName : L""));
    out->reset(creator, zul_deleter<CVQDCreator>(),
               zul_mem::zul_dl_allocator<CVQDCreator>());
}
