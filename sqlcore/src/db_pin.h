// What a statement needs to pin its connection again cheaply: a process-wide count of
// the events that can make a remembered pin stale (a connection closed, reopened or
// replaced, a registration dropped), and the keeper that holds a connection's memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct sqlite3;

extern std::atomic<uint64_t> g_dbPinEpoch __attribute__((visibility("hidden")));

inline uint64_t db_pin_epoch() { return g_dbPinEpoch.load(std::memory_order_acquire); }
// Called before the change becomes visible to other threads' engine calls.
inline void db_pin_epoch_bump() { g_dbPinEpoch.fetch_add(1, std::memory_order_acq_rel); }

// The keeper of a registered connection (empty when it is not registered).
std::shared_ptr<void> db_regist_keeper(sqlite3* db);
