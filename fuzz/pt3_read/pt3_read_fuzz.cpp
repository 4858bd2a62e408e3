// PT3 point files come from outside: every image goes through the reader, and one that
// reads is walked through its accessors and point list.
#include <cstddef>
#include <cstdint>

#include "tarvogeom/files/PointFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CPointFile file;
    ptfile_Error error = ptfile_ErrorNone;
    if (!file.ReadImage(data, size, &error)) return 0;
    for (uint16_t l = 0; l < file.NumberOfLayers(); ++l) {
        file.LayerName(l);
        file.LayerColor(l);
        file.MinEasting(l);
        for (uint32_t p = 0; p < file.NumberOfPoints(l, 1); ++p) {
            file.PointName(l, p);
            file.PointDescription(l, p);
            file.PointColor(l, p);
        }
    }
    CPtroster* list = file.SortedList();
    for (int i = 0; i < list->Count(); ++i) {
        list->Name(i);
        list->Layer(i);
        list->Easting(i);
    }
    file.PurgeDeletedPoints();
    return 0;
}
