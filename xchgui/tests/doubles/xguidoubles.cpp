// Stand-ins for the screens the exchange wizard looks up by name: the coordinate-system
// screen answers the page code in XGUI_COORDSYS_ANSWER (2 when unset); the upload screen
// copies the job it is given to XGUI_UPLOAD_COPY and lists the files beside it
// (XGUI_UPLOAD_COPY + ".files", one UTF-8 line each).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "win32ce/wce_types.h"

class VeltraJob;
class DezJobOptions;

extern "C" __attribute__((visibility("default"))) unsigned ShowCoordSysSelIE_Explicit(HWND, bool, VeltraJob*,
                                                                                       DezJobOptions*, bool) {
    const char* answer = std::getenv("XGUI_COORDSYS_ANSWER");
    return answer ? static_cast<unsigned>(std::atoi(answer)) : 2u;
}

extern "C" __attribute__((visibility("default"))) int ShowNimbrelVLXExport_ExplicitLoading(
    HWND, const zul_text::CZulString& jobPath, const zul_list<zul_text::CZulString>& files) {
    const char* copy = std::getenv("XGUI_UPLOAD_COPY");
    if (!copy) return 0;
    std::error_code error;
    std::filesystem::copy_file(zul_text::ToUtf8(jobPath).str(), copy, std::filesystem::copy_options::overwrite_existing,
                               error);
    std::ofstream list(std::string(copy) + ".files");
    for (const zul_text::CZulString& file : files) list << zul_text::ToUtf8(file).str() << "\n";
    return 1;
}
