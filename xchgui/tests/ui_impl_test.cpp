// The windowed user interface of runs: job list bookkeeping, the name adapter, the file
// dialog's choice and the screens reached by name.
#include "corekit/zul_edition.h"
#include "corekit/zul_loader.h"
#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/serializer/DezJobOptions.h"
#include "xchgui/IEUIImpl.h"
#include "xchgui_test_env.h"

namespace {

using zul_text::CZulString;

class UIImpl : public xguitest::ScreenTest {
protected:
    void TearDown() override {
        zul_xchgui::SetModulesLibraryName(nullptr);
        ::unsetenv("XGUI_COORDSYS_ANSWER");
        SetProductEdition(0, GetHostResources());
        ScreenTest::TearDown();
    }
    CWnd frame;
    bool MakeFrame() {
        return frame.CreateEx(0, L"STATIC", L"frame", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0) != FALSE;
    }
};

TEST_F(UIImpl, JobListsWithoutAJobOrWithoutADialog) {
    IEUIImpl ui(nullptr);
    TIEJobStruct options;
    // No job: the incoming result, nothing stored.
    EXPECT_EQ(ui.showJobSelList(options, TIEJobExportList::CODES, 4u), 4u);
    EXPECT_TRUE(options.selections.empty());

    options.openJob = VeltraJob::getJob();
    // The layout edition has no roads: no screen, one "Without Roads" entry, the result passes.
    SetProductEdition(2, GetHostResources());
    EXPECT_EQ(ui.showJobSelList(options, TIEJobExportList::ROADS, 2u), 2u);
    EXPECT_EQ(options.GetSelection(TIEJobExportList::ROADS), (std::vector<CZulString>{L"Without Roads"}));
    EXPECT_EQ(options.selections.size(), 1u);

    // The selection list screen is not there: the run is abandoned and no empty list is kept.
    SetProductEdition(0, GetHostResources());
    EXPECT_EQ(ui.showJobSelList(options, TIEJobExportList::CODES, 2u), 8u);
    EXPECT_EQ(options.selections.count(TIEJobExportList::CODES), 0u);
    // A list already chosen stays as it was.
    EXPECT_EQ(ui.showJobSelList(options, TIEJobExportList::ROADS, 2u), 8u);
    EXPECT_EQ(options.GetSelection(TIEJobExportList::ROADS), (std::vector<CZulString>{L"Without Roads"}));
}

TEST_F(UIImpl, TheNameAdapterAsksOnlyWhenItMust) {
    ASSERT_TRUE(MakeFrame());
    NameGenerationUIImpl windowless(nullptr);
    NameGenerationUIImpl windowed(frame.GetSafeHwnd());
    struct Case {
        NameGenerationUIImpl* adapter;
        int action;
        int expected;
    } const cases[] = {
        {&windowless, TNewObjectName::ACTION_YES, 0},
        {&windowless, TNewObjectName::ACTION_YES_TO_ALL, 0},
        {&windowed, TNewObjectName::ACTION_YES_TO_ALL, 1},
        {&windowed, TNewObjectName::ACTION_SKIP_ALL, 1},
        // The question itself cannot be shown yet: nothing is answered.
        {&windowed, TNewObjectName::ACTION_YES, 0},
    };
    for (const Case& c : cases) {
        TNewObjectName request(TNewObjectName::POINT, 0);
        request.action = c.action;
        request.name = L"P1";
        EXPECT_EQ(c.adapter->generate(request), c.expected) << c.action;
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.name, L"P1");
    }
    frame.DestroyWindow();
}

TEST_F(UIImpl, CopiesShareOneAdapter) {
    ASSERT_TRUE(MakeFrame());
    auto first = std::make_unique<IEUIImpl>(&frame);
    IEUIImpl second(nullptr);
    second = *first;
    IEUIImpl third(*first);
    EXPECT_EQ(second.nameAdapter(), first->nameAdapter());
    EXPECT_EQ(third.nameAdapter(), first->nameAdapter());
    // The adapter outlives the copy that made it.
    const std::weak_ptr<NameGenerationUIImpl> adapter = second.nameAdapter();
    first.reset();
    EXPECT_FALSE(adapter.expired());
    EXPECT_EQ(second.getWindowHandle(), frame.GetSafeHwnd());
    EXPECT_EQ(second.namesGenerator()->getWindowHandle(), frame.GetSafeHwnd());
    frame.DestroyWindow();
}

TEST_F(UIImpl, LoadedByNameItWorksForTheCallersWindow) {
    ASSERT_TRUE(MakeFrame());
    using CreateFn = std::shared_ptr<IIEUserInterface>(CWnd*);
    zul_util::ZulModule module = nullptr;
    CreateFn* create = nullptr;
    ASSERT_TRUE(LoadExplicitFunction(module, create, L"IECreateUIExplicitLoading", L"xchgui.dll"));
    {
        std::shared_ptr<IIEUserInterface> ui = create(&frame);
        ASSERT_TRUE(ui);
        EXPECT_EQ(ui->getWindowHandle(), frame.GetSafeHwnd());
        EXPECT_NE(dynamic_cast<IEUIImpl*>(ui.get()), nullptr);
        // Without the file-exchange service there is nothing to choose: the step is passed.
        std::vector<unsigned> sites;
        EXPECT_EQ(ui->showQuilmarExportWizard(sites), 2u);
        CZulString path;
        bool flag = false;
        EXPECT_FALSE(ui->selectJob(path, flag, true));
    }
    if (module) zul_util::FreeLibraryHandle(module);
    frame.DestroyWindow();
}

TEST_F(UIImpl, TheCoordinateSystemScreenAnswersOrTheRunStops) {
    IEUIImpl ui(nullptr);
    VeltraJob* job = VeltraJob::getJob();
    DezJobOptions options;
    zul_xchgui::SetModulesLibraryName(L"xguinosuchlib.dll");
    EXPECT_EQ(ui.selectCoordSys(true, *job, options), 0u);
    zul_xchgui::SetModulesLibraryName(L"xguidoubles.dll");
    ::setenv("XGUI_COORDSYS_ANSWER", "4", 1);
    EXPECT_EQ(ui.selectCoordSys(true, *job, options), 4u);
}

TEST_F(UIImpl, TheFileDialogsChoiceGetsTheFormatsExtension) {
    constexpr int kTemplate = 13642, kName = 20085;
    const CIEFormat* format = CIEFormatsData::GetInstance()->GetFormatByGUID(xguitest::kFirstFormat);
    ASSERT_NE(format, nullptr);
    const CZulString folder = zultest::W(root) + L"/";
    struct Case {
        const wchar_t* typed;
        const wchar_t* expected;
    } const cases[] = {
        {L"site", L"site.pt1"},
        {L"site.v2", L"site.v2"},
    };
    for (const Case& c : cases) {
        IEUIImpl ui(nullptr);
        TIECommonDefinitions definitions;
        CZulString chosenFolder = folder;
        zul_uitest::CUiScript s;
        s.ExpectDialog(kTemplate).SetText(kName, c.typed);
        s.Check("OK", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDOK, 0) != FALSE; });
        zul_uitest::CUiRun r(std::move(s));
        EXPECT_EQ(ui.selectFile(definitions, false, *format, chosenFolder, folder, false), 2u);
        EXPECT_TRUE(r.Finish());
        EXPECT_EQ(definitions.fileName, folder + c.expected);
        EXPECT_EQ(chosenFolder, folder);
    }
    // Cancelled: back, nothing chosen.
    IEUIImpl ui(nullptr);
    TIECommonDefinitions definitions;
    CZulString chosenFolder = folder;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kTemplate).Tap(IDCANCEL);
    zul_uitest::CUiRun r(std::move(s));
    EXPECT_EQ(ui.selectFile(definitions, true, *format, chosenFolder, folder, true), 1u);
    EXPECT_TRUE(r.Finish());
    EXPECT_TRUE(definitions.fileName.IsEmpty());
}

} // namespace
