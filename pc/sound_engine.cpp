// The sound card behind a loaded driver image, with libopenmpt as its module player. The
// presentation thread programs it through the driver's entries; the host's audio thread
// pulls the output. One lock keeps the two apart; the host hears of the output starting and
// stopping outside it, so an audio device opening or closing never waits on the lock.
//
// The song's output is kept on a tape: the player renders the song once, front to back, and
// what is played is read from the tape at the run's place in the song. The same module on the
// same card gives the same tape, so it outlives a run: a run started again and brought to a
// later moment (a viewer seeking) takes up the song there at no cost, sample for sample what
// the straight run played. Where threads exist, the tape is rendered ahead by a thread of its
// own from the module's load on, in pieces of PieceFrames from the song's start whoever reads
// it and however; the player's output depends in its last bits on how its reads are cut, so
// this fixed schedule is what makes every run of a process hear the same song. Without threads
// (the page) the tape is rendered in the very pieces pulled, as a run without a tape renders.
//
// The tape holds its frames coded without loss (pc/tape_coding.h), a piece of PieceFrames at a
// time; past the song's own length a piece is coded against the same moment of the song's first
// pass, which the song, starting again, all but repeats. A piece is decoded as it is read.
// Rendered ahead, a second thread codes the pieces the renderer hands it.
#include "pc/sound_engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <cstring>
#include <libopenmpt/libopenmpt.hpp>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "formats/gdm_layout.h"
#include "formats/little_endian.h"
#include "pc/pc.h"
#include "pc/tape_coding.h"

namespace pc {
namespace {

std::mutex Lock;
bool CardReady = false;
SoundFormat Card{};
bool CardInterpolates = false;
bool ModuleLoaded = false;
bool OutputRunning = false;
bool Playing = false;
thread_local std::vector<int16_t> MonoBuffer;

// The tape: the first frames of the song as the card plays them, rendered by its own player
// from its own copy of the module. Past its end the player goes on without keeping them.
constexpr uint64_t TapeBytes = 64u << 20;  // what its frames would take uncoded, at most
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool RendersAhead = false;  // no thread to render on: the pieces pulled, as untaped
#else
constexpr bool RendersAhead = true;
#endif
// The pieces the song is cut into (rendered ahead: rendered; always: coded), and how far the
// tape keeps ahead of the furthest place a run has asked for, once it has reached as far as a
// seek reaches (MachineSettings::SongTapeReach).
constexpr uint64_t PieceFrames = 4096;
constexpr uint64_t AheadLeadSeconds = 10;
struct SongTape {
  uint64_t Key = 0;                      // the module's bytes and the card, hashed
  std::vector<uint8_t> ModuleBytes;
  SoundFormat Format{};                  // the card the tape is for
  bool Interpolates = false;
  bool Ahead = false;                    // rendered ahead by the renderer thread
  std::unique_ptr<openmpt::module> Player;  // the renderer's own while it renders ahead
  uint64_t PlayerAt = 0;                 // frames the player has rendered
  // Where the song starts again, in frames (0: not known, or too short to code against).
  uint64_t SongFrames = 0;
  // The frames coded, piece after piece of PieceFrames (the last piece at Limit shorter): a
  // piece once there never changes. Rendered ahead, the list has all its places from the start
  // and a piece is only read below Frames. Not rendered ahead, the frames past the last whole
  // piece wait uncoded in Open.
  std::vector<std::vector<uint8_t>> Pieces;
  std::vector<uint8_t> Open;
  std::atomic<uint64_t> Frames{0};       // frames on the tape
  std::atomic<uint64_t> CodedBytes{0};   // what the coded pieces hold
  // The order the player had reached at the end of each render onto the tape (rendered
  // ahead: of each piece, all places there from the start, read below Frames).
  std::vector<std::pair<uint64_t, int>> Orders;
  uint64_t Limit = 0;                    // frames the tape keeps at most
  std::atomic<uint64_t> Wanted{0};       // rendered ahead: as far as the renderer goes for now
};
SongTape Tape;
std::vector<uint8_t> Scratch;  // renders that nobody hears (kept between pulls)
uint64_t SongAt = 0;     // the run's place in the song, in frames

// The renderer thread and how it hears of more wanted, and its readers of more rendered.
std::thread Renderer;
std::mutex RendererLock;
std::condition_variable RendererWake, TapeGrew;
bool RendererStop = false;

// libopenmpt's interpolation filter length: 1 is none (the Sound Blaster 1.xx mixes by
// picking the nearest frame), 0 its default windowed interpolation.
void ApplyCardToModule(openmpt::module& module, bool interpolates) {
  module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH,
                          interpolates ? 0 : 1);
  module.set_repeat_count(-1);  // after the last order the song starts again at the first
  // No dither: the card's samples are the mixer's own, the same on every run and every build
  // (the library seeds its dither noise afresh each time).
  module.ctl_set_integer("dither", 0);
}

size_t FrameBytes() { return Card.FrameBytes(); }

void Silence(const SoundFormat& format, uint8_t* buffer, size_t frames) {
  std::memset(buffer, format.SilenceByte(), frames * format.FrameBytes());
}
void Silence(uint8_t* buffer, size_t frames) { Silence(Card, buffer, frames); }

// `frames` of the song from `module` into `buffer` in `format`, the card's samples.
void Render(openmpt::module& module, const SoundFormat& format, uint8_t* buffer, size_t frames) {
  size_t done = 0;
  if (format.BitsPerSample == 16 && format.Channels == 2) {
    auto* out = reinterpret_cast<int16_t*>(buffer);
    while (done < frames) {
      size_t got = module.read_interleaved_stereo(static_cast<int32_t>(format.Rate),
                                                   frames - done, out + 2 * done);
      if (got == 0) break;
      done += got;
    }
  } else {
    MonoBuffer.resize(frames);
    while (done < frames) {
      size_t got = module.read(static_cast<int32_t>(format.Rate), frames - done,
                                MonoBuffer.data() + done);
      if (got == 0) break;
      done += got;
    }
    for (size_t i = 0; i < done; ++i) {
      if (format.BitsPerSample == 8) {
        // Unsigned 8-bit, rounded to the nearest step.
        int value = (static_cast<int>(MonoBuffer[i]) + 32768 + 128) >> 8;
        buffer[i] = static_cast<uint8_t>(std::min(value, 255));
      } else {
        reinterpret_cast<int16_t*>(buffer)[i] = MonoBuffer[i];
      }
    }
  }
  if (done < frames) Silence(format, buffer + done * format.FrameBytes(), frames - done);
}
void Render(openmpt::module& module, uint8_t* buffer, size_t frames) { Render(module, Tape.Format, buffer, frames); }

uint64_t TapeKey(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  auto add = [&hash](uint64_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (uint8_t b : bytes) add(b);
  add(Card.Rate);
  add(Card.Channels);
  add(Card.BitsPerSample);
  add(CardInterpolates ? 1 : 0);
  return hash;
}

// The tape's player from the song's start: `fresh` when given (a player just made from the
// tape's module and not yet used), else a new one.
void NewTapePlayer(std::unique_ptr<openmpt::module> fresh = nullptr) {
  Tape.Player = fresh ? std::move(fresh)
                      : std::make_unique<openmpt::module>(Tape.ModuleBytes.data(), Tape.ModuleBytes.size());
  Tape.PlayerAt = 0;
  ApplyCardToModule(*Tape.Player, Tape.Interpolates);
}

uint64_t PieceStart(size_t piece) { return piece * PieceFrames; }
uint64_t PieceLength(size_t piece) { return std::min(PieceFrames, Tape.Limit - PieceStart(piece)); }

// The tape's frames decoded, for one thread: it keeps the last pieces it decoded. A piece past
// the song's first pass is coded against that pass's frames, decoded first.
class TapeReader {
 public:
  // Frames `from` to `from + count`, all in coded pieces, into `buffer`.
  void Read(uint64_t from, uint64_t count, uint8_t* buffer) {
    const size_t frameBytes = Tape.Format.FrameBytes();
    while (count > 0) {
      const auto piece = static_cast<size_t>(from / PieceFrames);
      const uint64_t within = from - PieceStart(piece);
      const uint64_t part = std::min(count, PieceLength(piece) - within);
      std::memcpy(buffer, Decoded(piece) + within * frameBytes, part * frameBytes);
      buffer += part * frameBytes;
      from += part;
      count -= part;
    }
  }
  // The reference the piece from `from`, `count` frames, is coded against: the same moments
  // of the song's first pass (nullptr within that pass).
  const uint8_t* Reference(uint64_t from, uint64_t count) {
    const uint64_t song = Tape.SongFrames;
    if (song == 0 || from < song) return nullptr;
    reference_.resize(count * Tape.Format.FrameBytes());
    uint8_t* into = reference_.data();
    uint64_t at = from % song;
    while (count > 0) {
      const uint64_t part = std::min(count, song - at);
      Read(at, part, into);
      into += part * Tape.Format.FrameBytes();
      count -= part;
      at = 0;
    }
    return reference_.data();
  }
  void Forget() {
    for (Slot& slot : slots_) slot.Piece = SIZE_MAX;
  }

 private:
  struct Slot {
    size_t Piece = SIZE_MAX;
    std::vector<uint8_t> Frames;
  };
  const uint8_t* Decoded(size_t piece) {
    for (Slot& slot : slots_)
      if (slot.Piece == piece) return slot.Frames.data();
    const uint64_t count = PieceLength(piece);
    // The reference first (it may need slots of its own: pieces of the first pass, which need
    // no reference and so leave this one be), then the piece into the slot used longest ago.
    const uint8_t* reference = Reference(PieceStart(piece), count);
    Slot& slot = slots_[next_];
    next_ = (next_ + 1) % slots_.size();
    slot.Frames.resize(count * Tape.Format.FrameBytes());
    const std::vector<uint8_t>& coded = Tape.Pieces[piece];
    // The tape's own coding always decodes; were it ever not to, silence, not noise.
    if (!DecodeSound(Tape.Format, coded.data(), coded.size(), reference, slot.Frames.data(), count))
      Silence(Tape.Format, slot.Frames.data(), count);
    slot.Piece = piece;
    return slot.Frames.data();
  }

  std::array<Slot, 4> slots_;
  size_t next_ = 0;
  std::vector<uint8_t> reference_;
};
TapeReader EngineReader;    // the engine's, under its lock
TapeReader CoderReader;     // the coder thread's

// The piece of `count` frames from `from` (a whole piece's place) coded onto the tape.
void CodePiece(TapeReader& reader, uint64_t from, const uint8_t* frames, uint64_t count) {
  std::vector<uint8_t> coded;
  EncodeSound(Tape.Format, frames, count, reader.Reference(from, count), coded);
  coded.shrink_to_fit();
  Tape.CodedBytes += coded.size();
  const auto piece = static_cast<size_t>(from / PieceFrames);
  if (piece < Tape.Pieces.size()) Tape.Pieces[piece] = std::move(coded);
  else Tape.Pieces.push_back(std::move(coded));
}

// Rendered ahead, the work is split in two threads: the renderer renders piece after piece
// from the song's start, as far as wanted, and hands each to the coder, which codes it onto the
// tape; a reader waiting for a far place thus waits for the player alone, the coding of the
// pieces before it done beside the rendering. At most QueuedPieces wait uncoded between the two.
// They touch nothing of the engine's but the tape; the pieces and orders below Frames are the
// readers'.
constexpr size_t QueuedPieces = 8;
struct RenderedPiece {
  uint64_t From = 0;
  std::vector<uint8_t> Frames;
};
std::vector<RenderedPiece> Queue;   // rendered, not yet coded, first the earliest
std::vector<std::vector<uint8_t>> SpareBuffers;  // the queue's buffers, kept for the next pieces
std::condition_variable CoderWake;
std::thread Coder;

void RenderAhead() {
  const size_t frameBytes = Tape.Format.FrameBytes();
  uint64_t at = 0;  // frames the renderer has rendered
  while (at < Tape.Limit) {
    std::vector<uint8_t> rendered;
    {
      std::unique_lock<std::mutex> guard(RendererLock);
      RendererWake.wait(guard, [at] {
        return RendererStop || (at < Tape.Wanted.load() && Queue.size() < QueuedPieces);
      });
      if (RendererStop) return;
      if (!SpareBuffers.empty()) {
        rendered = std::move(SpareBuffers.back());
        SpareBuffers.pop_back();
      }
    }
    const uint64_t count = std::min(PieceFrames, Tape.Limit - at);
    rendered.resize(count * frameBytes);
    Render(*Tape.Player, Tape.Format, rendered.data(), count);
    Tape.PlayerAt += count;
    Tape.Orders[at / PieceFrames] = {Tape.PlayerAt, Tape.Player->get_current_order()};
    {
      std::lock_guard<std::mutex> guard(RendererLock);
      Queue.push_back({at, std::move(rendered)});
    }
    CoderWake.notify_one();
    at += count;
  }
}

void CodeAhead() {
  while (true) {
    RenderedPiece piece;
    {
      std::unique_lock<std::mutex> guard(RendererLock);
      CoderWake.wait(guard, [] { return RendererStop || !Queue.empty(); });
      if (RendererStop) return;
      piece = std::move(Queue.front());
      Queue.erase(Queue.begin());
    }
    const uint64_t count = piece.Frames.size() / Tape.Format.FrameBytes();
    CodePiece(CoderReader, piece.From, piece.Frames.data(), count);
    {
      std::lock_guard<std::mutex> guard(RendererLock);
      Tape.Frames.store(piece.From + count, std::memory_order_release);
      SpareBuffers.push_back(std::move(piece.Frames));
    }
    TapeGrew.notify_all();
    RendererWake.notify_all();  // room in the queue
    if (piece.From + count >= Tape.Limit) return;
  }
}

void StopRenderer() {
  if (!Renderer.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(RendererLock);
    RendererStop = true;
  }
  RendererWake.notify_all();
  CoderWake.notify_all();
  Renderer.join();
  Coder.join();
  Queue.clear();
  SpareBuffers.clear();
  SpareBuffers.shrink_to_fit();
  RendererStop = false;
}

// The process's last moments: the renderer is stopped before the tape goes.
struct RendererEnd {
  ~RendererEnd() { StopRenderer(); }
} EndRendererFirst;

// Rendered ahead: the tape is to reach `frames` and keep a lead beyond.
void WantUpTo(uint64_t frames) {
  const uint64_t wanted = std::min(Tape.Limit, frames + AheadLeadSeconds * Tape.Format.Rate);
  if (wanted <= Tape.Wanted.load()) return;
  {
    std::lock_guard<std::mutex> guard(RendererLock);
    Tape.Wanted.store(std::max(wanted, Tape.Wanted.load()));
  }
  RendererWake.notify_all();
}

// Rendered ahead: waits until the tape holds frame `frame` (or is full), and returns its
// frames.
uint64_t AwaitTape(uint64_t frame) {
  WantUpTo(frame + 1);
  uint64_t have = Tape.Frames.load(std::memory_order_acquire);
  if (have > frame || have >= Tape.Limit) return have;
  std::unique_lock<std::mutex> guard(RendererLock);
  TapeGrew.wait(guard, [frame] {
    const uint64_t now = Tape.Frames.load(std::memory_order_acquire);
    return now > frame || now >= Tape.Limit;
  });
  return Tape.Frames.load(std::memory_order_acquire);
}

// The loaded module's tape: the one kept from an earlier run when module, card and the
// machine's wish for a tape are the same, a new blank one otherwise (of no length when the
// run keeps none). A new tape's player is `loaded` when given (made from these bytes, unused).
void ChooseTape(const uint8_t* module, uint32_t moduleBytes, std::unique_ptr<openmpt::module> loaded = nullptr) {
  std::vector<uint8_t> bytes(module, module + moduleBytes);
  const uint64_t key = TapeKey(bytes);
  const uint64_t limit = Settings().SongTape ? TapeBytes / FrameBytes() : 0;
  SongAt = 0;
  // At once as far as a seek reaches: the song from its load to the moment the run's reach ends.
  const uint64_t now = Now(), reach = Settings().SongTapeReach;
  const uint64_t reachFrames = std::min(limit, reach > now ? (reach - now) * Card.Rate / DotsPerSecond : 0);
  if (!Tape.ModuleBytes.empty() && Tape.Key == key && Tape.ModuleBytes == bytes && Tape.Limit == limit) {
    if (Tape.Ahead && reachFrames > Tape.Wanted.load()) {
      {
        std::lock_guard<std::mutex> guard(RendererLock);
        Tape.Wanted.store(reachFrames);
      }
      RendererWake.notify_all();
    }
    return;
  }
  StopRenderer();
  Tape.Key = key;
  Tape.ModuleBytes = std::move(bytes);
  Tape.Format = Card;
  Tape.Interpolates = CardInterpolates;
  Tape.Ahead = RendersAhead && limit > 0;
  Tape.Pieces.clear();
  Tape.Pieces.shrink_to_fit();
  Tape.Open.clear();
  Tape.Frames = 0;
  Tape.CodedBytes = 0;
  Tape.Orders.clear();
  Tape.Limit = limit;
  EngineReader.Forget();
  CoderReader.Forget();
  NewTapePlayer(std::move(loaded));  // here, not on the renderer: the song's first piece comes at once
  // The song's own length, where it starts again: a pass shorter than a piece is not coded against.
  const double seconds = Tape.Player->get_duration_seconds();
  const double songFrames = seconds * Card.Rate + 0.5;
  Tape.SongFrames = songFrames >= PieceFrames && songFrames < static_cast<double>(limit)
                        ? static_cast<uint64_t>(songFrames) : 0;
  if (RendersAhead && Tape.Ahead) {  // (the page's build leaves the threads out)
    Tape.Pieces.resize((limit + PieceFrames - 1) / PieceFrames);
    Tape.Orders.resize((limit + PieceFrames - 1) / PieceFrames);
    Tape.Wanted = reachFrames;
    Renderer = std::thread(RenderAhead);
    Coder = std::thread(CodeAhead);
  }
}

// The bytes are those of the tape's module (one this process has loaded before).
bool TapeModuleIs(const uint8_t* module, uint32_t moduleBytes) {
  return !Tape.ModuleBytes.empty() && Tape.ModuleBytes.size() == moduleBytes &&
         std::equal(Tape.ModuleBytes.begin(), Tape.ModuleBytes.end(), module);
}

uint64_t TapeFrames() { return Tape.Frames.load(std::memory_order_acquire); }

// Frames `from` to `from + count` of the tape into `buffer`.
void ReadTape(uint64_t from, uint64_t count, uint8_t* buffer) {
  const size_t frameBytes = FrameBytes();
  const uint64_t coded = std::min<uint64_t>(count, from < PieceStart(Tape.Pieces.size()) ?
                                                       PieceStart(Tape.Pieces.size()) - from : 0);
  if (Tape.Ahead || coded == count) {
    EngineReader.Read(from, count, buffer);
    return;
  }
  EngineReader.Read(from, coded, buffer);
  const uint64_t open = from + coded - PieceStart(Tape.Pieces.size());
  std::memcpy(buffer + coded * frameBytes, Tape.Open.data() + open * frameBytes, (count - coded) * frameBytes);
}

// `count` frames from `frames` onto the end of the tape (not rendered ahead): each piece is
// coded once it is whole (or reaches the tape's end).
void AppendToTape(const uint8_t* frames, uint64_t count) {
  const size_t frameBytes = FrameBytes();
  while (count > 0) {
    const uint64_t start = PieceStart(Tape.Pieces.size());
    const uint64_t room = PieceLength(Tape.Pieces.size()) - (Tape.Frames - start);
    const uint64_t part = std::min(count, room);
    Tape.Open.insert(Tape.Open.end(), frames, frames + part * frameBytes);
    frames += part * frameBytes;
    Tape.Frames += part;
    count -= part;
    if (part == room) {
      CodePiece(EngineReader, start, Tape.Open.data(), Tape.Open.size() / frameBytes);
      Tape.Open.clear();
    }
  }
}

// The song from the run's place on, `frames` of it, into `buffer` (nullptr: thrown away).
// Whatever is not on the tape yet is rendered in the very pieces asked for, so that the
// tape holds what a straight run played, sample for sample: the player's output depends,
// in its last bit, on how its reads are cut.
void PlaySong(uint8_t* buffer, uint64_t frames) {
  const size_t frameBytes = FrameBytes();
  while (frames > 0) {
    // Rendered ahead: a skip only moves the place; what is played waits for the renderer.
    if (Tape.Ahead && !buffer) {
      SongAt += frames;
      WantUpTo(SongAt);
      return;
    }
    const uint64_t have = Tape.Ahead ? AwaitTape(SongAt) : TapeFrames();
    if (SongAt < have) {
      const uint64_t count = std::min(frames, have - SongAt);
      if (buffer) {
        ReadTape(SongAt, count, buffer);
        buffer += count * frameBytes;
      }
      frames -= count;
      SongAt += count;
    } else if (SongAt == have && have < Tape.Limit) {
      const uint64_t count = std::min(frames, Tape.Limit - have);
      // Rendered where it is asked for (or into the scratch piece), then kept.
      uint8_t* at = buffer;
      if (!at) {
        Scratch.resize(count * frameBytes);
        at = Scratch.data();
      }
      Render(*Tape.Player, at, count);
      Tape.PlayerAt += count;
      Tape.Orders.emplace_back(Tape.PlayerAt, Tape.Player->get_current_order());
      AppendToTape(at, count);
      if (buffer) buffer += count * frameBytes;
      frames -= count;
      SongAt += count;
    } else {
      // Past what the tape keeps: the player is brought to the place (from the song's start
      // again when it is beyond it) and plays on without keeping anything.
      if (Tape.PlayerAt > SongAt) NewTapePlayer();
      while (Tape.PlayerAt < SongAt) {
        const uint64_t count = std::min<uint64_t>(4096, SongAt - Tape.PlayerAt);
        Scratch.resize(count * frameBytes);
        Render(*Tape.Player, Scratch.data(), count);
        Tape.PlayerAt += count;
      }
      if (buffer) {
        Render(*Tape.Player, buffer, frames);
      } else {
        Scratch.resize(frames * frameBytes);
        Render(*Tape.Player, Scratch.data(), frames);
      }
      Tape.PlayerAt += frames;
      SongAt += frames;
      frames = 0;
    }
  }
  if (Tape.Ahead) WantUpTo(SongAt);  // the lead counts from the place now reached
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
  if (imageBytes < CardDescriptionAt + 16 || std::memcmp(card, "CARD", 4) != 0) return DriverFindsNoCard;
  SoundFormat format{formats::Read32(card + 4), card[8], card[9]};
  const bool validWidth = format.BitsPerSample == 8 || format.BitsPerSample == 16;
  if (format.Rate < 4000 || format.Rate > 96000 || format.Channels < 1 || format.Channels > 2 ||
      !validWidth)
    return DriverFindsNoCard;
  // Settings the program left at "find them yourself" get the card's own.
  if (port == 0xFFFF) port = formats::Read16(card + 12);
  if (irq == 0xFF) irq = card[14];
  if (dma == 0xFF) dma = card[15];
  std::lock_guard<std::mutex> guard(Lock);
  Card = format;
  CardInterpolates = card[10] != 0;
  CardReady = true;
  // A module loaded before: its song as this card plays it.
  if (ModuleLoaded) {
    const std::vector<uint8_t> bytes = Tape.ModuleBytes;
    ChooseTape(bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  return 0;
}

void SoundDriverShutDown() {
  bool wasRunning;
  {
    std::lock_guard<std::mutex> guard(Lock);
    wasRunning = OutputRunning;
    OutputRunning = false;
    Playing = false;
    ModuleLoaded = false;
    CardReady = false;
  }
  NotifyStopped(wasRunning);
}

uint16_t SoundDriverLoadModule(const uint8_t* module, uint32_t moduleBytes, uint16_t& useEms) {
  // The module lives in conventional memory; this card has no use for expanded memory.
  useEms = 0;
  // The player reads it, or has read it before in this process (only this thread changes the
  // tape's module). A player made here goes on to play the song should it need a new tape.
  std::unique_ptr<openmpt::module> loaded;
  if (!TapeModuleIs(module, moduleBytes)) {
    try {
      loaded = std::make_unique<openmpt::module>(module, moduleBytes);
    } catch (const std::exception&) {
      return ModuleUnplayable;
    }
  }
  // Cut short, its blocks outside it, or a pattern the player would drop.
  if (!formats::FindModuleFault(module, moduleBytes).What.empty()) return ModuleDamaged;
  std::lock_guard<std::mutex> guard(Lock);
  if (!CardReady) return ModuleWithoutCard;
  ModuleLoaded = true;
  Playing = false;
  ChooseTape(module, moduleBytes, std::move(loaded));
  return 0;
}

void SoundDriverUnloadModule() {
  std::lock_guard<std::mutex> guard(Lock);
  Playing = false;
  ModuleLoaded = false;
}

uint16_t SoundDriverStartOutput(uint8_t channels, uint8_t flags) {
  (void)channels;
  (void)flags;
  SoundFormat format;
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (!CardReady) return DriverFindsNoCard;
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
  if (ModuleLoaded) Playing = true;
}

void SoundDriverStopMusic() {
  std::lock_guard<std::mutex> guard(Lock);
  Playing = false;
}

void ShutDownSound() { SoundDriverShutDown(); }

void PrepareMusicPlayer() {
  // The library builds its resampling tables for the process with its first player, before
  // that player reads anything: a player given nothing to read builds them and gives up.
  static const uint8_t nothing = 0;
  try {
    openmpt::module none(&nothing, std::size_t{0});
  } catch (const std::exception&) {
  }
}

size_t PullSound(uint8_t* buffer, size_t frames) {
  std::lock_guard<std::mutex> guard(Lock);
  if (!CardReady) return 0;
  if (Playing && OutputRunning && ModuleLoaded) {
    PlaySong(buffer, frames);
  } else {
    Silence(buffer, frames);
  }
  return frames;
}

void SkipSound(uint64_t frames) {
  uint64_t place = 0;
  bool ahead = false;
  {
    std::lock_guard<std::mutex> guard(Lock);
    if (!(CardReady && Playing && OutputRunning && ModuleLoaded)) return;
    PlaySong(nullptr, frames);
    place = SongAt;
    ahead = Tape.Ahead;
  }
  // Rendered ahead: the skip returns once the tape has reached the new place, so that the
  // output that follows never waits for the renderer. The wait is outside the lock (the tape
  // only changes on this thread, in ChooseTape).
  if (ahead && place > 0) AwaitTape(place - 1);
}

SongTapeExtent SettledSongTape() {
  std::lock_guard<std::mutex> guard(Lock);
  if (Tape.Ahead) {
    std::unique_lock<std::mutex> rendering(RendererLock);
    TapeGrew.wait(rendering, [] {
      const uint64_t now = Tape.Frames.load(std::memory_order_acquire);
      return now >= Tape.Wanted.load() || now >= Tape.Limit;
    });
  }
  return {Tape.Frames.load(std::memory_order_acquire), Tape.CodedBytes.load(), Tape.SongFrames};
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
  if (!ModuleLoaded) return -1;
  // Rendered ahead, the tape is awaited as far as the place (the renderer is done with its
  // player once the tape is full); its orders are those of the pieces on it.
  const uint64_t have = Tape.Ahead ? AwaitTape(SongAt) : TapeFrames();
  const auto end = Tape.Ahead ? Tape.Orders.begin() + static_cast<std::ptrdiff_t>((have + PieceFrames - 1) / PieceFrames)
                              : Tape.Orders.end();
  if (!Tape.Player) return -1;
  if (SongAt >= have || end == Tape.Orders.begin()) return Tape.Player->get_current_order();
  // On the tape: where the player was when it rendered this far.
  auto at = std::upper_bound(Tape.Orders.begin(), end, std::make_pair(SongAt, INT32_MAX));
  return at == Tape.Orders.begin() ? 0 : std::prev(at)->second;
}

}  // namespace pc
