// Files of the base utilities: a byte file object, a read-only mapping, a line text
// file with encoding detection, and the text writers used on C streams.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

// Open flags. 33 (READ | OPEN_EXISTING) opens an existing file for reading; 66
// (WRITE | CREATE) creates or empties one for writing; CREATE | OPEN_EXISTING opens
// an existing file without emptying it and creates a missing one. The sharing bits
// are accepted for the callers' sake; files are never locked here.
enum : unsigned {
    ZUL_FILE_READ = 0x01,
    ZUL_FILE_WRITE = 0x02,
    ZUL_FILE_APPEND = 0x04,
    ZUL_FILE_OPEN_EXISTING = 0x20,
    ZUL_FILE_CREATE = 0x40,
    ZUL_FILE_SHARE_READ = 0x100,
    ZUL_FILE_SHARE_WRITE = 0x200,
    ZUL_FILE_OPEN_READ = ZUL_FILE_READ | ZUL_FILE_OPEN_EXISTING, // 33
    ZUL_FILE_CREATE_WRITE = ZUL_FILE_WRITE | ZUL_FILE_CREATE,    // 66
};

enum EZulSeek : int { ZUL_SEEK_BEGIN = 0, ZUL_SEEK_CURRENT = 1, ZUL_SEEK_END = 2 };

// Binary file object; closed at construction (handle -1), closed again by the destructor.
class CZulFile {
public:
    CZulFile() = default;
    virtual ~CZulFile();
    CZulFile(const CZulFile&) = delete;
    CZulFile& operator=(const CZulFile&) = delete;

    // Opens with the flags above; a file already open is closed first.
    bool Open(const CZulString& path, unsigned flags = ZUL_FILE_OPEN_READ);
    bool Open(const wchar_t* path, unsigned flags = ZUL_FILE_OPEN_READ) { return Open(CZulString(path), flags); }
    // Creates (or empties) the file for reading and writing.
    bool Create(const CZulString& path);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();
    // Bytes read (fewer only at the end of the file); 0 at the end or on failure.
    unsigned Read(void* buffer, unsigned count);
    // True when every byte was written.
    bool Write(const void* buffer, unsigned count);
    // New position, or -1 on failure.
    int64_t Seek(int64_t offset, int origin = ZUL_SEEK_BEGIN);
    bool SeekToBegin() { return Seek(0, ZUL_SEEK_BEGIN) == 0; }
    int64_t SeekToEnd() { return Seek(0, ZUL_SEEK_END); }
    int64_t GetPosition() const;
    int64_t GetLength() const;
    // Cuts or extends the file to the length.
    bool SetLength(int64_t length);
    // Pushes the written bytes to storage.
    bool Flush();
    int GetHandle() const { return m_fd; }
    const CZulString& GetFilePath() const { return m_path; }

private:
    int m_fd = -1;
    CZulString m_path;
};

// Plain handle operations for callers that only need a file to exist on storage.
int OpenFileHandle(const CZulString& path, unsigned flags);
bool CommitFileHandle(int handle);
void CloseFileHandle(int handle);

// Whole files in one call.
bool WriteFile(const CZulString& path, const void* data, size_t size);
bool ReadFile(const CZulString& path, std::string& bytes);

// Replaces the file's content as one step: the bytes go to a temporary file in the same
// folder, which is synced and renamed over the target. On any failure the old file stays
// as it was and the temporary file is removed.
bool WriteFileAtomic(const CZulString& path, const void* data, size_t size);
// Test hook: called after the temporary file is complete, before the rename; returning
// false makes the write fail there, as an interrupted write would. Empty: no hook.
void SetAtomicWriteHook(std::function<bool(const CZulString& target)> hook);

// Read-only mapping of a file (or a part of it).
class CZulMappedFile {
public:
    CZulMappedFile() = default;
    ~CZulMappedFile();
    CZulMappedFile(const CZulMappedFile&) = delete;
    CZulMappedFile& operator=(const CZulMappedFile&) = delete;

    // Maps `length` bytes from `offset` (length 0: to the end of the file). The two
    // reserved values are ignored; readOnly must be non-zero (the mapping is never
    // writable). An empty file maps to no data and size 0 and still counts as open.
    bool Open(const CZulString& path, uint64_t offset = 0, uint64_t length = 0, unsigned reserved1 = 0,
              unsigned reserved2 = 0, int readOnly = 1);
    void Close();
    bool IsOpen() const { return m_open; }
    const uint8_t* GetData() const { return static_cast<const uint8_t*>(m_data) + m_shift; }
    uint64_t GetSize() const { return m_size; }

private:
    void* m_data = nullptr;
    size_t m_mapped = 0; // bytes of the mapping itself
    size_t m_shift = 0;  // offset of the asked start inside the mapping (page alignment)
    uint64_t m_size = 0;
    bool m_open = false;
};

// Encoding kinds of text files.
enum EZulTextEncoding : int {
    ZUL_ENC_ANSI = 0,     // Windows-1252, no mark
    ZUL_ENC_UTF8 = 1,     // UTF-8 without mark (detected: valid UTF-8 with non-ASCII bytes)
    ZUL_ENC_UTF8_BOM = 2, // EF BB BF
    ZUL_ENC_UTF16LE = 3,  // FF FE
    ZUL_ENC_UTF16BE = 4,  // FE FF
};
// Size of the byte-order mark of an encoding (0, 2 or 3).
int GetEncodingMarkSize(EZulTextEncoding encoding);
// Encoding of a text in bytes: its mark, else UTF-8 when the bytes are valid UTF-8 with
// at least one non-ASCII character, else ANSI.
EZulTextEncoding DetectTextEncoding(const uint8_t* bytes, size_t size);
// Encoding of an open file from its mark (UTF-8 without mark is not looked for: that
// needs the whole file). The file is left just after the mark.
EZulTextEncoding GetTextEncoding(CZulFile& file);
// UTF-16 in either byte order.
bool IsUnicodeEncoding(EZulTextEncoding encoding);
// The second test: UTF-8, with or without mark.
bool IsAltEncoding(EZulTextEncoding encoding);
// Bytes to wide text in the encoding (the mark, when there, is skipped). False on bytes
// that the encoding does not allow: an odd UTF-16 byte count, a lone surrogate, or
// invalid UTF-8 in a text marked as UTF-8.
bool DecodeText(const uint8_t* bytes, size_t size, EZulTextEncoding encoding, CZulString& text);
// Wide text to bytes in the encoding, with its mark when withMark.
std::string EncodeText(const CZulString& text, EZulTextEncoding encoding, bool withMark);

// Line text file. Reading detects the encoding (UTF-16 marks, UTF-8 mark, UTF-8, else
// ANSI); writing uses the encoding given to Create. Open decodes the whole file at once,
// since telling UTF-8 from ANSI needs every byte, so the read-buffer size callers pass
// changes nothing.
class CZulTextFile {
public:
    explicit CZulTextFile(int bufferSize = 512);
    virtual ~CZulTextFile();
    CZulTextFile(const CZulTextFile&) = delete;
    CZulTextFile& operator=(const CZulTextFile&) = delete;

    // Opens an existing file for reading. False when it cannot be opened or its bytes
    // are not valid in the encoding its mark names (GetError tells which).
    bool Open(const wchar_t* path);
    bool Open(const CZulString& path) { return Open(path.c_str()); }
    // Creates (or empties) a file for writing; the mark is written for UTF-8-with-mark
    // and UTF-16.
    bool Create(const CZulString& path, EZulTextEncoding encoding = ZUL_ENC_UTF8);
    // The next line without its line end (LF, CR LF, or with anyCr also a lone CR).
    // False, with an empty line, at the end of the file.
    virtual bool ReadLine(CZulString& line, bool anyCr = true);
    bool IsEof() const;
    // Back to the first line.
    void Rewind();
    // Writes the text as it is / followed by CR LF.
    bool Write(const CZulString& text);
    bool WriteLine(const CZulString& text);
    void Close();
    bool IsOpen() const { return m_reading || m_file.IsOpen(); }
    EZulTextEncoding GetEncoding() const { return m_encoding; }
    const CZulString& GetError() const { return m_error; }

private:
    CZulFile m_file;     // open while writing
    std::wstring m_text; // the whole decoded text while reading
    size_t m_pos = 0;
    bool m_reading = false;
    EZulTextEncoding m_encoding = ZUL_ENC_UTF8;
    CZulString m_error;
};

// Opens a C stream on a wide path (device paths mapped) with an fopen mode ("wb+", "rb").
FILE* OpenFileStream(const CZulString& path, const char* mode);
// Writes the text to an open stream in Windows-1252, one byte per character (no
// terminator; a character the page lacks becomes '?'); nonzero on success. An empty text
// succeeds.
int WriteString(FILE* file, const CZulString& text);
int WriteString(FILE* file, const wchar_t* text);
// Marks a freshly opened output stream as UTF-8 (writes the UTF-8 byte-order mark).
int PrepareOutputFile(FILE* file);
// Writes one composed text as UTF-8 to a stream prepared by PrepareOutputFile. Characters
// no encoding can carry (lone surrogates) fail.
int WriteStringEx(FILE* file, const CZulString& text);

} // namespace zul_util
