// Which way the window draws: on the plain path (our scaler straight into the window's own
// memory, only the changed rows handed to the display) or through an accelerated renderer
// on a graphics card. A "graphics card" that is really a rasteriser on the CPU (a virtual
// machine, a remote desktop, a display without one) costs many times the plain path, so the
// automatic choice takes the accelerated renderer only when it is real.
#pragma once

#include <string>
#include <string_view>

enum class RendererRequest { Auto, Software, Accelerated };

// "auto", "software" or "accelerated"; false for anything else.
bool ParseRendererRequest(std::string_view text, RendererRequest& request);
// What --renderer takes, for its refusals: "auto, software or accelerated".
std::string RendererRequestWords();

// Whether a renderer's name (an OpenGL GL_RENDERER string, an SDL renderer name) is a
// rasteriser running on the CPU: llvmpipe, softpipe, swrast, "Software Rasterizer" and the like.
bool NamesSoftwareRasteriser(std::string_view name);

// What is known about the machine before anything slow is tried.
struct RendererFacts {
  bool GraphicsDevice = false;   // a GPU is there (HasGraphicsDevice)
  std::string ForcedSoftware;    // the GL stack is told to draw on the CPU (LIBGL_ALWAYS_SOFTWARE=...)
  std::string VideoDriver;       // SDL's video driver: "x11", "wayland", "dummy", ...
};

// Whether the automatic choice has to open the accelerated renderer to learn what it is.
bool NeedsProbe(RendererRequest request, const RendererFacts& facts);

struct RendererDecision {
  bool Accelerated = false;
  std::string Why;  // one line for ROVURUVA_REPORT
};

// The decision. `probed` is the accelerated renderer's name as found by opening it ("" when it
// was not opened or none could be; its GL_RENDERER when it is an OpenGL one).
RendererDecision DecideRenderer(RendererRequest request, const RendererFacts& facts,
                                std::string_view probed);
