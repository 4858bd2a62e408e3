#include "baseutil/zul_paths.h"
#include "jobexchange/IEUserInterface.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jx_job_env.h"

namespace {

using zul_text::CZulString;

// A job file in the jobs folder, made and closed again.
CZulString MakeJobInJobsFolder(const wchar_t* name) {
    CZulString folder;
    GetJobsFolder(folder);
    zul_util::CreateDirectory(folder);
    const CZulString path = folder + L"/" + name + L".vqr";
    VeltraJob* job = VeltraJob::instance();
    EXPECT_TRUE(job->open(path.c_str()));
    job->close();
    return path;
}

class EntryPointsTest : public FreshFoldersTest {
protected:
    void TearDown() override {
        if (VeltraJob* job = VeltraJob::existingInstance(); job && job->isOpen()) job->close();
    }
};

// The job text names a job in the jobs folder unless it is a path to a job file.
TEST_F(EntryPointsTest, JobTextsNameTheirJobFile) {
    const CZulString made = MakeJobInJobsFolder(L"Site 12");
    CZulString error;
    // The job opens; the unknown format then stops the run.
    EXPECT_EQ(IEFileWithoutInitialSelection(error, L"Site 12", L"/tmp/none.txt", L"{00000000-0000-0000-0000-000000000000}",
                                            IE_OP_IMPORT, false, 3, false, nullptr, false),
              IE_RC_CANNOT_OPEN);
    EXPECT_EQ(error, L"The import/export library can't be found!");
    CZulString opened;
    EXPECT_EQ(VeltraJob::instance()->getJobPath(opened), made);
    VeltraJob::instance()->close();

    const CZulString upper = zultest::W(root / "Other.VQR");
    EXPECT_EQ(IEFileWithoutInitialSelection(error, upper, L"/tmp/none.txt", L"{00000000-0000-0000-0000-000000000000}",
                                            IE_OP_IMPORT, false, 3, false, nullptr, false),
              IE_RC_CANNOT_OPEN);
    EXPECT_EQ(error, L"The job [" + upper + L"] can't be opened!");

    CZulString jobs;
    GetJobsFolder(jobs);
    EXPECT_EQ(IEJobPathFromText(L"Site 12"), jobs + L"/Site 12.vqr");
    EXPECT_EQ(IEJobPathFromText(L".vqr"), jobs + L"/.vqr.vqr"); // four characters are always a name
    EXPECT_EQ(IEJobPathFromText(L"/data/a.Vqr"), L"/data/a.Vqr");
    EXPECT_EQ(IEFileWithoutInitialSelection4Java(), 5);
}

TEST_F(EntryPointsTest, ExchangeFilesLieInsideTheExchangeFolder) {
    CZulString folder;
    GetIEFilesFolder(folder);
    EXPECT_EQ(IEFixedExchangeFile(IE_OP_EXPORT_CIVIL3D), folder + L"/ExchangeWithCivil3D.xml");
    EXPECT_EQ(IEFixedExchangeFile(IE_OP_EXPORT_MAP), folder + L"/ExchangeWithCivil3D.dwg");
    EXPECT_EQ(IEFixedExchangeFile(IE_OP_IMPORT_MAP), folder + L"/ExchangeWithCivil3D.dwg");
}

TEST(EntryNames, NamesFromOutsideBecomeSafeBaseNames) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Report 1", L"Report 1"}, {L"../../etc/passwd", L"passwd"}, {L"..", L"_"},
        {L"a\\b:c", L"b_c"},         {L"", L"_"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(IESafeBaseName(name), expected) << std::wstring(name);
}

TEST_F(EntryPointsTest, WindowlessWizardCancelsAndStoresTheSettings) {
    MakeJobInJobsFolder(L"Open");
    IENoUI ui;
    int dialogResult = 0;
    EIEResult result = IE_SUCCESS;
    EXPECT_TRUE(IEFile(&ui, IE_OP_EXPORT, dialogResult, nullptr, L"", result));
    EXPECT_EQ(dialogResult, IE_NAV_CANCEL);
    EXPECT_EQ(result, IE_ERROR_NO_OBJECTS);
    EXPECT_TRUE(zul_util::FileExists(SettingsPath()));
    EXPECT_EQ(Value(ReadSettings(), L"IE_PERMANENT_COMMON_SETTINGS", L"UseHAVASD"), L"1");
}

// Back from the first page leaves the wizard backwards without a run.
TEST_F(EntryPointsTest, BackOnTheFirstPageLeavesTheWizard) {
    class BackUI : public IENoUI {
    public:
        unsigned fileNew(TIEJobStruct&, TIECommonDefinitions&, const CZulString&) override { return IE_NAV_BACK; }
    } ui;
    int dialogResult = 0;
    EIEResult result = IE_SUCCESS;
    EXPECT_TRUE(IEFile(&ui, IE_OP_IMPORT, dialogResult, nullptr, L"", result));
    EXPECT_EQ(dialogResult, IE_NAV_BACK);
    EXPECT_EQ(result, IE_ERROR_NO_OBJECTS);
}

TEST_F(EntryPointsTest, UnitsPageOnlyWhenAsked) {
    IENoUI ui;
    TIEJobStruct options;
    TIECommonDefinitions definitions;
    definitions.runSettings.distUnits = 1;
    definitions.runSettings.angleUnits = 1;
    EXPECT_EQ(IEShowUnitsSelectionDlg(definitions, options, &ui, IE_NAV_BACK), IE_NAV_BACK);
    EXPECT_EQ(definitions.runSettings.distUnits, 26);
    EXPECT_EQ(definitions.runSettings.angleUnits, 5);
    options.askUnits = true;
    EXPECT_EQ(IEShowUnitsSelectionDlg(definitions, options, &ui, IE_NAV_NEXT), IE_NAV_CANCEL);
}

} // namespace
