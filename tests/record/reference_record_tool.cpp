// reference-record: runs every reference run on the current build and writes its record
// under tests/reference/. For each run whose record changes it says where first, and shoots
// that frame, the one before and the last changed one of its stage into the build tree, to be
// looked at before the new record is committed.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/record/frame_record.h"
#include "tests/record/reference_runs.h"

namespace {

void Usage(FILE* out) {
  std::fputs(
      "usage: reference-record SOURCE_DIR RUN_DIR SHOT_DIR [RUN...]\n"
      "Records the reference runs (all, or those named) from the intro in RUN_DIR into\n"
      "SOURCE_DIR/tests/reference/, and for each changed run shoots its first changed frame, the\n"
      "frame before and the last changed one of its stage into SHOT_DIR/RUN/.\n",
      out);
}

// Read in binary so the text can be compared byte for byte with what FormatRecord gives. `found`
// is taken right after opening, which keeps a missing file apart from an empty one: both return
// "".
std::string ReadText(const std::string& path, bool& found) {
  std::ifstream in(path, std::ios::binary);
  found = static_cast<bool>(in);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    Usage(stdout);
    return 0;
  }
  if (argc >= 2 && std::string(argv[1]) == "--version") {
    std::puts("reference-record " ROVURUVA_VERSION);
    return 0;
  }
  if (argc < 4) {
    Usage(stderr);
    return 2;
  }
  const std::string source = argv[1], runDir = argv[2], shotDir = argv[3];
  int recorded = 0, changed = 0;
  for (const RunSetup& setup : ReferenceRuns()) {
    // With no names after the three directories (argc 4) every run is wanted; otherwise a run
    // needs an exact match with one of them.
    bool wanted = argc == 4;
    for (int i = 4; i < argc; ++i) wanted = wanted || setup.Name == argv[i];
    if (!wanted) continue;
    const std::string path = ReferenceRecordPath(source, setup.Name);
    bool found = false;
    const std::string before = ReadText(path, found);
    const RunRecord now = RecordRun(setup, runDir);
    const std::string text = FormatRecord(now);
    ++recorded;
    // An identical record is left untouched on disk, and a missing one is never taken for
    // unchanged.
    if (found && text == before) {
      std::printf("%-24s unchanged (%zu frames)\n", setup.Name.c_str(), now.Frames.size());
      continue;
    }
    ++changed;
    std::string what = "new";
    if (found) {
      RunRecord old;
      std::string reason;
      // Stays -1 when the old record can't be parsed, so no shots are tried then.
      int64_t frame = -1;
      what = ParseRecord(before, old, reason) ? FirstDifference(old, now, frame) : "the old record is unreadable: " + reason;
      // The texts differ yet both parse to the same run, so the difference lies in something the
      // parser passes over.
      if (what.empty()) what = "only its comments";
      // Frame 0 is a real difference; -1 means setup, sound format or exit code, where no picture
      // would help.
      if (frame >= 0) {
        const std::vector<std::string> shots =
            ShootFrames(setup, runDir, FramesToShoot(old, now, frame), shotDir + "/" + setup.Name, reason);
        for (const std::string& shot : shots) what += "\n" + std::string(26, ' ') + "shot " + shot;
        if (shots.empty()) what += "\n" + std::string(26, ' ') + "no shot: " + reason;
      }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the check below.
    out.close();
    if (!out) {
      std::fprintf(stderr, "reference-record: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-24s %s\n", setup.Name.c_str(), what.c_str());
  }
  // Unchanged runs count as recorded too, so zero means no name matched.
  if (recorded == 0) {
    std::fprintf(stderr, "reference-record: no reference run has that name\n");
    return 2;
  }
  std::printf("%d run(s) recorded, %d changed\n", recorded, changed);
  return 0;
}
