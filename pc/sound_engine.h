// The music engine's inner working: the sound card a loaded driver image describes, the
// module player behind it and the output stream the host plays.
#pragma once

#include "pc/host.h"

namespace pc {

// Stops playback and output and releases module and driver, whatever state they are in.
// The machine calls it on every way out of a program.
void ShutDownSound();

// What a host or a test can see of the card: false while no driver is initialised.
// `interpolates`: the card's mixer interpolates between sample frames.
bool CurrentCard(SoundFormat& format, bool& interpolates);
bool SoundOutputRunning();
bool MusicPlaying();
// The order the song is playing (-1 without a module).
int MusicOrder();

// The card's own description behind a driver image's entry table.
constexpr uint32_t CardDescriptionAt = 444;

}  // namespace pc
