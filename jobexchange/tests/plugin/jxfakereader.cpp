// A small reader plug-in for the entry points' tests: each line "name,x,y,z" of the file
// becomes a point of the import dataset. A missing file gives -13, a line that is not four
// fields gives -11, and a line "#warn" makes the read end with warning 5.
#include <string>

#include "baseutil/zul_file.h"
#include "baseutil/zul_numbers.h"
#include "baseutil/zul_texts.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEImporter.h"

namespace {

class PointLinesReader : public CImporter {
public:
    using CImporter::CImporter;
    int Execute() override {
        std::string bytes;
        if (!zul_util::ReadFile(m_path, bytes)) return IE_ERROR_CANNOT_OPEN_FILE;
        CIEDataset* dataset = m_data->GetCurrentDataset();
        int result = IE_SUCCESS;
        for (const CZulString& line : zul_text::Split(zul_text::Utf8ToWide(bytes.c_str()), L'\n')) {
            if (line.IsEmpty()) continue;
            if (line == L"#warn") {
                result = IE_WARN_RECORD_FORMAT;
                continue;
            }
            const std::vector<CZulString> fields = zul_text::Split(line, L',');
            double c[3] = {0.0, 0.0, 0.0};
            if (fields.size() != 4) return IE_ERROR_INCORRECT_FILE_FORMAT;
            for (int i = 0; i < 3; ++i)
                if (!zul_util::StrToDouble(fields[i + 1].c_str(), c[i])) return IE_ERROR_INCORRECT_FILE_FORMAT;
            auto* point = new CIEPoint();
            point->SetName(fields[0]);
            point->SetCoordinates(c[0], c[1], c[2], 0.0);
            dataset->AddObject(point);
        }
        return result;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) IIEImporter* MakeImporter(CIEData* data, const CZulString& path,
                                                                            const CIEFormat* format) {
    return new PointLinesReader(data, path, format);
}

extern "C" __attribute__((visibility("default"))) IIEExporter* MakeExporter(CIEData*, const CZulString&,
                                                                            const CIEFormat*) {
    return nullptr;
}
