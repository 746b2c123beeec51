// The window host's audio device: opened when the intro's sound output starts, fed from the
// machine's PullSound on SDL's audio thread, closed when the output stops.
#pragma once

#include "pc/host.h"

// Returns false when no audio device can be opened (SDL_GetError says why); the presentation
// then runs silent. `paused`: opened held, playing from PauseSdlAudio(false) on.
bool OpenSdlAudio(const pc::SoundFormat& format, bool paused = false);
void CloseSdlAudio();
// Holds the device (nothing is pulled meanwhile) or lets it play again.
void PauseSdlAudio(bool paused);
// The viewer's volume, 0 to 100 per cent (100: the card's samples untouched).
void SetSdlVolume(int percent);
