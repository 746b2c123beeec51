// The window's choice of a way of drawing, with the machine's facts and the renderer names
// made up: a rasteriser on the CPU never gets the accelerated path unless asked for by name.
#include <gtest/gtest.h>

#include "host/sdl/renderer_choice.h"

namespace {

// The telling word may stand anywhere in the name and in either case, as "LLVMPIPE" shows. "LLVM"
// alone must not count: the Radeon's name holds "LLVM 15.0.6" too and is a real card. A bare
// "direct3d11" or "metal" tells of no rasteriser and passes as hardware.
TEST(RendererNames, RasterisersOnTheCpuAreKnownByTheirNames) {
  struct Case {
    const char* name;
    bool software;
  } const cases[] = {
      {"opengl (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"opengl (softpipe)", true},
      {"opengles2 (Mesa OffScreen swrast)", true},
      {"opengl (Software Rasterizer)", true},
      {"software", true},
      {"direct3d (Microsoft Basic Render Driver)", true},
      {"opengl (GDI Generic)", true},
      {"opengles2 (Google SwiftShader)", true},
      {"opengl (LLVMPIPE)", true},
      {"opengl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))", false},
      {"opengl (AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0))", false},
      {"opengl (NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2)", false},
      {"opengles2 (Mali-G52)", false},
      {"direct3d11", false},
      {"metal", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesSoftwareRasteriser(c.name), c.software) << c.name;
}

TEST(RendererChoice, TheAcceleratedPathOnlyOnARealGraphicsCardUnlessAskedFor) {
  // In order: whether there is a graphics device, the setting that forces drawing on the CPU (""
  // for none), and the display driver's name.
  const RendererFacts gpu{true, "", "x11"};
  const RendererFacts noDevice{false, "", "x11"};
  const RendererFacts forced{true, "LIBGL_ALWAYS_SOFTWARE=1", "x11"};
  const RendererFacts dummy{true, "", "dummy"};
  const char* hardware = "opengl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))";
  const char* llvmpipe = "opengl (llvmpipe (LLVM 15.0.6, 256 bits))";
  using R = RendererRequest;
  struct Case {
    const char* what;
    R request;
    RendererFacts facts;
    bool probes;         // the accelerated renderer is opened to learn its name
    const char* probed;  // what opening it found ("" none)
    bool accelerated;
    const char* because;  // a word the reason must hold
  } const cases[] = {
      {"a real card", R::Auto, gpu, true, hardware, true, "graphics card"},
      {"a device, but llvmpipe draws", R::Auto, gpu, true, llvmpipe, false, "llvmpipe"},
      {"a device, no renderer opens", R::Auto, gpu, true, "", false, "could be opened"},
      {"no device at all", R::Auto, noDevice, false, "", false, "/dev/dri"},
      {"the GL stack forced to the CPU", R::Auto, forced, false, "", false, "LIBGL_ALWAYS_SOFTWARE"},
      {"SDL's stand-in display", R::Auto, dummy, false, "", false, "dummy"},
      {"software asked, real card", R::Software, gpu, false, "", false, "--renderer software"},
      {"accelerated asked, llvmpipe", R::Accelerated, noDevice, true, llvmpipe, true, "--renderer accelerated"},
      {"accelerated asked, none opens", R::Accelerated, noDevice, true, "", false, "could be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A probe is expected only where its result can matter: Auto with nothing in the facts against
    // it, or Accelerated asked for, which probes even with no device.
    EXPECT_EQ(NeedsProbe(c.request, c.facts), c.probes);
    // Without a probe the name is "", the same as when nothing opened, so the reason has to come
    // from the request and facts: "no device at all" must speak of /dev/dri, while "a device, no
    // renderer opens" must say that none could be opened.
    const RendererDecision d = DecideRenderer(c.request, c.facts, c.probes ? c.probed : "");
    EXPECT_EQ(d.Accelerated, c.accelerated);
    EXPECT_NE(d.Why.find(c.because), std::string::npos) << d.Why;
    // Holds both ways: a reason begins with "plain path" exactly when the decision is not
    // accelerated.
    EXPECT_EQ(d.Why.find("plain path") == 0, !c.accelerated) << d.Why;
  }
}

TEST(RendererChoice, TheOptionTakesItsThreeWordsOnly) {
  // Starts on a value other than the first one parsed, and each word after it names another value
  // than the last, so a parse that returned true without storing anything would show.
  RendererRequest r = RendererRequest::Software;
  EXPECT_TRUE(ParseRendererRequest("auto", r));
  EXPECT_EQ(r, RendererRequest::Auto);
  EXPECT_TRUE(ParseRendererRequest("accelerated", r));
  EXPECT_EQ(r, RendererRequest::Accelerated);
  EXPECT_TRUE(ParseRendererRequest("software", r));
  EXPECT_EQ(r, RendererRequest::Software);
  for (const char* bad : {"", "Auto", "gl", "soft", "accelerated "}) {
    // Set anew for each bad word, so a parser that fell back to Auto before refusing would be
    // caught. The words cover an empty one, a wrong case, a shortened one and a trailing space:
    // only the exact spelling is taken.
    r = RendererRequest::Accelerated;
    EXPECT_FALSE(ParseRendererRequest(bad, r)) << bad;
    EXPECT_EQ(r, RendererRequest::Accelerated) << bad << ": changed the request";
  }
}

}  // namespace
