#include "control/opening.h"

#include <cstring>

#include "assets/scene.h"
#include "effects/logo_blitter.h"
#include "pc/pc.h"
#include "video/palette.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

int32_t LogoPos = 0;

namespace {

int16_t LogoSpeed = 0;        // 1/256 pixel per frame
uint16_t RevealX = 0;         // the left column of the band of strip and panel moving in
uint8_t RampTargets[80][3];   // the picture's colours (entries 32..111) the ramp rises to

constexpr uint8_t Background = 1;
constexpr uint8_t PanelColour = 176;
constexpr int16_t LogoRestY = 175;
constexpr int8_t BackgroundRgb[3] = {29, 24, 20};

void ShowSceneEntry(int i) {
  SetColor(static_cast<uint8_t>(i), Shown(ScenePalette[i][0]), Shown(ScenePalette[i][1]), Shown(ScenePalette[i][2]));
}

// The band around the falling logo, 5 rows above it (it never falls further in one frame)
// so each copy also wipes where it was.
void CopyLogoBand(int16_t y) {
  for (int row = y - 5; row <= y + 20; ++row) {
    if (row < 0 || row > 199) continue;
    for (int16_t x = 8; x <= 40; ++x)
      PutPixel(x, static_cast<int16_t>(row), GetPixel(x, static_cast<int16_t>(row), VirtualSurface), ScreenSurface);
  }
}

}  // namespace

void ResetOpening() {
  LogoPos = 0;
  LogoSpeed = 0;
  RevealX = 0;
  std::memset(RampTargets, 0, sizeof RampTargets);
}

// Start-up's black palette pass also lowers the scene palette for the fade-in.
void PrepareScene() {
  for (int i = 0; i <= 255; ++i) {
    SetColor(static_cast<uint8_t>(i), 0, 0, 0);
    for (int c = 0; c < 3; ++c) ScenePalette[i][c] = static_cast<int8_t>(static_cast<uint8_t>(ScenePalette[i][c]) - 64);
  }
}

void RunOpening() {
  FadeInScene();
  DropLogo();
  BounceLogo();
  BuildPanelImage();
  RevealPanel();
  RampPicture();
}

void FadeInScene() {
  pc::Trace("FadeInScene");
  for (int step = 1; step <= 64; ++step) {
    WaitRetrace();
    for (int i = 0; i <= 255; ++i) {
      for (int c = 0; c < 3; ++c) ++ScenePalette[i][c];
      ShowSceneEntry(i);
    }
  }
}

// The logo is composed off screen and only its band is copied, so no half-drawn frame shows.
void DropLogo() {
  pc::Trace("DropLogo");
  LogoPos = -22 * 256;
  LogoSpeed = 50;
  int16_t y;
  do {
    y = static_cast<int16_t>(LogoPos / 256);  // C++ division rounds toward zero, as needed
    DrawLogoFrame(0, y, 0, 1, VirtualSurface);
    WaitRetrace();
    CopyLogoBand(y);
    DrawLogoFrame(0, y, 4, 0, VirtualSurface);
    LogoPos += LogoSpeed;
    LogoSpeed = static_cast<int16_t>(LogoSpeed + 15);
  } while (LogoPos / 256 < LogoRestY);
  WaitRetrace();
  CopyLogoBand(static_cast<int16_t>(LogoPos / 256));
}

void BounceLogo() {
  pc::Trace("BounceLogo");
  static const uint8_t Frames[5] = {1, 2, 1, 0, 3};
  for (int k = 0; k < 5; ++k) {
    DrawLogoFrame(0, LogoRestY, Frames[k], 0, ScreenSurface);
    pc::Delay(30);
    if (Frames[k] == 3) pc::Delay(30);  // the stretch is held twice as long
    WaitRetrace();
  }
  DrawLogoFrame(0, LogoRestY, 0, 0, ScreenSurface);
}

void BuildPanelImage() {
  for (int16_t y = 0; y <= 199; ++y)
    for (int16_t x = 0; x <= 319; ++x) PutPixel(x, y, x < 128 ? Background : PanelColour, VirtualSurface);
  for (int16_t y = 0; y <= 199; ++y)
    for (int16_t x = 127; x <= 144; ++x) PutPixel(x, y, StripImage[y * StripWidth + (x - 127)], VirtualSurface);
}

// A band of strip and six panel columns moves left five columns a frame; the five panel
// columns at its right end stay behind and fill the screen with the panel.
void RevealPanel() {
  pc::Trace("RevealPanel");
  RevealX = 317;
  for (int step = 1; step <= 38; ++step) {
    WaitRetrace();
    for (int16_t y = 0; y <= 199; ++y)
      for (int x = RevealX; x <= RevealX + 23; ++x) {
        if (x > 319) continue;
        PutPixel(static_cast<int16_t>(x), y,
                 GetPixel(static_cast<int16_t>(127 + x - RevealX), y, VirtualSurface), ScreenSurface);
      }
    RevealX = static_cast<uint16_t>(RevealX - 5);
  }
}

// The picture is drawn in colours that look like the background, then every component
// walks one step a pass towards its own value: the nearest colours appear first.
void RampPicture() {
  pc::Trace("RampPicture");
  for (int i = 32; i <= 111; ++i) {
    for (int c = 0; c < 3; ++c) {
      RampTargets[i - 32][c] = static_cast<uint8_t>(ScenePalette[i][c]);
      ScenePalette[i][c] = BackgroundRgb[c];
    }
    SetColor(static_cast<uint8_t>(i), 29, 24, 20);
  }
  for (int16_t y = 0; y <= 183; ++y)
    for (int16_t x = 0; x <= 120; ++x) {
      const uint8_t colour = PanelPicture[y * PictureWidth + x];
      if (colour != Background)
        PutPixel(static_cast<int16_t>(x + 5), static_cast<int16_t>(y + 5), colour, ScreenSurface);
    }
  bool done;
  do {
    done = true;
    for (int i = 32; i <= 111; ++i)
      for (int c = 0; c < 3; ++c) {
        const int8_t target = static_cast<int8_t>(RampTargets[i - 32][c]);
        if (ScenePalette[i][c] < target) {
          ++ScenePalette[i][c];
          done = false;
        } else if (ScenePalette[i][c] > target) {
          --ScenePalette[i][c];
          done = false;
        }
      }
    WaitRetrace();
    WaitRetrace();
    for (int i = 32; i <= 111; ++i) ShowSceneEntry(i);
  } while (!done);
  for (int i = 32; i <= 111; ++i)
    SetColor(static_cast<uint8_t>(i), RampTargets[i - 32][0], RampTargets[i - 32][1], RampTargets[i - 32][2]);
}
