#include "tools/gdm/gdm_writer.h"

#include <cstring>

#include "formats/little_endian.h"

namespace gdm {
namespace {

using formats::Put16;
using formats::Put32;

void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
  std::memcpy(out.data() + at, text.data(), std::min(text.size(), width));
}

}  // namespace

// Rows as channel records closed by a zero byte. The first effect rides on effect channel
// 0, a volume on effect channel 1 (the volume column), never more than those two.
std::vector<uint8_t> PackPattern(const Pattern& pattern, int channels) {
  std::vector<uint8_t> out = {0, 0};
  for (int row = 0; row < RowsPerPattern; ++row) {
    for (int channel = 0; channel < channels; ++channel) {
      const Cell& c = pattern.Cells[static_cast<size_t>(row * channels + channel)];
      bool note = c.Note != 0;
      bool effects = c.Effect != 0 || c.Volume >= 0;
      if (!note && !effects) continue;
      out.push_back(static_cast<uint8_t>(channel | (note ? 0x20 : 0) | (effects ? 0x40 : 0)));
      if (note) {
        out.push_back(c.Note);
        out.push_back(c.Sample);
      }
      if (c.Effect != 0) {
        out.push_back(static_cast<uint8_t>(c.Effect | (c.Volume >= 0 ? 0x20 : 0)));
        out.push_back(c.Parameter);
      }
      if (c.Volume >= 0) {
        out.push_back(0x40 | 0x0C);
        out.push_back(static_cast<uint8_t>(c.Volume));
      }
    }
    out.push_back(0);
  }
  Put16(out, 0, static_cast<uint32_t>(out.size()));
  return out;
}

std::vector<uint8_t> WriteModule(const Song& song, const std::vector<Sample>& samples) {
  std::vector<uint8_t> patterns;
  for (const Pattern& pattern : song.Patterns) {
    std::vector<uint8_t> packed = PackPattern(pattern, song.Channels);
    patterns.insert(patterns.end(), packed.begin(), packed.end());
  }
  const uint32_t orderAt = HeaderBytes;
  const uint32_t sampleHeadersAt = orderAt + static_cast<uint32_t>(song.Orders.size());
  const uint32_t patternsAt =
      sampleHeadersAt + static_cast<uint32_t>(samples.size() * SampleHeaderBytes);
  const uint32_t sampleDataAt = patternsAt + static_cast<uint32_t>(patterns.size());

  std::vector<uint8_t> out(HeaderBytes, 0);
  std::memcpy(out.data(), "GDM\xFE", 4);
  PutText(out, 4, song.Title, 31);
  PutText(out, 36, song.Musician, 31);
  std::memcpy(out.data() + 68, "\x0D\x0A\x1A", 3);
  std::memcpy(out.data() + 71, "GMFS", 4);
  out[75] = 1;  // format version 1.0
  out[76] = 0;
  Put16(out, 77, 0);  // tracker id
  out[79] = 1;        // tracker version 1.0
  out[80] = 0;
  for (int channel = 0; channel < 32; ++channel)
    out[static_cast<size_t>(81 + channel)] = channel < song.Channels ? 8 : 0xFF;
  out[113] = 64;  // master volume
  out[114] = static_cast<uint8_t>(song.Speed);
  out[115] = static_cast<uint8_t>(song.Bpm);
  Put16(out, 116, 3);  // played by the rules of its S3M origin
  Put32(out, 118, orderAt);
  out[122] = static_cast<uint8_t>(song.Orders.size() - 1);
  Put32(out, 123, patternsAt);
  out[127] = static_cast<uint8_t>(song.Patterns.size() - 1);
  Put32(out, 128, sampleHeadersAt);
  Put32(out, 132, sampleDataAt);
  out[136] = static_cast<uint8_t>(samples.size() - 1);
  // No message, scrolly script or text graphic: their offsets and lengths stay 0.

  out.insert(out.end(), song.Orders.begin(), song.Orders.end());
  for (const Sample& s : samples) {
    std::vector<uint8_t> header(SampleHeaderBytes, 0);
    PutText(header, 0, s.Name, 31);
    const uint32_t length = static_cast<uint32_t>(s.Data.size());
    Put32(header, 0x2D, length);
    // A loop runs to the last frame; its end is written one past the length, the one
    // reading both players take the same way.
    Put32(header, 0x31, s.Looped ? s.LoopBegin : 0);
    Put32(header, 0x35, s.Looped ? length + 1 : 0);
    header[0x39] = s.Looped ? 0x05 : 0x04;
    Put16(header, 0x3A, s.C4Rate);
    header[0x3C] = s.Volume;
    header[0x3D] = 0xFF;
    out.insert(out.end(), header.begin(), header.end());
  }
  out.insert(out.end(), patterns.begin(), patterns.end());
  for (const Sample& s : samples) out.insert(out.end(), s.Data.begin(), s.Data.end());
  return out;
}

}  // namespace gdm
