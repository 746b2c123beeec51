#include "control/closing.h"

#include "assets/assets.h"
#include "effects/logo_blitter.h"
#include "pc/pc.h"
#include "video/surfaces.h"
#include "video/uncrunch.h"
#include "video/video_mode.h"

int8_t LogoX = 0;

namespace {
constexpr int16_t LogoY = 175;
}

void ResetClosing() { LogoX = 0; }

// The step (n - 12) / 4 runs -2 .. 4: right by 12 columns in 8 frames, a rest of 7, then
// out to the left, faster and faster. Each copy starts 3 columns left of the logo's ink and
// ends 10 right of it, which covers its last place whichever way it moved.
void SlideLogoOut() {
  pc::Trace("SlideLogoOut");
  LogoX = 0;
  for (int n = 1; n <= 31; ++n) {
    for (int16_t y = LogoY; y <= LogoY + 21; ++y)
      for (int x = LogoX - 2; x <= LogoX + 34; ++x)
        if (x >= 0 && x <= 319) PutPixel(static_cast<int16_t>(x), y, 0, VirtualSurface);
    LogoX = static_cast<int8_t>(LogoX - (n - 12) / 4);
    DrawLogoFrame(LogoX, LogoY, 0, 1, VirtualSurface);
    WaitRetrace();
    for (int16_t y = LogoY; y <= LogoY + 21; ++y)
      for (int x = LogoX + 5; x <= LogoX + 34; ++x)
        if (x >= 0 && x <= 319)
          PutPixel(static_cast<int16_t>(x), y, GetPixel(static_cast<int16_t>(x), y, VirtualSurface), ScreenSurface);
  }
}

void ShowCredits() {
  pc::Trace("ShowCredits");
  Uncrunch(CreditsScreen, pc::TextMemory, CreditsScreenLength);
}
