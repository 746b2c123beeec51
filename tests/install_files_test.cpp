// What an install ships besides the programs: the icon drawn from the logo at each size, and
// manual pages that document every option the programs take, and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "assets/assets.h"
#include "host/common/dac_colours.h"
#include "tools/common/indexed_png.h"

namespace {

constexpr uint8_t Background = 1;  // the logo's grey, left clear around the emblem

uint8_t FrameCell(int x, int y) { return LogoFrames[y * LogoFrameWidth + x]; }

// The resting frame's emblem: the cells other than the background.
struct Box {
  int Left = LogoFrameWidth, Right = -1, Top = LogoFrameHeight, Bottom = -1;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
};
Box EmblemOfRestingFrame() {
  Box box;
  for (int y = 0; y < LogoFrameHeight; ++y)
    for (int x = 0; x < LogoFrameWidth; ++x)
      if (FrameCell(x, y) != Background) {
        box.Left = std::min(box.Left, x);
        box.Right = std::max(box.Right, x);
        box.Top = std::min(box.Top, y);
        box.Bottom = std::max(box.Bottom, y);
      }
  return box;
}

bool Clear(const toolkit::IndexedImage& image, int x, int y) {
  const uint8_t index = image.Pixels[static_cast<size_t>(y) * image.Width + x];
  return index < image.Alpha.size() && image.Alpha[index] == 0;
}

uint32_t Colour(const toolkit::IndexedImage& image, int x, int y) {
  const uint8_t index = image.Pixels[static_cast<size_t>(y) * image.Width + x];
  return PackColour(image.Palette[3 * index], image.Palette[3 * index + 1], image.Palette[3 * index + 2]);
}

uint32_t ShownColour(uint8_t entry) {
  const uint8_t* dac = BuiltInScenePalette[entry];
  return PackColour(WidenDacComponent(dac[0]), WidenDacComponent(dac[1]), WidenDacComponent(dac[2]));
}

// Each icon: the emblem enlarged in equal square blocks as far as the square allows, centred,
// in the colours the window shows for it, on a clear ground (the background grey clear too).
TEST(Icon, EachSizeIsTheRestingEmblemEnlargedInWholeBlocksOnAClearGround) {
  const Box emblem = EmblemOfRestingFrame();
  ASSERT_GT(emblem.Width(), 0);
  for (int size : {24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string side = std::to_string(size);
    const std::string path = std::string(ROVURUVA_BUILD_DIR) + "/icons/" + side + "x" + side + "/apps/rovuruva.png";
    toolkit::IndexedImage image;
    std::string reason;
    ASSERT_TRUE(toolkit::ReadIndexedPng(path, image, reason)) << path << ": " << reason;
    ASSERT_EQ(image.Width, size);
    ASSERT_EQ(image.Height, size);

    // The blocks: as large as lets the emblem fit.
    int block = 1;
    while (emblem.Width() * (block + 1) <= size && emblem.Height() * (block + 1) <= size) ++block;
    const int left = (size - emblem.Width() * block) / 2, top = (size - emblem.Height() * block) / 2;
    int clearOutside = 0, wrong = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int cx = x - left, cy = y - top;
        if (cx < 0 || cy < 0 || cx >= emblem.Width() * block || cy >= emblem.Height() * block) {
          clearOutside += Clear(image, x, y);
          continue;
        }
        const uint8_t cell = FrameCell(emblem.Left + cx / block, emblem.Top + cy / block);
        if (cell == Background ? !Clear(image, x, y) : Clear(image, x, y) || Colour(image, x, y) != ShownColour(cell))
          ++wrong;
      }
    EXPECT_EQ(clearOutside, size * size - emblem.Width() * emblem.Height() * block * block);
    EXPECT_EQ(wrong, 0);
    // Centred: the margins on either side differ by a pixel at most.
    EXPECT_LE(std::abs((size - emblem.Width() * block) - 2 * left), 1);
    EXPECT_LE(std::abs((size - emblem.Height() * block) - 2 * top), 1);
  }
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

std::set<std::string> OptionsIn(const std::string& text, const std::regex& option) {
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

// The options a program lists in --help and those its page describes under OPTIONS (each an
// item of its own, ".TP" then the option in bold) are the same.
TEST(ManualPages, DescribeEveryOptionTheProgramListsAndNoOther) {
  for (const char* program : {"rovuruva", "rovuruva-capture"}) {
    SCOPED_TRACE(program);
    const std::string help = OutputOf(std::string(ROVURUVA_RUN_DIR) + "/" + program + " --help");
    const std::set<std::string> listed = OptionsIn(help, std::regex("(--[a-z][a-z-]*)"));
    ASSERT_GE(listed.size(), 2u) << help;  // --help and --version at least

    std::string page = Slurp(std::string(ROVURUVA_SOURCE_DIR) + "/packaging/" + program + ".6");
    const size_t options = page.find("\n.SH OPTIONS\n"), next = page.find("\n.SH ", options + 1);
    ASSERT_NE(options, std::string::npos);
    std::string section = page.substr(options, next - options);
    // Roff writes a hyphen as "\-".
    section = std::regex_replace(section, std::regex("\\\\-"), "-");
    const std::set<std::string> described = OptionsIn(section, std::regex("\n\\.TP\n\\.BI? (--[a-z][a-z-]*)"));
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
    EXPECT_TRUE(std::regex_search(shown, std::regex("NAME\n +" + std::string(program) + " +- "))) << shown;
    // The footer carries the version the program reports.
    const std::string version = OutputOf(std::string(ROVURUVA_RUN_DIR) + "/" + program + " --version");
    ASSERT_EQ(version.rfind(std::string(program) + " ", 0), 0u) << version;
    const std::string number = version.substr(std::string(program).size() + 1, version.size() - std::string(program).size() - 2);
    EXPECT_NE(shown.find("ROVURUVA " + number + " "), std::string::npos) << shown;
  }
}

}  // namespace
