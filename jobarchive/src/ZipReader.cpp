#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>

#include <minizip/unzip.h>

#include "ZipArchive.h"
#include "ZipCommon.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

using namespace zul_arch;

namespace {

constexpr size_t kBlock = 16384;
constexpr uLong kUtf8Flag = 0x0800;
// Longest name the central directory can hold (its length field has 16 bits).
constexpr size_t kMaxName = 0xFFFF;
// The reader's own search ignores letter case, as on the device.
constexpr int kIgnoreCase = 2;

unzFile Reader(void* handle) { return static_cast<unzFile>(handle); }

nsUnzip::unz_file_info_s ToRecord(const unz_file_info64& in) {
    nsUnzip::unz_file_info_s r;
    r.version = static_cast<uint32_t>(in.version);
    r.version_needed = static_cast<uint32_t>(in.version_needed);
    r.flag = static_cast<uint32_t>(in.flag);
    r.compression_method = static_cast<uint32_t>(in.compression_method);
    r.dosDate = static_cast<uint32_t>(in.dosDate);
    r.crc = static_cast<uint32_t>(in.crc);
    r.compressed_size = static_cast<uint32_t>(in.compressed_size);
    r.uncompressed_size = static_cast<uint32_t>(in.uncompressed_size);
    r.size_filename = static_cast<uint32_t>(in.size_filename);
    r.size_file_extra = static_cast<uint32_t>(in.size_file_extra);
    r.size_file_comment = static_cast<uint32_t>(in.size_file_comment);
    r.disk_num_start = static_cast<uint32_t>(in.disk_num_start);
    r.internal_fa = static_cast<uint32_t>(in.internal_fa);
    r.external_fa = static_cast<uint32_t>(in.external_fa);
    r.tmu_date.tm_sec = static_cast<uint32_t>(in.tmu_date.tm_sec);
    r.tmu_date.tm_min = static_cast<uint32_t>(in.tmu_date.tm_min);
    r.tmu_date.tm_hour = static_cast<uint32_t>(in.tmu_date.tm_hour);
    r.tmu_date.tm_mday = static_cast<uint32_t>(in.tmu_date.tm_mday);
    r.tmu_date.tm_mon = static_cast<uint32_t>(in.tmu_date.tm_mon);
    r.tmu_date.tm_year = static_cast<uint32_t>(in.tmu_date.tm_year);
    return r;
}

// The current entry's record and name (decoded by its flag).
int ReadCurrentRecord(unzFile zip, nsUnzip::unz_file_info_s& record, zul_text::CZulString& name) {
    unz_file_info64 info{};
    int rc = unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) return rc;
    // Names are taken whole, however long.
    std::string buffer(std::min<size_t>(info.size_filename, kMaxName) + 1, '\0');
    rc = unzGetCurrentFileInfo64(zip, &info, buffer.data(), static_cast<uLong>(buffer.size()), nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK) return rc;
    buffer.resize(std::min<size_t>(info.size_filename, buffer.size() - 1));
    name = (info.flag & kUtf8Flag) ? zul_text::FromUtf8(buffer)
                                   : zul_text::ToWide(buffer.data(), buffer.size(), zul_text::CP_ANSI);
    record = ToRecord(info);
    return UNZ_OK;
}

// Sets creation and last-write time of an extracted file from the entry's local DOS time.
void SetFileTimeFromDos(const std::string& fsPath, uint32_t dosDateTime) {
    std::tm local = DosDateTimeToLocal(dosDateTime);
    const time_t t = std::mktime(&local);
    if (t == static_cast<time_t>(-1)) return;
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // last access stays
    times[1].tv_sec = t;
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, fsPath.c_str(), times, 0) != 0) zul_Trace("jobarchive: cannot set the time of %s", fsPath.c_str());
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The reader takes the end record at the very start of a file for "not found", so an
// archive without entries (the end record alone) would not open. Seen through one
// leading byte, it is an archive with one byte before it, which the reader accepts.
struct ShiftedFile {
    FILE* file = nullptr;
    ZPOS64_T pos = 0; // position in the shifted view
};

voidpf ZCALLBACK ShiftedOpen(voidpf, const void* name, int) {
    FILE* f = std::fopen(static_cast<const char*>(name), "rb");
    return f ? new ShiftedFile{f, 0} : nullptr;
}

uLong ZCALLBACK ShiftedRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<ShiftedFile*>(stream);
    uLong done = 0;
    auto* out = static_cast<unsigned char*>(buf);
    if (size > 0 && s->pos == 0) {
        out[done++] = 0;
        s->pos = 1;
        if (std::fseek(s->file, 0, SEEK_SET) != 0) return done;
    }
    const size_t got = std::fread(out + done, 1, size - done, s->file);
    s->pos += got;
    return done + static_cast<uLong>(got);
}

uLong ZCALLBACK ShiftedWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK ShiftedTell(voidpf, voidpf stream) { return static_cast<ShiftedFile*>(stream)->pos; }

long ZCALLBACK ShiftedSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<ShiftedFile*>(stream);
    ZPOS64_T target = offset;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        target = s->pos + offset;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        if (std::fseek(s->file, 0, SEEK_END) != 0) return -1;
        const long end = std::ftell(s->file);
        if (end < 0) return -1;
        target = static_cast<ZPOS64_T>(end) + 1 + offset;
    }
    if (std::fseek(s->file, target == 0 ? 0 : static_cast<long>(target - 1), SEEK_SET) != 0) return -1;
    s->pos = target;
    return 0;
}

int ZCALLBACK ShiftedClose(voidpf, voidpf stream) {
    auto* s = static_cast<ShiftedFile*>(stream);
    const int rc = std::fclose(s->file);
    delete s;
    return rc;
}

int ZCALLBACK ShiftedError(voidpf, voidpf stream) { return std::ferror(static_cast<ShiftedFile*>(stream)->file); }

// An archive that is its end record alone (a comment may follow), with no entries.
bool IsEmptyArchive(const std::string& fsPath) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(fsPath.c_str(), "rb"));
    unsigned char end[22];
    if (!f || std::fread(end, 1, 22, f.get()) != 22) return false;
    return end[0] == 0x50 && end[1] == 0x4b && end[2] == 5 && end[3] == 6 && (end[10] | end[11]) == 0 &&
           (end[8] | end[9]) == 0;
}

unzFile OpenReader(const std::string& fsPath) {
    if (fsPath.empty()) return nullptr;
    if (unzFile zip = unzOpen64(fsPath.c_str())) return zip;
    if (!IsEmptyArchive(fsPath)) return nullptr;
    zlib_filefunc64_def io{};
    io.zopen64_file = ShiftedOpen;
    io.zread_file = ShiftedRead;
    io.zwrite_file = ShiftedWrite;
    io.ztell64_file = ShiftedTell;
    io.zseek64_file = ShiftedSeek;
    io.zclose_file = ShiftedClose;
    io.zerror_file = ShiftedError;
    return unzOpen2_64(fsPath.c_str(), &io);
}

} // namespace

// ---- CUnZipArchive ----

CUnZipArchive::~CUnZipArchive() {
    CUnZipArchive::Close();
    m_index.clear();
    m_content.clear();
}

bool CUnZipArchive::Open(const wchar_t* path) {
    clearError();
    m_path = path ? path : L"";
    const std::string fs = FsPath(m_path);
    // A handle still open stays with its reader only until the new one replaces it.
    if (m_handle) unzClose(Reader(m_handle));
    m_handle = OpenReader(fs);
    m_current = 0;
    if (!m_handle) {
        setError(L"error opening archive", -1);
        return false;
    }
    return true;
}

bool CUnZipArchive::Close() {
    clearError();
    m_path.clear();
    if (!m_handle) return true;
    const int rc = unzClose(Reader(m_handle));
    m_handle = nullptr;
    if (rc != UNZ_OK) {
        setError(L"error closing archive", rc);
        return false;
    }
    return true;
}

bool CUnZipArchive::ReadContent() {
    clearError();
    m_content.clear();
    m_index.clear();
    if (!m_handle) {
        setError(L"error at reading archive header", UNZ_PARAMERROR);
        return false;
    }
    unz_global_info64 global{};
    int rc = unzGetGlobalInfo64(Reader(m_handle), &global);
    if (rc != UNZ_OK) {
        setError(L"error at reading archive header", rc);
        return false;
    }
    if (global.number_entry == 0) return true;
    m_content.reserve(static_cast<size_t>(std::min<ZPOS64_T>(global.number_entry, 0xFFFF)));
    rc = unzGoToFirstFile(Reader(m_handle));
    m_current = 0;
    for (ZPOS64_T i = 0; rc == UNZ_OK && i < global.number_entry; ++i) {
        nsUnzip::unzip_full_file_info entry;
        rc = ReadCurrentRecord(Reader(m_handle), entry.info, entry.name);
        if (rc != UNZ_OK) break;
        if (i + 1 < global.number_entry) {
            rc = unzGoToNextFile(Reader(m_handle));
            if (rc == UNZ_OK) m_current = static_cast<unsigned>(i + 1);
        }
        m_index[entry.name] = static_cast<unsigned>(m_content.size());
        m_content.push_back(std::move(entry));
    }
    if (rc != UNZ_OK) {
        m_current = static_cast<unsigned>(m_content.size());
        setError(L"error at reading archive content", rc);
        return false;
    }
    return true;
}

int CUnZipArchive::FindFileIndex(const zul_text::CZulStringT<wchar_t>&) { return -1; }

bool CUnZipArchive::localeByIndex(unsigned index) {
    clearError();
    if (!m_handle || index >= m_content.size()) return false;
    if (index == m_current) return true;
    int rc = UNZ_OK;
    if (index < m_current) {
        rc = unzGoToFirstFile(Reader(m_handle));
        m_current = 0;
    }
    while (rc == UNZ_OK && m_current < index) {
        rc = unzGoToNextFile(Reader(m_handle));
        if (rc == UNZ_OK) ++m_current;
    }
    if (rc != UNZ_OK) {
        m_current = static_cast<unsigned>(m_content.size());
        setError(L"failed to locate file by index in archive", rc);
        return false;
    }
    return true;
}

bool CUnZipArchive::locateEntry(const wchar_t* name, nsUnzip::unz_file_info_s& info) {
    const zul_text::CZulString key(name ? name : L"");
    const auto it = m_index.find(key);
    if (it != m_index.end() && it->second < m_content.size()) {
        if (!localeByIndex(it->second)) return false;
        info = m_content[it->second].info;
        return true;
    }
    if (m_content.empty()) {
        setError(L"attempt to unpack an empty archive", 0);
        return false;
    }
    const zul_text::CZulStringA narrow = (m_content.front().info.flag & kUtf8Flag)
                                             ? zul_text::ToUtf8(key)
                                             : zul_text::ToNarrow(key, zul_text::CP_ANSI);
    int rc = m_handle ? unzLocateFile(Reader(m_handle), narrow.c_str(), kIgnoreCase) : UNZ_PARAMERROR;
    // Where the search ended is not known here; the next step by index starts over.
    m_current = static_cast<unsigned>(m_content.size());
    zul_text::CZulString found;
    if (rc == UNZ_OK) rc = ReadCurrentRecord(Reader(m_handle), info, found);
    if (rc != UNZ_OK) {
        setError(L"unable to locate file position in archive", rc);
        return false;
    }
    return true;
}

int CUnZipArchive::pumpCurrent(const std::function<bool(const char*, size_t)>& sink) {
    static thread_local char buffer[kBlock];
    for (;;) {
        const int got = unzReadCurrentFile(Reader(m_handle), buffer, kBlock);
        if (got < 0) {
            setError(L"error on unzipping source file", got);
            return -1;
        }
        if (got == 0) return 1;
        if (!sink(buffer, static_cast<size_t>(got))) return 0;
    }
}

bool CUnZipArchive::readCurrent(zul_vector<uint8_t>& data, const char* password,
                                const std::function<bool(const zul_vector<uint8_t>&)>& enough) {
    int rc = unzOpenCurrentFilePassword(Reader(m_handle), password);
    if (rc != UNZ_OK) {
        setError(L"error opening password protected file", rc);
        return false;
    }
    data.clear();
    bool ok = pumpCurrent([&](const char* block, size_t size) {
                        data.insert(data.end(), block, block + size);
                        return !(enough && enough(data));
                    }) >= 0;
    // The check sum is tested only when the data was read to its end.
    rc = unzCloseCurrentFile(Reader(m_handle));
    if (ok && rc != UNZ_OK) {
        setError(L"error on closing compressed file in archive", rc);
        ok = false;
    }
    return ok;
}

bool CUnZipArchive::ExtractFile(const wchar_t* name, const wchar_t* destination, bool replace, int dropFolders,
                                const char* password) {
    clearError();
    nsUnzip::unz_file_info_s info;
    if (!locateEntry(name, info)) return false;
    const zul_wstring folder = m_path.substr(0, AfterLastSeparator(m_path));
    return extractCurrent(name ? name : L"", info, destination, folder, replace, dropFolders, password);
}

bool CUnZipArchive::ExtractAll(const wchar_t* destination, bool replace, const char* password) {
    clearError();
    if (m_content.empty() && !ReadContent()) return false;
    const zul_wstring archiveFolder = m_path.substr(0, AfterLastSeparator(m_path));
    const zul_wstring folder = destination ? zul_wstring(destination) : archiveFolder;
    for (unsigned i = 0; i < m_content.size(); ++i) {
        if (!localeByIndex(i)) return false;
        const zul_wstring name(m_content[i].name.c_str());
        if (!extractCurrent(name, m_content[i].info, nullptr, folder, replace, 0, password)) return false;
    }
    return true;
}

bool CUnZipArchive::extractCurrent(const zul_wstring& name, const nsUnzip::unz_file_info_s& info,
                                   const wchar_t* target, const zul_wstring& folder, bool replace, int dropFolders,
                                   const char* password) {
    clearError();
    zul_wstring path;
    if (target) {
        path = target;
    } else {
        const zul_wstring part = dropFolders ? name.substr(AfterLastSeparator(name)) : name;
        // The name comes from the archive: it must not lead out of the folder (a
        // downloaded archive could otherwise replace a library loaded by name).
        if (!IsSafeEntryName(part)) {
            setError(L"entry name leads outside the destination folder", -1);
            return false;
        }
        path = folder;
        if (!path.empty() && path.back() != L'/' && path.back() != L'\\') path += L'/';
        path += part;
    }
    int rc = unzOpenCurrentFilePassword(Reader(m_handle), password);
    if (rc != UNZ_OK) {
        setError(L"error opening password protected file", rc);
        return false;
    }
    const std::string fs = FsPath(path);
    struct stat st {};
    if (!replace && !fs.empty() && ::stat(fs.c_str(), &st) == 0) {
        setError(L"filepath for extraction already exists", -1);
        unzCloseCurrentFile(Reader(m_handle));
        return false;
    }
    if (!path.empty() && (path.back() == L'/' || path.back() == L'\\')) {
        unzCloseCurrentFile(Reader(m_handle));
        return zul_util::CreateDirectory(FromZw(path));
    }
    std::unique_ptr<FILE, FileCloser> out(fs.empty() ? nullptr : std::fopen(fs.c_str(), "wb"));
    if (!out && !fs.empty()) {
        const zul_wstring parent = path.substr(0, AfterLastSeparator(path));
        if (!parent.empty() && zul_util::CreateDirectory(FromZw(parent))) out.reset(std::fopen(fs.c_str(), "wb"));
    }
    if (!out) {
        setError(L"error opening destination file", -1);
        unzCloseCurrentFile(Reader(m_handle));
        return false;
    }
    bool ok = pumpCurrent([&](const char* block, size_t size) {
                  if (std::fwrite(block, 1, size, out.get()) == size) return true;
                  setError(L"error on writing extracted data to destination file", -1);
                  return false;
              }) > 0;
    if (std::fclose(out.release()) != 0 && ok) {
        setError(L"error on writing extracted data to destination file", -1);
        ok = false;
    }
    if (!ok) {
        unzCloseCurrentFile(Reader(m_handle));
        return false;
    }
    SetFileTimeFromDos(fs, info.dosDate);
    rc = unzCloseCurrentFile(Reader(m_handle));
    if (rc != UNZ_OK) {
        setError(L"error on closing compressed file in archive", rc);
        return false;
    }
    return true;
}

// ---- CVQDReader ----

bool CVQDReader::Open(const wchar_t* archivePath) { return CUnZipArchive::Open(archivePath) && readVQDDescription(); }

bool CVQDReader::OpenZip(const wchar_t* archivePath) { return CUnZipArchive::Open(archivePath) && ReadContent(); }

bool CVQDReader::ExtractAll(const wchar_t* destination) { return CUnZipArchive::ExtractAll(destination, true, nullptr); }

bool CVQDReader::ExtractFile(const wchar_t* name, const wchar_t* destination, bool replace) {
    return CUnZipArchive::ExtractFile(name, destination, replace, 0, nullptr);
}

bool CVQDReader::readVQDDescription() {
    clearError();
    if (!m_handle) return false;
    if (!ReadContent()) return false;
    // The description is read in memory: no shared temporary file that two readers or a
    // planted link could spoil.
    nsUnzip::unz_file_info_s info;
    const zul_wstring statistics = ToZw(zul_text::CZulString(kStatisticsEntry));
    if (!locateEntry(statistics.c_str(), info)) return false;
    // Only the count and its kind bytes are read, whatever length the entry claims.
    const auto enough = [](const zul_vector<uint8_t>& d) {
        return d.size() >= 4 && d.size() - 4 >= (d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint32_t>(d[3]) << 24);
    };
    zul_vector<uint8_t> data;
    if (!readCurrent(data, nullptr, enough)) return false;
    if (data.size() < 4) {
        setError(L"error in parsing description file", -1);
        return false;
    }
    const uint32_t n = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    const size_t have = std::min<size_t>(n, data.size() - 4);
    m_kinds.assign(data.begin() + 4, data.begin() + 4 + static_cast<std::ptrdiff_t>(have));
    if (have < n) {
        setError(L"error in reading description file", -1);
        return false;
    }
    for (size_t k = 0; k < m_kinds.size(); ++k) {
        if (m_kinds[k] != CVQDBase::FT_JOB_DB) continue;
        if (n + 1 != m_content.size()) zul_Trace("jobarchive: description counts %u entries for %u listed", n,
                                                 static_cast<unsigned>(m_content.size()));
        if (k < m_content.size()) {
            zul_wstring name(m_content[k].name.c_str());
            name.erase(0, AfterLastSeparator(name));
            const size_t dot = name.rfind(L'.');
            if (dot != zul_wstring::npos) m_jobName = name.substr(0, dot);
        } else {
            zul_Trace("jobarchive: the job database has no entry");
        }
        break;
    }
    return true;
}

CVQDBase::EFileTypes CVQDReader::GetFileType(const wchar_t* name) {
    const auto it = GetFileIndex().find(zul_text::CZulString(name ? name : L""));
    if (it == GetFileIndex().end() || it->second >= m_kinds.size()) return CVQDBase::FT_OTHER;
    const uint8_t kind = m_kinds[it->second];
    if (kind > CVQDBase::FT_RESERVED) {
        zul_Trace("jobarchive: unknown kind %u", static_cast<unsigned>(kind));
        return CVQDBase::FT_OTHER;
    }
    return static_cast<CVQDBase::EFileTypes>(kind);
}

// ---- Factory ----

extern "C" __attribute__((visibility("default"))) void CreateVQDReader_Explicit(boost::shared_ptr<IVQDReader>* out) {
    if (!out) return;
    void* block = zul_malloc(sizeof(CVQDReader));
    if (!block) {
        out->reset();
        return;
    }
    CVQDReader* reader = new (block) CVQDReader();
    out->reset(reader, zul_deleter<CVQDReader>(), zul_mem::zul_dl_allocator<CVQDReader>());
}
