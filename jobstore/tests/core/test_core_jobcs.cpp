// The job's coordinate systems end to end: chosen in the options, kept across close and
// reopen, following later option changes and a reload.
#include <gtest/gtest.h>

#include "baseutil/zul_process.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/JobProperties.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "jobstore/styles/DezDbxStyles.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace fs = std::filesystem;
using zul_text::CZulString;

namespace {
using zultest::W;

struct ErrorMessages {
    std::vector<std::wstring> errors;
    ErrorMessages() {
        zul_util::SetMessageAnswerProvider([this](zul_util::EMessageKind k, const wchar_t* t, unsigned) {
            if (k == zul_util::EMessageKind::Error) errors.emplace_back(t ? t : L"");
            return zul_util::ZUL_IDOK;
        });
    }
    ~ErrorMessages() { zul_util::SetMessageAnswerProvider(nullptr); }
};

// Grid coordinates on UTM zone 32 north over WGS84.
void SetUtm32Grid(CDezDbxProperties& props) {
    DezJobCoordSystem cs = props.getOptions().coordSystem;
    cs.datumName = L"WGS84";
    cs.projectionName = L"UTM32N";
    ASSERT_TRUE(props.setCoordSystem(cs, false));
    CoordDisplayOptions display = props.getOptions().coordDisplay;
    display.coordinateType = 4;
    display.b_279 = false;
    ASSERT_TRUE(props.setCoordDisplay(display));
}

void ExpectUtm32Grid(VeltraJob& job, const char* when) {
    zul::csx::CCs* current = job.getCurrentCs();
    ASSERT_NE(current, nullptr) << when;
    EXPECT_TRUE(current->IsGrid()) << when << " type " << current->GetType();
    EXPECT_EQ(current->GetGridSystemName(), CZulString(L"UTM32N")) << when;
    CZulString datum;
    EXPECT_TRUE(current->GetDatumName(datum)) << when;
    EXPECT_EQ(datum, CZulString(L"WGS84")) << when;
    ASSERT_NE(job.getWorkingSystem(), nullptr) << when;
    EXPECT_TRUE(job.getWorkingSystem()->IsGrid()) << when;
}
} // namespace

TEST(JobCoordSystems, AGridSystemSetInTheOptionsIsTheCurrentSystemAfterReopenAndReload) {
    const fs::path path = zultest::FreshDir() / "Bridge 3.vqr";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        ASSERT_NE(job.getCurrentCs(), nullptr);
        EXPECT_FALSE(job.getCurrentCs()->IsGrid()) << "a new job names no projection";
        SetUtm32Grid(*job.getProperties());
        // The change reaches the systems while the job stays open, and the snapshot follows.
        ExpectUtm32Grid(job, "after the change");
        ASSERT_NE(job.getOptionsSnapshot(), nullptr);
        EXPECT_EQ(job.getOptionsSnapshot()->coordSystem.projectionName, CZulString(L"UTM32N"));
        EXPECT_EQ(job.close(), 0);
    }
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    ExpectUtm32Grid(job, "after reopening");
    EXPECT_EQ(job.getDatasets()->getCurrentKind(), 4);

    // Another kind in the options: the current system is the datum's geographic one, the
    // working system stays on the grid.
    CoordDisplayOptions display = job.getProperties()->getOptions().coordDisplay;
    display.coordinateType = 0;
    ASSERT_TRUE(job.getProperties()->setCoordDisplay(display));
    ASSERT_NE(job.getCurrentCs(), nullptr);
    EXPECT_TRUE(job.getCurrentCs()->IsGeographic()) << job.getCurrentCs()->GetType();
    ASSERT_NE(job.getWorkingSystem(), nullptr);
    EXPECT_TRUE(job.getWorkingSystem()->IsGrid());
    display.coordinateType = 4;
    ASSERT_TRUE(job.getProperties()->setCoordDisplay(display));

    // A reload reads the systems again from the job file and the options.
    ASSERT_TRUE(job.getConnection()->execute_query(L"CREATE TABLE scratch(x)"));
    ASSERT_TRUE(job.beginTransaction());
    ASSERT_TRUE(job.getConnection()->execute_query(L"INSERT INTO scratch VALUES (1)"));
    ASSERT_TRUE(job.rollbackTransaction());
    ASSERT_TRUE(job.isReloadPending());
    ExpectUtm32Grid(job, "after a reload");
    EXPECT_EQ(job.getReloadCount(), 1);
    EXPECT_EQ(job.close(), 0);
}

TEST(JobCoordSystems, AJobWhoseGeoidFileIsMissingOpensReportsItAndKeepsTheName) {
    const fs::path path = zultest::FreshDir() / "Dam.vqr";
    const CZulString missing = L"\\Storage Card\\Geoids\\nowhere.gtx";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        SetUtm32Grid(*job.getProperties());
        DezJobGeoid geoid = job.getProperties()->getOptions().geoid;
        geoid.useGeoid = true;
        geoid.geoidName = L"Nowhere";
        geoid.geoidFile = missing;
        ASSERT_TRUE(job.getProperties()->setGeoid(geoid));
        EXPECT_EQ(job.close(), 0);
    }
    ErrorMessages messages;
    VeltraJob job;
    ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true));
    ASSERT_EQ(messages.errors.size(), 1u);
    EXPECT_NE(messages.errors[0].find(L"\"nowhere.gtx\""), std::wstring::npos) << messages.errors[0];
    const DezJobGeoid& geoid = job.getProperties()->getOptions().geoid;
    EXPECT_TRUE(geoid.useGeoid);
    EXPECT_EQ(geoid.geoidFile, missing);
    // The job works without geoid heights rather than with a geoid it does not have.
    ASSERT_NE(job.getCurrentCs(), nullptr);
    EXPECT_FALSE(job.getCurrentCs()->HasGeoid());
    EXPECT_EQ(job.close(), 0);
}

TEST(JobCoordSystems, AnOpticalStyleTheOptionsNameIsAddedOnceToTheStylesDatabase) {
    const fs::path path = zultest::FreshDir() / "Tunnel.vqr";
    const CZulString name = L"Tunnel setup east";
    {
        VeltraJob job;
        ASSERT_TRUE(job.open(W(path).c_str()));
        TsSurveyStylePara style = job.getProperties()->getOptions().ts;
        style.name = name;
        ASSERT_TRUE(job.getProperties()->setTsStylePara(style));
        EXPECT_EQ(job.close(), 0);
    }
    CDezDbxStyles* styles = CDezDbxStyles::instance();
    ASSERT_TRUE(styles && styles->isOpen);
    ASSERT_FALSE(styles->styleExists(name.c_str(), STYLE_OPTICAL));
    // The second open finds the style and must not add it again.
    for (int pass = 0; pass < 2; ++pass) {
        VeltraJob job;
        ASSERT_TRUE(job.checkVersionAndUpgrade(W(path).c_str(), false, true)) << pass;
        EXPECT_TRUE(styles->styleExists(name.c_str(), STYLE_OPTICAL)) << pass;
        TsSurveyStylePara stored;
        EXPECT_TRUE(styles->getStyle(stored, name.c_str())) << pass;
        EXPECT_EQ(stored.name, name);
        EXPECT_EQ(job.close(), 0);
    }
}
