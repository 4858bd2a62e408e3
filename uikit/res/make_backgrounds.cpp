// Writes the dialog background pictures of every display mode, edition group and colour
// scheme ("bkgnd_*.bmp", 24 bits) into a folder: half the screen's size, the painter
// stretches them to the screen when it loads them.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Colour role 0 of each scheme (COLORREF, 0x00BBGGRR), and a second tone the picture fades into.
const uint32_t kBase[5] = {0x000000, 0x52F3FF, 0xFFE7CE, 0xEFEFEF, 0x73BA94};
const uint32_t kFade[5] = {0x382A1C, 0x2EC8E0, 0xF0D0B0, 0xD2D2D2, 0x729A4E};

uint8_t Mix(uint32_t a, uint32_t c, int shift, int num, int den) {
    const int va = static_cast<int>((a >> shift) & 0xFF), vc = static_cast<int>((c >> shift) & 0xFF);
    return static_cast<uint8_t>(va + (vc - va) * num / den);
}

bool Write(const std::string& path, int w, int h, int scheme, bool ag) {
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    Put16(b, 0x4D42);
    Put32(b, static_cast<uint32_t>(54 + stride * h));
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(w));
    Put32(b, static_cast<uint32_t>(h));
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(stride * h));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row; // bottom-up
        for (int x = 0; x < w; ++x) {
            // Fades from the top-left; the agricultural editions get a band of furrows.
            int t = (x + y) * 64 / (w + h);
            if (ag && (y / 4) % 6 == 0) t = 64;
            b.push_back(Mix(kBase[scheme], kFade[scheme], 16, t, 64)); // blue first
            b.push_back(Mix(kBase[scheme], kFade[scheme], 8, t, 64));
            b.push_back(Mix(kBase[scheme], kFade[scheme], 0, t, 64));
        }
        for (int pad = w * 3; pad < stride; ++pad) b.push_back(0);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_backgrounds <folder>\n");
        return 2;
    }
    struct Kind {
        const char* plain;
        const char* ag;
        int w, h;
    };
    const Kind kinds[] = {{"bkgnd_Veltra_ppc", "bkgnd_vlx_ag_ppc", 240, 320},
                          {"bkgnd_Veltra", "bkgnd_vlx_ag", 160, 120},
                          {"bkgnd_Veltra_ppc_wide", "bkgnd_vlx_ag_ppc_wide", 320, 240},
                          {"bkgnd_Veltra_IC", "bkgnd_vlx_ag_ic", 512, 300}};
    const char* suffix[5] = {"", "_cs1", "_cs2", "_cs3", "_cs4"};
    for (const Kind& k : kinds)
        for (int s = 0; s < 5; ++s)
            for (bool ag : {false, true}) {
                const std::string path = std::string(argv[1]) + "/" + (ag ? k.ag : k.plain) + suffix[s] + ".bmp";
                if (!Write(path, k.w, k.h, s, ag)) {
                    std::fprintf(stderr, "cannot write %s\n", path.c_str());
                    return 1;
                }
            }
    return 0;
}
