// Text-mode shots show the cursor as the frame they are a picture of: rovuruva-capture's
// shots at every retrace of the opening fade and the credits, and of the last screen, held
// against the stored reference record of the same run, whose frames count what the VGA
// scanned (delays as well as retrace waits).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "formats/png_file.h"
#include "host/common/pictures/text_raster.h"
#include "tests/music_fixtures.h"
#include "tests/record/frame_record.h"
#include "tests/record/reference_runs.h"

namespace {

// Whether the picture shows the cursor in cell (`column`, `row`): its last two lines one
// colour, not the cell's background (its ninth column, blank in a cell that draws no line).
bool CursorShown(const formats::IndexedImage& image, int column, int row) {
  const int left = column * TextCellWidth, top = row * TextCellHeight;
  auto at = [&](int x, int y) { return image.Pixels[static_cast<size_t>(top + y) * image.Width + left + x]; };
  const uint8_t line = at(0, 14);
  for (int y = 14; y < TextCellHeight; ++y)
    for (int x = 0; x < TextCellWidth; ++x)
      if (at(x, y) != line) return false;
  return line != at(TextCellWidth - 1, 0);
}

TEST(TextShots, ShowTheCursorAsTheRecordedFrameInTheOpeningFadeAndTheCredits) {
  const RunSetup* setup = &ReferenceRunNamed("esc_at_start");
  ASSERT_EQ(setup->Name, "esc_at_start");
  RunRecord stored;
  std::string reason;
  ASSERT_TRUE(ReadReferenceRecord(ROVURUVA_SOURCE_DIR, setup->Name, stored, reason)) << reason;
  // Where each retrace wait returned: the frame a shot at retrace R shows is the last one
  // taken before the wait's count went up to R (retrace 0's, the first frame).
  const RunRecord run = RecordRun(*setup, ROVURUVA_RUN_DIR);
  ASSERT_EQ(run.Frames.size(), stored.Frames.size());
  std::map<uint32_t, size_t> frameOf = {{0, 0}};
  for (size_t n = 0; n < run.Frames.size(); ++n) frameOf[run.Frames[n].Retrace + 1] = n;
  frameOf.erase(run.Frames.back().Retrace + 1);  // the one more frame the end shows

  // A shot at every retrace whose frame is in text mode, and one of the end.
  const music_fixtures::ScratchFolder scratch;
  std::string command = std::string("cd '") + ROVURUVA_RUN_DIR + "' && ULTRASND='" + setup->Ultrasound +
                        "' BLASTER='" + setup->Blaster + "' ./rovuruva-capture --quiet --seed " +
                        std::to_string(setup->Seed) + " --shot end:'" + scratch.Path() + "/end.png'";
  for (const std::string& key : setup->Keys) command += " --press " + key;
  std::map<uint32_t, size_t> shots;
  for (const auto& [retrace, frame] : frameOf)
    if (stored.Frames[frame].Mode != pc::GraphicsMode) {
      shots[retrace] = frame;
      command += " --shot " + std::to_string(retrace) + ":'" + scratch.Path() + "/" + std::to_string(retrace) + ".png'";
    }
  ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;

  struct Shot {
    std::string Name;
    size_t Frame;
  };
  std::vector<Shot> table;
  for (const auto& [retrace, frame] : shots) table.push_back({std::to_string(retrace), frame});
  table.push_back({"end", stored.Frames.size() - 1});
  // The opening fade's frames and the credits' each show the cursor on and off.
  std::map<std::pair<bool, bool>, int> seen;
  for (const Shot& shot : table) {
    SCOPED_TRACE("shot " + shot.Name + ", frame " + std::to_string(shot.Frame));
    const FrameDigest& expected = stored.Frames[shot.Frame];
    formats::IndexedImage image;
    ASSERT_TRUE(formats::ReadIndexedPng(scratch.Path() + "/" + shot.Name + ".png", image, reason)) << reason;
    ASSERT_EQ(image.Width, TextRasterWidth);
    EXPECT_EQ(CursorShown(image, expected.CursorColumn, expected.CursorRow), expected.BlinkOn);
    ++seen[{shot.Frame > stored.Frames.size() / 2, expected.BlinkOn}];
  }
  EXPECT_EQ(seen.size(), 4u) << "the opening's and the credits' frames in both phases";
}

}  // namespace
