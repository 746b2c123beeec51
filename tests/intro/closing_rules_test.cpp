// The end of the show as the DAC shows it: the scene's fade to black one unit every other
// frame, whether run alone or under a moving swarm, with the logo's colours spared; then the
// credits fading in over 64 frames to the text mode's own colours, the cursor under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/screen_watch.h"
#include "video/video_mode.h"

namespace {

bool Spared(int entry) { return entry == 0 || (entry >= 2 && entry <= 15); }

// After `steps` fade steps each fading component shows `steps` below where it started, or 0.
void ExpectFaded(const DacState& start, const DacState& now, int steps, const std::string& what) {
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      const int expected = Spared(i) ? start[i][c] : std::max(0, start[i][c] - steps);
      ASSERT_EQ(now[i][c], expected) << what << ": after " << steps << " steps, entry " << i << " component " << c;
    }
}

const Sight* SightWithRetraces(const ScreenWatch& w, uint32_t retraces) {
  for (const Sight& s : w.Sights)
    if (s.Retraces == retraces) return &s;
  return nullptr;
}

TEST(SceneFadeOut, AloneItStepsEveryOtherFrameForSixtyFourSteps) {
  ScreenWatch w;
  ASSERT_EQ(WatchIntro(w, 7, 450), 0);  // Esc in page 2's fade-out
  const Mark* fade = w.Find("FadeOutAll");
  const Mark* slide = w.Find("SlideLogoOut");
  ASSERT_NE(fade, nullptr);
  ASSERT_NE(slide, nullptr);
  ASSERT_EQ(slide->Next, fade->Next + 128);
  const DacState start = w.Sights[fade->Next].Dac;
  for (int i = 1; i <= 18; ++i) EXPECT_GT(start[i][0] + start[i][1] + start[i][2], 0) << "entry " << i << " is lit before";
  // Each step waits for two retraces, then writes: frame j shows j / 2 steps.
  for (int j = 0; j <= 128; ++j) ExpectFaded(start, w.Sights[fade->Next + j].Dac, j / 2, "frame " + std::to_string(j));
}

TEST(SceneFadeOut, UnderASwarmItStepsFromTheSecondFrameThatSeesEsc) {
  ScreenWatch probe;
  ASSERT_EQ(WatchIntro(probe, 7, 0, 1000), 0);
  const Mark* swarm = probe.Find("RunSwarm");
  ASSERT_NE(swarm, nullptr);
  for (uint32_t into : {40u, 300u, 520u}) {  // entering, resting, leaving
    ScreenWatch w;
    const uint32_t esc = swarm->Retraces + into;
    ASSERT_EQ(WatchIntro(w, 7, esc), 0);
    EXPECT_EQ(w.Find("FadeOutAll"), nullptr);
    const Sight* first = SightWithRetraces(w, esc - 1);  // the frame whose retrace brings Esc
    ASSERT_NE(first, nullptr);
    const size_t f0 = static_cast<size_t>(first - w.Sights.data());
    const DacState start = first->Dac;
    // The c-th frame after it shows c calls of the fade: a step on every second call.
    for (int c = 0; c <= 128; ++c)
      ExpectFaded(start, w.Sights[f0 + c].Dac, c / 2, "Esc " + std::to_string(into) + " frames in, call " + std::to_string(c));
    const Mark* slide = w.Find("SlideLogoOut");
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->Next, f0 + 128);
  }
}

TEST(CreditsFadeIn, RisesOneUnitAFrameToTheTextModesOwnColours) {
  DacState standard{};
  RunOnMachine([&] {
    SetVideoMode(TextVideoMode);
    standard = ReadDac();
  });
  ScreenWatch w;
  ASSERT_EQ(WatchIntro(w, 7, 450), 0);
  const DacState last = ReadDac();
  const pc::DisplayView view = pc::Display();
  EXPECT_EQ(view.Mode, TextVideoMode);
  EXPECT_EQ(view.CursorColumn, 0);
  EXPECT_EQ(view.CursorRow, 21);
  EXPECT_EQ(last, standard);
  const Mark* fade = w.Find("TextFadeIn");
  ASSERT_NE(fade, nullptr);
  ASSERT_EQ(w.Sights.size(), fade->Next + 64) << "the run ends with the 64th step";
  for (int k = 0; k < 64; ++k)
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(w.Sights[fade->Next + k].Dac[i][c], std::max(0, standard[i][c] - 64 + k))
            << "after " << k << " steps, entry " << i << " component " << c;
}

// The rows of one section of the credits source: row number (from 1) and its cells, one
// code point each.
std::map<int, std::vector<char32_t>> SourceRows(const std::string& section) {
  std::ifstream in(std::string(ROVURUVA_SOURCE_DIR) + "/assets/credits.txt");
  std::map<int, std::vector<char32_t>> rows;
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') current = line;
    if (current != section || line.size() < 4 || line[2] != '|') continue;
    std::vector<char32_t> cells;
    for (size_t k = 3; k + 1 < line.size();) {  // up to the closing bar
      const unsigned char b = static_cast<unsigned char>(line[k]);
      const int length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      char32_t cp = length == 1 ? b : b & (0x3F >> (length - 1));
      for (int j = 1; j < length; ++j) cp = (cp << 6) | (static_cast<unsigned char>(line[k + j]) & 0x3F);
      cells.push_back(cp);
      k += length;
    }
    rows[std::stoi(line.substr(0, 2))] = cells;
  }
  return rows;
}

TEST(CreditsOnScreen, ShowsTheSourcesLettersAndColoursInTheirCells) {
  ScreenWatch w;
  ASSERT_EQ(WatchIntro(w, 7, 450), 0);
  const auto text = SourceRows("[text]"), fore = SourceRows("[foreground]"), back = SourceRows("[background]");
  ASSERT_EQ(text.size(), 15u);
  int letters = 0, coloured = 0;
  for (const auto& [row, cells] : text) {
    ASSERT_LE(row, 21);
    for (size_t column = 0; column < cells.size(); ++column) {
      const uint8_t* cell = pc::TextMemory + 2 * (80 * (row - 1) + column);
      const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column + 1);
      // Letters, digits and ASCII punctuation are their own code page 437 codes.
      if (cells[column] > U' ' && cells[column] < 0x7F) {
        EXPECT_EQ(cell[0], cells[column]) << where;
        ++letters;
      }
      const char32_t f = fore.at(row).at(column), b = back.at(row).at(column);
      if (f != U'.') {
        const int ink = f <= U'9' ? f - U'0' : f - U'A' + 10;
        const int paper = b == U'.' ? 0 : b - U'0';
        EXPECT_EQ(cell[1], paper << 4 | ink) << where;
        ++coloured;
      }
    }
  }
  EXPECT_GT(letters, 100);  // the check reached the whole screen
  EXPECT_GT(coloured, 500);
  // Rows 22 to 25 stay blank, the cursor at the start of row 22.
  for (int cell = 80 * 21; cell < 80 * 25; ++cell) EXPECT_EQ(pc::TextMemory[2 * cell], ' ') << cell;
}

}  // namespace
