/*
 * Picks a few kinds of event out of the trace and keeps what they say as state. A MusicStatus
 * event does not tell what it is about, so the load event before it decides whether the driver or
 * the module gets the status.
 */
#include "host/headless/trace_watch.h"

void TraceWatch::See(const pc::TraceEvent& e) {
  if (e.Kind == "SwarmRests") {
    // Only the first such rest sets the retrace; later ones leave it alone.
    if (e.Field("hold") == 0 && !restsForGood_) {
      restsForGood_ = true;
      restedAt_ = e.Retrace;
    }
  } else if (e.Kind == "DetectSoundCard") {
    cardNamed_ = e.Field("enabled").value_or(-1);
  } else if (e.Kind == "LoadSoundDriver") {
    loading_ = Load::Driver;
  } else if (e.Kind == "LoadMusicModule") {
    loading_ = Load::Module;
  } else if (e.Kind == "MusicStatus") {
    const int status = e.Field("status").value_or(-1);
    if (loading_ == Load::Driver) driverStatus_ = status;
    if (loading_ == Load::Module) moduleStatus_ = status;
    // One load takes one status: a further MusicStatus without a new load changes neither.
    loading_ = Load::Nothing;
  } else if (e.Kind == "StartMusicPlayback") {
    started_ = true;
  }
}

std::string TraceWatch::WhyNoMusic() const {
  // Asked in the order the steps happen, so the earliest cause is named. A status of -1, not seen,
  // does not count as a refusal.
  if (cardNamed_ == 0) return "no sound card named: set ULTRASND (Gravis Ultrasound) or BLASTER (Sound Blaster)";
  if (driverStatus_ > 0)
    return "the sound driver was refused (status " + std::to_string(driverStatus_) + ")";
  if (moduleStatus_ > 0) return "the music module was refused (status " + std::to_string(moduleStatus_) + ")";
  if (!started_) return "the run ended before the music started";
  return "";
}
