// The plug-in's entry points and the PT3 reader and writer over real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "FormatFactory.h"
#include "PT3Exporter.h"
#include "PT3Importer.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchglib/ieObjects/IEData.h"
#include "xchglib/ieObjects/IEDataset.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"
#include "xchglib/ieObjects/IEObjects.h"
#include "xchglib/ieUtils/IEParsersLoader.h"
#include "xchglib/ieUtils/IEUtils.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace {

const wchar_t kPT3[] = L"{482F5C5F-DE3B-465f-BF82-CF83A5E4CB90}";
const wchar_t kDXF[] = L"{A5E1B982-F2CE-43b3-A4CB-D7899779C7C4}";
const wchar_t kLN3[] = L"{5C795908-D579-406f-A279-5213968E4476}";

CIEFormat MakeFormat(const wchar_t* guidText) {
    GUID guid{};
    EXPECT_TRUE(IEUtils::ParseGUID(guidText, guid));
    return CIEFormat(&guid, L"Test format", IEFD_IMPORT_EXPORT, L"tarvoformats", L"tarvoformats", L"PT3", L"pt3", L"",
                     0, 0, IEUtils::BitOf(IEDT_POINTS), 0, 0, 0);
}

class PT3Run : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zultest::FreshDir("tarvoformats");
        settings.AddDataType(IEDT_POINTS);
        data = std::make_unique<CIEData>(settings);
    }
    void TearDown() override { g_IECancelRequested = 0; }

    CZulString Path(const std::string& name) const { return zultest::W(dir / name); }
    CIEDataset& Dataset() { return *data->GetCurrentDataset(); }

    CIELayer* AddLayer(const wchar_t* name, bool pointStyle, bool coloured = false, IEColor colour = 0) {
        auto layer = std::make_unique<CIELayer>();
        layer->SetName(name);
        if (pointStyle) {
            auto style = std::make_unique<CIEDrawPropertiesPoint>();
            if (coloured) style->SetColor(colour);
            layer->SetDrawProperties(IIEDrawProperties::DT_POINT, style.release());
        }
        CIELayer* raw = layer.get();
        data->GetLayers()->AddLayer(layer.release());
        return raw;
    }
    void AddPoint(const wchar_t* name, double n, double e, double z, CIELayer* layer) {
        auto point = std::make_unique<CIEPoint>();
        point->SetName(name);
        point->SetCoordinates(n, e, z, 0.0);
        point->SetLayer(layer);
        Dataset().AddObject(point.release());
    }
    int Export(const CZulString& path) {
        const CIEFormat format = MakeFormat(kPT3);
        std::unique_ptr<IIEExporter> writer(tarvoformats::MakeWriter(data.get(), path, &format));
        EXPECT_NE(dynamic_cast<CPT3Exporter*>(writer.get()), nullptr);
        return writer ? writer->Execute() : IE_ERROR_FORMAT_NOT_SUPPORTED;
    }
    int Import(const CZulString& path) {
        data = std::make_unique<CIEData>(settings);
        const CIEFormat format = MakeFormat(kPT3);
        std::unique_ptr<IIEImporter> reader(tarvoformats::MakeReader(data.get(), path, &format));
        EXPECT_NE(dynamic_cast<CPT3Importer*>(reader.get()), nullptr);
        return reader ? reader->Execute() : IE_ERROR_FORMAT_NOT_SUPPORTED;
    }
    CPointFile ReadBack(const CZulString& path) {
        CPointFile file;
        ptfile_Error error = ptfile_ErrorNone;
        EXPECT_EQ(file.Read(path.GetString(), &error), 1);
        return file;
    }

    std::filesystem::path dir;
    TIESettings settings;
    std::unique_ptr<CIEData> data;
};

TEST_F(PT3Run, EntryPointsChooseByGuid) {
    EXPECT_EQ(tarvoformats::MakeReader(data.get(), L"a.pt3", nullptr), nullptr);
    EXPECT_EQ(tarvoformats::MakeWriter(data.get(), L"a.pt3", nullptr), nullptr);
    const CIEFormat dxf = MakeFormat(kDXF);
    EXPECT_EQ(tarvoformats::MakeReader(data.get(), L"a.dxf", &dxf), nullptr);
    EXPECT_EQ(tarvoformats::MakeWriter(data.get(), L"a.dxf", &dxf), nullptr);
    const CIEFormat pt3 = MakeFormat(kPT3);
    std::unique_ptr<IIEImporter> reader(tarvoformats::MakeReader(data.get(), L"a.pt3", &pt3));
    EXPECT_NE(dynamic_cast<CPT3Importer*>(reader.get()), nullptr);
    std::unique_ptr<IIEExporter> writer(tarvoformats::MakeWriter(data.get(), L"a.pt3", &pt3));
    EXPECT_NE(dynamic_cast<CPT3Exporter*>(writer.get()), nullptr);

    // The five other formats are known and named in the trace until their classes exist.
    zul_trace::CLogCapture log;
    const CIEFormat ln3 = MakeFormat(kLN3);
    EXPECT_EQ(tarvoformats::MakeReader(data.get(), L"a.ln3", &ln3), nullptr);
    EXPECT_EQ(log.Count(L"SUBSYSTEM NOT BUILT: CLN3Importer (tarvoformats"), 1u);
}

// The framework loads the plug-in by name; a format it has no reader for ends -14.
TEST_F(PT3Run, ThroughTheLoaderDxfIsNotSupportedAndPt3Reads) {
    const CIEFormat dxf = MakeFormat(kDXF);
    CIEParsersLoader loader;
    EXPECT_EQ(loader.Import(Path("a.dxf"), &dxf, data.get()), IE_ERROR_FORMAT_NOT_SUPPORTED);
    CIEParsersLoader none;
    EXPECT_EQ(none.Import(Path("a.pt3"), nullptr, data.get()), IE_ERROR_FORMAT_NOT_SUPPORTED);

    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    file.AddPoint(5, L"d", CGeoPoint(1, 2, 3), 0, ptfile_Grid | ptfile_Attribute, 0, 0);
    ptfile_Error error = ptfile_ErrorNone;
    ASSERT_EQ(file.Write(Path("a.pt3").GetString(), &error), 1);
    const CIEFormat pt3 = MakeFormat(kPT3);
    CIEParsersLoader loader2;
    EXPECT_EQ(loader2.Import(Path("a.pt3"), &pt3, data.get()), IE_SUCCESS);
    EXPECT_EQ(Dataset().GetObjectCount(), 1);
}

TEST_F(PT3Run, NamesBecomeNumbers) {
    struct Case {
        std::vector<const wchar_t*> names;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {{L"100", L"A", L"7"}, {100, 101, 7}},
        {{L"-3", L"0012"}, {-3, 12}},
        {{L"X", L"Y"}, {1, 2}},
        {{L"99999999999", L"2"}, {3, 2}}, // past the int range: not a number
    };
    int run = 0;
    for (const Case& c : cases) {
        data = std::make_unique<CIEData>(settings);
        CIELayer* layer = AddLayer(L"P", true);
        for (const wchar_t* name : c.names) AddPoint(name, 1, 2, 3, layer);
        const CZulString path = Path("n" + std::to_string(run++) + ".pt3");
        ASSERT_EQ(Export(path), IE_SUCCESS);
        CPointFile back = ReadBack(path);
        ASSERT_EQ(back.NumberOfPoints(0, 1), c.numbers.size());
        for (size_t i = 0; i < c.numbers.size(); ++i) EXPECT_EQ(back.PointNumber(0, uint32_t(i)), c.numbers[i]);
    }
}

TEST_F(PT3Run, BlackAndWhiteSwapAndLayerFallbacks) {
    AddLayer(L"black", true, true, 0x000000);
    AddLayer(L"white", true, true, 0xFFFFFF);
    AddLayer(L"plain", true);
    CIELayer* lines = AddLayer(L"lines", false);
    CIELayer* hidden = AddLayer(L"0", true, true, 0x0000FF);
    hidden->SetActive(false);
    AddPoint(L"1", 10, 20, 1, lines); // no point style: the layer named 0
    const CZulString path = Path("c.pt3");
    ASSERT_EQ(Export(path), IE_SUCCESS);
    CPointFile back = ReadBack(path);
    ASSERT_EQ(back.NumberOfLayers(), 4);
    EXPECT_EQ(back.LayerColor(0), 0xFFFFFFu);
    EXPECT_EQ(back.LayerColor(1), 0x000000u);
    EXPECT_EQ(back.LayerColor(2), 0xFFFFFFu);
    EXPECT_EQ(back.LayerColor(3), 0x0000FFu);
    EXPECT_EQ(back.LayerState(0), 7);
    EXPECT_EQ(back.LayerState(3), 6);
    EXPECT_EQ(back.NumberOfPoints(3, 1), 1u);
    EXPECT_EQ(back.TotalNumberOfPoints(), 1u);
}

TEST_F(PT3Run, EmptyDatasetWritesNoFile) {
    AddLayer(L"P", true);
    const CZulString path = Path("empty.pt3");
    EXPECT_EQ(Export(path), IE_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.pt3"));
}

// No layer has a point style, so the point has nowhere to go: a failure, not an empty
// success, and no file.
TEST_F(PT3Run, PointWithoutAnyPt3LayerFailsWith13) {
    CIELayer* lines = AddLayer(L"lines", false);
    AddPoint(L"1", 10, 20, 1, lines);
    EXPECT_EQ(Export(Path("none.pt3")), IE_ERROR_CANNOT_OPEN_FILE);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.pt3"));
}

TEST_F(PT3Run, CancelBetweenStepsWritesNoFile) {
    CIELayer* layer = AddLayer(L"P", true);
    AddPoint(L"1", 10, 20, 1, layer);
    g_IECancelRequested = 1;
    EXPECT_EQ(Export(Path("cancel.pt3")), IE_ERROR_CANCELED);
    EXPECT_FALSE(std::filesystem::exists(dir / "cancel.pt3"));
    EXPECT_EQ(Import(Path("cancel.pt3")), IE_ERROR_CANCELED);
}

TEST_F(PT3Run, ImportTwoLayersSecondHidden) {
    CPointFile file;
    file.CreateNewLayer(L"shown", 4, PTFILE_UNSET, nullptr, 1);
    file.CreateNewLayer(L"hidden", 2, PTFILE_UNSET, nullptr, 0);
    file.AddPoint(PTFILE_UNSET, L"kerb", CGeoPoint(100, 200, 5), 0, ptfile_Grid | ptfile_Attribute, 0, 0);
    file.AddPoint(42, L"", CGeoPoint(110, 210, 6), 1, ptfile_Grid | ptfile_Attribute, 0, 0);
    ptfile_Error error = ptfile_ErrorNone;
    ASSERT_EQ(file.Write(Path("two.pt3").GetString(), &error), 1);
    ASSERT_EQ(Import(Path("two.pt3")), IE_SUCCESS);
    CIELayers* layers = data->GetLayers();
    ASSERT_EQ(layers->GetLayerCount(), 2);
    EXPECT_TRUE(layers->GetLayer(0)->IsActive());
    EXPECT_TRUE(layers->GetLayer(0)->IsPlotted());
    EXPECT_FALSE(layers->GetLayer(1)->IsActive());
    EXPECT_FALSE(layers->GetLayer(1)->IsPlotted());
    IEColor colour = 0;
    ASSERT_TRUE(layers->GetLayer(0)->GetDrawProperties(IIEDrawProperties::DT_LINE)->GetColor(colour));
    EXPECT_EQ(colour, 0x00FF0000u);
    ASSERT_EQ(Dataset().GetObjectCount(), 2);
    const CIEPoint* first = dynamic_cast<const CIEPoint*>(Dataset().GetObject(0));
    const CIEPoint* second = dynamic_cast<const CIEPoint*>(Dataset().GetObject(1));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->GetName().IsEmpty());
    EXPECT_EQ(std::wstring(first->GetStation().GetDescription().GetString()), L"kerb");
    EXPECT_DOUBLE_EQ(first->GetStation().x, 100.0);
    EXPECT_DOUBLE_EQ(first->GetStation().y, 200.0);
    EXPECT_EQ(first->GetLayer(), layers->GetLayer(0));
    EXPECT_EQ(std::wstring(second->GetName().GetString()), L"42");
    EXPECT_EQ(second->GetLayer(), layers->GetLayer(1));
}

TEST_F(PT3Run, ImportFailures) {
    EXPECT_EQ(Import(Path("missing.pt3")), IE_ERROR_CANNOT_OPEN_FILE);
    zultest::WriteFileBytes(dir / "junk.pt3", std::string(400, 'x'));
    EXPECT_EQ(Import(Path("junk.pt3")), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(Dataset().GetObjectCount(), 0);
    // A sound header and layers but a damaged point chain: refused as a whole.
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    file.AddPoint(1, L"", CGeoPoint(1, 2, 3), 0, ptfile_Grid, 0, 0);
    ptfile_Error error = ptfile_ErrorNone;
    ASSERT_EQ(file.Write(Path("bad.pt3").GetString(), &error), 1);
    std::string bytes = zultest::ReadFileBytes(dir / "bad.pt3");
    bytes[298] = 2; // two points counted, one stored
    zultest::WriteFileBytes(dir / "bad.pt3", bytes);
    EXPECT_EQ(Import(Path("bad.pt3")), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(Dataset().GetObjectCount(), 0);
}

TEST_F(PT3Run, ExportThenImportKeepsPositionsAndDescriptions) {
    CIELayer* layer = AddLayer(L"P", true);
    AddPoint(L"7", 1000.5, 2000.25, 12.5, layer);
    const CZulString path = Path("round.pt3");
    ASSERT_EQ(Export(path), IE_SUCCESS);
    ASSERT_EQ(Import(path), IE_SUCCESS);
    ASSERT_EQ(Dataset().GetObjectCount(), 1);
    const CIEPoint* point = dynamic_cast<const CIEPoint*>(Dataset().GetObject(0));
    ASSERT_TRUE(point);
    EXPECT_EQ(std::wstring(point->GetName().GetString()), L"7");
    EXPECT_DOUBLE_EQ(point->GetStation().x, 1000.5);
    EXPECT_DOUBLE_EQ(point->GetStation().y, 2000.25);
    EXPECT_DOUBLE_EQ(point->GetStation().z, 12.5);
}

} // namespace

namespace {

TEST_F(PT3Run, LinesOnlyWritesTheLayersAndNoPoints) {
    CIELayer* layer = AddLayer(L"P", true);
    auto line = std::make_unique<CIEPolyLine>();
    line->SetLayer(layer);
    Dataset().AddObject(line.release());
    const CZulString path = Path("lines.pt3");
    ASSERT_EQ(Export(path), IE_SUCCESS);
    CPointFile back = ReadBack(path);
    EXPECT_EQ(back.NumberOfLayers(), 1);
    EXPECT_EQ(back.TotalNumberOfPoints(), 0u);
}

TEST_F(PT3Run, WgsPointsImportUnchanged) {
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    CGeoPoint point;
    point.SetWGS84({0.75, 0.25, 99.5});
    file.AddPoint(1, L"", point, 0, ptfile_WGS84 | ptfile_Attribute, 0, 0);
    ptfile_Error error = ptfile_ErrorNone;
    ASSERT_EQ(file.Write(Path("wgs.pt3").GetString(), &error), 1);
    ASSERT_EQ(Import(Path("wgs.pt3")), IE_SUCCESS);
    const CIEPoint* read = dynamic_cast<const CIEPoint*>(Dataset().GetObject(0));
    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(read->GetStation().x, 0.75);
    EXPECT_DOUBLE_EQ(read->GetStation().y, 0.25);
    EXPECT_DOUBLE_EQ(read->GetStation().z, 99.5);
}

} // namespace
