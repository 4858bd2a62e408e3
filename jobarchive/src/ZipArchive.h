// The classes behind the archive interfaces: the ZIP writer and reader over minizip and
// the job-archive layers on top of them.
#pragma once

#include <cstdint>
#include <functional>

#include "jobarchive/VQDArchive.h"

// State shared by writer and reader: the library handle, the archive path and the last error.
class CZipBase {
public:
    CZipBase() = default;
    CZipBase(const CZipBase&) = default;
    CZipBase& operator=(const CZipBase&) = default;
    virtual ~CZipBase() = default;
    virtual bool Close() = 0;

protected:
    void clearError();
    // "<path> archive error: <message>" with the code.
    void setError(const wchar_t* message, int code);
    zul_wstring getError(int& code) const;

    void* m_handle = nullptr;
    zul_wstring m_path;
    zul_wstring m_error;
    int m_errorCode = 0;
};

class CZipArchive : public CZipBase {
public:
    CZipArchive() = default;
    CZipArchive(const CZipArchive&) = default;
    CZipArchive& operator=(const CZipArchive&) = default;
    ~CZipArchive() override;
    // Closes the writer without a description entry.
    bool Close() override;

protected:
    bool create(const wchar_t* path);
    // One entry from a source file; level 0 stores it.
    bool writeEntry(const wchar_t* source, const zul_wstring& name, int level);
    // Closes the writer and gives its entries the version fields of the format.
    bool closeWriter();
};

class CVQDCreator : public IVQDCreator, public CZipArchive {
public:
    explicit CVQDCreator(const zul_wstring& jobName);
    CVQDCreator(const CVQDCreator&) = default;
    CVQDCreator& operator=(const CVQDCreator&) = default;
    ~CVQDCreator() override;

    bool Close() override;
    bool ClosePlainZip() override;
    bool AddFilesByDirectory(const wchar_t* folder, CVQDBase::EFileTypes kind, unsigned prefixLength) override;
    bool AddFile(const wchar_t* path, CVQDBase::EFileTypes kind, const wchar_t* nameInArchive) override;
    bool PackJob(const wchar_t* jobFile) override;
    bool Create(const wchar_t* archivePath) override;
    zul_wstring GetError(int& code) const override { return getError(code); }
    zul_wstring GetFolderByType(CVQDBase::EFileTypes kind, const wchar_t* prefix) const override;

private:
    bool writeVQDDescription();

    zul_vector<uint8_t> m_kinds;
    zul_wstring m_jobName;
};

class CUnZipArchive : public CZipBase {
public:
    using ContentList = VQDContentList;
    using FileIndex = zul_map<zul_text::CZulStringT<wchar_t>, unsigned>;

    CUnZipArchive() = default;
    CUnZipArchive(const CUnZipArchive&) = default;
    CUnZipArchive& operator=(const CUnZipArchive&) = default;
    ~CUnZipArchive() override;

    bool Open(const wchar_t* path);
    bool Close() override;
    bool ReadContent();
    bool ExtractAll(const wchar_t* destination, bool replace, const char* password);
    bool ExtractFile(const wchar_t* name, const wchar_t* destination, bool replace, int dropFolders,
                     const char* password);
    const ContentList& GetContentInfo() const { return m_content; }
    const FileIndex& GetFileIndex() const { return m_index; }
    int FindFileIndex(const zul_text::CZulStringT<wchar_t>& name);
    bool localeByIndex(unsigned index);

protected:
    // Makes the named entry current (exact name first, then the reader's search without
    // case) and gives its record.
    bool locateEntry(const wchar_t* name, nsUnzip::unz_file_info_s& info);
    // Streams the open current entry to `sink` in blocks until its end (1), until the sink
    // answers false (0), or until a read fails (-1, error set).
    int pumpCurrent(const std::function<bool(const char*, size_t)>& sink);
    // The data of the current entry, to its end or until `enough` says so.
    bool readCurrent(zul_vector<uint8_t>& data, const char* password,
                     const std::function<bool(const zul_vector<uint8_t>&)>& enough);

private:
    // `target` is a full path given by the caller; without one the entry goes below
    // `folder` under its name (only the last part with dropFolders).
    bool extractCurrent(const zul_wstring& name, const nsUnzip::unz_file_info_s& info, const wchar_t* target,
                        const zul_wstring& folder, bool replace, int dropFolders, const char* password);
    // Index of the current entry in the listing (the listing's count when unknown).
    unsigned m_current = 0;

protected:
    ContentList m_content;
    FileIndex m_index;
};

class CVQDReader : public IVQDReader, public CUnZipArchive {
public:
    CVQDReader() = default;
    CVQDReader(const CVQDReader&) = default;
    CVQDReader& operator=(const CVQDReader&) = default;
    ~CVQDReader() override = default;

    bool Open(const wchar_t* archivePath) override;
    bool OpenZip(const wchar_t* archivePath) override;
    zul_wstring getJobName() const override { return m_jobName; }
    void setJobName(const zul_wstring& name) { m_jobName = name; }
    bool ExtractAll(const wchar_t* destination) override;
    bool ExtractFile(const wchar_t* name, const wchar_t* destination, bool replace) override;
    CVQDBase::EFileTypes GetFileType(const wchar_t* name) override;
    const VQDContentList& GetContentInfo() const override { return CUnZipArchive::GetContentInfo(); }
    zul_wstring GetError(int& code) const override { return getError(code); }

private:
    bool readVQDDescription();

    zul_vector<uint8_t> m_kinds;
    zul_wstring m_jobName;
};

// Name of the description entry, always the archive's last.
constexpr const char* kStatisticsEntry = "_!~statistics";
