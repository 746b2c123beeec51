#include "control/page_cycle.h"

#include "assets/scene.h"
#include "control/keyboard.h"
#include "effects/dot_swarm.h"
#include "effects/fade_out.h"
#include "effects/font_renderer.h"
#include "effects/page_fades.h"
#include "effects/presentation_state.h"
#include "pc/pc.h"
#include "video/palette.h"
#include "video/video_mode.h"

uint8_t HoldCounter = 0;

namespace {

uint8_t PageNumber = 0;
uint8_t SwarmEntering = 0, SwarmLeaving = 0;  // 1 while the swarm moves right, or left

constexpr uint8_t FirstPage = 1;
constexpr uint8_t LastPage = 30;
constexpr int16_t SwarmStartOffset = -22;
constexpr int16_t SwarmRestOffset = 154;
constexpr int16_t SwarmEndOffset = -42;

bool Ending() { return EscPressed && !IntroDone; }

}  // namespace

void ResetPageCycle() {
  PageNumber = PageFirstLine = HoldCounter = 0;
  SwarmEntering = SwarmLeaving = 0;
  SwarmOffset = 0;
}

// A hold of h shows the page for h - 1 retraces; the counter wraps, so 1 holds for 256.
void HoldPage(uint8_t hold) {
  pc::Trace("HoldPage");
  HoldCounter = 1;
  do {
    ++HoldCounter;
    WaitRetrace();
    if (EscPressed) HoldCounter = hold;
  } while (HoldCounter != hold);
  HoldCounter = 1;
}

// Once Esc is seen the swarm keeps its course while the scene fades, one step every other
// frame, and the run ends with the fade; a swarm that has left goes on moving left.
void RunSwarm(uint8_t hold) {
  pc::Trace("RunSwarm");
  SwarmLeaving = 0;
  SwarmEntering = 1;
  SwarmOffset = SwarmStartOffset;
  SeedDots();
  for (;;) {
    if (SwarmEntering == 1) ++SwarmOffset;
    if (SwarmLeaving == 1) --SwarmOffset;
    if (SwarmOffset == SwarmRestOffset) {
      if (SwarmEntering == 1) pc::Trace("SwarmRests", "page", PageNumber, "hold", hold);
      SwarmEntering = 0;
      ++HoldCounter;
      if (HoldCounter == 0) {  // a rest that never ends takes a new shape every 255 frames
        HoldCounter = 1;
        SeedDots();
      }
    }
    if (hold == HoldCounter) {
      SwarmLeaving = 1;
      HoldCounter = 1;
    }
    MoveDots();
    WaitRetrace();
    if (EscPressed) FadeStep();
    ShiftTrails();
    DrawDots();
    if ((SwarmOffset == SwarmEndOffset && !EscPressed) || IntroDone == 1) break;
  }
}

void RunPages() {
  pc::Trace("RunPages");
  FadeStepCount = 0;
  HoldCounter = 1;
  SwarmEntering = 1;
  SwarmLeaving = 0;
  PageNumber = FirstPage;
  PageFirstLine = 1;
  // The text colours show the panel colour, so a page is drawn unseen.
  SetColor(19, 6, 16, 19);
  SetColor(20, 6, 16, 19);
  SetColor(21, 6, 16, 19);
  for (;;) {
    const PageRecord& page = PageTable[PageNumber];
    pc::Trace("Page", "page", PageNumber, "firstLine", PageFirstLine);
    FadeOutPage();
    if (Ending()) {
      FadeOutAll();
    } else {
      DrawPage(PageNumber, page.CentreX, page.TopY);
      FadeInPage();
      if (page.DotsFlag == 0)
        HoldPage(page.Hold);
      else
        RunSwarm(page.Hold);
      PageFirstLine = static_cast<uint8_t>(PageFirstLine + page.LineCount);
      ++PageNumber;
      if (PageNumber == LastPage + 1) PageNumber = LastPage;
      if (Ending()) FadeOutAll();
    }
    if (IntroDone != 0) return;
  }
}
