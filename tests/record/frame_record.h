// A whole run as the machine's frames: for every 359,200 dots, what the VGA scanned out
// (mode, visible memory, DAC, and in text mode the cursor and the blink phase), the sound the
// card played meanwhile and the presentation's events. Kept as a short text, one line per
// stretch of identical frames, so a stored record shows a change as a few changed lines.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/host.h"

// One machine frame, as digests (CRC-32) of what was seen and heard.
struct FrameDigest {
  uint8_t Mode = 0;
  uint32_t Picture = 0;        // the memory of the mode in force
  uint32_t Dac = 0;            // all 256 entries
  uint8_t CursorColumn = 0;    // text mode only (0 in graphics mode)
  uint8_t CursorRow = 0;
  bool BlinkOn = false;        // text mode only
  bool Silent = true;          // every sample of the frame is silence (or no output at all)
  uint32_t Sound = 0;          // of the frame's samples, when not silent
  std::vector<std::string> Events;  // begun during this frame, in order
  uint32_t Retrace = 0;        // retrace waits returned by then: for reports, never stored

  bool SameSight(const FrameDigest& other) const;
  bool SameSound(const FrameDigest& other) const {
    return Silent == other.Silent && (Silent || Sound == other.Sound);
  }
};

// How a run is set up: the keys, the card the environment names, the seed, expanded memory.
struct RunSetup {
  std::string Name;         // file name of its record, and the test's name
  std::string Purpose;      // what the run is there to visit
  std::vector<std::string> Keys;  // "esc@N" as rovuruva-capture's --press takes it
  std::string Ultrasound;   // the two card variables ("" : unset)
  std::string Blaster;
  uint32_t Seed = 0;
  bool ExpandedMemory = false;
};

struct RunRecord {
  std::string Name;
  std::string Setup;        // one line: keys, card, seed, memory
  std::string SoundFormat;  // "none" or "RATE Hz, C channel(s), B-bit, from dot D"
  int ExitCode = 0;
  std::vector<FrameDigest> Frames;
};

// Runs the intro under `setup` on the headless machine from `directory` (where ROVURUVA.EXE
// is). `onFrame`, when given, is called as each frame is taken, with its index, while the
// display still shows it (for shots).
RunRecord RecordRun(const RunSetup& setup, const std::string& directory,
                    const std::function<void(uint64_t frame)>& onFrame = {});

// The stored form, and back. Parse returns false with a reason ("line N: ...").
std::string FormatRecord(const RunRecord& record);
bool ParseRecord(const std::string& text, RunRecord& record, std::string& reason);

// The first difference between what was recorded and what was run now, in words ("" when
// they agree); `frame` is the first frame that differs (or where one of them ends), -1 when
// the difference lies in the run's setup, sound format or exit code.
std::string FirstDifference(const RunRecord& expected, const RunRecord& actual, int64_t& frame);

// The frames worth a look at a difference that begins at `frame`: the one before, that one,
// and the last that still differs before the stage ends (the next event), where a change
// that starts unseen, such as text drawn in colours not yet faded in, has come into view.
std::vector<int64_t> FramesToShoot(const RunRecord& expected, const RunRecord& actual, int64_t frame);

// Runs `setup` again and writes `frames` as PNG shots named frame-NNNNNN.png into `folder`
// (made when missing). Returns the paths written, or a reason in `reason`.
std::vector<std::string> ShootFrames(const RunSetup& setup, const std::string& directory,
                                     const std::vector<int64_t>& frames, const std::string& folder,
                                     std::string& reason);
