// The page's entry: the presentation starts when the page calls rovuruva_run (after its
// click-to-start screen, so that the browser lets the sound play) and never returns; after
// the program's end its last screen stays on the canvas.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/startup.h"
#include "host/common/card_choice.h"
#include "host/common/replay_session.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "pc/host.h"

EM_JS(void, PageEnded, (int exitCode), { window.rovuruvaPage.ended(exitCode); });
EM_JS(void, PageRejectedKey, (const char* text), {
  window.rovuruvaPage.consoleLine("not a scripted key: " + UTF8ToString(text));
});

namespace {

ReplaySession* Session = nullptr;
WebHost* Host = nullptr;

void UseCard(const char* card) {
  // The page's card: "gus" an Ultrasound, "sb" a Sound Blaster, anything else none.
  CardChoice choice = CardChoice::None;
  if (!ParseCardChoice(card, choice)) choice = CardChoice::None;
  PutCardInEnvironment(choice);
}

pc::MachineSettings PageSettings() {
  pc::MachineSettings settings;
  settings.Directory = "/intro";
  return settings;
}

// The page's one session, its seed fixed by the first call.
ReplaySession& PageSession(int seeded, uint32_t seed) {
  static ReplaySession session(seeded ? seed : static_cast<uint32_t>(emscripten_get_now()));
  Session = &session;
  return session;
}

bool PagesFound = false;

// Between retraces of a run without pacing: no stretch of the page's thread longer than this.
constexpr double LongestTurnMs = 8;
void GiveTheBrowserItsTurn() {
  static double since = 0;
  const double now = emscripten_get_now();
  if (now - since < LongestTurnMs) return;
  emscripten_sleep(0);
  since = emscripten_get_now();
}

// The trace goes to the run's captions.
void Caption(const std::string& line) {
  if (Host) Host->Captions.Event(line, pc::Now());
}

}  // namespace

extern "C" {

// The set-1 scan code of a KeyboardEvent.code, written as bytes to `out` (room for 6).
EMSCRIPTEN_KEEPALIVE int rovuruva_scan_code(const char* code, int down, uint8_t* out) {
  return static_cast<int>(ScanCodeBytes(code, down != 0, out));
}

// The text screen as it stands: what the credits leave behind, for the page's tests.
EMSCRIPTEN_KEEPALIVE const uint8_t* rovuruva_text_memory() { return pc::Display().Text; }

// The viewer's controls, called straight from the page while the run waits.

EMSCRIPTEN_KEEPALIVE void rovuruva_pause(int paused) {
  if (!Host) return;
  Host->Paused = paused != 0;
  Host->StepUntil = pc::RetraceCount();
}

EMSCRIPTEN_KEEPALIVE void rovuruva_step() {
  if (Host && Host->Paused) Host->StepUntil = pc::RetraceCount() + 1;
}

// Moves the run to the frame `retrace` shows: brought to the retrace before, so that the
// frame the wait for `retrace` makes is the next one drawn (or held, when paused).
EMSCRIPTEN_KEEPALIVE void rovuruva_seek(uint32_t retrace) {
  if (!Session) return;
  Session->SeekTo(retrace > 1 ? retrace - 1 : 0);
  pc::RequestStop(0);
}

// The frame on the screen: the one the machine waits for, or the last one after the end.
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_frame() {
  return pc::RetraceCount() + (pc::CurrentHost() ? 1 : 0);
}

EMSCRIPTEN_KEEPALIVE int rovuruva_page_count() {
  return Session ? static_cast<int>(Session->PageStarts().size()) : 0;
}
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_page_start(int page) {
  return Session && page >= 0 && page < rovuruva_page_count() ? Session->PageStarts()[page] : 0;
}

// Where the run's Esc arrived (0: none in the log): the closing begins there.
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_esc_at() {
  if (!Session) return 0;
  for (const LoggedKey& key : Session->Log())
    if (key.Code == 0x01) return key.Retrace;
  return 0;
}


// Finds the page starts (a run of the whole intro without pacing, about a second here) while
// the page waits for its click, so that the run itself starts at once. Called asynchronously:
// the run gives the browser its turn every few milliseconds, so the page never stops
// answering for long while it loads.
EMSCRIPTEN_KEEPALIVE void rovuruva_find_pages(int seeded, uint32_t seed, const char* card) {
  UseCard(card);
  PageSession(seeded, seed).FindPages(IntroMain, PageSettings(), GiveTheBrowserItsTurn);
  PagesFound = true;
}

// The page starts as a run elsewhere found them (the page's worker, the same seed and card).
EMSCRIPTEN_KEEPALIVE void rovuruva_use_pages(int seeded, uint32_t seed, const uint32_t* starts, int count) {
  PageSession(seeded, seed).UsePages(std::vector<uint32_t>(starts, starts + count));
  PagesFound = true;
}

// Runs the presentation from the folder /intro, which the page has filled with
// ROVURUVA.EXE. `keys`: comma-separated KEY@N as the capture tool's --press.
EMSCRIPTEN_KEEPALIVE void rovuruva_run(int seeded, uint32_t seed, const char* card, const char* keys) {
  static WebHost host;
  const pc::MachineSettings settings = PageSettings();
  UseCard(card);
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
  // The run is replayed from its seed and input log whenever the viewer seeks.
  ReplaySession& session = PageSession(seeded, seed);
  Host = &host;
  if (!PagesFound) session.FindPages(IntroMain, settings);
  host.AttachSession(session);
  for (;;) {
    host.BeginRun();
    host.NewCaptions();
    pc::SetTraceSink(Caption);
    const int exitCode = pc::RunProgram(IntroMain, host, session.Settings(settings));
    pc::SetTraceSink(nullptr);
    if (session.SeekPending()) continue;
    host.AnnounceCredits();
    PageEnded(exitCode);
    host.Linger();
  }
}

}  // extern "C"
