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

} // namespace

namespace IEUtils {

int OpenXmlFile(const CZulString& path, CIEXmlReader*& reader)
{
    auto made = std::make_unique<CIEXmlReader>();
    switch (zul_xml::ParseXmlFile(path, *made)) {
    case zul_xml::XML_OK: reader = made.release(); return IE_SUCCESS;
    case zul_xml::XML_CANNOT_OPEN: return IE_ERROR_CANNOT_OPEN_FILE;
    case zul_xml::XML_NOT_WELL_FORMED: return IE_ERROR_INCORRECT_FILE_FORMAT;
    default: return IE_ERROR_UNDEFINED;
    }
}

bool WriteWideText(zul_util::CZulFile& file, const CZulString& text)
{
    if (!file.IsOpen()) return false;
    const std::vector<uint8_t> bytes = zul_text::ToUtf16LeBytes(text);
    return bytes.empty() || file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
}

CZulString& MakeOutputPath(CZulString& out, const CZulString& basePath, const CZulString& fileName, bool baseIsFolder)
{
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

bool ConfirmOverwrite(const CZulString& path, const IIEOverwriteQuestion* question, void* parentWindow)
{
    if (!zul_util::IsFileExists(path)) return true;
    const CZulString shown = zul_util::CompactPath(path, kShownPathChars, 1);
    if (question) return question->ask(parentWindow, shown) == 6;
    zul_util::IZulMessageService* service = zul_util::GetMessageService();
    if (!service) return false;
    CZulString text;
    text.Format(L"File %ls already exists. Overwrite?", shown.GetString());
    return service->Ask(text.GetString(), 0) == 6;
}

void SetAssistFolder(const CZulString& folder)
{
    std::lock_guard<std::mutex> lock(g_assistMutex);
    g_assistFolder = folder;
}

CZulString& GetAssistFolder(CZulString& out)
{
    {
        std::lock_guard<std::mutex> lock(g_assistMutex);
        out = g_assistFolder;
    }
    if (out.IsEmpty()) out = zul_util::GetExeDir() + L"/zuldata/ie_assist";
    return out;
}

} // namespace IEUtils
