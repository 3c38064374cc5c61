// The icon: every installed size drawn from the pixel-art sources by whole
// scales, transparent around the drawing, and the window's picture the same
// as the 32-pixel icon. The PNGs are read back by ImageMagick, a decoder
// that owes nothing to the tool's own writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ndx_surface.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testing_support::RunTool;
using testing_support::Slurp;
using testing_support::TempDir;

namespace {

struct Rgba {
    int size = 0;
    std::string bytes;  // size * size * 4
    uint32_t At(int x, int y) const {
        const size_t i = (size_t(y) * size_t(size) + size_t(x)) * 4;
        return uint32_t(uint8_t(bytes[i])) << 24 | uint32_t(uint8_t(bytes[i + 1])) << 16 |
               uint32_t(uint8_t(bytes[i + 2])) << 8 | uint32_t(uint8_t(bytes[i + 3]));
    }
};

Rgba Decode(const fs::path& png, int size) {
    const fs::path raw = png.string() + ".rgba";
    Rgba r;
    r.size = size;
    if (RunTool("convert '" + png.string() + "' -depth 8 'rgba:" + raw.string() + "'") == 0) r.bytes = Slurp(raw);
    return r;
}

}  // namespace

TEST(IconTool, EverySizeIsADrawnSizeScaledWholeWithATransparentOutside) {
    TempDir dir("icon");
    const std::string src = std::string(MIRKVAULT_SOURCE_DIR) + "/assets";
    ASSERT_EQ(RunTool(std::string(MIRKVAULT_TOOL) + " icon " + src + "/icon " + src + "/art/palette.txt " +
                      dir.path.string() + " " + (dir.path / "icon.bmp").string()),
              0);
    // Each size and the drawn size it is made from.
    const struct {
        int size, drawn;
    } cases[] = {{16, 16}, {32, 32}, {48, 16}, {64, 32}, {128, 32}, {256, 32}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.size) + "x" + std::to_string(c.size) + ".png";
        const Rgba big = Decode(dir.path / name, c.size);
        const Rgba drawn = Decode(dir.path / (std::to_string(c.drawn) + "x" + std::to_string(c.drawn) + ".png"), c.drawn);
        ASSERT_EQ(big.bytes.size(), size_t(c.size) * size_t(c.size) * 4) << name;
        ASSERT_EQ(drawn.bytes.size(), size_t(c.drawn) * size_t(c.drawn) * 4) << name;
        const int f = c.size / c.drawn;
        int mismatches = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) mismatches += big.At(x, y) != drawn.At(x / f, y / f);
        EXPECT_EQ(mismatches, 0) << name;
        // The rounded corner is see-through, the middle is not; every pixel
        // is either wholly there or wholly not.
        EXPECT_EQ(big.At(0, 0) & 0xFF, 0u) << name;
        EXPECT_EQ(big.At(c.size / 2, c.size / 2) & 0xFF, 0xFFu) << name;
        int partial = 0;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                const uint32_t a = big.At(x, y) & 0xFF;
                partial += a != 0 && a != 0xFF;
            }
        EXPECT_EQ(partial, 0) << name;
    }
    // The window shows the 32-pixel icon; black stands for transparent there.
    NDX_Surface window;
    ASSERT_EQ(window.LoadBitmap(nullptr, 1, (dir.path / "icon.bmp").string().c_str(), 0), 0);
    ASSERT_EQ(window.Width(), 32);
    ASSERT_EQ(window.Height(), 32);
    const Rgba icon32 = Decode(dir.path / "32x32.png", 32);
    ASSERT_EQ(icon32.bytes.size(), 32u * 32u * 4u);
    int mismatches = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = icon32.At(x, y);
            const uint32_t expected = (p & 0xFF) ? p >> 8 : 0;
            mismatches += (window.GetPixel(x, y) & 0xFFFFFF) != expected;
        }
    EXPECT_EQ(mismatches, 0);
}
