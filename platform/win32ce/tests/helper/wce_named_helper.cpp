// A second process for the named-event tests: opens the event named in argv[1] as the
// single-copy check does and reports what it found in its exit code (bit 0: the event
// existed already, bit 1: it was signalled). With "set" as argv[2] it then signals it,
// with "reset" it resets it.
#include <cstring>
#include <string>

#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    zul_text::CZulString name = zul_text::FromUtf8(argv[1]);
    HANDLE e = CreateEvent(nullptr, TRUE, TRUE, name.c_str());
    if (!e) return 65;
    int code = GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
    if (WaitForSingleObject(e, 0) == WAIT_OBJECT_0) code |= 2;
    if (argc > 2 && std::strcmp(argv[2], "set") == 0) SetEvent(e);
    if (argc > 2 && std::strcmp(argv[2], "reset") == 0) EventModify(e, EVENT_RESET);
    CloseHandle(e);
    return code;
}
