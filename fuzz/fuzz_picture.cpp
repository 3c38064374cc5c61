// The picture loader followed by the game's cuts: the sheet taken as the art
// sheet, every object kind's frames cut from it and drawn, and a map drawn
// from it, as the game does with pics/art.bmp.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "level.h"
#include "ndx_error.h"
#include "ndx_sprite.h"
#include "ndx_surface.h"
#include "object_kinds.h"

namespace {

// A map of every tile code under the sheet's tile grid.
CLevel* MakeMap() {
    static CLevel level;
    std::vector<unsigned char> bytes(size_t(LEVEL_HEADER_SIZE), 0);
    auto put = [&bytes](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(12, 16);
    put(16, 16);
    put(20, 16);
    put(24, 32);
    put(28, 8);
    for (int i = 0; i < 256; ++i) bytes.push_back(uint8_t(i));
    level.LoadFromMemory(bytes.data(), bytes.size());
    return &level;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CLevel* map = MakeMap();
    const std::string path = fuzz::WriteInput(data, size, ".bmp");
    NDX_Surface sheet;
    if (sheet.LoadBitmap(nullptr, 1, path.c_str(), 0) != NDXERR_OK) return 0;
    if (sheet.Width() < 1 || sheet.Height() < 1 || sheet.Width() > NDX_Surface::kMaxBitmapSide ||
        sheet.Height() > NDX_Surface::kMaxBitmapSide)
        std::abort();
    NDX_Surface back;
    back.Create(nullptr, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT);
    for (int k = 0; k < kObjectKindCount; ++k) {
        const ObjectFrames& f = kObjectKinds[k].frames;
        if (f.Count() <= 0) continue;
        NDX_FrameList frames;
        frames.AddFrames(&sheet, f.x, f.y, f.w, f.h, f.perRow, f.rows);
        for (int n = 0; n < frames.Count(); ++n) frames.DrawFrame(&back, 10 * n, 10 * n, n);
    }
    map->DrawMap(&back, 0, 0, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT}, &sheet);
    map->DrawMap(&back, 7, 3, {0, 0, NDX_VIEW_WIDTH, NDX_VIEW_HEIGHT}, &sheet);
    return 0;
}
