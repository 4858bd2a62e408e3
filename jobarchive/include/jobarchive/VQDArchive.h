// The job archive as its callers see it when they load "jobarchive.dll" by name: the
// archive writer and reader interfaces, the kinds of entries, and the two factories.
//
// A job archive is a ZIP file whose last entry "_!~statistics" holds one kind byte per
// earlier entry. The writer also makes plain ZIP files; the reader opens any ZIP file.
#pragma once

#include <boost/shared_ptr.hpp>
#include <cstdint>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"

class CVQDBase {
public:
    // One byte per entry in the description entry.
    enum EFileTypes {
        FT_JOB_DB = 0,
        FT_NOTES = 1,
        FT_GEOIDS = 2,
        FT_DTM = 3,
        FT_JOB_HISTORY = 4,
        FT_GEO = 5,
        FT_BACKUPS = 6,
        FT_VECTOR_BACKGROUNDS = 7,
        FT_USER_ATTACHMENT = 8,
        FT_OTHER = 9,
        FT_FIELD_SCAN = 10,
        FT_PHOTO_IMAGES = 11,
        FT_RESERVED = 12, // no meaning; still a valid kind
    };
};

namespace nsUnzip {

// Broken-down DOS date of an entry (month 0-11, full year).
struct tm_unz_s {
    uint32_t tm_sec = 0;
    uint32_t tm_min = 0;
    uint32_t tm_hour = 0;
    uint32_t tm_mday = 0;
    uint32_t tm_mon = 0;
    uint32_t tm_year = 0;
};

// An entry's central-directory record, every field as 32 bits.
struct unz_file_info_s {
    uint32_t version = 0;
    uint32_t version_needed = 0;
    uint32_t flag = 0;
    uint32_t compression_method = 0;
    uint32_t dosDate = 0; // date in the high 16 bits, time in the low 16
    uint32_t crc = 0;
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint32_t size_filename = 0;
    uint32_t size_file_extra = 0;
    uint32_t size_file_comment = 0;
    uint32_t disk_num_start = 0;
    uint32_t internal_fa = 0;
    uint32_t external_fa = 0;
    tm_unz_s tmu_date;
};

struct unzip_full_file_info {
    unz_file_info_s info;
    zul_text::CZulStringT<wchar_t> name; // decoded from UTF-8 (flag bit 11) or the ANSI page
};

} // namespace nsUnzip

using VQDContentList = zul_vector<nsUnzip::unzip_full_file_info>;

// Writer of job archives and plain ZIP files. Bool results are true on success; after a
// failure GetError gives "<archive path> archive error: <message>" and a code.
class IVQDCreator {
public:
    // Writes the description entry, then closes the archive.
    virtual bool Close() = 0;
    // Closes without a description entry.
    virtual bool ClosePlainZip() = 0;
    // The folder's files with one kind; with prefixLength above 0 also its subfolders,
    // each entry named by its full path without the first prefixLength characters.
    virtual bool AddFilesByDirectory(const wchar_t* folder, CVQDBase::EFileTypes kind, unsigned prefixLength) = 0;
    // One file; a null name is made from the kind's folder, the job name and the file name.
    virtual bool AddFile(const wchar_t* path, CVQDBase::EFileTypes kind, const wchar_t* nameInArchive) = 0;
    // The job database file and its companion folder (the folder of the job's name).
    virtual bool PackJob(const wchar_t* jobFile) = 0;
    // Creates the archive file, replacing an existing one.
    virtual bool Create(const wchar_t* archivePath) = 0;
    virtual zul_wstring GetError(int& code) const = 0;
    // The kind's folder ("Notes\" ...) after prefix and "\" when a prefix is given.
    virtual zul_wstring GetFolderByType(CVQDBase::EFileTypes kind, const wchar_t* prefix) const = 0;
    virtual ~IVQDCreator() = default;
};

// Reader of ZIP files and job archives.
class IVQDReader {
public:
    // Opens a job archive and reads its description entry.
    virtual bool Open(const wchar_t* archivePath) = 0;
    // Opens any ZIP file and reads its content list.
    virtual bool OpenZip(const wchar_t* archivePath) = 0;
    virtual zul_wstring getJobName() const = 0;
    // Every entry below the destination folder (which ends with a separator), or beside
    // the archive when null; existing files are replaced.
    virtual bool ExtractAll(const wchar_t* destination) = 0;
    // One entry, to the destination file or beside the archive under its stored name.
    virtual bool ExtractFile(const wchar_t* name, const wchar_t* destination, bool replace) = 0;
    virtual CVQDBase::EFileTypes GetFileType(const wchar_t* name) = 0;
    virtual const VQDContentList& GetContentInfo() const = 0;
    virtual zul_wstring GetError(int& code) const = 0;
    virtual ~IVQDReader() = default;
};

extern "C" {
using CreateVQDCreatorFn = void (*)(boost::shared_ptr<IVQDCreator>* creator, const wchar_t* jobName);
using CreateVQDReaderFn = void (*)(boost::shared_ptr<IVQDReader>* reader);
}
constexpr const wchar_t* kJobArchiveLibrary = L"jobarchive.dll";
constexpr const wchar_t* kCreateVQDCreatorEntry = L"CreateVQDCreator_Explicit";
constexpr const wchar_t* kCreateVQDReaderEntry = L"CreateVQDReader_Explicit";
