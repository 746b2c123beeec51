// What the capture tool learns from the presentation's trace as it goes: when the swarm has
// come to rest for good (nothing but Esc will move the presentation on), and what became of
// the music. The host reads only the events, never the intro's variables.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host.h"

// The two things the music's loading reads from ROVURUVA.EXE, each ending with a status.
enum class MusicLoad { Driver, Module };

// What a status other than 0 means, with its number: "it is damaged (...) (status 4)".
std::string MusicStatusText(MusicLoad load, int status);

class TraceWatch {
 public:
  void See(const pc::TraceEvent& event);

  // A swarm has arrived at its resting place on a page whose swarm rests until Esc.
  bool RestsForGood() const { return restsForGood_; }
  // The retrace at which that happened (valid once RestsForGood()).
  uint32_t RestedAt() const { return restedAt_; }
  // Why the music did not play, in words for the user ("" when nothing went wrong).
  std::string WhyNoMusic() const;
  // True when the card took the driver but refused the song.
  bool ModuleRefused() const { return moduleStatus_ > 0; }

 private:
  bool restsForGood_ = false;
  uint32_t restedAt_ = 0;
  int cardNamed_ = -1;      // -1: not seen yet
  int driverStatus_ = -1;
  int moduleStatus_ = -1;
  bool started_ = false;
  enum class Load { Nothing, Driver, Module } loading_ = Load::Nothing;  // not None: X11 defines that
};
