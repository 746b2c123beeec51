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
  // The run-time opens the console, in 80x25 colour text unless a text mode is on.
  ClearProgramState();
  if (!IsTextMode(pc::VideoMode())) SetVideoMode(TextVideoMode);

  // Start-up: from here on every key is ours; the notice and the card, then the text screen
  // fades to black and the scene is set up unseen behind a black palette.
  InstallKeyboardHook();
  pc::Randomize();
  pc::WriteConsoleLine(NoticeLine);
  DetectSoundCard();
  pc::Delay(100);
  TextFadeOut();
  SetVideoMode(GraphicsVideoMode);
  SetUpVirtual();
  Cls(VirtualSurface, 1);
  FillPageTable();
  BuildWaveTables();
  SeedDots();
  PrepareScene();  // DAC black, scene palette lowered
  Flip(VirtualSurface, ScreenSurface);
  LocateResources();  // whether or not there is a sound card
  if (SoundEnabled) {  // the music plays on its own from here
    LoadSoundDriver();
    LoadMusicModule();
    StartMusic();
  }

  // The presentation: the opening, the pages until Esc has faded the scene out, the logo
  // sliding away.
  RunOpening();
  RunPages();
  SlideLogoOut();

  // Shutdown: the keyboard and the memory handed back, the palette black, the music and its
  // driver stopped and released, then the credits fade in on the text screen.
  RemoveKeyboardHook();
  ShutDownVirtual();
  for (int i = 0; i <= 255; ++i) SetColor(static_cast<uint8_t>(i), 0, 0, 0);
  if (SoundEnabled) {
    StopMusicPlayback();
    StopSoundOutput();
    UnloadMusicModule();
    FreeSoundDriver();
  }
  WaitRetrace();
  SetVideoMode(TextVideoMode);
  PrepareTextFadeIn();  // standard colours kept, screen black
  ShowCredits();
  pc::SetCursorPosition(0, 21);  // column 1, row 22: where the prompt comes back
  TextFadeIn();
  pc::Halt(0);
}
