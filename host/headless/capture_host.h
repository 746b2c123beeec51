// The capture tool's machine outside: a key script, shots of chosen retraces, a stop after a
// number of retraces, Esc of its own once the presentation rests for good, and a stop at the
// next safe point when a stop signal has come. Everything else as the headless host.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/common/keys/key_script.h"
#include "host/common/files/output_file.h"
#include "host/common/watching/replay_session.h"
#include "host/common/text/subtitles.h"
#include "host/headless/headless_host.h"
#include "host/headless/progress_line.h"
#include "host/headless/trace_watch.h"
#include "host/headless/video_recorder.h"
#include "host/headless/wav_recorder.h"

class CaptureHost : public HeadlessHost {
 public:
  KeyScript Keys;
  std::map<uint32_t, std::string> Shots;  // retrace -> PNG path
  std::map<uint32_t, bool> ShotsTaken;    // retrace -> written
  uint32_t StopAfter = 0;                 // 0: run to the program's end
  bool EscWhenResting = false;            // Esc once the swarm rests for good
  std::map<uint32_t, std::string> ShotFailures;  // retrace -> why its shot could not be written
  bool RecordSound = false;               // keep what the sound output plays, in step
  WavRecorder Sound;
  VideoRecorder* Video = nullptr;         // set: every frame boundary the clock crossed is recorded
  ProgressLine* Progress = nullptr;       // set: the retraces so far
  uint32_t ProgressTotal = 0;             // the retraces the run will take, when known
  TraceWatch Watch;
  SubtitleTimeline* Subtitles = nullptr;  // set: hears the trace and sees the frames
  std::vector<LoggedKey> Replayed;        // key bytes of a saved run, by retrace, in order
  std::vector<uint32_t> NoteRetraces;     // retraces whose moment RetraceAt keeps
  std::map<uint32_t, uint64_t> RetraceAt; // retrace -> machine time its wait returned

  // Set: every trace event written there as a line of JSON (the --trace file); a failure to
  // write stops the run, and TraceFailure says why.
  OutputFile* TraceFile = nullptr;
  std::string TraceFailure;
  // Set: every trace event of the run kept there, in order.
  std::vector<pc::TraceEvent>* TraceLog = nullptr;

  void Traced(const pc::TraceEvent& event) override;
  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;

 private:
  void AtRetrace(uint32_t count);
  bool startHandled_ = false;
  bool escGiven_ = false;
  size_t nextReplayed_ = 0;
};
