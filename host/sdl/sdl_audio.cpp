#include "host/sdl/sdl_audio.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "host/sdl/quiet_sound_library.h"

namespace {

SDL_AudioDeviceID Device = 0;
bool Left = false;  // held and left open for the process's end
size_t FrameBytes = 0;
Uint8 SilenceByte = 0;
SDL_AudioFormat DeviceFormat = AUDIO_S16SYS;
std::atomic<int> Volume{100};
std::vector<Uint8> Unscaled;  // the machine's samples before the volume, on the audio thread

// SDL's audio thread: whole frames from the machine, silence for whatever it could not give.
void FillAudio(void* userdata, Uint8* stream, int length) {
  (void)userdata;
  const size_t frames = static_cast<size_t>(length) / FrameBytes;
  const int volume = Volume.load();
  Uint8* into = stream;
  if (volume < 100) {
    Unscaled.resize(static_cast<size_t>(length));
    into = Unscaled.data();
  }
  const size_t got = pc::PullSound(into, frames);
  // Nothing from the machine (no card yet): the device's own silence.
  if (got < frames)
    std::memset(into + got * FrameBytes, SilenceByte, static_cast<size_t>(length) - got * FrameBytes);
  if (volume < 100) {
    std::memset(stream, SilenceByte, static_cast<size_t>(length));
    if (volume > 0)
      SDL_MixAudioFormat(stream, into, DeviceFormat, static_cast<Uint32>(length), volume * SDL_MIX_MAXVOLUME / 100);
  }
}

}  // namespace

// About 10 ms a buffer. SDL closes a device only after the buffer under way and two more
// buffers' time to drain: 1,024 frames of the Sound Blaster's 21.7 kHz made that 140 ms, too
// long for a Ctrl+C to feel instant.
uint16_t SdlAudioBufferFrames(uint32_t rate) {
  uint32_t frames = 256;
  while (frames * 100u < rate && frames < 32768) frames *= 2;
  return static_cast<uint16_t>(frames);
}

double SdlAudioBufferMs(uint32_t rate) {
  return rate == 0 ? 0 : 1000.0 * SdlAudioBufferFrames(rate) / rate;
}

// The device is opened in the card's own format; SDL converts to whatever the hardware
// takes, so the sound is the card's, rate, width and all.
bool OpenSdlAudio(const pc::SoundFormat& format, bool paused) {
  CloseSdlAudio();
  QuietSoundLibrary();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted;
  SDL_zero(wanted);
  wanted.freq = static_cast<int>(format.Rate);
  wanted.format = format.BitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  wanted.channels = format.Channels;
  wanted.samples = SdlAudioBufferFrames(format.Rate);
  wanted.callback = FillAudio;
  wanted.userdata = nullptr;
  FrameBytes = format.FrameBytes();
  SilenceByte = format.SilenceByte();
  DeviceFormat = wanted.format;
  Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (Device == 0) return false;
  SDL_PauseAudioDevice(Device, paused ? 1 : 0);
  return true;
}

void CloseSdlAudio() {
  if (Device == 0) return;
  SDL_CloseAudioDevice(Device);
  Device = 0;
  Left = false;
}

void LeaveSdlAudio() {
  if (Device == 0) return;
  // Returns once a pull under way has ended: the machine's samples are not asked for again.
  SDL_PauseAudioDevice(Device, 1);
  Left = true;
}

bool SdlAudioLeft() { return Left; }

void PauseSdlAudio(bool paused) {
  if (Device != 0) SDL_PauseAudioDevice(Device, paused ? 1 : 0);
}

void SetSdlVolume(int percent) { Volume = percent < 0 ? 0 : percent > 100 ? 100 : percent; }
