// The browser host's logic that needs no browser: the page's keys as scan codes, and the
// sound stream that follows the machine's clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/keys/key_script.h"
#include "host/common/keys/pc_keys.h"
#include "host/headless/wav_recorder.h"
#include "host/web/web_keys.h"
#include "host/web/web_sound.h"

namespace {

std::vector<uint8_t> Bytes(const char* code, bool down) {
  uint8_t out[8] = {};
  const size_t count = ScanCodeBytes(code, down, out);
  return std::vector<uint8_t>(out, out + count);
}

}  // namespace

// The page's keys are the table's: every key's bytes, down and up, through the page's own
// call, and nothing for what the table does not hold (the bytes themselves: pc_keys_test).
TEST(WebKeys, SendTheTablesBytes) {
  for (const PcKey& key : PcKeys()) {
    for (const bool down : {true, false}) {
      uint8_t expected[PcKeyMaxBytes] = {};
      const size_t count = PcKeyBytes(key, down, expected);
      EXPECT_EQ(Bytes(key.Code, down), std::vector<uint8_t>(expected, expected + count))
          << key.Code << (down ? " down" : " up");
    }
  }
  for (const char* code : {"Lang1", "", "escape"}) EXPECT_EQ(Bytes(code, true), std::vector<uint8_t>{}) << code;
  EXPECT_EQ(ScanCodeForDomCode(nullptr), 0);
}

TEST(WebKeys, LettersAgreeWithTheCaptureToolsScript) {
  // A test run's scripted keys and the page's real ones must be the same bytes.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string code = std::string("Key") + static_cast<char>(letter - 'a' + 'A');
    EXPECT_EQ(ScanCodeForDomCode(code.c_str()), LetterMakeCode(letter)) << code;
  }
  for (const auto& [name, code] : {std::pair{"esc", "Escape"}, {"space", "Space"}, {"enter", "Enter"}}) {
    ScriptedKey key{};
    ASSERT_TRUE(ParseScriptedKey(std::string(name) + "@1", key));
    EXPECT_EQ(ScanCodeForDomCode(code), key.MakeCode) << name;
  }
}

TEST(WebSound, CardSamplesBecomeFloats) {
  struct Case {
    pc::SoundFormat Format;
    std::vector<uint8_t> Raw;
    std::vector<float> Expected;
  };
  const Case cases[] = {
      {{22050, 1, 8}, {0x00, 0x80, 0xFF, 0x40}, {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
      {{44100, 2, 16}, {0x00, 0x80, 0x00, 0x00, 0xFF, 0x7F, 0x00, 0x40},
       {-1.0f, 0.0f, 32767 / 32768.0f, 0.5f}},
      {{44100, 1, 16}, {0xFF, 0xFF}, {-1 / 32768.0f}},
  };
  for (const Case& c : cases) {
    const size_t frames = c.Expected.size() / c.Format.Channels;
    std::vector<float> out(c.Expected.size(), 99.0f);
    CardSamplesToFloat(c.Raw.data(), frames, c.Format, out.data());
    EXPECT_EQ(out, c.Expected) << int{c.Format.BitsPerSample} << "-bit";
  }
}

TEST(WebSound, ChecksumIsFnv1a) {
  const std::string a = "a", foobar = "foobar";
  EXPECT_EQ(FnvAdd(FnvStart, nullptr, 0), 0x811C9DC5u);
  EXPECT_EQ(FnvAdd(FnvStart, reinterpret_cast<const uint8_t*>(a.data()), a.size()), 0xE40C292Cu);
  EXPECT_EQ(FnvAdd(FnvStart, reinterpret_cast<const uint8_t*>(foobar.data()), foobar.size()), 0xBF9CF968u);
  // Carried on in pieces it is the same as at once.
  const uint32_t half = FnvAdd(FnvStart, reinterpret_cast<const uint8_t*>(foobar.data()), 3);
  EXPECT_EQ(FnvAdd(half, reinterpret_cast<const uint8_t*>(foobar.data()) + 3, 3), 0xBF9CF968u);
}

TEST(WebSound, PullsWhatIsDueByTheMachinesClockAsTheCaptureDoes) {
  // No card is initialised here, so the machine hands out nothing and the stream keeps the
  // card's silence; what matters is how many frames are due when.
  const pc::SoundFormat format{44100, 2, 16};
  SoundStream stream;
  EXPECT_EQ(stream.Advance(pc::DotsPerFrame), 0u) << "nothing before the output starts";
  const uint64_t start = 5 * pc::DotsPerFrame + 1234;
  stream.Start(format, start);
  EXPECT_TRUE(stream.Running());
  uint64_t total = 0;
  uint32_t checksum = FnvStart;
  for (uint64_t now = start; now < start + pc::DotsPerSecond; now += pc::DotsPerFrame + 17) {
    const size_t got = stream.Advance(now);
    total += got;
    ASSERT_EQ(stream.Frames(), FramesDue(now - start, format.Rate)) << "at " << now;
    ASSERT_EQ(stream.Chunk().size(), got * 2);
    const std::vector<uint8_t> silence(got * 4, 0);
    checksum = FnvAdd(checksum, silence.data(), silence.size());
    for (float sample : stream.Chunk()) ASSERT_EQ(sample, 0.0f);
  }
  EXPECT_EQ(total, stream.Frames());
  EXPECT_EQ(stream.Checksum(), checksum);
  EXPECT_EQ(stream.Advance(start), 0u) << "the clock going nowhere makes nothing";
  const uint64_t end = start + 2 * pc::DotsPerSecond;
  const size_t last = stream.Stop(end);
  EXPECT_EQ(stream.Frames(), FramesDue(end - start, format.Rate));
  EXPECT_EQ(stream.Frames(), 88200u);
  EXPECT_GT(last, 0u);
  EXPECT_FALSE(stream.Running());
  EXPECT_EQ(stream.Advance(end + pc::DotsPerSecond), 0u) << "nothing after it stopped";
}

TEST(WebSound, EightBitSilenceIsTheMidpoint) {
  SoundStream stream;
  stream.Start({22050, 1, 8}, 0);
  const size_t got = stream.Advance(pc::DotsPerFrame);
  ASSERT_GT(got, 0u);
  const std::vector<uint8_t> silence(got, 0x80);
  EXPECT_EQ(stream.Checksum(), FnvAdd(FnvStart, silence.data(), silence.size()));
  for (float sample : stream.Chunk()) EXPECT_EQ(sample, 0.0f);
}
