// The sound card behind a loaded driver image, with libopenmpt as its module player. The
// presentation thread programs it through the driver's entries; the host's audio thread
// pulls the output. One lock keeps the two apart; the host hears of the output starting and
// stopping outside it, so an audio device opening or closing never waits on the lock.
#include "pc/sound_engine.h"

#include <algorithm>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <mutex>
#include <vector>

#include "formats/gdm_layout.h"
#include "formats/little_endian.h"
#include "pc/pc.h"

namespace pc {
namespace {

std::mutex Lock;
bool CardReady = false;
SoundFormat Card{};
bool CardInterpolates = false;
std::unique_ptr<openmpt::module> Module;
bool OutputRunning = false;
bool Playing = false;
std::vector<int16_t> MonoBuffer;

// libopenmpt's interpolation filter length: 1 is none (the Sound Blaster 1.xx mixes by
// picking the nearest frame), 0 its default windowed interpolation.
void ApplyCardToModule() {
  if (!Module) return;
  Module->set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH,
                           CardInterpolates ? 0 : 1);
  Module->set_repeat_count(-1);  // after the last order the song starts again at the first
  // No dither: the card's samples are the mixer's own, the same on every run and every build
  // (the library seeds its dither noise afresh each time).
  Module->ctl_set_integer("dither", 0);
}

void Silence(uint8_t* buffer, size_t frames) {
  const size_t bytes = frames * Card.Channels * (Card.BitsPerSample / 8);
  std::memset(buffer, Card.BitsPerSample == 8 ? 0x80 : 0, bytes);
}

void Render(uint8_t* buffer, size_t frames) {
  size_t done = 0;
  if (Card.BitsPerSample == 16 && Card.Channels == 2) {
    auto* out = reinterpret_cast<int16_t*>(buffer);
    while (done < frames) {
      size_t got = Module->read_interleaved_stereo(static_cast<int32_t>(Card.Rate),
                                                   frames - done, out + 2 * done);
      if (got == 0) break;
      done += got;
    }
  } else {
    MonoBuffer.resize(frames);
    while (done < frames) {
      size_t got = Module->read(static_cast<int32_t>(Card.Rate), frames - done,
                                MonoBuffer.data() + done);
      if (got == 0) break;
      done += got;
    }
    for (size_t i = 0; i < done; ++i) {
      if (Card.BitsPerSample == 8) {
        // Unsigned 8-bit, rounded to the nearest step.
        int value = (static_cast<int>(MonoBuffer[i]) + 32768 + 128) >> 8;
        buffer[i] = static_cast<uint8_t>(std::min(value, 255));
      } else {
        reinterpret_cast<int16_t*>(buffer)[i] = MonoBuffer[i];
      }
    }
  }
  if (done < frames) {
    const size_t frameBytes = Card.Channels * (Card.BitsPerSample / 8);
    Silence(buffer + done * frameBytes, frames - done);
  }
}

void NotifyStopped(bool wasRunning) {
  if (!wasRunning) return;
  if (Host* host = CurrentHost()) host->SoundOutputStopped();
}

}  // namespace

uint8_t SoundDriverInitialise(const uint8_t* image, uint32_t imageBytes, uint8_t voices,
                              uint8_t bufferPages, uint16_t& port, uint8_t& irq, uint8_t& dma) {
  (void)voices;
  (void)bufferPages;
  const uint8_t* card = image + CardDescriptionAt;
  if (imageBytes < CardDescriptionAt + 16 || std::memcmp(card, "CARD", 4) != 0) return 1;
  SoundFormat format{formats::Read32(card + 4), card[8], card[9]};
  const bool validWidth = format.BitsPerSample == 8 || format.BitsPerSample == 16;
  if (format.Rate < 4000 || format.Rate > 96000 || format.Channels < 1 || format.Channels > 2 ||
      !validWidth)
    return 1;
  // Settings the program left at "find them yourself" get the card's own.
  if (port == 0xFFFF) port = formats::Read16(card + 12);
  if (irq == 0xFF) irq = card[14];
  if (dma == 0xFF) dma = card[15];
  std::lock_guard<std::mutex> guard(Lock);
  Card = format;
  CardInterpolates = card[10] != 0;
  CardReady = true;
  ApplyCardToModule();
  return 0;
}

void SoundDriverShutDown() {
  bool wasRunning;
  {
    std::lock_guard<std::mutex> guard(Lock);
    wasRunning = OutputRunning;
    OutputRunning = false;
    Playing = false;
    Module.reset();
    CardReady = false;
  }
  NotifyStopped(wasRunning);
}

uint16_t SoundDriverLoadModule(const uint8_t* module, uint32_t moduleBytes, uint16_t& useEms) {
  // The module lives in conventional memory; this card has no use for expanded memory.
  useEms = 0;
  std::unique_ptr<openmpt::module> loaded;
  try {
    loaded = std::make_unique<openmpt::module>(module, moduleBytes);
  } catch (const std::exception&) {
    return 2;  // not a module this engine can play
  }
  // Cut short, its blocks outside it, or a pattern the player would drop.
  if (!formats::FindModuleFault(module, moduleBytes).What.empty()) return 4;
  std::lock_guard<std::mutex> guard(Lock);
  if (!CardReady) return 3;
  Module = std::move(loaded);
  Playing = false;
  ApplyCardToModule();
  return 0;
}

void SoundDriverUnloadModule() {
  std::lock_guard<std::mutex> guard(Lock);
  Playing = false;
  Module.reset();
}

uint16_t SoundDriverStartOutput(uint8_t channels, uint8_t flags) {
  (void)channels;
  (void)flags;
  SoundFormat format;
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (!CardReady) return 1;
    if (OutputRunning) return 0;
    OutputRunning = true;
    format = Card;
  }
  if (Host* host = CurrentHost()) host->SoundOutputStarted(format);
  return 0;
}

void SoundDriverStopOutput() {
  bool wasRunning;
  {
    std::lock_guard<std::mutex> guard(Lock);
    wasRunning = OutputRunning;
    OutputRunning = false;
  }
  NotifyStopped(wasRunning);
}

void SoundDriverStartMusic() {
  std::lock_guard<std::mutex> guard(Lock);
  if (Module) Playing = true;
}

void SoundDriverStopMusic() {
  std::lock_guard<std::mutex> guard(Lock);
  Playing = false;
}

void ShutDownSound() { SoundDriverShutDown(); }

size_t PullSound(uint8_t* buffer, size_t frames) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!CardReady) return 0;
  if (Playing && OutputRunning && Module) {
    Render(buffer, frames);
  } else {
    Silence(buffer, frames);
  }
  return frames;
}

bool CurrentCard(SoundFormat& format, bool& interpolates) {
  std::lock_guard<std::mutex> guard(Lock);
  format = Card;
  interpolates = CardInterpolates;
  return CardReady;
}

bool SoundOutputRunning() {
  std::lock_guard<std::mutex> guard(Lock);
  return OutputRunning;
}

bool MusicPlaying() {
  std::lock_guard<std::mutex> guard(Lock);
  return Playing;
}

int MusicOrder() {
  std::lock_guard<std::mutex> guard(Lock);
  return Module ? Module->get_current_order() : -1;
}

}  // namespace pc
