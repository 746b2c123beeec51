/*
 * Settles how the window draws in two steps that touch no display themselves. NeedsProbe tells
 * from the request and the machine's facts whether an accelerated renderer must be opened;
 * DecideRenderer then takes the name that was found and gives the choice with its reason. Both
 * test the same facts, so a change to one's conditions has to be made in the other.
 */
#include "host/sdl/renderer_choice.h"

#include <cctype>

#include "host/common/options/option_text.h"

namespace {

// Parsing and the list of accepted words both read this table, so they cannot disagree.
constexpr ChoiceWord<RendererRequest> RequestWords[] = {
    {"auto", RendererRequest::Auto}, {"software", RendererRequest::Software},
    {"accelerated", RendererRequest::Accelerated}};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values, which a plain char above 127 may be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

bool ParseRendererRequest(std::string_view text, RendererRequest& request) {
  return ParseChoiceWord(text, RequestWords, request);
}

std::string RendererRequestWords() { return ChoiceWords(RequestWords); }

bool NamesSoftwareRasteriser(std::string_view name) {
  const std::string lower = Lower(name);
  // Entries must be in lower case, since they are sought anywhere in the lowered name: "Microsoft
  // Basic Render Driver" matches "microsoft basic render".
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer",
                           "swiftshader", "lavapipe", "microsoft basic render", "gdi generic", "software"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

bool NeedsProbe(RendererRequest request, const RendererFacts& facts) {
  if (request == RendererRequest::Accelerated) return true;
  if (request == RendererRequest::Software) return false;
  return facts.GraphicsDevice && facts.ForcedSoftware.empty() && facts.VideoDriver != "dummy" &&
         facts.VideoDriver != "offscreen";
}

RendererDecision DecideRenderer(RendererRequest request, const RendererFacts& facts,
                                std::string_view probed) {
  RendererDecision d;
  if (request == RendererRequest::Software) {
    d.Why = "plain path, as asked (--renderer software)";
    return d;
  }
  // An explicit request skips the rasteriser test: "llvmpipe" is accepted here, but refused under
  // Auto.
  if (request == RendererRequest::Accelerated) {
    d.Accelerated = !probed.empty();
    d.Why = d.Accelerated ? "accelerated renderer " + std::string(probed) + ", as asked (--renderer accelerated)"
                          : "plain path: no accelerated renderer could be opened";
    return d;
  }
  // The first obstacle that holds gives the reason, so "dummy" is named even where the graphics
  // device is missing too.
  if (facts.VideoDriver == "dummy" || facts.VideoDriver == "offscreen") {
    d.Why = "plain path: the " + facts.VideoDriver + " video driver has no graphics card";
  } else if (!facts.ForcedSoftware.empty()) {
    d.Why = "plain path: " + facts.ForcedSoftware + " makes OpenGL draw on the CPU";
  } else if (!facts.GraphicsDevice) {
    d.Why = "plain path: no graphics device (/dev/dri) on this machine";
  } else if (probed.empty()) {
    d.Why = "plain path: no accelerated renderer could be opened";
  } else if (NamesSoftwareRasteriser(probed)) {
    d.Why = "plain path: the accelerated renderer is " + std::string(probed) + ", a rasteriser on the CPU";
  } else {
    d.Accelerated = true;
    d.Why = "accelerated renderer " + std::string(probed) + " on a graphics card";
  }
  return d;
}
