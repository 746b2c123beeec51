// The hosts in layers: host/common, which every host shares, below the window's (host/sdl),
// the page's (host/web) and the capture tool's (host/headless), which never see each other;
// the programs in app/ above them all. Each host reaches the machine through pc/host.h (and
// pc/pc.h, whose types it shares), never its internals. Every #include line of host/ and app/
// is read and judged here, so that a sideways include fails the suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/include_lines.h"

namespace {

using include_lines::IncludeLine;
using include_lines::IncludesUnder;

// The first two parts of `path` ("host/sdl/x.h" -> "host/sdl"), or the first alone
// ("app/x.cpp" -> "app", "formats/x.h" -> "formats").
std::string LayerOf(const std::string& path) {
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = path.substr(0, slash);
  if (top != "host") return top;
  const size_t next = path.find('/', slash + 1);
  return next == std::string::npos ? "" : path.substr(0, next);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Why `file` (a path in the source tree) may not include `target` (as written), or "" when it
// may.
std::string HostIncludeFault(const std::string& file, const std::string& target) {
  const std::string layer = LayerOf(file);
  const bool isApp = layer == "app";
  if (!isApp && layer.rfind("host/", 0) != 0) return "not a host's or a program's file";
  if (target.size() < 3) return "not an include";
  const std::string name = target.substr(1, target.size() - 2);
  if (target.front() == '<') {
    if (target.back() != '>') return "not an include";
    // The system's and the libraries' headers are the hosts' own business, except that the
    // window's library belongs to the window and the browser's to the page.
    if (name.rfind("SDL", 0) == 0 && layer != "host/sdl") return "SDL is the window's (host/sdl/)";
    if (name.rfind("emscripten", 0) == 0 && layer != "host/web" && !isApp)
      return "emscripten is the page's (host/web/)";
    return "";
  }
  if (target.front() != '"' || target.back() != '"') return "not an include";
  const std::string to = LayerOf(name);
  if (to.empty()) return "not a project path";
  if (name == "pc/host.h" || name == "pc/pc.h") return "";
  // The one internal of the machine a host may see: the Windows names' conversion between
  // UTF-8 and UTF-16, which the machine's own files use too; only code for Windows needs it.
  if (name == "pc/wide_text.h" && EndsWith(file, "_windows.cpp")) return "";
  if (to == "pc") return "the machine is reached through pc/host.h";
  if (to == "formats" || to == "host/common") return "";
  if (to == layer) return "";
  if (to.rfind("host/", 0) == 0) {
    if (isApp) return "";
    if (layer == "host/common") return to + "/ lies above host/common/";
    return to + "/ is another host";
  }
  if (to == "app") return "app/ holds the programs, above every host";
  // The programs start the intro at its one entry; the hosts only run what they are given.
  if (name == "control/startup.h") return isApp ? "" : "the intro is started by the programs in app/";
  if (to == "tools") return "a build-time tool, never in a shipped program";
  return "outside the hosts and what they stand on";
}

struct FaultCase {
  const char* name;
  const char* file;
  const char* target;
  bool allowed;
};

const FaultCase FaultCases[] = {
    {"HostInterface", "host/sdl/sdl_window.h", "\"pc/host.h\"", true},
    {"MachineTypes", "host/common/watching/viewer.h", "\"pc/pc.h\"", true},
    {"OwnFolder", "host/web/web_page.cpp", "\"host/web/web_keys.h\"", true},
    {"SharedPart", "host/headless/capture_run.cpp", "\"host/common/files/output_file.h\"", true},
    {"CommonAmongItself", "host/common/watching/viewer.cpp", "\"host/common/text/subtitles.h\"", true},
    {"FileFormats", "host/common/pictures/screen_shot.cpp", "\"formats/png_file.h\"", true},
    {"WindowsText", "host/common/files/output_file_windows.cpp", "\"pc/wide_text.h\"", true},
    {"ProgramUsesItsHost", "app/intro_main.cpp", "\"host/sdl/sdl_window.h\"", true},
    {"ProgramStartsTheIntro", "app/capture_main.cpp", "\"control/startup.h\"", true},
    {"PageProgram", "app/web_main.cpp", "<emscripten.h>", true},
    {"WindowLibrary", "host/sdl/sdl_audio.cpp", "<SDL.h>", true},
    {"SystemHeader", "host/common/files/stale_files_posix.cpp", "<unistd.h>", true},
    {"StandardHeader", "host/headless/capture_run.cpp", "<vector>", true},
    {"PageReachesIntoCapture", "host/web/web_page.h", "\"host/headless/key_script.h\"", false},
    {"WindowReachesIntoCapture", "host/sdl/window_pictures.cpp", "\"host/headless/capture_host.h\"", false},
    {"CaptureReachesIntoWindow", "host/headless/capture_run.cpp", "\"host/sdl/saved_run.h\"", false},
    {"WindowReachesIntoPage", "host/sdl/sdl_window.cpp", "\"host/web/web_keys.h\"", false},
    {"CommonReachesUp", "host/common/watching/viewer.cpp", "\"host/sdl/sdl_window.h\"", false},
    {"HostReachesUpToPrograms", "host/sdl/sdl_window.cpp", "\"app/console.h\"", false},
    {"BuildTimeTool", "host/sdl/window_pictures.cpp", "\"tools/common/diagnostics.h\"", false},
    {"ProgramLinksATool", "app/intro_main.cpp", "\"tools/common/diagnostics.h\"", false},
    {"MachineInternals", "host/common/watching/replay_session.cpp", "\"pc/sound_engine.h\"", false},
    {"WideTextOutsideWindowsCode", "host/common/files/output_file_posix.cpp", "\"pc/wide_text.h\"", false},
    {"HostStartsTheIntro", "host/web/web_page.cpp", "\"control/startup.h\"", false},
    {"HostReadsTheIntro", "host/common/watching/viewer.cpp", "\"effects/font_renderer.h\"", false},
    {"WindowLibraryInCapture", "host/headless/capture_host.cpp", "<SDL.h>", false},
    {"WindowLibraryInCommon", "host/common/watching/viewer.cpp", "<SDL_events.h>", false},
    {"BrowserInWindow", "host/sdl/sdl_window.cpp", "<emscripten.h>", false},
    {"BareName", "host/sdl/sdl_window.cpp", "\"sdl_window.h\"", false},
    {"TestCode", "host/common/watching/viewer.cpp", "\"tests/include_lines.h\"", false},
};

class HostIncludeRule : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HostIncludeRule, IsJudged) {
  const FaultCase& c = GetParam();
  const std::string fault = HostIncludeFault(c.file, c.target);
  EXPECT_EQ(fault.empty(), c.allowed) << c.file << " includes " << c.target << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(HostLayers, HostIncludeRule, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostLayers, EveryIncludeOfTheHostsAndProgramsIsAllowed) {
  std::vector<std::string> faults;
  std::map<std::string, int> filesPerLayer;
  std::set<std::string> files;
  size_t includes = 0;
  for (const char* folder : {"host", "app"}) {
    for (const IncludeLine& line : IncludesUnder(ROVURUVA_SOURCE_DIR, folder)) {
      ++includes;
      if (files.insert(line.File).second) ++filesPerLayer[LayerOf(line.File)];
      const std::string fault = HostIncludeFault(line.File, line.Target);
      if (!fault.empty())
        faults.push_back(line.File + ":" + std::to_string(line.Number) + ": " + line.Target + ": " + fault);
    }
  }
  std::sort(faults.begin(), faults.end());
  std::string report;
  for (const std::string& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
  // The walk found every layer: a moved tree must not pass by reading nothing.
  EXPECT_GT(filesPerLayer["host/common"], 40);
  EXPECT_GT(filesPerLayer["host/headless"], 25);
  EXPECT_GT(filesPerLayer["host/sdl"], 20);
  EXPECT_GT(filesPerLayer["host/web"], 4);
  EXPECT_GT(filesPerLayer["app"], 3);
  EXPECT_GT(includes, 500u);
}

}  // namespace
