// The machine's outside: what a host (a window, the headless runner, a capture) sees of the
// PC and how it feeds it. The intro's own code never includes this header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/pc.h"

namespace pc {

constexpr uint64_t DotsPerSecond = 25175000;
constexpr uint64_t DotsPerFrame = 359200;  // 800 dots x 449 lines
constexpr uint64_t DotsPerMillisecond = DotsPerSecond / 1000;

// The display as the VGA would scan it out now. Valid while the machine lives; read it only
// from the presentation thread (inside the callbacks below).
struct DisplayView {
  uint8_t Mode;
  const uint8_t* Graphics;   // 64,000 bytes
  const uint8_t* Text;       // 4,000 bytes
  const uint8_t (*Dac)[3];   // 256 entries of 6-bit red, green, blue
  uint32_t DacVersion;       // changes whenever a DAC entry is written or the mode is set
  uint8_t CursorColumn;      // counted from 0
  uint8_t CursorRow;
};
DisplayView Display();

// The sample format the sound output produces while it runs (set by the loaded driver).
struct SoundFormat {
  uint32_t Rate;
  uint8_t Channels;      // 1 or 2
  uint8_t BitsPerSample; // 8 (unsigned) or 16 (signed)

  // The bytes of one sample frame (every channel's sample), and those silence is made of.
  size_t FrameBytes() const { return size_t{Channels} * (BitsPerSample / 8u); }
  uint8_t SilenceByte() const { return BitsPerSample == 8 ? uint8_t{0x80} : uint8_t{0}; }
};

// One event of the program's trace (pc::Trace): its kind, the retrace waits returned before
// it, and up to two named whole numbers. The kind and the names are the program's constant
// text, so an event may be kept after the call that handed it over.
struct TraceField {
  std::string_view Name;
  int32_t Value = 0;
  bool operator==(const TraceField&) const = default;
};
struct TraceEvent {
  uint32_t Retrace = 0;
  std::string_view Kind;
  TraceField Fields[2] = {};
  uint8_t FieldCount = 0;

  // The value of the field of that name, if the event has one.
  std::optional<int32_t> Field(std::string_view name) const {
    for (uint8_t i = 0; i < FieldCount; ++i)
      if (Fields[i].Name == name) return Fields[i].Value;
    return std::nullopt;
  }
  bool operator==(const TraceEvent&) const = default;  // the unused fields stay empty
};

class Host {
 public:
  virtual ~Host() = default;
  // The machine's clock has moved on to `now` dots since power-on (by a retrace wait or a
  // delay). A window waits here for the wall clock and shows the newest frame; a capture
  // records the frames that began meanwhile. Input is handed over with QueueScanCode.
  virtual void ClockAdvanced(uint64_t now) = 0;
  // A WaitRetrace has returned; `count` of them have returned since the program began.
  virtual void RetraceReturned(uint32_t count) { (void)count; }
  // A line the program wrote to the console.
  virtual void ConsoleLine(const std::string& text) { (void)text; }
  // The sound output starts or stops. While it runs, the host (or its audio thread) pulls
  // samples with PullSound.
  virtual bool SoundOutputStarted(const SoundFormat& format) { (void)format; return false; }
  virtual void SoundOutputStopped() {}
  // The program traced an event; the machine's clock (Now) is the moment it happened.
  virtual void Traced(const TraceEvent& event) { (void)event; }
};

// Host to machine. All of these are called on the presentation thread, except PullSound,
// which an audio thread may call at any time.
void QueueScanCode(uint8_t code);        // raised as interrupt 9 at the next safe point
void RequestStop(int exitCode);          // ends the program at the next safe point
uint64_t Now();                          // the machine's clock, in dots
uint32_t RetraceCount();
size_t PullSound(uint8_t* buffer, size_t frames);  // frames in the running SoundFormat
// What a seeking host needs: the output moved on by `frames` as if they had been pulled and
// thrown away (the song's place advances only while it plays, as with PullSound). Free for
// the part of the song on its tape; with the tape rendered ahead it returns once the tape has
// reached the new place, without it the rest is rendered on the way.
void SkipSound(uint64_t frames);
// Has the module player build what it builds once a process, its resampling tables (tens of
// milliseconds in a browser), so that the first module's load does not: for a host that can
// call it at a quiet moment before the run. What is played is the same either way.
void PrepareMusicPlayer();

// The host the running program is attached to (nullptr between runs).
Host* CurrentHost();

// The machine's power-on settings for one run.
struct MachineSettings {
  std::string Directory = ".";          // DOS's current directory
  bool Seeded = false;                  // true: Randomize is replaced by this seed
  uint32_t Seed = 0;
  uint32_t HeapLimit = pc::HeapLimit;   // lowered by tests to provoke error 203
  bool ExpandedMemory = false;          // an expanded-memory manager is installed
  // The song's output is kept on a tape (coded, up to 64 MiB of samples), so that a run brought
  // to any moment plays it there without rendering the song from its start: for hosts that seek. Where
  // threads exist the tape is rendered ahead from the module's load on, in fixed pieces, the
  // same however it is pulled. Without it the song is rendered as it goes and memory stays flat.
  bool SongTape = false;
  // The machine's clock (in dots) as far as a seek of the host reaches: the tape is rendered
  // ahead at once up to the song's place at that moment, and after that only a little ahead of
  // the furthest place asked for (0: only that).
  uint64_t SongTapeReach = 0;
};
const MachineSettings& Settings();    // those of the run under way

// Powers the machine on, runs `program` to its end under `host`, and returns its exit code.
// Whatever way the program ends, the machine is left as a DOS user would find it: keyboard
// vector back, sound stopped, text mode showing the last screen.
int RunProgram(void (*program)(), Host& host, const MachineSettings& settings);

}  // namespace pc
