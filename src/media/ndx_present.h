#pragma once
// How the window's frames reach the screen: the two ways and the choice
// between them. The window (ndx_window.h) opens the way chosen and presents
// its pictures through it.

// How frames reach the screen. The accelerated renderer hands them to the
// GPU. Without a GPU (no accelerated renderer, or an OpenGL that the CPU
// draws: llvmpipe, softpipe, swrast, Windows's GDI Generic) they go straight
// into the window's own framebuffer, scaled here by the layout's whole
// number, and only the rows that changed are sent.
enum class NDX_PresentPath { Renderer, Framebuffer };

// The choice, made once as the window opens. `forced` is the player's
// MIRKVAULT_PRESENT ("framebuffer" or "renderer"; anything else chooses
// nothing), `gpuDevice` whether the system shows a GPU at all
// (NDX_HasGpuDevice: a device node on Linux, a display driver other than
// Microsoft's basic one on Windows, never under Wine), `accelerated` whether an accelerated
// renderer could be made (on Windows most often Direct3D), and `glRenderer`
// the name its OpenGL gives (null when it is not OpenGL).
NDX_PresentPath NDX_ChoosePresentPath(const char* forced, bool gpuDevice, bool accelerated, const char* glRenderer);
// True for the names of OpenGL drawn by the CPU.
bool NDX_IsSoftwareGl(const char* glRenderer);
