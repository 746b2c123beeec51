// The song tape's coding: every stretch comes back bit for bit (the song itself, its last short
// piece, silence, the loudest square wave, noise, in each of the cards' formats, with and
// without a reference), real music takes a good deal less room than its samples and far less
// against the song's pass before, and a coding that is cut short or altered is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <libopenmpt/libopenmpt.hpp>
#include <random>
#include <string>
#include <vector>

#include "pc/tape_coding.h"
#include "tests/music_fixtures.h"

namespace {

using namespace music_fixtures;

constexpr pc::SoundFormat Ultrasound{44100, 2, 16};
constexpr pc::SoundFormat Blaster{21739, 1, 8};
constexpr pc::SoundFormat Mono16{22050, 1, 16};
constexpr size_t PieceFrames = 4096;

// The song as the Ultrasound renders it (interpolating, no dither), `seconds` from its start.
std::vector<uint8_t> Song(const pc::SoundFormat& format, double seconds) {
  const std::vector<uint8_t> module = ReadBytes(BuiltModule());
  openmpt::module player(module.data(), module.size());
  player.set_repeat_count(-1);
  player.ctl_set_integer("dither", 0);
  const auto frames = static_cast<size_t>(seconds * format.Rate);
  std::vector<int16_t> pcm(frames * format.Channels);
  size_t done = 0;
  while (done < frames) {
    const size_t got = format.Channels == 2
                           ? player.read_interleaved_stereo(static_cast<int32_t>(format.Rate), frames - done,
                                                            pcm.data() + 2 * done)
                           : player.read(static_cast<int32_t>(format.Rate), frames - done, pcm.data() + done);
    if (got == 0) break;
    done += got;
  }
  std::vector<uint8_t> bytes(frames * format.FrameBytes());
  if (format.BitsPerSample == 16) std::memcpy(bytes.data(), pcm.data(), bytes.size());
  else
    for (size_t i = 0; i < pcm.size(); ++i) bytes[i] = static_cast<uint8_t>((pcm[i] + 32768) >> 8);
  return bytes;
}

// `frames` frames whose every sample is `sample(index)` (16 bits: the value; 8 bits: 0 to 255).
std::vector<uint8_t> Made(const pc::SoundFormat& format, size_t frames, const std::function<int(size_t)>& sample) {
  std::vector<uint8_t> bytes(frames * format.FrameBytes());
  for (size_t i = 0; i < frames * format.Channels; ++i) {
    if (format.BitsPerSample == 8) {
      bytes[i] = static_cast<uint8_t>(sample(i));
    } else {
      const auto value = static_cast<int16_t>(sample(i));
      std::memcpy(bytes.data() + 2 * i, &value, 2);
    }
  }
  return bytes;
}

int Low(const pc::SoundFormat& f) { return f.BitsPerSample == 8 ? 0 : -32768; }
int High(const pc::SoundFormat& f) { return f.BitsPerSample == 8 ? 255 : 32767; }

std::vector<uint8_t> Coded(const pc::SoundFormat& format, const std::vector<uint8_t>& samples,
                           const std::vector<uint8_t>* reference = nullptr) {
  std::vector<uint8_t> coded;
  pc::EncodeSound(format, samples.data(), samples.size() / format.FrameBytes(), reference ? reference->data() : nullptr,
                  coded);
  return coded;
}

// Decoded from `coded` into exactly `frames` frames; empty when the decoder refused it.
std::vector<uint8_t> Decoded(const pc::SoundFormat& format, const std::vector<uint8_t>& coded, size_t frames,
                             const std::vector<uint8_t>* reference = nullptr) {
  std::vector<uint8_t> samples(frames * format.FrameBytes() + 1, 0xA5);  // one guard byte
  if (!pc::DecodeSound(format, coded.data(), coded.size(), reference ? reference->data() : nullptr, samples.data(),
                       frames))
    return {};
  EXPECT_EQ(samples.back(), 0xA5) << "written past the frames";
  samples.pop_back();
  return samples;
}

TEST(TapeCoding, EveryStretchComesBackBitForBit) {
  const std::vector<uint8_t> song = Song(Ultrasound, 3.0);
  const size_t songFrames = song.size() / Ultrasound.FrameBytes();
  std::mt19937 random(37);
  struct Case {
    std::string name;
    pc::SoundFormat format;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> reference;  // empty: none
  };
  const auto piece = [&](size_t from, size_t frames) {
    return std::vector<uint8_t>(song.begin() + static_cast<long>(from * 4),
                                song.begin() + static_cast<long>((from + frames) * 4));
  };
  std::vector<Case> cases;
  cases.push_back({"the song's first piece (drums from silence)", Ultrasound, piece(0, PieceFrames), {}});
  cases.push_back({"a piece of the song further on", Ultrasound, piece(songFrames - PieceFrames, PieceFrames), {}});
  cases.push_back({"the song's last short piece", Ultrasound, piece(songFrames - 1000, 1000), {}});
  cases.push_back({"one frame", Ultrasound, piece(songFrames / 2, 1), {}});
  cases.push_back({"no frame", Ultrasound, {}, {}});
  cases.push_back({"a piece against the one before it", Ultrasound, piece(PieceFrames, PieceFrames), piece(0, PieceFrames)});
  cases.push_back({"a piece against itself", Ultrasound, piece(PieceFrames, PieceFrames), piece(PieceFrames, PieceFrames)});
  for (const pc::SoundFormat& format : {Ultrasound, Blaster, Mono16}) {
    const std::string in = " (" + std::to_string(format.Channels) + " ch, " + std::to_string(format.BitsPerSample) + " bits)";
    const int low = Low(format), high = High(format), middle = format.BitsPerSample == 8 ? 128 : 0;
    const auto noise = [&](size_t) { return std::uniform_int_distribution<int>(low, high)(random); };
    cases.push_back({"silence" + in, format, Made(format, PieceFrames, [&](size_t) { return middle; }), {}});
    cases.push_back({"full-scale square" + in, format,
                     Made(format, PieceFrames, [&](size_t i) { return (i / 16) % 2 ? high : low; }), {}});
    cases.push_back({"every sample the other extreme" + in, format,
                     Made(format, PieceFrames, [&](size_t i) { return i % 2 ? high : low; }), {}});
    cases.push_back({"noise" + in, format, Made(format, PieceFrames, noise), {}});
    cases.push_back({"noise against other noise" + in, format, Made(format, PieceFrames, noise),
                     Made(format, PieceFrames, noise)});
    cases.push_back({"extremes against the opposite extremes" + in, format,
                     Made(format, PieceFrames, [&](size_t i) { return i % 3 ? high : low; }),
                     Made(format, PieceFrames, [&](size_t i) { return i % 3 ? low : high; })});
  }
  cases.push_back({"the song's sound as the Sound Blaster's", Blaster, Song(Blaster, 0.5), {}});
  for (const Case& c : cases) {
    const size_t frames = c.samples.size() / c.format.FrameBytes();
    const std::vector<uint8_t>* reference = c.reference.empty() ? nullptr : &c.reference;
    const std::vector<uint8_t> coded = Coded(c.format, c.samples, reference);
    const std::vector<uint8_t> back = Decoded(c.format, coded, frames, reference);
    EXPECT_EQ(back.size(), c.samples.size()) << c.name << ": refused";
    EXPECT_TRUE(back == c.samples) << c.name;
  }
}

// What the tape holds: the song in pieces of its own, well under its samples; against the song's
// pass before (here: the same frames, all but the last bits alike) next to nothing.
TEST(TapeCoding, TheSongTakesLittleRoomAndLessAgainstItsPassBefore) {
  const std::vector<uint8_t> song = Song(Ultrasound, 10.0);
  const size_t pieceBytes = PieceFrames * Ultrasound.FrameBytes();
  size_t coded = 0, against = 0, pieces = 0;
  std::mt19937 random(5);
  for (size_t at = 0; at + pieceBytes <= song.size(); at += pieceBytes, ++pieces) {
    const std::vector<uint8_t> samples(song.begin() + static_cast<long>(at), song.begin() + static_cast<long>(at + pieceBytes));
    coded += Coded(Ultrasound, samples).size();
    // The pass before: each sample's lowest bit now and then different.
    std::vector<uint8_t> before = samples;
    for (size_t i = 0; i < before.size(); i += 2)
      if (random() % 64 == 0) before[i] ^= 1;
    const std::vector<uint8_t> withReference = Coded(Ultrasound, samples, &before);
    EXPECT_TRUE(Decoded(Ultrasound, withReference, PieceFrames, &before) == samples);
    against += withReference.size();
  }
  const size_t raw = pieces * pieceBytes;
  EXPECT_LT(coded, raw * 65 / 100) << "the song's pieces in " << coded << " of " << raw << " bytes";
  EXPECT_LT(against, raw / 10) << "against the pass before in " << against << " of " << raw << " bytes";
  // Silence costs next to nothing too.
  EXPECT_LT(Coded(Ultrasound, Made(Ultrasound, PieceFrames, [](size_t) { return 0; })).size(), pieceBytes / 16);
}

TEST(TapeCoding, ACodingCutShortOrAlteredIsRefused) {
  const std::vector<uint8_t> noise = Made(Ultrasound, PieceFrames, [](size_t i) { return static_cast<int>((i * 7919) % 65536) - 32768; });
  const std::vector<uint8_t> song = Song(Ultrasound, 0.2);
  const std::vector<uint8_t> samples(song.begin(), song.begin() + static_cast<long>(PieceFrames * 4));
  for (const std::vector<uint8_t>* stretch : {&noise, &samples}) {
    const std::vector<uint8_t> coded = Coded(Ultrasound, *stretch);
    // The whole coding decodes; one byte less does not (its last codes are missing).
    EXPECT_FALSE(Decoded(Ultrasound, coded, PieceFrames).empty());
    EXPECT_TRUE(Decoded(Ultrasound, std::vector<uint8_t>(coded.begin(), coded.end() - 1), PieceFrames).empty());
    EXPECT_TRUE(Decoded(Ultrasound, std::vector<uint8_t>(coded.begin(), coded.begin() + 1), PieceFrames).empty());
    EXPECT_TRUE(Decoded(Ultrasound, {}, PieceFrames).empty());
    // More frames asked for than it holds.
    EXPECT_TRUE(Decoded(Ultrasound, coded, PieceFrames + 64).empty());
    // A mode the coder never writes: an unknown bit, the reference with none given, the first
    // channel taken away from the first channel.
    for (const auto& [channel, mode] : std::vector<std::pair<size_t, uint8_t>>{{0, 0x10}, {1, 0x80}, {0, 0x04}, {0, 0x08}}) {
      std::vector<uint8_t> altered = coded;
      altered[channel] = static_cast<uint8_t>((altered[channel] & 0x03) | mode);
      EXPECT_TRUE(Decoded(Ultrasound, altered, PieceFrames).empty()) << int{mode};
    }
  }
  // Codes that add up to samples past the width: all ones are the longest code, the value 2^24 - 1.
  std::vector<uint8_t> loud(2 + 64, 0xFF);
  loud[0] = loud[1] = 0;
  EXPECT_TRUE(Decoded(Ultrasound, loud, 4).empty());
  EXPECT_TRUE(Decoded(Blaster, std::vector<uint8_t>{0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1).empty());
}

}  // namespace
