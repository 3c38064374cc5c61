// The way to the screen: the framebuffer where OpenGL would be drawn by the
// CPU or nothing is accelerated, the renderer with a real GPU, and the
// player's MIRKVAULT_PRESENT over both.
#include <gtest/gtest.h>

#include "ndx_window.h"

namespace {

constexpr NDX_PresentPath kFramebuffer = NDX_PresentPath::Framebuffer;
constexpr NDX_PresentPath kRenderer = NDX_PresentPath::Renderer;

TEST(PresentPath, ChosenFromTheMachineAndThePlayer) {
    const struct {
        const char* forced;
        bool gpu, accelerated;
        const char* gl;
        NDX_PresentPath expect;
    } cases[] = {
        {nullptr, false, false, nullptr, kFramebuffer},  // no GPU: the renderer is not even tried
        {nullptr, true, false, nullptr, kFramebuffer},   // a GPU node but nothing accelerated
        {nullptr, true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", kFramebuffer},
        {nullptr, true, true, "softpipe", kFramebuffer},
        {nullptr, true, true, "Software Rasterizer", kFramebuffer},
        {nullptr, true, true, "Mesa DRI swrast", kFramebuffer},
        {nullptr, true, true, "GDI Generic", kFramebuffer},  // Windows's OpenGL without a driver
        {nullptr, true, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", kRenderer},
        {nullptr, true, true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", kRenderer},
        // LLVM in the name of a real GPU's driver is no software rasterizer.
        {nullptr, true, true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", kRenderer},
        {nullptr, true, true, nullptr, kRenderer},  // accelerated, not OpenGL (Direct3D on Windows)
        {"framebuffer", true, true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", kFramebuffer},
        {"FrameBuffer", true, true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", kFramebuffer},
        {"renderer", false, true, "llvmpipe (LLVM 15.0.6, 256 bits)", kRenderer},
        {"renderer", true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", kRenderer},
        {"", false, false, nullptr, kFramebuffer},  // no choice: the machine decides
        {"gpu", true, true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", kRenderer},
        {"gpu", true, true, "llvmpipe (LLVM 15.0.6, 256 bits)", kFramebuffer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NDX_ChoosePresentPath(c.forced, c.gpu, c.accelerated, c.gl), c.expect)
            << (c.forced ? c.forced : "(unset)") << " gpu " << c.gpu << " accelerated " << c.accelerated << " "
            << (c.gl ? c.gl : "(no OpenGL)");
}

}  // namespace
