// wcerender: renders a named screen to a PNG file, so a person can look at every screen.
//
//   wcerender [--profile NAME] [--library NAME]... --list
//   wcerender [--profile NAME] [--library NAME]... SCREEN OUTPUT.png
//
// A screen library given with --library is loaded from the program folder and its entry point
// "WceRegisterScreens" (void, no arguments) registers its screens with WceRegisterScreen.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "baseutil/zul_library.h"
#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"

namespace {

std::wstring Wide(const char* s) { return zul_text::FromUtf8(s).c_str(); }
std::string Narrow(const wchar_t* s) { return zul_text::ToUtf8(zul_text::CZulString(s)).str(); }

int Usage() {
    std::fprintf(stderr,
                 "usage: wcerender [--profile NAME] [--library NAME]... --list\n"
                 "       wcerender [--profile NAME] [--library NAME]... SCREEN OUTPUT.png\n");
    return 2;
}

// Runs the screen's messages until nothing is left to paint (at most a few seconds).
void Settle() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    MSG m;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!(GetQueueStatus(QS_ALLINPUT) & QS_ALLINPUT)) break;
            continue;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

} // namespace

int main(int argc, char** argv) {
    bool list = false;
    std::vector<std::string> plain;
    std::vector<zul_util::ZulModule> libraries;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--list") {
            list = true;
        } else if (a == "--profile" && i + 1 < argc) {
            if (!WceSelectDisplayProfileByName(Wide(argv[++i]).c_str())) {
                std::fprintf(stderr, "wcerender: unknown display profile %s\n", argv[i]);
                return 2;
            }
        } else if (a == "--library" && i + 1 < argc) {
            std::wstring name = Wide(argv[++i]);
            zul_util::ZulModule module = zul_util::LoadLibraryHandle(name.c_str());
            auto proc = module ? zul_util::GetLibraryProc(module, "WceRegisterScreens", name.c_str()) : nullptr;
            if (!proc) {
                std::fprintf(stderr, "wcerender: %s has no screens to offer\n", argv[i]);
                return 1;
            }
            reinterpret_cast<void (*)()>(proc)();
            libraries.push_back(module);
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            plain.push_back(a);
        }
    }
    WceRegisterSampleScreens();
    if (list) {
        for (size_t i = 0; i < WceCountScreens(); ++i) std::printf("%s\n", Narrow(WceScreenName(i)).c_str());
        return 0;
    }
    if (plain.size() != 2) return Usage();
    HWND screen = WceCreateScreen(Wide(plain[0].c_str()).c_str());
    if (!screen) {
        std::fprintf(stderr, "wcerender: no screen named %s (--list shows them)\n", plain[0].c_str());
        return 1;
    }
    Settle();
    if (!RenderToPng(screen, Wide(plain[1].c_str()).c_str())) {
        std::fprintf(stderr, "wcerender: cannot write %s\n", plain[1].c_str());
        DestroyWindow(screen);
        return 1;
    }
    DestroyWindow(screen);
    return 0;
}
