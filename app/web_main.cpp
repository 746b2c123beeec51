// The page's entry: the presentation starts when the page calls rovuruva_run (after its
// click-to-start screen, so that the browser lets the sound play) and never returns; after
// the program's end its last screen stays on the canvas.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/startup.h"
#include "host/common/options/card_choice.h"
#include "host/common/watching/replay_session.h"
#include "host/common/pictures/scaler_choice.h"
#include "host/common/watching/viewer.h"
#include "host/common/watching/viewer_host.h"
#include "host/web/web_page.h"
#include "host/web/web_keys.h"
#include "pc/host.h"

namespace {

WebPage* Page = nullptr;
Viewer* PageViewer = nullptr;
ViewerHost* PageViewerHost = nullptr;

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

WebPage& ThePage() {
  static WebPage page;
  Page = &page;
  return page;
}

// The page's one session, viewer and viewer's host, the seed fixed by the first call.
ReplaySession& PageSession(int seeded, uint32_t seed) {
  static ReplaySession session(seeded ? seed : static_cast<uint32_t>(emscripten_get_now()));
  static Viewer viewer(session, ThePage());
  static ViewerHost host(viewer, ThePage());
  PageViewer = &viewer;
  PageViewerHost = &host;
  return session;
}

bool PagesFound = false;

// The page's scaler and the canvas's size on the screen (rovuruva_output).
Scaling PageScaling = Scaling::Sharp;
int PageOutputWidth = 0, PageOutputHeight = 0;

void TakeOutput(WebPage& host) {
  host.Scaler = PageScaling;
  host.OutputWidth = PageOutputWidth;
  host.OutputHeight = PageOutputHeight;
}

// The items of the address's comma-separated key script, empty ones left out.
std::vector<std::string> ScriptItems(const char* keys) {
  std::vector<std::string> items;
  const std::string script = keys ? keys : "";
  size_t begin = 0;
  while (begin < script.size()) {
    size_t end = script.find(',', begin);
    if (end == std::string::npos) end = script.size();
    if (end > begin) items.push_back(script.substr(begin, end - begin));
    begin = end + 1;
  }
  return items;
}

// Between retraces of a run without pacing: no stretch of the page's thread longer than this.
constexpr double LongestTurnMs = 8;
void GiveTheBrowserItsTurn() {
  static double since = 0;
  const double now = emscripten_get_now();
  if (now - since < LongestTurnMs) return;
  emscripten_sleep(0);
  since = emscripten_get_now();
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

// A key pressed on the page: 1 when it is the viewer's (and done), 0 when it is the intro's.
// The same table as the window's, by the key's scan code.
EMSCRIPTEN_KEEPALIVE int rovuruva_viewer_key(const char* code, int plain, int repeat) {
  const ViewerAction action = ViewerActionForKey(ScanCodeForDomCode(code), plain != 0);
  if (action == ViewerAction::None) return 0;
  if (PageViewerHost) PageViewerHost->Act(action, repeat != 0);
  return 1;
}

// The bar's buttons: the same actions as the keys.
EMSCRIPTEN_KEEPALIVE void rovuruva_act(int action) {
  if (PageViewerHost) PageViewerHost->Act(static_cast<ViewerAction>(action), false);
}
EMSCRIPTEN_KEEPALIVE void rovuruva_pause(int paused) {
  if (PageViewer) PageViewer->SetPaused(paused != 0);
}
EMSCRIPTEN_KEEPALIVE void rovuruva_step() { rovuruva_act(static_cast<int>(ViewerAction::Step)); }
EMSCRIPTEN_KEEPALIVE void rovuruva_sound(int volume, int muted) {
  if (PageViewer) PageViewer->SetSound(volume, muted != 0);
}
// Another sound card for the run: put into the environment, and the run brought again to the
// frame it aims at (Viewer::Aim: where a pending seek goes, else the one shown), so that the same
// moment plays with that card's sound.
EMSCRIPTEN_KEEPALIVE void rovuruva_use_card(const char* card) {
  UseCard(card);
  if (PageViewer) PageViewer->SeekToFrame(PageViewer->Aim());
}
// The seek bar: the run moved to the frame `retrace`.
EMSCRIPTEN_KEEPALIVE void rovuruva_seek(uint32_t retrace) {
  if (PageViewer) PageViewer->SeekToFrame(retrace);
}

// What the bar shows.
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_frame() { return Viewer::ShownFrame(); }
EMSCRIPTEN_KEEPALIVE const char* rovuruva_time() {
  static std::string text;
  text = Viewer::TimeText(Viewer::ShownFrame());
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE int rovuruva_seeking() { return PageViewer && PageViewer->SeekPending() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int rovuruva_paused() { return PageViewer && PageViewer->Paused() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int rovuruva_sound_level() { return PageViewer ? PageViewer->SoundLevelNow() : 100; }
EMSCRIPTEN_KEEPALIVE int rovuruva_volume() { return PageViewer ? PageViewer->Volume() : 100; }
EMSCRIPTEN_KEEPALIVE int rovuruva_muted() { return PageViewer && PageViewer->Muted() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* rovuruva_play_label() { return PageViewer ? PageViewer->PlayLabel() : "Pause"; }
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_length() { return PageViewer ? PageViewer->Length() : 9000; }
EMSCRIPTEN_KEEPALIVE int rovuruva_page_count() {
  return PageViewer ? static_cast<int>(PageViewer->PageMarks().size()) : 0;
}
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_page_start(int page) {
  if (!PageViewer) return 0;
  const std::vector<uint32_t> marks = PageViewer->PageMarks();
  return page >= 0 && static_cast<size_t>(page) < marks.size() ? marks[page] : 0;
}
// The run file of what the page has shown so far: what its Save run downloads.
EMSCRIPTEN_KEEPALIVE const char* rovuruva_run_text() {
  static std::string text;
  text = PageViewer ? PageViewer->RunText() : "";
  return text.c_str();
}
// The frame the address's #t= names (`time`, the text after "t="): the nearest, or the
// run's end for a time past it (`pastEnd` set to 1); -1 for a text that is not a time.
EMSCRIPTEN_KEEPALIVE int rovuruva_moment_frame(const char* time, int* pastEnd) {
  uint32_t frame = 0;
  bool past = false;
  if (!PageViewer || !time || !PageViewer->FrameOfTimeText(time, frame, past)) return -1;
  *pastEnd = past ? 1 : 0;
  return static_cast<int>(frame);
}
// Where the run's Esc arrived (0: none in the log): the closing begins there.
EMSCRIPTEN_KEEPALIVE uint32_t rovuruva_esc_at() { return PageViewer ? PageViewer->EscAt() : 0; }

// The scaler the page asks for ("sharp", "crt", "crt-mask", ...) and the canvas's size on
// the screen in device pixels; again whenever that size changes.
EMSCRIPTEN_KEEPALIVE void rovuruva_output(const char* scaler, int width, int height) {
  Scaling scaling = Scaling::Sharp;
  PageScaling = ParseScaling(scaler, scaling) ? scaling : Scaling::Sharp;
  PageOutputWidth = width > 0 && width <= LargestPictureWidth ? width : 0;
  PageOutputHeight = height > 0 && height <= LargestPictureHeight ? height : 0;
  if (Page) {
    TakeOutput(*Page);
    Page->Repaint = true;
  }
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

// The music player's tables built while the page waits for its click, not in the frame where
// the music starts.
EMSCRIPTEN_KEEPALIVE void rovuruva_prepare_music() { pc::PrepareMusicPlayer(); }
// The address's present=: how the display's refreshes show the frames (before the run).
EMSCRIPTEN_KEEPALIVE void rovuruva_present(const char* mode) {
  PresentMode asked = PresentMode::Auto;
  ParsePresentMode(mode ? mode : "", asked);
  ThePage().AskedPresent = asked;
  if (PageViewerHost) PageViewerHost->AskPresentMode(asked);
}
// An animation frame began at `ms` (its timestamp): the display's refresh, for the presentation.
EMSCRIPTEN_KEEPALIVE void rovuruva_refresh(double ms) { ThePage().Refreshed(ms); }

// The items of `keys` (comma-separated KEY@N) that are not scripted keys, comma-separated:
// the page says them before the run, which leaves them out.
EMSCRIPTEN_KEEPALIVE const char* rovuruva_rejected_keys(const char* keys) {
  static std::string rejected;
  rejected.clear();
  for (const std::string& item : ScriptItems(keys)) {
    ScriptedKey key;
    if (!ParseScriptedKey(item, key)) rejected += (rejected.empty() ? "" : ",") + item;
  }
  return rejected.c_str();
}

// Runs the presentation from the folder /intro, which the page has filled with
// ROVURUVA.EXE. `keys`: comma-separated KEY@N as the capture tool's --press.
EMSCRIPTEN_KEEPALIVE void rovuruva_run(int seeded, uint32_t seed, const char* card, const char* keys) {
  WebPage& host = ThePage();
  const pc::MachineSettings settings = PageSettings();
  UseCard(card);
  for (const std::string& item : ScriptItems(keys)) {
    ScriptedKey key;
    if (ParseScriptedKey(item, key)) host.Keys.Add(key);  // the others were said before the run
  }
  // The run is replayed from its seed and input log whenever the viewer seeks.
  ReplaySession& session = PageSession(seeded, seed);
  TakeOutput(host);
  if (!PagesFound) session.FindPages(IntroMain, settings);
  PageViewerHost->Run(IntroMain, settings);
}

}  // extern "C"
