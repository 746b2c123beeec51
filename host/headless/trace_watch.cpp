#include "host/headless/trace_watch.h"

#include <cstdlib>

namespace {

// The text between the quotes that open at `from`, and where it ends.
bool Quoted(const std::string& line, size_t& at, std::string& text) {
  if (at >= line.size() || line[at] != '"') return false;
  const size_t end = line.find('"', at + 1);
  if (end == std::string::npos) return false;
  text = line.substr(at + 1, end - at - 1);
  at = end + 1;
  return true;
}

bool Number(const std::string& line, size_t& at, int64_t& value) {
  char* end = nullptr;
  value = std::strtoll(line.c_str() + at, &end, 10);
  if (end == line.c_str() + at) return false;
  at = static_cast<size_t>(end - line.c_str());
  return true;
}

bool Skip(const std::string& line, size_t& at, const char* text) {
  const std::string what(text);
  if (line.compare(at, what.size(), what) != 0) return false;
  at += what.size();
  return true;
}

}  // namespace

bool ParseTraceLine(const std::string& line, TraceEvent& event) {
  size_t at = 0;
  int64_t value = 0;
  event = TraceEvent{};
  if (!Skip(line, at, "{\"retrace\": ") || !Number(line, at, value)) return false;
  event.Retrace = static_cast<uint32_t>(value);
  if (!Skip(line, at, ", \"event\": ") || !Quoted(line, at, event.Name)) return false;
  for (int field = 0; field < 2 && Skip(line, at, ", "); ++field) {
    std::string name;
    if (!Quoted(line, at, name) || !Skip(line, at, ": ") || !Number(line, at, value)) return false;
    (field == 0 ? event.Field1 : event.Field2) = name;
    (field == 0 ? event.Value1 : event.Value2) = static_cast<int32_t>(value);
  }
  return Skip(line, at, "}") && at == line.size();
}

void TraceWatch::See(const std::string& line) {
  TraceEvent event;
  if (ParseTraceLine(line, event)) See(event);
}

void TraceWatch::See(const TraceEvent& e) {
  if (e.Name == "SwarmRests") {
    if (e.Field2 == "hold" && e.Value2 == 0 && !restsForGood_) {
      restsForGood_ = true;
      restedAt_ = e.Retrace;
    }
  } else if (e.Name == "DetectSoundCard") {
    cardNamed_ = e.Value1;
  } else if (e.Name == "LoadSoundDriver") {
    loading_ = Load::Driver;
  } else if (e.Name == "LoadMusicModule") {
    loading_ = Load::Module;
  } else if (e.Name == "MusicStatus") {
    if (loading_ == Load::Driver) driverStatus_ = e.Value1;
    if (loading_ == Load::Module) moduleStatus_ = e.Value1;
    loading_ = Load::Nothing;
  } else if (e.Name == "StartMusicPlayback") {
    started_ = true;
  }
}

std::string TraceWatch::WhyNoMusic() const {
  if (cardNamed_ == 0) return "no sound card named: set ULTRASND (Gravis Ultrasound) or BLASTER (Sound Blaster)";
  if (driverStatus_ > 0)
    return "the sound driver was refused (status " + std::to_string(driverStatus_) + ")";
  if (moduleStatus_ > 0) return "the music module was refused (status " + std::to_string(moduleStatus_) + ")";
  if (!started_) return "the run ended before the music started";
  return "";
}
