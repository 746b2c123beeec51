// The capture tool's machine outside: a key script, shots of chosen retraces, a stop after a
// number of retraces. Everything else as the headless host.
#pragma once

#include <map>
#include <string>

#include "host/common/subtitles.h"
#include "host/headless/headless_host.h"
#include "host/headless/key_script.h"
#include "host/headless/video_recorder.h"
#include "host/headless/wav_recorder.h"

class CaptureHost : public HeadlessHost {
 public:
  KeyScript Keys;
  std::map<uint32_t, std::string> Shots;  // retrace -> PNG path
  uint32_t StopAfter = 0;                 // 0: run to the program's end
  std::string Failure;                    // set when a shot could not be written
  bool RecordSound = false;               // keep what the sound output plays, in step
  WavRecorder Sound;
  VideoRecorder* Video = nullptr;         // set: every frame boundary the clock crosses is recorded
  SubtitleTimeline* Subtitles = nullptr;  // set: hears the trace and the Esc the script delivers

  // A trace line the program emitted just now.
  void Traced(const std::string& line);

  void ClockAdvanced(uint64_t now) override;
  void RetraceReturned(uint32_t count) override;
  bool SoundOutputStarted(const pc::SoundFormat& format) override;
  void SoundOutputStopped() override;

 private:
  void AtRetrace(uint32_t count);
  bool startHandled_ = false;
};

// Writes the displayed picture as an 8-bit indexed PNG whose palette is the DAC in force:
// 320x200 in the graphics mode, the 720x400 raster in text mode. False with a reason if not.
bool WriteShot(const std::string& path, uint32_t retrace, std::string& reason);
