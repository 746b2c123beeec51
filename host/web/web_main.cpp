// The page's entry: the presentation starts when the page calls rovuruva_run (after its
// click-to-start screen, so that the browser lets the sound play) and never returns; after
// the program's end its last screen stays on the canvas.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/startup.h"
#include "host/common/card_choice.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "pc/host.h"

EM_JS(void, PageEnded, (int exitCode), { window.rovuruvaPage.ended(exitCode); });
EM_JS(void, PageRejectedKey, (const char* text), {
  window.rovuruvaPage.consoleLine("not a scripted key: " + UTF8ToString(text));
});

extern "C" {

// The set-1 scan code of a KeyboardEvent.code, written as bytes to `out` (room for 6).
EMSCRIPTEN_KEEPALIVE int rovuruva_scan_code(const char* code, int down, uint8_t* out) {
  return static_cast<int>(ScanCodeBytes(code, down != 0, out));
}

// The text screen as it stands: what the credits leave behind, for the page's tests.
EMSCRIPTEN_KEEPALIVE const uint8_t* rovuruva_text_memory() { return pc::Display().Text; }

// Runs the presentation from the folder /intro, which the page has filled with
// ROVURUVA.EXE. `keys`: comma-separated KEY@N as the capture tool's --press.
EMSCRIPTEN_KEEPALIVE void rovuruva_run(int seeded, uint32_t seed, const char* card, const char* keys) {
  static WebHost host;
  pc::MachineSettings settings;
  settings.Directory = "/intro";
  settings.Seeded = seeded != 0;
  settings.Seed = seed;
  // The page's card: "gus" an Ultrasound, "sb" a Sound Blaster, anything else none.
  CardChoice choice = CardChoice::None;
  if (!ParseCardChoice(card, choice)) choice = CardChoice::None;
  PutCardInEnvironment(choice);
  const std::string script = keys;
  size_t begin = 0;
  while (begin < script.size()) {
    size_t end = script.find(',', begin);
    if (end == std::string::npos) end = script.size();
    const std::string item = script.substr(begin, end - begin);
    ScriptedKey key;
    if (ParseScriptedKey(item, key)) host.Keys.Add(key);
    else if (!item.empty()) PageRejectedKey(item.c_str());
    begin = end + 1;
  }
  host.RestartClock();
  const int exitCode = pc::RunProgram(IntroMain, host, settings);
  PageEnded(exitCode);
  host.Linger();
}

}  // extern "C"
