/*
 * Runs the intro under a host that digests picture, palette and sound for each machine frame,
 * turns the result into text and back, and reports where two runs part. During a run the host
 * takes a digest at each frame boundary and collects events; only after the run are the events
 * filed under their frames and the sound cut into per-frame digests. The text form folds identical
 * frames into stretches, which parsing unfolds again. Comparing yields a frame number, from which
 * a few frames are chosen and shot by running the same setup once more.
 */
#include "tests/record/frame_record.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "control/startup.h"
#include "host/common/pictures/screen_shot.h"
#include "host/common/pictures/text_raster.h"
#include "host/headless/capture_host.h"
#include "tests/music_fixtures.h"

namespace {

// Passing the previous result back in continues the digest, so pieces fed in order give the same
// value as one pass over all of them.
uint32_t Crc(uint32_t crc, const void* bytes, size_t count) {
  return static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(bytes), static_cast<uInt>(count)));
}
uint32_t Crc(const void* bytes, size_t count) { return Crc(0, bytes, count); }

std::string Hex(uint32_t value) {
  // Eight digits and the terminating zero; the padding gives ParseHex the fixed width it demands.
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// An event as the record writes it: "Page@340 page=1 firstLine=0".
std::string CompactEvent(const pc::TraceEvent& event) {
  std::string out(event.Kind);
  out += '@';
  out += std::to_string(event.Retrace);
  for (uint8_t i = 0; i < event.FieldCount; ++i) {
    out += ' ';
    out += event.Fields[i].Name;
    out += '=';
    out += std::to_string(event.Fields[i].Value);
  }
  return out;
}

// Takes one digest per frame boundary the clock crosses, from the display as it then stands.
class RecordingHost : public CaptureHost {
 public:
  std::vector<FrameDigest> Frames;
  // Called with the index of the frame being taken, while the display still shows it; may be
  // empty.
  std::function<void(uint64_t)> OnFrame;

  void ClockAdvanced(uint64_t now) override {
    CaptureHost::ClockAdvanced(now);
    // One advance can cross several boundaries: from frame 0 to the middle of frame 2 it takes two
    // digests, both of the same display. Frame n is therefore the display as it stands when the
    // clock reaches the end of frame n.
    for (const uint64_t boundary = now / pc::DotsPerFrame; taken_ < boundary; ++taken_) Take();
  }
  // The events of the run, each with the frame it began in.
  std::vector<std::pair<uint64_t, std::string>> Events;
  void Traced(const pc::TraceEvent& event) override {
    CaptureHost::Traced(event);
    // Division puts an event exactly on a boundary into the frame that starts there: one at dot
    // 359,200 belongs to frame 1.
    Events.emplace_back(pc::Now() / pc::DotsPerFrame, CompactEvent(event));
  }
  // The screen as the program left it: one frame more.
  void Close() { Take(); }

 private:
  void Take() {
    const pc::DisplayView view = pc::Display();
    FrameDigest frame;
    frame.Mode = view.Mode;
    if (view.Mode == pc::GraphicsMode) {
      // Comparing with the kept copy saves a new CRC when the picture has not changed. The copy
      // outlives a spell in text mode, so returning to the same picture reuses its digest.
      if (!haveGraphics_ || std::memcmp(graphics_.data(), view.Graphics, pc::GraphicsBytes) != 0) {
        graphics_.assign(view.Graphics, view.Graphics + pc::GraphicsBytes);
        graphicsCrc_ = Crc(view.Graphics, pc::GraphicsBytes);
        haveGraphics_ = true;
      }
      frame.Picture = graphicsCrc_;
    } else {
      frame.Picture = Crc(view.Text, pc::TextBytes);
      frame.CursorColumn = view.CursorColumn;
      frame.CursorRow = view.CursorRow;
      // The frame is not in Frames yet, so the size is its own index; pushing it earlier would
      // shift the blink phase by one.
      frame.BlinkOn = BlinkOnInFrame(Frames.size());
    }
    // The palette is digested again only when its version moves, so a change that left DacVersion
    // alone would go unnoticed. The flag forces the first digest, since the version could already
    // equal the initial 0.
    if (!haveDac_ || view.DacVersion != dacVersion_) {
      dacCrc_ = Crc(view.Dac, 256 * 3);
      dacVersion_ = view.DacVersion;
      haveDac_ = true;
    }
    frame.Dac = dacCrc_;
    // Kept for the wording of a difference only: it is neither written to the text nor compared.
    frame.Retrace = pc::RetraceCount();
    // Must come before the push, which makes the size the index of this frame.
    if (OnFrame) OnFrame(Frames.size());
    Frames.push_back(std::move(frame));
  }

  // Boundaries already digested. The closing frame is not counted here, so Close belongs after the
  // run's last clock advance.
  uint64_t taken_ = 0;
  std::vector<uint8_t> graphics_;
  uint32_t graphicsCrc_ = 0, dacCrc_ = 0, dacVersion_ = 0;
  bool haveGraphics_ = false, haveDac_ = false;
};

// FirstDifference compares this line as plain text, so a change of wording here makes every stored
// record differ. Without keys or cards it reads "no keys, ULTRASND= BLASTER=, seed 7, no expanded
// memory".
std::string SetupLine(const RunSetup& setup) {
  std::string line;
  for (const std::string& key : setup.Keys) line += key + ", ";
  if (setup.Keys.empty()) line += "no keys, ";
  line += "ULTRASND=" + setup.Ultrasound + " BLASTER=" + setup.Blaster + ", seed " + std::to_string(setup.Seed);
  line += setup.ExpandedMemory ? ", expanded memory" : ", no expanded memory";
  return line;
}

// The sound of each frame, cut from the run's track as a video carries it: silence from
// power-on until the output started, then the samples in step with the clock.
void AddSound(const WavRecorder& sound, const std::vector<uint8_t>& samples, std::vector<FrameDigest>& frames,
              std::string& formatLine) {
  if (!sound.Started()) {
    formatLine = "none";
    return;
  }
  const pc::SoundFormat& format = sound.Format();
  formatLine = std::to_string(format.Rate) + " Hz, " + std::to_string(format.Channels) + " channel(s), " +
               std::to_string(format.BitsPerSample) + "-bit, from dot " + std::to_string(sound.StartedAt());
  // Bytes of one sample across all channels: 16-bit stereo gives 2 * 2 = 4.
  const size_t frameBytes = static_cast<size_t>(format.Channels) * (format.BitsPerSample / 8);
  // Eight-bit samples are unsigned and rest at the midpoint 0x80; wider ones are signed and rest
  // at 0.
  const uint8_t silence = format.BitsPerSample == 8 ? 0x80 : 0;
  const std::vector<uint8_t> quiet(frameBytes, silence);
  // The track is counted in samples from power-on, while the buffer begins where the output
  // started. Before and after are the two ends of the buffer on the track's count.
  const uint64_t before = FramesDue(sound.StartedAt(), format.Rate);
  const uint64_t after = before + samples.size() / frameBytes;
  auto addQuiet = [&](uint32_t crc, uint64_t count) {
    for (; count > 0; --count) crc = Crc(crc, quiet.data(), frameBytes);
    return crc;
  };
  for (size_t n = 0; n < frames.size(); ++n) {
    // The frame's share of the track, and the part of it the output played.
    const uint64_t start = FramesDue(n * pc::DotsPerFrame, format.Rate);
    const uint64_t end = FramesDue((n + 1) * pc::DotsPerFrame, format.Rate);
    // Clamping leaves the part that the buffer covers. If a frame spans 100 to 900 and the output
    // began at 300, from is 300 and to is 900, and the 200 missing samples are digested as
    // silence. A frame wholly outside gets from equal to to and is skipped.
    const uint64_t from = std::clamp(start, before, after), to = std::clamp(end, before, after);
    if (from >= to) continue;
    const uint8_t* played = samples.data() + (from - before) * frameBytes;
    const size_t bytes = static_cast<size_t>(to - from) * frameBytes;
    // Played silence counts the same as no output, so a driver that opens the card earlier but
    // stays quiet changes no frame.
    if (std::all_of(played, played + bytes, [&](uint8_t b) { return b == silence; })) continue;
    // For a null buffer zlib returns the starting value of the CRC. The silence on both sides
    // makes the digest cover the frame's whole share, so it also tells where in the frame the
    // sound lies.
    uint32_t crc = addQuiet(Crc(0, nullptr, 0), from - start);
    crc = Crc(crc, played, bytes);
    frames[n].Silent = false;
    frames[n].Sound = addQuiet(crc, end - to);
  }
}

std::string FrameLine(const FrameDigest& f, size_t first, size_t last) {
  std::string line = std::to_string(first);
  if (last != first) line += "-" + std::to_string(last);
  char mode[4];
  std::snprintf(mode, sizeof mode, "%02x", f.Mode);
  line += std::string(" ") + mode + " p=" + Hex(f.Picture);
  // Graphics frames carry no cursor or blink, so ParseFrameLine must treat both as optional.
  if (f.Mode != pc::GraphicsMode)
    line += " cursor=" + std::to_string(f.CursorColumn) + "," + std::to_string(f.CursorRow) +
            (f.BlinkOn ? " blink=on" : " blink=off");
  line += " d=" + Hex(f.Dac) + " s=" + (f.Silent ? std::string("-") : Hex(f.Sound));
  return line;
}

bool ParseHex(const std::string& text, uint32_t& value) {
  // Requiring the full width refuses a digest cut short and keeps the value within 32 bits.
  if (text.size() != 8) return false;
  char* end = nullptr;
  value = static_cast<uint32_t>(std::strtoul(text.c_str(), &end, 16));
  return *end == '\0';
}

bool ParseFrameLine(const std::string& line, FrameDigest& f, size_t& first, size_t& last) {
  std::istringstream words(line);
  std::string range, mode;
  if (!(words >> range >> mode)) return false;
  char* end = nullptr;
  // For "12-15" the first number stops at the dash and the second is read from behind it; for "12"
  // the end is reached at once and last stays 12. Anything left over, or a range running
  // backwards, is refused.
  first = std::strtoul(range.c_str(), &end, 10);
  last = first;
  if (*end == '-') last = std::strtoul(end + 1, &end, 10);
  if (*end != '\0' || last < first) return false;
  f.Mode = static_cast<uint8_t>(std::strtoul(mode.c_str(), &end, 16));
  if (*end != '\0') return false;
  // These three must be present in every frame line, in whatever order; an unknown key fails the
  // line.
  bool picture = false, dac = false, sound = false;
  for (std::string word; words >> word;) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "p") picture = ParseHex(value, f.Picture);
    else if (key == "d") dac = ParseHex(value, f.Dac);
    else if (key == "s") {
      f.Silent = value == "-";
      sound = f.Silent || ParseHex(value, f.Sound);
    } else if (key == "blink") {
      if (value != "on" && value != "off") return false;
      f.BlinkOn = value == "on";
    } else if (key == "cursor") {
      unsigned column = 0, row = 0;
      if (std::sscanf(value.c_str(), "%u,%u", &column, &row) != 2) return false;
      f.CursorColumn = static_cast<uint8_t>(column);
      f.CursorRow = static_cast<uint8_t>(row);
    } else {
      return false;
    }
  }
  return picture && dac && sound;
}

// Events are joined into one line because the difference message is a single sentence.
std::string Join(const std::vector<std::string>& events) {
  if (events.empty()) return "(none)";
  std::string text;
  for (const std::string& e : events) text += (text.empty() ? "" : "; ") + e;
  return text;
}

}  // namespace

// Sound, events and the retrace count are left out. FormatRecord checks sound and events itself,
// and the retrace count must not keep equal frames apart.
bool FrameDigest::SameSight(const FrameDigest& o) const {
  return Mode == o.Mode && Picture == o.Picture && Dac == o.Dac && CursorColumn == o.CursorColumn &&
         CursorRow == o.CursorRow && BlinkOn == o.BlinkOn;
}

namespace {

RunRecord Record(const RunSetup& setup, const std::string& directory, const std::function<void(uint64_t)>& onFrame) {
  // The card settings have to be in place before the program starts and stay until this function
  // returns; an empty setting is passed as null.
  music_fixtures::CardEnvironment card(setup.Ultrasound.empty() ? nullptr : setup.Ultrasound.c_str(),
                                       setup.Blaster.empty() ? nullptr : setup.Blaster.c_str());
  RecordingHost host;
  host.OnFrame = onFrame;
  host.RecordSound = true;
  std::vector<uint8_t> samples;
  // The samples are collected here during the run, and AddSound reads them once it is over.
  host.Sound.KeepIn(&samples);
  for (const std::string& text : setup.Keys) {
    ScriptedKey key;
    if (ParseScriptedKey(text, key)) host.Keys.Add(key);
  }
  pc::MachineSettings settings;
  settings.Directory = directory;
  // A fixed seed makes the random choices repeatable, without which two recordings could not be
  // compared.
  settings.Seeded = true;
  settings.Seed = setup.Seed;
  settings.ExpandedMemory = setup.ExpandedMemory;
  RunRecord record;
  record.Name = setup.Name;
  record.Setup = SetupLine(setup);
  record.ExitCode = pc::RunProgram(IntroMain, host, settings);
  // The closing frame ensures that there is at least one frame, so the size minus one used for the
  // events below cannot wrap.
  host.Close();
  record.Frames = std::move(host.Frames);
  // An event numbered beyond the last frame is filed under the last one instead of indexing past
  // the end.
  for (auto& [frame, line] : host.Events)
    record.Frames[std::min<size_t>(frame, record.Frames.size() - 1)].Events.push_back(line);
  // Needs the complete list of frames, since each frame's position decides its share of the track.
  AddSound(host.Sound, samples, record.Frames, record.SoundFormat);
  return record;
}

}  // namespace

RunRecord RecordRun(const RunSetup& setup, const std::string& directory, const std::function<void(uint64_t)>& onFrame) {
  return Record(setup, directory, onFrame);
}

std::string FormatRecord(const RunRecord& r) {
  std::string out =
      "# One run of the intro, frame by machine frame (359,200 dots): FIRST[-LAST] MODE p=PICTURE\n"
      "# [cursor=COLUMN,ROW blink=on|off] d=DAC s=SOUND, digests as CRC-32 (s=- : silence), one\n"
      "# line per stretch of identical frames; the events that began in a line's first frame follow\n"
      "# it, indented. Made by ninja -C build update-reference-record; see docs/reference-record.md.\n";
  out += "run " + r.Name + "\nsetup " + r.Setup + "\nsound " + r.SoundFormat + "\nexit " +
         std::to_string(r.ExitCode) + "\nframes " + std::to_string(r.Frames.size()) + "\n";
  // A stretch grows while the next frame looks and sounds the same and has no events. An event
  // ends it because the text can attach events only to a line's first frame: with frames 5 to 8
  // alike and an event in 7, the lines are 5-6 and 7-8.
  for (size_t i = 0; i < r.Frames.size();) {
    size_t j = i;
    while (j + 1 < r.Frames.size() && r.Frames[j + 1].Events.empty() && r.Frames[j + 1].SameSight(r.Frames[i]) &&
           r.Frames[j + 1].SameSound(r.Frames[i]))
      ++j;
    out += FrameLine(r.Frames[i], i, j) + "\n";
    for (const std::string& e : r.Frames[i].Events) out += "  " + e + "\n";
    i = j + 1;
  }
  return out;
}

// Undoes FormatRecord, except that the retrace counts are not in the text and keep their default.
// On failure r holds whatever was read up to that point, so use it only after true.
bool ParseRecord(const std::string& text, RunRecord& r, std::string& reason) {
  r = RunRecord{};
  std::istringstream lines(text);
  size_t number = 0, declared = 0, stretchFirst = 0;
  bool haveFrames = false;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    auto fail = [&](const std::string& why) {
      reason = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (line.empty() || line[0] == '#') continue;
    // Two leading spaces mark an event, so this test must come before the line is split at its
    // first space.
    if (line.rfind("  ", 0) == 0) {
      // An event of the first frame of the stretch above.
      if (r.Frames.empty()) return fail("an event before any frame");
      r.Frames[stretchFirst].Events.push_back(line.substr(2));
      continue;
    }
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space), value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "run") {
      r.Name = value;
    } else if (key == "setup") {
      r.Setup = value;
    } else if (key == "sound") {
      r.SoundFormat = value;
    } else if (key == "exit") {
      r.ExitCode = std::atoi(value.c_str());
    } else if (key == "frames") {
      declared = std::strtoul(value.c_str(), nullptr, 10);
      haveFrames = true;
    } else {
      FrameDigest f;
      size_t first = 0, last = 0;
      if (!ParseFrameLine(line, f, first, last)) return fail("not a frame line: " + line);
      if (first != r.Frames.size()) return fail("frame " + std::to_string(first) + " out of order");
      stretchFirst = first;
      // Every frame of the stretch gets its own copy; events are added afterwards, to the first
      // copy alone.
      r.Frames.insert(r.Frames.end(), last - first + 1, f);
    }
  }
  // The declared count catches a record that lost its last lines, which would otherwise parse as a
  // shorter run.
  if (!haveFrames || declared != r.Frames.size()) {
    reason = "the record declares " + std::to_string(declared) + " frames and holds " + std::to_string(r.Frames.size());
    return false;
  }
  return true;
}

// Returns an empty string when the runs agree. The frame is set only when the difference has a
// place in the run, and stays -1 for the setup, the sound format and the exit code.
std::string FirstDifference(const RunRecord& expected, const RunRecord& actual, int64_t& frame) {
  frame = -1;
  // Checked first, because runs with different keys, cards or seeds would differ in frames for no
  // useful reason.
  if (expected.Setup != actual.Setup)
    return "the setup differs: recorded '" + expected.Setup + "', now '" + actual.Setup + "'";
  const size_t common = std::min(expected.Frames.size(), actual.Frames.size());
  for (size_t n = 0; n < common; ++n) {
    const FrameDigest &e = expected.Frames[n], &a = actual.Frames[n];
    // All differences of the first differing frame are gathered before reporting, since one cause
    // often shows in several of them.
    std::vector<std::string> what;
    if (e.Mode != a.Mode) what.push_back("the mode (recorded " + std::to_string(e.Mode) + ", now " + std::to_string(a.Mode) + ")");
    if (e.Picture != a.Picture) what.push_back("the picture (recorded p=" + Hex(e.Picture) + ", now p=" + Hex(a.Picture) + ")");
    if (e.Dac != a.Dac) what.push_back("the DAC (recorded d=" + Hex(e.Dac) + ", now d=" + Hex(a.Dac) + ")");
    if (e.CursorColumn != a.CursorColumn || e.CursorRow != a.CursorRow)
      what.push_back("the cursor (recorded " + std::to_string(e.CursorColumn) + "," + std::to_string(e.CursorRow) +
                     ", now " + std::to_string(a.CursorColumn) + "," + std::to_string(a.CursorRow) + ")");
    if (e.BlinkOn != a.BlinkOn) what.push_back("the blink phase");
    if (!e.SameSound(a))
      what.push_back("the sound (recorded s=" + (e.Silent ? std::string("-") : Hex(e.Sound)) +
                     ", now s=" + (a.Silent ? std::string("-") : Hex(a.Sound)) + ")");
    if (e.Events != a.Events) what.push_back("the events (recorded " + Join(e.Events) + "; now " + Join(a.Events) + ")");
    if (what.empty()) continue;
    frame = static_cast<int64_t>(n);
    // The retrace count comes from the new run, as a parsed record has none.
    std::string text = "frame " + std::to_string(n) + " (" + std::to_string(a.Retrace) +
                       " retraces in) differs in ";
    for (size_t i = 0; i < what.size(); ++i) text += (i ? ", " : "") + what[i];
    return text;
  }
  if (expected.Frames.size() != actual.Frames.size()) {
    // The first frame that only the longer run has: with 500 and 480 frames it is 480.
    frame = static_cast<int64_t>(common);
    return "the run now lasts " + std::to_string(actual.Frames.size()) + " frames, the record " +
           std::to_string(expected.Frames.size()) + "; the first " + std::to_string(common) + " agree";
  }
  // Where the output started can move within silence and change no frame.
  if (expected.SoundFormat != actual.SoundFormat)
    return "the sound output differs: recorded '" + expected.SoundFormat + "', now '" + actual.SoundFormat + "'";
  if (expected.ExitCode != actual.ExitCode)
    return "the exit code differs: recorded " + std::to_string(expected.ExitCode) + ", now " + std::to_string(actual.ExitCode);
  return "";
}

// Picks the frame before the difference, the differing frame and the last one of the differing
// stretch. If frames 100 to 140 differ and no event intervenes, that gives 99, 100 and 140; an
// event of the new run in 130 makes the last one 129.
std::vector<int64_t> FramesToShoot(const RunRecord& expected, const RunRecord& actual, int64_t frame) {
  std::vector<int64_t> frames;
  if (frame < 0) return frames;
  if (frame > 0) frames.push_back(frame - 1);
  frames.push_back(frame);
  const int64_t common = static_cast<int64_t>(std::min(expected.Frames.size(), actual.Frames.size()));
  int64_t last = frame;
  // Up to the end of the stage it began in (the frame before the next event), at most.
  while (last + 1 < common) {
    const FrameDigest &e = expected.Frames[static_cast<size_t>(last + 1)], &a = actual.Frames[static_cast<size_t>(last + 1)];
    // Stops at the first frame that agrees again, or at one where the new run has an event.
    if ((e.SameSight(a) && e.SameSound(a) && e.Events == a.Events) || !a.Events.empty()) break;
    ++last;
  }
  // Without the first test a difference of a single frame would be listed twice.
  if (last > frame && last < static_cast<int64_t>(actual.Frames.size())) frames.push_back(last);
  return frames;
}

// Pictures are not kept in a record, so the run is repeated from the same setup and directory, and
// the chosen frames are shot as they pass.
std::vector<std::string> ShootFrames(const RunSetup& setup, const std::string& directory,
                                     const std::vector<int64_t>& frames, const std::string& folder,
                                     std::string& reason) {
  std::vector<std::string> written;
  std::error_code error;
  // The error code form reports failure without throwing, and a folder that already exists is no
  // error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    reason = "cannot make " + folder + ": " + error.message();
    return written;
  }
  auto shoot = [&](uint64_t index) {
    // The hook fires for every frame of the run, so all but the requested ones return here.
    if (std::find(frames.begin(), frames.end(), static_cast<int64_t>(index)) == frames.end()) return;
    char name[32];
    // Zero padding makes the files sort in frame order by name.
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(index));
    const std::string path = folder + "/" + name;
    if (WriteShot(path, index, reason)) written.push_back(path);
  };
  RecordRun(setup, directory, shoot);
  // Happens when each requested index lies past the end, as when the new run is shorter than the
  // record; a reason already set by a failed shot is kept.
  if (written.empty() && reason.empty()) reason = "the run has none of those frames";
  return written;
}
