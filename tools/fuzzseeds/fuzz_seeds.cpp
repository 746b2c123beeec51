// Writes the seed corpora of the music fuzz targets from a built tree. The seeds are small on
// purpose: the fuzzer grows its own.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/little_endian.h"
#include "tools/common/diagnostics.h"

namespace {

std::string Corpus;

void Put(const std::string& target, const std::string& name, const std::string& data) {
  std::filesystem::create_directories(Corpus + "/" + target);
  toolkit::WriteFileIfChanged(Corpus + "/" + target + "/" + name, data);
}

uint32_t Read16(const std::string& b, size_t at) {
  return formats::Read16(reinterpret_cast<const uint8_t*>(b.data()) + at);
}
uint32_t Read32(const std::string& b, size_t at) {
  return formats::Read32(reinterpret_cast<const uint8_t*>(b.data()) + at);
}

std::string Mz(uint16_t last, uint16_t pages, size_t size = 32) {
  std::string head(size, '\0');
  head[0] = 'M';
  head[1] = 'Z';
  formats::Put16(head, 2, last);
  formats::Put16(head, 4, pages);
  return head;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds BUILD_FOLDER CORPUS_FOLDER\n");
    return 2;
  }
  const std::string build = argv[1];
  Corpus = argv[2];
  const std::string exe = toolkit::ReadFile(build + "/intro/ROVURUVA.EXE");
  const std::string module = toolkit::ReadFile(build + "/generated/rovuruva.gdm");
  if (exe.size() < 64 || module.size() < 157) toolkit::Fail(build, "the executable or the module is too short");
  const uint32_t last = Read16(exe, 2), pages = Read16(exe, 4);
  const uint32_t base = last == 0 ? pages * 512 : (pages - 1) * 512 + last;

  // resources: a first byte for the kind of input (0: the file as it stands, 1: the shipped
  // file with bytes laid over it, 2: the shipped file cut short and extended), then the rest.
  // Headers of every kind, one with the area right behind a short image, and the shipped file
  // touched where each load reads: its drivers' heads, the module's header, the module's end.
  const std::string raw(1, '\x00');
  Put("resources", "shipped_header", raw + exe.substr(0, 64));
  Put("resources", "full_last_page", raw + Mz(0, 169));
  Put("resources", "no_pages", raw + Mz(1, 0));
  Put("resources", "all_pages", raw + Mz(0xFFFF, 0xFFFF));
  Put("resources", "five_bytes", raw + Mz(16, 1).substr(0, 5));
  Put("resources", "area_behind_header", raw + Mz(32, 1) + exe.substr(base, 600));
  auto word = [](uint32_t v) {
    std::string w(4, '\0');
    formats::Put32(w, 0, v);
    return w;
  };
  const uint32_t moduleAt = base + 22708;
  Put("resources", "shipped_as_is", std::string(1, '\x01') + word(0));
  Put("resources", "ultrasound_driver_signature", std::string(1, '\x01') + word(base + 2) + "KALMO");
  Put("resources", "blaster_driver_card", std::string(1, '\x01') + word(base + 12278 + 444) + exe.substr(base + 12278 + 444, 16));
  Put("resources", "module_header", std::string(1, '\x01') + word(moduleAt + 0x76) + exe.substr(moduleAt + 0x76, 24));
  Put("resources", "module_cut_short", std::string(1, '\x02') + word(moduleAt + 20000));

  // driver: flag byte (1: sign it), 16-bit file offset, then the image's first bytes.
  Put("driver", "ultrasound_head", std::string("\x00\x00\x00", 3) + exe.substr(base, 600));
  Put("driver", "blaster_head_at_100", std::string("\x00\x64\x00", 3) + exe.substr(base + 12278, 600));
  Put("driver", "unsigned_blank", std::string("\x01\x00\x00", 3) + std::string(480, '\0'));

  // module: card and length byte, then a module: the song with every sample cut to 64 bytes, and a
  // header alone.
  const uint32_t samples = Read32(module, 0x80), data = Read32(module, 0x84);
  const int count = static_cast<uint8_t>(module[0x88]) + 1;
  std::string out = module.substr(0, data);
  uint32_t at = data;
  for (int i = 0; i < count; ++i) {
    const uint32_t header = samples + 62 * i;
    const uint32_t length = Read32(module, header + 0x2D), loopBegin = Read32(module, header + 0x31),
                   loopEnd = Read32(module, header + 0x35);
    const uint32_t keep = length < 64 ? length : 64;
    out += module.substr(at, keep);
    at += length;
    formats::Put32(out, header + 0x2D, keep);
    formats::Put32(out, header + 0x31, loopEnd == 0 ? 0 : (loopBegin < keep - 1 ? loopBegin : keep - 1));
    formats::Put32(out, header + 0x35, loopEnd == 0 ? 0 : keep + 1);
  }
  Put("module", "song_short_samples_gus", std::string(1, '\x00') + out);
  Put("module", "song_short_samples_sb", std::string(1, '\x01') + out);
  Put("module", "header_only", std::string(1, '\x00') + module.substr(0, 157));
  // The first byte's bits 1-3 make the song play longer: 32 and 128 pulls of 2,048 frames.
  Put("module", "song_long_gus", std::string(1, '\x0A') + out);
  Put("module", "song_longest_sb", std::string(1, '\x0F') + out);
  // The built song whole, samples and all, for each card.
  Put("module", "song_built_gus", std::string(1, '\x40') + module);
  Put("module", "song_built_sb", std::string(1, '\x41') + module);
  return 0;
}
