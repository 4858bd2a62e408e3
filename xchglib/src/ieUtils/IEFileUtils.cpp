#include "xchglib/ieUtils/IEFileUtils.h"

#include <mutex>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieDefinitions/IERunObjects.h"

namespace {

// Questions show paths shortened to this many characters.
constexpr int kShownPathChars = 40;

std::mutex g_assistMutex;
CZulString g_assistFolder;

constexpr int kChunkChars = 128;
constexpr int kBlockChars = 128;
constexpr wchar_t kSTX = 2;
constexpr wchar_t kETX = 3;

// Reads one character unit (2 bytes or 1); false at the end of the file.
bool ReadUnit(zul_util::CZulFile& file, bool wide, unsigned& unit) {
    if (file.GetPosition() >= file.GetLength()) return false;
    uint8_t bytes[2] = {0, 0};
    const unsigned size = wide ? 2 : 1;
    if (file.Read(bytes, size) != size) return false;
    unit = wide ? static_cast<unsigned>(bytes[0] | bytes[1] << 8) : bytes[0];
    return true;
}

bool IsLineEnd(unsigned unit) { return unit == '\r' || unit == '\n'; }

bool ReadChars(zul_util::CZulFile& file, CZulString& out, int count, bool skipBlankLines, bool wide) {
    out.Empty();
    if (!file.IsOpen()) return false;
    const int limit = count < 0 ? -count : count;
    const int64_t unitSize = wide ? 2 : 1;
    std::u16string units;
    unsigned unit = 0;
    bool lineEnd = false;
    while (static_cast<int>(units.size()) < limit && ReadUnit(file, wide, unit)) {
        if (!IsLineEnd(unit)) {
            units += static_cast<char16_t>(unit);
            continue;
        }
        // CR LF and LF CR are one line end; skipping blank lines eats every further one.
        const unsigned partner = unit == '\r' ? '\n' : '\r';
        unsigned next = 0;
        if (skipBlankLines) {
            while (ReadUnit(file, wide, next)) {
                if (IsLineEnd(next)) continue;
                file.Seek(-unitSize, zul_util::ZUL_SEEK_CURRENT);
                break;
            }
        } else if (ReadUnit(file, wide, next) && next != partner) {
            file.Seek(-unitSize, zul_util::ZUL_SEEK_CURRENT);
        }
        if (count < 0) units += u'\n';
        lineEnd = true;
        break;
    }
    if (units.empty()) return lineEnd;
    if (wide) {
        if (!zul_text::FromUtf16(units, out))
            for (char16_t u : units) out += static_cast<wchar_t>(u);
    } else {
        std::string bytes(units.begin(), units.end());
        out = zul_text::ToWide(bytes.data(), bytes.size(), zul_text::CP_ANSI);
    }
    return true;
}

// The exclusive or of the 16-bit codes of the block's characters and its counter digit.
int BlockChecksum(const CZulString& block) {
    int sum = 0;
    for (int i = 0; i < block.GetLength(); ++i) sum ^= static_cast<int>(block[i] & 0xFFFF);
    return sum;
}

} // namespace

namespace IEUtils {

int OpenXmlFile(const CZulString& path, CIEXmlReader*& reader) {
    auto made = std::make_unique<CIEXmlReader>();
    switch (zul_xml::ParseXmlFile(path, *made)) {
    case zul_xml::XML_OK: reader = made.release(); return IE_SUCCESS;
    case zul_xml::XML_CANNOT_OPEN: return IE_ERROR_CANNOT_OPEN_FILE;
    case zul_xml::XML_NOT_WELL_FORMED: return IE_ERROR_INCORRECT_FILE_FORMAT;
    default: return IE_ERROR_UNDEFINED;
    }
}

bool WriteWideText(zul_util::CZulFile& file, const CZulString& text) {
    if (!file.IsOpen()) return false;
    const std::vector<uint8_t> bytes = zul_text::ToUtf16LeBytes(text);
    return bytes.empty() || file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

CZulString& MakeOutputPath(CZulString& out, const CZulString& basePath, const CZulString& fileName, bool baseIsFolder) {
    if (!baseIsFolder) {
        out = zul_util::GetFolder(basePath) + fileName;
        return out;
    }
    const int n = basePath.GetLength();
    const bool endsWithSeparator = n > 0 && (basePath[n - 1] == L'\\' || basePath[n - 1] == L'/');
    // The backslash becomes a folder separator where the path is opened.
    out = basePath + (endsWithSeparator ? L"" : L"\\") + fileName;
    return out;
}

bool ConfirmOverwrite(const CZulString& path, const IIEOverwriteQuestion* question, void* parentWindow) {
    if (!zul_util::IsFileExists(path)) return true;
    const CZulString shown = zul_util::CompactPath(path, kShownPathChars, 1);
    if (question) return question->ask(parentWindow, shown) == 6;
    zul_util::IZulMessageService* service = zul_util::GetMessageService();
    if (!service) return false;
    CZulString text;
    text.Format(L"File %ls already exists. Overwrite?", shown.GetString());
    return service->Ask(text.GetString(), 0) == 6;
}

bool IsUnicodeFile(zul_util::CZulFile& file) { return zul_util::IsUnicodeEncoding(zul_util::GetTextEncoding(file)); }

bool IsAltEncodingFile(zul_util::CZulFile& file) { return zul_util::IsAltEncoding(zul_util::GetTextEncoding(file)); }

bool ReadWideChars(zul_util::CZulFile& file, CZulString& out, int count, bool skipBlankLines) {
    return ReadChars(file, out, count, skipBlankLines, true);
}

bool ReadNarrowChars(zul_util::CZulFile& file, CZulString& out, int count, bool skipBlankLines) {
    return ReadChars(file, out, count, skipBlankLines, false);
}

bool ReadLine(zul_util::CZulFile& file, CZulString& out, bool wide, bool skipBlankLines) {
    out.Empty();
    bool readAny = false;
    CZulString chunk;
    while (ReadChars(file, chunk, -kChunkChars, skipBlankLines, wide)) {
        readAny = true;
        out += chunk;
        if (chunk.GetLength() < kChunkChars || chunk[chunk.GetLength() - 1] == L'\n') break;
    }
    const int last = out.GetLength() - 1;
    if (last >= 0 && out[last] == L'\n') out.Delete(last, 1);
    CZulString trimmed(out);
    if (trimmed.Trim().IsEmpty()) out.Empty();
    return readAny;
}

CZulString& ReadTrimmedLine(zul_util::CZulFile& file, CZulString& out, bool wide, bool skipBlankLines) {
    ReadLine(file, out, wide, skipBlankLines);
    out.Trim();
    return out;
}

bool ReadAnsiLine(zul_util::CZulFile& file, CZulString& out) {
    out.Empty();
    std::string bytes;
    unsigned unit = 0;
    bool readAny = false;
    while (bytes.size() < kChunkChars && ReadUnit(file, false, unit)) {
        readAny = true;
        if (unit == '\r') {
            ReadUnit(file, false, unit); // the LF after it
            break;
        }
        bytes += static_cast<char>(unit);
    }
    out = zul_text::ToWide(bytes.data(), bytes.size(), zul_text::CP_ANSI);
    return readAny;
}

bool MakeTransferBlocks(const CZulString& text, CZulString& pending, CZulString& lines, bool flush) {
    if (pending.IsEmpty()) pending = L"0";
    const auto emit = [&] {
        const wchar_t counter = pending[0];
        const CZulString data = pending.Mid(1);
        CZulString checksum;
        checksum.Format(L"%03d", BlockChecksum(data + counter));
        lines += kSTX;
        lines += data + counter + checksum;
        lines += kETX;
        lines += L"\r\n";
        pending.Empty();
        pending += counter >= L'9' ? L'0' : static_cast<wchar_t>(counter + 1);
    };
    for (int i = 0; i < text.GetLength(); ++i) {
        pending += text[i];
        if (pending.GetLength() == kBlockChars + 1) emit();
    }
    if (flush) {
        pending += CZulString(L' ', kBlockChars + 1 - pending.GetLength());
        emit();
    }
    return true;
}

int WriteTransferBlocks(FILE* file, const CZulString& text, CZulString& pending, bool flush) {
    CZulString lines;
    if (!MakeTransferBlocks(text, pending, lines, flush)) return 0;
    return zul_util::WriteString(file, lines);
}

void ListFolder(std::vector<zul_util::TZulFileEntry>& list, int flags, const CZulString& folder,
                const wchar_t* pattern) {
    list.clear();
    const int kind = flags & zul_util::ZUL_LIST_ALL;
    if (kind == 0) return;
    const CZulString search = CZulString(L"*") + (pattern ? pattern : L"");
    for (zul_util::TZulFileEntry& entry : zul_util::GetFileList(folder, search, kind))
        if (!IsDotFolder(entry)) list.push_back(std::move(entry));
}

bool IsDotFolder(const zul_util::TZulFileEntry& entry) { return entry.name == L"." || entry.name == L".."; }

CZulString& RemoveExtension(CZulString& out, const CZulString& path) {
    out = zul_util::GetPathWithoutExtension(path);
    return out;
}

void SetAssistFolder(const CZulString& folder) {
    std::lock_guard<std::mutex> lock(g_assistMutex);
    g_assistFolder = folder;
}

CZulString& GetAssistFolder(CZulString& out) {
    {
        std::lock_guard<std::mutex> lock(g_assistMutex);
        out = g_assistFolder;
    }
    if (out.IsEmpty()) out = zul_util::GetExeDir() + L"/zuldata/ie_assist";
    return out;
}

} // namespace IEUtils
