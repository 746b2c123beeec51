// What an install ships besides the programs: the icon drawn for each size, in the Windows
// icon file too and as the window's own, and manual pages that document every option the
// programs take, and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formats/png_file.h"
#include "host/sdl/window_icon.h"

namespace {

constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

struct Picture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
  int Alpha(int x, int y) const { return Rgba[(static_cast<size_t>(y) * Width + x) * 4 + 3]; }
  // The colour over black, as a desktop would show it on a dark panel.
  int Shown(int x, int y, int channel) const {
    const size_t p = (static_cast<size_t>(y) * Width + x) * 4;
    return Rgba[p + channel] * Rgba[p + 3] / 255;
  }
};

Picture IconFile(int size) {
  const std::string side = std::to_string(size);
  const std::string path = std::string(ROVURUVA_BUILD_DIR) + "/icons/hicolor/" + side + "x" + side + "/apps/rovuruva.png";
  Picture picture;
  std::string reason;
  EXPECT_TRUE(formats::ReadRgbaPng(path, picture.Width, picture.Height, picture.Rgba, reason)) << path << ": " << reason;
  return picture;
}

// Each size: a square of its size with clear corners around an opaque tile, the tile's middle
// darker than the bright dots upon it (a picture, not a flat square).
TEST(Icon, EachSizeIsATileOnAClearSquare) {
  for (int size : IconSizes) {
    SCOPED_TRACE(size);
    const Picture icon = IconFile(size);
    ASSERT_EQ(icon.Width, size);
    ASSERT_EQ(icon.Height, size);
    EXPECT_EQ(icon.Alpha(0, 0), 0);
    EXPECT_EQ(icon.Alpha(size - 1, 0), 0);
    EXPECT_EQ(icon.Alpha(0, size - 1), 0);
    int opaque = 0, bright = 0, dark = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        opaque += icon.Alpha(x, y) == 255;
        const int level = icon.Shown(x, y, 0) + icon.Shown(x, y, 1) + icon.Shown(x, y, 2);
        bright += icon.Alpha(x, y) == 255 && level > 3 * 200;
        dark += icon.Alpha(x, y) == 255 && level < 3 * 80;
      }
    EXPECT_GT(opaque, size * size * 8 / 10);  // the tile fills the square but for its corners
    EXPECT_GT(bright, 0);
    EXPECT_GT(dark, opaque / 2);
  }
}

// Drawn for each size, not scaled from another: no size is a smaller one enlarged in blocks
// (more than 1 % of its pixels differ from the block they would be copied from by more than
// a few levels), and the sizes up to 64, fitted to their pixels by hand, are not a larger one
// averaged down (the mean difference per channel is more than a few levels).
TEST(Icon, NoSizeIsAnotherScaled) {
  std::vector<Picture> icons;
  for (int size : IconSizes) icons.push_back(IconFile(size));
  for (size_t small = 0; small < icons.size(); ++small)
    for (size_t large = small + 1; large < icons.size(); ++large) {
      const Picture& s = icons[small];
      const Picture& l = icons[large];
      if (l.Width % s.Width != 0) continue;
      SCOPED_TRACE(std::to_string(s.Width) + " and " + std::to_string(l.Width));
      const int f = l.Width / s.Width;
      double reduced = 0;
      int differing = 0;
      for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < s.Width; ++x)
          for (int c = 0; c < 3; ++c) {
            double mean = 0;
            for (int j = 0; j < f; ++j)
              for (int i = 0; i < f; ++i) {
                mean += l.Shown(x * f + i, y * f + j, c);
                differing += std::abs(l.Shown(x * f + i, y * f + j, c) - s.Shown(x, y, c)) > 8;
              }
            reduced += std::abs(mean / (f * f) - s.Shown(x, y, c));
          }
      EXPECT_GT(differing, l.Width * l.Height / 100);
      if (s.Width <= 64) {
        EXPECT_GT(reduced / (3.0 * s.Width * s.Height), 4.0);
      }
    }
}

uint32_t Little(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

// The Windows icon file holds every size, small to large, each the same picture as the PNG of
// its size: the small ones as 32-bit bitmaps (bottom row first, blue green red alpha, then
// the mask: set where the pixel is clear), the largest as PNG.
TEST(Icon, TheWindowsIconFileHoldsEverySizeAsDrawn) {
  std::ifstream in(std::string(ROVURUVA_BUILD_DIR) + "/icons/rovuruva.ico", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(Little(file, 0, 2), 0u);
  EXPECT_EQ(Little(file, 2, 2), 1u);
  ASSERT_EQ(Little(file, 4, 2), std::size(IconSizes));
  for (size_t e = 0; e < std::size(IconSizes); ++e) {
    const int size = IconSizes[e];
    SCOPED_TRACE(size);
    const size_t entry = 6 + 16 * e;
    EXPECT_EQ(Little(file, entry, 1), size == 256 ? 0u : static_cast<uint32_t>(size));
    EXPECT_EQ(Little(file, entry + 6, 2), 32u);
    const size_t length = Little(file, entry + 8, 4), offset = Little(file, entry + 12, 4);
    ASSERT_LE(offset + length, file.size());
    const Picture icon = IconFile(size);
    if (size == 256) {
      EXPECT_EQ(file.substr(offset, 8), std::string("\x89PNG\r\n\x1a\n", 8));
      continue;
    }
    ASSERT_EQ(Little(file, offset, 4), 40u);
    EXPECT_EQ(Little(file, offset + 4, 4), static_cast<uint32_t>(size));
    EXPECT_EQ(Little(file, offset + 8, 4), static_cast<uint32_t>(2 * size));
    const size_t maskRow = (size + 31) / 32 * 4;
    ASSERT_EQ(length, 40 + static_cast<size_t>(size) * size * 4 + maskRow * size);
    int wrong = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const size_t at = offset + 40 + (static_cast<size_t>(size - 1 - y) * size + x) * 4;
        const size_t p = (static_cast<size_t>(y) * size + x) * 4;
        const bool clearInMask = static_cast<uint8_t>(file[offset + 40 + size * size * 4 + (size - 1 - y) * maskRow + x / 8]) & (0x80 >> (x % 8));
        wrong += static_cast<uint8_t>(file[at]) != icon.Rgba[p + 2] || static_cast<uint8_t>(file[at + 1]) != icon.Rgba[p + 1] ||
                 static_cast<uint8_t>(file[at + 2]) != icon.Rgba[p] || static_cast<uint8_t>(file[at + 3]) != icon.Rgba[p + 3] ||
                 clearInMask != (icon.Rgba[p + 3] == 0);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The window's own icon is the 64-pixel one, pixel for pixel.
TEST(Icon, TheWindowCarriesThe64PixelIcon) {
  const Picture icon = IconFile(64);
  ASSERT_EQ(WindowIconSide, 64);
  ASSERT_EQ(icon.Rgba.size(), 64u * 64 * 4);
  EXPECT_TRUE(std::equal(icon.Rgba.begin(), icon.Rgba.end(), WindowIconPixels));
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string OutputOf(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// The options ("--" and a lower-case letter, then letters and hyphens) in `text`; with
// `leads`, only those right after one of them.
std::set<std::string> OptionsIn(const std::string& text, const std::vector<std::string>& leads = {}) {
  std::set<std::string> found;
  auto letter = [&text](size_t at) { return at < text.size() && text[at] >= 'a' && text[at] <= 'z'; };
  for (size_t at = 0; at + 2 < text.size();) {
    bool led = leads.empty();
    for (const std::string& lead : leads)
      if (at >= lead.size() && text.compare(at - lead.size(), lead.size(), lead) == 0) led = true;
    if (!led || text.compare(at, 2, "--") != 0 || !letter(at + 2)) {
      ++at;
      continue;
    }
    size_t end = at + 3;
    while (letter(end) || (end < text.size() && text[end] == '-')) ++end;
    found.insert(text.substr(at, end - at));
    at = end;
  }
  return found;
}

// The rendered page's NAME section opens with the program's name: "NAME", then on the next
// line, indented, "PROGRAM - ...".
bool NamesProgram(const std::string& shown, const std::string& program) {
  const size_t name = shown.find("NAME\n");
  if (name == std::string::npos) return false;
  size_t at = name + 5;
  const size_t indent = at;
  while (at < shown.size() && shown[at] == ' ') ++at;
  if (at == indent || shown.compare(at, program.size(), program) != 0) return false;
  at += program.size();
  const size_t gap = at;
  while (at < shown.size() && shown[at] == ' ') ++at;
  return at > gap && shown.compare(at, 2, "- ") == 0;
}

// The options a program lists in --help and those its page describes under OPTIONS (each an
// item of its own, ".TP" then the option in bold) are the same: the page as the build writes
// it from its template (packaging/, its lists from the programs' table).
TEST(ManualPages, DescribeEveryOptionTheProgramListsAndNoOther) {
  for (const char* program : {"rovuruva", "rovuruva-capture"}) {
    SCOPED_TRACE(program);
    const std::string help = OutputOf(std::string(ROVURUVA_RUN_DIR) + "/" + program + " --help");
    const std::set<std::string> listed = OptionsIn(help);
    ASSERT_GE(listed.size(), 2u) << help;  // --help and --version at least

    std::string page = Slurp(std::string(ROVURUVA_BUILD_DIR) + "/packaging/" + program + ".6");
    const size_t options = page.find("\n.SH OPTIONS\n"), next = page.find("\n.SH ", options + 1);
    ASSERT_NE(options, std::string::npos);
    std::string section = page.substr(options, next - options);
    // Roff writes a hyphen as "\-".
    for (size_t at = section.find("\\-"); at != std::string::npos; at = section.find("\\-", at))
      section.erase(at, 1);
    const std::set<std::string> described = OptionsIn(section, {"\n.TP\n.B ", "\n.TP\n.BI "});
    EXPECT_EQ(described, listed);
  }
}

// As installed (compressed, the version filled in), each page renders with no complaint from
// the formatter and names its program and version at the top.
TEST(ManualPages, RenderCleanly) {
  if (OutputOf("command -v man").empty()) GTEST_SKIP() << "no man on this machine (man-db)";
  for (const char* program : {"rovuruva", "rovuruva-capture"}) {
    SCOPED_TRACE(program);
    const std::string page = std::string(ROVURUVA_BUILD_DIR) + "/packaging/" + program + ".6.gz";
    EXPECT_EQ(OutputOf("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + page + " 2>&1 >/dev/null"), "");
    const std::string shown = OutputOf("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + page + " 2>/dev/null");
    EXPECT_TRUE(NamesProgram(shown, program)) << shown;
    // The footer carries the version the program reports.
    const std::string version = OutputOf(std::string(ROVURUVA_RUN_DIR) + "/" + program + " --version");
    ASSERT_EQ(version.rfind(std::string(program) + " ", 0), 0u) << version;
    const std::string number = version.substr(std::string(program).size() + 1, version.size() - std::string(program).size() - 2);
    EXPECT_NE(shown.find("ROVURUVA " + number + " "), std::string::npos) << shown;
  }
}

}  // namespace
