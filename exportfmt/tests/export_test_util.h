// Runs of the writers on small exchange datasets built in the test, into fresh folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ExportFactory.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEExporter.h"
#include "xchglib/ieUtils/IEUtils.h"
#include "zultest/zultest.h"

namespace exporttest {

namespace fs = std::filesystem;

inline CIEFormat MakeFormat(const wchar_t* guidText, bool multipleFiles = false) {
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(guidText, guid));
    return CIEFormat(&guid, L"Test (*.txt)", IEFD_IMPORT_EXPORT, L"exportfmt", L"", L"Test", L"txt", L"", 0, 0,
                     IEUtils::BitOf(IEDT_POINTS), 0, 0,
                     multipleFiles ? IEUtils::BitOf(IEFP_MULTIPLE_FILES_EXP) : 0);
}

inline CIEPoint* MakePoint(const CZulString& name, double north, double east, double height) {
    auto* point = new CIEPoint();
    point->SetName(name);
    point->SetCoordinates(north, east, height, 0.0);
    return point;
}

inline CIEStation Vertex(double north, double east, double height, double bulge = 0.0) {
    CIEStation station;
    station.SetPosition(north, east, height, 0.0);
    station.SetBulge(bulge);
    return station;
}

inline CIEPolyLine* MakePolyline(const CZulString& name, const std::vector<CIEStation>& vertices, bool closed) {
    auto* line = new CIEPolyLine();
    line->SetName(name);
    for (const CIEStation& v : vertices) line->AddVertex(v);
    line->SetClosed(closed);
    return line;
}

inline CZulString W(const fs::path& p) { return CZulString(p.wstring().c_str()); }
inline std::string Narrow(const CZulString& text) { return zul_text::ToNarrow(text).c_str(); }

// A run of one format on data the test fills; the writer comes from the factory.
class WriterRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir("exportfmt");
        g_IECancelRequested = 0;
        settings.AddDataType(IEDT_POINTS);
    }
    void TearDown() override { g_IECancelRequested = 0; }

    // The data is made on first use, from the settings as they are then.
    CIEData& Data() {
        if (!data) data = std::make_unique<CIEData>(settings);
        return *data;
    }
    CIEDataset& Dataset(int index = 0) {
        while (Data().GetDatasetCount() <= index) Data().AddDataset(new CIEDataset(L"Set"));
        return *Data().GetDataset(index);
    }

    int Run(const wchar_t* guid, const fs::path& path, bool multipleFiles = false) {
        const CIEFormat format = MakeFormat(guid, multipleFiles);
        std::unique_ptr<CExporter> writer(exportfmt::MakeWriter(&Data(), W(path), &format));
        if (!writer) {
            ADD_FAILURE() << "no writer";
            return 0;
        }
        steps = writer->GetNumberOfSteps();
        return writer->Execute();
    }

    std::string Bytes(const fs::path& path) const { return zultest::ReadFileBytes(path); }

    fs::path dir;
    TIESettings settings;
    std::unique_ptr<CIEData> data;
    int steps = 0;
};

// Lines of a text without their CR LF ends.
inline std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace exporttest
