// Job points into the export dataset, read back from the exchange data.
#include "provider_test_env.h"

#include "../../src/provider/PointExport.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/points/PointCache.h"
#include "xchglib/ieDefinitions/IEFormat.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"

using namespace provider_test;

namespace {

CIEFormat MakeFormat(uint64_t parameters) {
    GUID guid{};
    guid.Data1 = 0x1234;
    return CIEFormat(&guid, L"Test (*.txt)", 2, L"nowriter", L"noreader", L"Test", L".txt", L"Test (*.txt)|", 0, 0,
                     (uint64_t{1} << IEDT_POINTS) | (uint64_t{1} << IEDT_CODES), 0, 0, parameters);
}

class PointExportTest : public ProviderJobTest {
protected:
    // Points made by an import run, then an export run set up on the same job.
    void SetUp() override {
        ProviderJobTest::SetUp();
        settings.AddDataType(IEDT_POINTS);
        settings.AddDataType(IEDT_CODES);
        makeProvider();
        importDataset();
        CIEData* data = loader->GetData();
        auto* code = new CIECode(L"EP");
        code->SetCodeType(1);
        data->GetDataDictionary()->AddCode(code);
        CIEDataset& dataset = *data->GetCurrentDataset();
        const struct {
            const wchar_t* name;
            double z;
            unsigned status;
            const wchar_t* string;
        } points[] = {{L"A", 3.0, 0, L"1"}, {L"B", 999999.9, 0, L"1"}, {L"CP", 5.0, 0x20, nullptr},
                      {L"D", 6.0, 0, L"1"}};
        for (const auto& p : points) {
            CIEPoint* point = Point(p.name, 100.0, 200.0, p.z);
            point->GetStation().SetStatus(p.status);
            if (p.string) {
                auto* applied = new CIECodeData(code);
                applied->AddStringId(p.string);
                point->AddCode(applied);
            }
            dataset.AddObject(point);
        }
        ASSERT_EQ(impl().importIntoJob(), IE_SUCCESS);
        // Points added by this process do not reach the layer store's live cache yet: the
        // export reads the cache as the job's rows fill it again.
        job->getLayers()->getPointCache()->Clear();
        ASSERT_EQ(job->getLayers()->getPointCache()->GetCount(), 4);
        settings = TIESettings();
        settings.AddDataType(IEDT_POINTS);
        run.operationType = 0;
        run.pointsType = 0;
    }

    // An export run through the provider's run; no writer plug-in exists, so the writer's
    // result is -14 and the exported dataset stays in the exchange data to be read.
    CIEDataset* exportWith(uint64_t parameters) {
        format = std::make_unique<CIEFormat>(MakeFormat(parameters));
        provider.reset();
        loader = std::make_unique<CIEParsersLoader>();
        status = RecordingStatus();
        provider = std::make_unique<SOProvider>(job->getLayers()->getPointCache().get(), &run, nullptr, format.get(), loader.get());
        provider->setStatus(&status);
        provider->run(nullptr, &ui);
        CIEData* data = loader->GetData();
        return data && data->GetDatasetCount() ? data->GetDataset(0) : nullptr;
    }
    static const CIEPoint* Find(CIEDataset& dataset, const wchar_t* name) {
        return dynamic_cast<const CIEPoint*>(dataset.FindObject(name, IEOK_POINT));
    }
    std::unique_ptr<CIEFormat> format;
};

TEST_F(PointExportTest, PointsGoOutWithStatusPositionAndFlags) {
    CIEDataset* dataset = exportWith(0);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(dataset->GetObjectCount(), 4);
    EXPECT_EQ(status.messages, std::vector<std::string>({"Export Error!"}));
    EXPECT_EQ(provider->lastResult(), IE_ERROR_FORMAT_NOT_SUPPORTED);
    const CIEPoint* a = Find(*dataset, L"A");
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->GetStation().x, 100.0);
    EXPECT_DOUBLE_EQ(a->GetStation().y, 200.0);
    EXPECT_DOUBLE_EQ(a->GetStation().z, 3.0);
    EXPECT_TRUE(a->GetStation().IsHeightValid());
    EXPECT_EQ(a->GetStation().GetStatus(), 0x04u); // a design point: entered
    CDbx_SkName_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(L"A", 0));
    EXPECT_EQ(Narrow(a->GetStation().GetId()), std::to_string(cursor.GetRowId()));
    const CIEPoint* b = Find(*dataset, L"B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->GetStation().IsHeightValid());
    EXPECT_TRUE(b->GetStation().IsHorizontalValid());
    const CIEPoint* cp = Find(*dataset, L"CP");
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->GetStation().GetStatus(), 0x24u);
}

TEST_F(PointExportTest, PointsComeFromTheLayerStoresCacheWhateverCacheTheCallerGave) {
    format = std::make_unique<CIEFormat>(MakeFormat(0));
    loader = std::make_unique<CIEParsersLoader>();
    auto unfilled = Jox::CPointCache::Create();
    provider = std::make_unique<SOProvider>(unfilled.get(), &run, nullptr, format.get(), loader.get());
    provider->setStatus(&status);
    provider->run(nullptr, &ui);
    ASSERT_EQ(loader->GetData()->GetDatasetCount(), 1);
    EXPECT_EQ(loader->GetData()->GetDataset(0)->GetObjectCount(), 4);
}

TEST_F(PointExportTest, ControlPointsStayOutWhenTheLocalizationCarriesThem) {
    CIEDataset* dataset = exportWith(uint64_t{1} << IEFP_STORE_CONTROL_POINTS_IN_LOCALIZATION);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(Find(*dataset, L"CP"), nullptr);
    EXPECT_EQ(dataset->GetObjectCount(), 3);
}

TEST_F(PointExportTest, NameRangesSelectThePoints) {
    run.pointsRange = true;
    run.ptIDsRange = {L"A-B"};
    CIEDataset* dataset = exportWith(0);
    ASSERT_NE(dataset, nullptr);
    EXPECT_EQ(dataset->GetObjectCount(), 2);
    EXPECT_NE(Find(*dataset, L"A"), nullptr);
    EXPECT_NE(Find(*dataset, L"B"), nullptr);
}

TEST_F(PointExportTest, PointTypeFilter) {
    run.filterPointsTypes = true;
    run.usedPointsTypes = 1u << 2; // control points
    CIEDataset* dataset = exportWith(0);
    ASSERT_NE(dataset, nullptr);
    ASSERT_EQ(dataset->GetObjectCount(), 1);
    EXPECT_NE(Find(*dataset, L"CP"), nullptr);
}

TEST_F(PointExportTest, CodesWithLineMarkingAcrossThePoints) {
    settings.AddDataType(IEDT_CODES);
    run.codeDetail = 1;
    CIEDataset* dataset = exportWith((uint64_t{1} << IEFP_CUSTOM_CODE_STYLE_EXP));
    ASSERT_NE(dataset, nullptr);
    const CIEDataDictionary* dictionary = loader->GetData()->GetDataDictionary();
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->GetSize(), 1);
    EXPECT_EQ(status.messages, std::vector<std::string>({"Export Error!"}));
    // A, B and D carry EP with string 1, in that order: A begins the line, D ends it.
    const struct {
        const wchar_t* name;
        const char* control;
    } expected[] = {{L"A", "BEG_LINE"}, {L"B", ""}, {L"D", "END_LINE"}};
    for (const auto& e : expected) {
        const CIEPoint* point = Find(*dataset, e.name);
        ASSERT_NE(point, nullptr);
        ASSERT_EQ(point->GetCodeCount(), 1) << Narrow(e.name);
        EXPECT_EQ(Narrow(point->GetCode(0)->GetControlCode(0)), e.control) << Narrow(e.name);
        EXPECT_EQ(Narrow(point->GetCode(0)->GetStringId(0)), "1");
    }
    EXPECT_EQ(Find(*dataset, L"CP")->GetCodeCount(), 0);
}

TEST(PointExportRules, StationStatusFromPointTypes) {
    struct {
        std::uint32_t mask;
        unsigned status;
    } cases[] = {
        {1u << 1, 0x04},  {1u << 5, 0x08},  {1u << 7, 0x10},           {1u << 13, 0x48},
        {1u << 15, 0x88}, {1u << 2, 0x24},  {(1u << 16) | (1u << 14), 0x48}, {0, 0x04},
    };
    for (const auto& c : cases) EXPECT_EQ(StationStatusFromPointTypes(c.mask), c.status) << c.mask;
}

} // namespace
