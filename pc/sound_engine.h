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

// What a seeking host needs: the output moved on by `frames` as if they had been pulled and
// thrown away (the song's place advances only while it plays, as with PullSound). Free for
// the part of the song on its tape; with the tape rendered ahead it returns once the tape has
// reached the new place, without it the rest is rendered on the way.
void SkipSound(uint64_t frames);

// Has the module player build what it builds once a process, its resampling tables (tens of
// milliseconds in a browser), so that the first module's load does not: for a host that can
// call it at a quiet moment before the run. What is played is the same either way.
void PrepareMusicPlayer();

// The card's own description behind a driver image's entry table.
constexpr uint32_t CardDescriptionAt = 444;

}  // namespace pc
