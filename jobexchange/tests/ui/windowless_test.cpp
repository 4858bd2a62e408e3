#include "baseutil/zul_process.h"
#include "jobexchange/IECommonDefinitions.h"
#include "jobexchange/IEJobStruct.h"
#include "jobexchange/IEUserInterface.h"
#include "jx_test_env.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(ProgressConsole, BarSpreadsNineMarksOverTheSteps) {
    IEProgressConsole console;
    CaptureStdout();
    console.setRange(4);
    EXPECT_EQ(GetCapturedStdout(), "---------- [Initialization]");
    EXPECT_DOUBLE_EQ(console.scale(), 2.25);
    console.setText(L"Reading");
    const char* const bars[] = {"+++-------", "+++++-----", "+++++++---", "+++++++++-"};
    for (int i = 1; i <= 4; ++i) {
        CaptureStdout();
        console.setPosition(i);
        EXPECT_EQ(GetCapturedStdout(), std::string("\r") + bars[i - 1] + " [state: Reading]") << i;
    }
    EXPECT_EQ(console.bar(), "+++++++++-");
    // A position beyond the bar changes and prints nothing.
    CaptureStdout();
    console.setPosition(6);
    EXPECT_EQ(GetCapturedStdout(), "");
}

TEST(ProgressConsole, RangeZeroActsAsOneAndPositionZeroEmptiesTheBar) {
    IEProgressConsole console;
    CaptureStdout();
    console.setRange(0);
    console.setPosition(1);
    EXPECT_EQ(GetCapturedStdout(), "---------- [Initialization]\r+++++++++- [state: ]");
    CaptureStdout();
    console.setPosition(0);
    console.setPosition(1);
    console.setRange(-1);
    console.setPosition(-2);
    EXPECT_EQ(GetCapturedStdout(), "");
    EXPECT_EQ(console.bar(), "");
}

TEST(ProgressConsole, StatusOperationsReachTheConsole) {
    IEProgressConsole console;
    IStatus& status = console;
    CaptureStdout();
    status.setStepCount(1);
    status.setStateText(L"Importing Points...");
    status.setPosition(1);
    status.addMessage(L"3 points imported.");
    EXPECT_EQ(GetCapturedStdout(),
              "---------- [Initialization]\r+++++++++- [state: Importing Points...]\n3 points imported.\n");
    EXPECT_FALSE(status.isWindowed());
}

// Actions that record how the status ran them.
class RecordingActions : public IIEActions {
public:
    void run(std::shared_ptr<IIEMessageSink> sink, IIEProviderUI* ui) override {
        ++runs;
        hadSink = sink != nullptr;
        names = ui ? ui->namesGenerator() : nullptr;
    }
    int exportFinished(std::uintptr_t, std::intptr_t lParam) override { return static_cast<int>(lParam); }
    int importFinished(std::uintptr_t, std::intptr_t lParam) override { return static_cast<int>(lParam); }
    void cancelRequested(bool&, bool&) override {}
    void setStatus(IStatus*) override {}
    int runs = 0;
    bool hadSink = true;
    IIEObjectNames* names = nullptr;
};

TEST(StatusNoUI, ShowRunsTheActionsAtOnceWithoutASink) {
    IEStatusNoUI status;
    EXPECT_EQ(status.getResult(), IE_ERROR_CANCELED);
    status.show(); // without actions nothing happens
    RecordingActions actions;
    status.setActions(&actions);
    status.show();
    EXPECT_EQ(actions.runs, 1);
    EXPECT_FALSE(actions.hadSink);
    ASSERT_NE(actions.names, nullptr);
    EXPECT_EQ(actions.names->getWindowHandle(), nullptr);
    // Actions that are no provider report no result of their own.
    EXPECT_EQ(status.getResult(), IE_ERROR_CANCELED);
}

TEST(NoUI, ScreensAnswerCancelAndChangeNothing) {
    IENoUI ui;
    TIEJobStruct options;
    options.pointsType = 2;
    TIECommonDefinitions definitions;
    definitions.fileName = L"keep.txt";
    EXPECT_EQ(ui.fileNew(options, definitions, L"other.txt"), IE_NAV_CANCEL);
    EXPECT_EQ(ui.exportSelection(options, definitions), IE_NAV_CANCEL);
    EXPECT_EQ(ui.selectUnits(options, definitions), IE_NAV_CANCEL);
    EXPECT_EQ(ui.showJobSelList(options, TIEJobExportList::ROADS, IE_NAV_NEXT), IE_NAV_CANCEL);
    EXPECT_EQ(ui.latLonType(definitions, true, true), IE_NAV_CANCEL);
    EXPECT_EQ(definitions.fileName, L"keep.txt");
    EXPECT_EQ(options.pointsType, 2);
    CZulString path = L"job.vqr";
    bool flag = false;
    EXPECT_FALSE(ui.selectJob(path, flag, true));
    EXPECT_EQ(path, L"job.vqr");
    EXPECT_EQ(ui.createProgress(nullptr, true), nullptr);
    EXPECT_EQ(ui.getWindowHandle(), nullptr);
    EXPECT_EQ(ui.namesGenerator(), ui.namesGenerator());
}

TEST(OverwriteQuestion, SubjectFillsThePlaceholderOnly) {
    std::wstring asked;
    zul_util::SetMessageAnswerProvider([&](zul_util::EMessageKind, const wchar_t* text, unsigned) {
        asked = text;
        return zul_util::ZUL_IDYES;
    });
    IEOverwriteQuestionBox withSubject(L"Replace {1}?");
    EXPECT_EQ(withSubject.ask(nullptr, L"/data/a.txt"), zul_util::ZUL_IDYES);
    EXPECT_EQ(asked, L"Replace /data/a.txt?");
    std::unique_ptr<IIEOverwriteQuestion> copy(IEOverwriteQuestionBox(L"File already exists. Overwrite?").clone());
    copy->ask(nullptr, L"/data/a.txt");
    EXPECT_EQ(asked, L"File already exists. Overwrite?");
    zul_util::SetMessageAnswerProvider({});
}

} // namespace
