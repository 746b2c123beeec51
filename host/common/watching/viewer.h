// watching/: what it means to watch a run: the viewer's rules, its host, the replay session, the clocks.
// Watching the intro: the rules every host's viewer follows, written once. Playing or paused,
// a frame on while paused, five seconds back or on, the pages before and after, from the
// start, the sound's level, pictures, the status text and when it goes, the position as a
// time and as a page, the intro's own keys into the replay session, and what the end of a
// run leaves. The window and the page turn their events into the viewer's actions and draw
// what it says; the machine's callbacks reach the session through it (host/common/watching/viewer_host,
// the one host of a run under the viewer).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/common/watching/replay_session.h"
#include "host/common/watching/viewer_keys.h"
#include "pc/host.h"

// What the host does for the viewer.
class ViewerScreen {
 public:
  virtual ~ViewerScreen() = default;
  // The run under way is ending for a seek: the host leaves its waits.
  virtual void RunEnding() {}
  // The sound's level changed (0 silent, 100 full).
  virtual void SoundLevel(int level) { (void)level; }
  // Writes the frame on screen as pictures named from `stem` into `folder`; on success the
  // status text to show ("pictures ... in ..."), else why not.
  virtual bool WritePictures(const std::string& folder, const std::string& stem, std::string& status) {
    (void)folder, (void)stem;
    status = "no pictures here";
    return false;
  }
  // Writes a run file's `text` named from `stem` into `folder`; on success the status text
  // ("run ... in ..."), else why not.
  virtual bool WriteRun(const std::string& folder, const std::string& stem, const std::string& text,
                        std::string& status) {
    (void)folder, (void)stem, (void)text;
    status = "no saved runs here";
    return false;
  }
  // Key bytes the host delivers by itself in every run, by retrace, each right after the
  // session's own at that retrace (the page's keys scripted in its address): a saved run
  // holds them too.
  virtual std::vector<LoggedKey> OwnKeys() const { return {}; }
};

class Viewer {
 public:
  // `findPages` fills the session's page starts (a run of its own); it is called between two
  // runs when a page key needs them and they are not known yet.
  Viewer(ReplaySession& session, ViewerScreen& screen, std::function<void()> findPages = {});

  ReplaySession& Session() { return session_; }

  // ---- The viewer's side -------------------------------------------------------------
  // Does what the action asks; `repeat` for a key held down (pause, mute and pictures wait
  // for a new press); `wallMs` the wall clock, for the status text's age.
  void Act(ViewerAction action, bool repeat, double wallMs);
  // A byte for the intro: into the session (logged at the retrace it arrives after). Esc's
  // press also clears the status text.
  void IntroKey(uint8_t code);
  // Moves to frame `frame` (the seek bar).
  void SeekToFrame(uint32_t frame);
  void SetPaused(bool paused);
  void SetSound(int volume, bool muted);

  bool Paused() const { return paused_; }
  bool Muted() const { return muted_; }
  int Volume() const { return volume_; }
  int SoundLevelNow() const { return muted_ ? 0 : volume_; }
  // True once the run has ended by itself and no seek is asked for.
  bool Ended() const { return ended_ && !session_.SeekPending(); }
  // What the play button says: Pause, Play, or Replay after the end.
  const char* PlayLabel() const;

  // The frame on screen: the one the machine waits for, or the last one after the end.
  static uint32_t ShownFrame();
  // Where the next move counts from: the frame a pending seek goes to, else the one shown.
  uint32_t Aim() const;
  // A frame as the time it shows, mm:ss.cc, and as the page on screen (0 before the first).
  static std::string TimeText(uint32_t frame);
  int PageAt(uint32_t frame) const;

  // The status text (where pictures went, or why not); it clears after a few seconds.
  std::string Status(double wallMs) const;
  void SetStatus(std::string text, double wallMs);
  // The window's title: the program's name, paused where, the sound, the status text.
  std::string Title(double wallMs) const;

  // The folder pictures go to, and a picture's name without its ending.
  void SetPicturesFolder(std::string folder) { picturesFolder_ = std::move(folder); }
  const std::string& PicturesFolder() const { return picturesFolder_; }
  static std::string PictureStem(uint32_t frame);
  // A saved run's name without its ending (it goes beside the pictures), and its text: the
  // session's seed and key log with the host's own keys, on the card the environment names
  // (the run's own).
  static std::string RunStem(uint32_t frame);
  std::string RunText() const;

  // ---- The seek bar ---------------------------------------------------------------------
  // The frames the bar spans: to the end of the run once it has ended, else past the last
  // page (or the closing an Esc in the log begins).
  uint32_t Length() const;
  // The page starts the run reaches (none after the end of the run that was watched).
  std::vector<uint32_t> PageMarks() const;
  // Where the log's Esc arrived (0: none); the closing begins there.
  uint32_t EscAt() const;
  // The frame a time in a link names ("m:ss.cc" or seconds, host/common/watching/time_text): the
  // nearest one, or for a time past the bar's end that end, `pastEnd` then true. False for a
  // text that is not a time.
  bool FrameOfTimeText(const std::string& text, uint32_t& frame, bool& pastEnd) const;
  // A run's settings: the session's, the song's tape rendered at once as far as the bar spans.
  pc::MachineSettings RunSettings(const pc::MachineSettings& base) const;

  // ---- The run's side -------------------------------------------------------------------
  // Right before RunProgram.
  void BeginRun();
  bool FastForwarding() const { return session_.FastForwarding(); }
  bool SeekPending() const { return session_.SeekPending(); }
  // True while the run is held: paused, and no step asked for beyond `retraces`.
  bool Holds(uint32_t retraces) const { return paused_ && retraces >= stepUntil_; }
  // From the host's callbacks.
  void ClockAdvanced(uint64_t now) { session_.ClockAdvanced(now); }
  // True just as a seek's target is reached (the host takes up the wall clock from there).
  bool RetraceReturned(uint32_t count);
  void SoundOutputStarted(const pc::SoundFormat& format) { session_.SoundOutputStarted(format, pc::Now()); }
  void SoundOutputStopped() { session_.SoundOutputStopped(pc::Now()); }
  // Whether a line of the DOS text screen goes to the terminal: each line once per process,
  // not again when a run made for a seek prints it at the same moment.
  bool ConsoleLineDue(const std::string& text);
  // After RunProgram returned without a seek pending.
  void RunEnded(int exitCode);

 private:
  void SeekTo(uint32_t frame);
  void MoveByPages(int pages);

  ReplaySession& session_;
  ViewerScreen& screen_;
  std::function<void()> findPages_;
  bool paused_ = false;
  uint32_t stepUntil_ = 0;  // while paused: the retrace a step runs to
  bool muted_ = false;
  int volume_ = 100;
  uint32_t aim_ = 0;        // the frame the pending seek shows
  int pageMoves_ = 0;       // page keys waiting for the page starts (back < 0 < on)
  uint32_t pageMovesFrom_ = 0;
  std::string status_;
  double statusSince_ = 0;
  std::string picturesFolder_ = ".";
  bool ended_ = false;
  bool endKnown_ = false;   // the run's end is where the last run ended (its log unchanged)
  uint32_t endFrame_ = 0;
  size_t endLogSize_ = 0;
  std::set<std::pair<uint32_t, std::string>> printed_;
};
