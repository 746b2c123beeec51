#include "tests/record/reference_runs.h"

#include <fstream>
#include <sstream>

namespace {

constexpr const char* Ultrasound = "240,3,3,5,5";
constexpr const char* Blaster = "A220 I7 D1 T1";

}  // namespace

// Retraces of the stages with seed 1 and either card or none: the text fade 0-64, the
// scene's fade-in 64-128, the drop 128-209, the bounce 209-214, the reveal 214-252, the
// ramp 252-340; page 2 fades out 443-485, fades in 485-527 and holds to 566; the first
// swarm (page 4) enters 783-959, rests to 1117 and leaves by 1313; page 30's swarm enters
// at 8283 and takes a new shape every 255 frames of its endless rest.
const std::vector<RunSetup>& ReferenceRuns() {
  static const std::vector<RunSetup> runs = {
      {"whole_run_ultrasound", "every page, then page 30's rest with its new shapes, Esc at 9300",
       {"esc@9300"}, Ultrasound, "", 1, false},
      {"whole_run_quiet", "every page without a card and with another seed, Esc as page 30's swarm comes in",
       {"esc@8400"}, "", "", 2, false},
      {"esc_at_start", "Esc before the first retrace", {"esc@0"}, "", Blaster, 1, false},
      {"esc_in_text_fade", "Esc while the notice fades out", {"esc@30"}, Ultrasound, "", 2, true},
      {"esc_in_scene_fade_in", "Esc while the scene fades in", {"esc@100"}, "", Blaster, 1, false},
      {"esc_in_drop", "Esc while the logo drops", {"esc@170"}, "", "", 2, false},
      {"esc_in_bounce", "Esc while the logo bounces", {"esc@211"}, Ultrasound, "", 2, false},
      {"esc_in_reveal", "Esc while the panel is revealed", {"esc@230"}, "", Blaster, 2, false},
      {"esc_in_ramp", "Esc while the picture's colours ramp up", {"esc@300"}, "", "", 1, false},
      {"esc_in_page_fade_out", "Esc while page 1 fades out for page 2", {"esc@460"}, "", Blaster, 1, false},
      {"esc_in_page_fade_in", "Esc while page 2 fades in", {"esc@500"}, "", "", 2, false},
      {"esc_in_hold", "Esc while page 2 holds", {"esc@540", "space@530"}, "", "", 1, false},
      {"esc_in_swarm_entering", "Esc while the first swarm comes in", {"esc@850"}, "", Blaster, 2, false},
      {"esc_in_swarm_rest", "Esc while the first swarm rests", {"esc@1050"}, "", "", 2, false},
      {"esc_in_swarm_leaving", "Esc while the first swarm leaves", {"esc@1250"}, "", "", 1, false},
  };
  return runs;
}

const RunSetup& ReferenceRunNamed(const std::string& name) {
  for (const RunSetup& setup : ReferenceRuns())
    if (setup.Name == name) return setup;
  static const RunSetup none;
  return none;
}

std::string ReferenceRecordPath(const std::string& sourceDirectory, const std::string& run) {
  return sourceDirectory + "/tests/reference/" + run + ".txt";
}

bool ReadReferenceRecord(const std::string& sourceDirectory, const std::string& run, RunRecord& record,
                         std::string& reason) {
  std::ifstream in(ReferenceRecordPath(sourceDirectory, run), std::ios::binary);
  if (!in) {
    reason = "cannot be read";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseRecord(text.str(), record, reason);
}
