// What the codes take from the current survey style.
#pragma once

namespace zul_codes {
// The style's code kind: 2 makes new codes line codes, 3 area codes, anything else point codes.
int CurrentStyleCodeKind();
// The style's two flag bytes after its name, both set; false in a default style.
bool CurrentStyleHasBothCodeFlags();
} // namespace zul_codes
