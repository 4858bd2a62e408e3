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
