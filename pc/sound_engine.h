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

// The song's tape once its renderer has done what is wanted of it for now (rendered ahead:
// as far as a seek reaches, or a little past the furthest place asked for): its frames, the
// bytes they are coded in and the song's own length in frames (0: not known).
struct SongTapeExtent {
  uint64_t Frames = 0;
  uint64_t CodedBytes = 0;
  uint64_t SongFrames = 0;
};
SongTapeExtent SettledSongTape();

// The card's own description behind a driver image's entry table.
constexpr uint32_t CardDescriptionAt = 444;

}  // namespace pc
