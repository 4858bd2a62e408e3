// A small reader plug-in for the tests of readers that hand files to other formats'
// readers: every reader notes the file it got in "calls.log" beside it and returns the
// number the file holds (19 when it holds none).
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_paths.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieUtils/IEImporter.h"

namespace {

class NotingReader : public CImporter {
public:
    using CImporter::CImporter;
    int Execute() override {
        std::string bytes;
        if (!zul_util::ReadFile(m_path, bytes)) return IE_ERROR_CANNOT_OPEN_FILE;
        const CZulString log = zul_util::GetFolder(m_path) + L"calls.log";
        std::string calls;
        zul_util::ReadFile(log, calls);
        calls += std::string(zul_text::ToUtf8(zul_util::GetFileName(m_path)).c_str()) + "\n";
        zul_util::WriteFile(log, calls.data(), calls.size());
        int result = IE_SUCCESS;
        return zul_util::StrToInt(zul_text::FromUtf8(bytes).c_str(), result) ? result : IE_SUCCESS;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IIEImporter* MakeImporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    return new NotingReader(data, path, format);
}
