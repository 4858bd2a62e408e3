// A stand-in for the surface library's comparison entry points. The exact comparison
// behaves as the test sets it; the cut/fill comparison writes fixed values. Both count
// their calls. Built a second time without the exact comparison.
#include <atomic>

namespace {
int g_compareResult = 1;
bool g_cancelDuringCompare = false;
int g_compareCalls = 0;
int g_cutFillCalls = 0;
} // namespace

extern "C" {

void CogoTestSurfaceSetup(int compareResult, int cancelDuringCompare) {
    g_compareResult = compareResult;
    g_cancelDuringCompare = cancelDuringCompare != 0;
    g_compareCalls = g_cutFillCalls = 0;
}

void CogoTestSurfaceCalls(int* compareCalls, int* cutFillCalls) {
    *compareCalls = g_compareCalls;
    *cutFillCalls = g_cutFillCalls;
}

#ifndef COGOTEST_CUTFILL_ONLY
// Like the real one it clears the flag when it starts and fails when cancelled.
int Drk_DTMCompare(void*, void*, double* below, double* above, double* area, double* area3D, bool, void*, void*,
                   std::atomic<int>* progress, std::atomic<bool>* cancel) {
    ++g_compareCalls;
    if (progress) progress->store(0);
    if (cancel) cancel->store(false);
    if (g_cancelDuringCompare && cancel) {
        cancel->store(true);
        return 0;
    }
    if (!g_compareResult) return 0;
    *below = 1.0, *above = 2.0, *area = 3.0, *area3D = 4.0;
    if (progress) progress->store(100);
    return 1;
}
#endif

int Drk_DTMCutFillCompare(void*, void*, double* cut, double* fill, double* area, double* area3D, void*) {
    ++g_cutFillCalls;
    *cut = 10.0, *fill = 20.0, *area = 30.0, *area3D = 40.0;
    return 1;
}
}
