#include "corekit/zul_openjob.h"

#include <atomic>
#include <mutex>

namespace {
struct TIdPair {
    std::mutex lock;
    int a = 0;
    int b = 0;
    bool valid = false;
};
TIdPair& IdPair() {
    static TIdPair pair;
    return pair;
}
std::atomic<int> g_currentUnits{0};
} // namespace

int SetOpenJobIdPair(int a, int b) {
    TIdPair& pair = IdPair();
    std::lock_guard<std::mutex> guard(pair.lock);
    pair.a = a;
    pair.b = b;
    pair.valid = a >= 1 && b >= 1;
    return a;
}

bool GetOpenJobIdPair(int& a, int& b) {
    TIdPair& pair = IdPair();
    std::lock_guard<std::mutex> guard(pair.lock);
    a = pair.a;
    b = pair.b;
    return pair.valid;
}

void SetCurrentUnits(int firstUnitsValue) { g_currentUnits = firstUnitsValue; }
int GetCurrentUnits() { return g_currentUnits; }
