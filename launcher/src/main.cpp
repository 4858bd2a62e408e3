#include <vector>

#include "LauncherApp.h"
#include "ProgramLog.h"

int main(int argc, char** argv) {
    std::vector<zul_text::CZulString> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(zul_text::FromUtf8(argv[i]));
    int status = 0;
    {
        static CLauncherApp app;
        app.SetArguments(std::move(arguments));
        InstallLauncherSplashHost();
        // All the work happens here; it never runs a message loop.
        app.InitInstance();
        status = app.IsSecondCopy() ? 0 : 0;
    }
    CloseProgramLog();
    return status;
}
