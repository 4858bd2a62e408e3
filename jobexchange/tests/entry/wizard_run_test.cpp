// The interactive entry point driven by a scripted user interface up to a run.
#include "baseutil/zul_paths.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jx_fake_formats.h"
#include "jx_job_env.h"

namespace {

using zul_text::CZulString;

// Picks the fake format for points on the first page and shows its progress without a window.
class ScriptedUI : public IENoUI {
public:
    unsigned fileNew(TIEJobStruct&, TIECommonDefinitions& definitions, const CZulString&) override {
        ++pages;
        definitions.formatIndex = CIEFormatsData::GetInstance()->FindFormatIndexByGUID(jxfake::kPointLinesFormat);
        definitions.dataType = IEDT_POINTS;
        definitions.runSettings.AddDataType(IEDT_POINTS);
        return IE_NAV_NEXT;
    }
    std::shared_ptr<IStatus> createProgress(IIEActions*, bool) override {
        status = std::make_shared<IEStatusNoUI>();
        return status;
    }
    int pages = 0;
    std::shared_ptr<IEStatusNoUI> status;
};

class WizardRunTest : public OpenJobTest {
protected:
    static void SetUpTestSuite() { jxfake::RegisterPointLinesFormat(); }
};

// A warning of the reader does not stop the import: the points are in and the warning is
// the run's result.
TEST_F(WizardRunTest, ImportGoesOnAfterAReaderWarning) {
    zultest::WriteFileBytes(root / "survey.pts", "A,1,2,3\n#warn\nB,4,5,6\n");
    ScriptedUI ui;
    int dialogResult = 0;
    EIEResult result = IE_ERROR_UNDEFINED;
    ASSERT_TRUE(IEFile(&ui, IE_OP_IMPORT, dialogResult, nullptr, zultest::W(root / "survey.pts"), result));
    EXPECT_EQ(ui.pages, 1);
    EXPECT_EQ(dialogResult, IE_NAV_FINISH);
    EXPECT_EQ(result, IE_WARN_RECORD_FORMAT);
    ASSERT_TRUE(ui.status);
    EXPECT_EQ(ui.status->getResult(), IE_WARN_RECORD_FORMAT);
    EXPECT_TRUE(hasPoint(L"A"));
    EXPECT_TRUE(hasPoint(L"B"));
    // The run's choices are kept for the next one.
    TIECommonDefinitions stored;
    ASSERT_TRUE(stored.LoadPermanentSettings());
    EXPECT_EQ(stored.formatIndex, CIEFormatsData::GetInstance()->FindFormatIndexByGUID(jxfake::kPointLinesFormat));
}

} // namespace

namespace {

// Records the format the first page is shown with, then cancels.
class FormatSeeingUI : public IENoUI {
public:
    unsigned fileNew(TIEJobStruct&, TIECommonDefinitions& definitions, const CZulString&) override {
        formatIndex = definitions.formatIndex;
        return IE_NAV_CANCEL;
    }
    int formatIndex = -2;
};

TEST_F(WizardRunTest, TheFirstPageSeesThePresetFormat) {
    struct Case {
        EIEOperationType operation;
        const wchar_t* guid;
        const wchar_t* expectedGuid; // null: the first format of the table
    } const cases[] = {
        {IE_OP_IMPORT, jxfake::kPointLinesFormat, jxfake::kPointLinesFormat},
        {IE_OP_IMPORT, L"{00000000-0000-0000-0000-0000000000AB}", nullptr},
        {IE_OP_EXPORT_CIVIL3D, jxfake::kPointLinesFormat, L"{3F1A4B66-C474-4eed-B50B-7031DACB588C}"},
        {IE_OP_IMPORT_MACHINE_PROJECT, nullptr, L"{5C0F26B9-5629-4b55-91A5-0005254A32FA}"},
    };
    for (const Case& c : cases) {
        FormatSeeingUI ui;
        int dialogResult = 0;
        EIEResult result = IE_SUCCESS;
        const wchar_t* guid = c.guid;
        ASSERT_TRUE(IEFile(&ui, c.operation, dialogResult, guid ? &guid : nullptr, L"", result));
        EXPECT_EQ(dialogResult, IE_NAV_CANCEL);
        const int expected =
            c.expectedGuid ? CIEFormatsData::GetInstance()->FindFormatIndexByGUID(c.expectedGuid) : 0;
        EXPECT_EQ(ui.formatIndex, expected) << c.operation;
    }
}

} // namespace
