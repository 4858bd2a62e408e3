// Process-wide ids for pinned job database handles and for MD5 digests fed in pieces.
#pragma once

#include "baseutil/zul_string.h"

namespace SQLite {
class CDbConnection;
}
class VeltraJob;

// 0 for a null connection or a failed pin; ids start at 1 and are never reused.
int PinDbHandle(SQLite::CDbConnection* connection);
int PinJobDbHandle(VeltraJob* job);
// True (and the id set to 0) when the id was pinned.
bool UnpinDbHandle(int& id);
// Number of handles pinned right now.
int CountPinnedDbHandles();

// An open MD5 digest; 0 when it could not be made.
int BeginDigest();
// False for null data, a length of 0 or an unknown id.
bool UpdateDigest(int& id, const void* data, int& length);
// 32 lowercase hex digits; empty for an unknown id or a failed final step.
// With `remove` the digest is ended after a successful final step.
zul_text::CZulString& FinishDigest(zul_text::CZulString& out, int& id, bool remove);
void EndDigest(int& id);
int CountOpenDigests();
