// The sound table and playing sounds by number, with the tone fallback of the controllers
// that have no wave output.
#include <atomic>
#include <mutex>
#include <vector>

#include "baseutil/zul_library.h"
#include "baseutil/zul_paths.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "uikit/sounds.h"
#include "uikit_private.h"

namespace {
std::atomic<bool> g_clicks{true};

// Built once by whichever thread asks first; read-only afterwards.
const std::vector<zul_text::CZulString>& Table() {
    static const std::vector<zul_text::CZulString> table = [] {
        static const wchar_t* const kFiles[] = {
            L"alarm.wav",  L"connected.wav", L"epochaccepted.wav", L"sideshot.wav", L"CalcComplete.wav", L"popup.wav",
            L"buzz.wav",   L"fix.wav",       L"float.wav",         L"measure.wav",  L"camera.wav",       L"click.wav",
            L"notify.wav", L"error.wav",     L"Beep.wav",          L"Above.wav",    L"InTol.wav",        L"Below.wav"};
        std::vector<zul_text::CZulString> t(ZUL_SOUND_COUNT);
        zul_text::CZulString folder;
        GetSoundsFolder(folder);
        for (int i = 0; i < 18; ++i) t[i] = folder + L"/" + kFiles[i];
        t[18] = L"/Windows/TsBz1.wav";
        t[19] = L"/Windows/Windmax.wav";
        t[20] = L"/Windows/default.wav";
        t[21] = L"/Windows/empty.wav";
        return t;
    }();
    return table;
}

bool HasWaveOutput() {
    static const bool waveApi = zul_util::FileExists(L"/Windows/waveapi.dll");
    static const bool waveDev = zul_util::FileExists(L"/Windows/WaveDev.dll");
    return waveApi && waveDev;
}

int PlayTone(int id) {
    using PlayToneFn = int(int, int, int);
    zul_util::ZulModule module = nullptr;
    PlayToneFn* fn = nullptr;
    if (!zul_util::GetLibraryFunction(module, fn, L"PlayTone", L"/Windows/beep.dll")) return 0;
    int r = id == 0 ? fn(200, 50, 500) : id == 1 ? fn(1000, 50, 500) : fn(1500, 50, 100);
    zul_util::FreeLibraryHandle(module);
    return r;
}
} // namespace

const zul_text::CZulString& GetSoundFile(int id) {
    static const zul_text::CZulString none;
    if (id < 0 || id >= ZUL_SOUND_COUNT) {
        zul_AssertFailed("Sounds", __LINE__);
        return none;
    }
    return Table()[static_cast<size_t>(id)];
}

int PlaySoundById(int id) {
    if (id == ZUL_SOUND_NONE) return 0;
    if (!HasControllerPlatformLibrary() || HasWaveOutput()) {
        const zul_text::CZulString& file = GetSoundFile(id);
        if (file.IsEmpty()) return 0;
        return sndPlaySound(file.c_str(), SND_ASYNC);
    }
    return PlayTone(id);
}

void PlayClickSound() {
    if (g_clicks.load()) PlaySoundById(11);
}

bool SetKeyClicks(bool on) {
    g_clicks.store(on);
    return on;
}
