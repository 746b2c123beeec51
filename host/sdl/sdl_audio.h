// The window host's audio device: opened when the intro's sound output starts, fed from the
// machine's PullSound on SDL's audio thread, closed when the output stops.
#pragma once

#include "pc/host.h"

// Returns false when no audio device can be opened (SDL_GetError says why); the presentation
// then runs silent.
bool OpenSdlAudio(const pc::SoundFormat& format);
void CloseSdlAudio();
