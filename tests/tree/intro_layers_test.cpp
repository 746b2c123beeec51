// The intro's folders see only pc/pc.h, the folders below them and the standard C++ headers.
// Include paths cannot enforce that (SDL's and libopenmpt's headers sit on the system path),
// so every #include line of the intro's sources is read and judged here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/include_lines.h"

namespace {

using include_lines::IncludeTarget;
using include_lines::StandardHeader;

namespace fs = std::filesystem;

// Which folders' headers each of the intro's folders may include, top-down: the control
// layer calls the effects and the music, the effects draw through video/, and the generated
// tables in assets/ are read from everywhere.
const std::map<std::string, std::set<std::string>>& Reachable() {
  static const std::map<std::string, std::set<std::string>> reachable = {
      {"control", {"control", "effects", "video", "music", "assets"}},
      {"effects", {"effects", "video", "assets"}},
      {"video", {"video", "assets"}},
      {"music", {"music"}},
      {"assets", {"assets"}},
  };
  return reachable;
}

// Why a file in `folder` may not include `target` (written as in the source: <name> or
// "path"), or "" when it may.
std::string IncludeFault(const std::string& folder, const std::string& target) {
  if (target.size() < 3) return "not an include";
  const std::string name = target.substr(1, target.size() - 2);
  if (target.front() == '<') {
    return target.back() == '>' && StandardHeader(name) ? "" : "not a standard C++ header";
  }
  if (target.front() != '"' || target.back() != '"') return "not an include";
  if (name == "pc/pc.h") return "";
  const size_t slash = name.find('/');
  if (slash == std::string::npos) return "not a project path";
  const std::string targetFolder = name.substr(0, slash);
  if (targetFolder == "pc") return "the machine is reached through pc/pc.h alone";
  const auto& reachable = Reachable().at(folder);
  if (Reachable().count(targetFolder) == 0) return "outside the intro";
  if (reachable.count(targetFolder) == 0) return targetFolder + "/ lies above " + folder + "/";
  return "";
}

struct FaultCase {
  const char* name;
  const char* folder;
  const char* target;
  bool allowed;
};

const FaultCase FaultCases[] = {
    {"MachineInterface", "effects", "\"pc/pc.h\"", true},
    {"OwnFolder", "video", "\"video/surfaces.h\"", true},
    {"ControlCallsEffects", "control", "\"effects/dot_swarm.h\"", true},
    {"ControlCallsMusic", "control", "\"music/music_engine.h\"", true},
    {"EffectsDrawThroughVideo", "effects", "\"video/surfaces.h\"", true},
    {"TablesFromEffects", "effects", "\"assets/scene.h\"", true},
    {"StandardHeader", "music", "<cstdint>", true},
    {"EffectsReachUpToControl", "effects", "\"control/page_cycle.h\"", false},
    {"VideoReachesUpToEffects", "video", "\"effects/font_renderer.h\"", false},
    {"MusicReachesIntoVideo", "music", "\"video/palette.h\"", false},
    {"TablesReachUp", "assets", "\"video/surfaces.h\"", false},
    {"MachineInternals", "control", "\"pc/sound_engine.h\"", false},
    {"HostInterface", "control", "\"pc/host.h\"", false},
    {"HostCode", "effects", "\"host/common/cp437.h\"", false},
    {"ModulePlayer", "effects", "<libopenmpt/libopenmpt.hpp>", false},
    {"WindowLibrary", "control", "<SDL.h>", false},
    {"CLibraryHeader", "video", "<stdio.h>", false},
    {"PosixHeader", "music", "<unistd.h>", false},
    {"BareName", "video", "\"surfaces.h\"", false},
};

class IncludeRule : public ::testing::TestWithParam<FaultCase> {};

TEST_P(IncludeRule, IsJudged) {
  const FaultCase& c = GetParam();
  const std::string fault = IncludeFault(c.folder, c.target);
  EXPECT_EQ(fault.empty(), c.allowed) << c.folder << " includes " << c.target << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(IntroLayers, IncludeRule, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IntroLayers, IncludeLinesAreRead) {
  EXPECT_EQ(IncludeTarget("#include \"pc/pc.h\""), "\"pc/pc.h\"");
  EXPECT_EQ(IncludeTarget("  #  include <SDL.h>  // window"), "<SDL.h>");
  EXPECT_EQ(IncludeTarget("#define include"), "");
  EXPECT_EQ(IncludeTarget("// #include <SDL.h>"), "");
  EXPECT_EQ(IncludeTarget("int x;"), "");
}

TEST(IntroLayers, EveryIncludeOfTheIntroIsAllowed) {
  const fs::path source = ROVURUVA_SOURCE_DIR;
  std::vector<std::string> faults;
  int files = 0, includes = 0;
  for (const auto& [folder, reachable] : Reachable()) {
    for (const auto& entry : fs::directory_iterator(source / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".cpp" && extension != ".h") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string target = IncludeTarget(line);
        if (target.empty()) continue;
        ++includes;
        const std::string fault = IncludeFault(folder, target);
        if (!fault.empty())
          faults.push_back(folder + "/" + entry.path().filename().string() + ":" +
                           std::to_string(number) + ": " + target + ": " + fault);
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  std::string report;
  for (const std::string& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
  // The walk found the intro at all: a moved tree must not pass by reading nothing.
  EXPECT_GT(files, 30);
  EXPECT_GT(includes, 60);
}

}  // namespace
