// JPEG decoding over libjpeg-turbo. The file is kept compressed in memory and decoded at
// the asked scale on demand, so a picture is read from disk once however often it is drawn.
#include "jpegcodec/jpeg_interface.h"

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <new>
#include <iterator>
#include <vector>

#include <jpeglib.h>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"
#include "baseutil/zul_trace.h"
#include "win32ce/win32ce.h"

namespace {

struct ErrorTrap {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void OnError(j_common_ptr info) {
    auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
    std::longjmp(trap->jump, 1);
}
void OnMessage(j_common_ptr) {} // warnings of damaged files are not worth a log line each

// The header (scale 0) or the picture at 1/scale as BGRA rows. False for a damaged file.
bool Decompress(const std::vector<unsigned char>& data, int scale, int& width, int& height,
                std::vector<unsigned char>* pixels) {
    jpeg_decompress_struct info{};
    ErrorTrap trap{};
    info.err = jpeg_std_error(&trap.mgr);
    trap.mgr.error_exit = OnError;
    trap.mgr.output_message = OnMessage;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!pixels) {
        width = static_cast<int>(info.image_width);
        height = static_cast<int>(info.image_height);
        jpeg_destroy_decompress(&info);
        return true;
    }
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned>(scale);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    const size_t stride = static_cast<size_t>(width) * 4;
    pixels->assign(stride * static_cast<size_t>(height), 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels->data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

class CJpegDecoder final : public IJpegInterface {
public:
    bool LoadFile(const wchar_t* path) override {
        std::string fsPath;
        if (!path || !zul_util::MapDevicePath(zul_text::CZulString(path), fsPath)) return false;
        std::ifstream in(fsPath, std::ios::binary);
        if (!in) return false;
        std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int w = 0, h = 0;
        if (data.empty() || !Decompress(data, 0, w, h, nullptr) || w <= 0 || h <= 0) {
            zul_LogW(2, L"JPEG picture %s cannot be read", path);
            return false;
        }
        m_data = std::move(data);
        m_width = w;
        m_height = h;
        return true;
    }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    HBITMAP Decode(int scale, int maxWidth, int maxHeight) override {
        if (scale != 1 && scale != 2 && scale != 4 && scale != 8) return nullptr;
        if (m_data.empty()) return nullptr;
        if ((m_width + scale - 1) / scale > maxWidth || (m_height + scale - 1) / scale > maxHeight) return nullptr;
        std::vector<unsigned char> pixels;
        int w = 0, h = 0;
        if (!Decompress(m_data, scale, w, h, &pixels)) return nullptr;
        return CreateBitmap(w, h, 1, 32, pixels.data());
    }
    ~CJpegDecoder() override = default;

private:
    std::vector<unsigned char> m_data;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

extern "C" __attribute__((visibility("default"))) IJpegInterface* Create_JpegInterface_ExplicitLoading() {
    return new (std::nothrow) CJpegDecoder();
}

extern "C" __attribute__((visibility("default"))) void Destroy_JpegInterface_ExplicitLoading(IJpegInterface* object) {
    delete object;
}
