// The window host's audio device: opened when the intro's sound output starts, fed from the
// machine's PullSound on SDL's audio thread, closed when the output stops.
#pragma once

#include <cstdint>

#include "pc/host.h"

// The sample frames of one buffer SDL's device is asked for at `rate`: about 10 ms (256 at
// 21,739 Hz, 512 at 44,100 Hz), under one machine frame (14.3 ms), which is what the sound
// lags its picture by beyond the device's own latency.
uint16_t SdlAudioBufferFrames(uint32_t rate);
// That buffer in milliseconds: the frame-to-sound latency beyond the device's own.
double SdlAudioBufferMs(uint32_t rate);

// Returns false when no audio device can be opened (SDL_GetError says why); the presentation
// then runs silent. `paused`: opened held, playing from PauseSdlAudio(false) on.
bool OpenSdlAudio(const pc::SoundFormat& format, bool paused = false);
void CloseSdlAudio();
// At a stop request: the device falls silent at once (nothing more is pulled) and is left open
// for the process's end to take, since SDL closes a device only after it has slept out the
// buffer under way and two more. True once it was left: the host then quits the rest of SDL,
// not its audio (which would close the device all the same).
void LeaveSdlAudio();
bool SdlAudioLeft();
// Holds the device (nothing is pulled meanwhile) or lets it play again.
void PauseSdlAudio(bool paused);
// The viewer's volume, 0 to 100 per cent (100: the card's samples untouched).
void SetSdlVolume(int percent);
