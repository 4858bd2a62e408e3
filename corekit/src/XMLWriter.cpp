#include "corekit/zul_xml_writer.h"

#include <string>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;

namespace {

const wchar_t* const kRoot = L"DrevikJobHistory";
const std::u16string kRootEnd = u"</DrevikJobHistory>";
const std::u16string kCheckSumStart = u"<CheckSum>";
constexpr int64_t kMarkSize = 2;

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Up to eight hexadecimal digits from `at`; false when there is none.
bool ReadHex(const std::u16string& units, size_t at, uint32_t& value) {
    value = 0;
    size_t n = 0;
    for (; n < 8 && at + n < units.size(); ++n) {
        const int d = HexDigit(units[at + n]);
        if (d < 0) break;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    return n > 0;
}

} // namespace

CXMLWriter::CXMLWriter() = default;

CXMLWriter::~CXMLWriter() { Close(); }

void CXMLWriter::Fold(const std::u16string& units, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        m_checkSum ^= static_cast<uint32_t>(units[i] & 0xFF) << (8 * m_position);
        m_position = (m_position + 1) % 4;
    }
}

void CXMLWriter::Write(const CZulString& text) {
    if (!IsOpen() || text.IsEmpty()) return;
    const std::u16string units = zul_text::ToUtf16(text);
    Fold(units, 0, units.size());
    const std::vector<uint8_t> bytes = zul_text::ToUtf16LeBytes(text);
    if (!CZulFile::Write(bytes.data(), static_cast<unsigned>(bytes.size())))
        zul_AssertFailed("XMLWriter", __LINE__, L"the job history could not be written");
}

void CXMLWriter::WriteLine(const CZulString& text) { Write(text + L"\r\n"); }

bool CXMLWriter::Resume(const CZulString& path, int64_t& offset) {
    std::string bytes;
    if (!zul_util::ReadFile(path, bytes)) {
        offset = -1;
        return false;
    }
    const size_t mark =
        bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE ? 2 : 0;
    std::u16string units;
    for (size_t i = mark; i + 1 < bytes.size(); i += 2)
        units += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    const size_t rootEnd = units.rfind(kRootEnd);
    const size_t kept = rootEnd == std::u16string::npos ? units.size() : rootEnd;
    offset = static_cast<int64_t>(mark + 2 * kept);
    const size_t checkSum = units.rfind(kCheckSumStart, kept);
    if (checkSum == std::u16string::npos || checkSum + kCheckSumStart.size() > kept) {
        Fold(units, 0, kept);
        return false;
    }
    uint32_t value = 0;
    if (ReadHex(units, checkSum + kCheckSumStart.size(), value)) {
        m_checkSum = value;
        m_position = static_cast<unsigned>(checkSum % 4);
        Fold(units, checkSum, kept);
    }
    return true;
}

bool CXMLWriter::OpenHistory(const CZulString& path, bool* created) {
    const bool exists = zul_util::FileExists(path);
    Close();
    m_stack.clear();
    m_written = 0;
    m_checkSum = ZUL_JOB_HISTORY_CHECKSUM_SEED;
    m_position = 0;
    int64_t offset = -1;
    if (exists) {
        if (!Resume(path, offset)) zul_AssertFailed("XMLWriter", __LINE__, L"the job history holds no checksum");
        m_stack.push_back(kRoot);
        m_written = 1;
    }
    if (!CZulFile::Open(path, zul_util::ZUL_FILE_WRITE | zul_util::ZUL_FILE_CREATE | zul_util::ZUL_FILE_OPEN_EXISTING))
        return false;
    if (exists) {
        // What stood from the old closing root tag on goes, so that an opening that ends
        // early leaves no half-overwritten tail behind its last event.
        if (offset < 0 || offset > GetLength()) offset = GetLength();
        SetLength(offset);
        Seek(offset);
    } else {
        WriteHeader();
        m_stack.push_back(kRoot);
    }
    if (created) *created = !exists;
    return true;
}

void CXMLWriter::WriteHeader() {
    if (!IsOpen()) return;
    static const uint8_t mark[kMarkSize] = {0xFF, 0xFE};
    CZulFile::Write(mark, kMarkSize);
    WriteLine(L"<?xml version=\"1.0\"?>");
}

void CXMLWriter::WritePendingStartTags() {
    for (size_t i = m_written; i < m_stack.size(); ++i) {
        CZulString tag(L' ', static_cast<int>(i));
        tag += L"<" + m_stack[i] + L">";
        if (i + 1 < m_stack.size()) tag += L"\r\n";
        Write(tag);
    }
    m_written = m_stack.size();
}

void CXMLWriter::OpenElement(const CZulString& name) { m_stack.push_back(name); }

void CXMLWriter::WriteText(const CZulString& text) {
    WritePendingStartTags();
    Write(text);
}

void CXMLWriter::CloseElement() {
    if (m_stack.empty()) {
        zul_AssertFailed("XMLWriter", __LINE__, L"no element is open");
        return;
    }
    WritePendingStartTags();
    WriteLine(L"</" + m_stack.back() + L">");
    m_stack.pop_back();
    m_written = m_stack.size();
}

void CXMLWriter::WriteElement(const CZulString& name, const CZulString& text) {
    OpenElement(name);
    WriteText(text);
    CloseElement();
}

void CXMLWriter::WriteCheckSum() {
    WritePendingStartTags();
    CZulString element;
    element.Format(L"<CheckSum>%X</CheckSum>", m_checkSum);
    WriteLine(element);
}

void CXMLWriter::Close() { CZulFile::Close(); }
