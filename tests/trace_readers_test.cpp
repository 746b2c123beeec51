// The trace reaches its readers as data: the machine hands each event to its host as a
// pc::TraceEvent, and trace text is made in one place (host/headless/trace_json), for the
// --trace file. No reader turns that text back into events. Every source line is judged
// here: who may include the writer, and who may hold the keys of a trace line (what parsing
// the text would need).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* WriterHeader = "host/headless/trace_json.h";

// The files that may do either, and why. Everything else reads the event itself.
struct Allowance {
  bool MayWrite;     // includes the writer
  bool MayHoldKeys;  // holds a trace line's keys
  const char* Why;
};
const std::map<std::string, Allowance>& Allowed() {
  static const std::map<std::string, Allowance> allowed = {
      {"host/headless/trace_json.h", {true, true, "the writer"}},
      {"host/headless/trace_json.cpp", {true, true, "the writer"}},
      {"host/headless/capture_host.cpp", {true, false, "writes the --trace file"}},
      {"tests/trace_json_test.cpp", {true, true, "the writer's test"}},
      {"tests/viewer_test.cpp", {true, false, "holds a shown run to the tool's --trace file, line for line"}},
      {"tests/capture_tool_test.cpp", {false, true, "checks the --trace file the tool wrote"}},
      {"tests/dos_folder_test.cpp", {false, true, "checks the --trace file the tool wrote"}},
      {"tests/faults_test.cpp", {false, true, "checks the --trace file the tool wrote"}},
      {"tests/trace_readers_test.cpp", {false, true, "this rule's own cases"}},
  };
  return allowed;
}

// The keys of a trace line as C++ source writes them: in an ordinary literal, and in a raw one.
const std::vector<std::string>& LineKeys() {
  static const std::vector<std::string> keys = {"\\\"event\\\"", "\\\"retrace\\\"", "\"event\":", "\"retrace\":"};
  return keys;
}

bool IncludesWriter(const std::string& line) {
  const size_t at = line.find_first_not_of(" \t");
  return at != std::string::npos && line[at] == '#' && line.find("include") != std::string::npos &&
         line.find(std::string("\"") + WriterHeader + "\"") != std::string::npos;
}

// What is wrong with `line` of the file at `path` (relative to the source tree), or "".
std::string TraceFault(const std::string& path, const std::string& line) {
  const auto allowed = Allowed().find(path);
  const bool mayWrite = allowed != Allowed().end() && allowed->second.MayWrite;
  const bool mayHoldKeys = allowed != Allowed().end() && allowed->second.MayHoldKeys;
  if (!mayWrite && IncludesWriter(line))
    return std::string("includes ") + WriterHeader + ": only the --trace writer makes trace text";
  if (!mayHoldKeys)
    for (const std::string& key : LineKeys())
      if (line.find(key) != std::string::npos)
        return "holds a trace line's key (" + key + "): read the pc::TraceEvent the host is handed instead";
  return "";
}

const struct FaultCase {
  const char* Name;
  const char* Path;
  const char* Line;
  bool Allowed;
} FaultCases[] = {
    {"SubstringOfTheText", "host/common/text/subtitles.cpp", R"(const std::string key = "\"event\": \"";)", false},
    {"FirstColon", "tests/machine_runner.cpp", R"(if (line.rfind("{\"retrace\": ", 0) == 0))", false},
    {"RawLiteral", "host/web/web_main.cpp", R"x(line.find(R"("event": "FadeInPage")"))x", false},
    {"ConsumerIncludesTheWriter", "host/common/watching/replay_session.cpp", R"(#include "host/headless/trace_json.h")", false},
    {"ToolTestIncludesTheWriter", "tests/capture_tool_test.cpp", R"(  #  include "host/headless/trace_json.h")", false},
    {"WriterOfTheFileParses", "host/headless/capture_host.cpp", R"(if (line.find("\"event\"") == 0))", false},
    {"TheWriter", "host/headless/trace_json.cpp", R"(std::string line = "{\"retrace\": ";)", true},
    {"TheFileWriterIncludesIt", "host/headless/capture_host.cpp", R"(#include "host/headless/trace_json.h")", true},
    {"ToolTestReadsTheFile", "tests/capture_tool_test.cpp", R"(trace.find("\"event\": \"Exit\", \"code\": 0"))", true},
    {"ReadsTheEvent", "host/common/text/subtitles.cpp", R"(if (event.Kind == "Page") page_ = event.Field("page");)", true},
    {"NamesTheEventInWords", "host/common/watching/replay_session.cpp", "// the event that starts a page", true},
    {"AnotherHeader", "host/common/text/subtitles.cpp", R"(#include "host/headless/trace_json_notes.h")", true},
};

class TraceRule : public ::testing::TestWithParam<FaultCase> {};

TEST_P(TraceRule, IsJudged) {
  const FaultCase& c = GetParam();
  const std::string fault = TraceFault(c.Path, c.Line);
  EXPECT_EQ(fault.empty(), c.Allowed) << c.Path << ": " << c.Line << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(TraceReaders, TraceRule, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

bool SkippedFolder(const fs::path& folder) {
  const std::string name = folder.filename().string();
  return name.empty() || name[0] == '.' || name.rfind("build", 0) == 0 || name == "node_modules";
}

TEST(TraceReaders, NoSourceParsesTheTraceText) {
  const fs::path source = ROVURUVA_SOURCE_DIR;
  std::vector<std::pair<std::string, std::string>> faults;  // path, fault at its line
  int files = 0;
  bool writerSeen = false;
  for (auto it = fs::recursive_directory_iterator(source); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory()) {
      if (SkippedFolder(it->path())) it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    ++files;
    const std::string path = it->path().lexically_relative(source).generic_string();
    std::ifstream in(it->path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string fault = TraceFault(path, line);
      if (!fault.empty()) faults.push_back({path, path + ":" + std::to_string(number) + ": " + fault});
      writerSeen = writerSeen || (path == "host/headless/capture_host.cpp" && IncludesWriter(line));
    }
  }
  // By file, each file's lines in order.
  std::stable_sort(faults.begin(), faults.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string report;
  for (const auto& fault : faults) report += fault.second + "\n";
  EXPECT_TRUE(faults.empty()) << report;
  // The walk read the tree at all, and the --trace file is still written through the writer.
  EXPECT_GT(files, 200);
  EXPECT_TRUE(writerSeen) << "host/headless/capture_host.cpp no longer includes " << WriterHeader;
}

// An allowance for a file that has gone would pass whatever took its place.
TEST(TraceReaders, EveryAllowedFileIsThere) {
  const fs::path source = ROVURUVA_SOURCE_DIR;
  for (const auto& [path, allowance] : Allowed())
    EXPECT_TRUE(fs::is_regular_file(source / path)) << path << " (" << allowance.Why << ") is not there";
}

}  // namespace
