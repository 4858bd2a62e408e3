// Writer of a job's history file: UTF-16LE XML under the root "DrevikJobHistory",
// to which each opening of the job appends its events and a "CheckSum" element
// carrying the running checksum of every character written before it.
#pragma once

#include <cstdint>
#include <vector>

#include "baseutil/zul_file.h"
#include "baseutil/zul_string.h"

// The checksum every history file starts from.
constexpr uint32_t ZUL_JOB_HISTORY_CHECKSUM_SEED = 0x5EED1A7Bu;

class CXMLWriter : public zul_util::CZulFile {
public:
    CXMLWriter();
    ~CXMLWriter() override;

    // Creates the file, or reopens it to append before its closing root tag, carrying on
    // its checksum. `created` (may be null) tells whether the file is new. False when it
    // cannot be opened for writing.
    bool OpenHistory(const zul_text::CZulString& path, bool* created);
    void WriteHeader();
    // Start tags are written with the first content inside them.
    void OpenElement(const zul_text::CZulString& name);
    void WriteText(const zul_text::CZulString& text);
    void CloseElement();
    // One line for a leaf element with text.
    void WriteElement(const zul_text::CZulString& name, const zul_text::CZulString& text);
    void WriteCheckSum();
    void Close();

    uint32_t GetCheckSum() const { return m_checkSum; }
    int GetDepth() const { return static_cast<int>(m_stack.size()); }

private:
    // Writes the characters (nothing while closed) and folds them into the checksum.
    void Write(const zul_text::CZulString& text);
    void WriteLine(const zul_text::CZulString& text);
    void WritePendingStartTags();
    // Takes up the checksum of an existing file; `offset` receives the byte position of
    // its closing root tag (its end when it has none). False when the file holds no
    // checksum or cannot be read.
    bool Resume(const zul_text::CZulString& path, int64_t& offset);
    void Fold(const std::u16string& units, size_t from, size_t to);

    std::vector<zul_text::CZulString> m_stack;
    size_t m_written = 0; // open elements whose start tags are in the file
    uint32_t m_checkSum = ZUL_JOB_HISTORY_CHECKSUM_SEED;
    unsigned m_position = 0;
};
