// The JPEG library as its callers load it by name ("jpegcodec.dll"): the two entry points
// below make and destroy the decoder object.
#pragma once

#include "win32ce/wce_types.h"

class IJpegInterface {
public:
    // Reads the file; false (and the picture loaded before kept) when it is no readable JPEG.
    virtual bool LoadFile(const wchar_t* path) = 0;
    // Size of the loaded picture; 0 when none is loaded.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The loaded picture at 1/`scale` (1, 2, 4 or 8; each side taken to the next whole
    // pixel) as a new 32-bit bitmap that the caller deletes; null for any other scale, when
    // nothing is loaded or the bitmap would be larger than `maxWidth` x `maxHeight`.
    virtual HBITMAP Decode(int scale, int maxWidth, int maxHeight) = 0;
    // Objects of the library go back through its destroy entry, never through delete here.
    virtual ~IJpegInterface() = default;
};

extern "C" {
using CreateJpegInterfaceFn = IJpegInterface* (*)();
using DestroyJpegInterfaceFn = void (*)(IJpegInterface*);
}
constexpr const char* kCreateJpegInterfaceEntry = "Create_JpegInterface_ExplicitLoading";
constexpr const char* kDestroyJpegInterfaceEntry = "Destroy_JpegInterface_ExplicitLoading";
