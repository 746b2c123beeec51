// The window host's ways out and its sound device going wrong, with the whole intro running
// in it on SDL's stand-in display: a closed window, Ctrl+C or SIGTERM at any stage ends the
// run at once with the machine handed back; a missing or vanishing audio device leaves the
// presentation running silent. Built into its own binary because it needs SDL.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "control/keyboard.h"
#include "control/startup.h"
#include "host/common/watching/replay_session.h"
#include "host/common/watching/viewer.h"
#include "host/common/watching/viewer_host.h"
#include "host/sdl/sdl_window.h"
#include "pc/host.h"
#include "pc/sound_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// The window's viewer host as the machine's outside, with actions keyed by the trace event at
// which they happen (each once, on the presentation thread, given the window): everything
// else goes to the host the program runs under.
class ActingWindow : public pc::Host {
 public:
  ActingWindow(ViewerHost& host, SdlWindow& window, std::map<std::string, std::function<void(SdlWindow&)>>& actions)
      : host_(host), window_(window), actions_(actions) {}
  void ClockAdvanced(uint64_t now) override { host_.ClockAdvanced(now); }
  void RetraceReturned(uint32_t count) override { host_.RetraceReturned(count); }
  void ConsoleLine(const std::string& text) override { host_.ConsoleLine(text); }
  bool SoundOutputStarted(const pc::SoundFormat& format) override { return host_.SoundOutputStarted(format); }
  void SoundOutputStopped() override { host_.SoundOutputStopped(); }
  void Traced(const pc::TraceEvent& event) override {
    host_.Traced(event);
    for (auto& [kind, action] : actions_) {
      if (action && event.Kind == kind) {
        auto once = std::move(action);
        action = nullptr;
        once(window_);
      }
    }
  }

 private:
  ViewerHost& host_;
  SdlWindow& window_;
  std::map<std::string, std::function<void(SdlWindow&)>>& actions_;
};

// "At once" as a test can hold it on any machine, loaded or instrumented: well before the
// stage the run was in could have ended by itself. How fast it really ends is measured by
// bench/exit_latency.sh.
constexpr double GenerousEndMs = 2000;

struct WindowRun {
  int ExitCode = -1;
  int SignalExitCode = -1;
  bool WindowClosed = false;
  Clock::time_point Ended;
  bool TextMode = false, KeyboardVectorBack = false, SoundStopped = false;
};

// Runs the intro with the Ultrasound named, in a window of SDL's dummy video driver.
WindowRun RunInWindow(std::map<std::string, std::function<void(SdlWindow&)>> actions,
                      std::unique_ptr<SdlWindow>* keep = nullptr) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("ULTRASND", "1", 1);
  unsetenv("BLASTER");
  WindowRun run;
  std::string why;
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(why);
  EXPECT_TRUE(window) << why;
  if (!window) return run;
  ReplaySession session(1);
  Viewer viewer(session, *window);
  ViewerHost host(viewer, *window);
  ActingWindow acting(host, *window, actions);
  pc::MachineSettings settings;
  settings.Directory = ROVURUVA_RUN_DIR;
  host.BeginRun();
  run.ExitCode = pc::RunProgram(IntroMain, acting, viewer.RunSettings(settings));
  run.Ended = Clock::now();
  run.SignalExitCode = window->SignalExitCode();
  run.WindowClosed = window->WindowClosed();
  run.TextMode = pc::VideoMode() == pc::TextMode;
  run.KeyboardVectorBack = pc::GetInterruptVector(pc::KeyboardInterrupt) != &KeyboardHandler;
  pc::SoundFormat format;
  bool interpolates = false;
  run.SoundStopped = !pc::SoundOutputRunning() && !pc::CurrentCard(format, interpolates);
  if (keep) *keep = std::move(window);
  return run;
}

TEST(WindowEnds, ClosedOrSignalledAnywhereTheRunEndsAtOnceHandingTheMachineBack) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  enum Action { Close, Interrupt, Terminate };
  struct Case {
    const char* stage;  // the event at which it happens
    int afterMs;        // 0: right then; else that long after, from another thread
    Action action;
    int exitCode;
  } const cases[] = {
      // 10 ms into the 100 ms delay of the start-up (that the wait is cut short rather than
      // sat out shows in bench/exit_latency.sh's figures).
      {"DetectSoundCard", 10, Interrupt, 130},
      {"DetectSoundCard", 10, Terminate, 143},
      {"TextFadeOut", 0, Terminate, 143},
      {"StartMusicPlayback", 0, Close, 0},  // the music has just started
      {"FadeInScene", 0, Interrupt, 130},
      {"FadeInScene", 0, Close, 0},
      {"FadeInScene", 5, Terminate, 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " " + std::to_string(c.action));
    Clock::time_point actedAt{};
    std::thread later;
    const WindowRun run = RunInWindow(
        {{c.stage,
          [&](SdlWindow&) {
            if (c.afterMs > 0) {
              later = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.afterMs));
                actedAt = Clock::now();
                kill(getpid(), c.action == Interrupt ? SIGINT : SIGTERM);
              });
              return;
            }
            actedAt = Clock::now();
            if (c.action == Close) {
              SDL_Event quit;
              SDL_zero(quit);
              quit.type = SDL_QUIT;
              SDL_PushEvent(&quit);
            } else {
              std::raise(c.action == Interrupt ? SIGINT : SIGTERM);
            }
          }}});
    if (later.joinable()) later.join();
    ASSERT_NE(actedAt, Clock::time_point{}) << "the stage was never reached";
    const double msToEnd = std::chrono::duration<double, std::milli>(run.Ended - actedAt).count();
    EXPECT_EQ(run.ExitCode, c.exitCode);
    EXPECT_EQ(run.SignalExitCode, c.action == Close ? 0 : c.exitCode);
    EXPECT_EQ(run.WindowClosed, c.action == Close);
    EXPECT_LT(msToEnd, GenerousEndMs);  // a bound, not a measurement
    EXPECT_TRUE(run.TextMode);
    EXPECT_TRUE(run.KeyboardVectorBack);
    EXPECT_TRUE(run.SoundStopped);
  }
}

TEST(WindowSound, WithoutAnAudioDeviceOrWhenItVanishesThePresentationRunsOnSilent) {
  struct Case {
    const char* driver;
    bool removed;        // the device goes away once the music plays
    bool openAtStart;    // a device was opened when the music started
  } const cases[] = {
      {"nonexistent", false, false},
      {"dummy", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    std::unique_ptr<SdlWindow> window;
    bool openAtStart = false, openLater = true, playingLater = false;
    const WindowRun run = RunInWindow(
        {{"StartMusicPlayback",
          [&](SdlWindow& running) {
            openAtStart = running.AudioOpen();
            if (c.removed) {
              SDL_Event gone;
              SDL_zero(gone);
              gone.type = SDL_AUDIODEVICEREMOVED;
              gone.adevice.which = 1;
              gone.adevice.iscapture = 0;
              SDL_PushEvent(&gone);
            }
          }},
         // Two seconds on: the logo falls, the machine still plays its song to nobody.
         {"DropLogo",
          [&](SdlWindow& running) {
            openLater = running.AudioOpen();
            playingLater = pc::MusicPlaying() && pc::SoundOutputRunning();
            pc::RequestStop(0);
          }}},
        &window);
    EXPECT_EQ(openAtStart, c.openAtStart);
    EXPECT_FALSE(openLater);
    EXPECT_TRUE(playingLater);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.SoundStopped);
  }
}

}  // namespace
