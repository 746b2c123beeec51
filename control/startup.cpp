#include "control/startup.h"

#include "assets/scene.h"
#include "control/closing.h"
#include "control/keyboard.h"
#include "control/opening.h"
#include "control/page_cycle.h"
#include "control/text_fades.h"
#include "effects/dot_swarm.h"
#include "effects/fade_out.h"
#include "effects/wave_tables.h"
#include "music/music_engine.h"
#include "music/resource_area.h"
#include "music/sound_selection.h"
#include "pc/pc.h"
#include "video/palette.h"
#include "video/surfaces.h"
#include "video/video_mode.h"

namespace {

// What the run-time does before the first statement: every variable of the program back to
// zero, the typed constants back to their values as loaded.
void ClearProgramState() {
  ResetKeyboardHook();
  ResetTextFades();
  ResetSurfaces();
  ResetDotSwarm();
  ResetFadeOut();
  ResetPageCycle();
  ResetOpening();
  ResetClosing();
  ResetMusicState();
  LoadScenePalette();
}

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

}  // namespace

void IntroMain() {
  // 1. The run-time opens the console, in 80x25 colour text unless a text mode is on.
  ClearProgramState();
  if (!IsTextMode(pc::VideoMode())) SetVideoMode(TextVideoMode);

  InstallKeyboardHook();             // 2. from here on every key is ours
  pc::Randomize();                   // 3.
  pc::WriteConsoleLine(NoticeLine);  // 4.
  DetectSoundCard();                 // 5.
  pc::Delay(100);                    // 6.
  TextFadeOut();                     // 7.
  SetVideoMode(GraphicsVideoMode);   // 8.
  SetUpVirtual();                    // 9.
  Cls(VirtualSurface, 1);
  FillPageTable();                   // 10.
  BuildWaveTables();                 // 11.
  SeedDots();                        // 12.
  PrepareScene();                    // 13. DAC black, scene palette lowered
  Flip(VirtualSurface, ScreenSurface);  // 14.
  LocateResources();                 // 15. whether or not there is a sound card
  if (SoundEnabled) {                // 16. the music plays on its own from here
    LoadSoundDriver();
    LoadMusicModule();
    StartMusic();
  }

  RunOpening();                      // 17.
  RunPages();                        // 18. returns once Esc has faded the scene out
  SlideLogoOut();                    // 19.

  RemoveKeyboardHook();              // 20.
  ShutDownVirtual();                 // 21.
  for (int i = 0; i <= 255; ++i) SetColor(static_cast<uint8_t>(i), 0, 0, 0);  // 22.
  if (SoundEnabled) {                // 23.
    StopMusicPlayback();
    StopSoundOutput();
    UnloadMusicModule();
    FreeSoundDriver();
  }
  WaitRetrace();                     // 24.
  SetVideoMode(TextVideoMode);       // 25.
  PrepareTextFadeIn();               // 26. standard colours kept, screen black
  ShowCredits();                     // 27.
  pc::SetCursorPosition(0, 21);      // 28. column 1, row 22: where the prompt comes back
  TextFadeIn();                      // 29.
  pc::Halt(0);                       // 30.
}
