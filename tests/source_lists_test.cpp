// The build names its source files and fragments one by one. A file left out of every list
// compiles nowhere and nothing says so: this reads what the build compiles
// (compile_commands.json, which every preset writes) and finds each C++ file of the source
// folders in it, or in the build of the system that alone compiles it; and each fragment of
// assets/ and tests/ named in its folder's list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The build other than this native one that compiles `path` (relative to the source folder),
// or "" when this one must: the Windows side of a platform pair, the browser's program, the
// fuzz targets.
std::string BuiltOnlyBy(const std::string& path) {
  const std::string windowsSide = "_windows.cpp";
  if (path.size() > windowsSide.size() &&
      path.compare(path.size() - windowsSide.size(), windowsSide.size(), windowsSide) == 0) {
    return "windows";
  }
  if (path == "app/web_main.cpp" || path == "host/web/web_page.cpp") return "web";
  if (path.rfind("fuzz/", 0) == 0) return "fuzz";
  return "";
}

TEST(SourceLists, OnlyTheOtherSystemsFilesAreLeftToTheirBuilds) {
  struct Case {
    std::string path;
    std::string build;
  };
  const std::vector<Case> cases = {
      {"pc/plain_file_windows.cpp", "windows"},
      {"pc/plain_file_posix.cpp", ""},
      {"host/common/stop_requests_windows.cpp", "windows"},
      {"app/console_windows.cpp", "windows"},
      {"app/web_main.cpp", "web"},
      {"host/web/web_page.cpp", "web"},
      {"host/web/web_keys.cpp", ""},  // built natively too, for its tests
      {"fuzz/uncrunch_fuzz.cpp", "fuzz"},
      {"tests/windows.cpp", ""},       // a name, not the platform suffix
      {"video/uncrunch.cpp", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(BuiltOnlyBy(c.path), c.build) << c.path;
}

// The source files the build at `buildDir` compiles, as absolute paths.
std::set<std::string> CompiledFiles(const fs::path& buildDir) {
  std::ifstream in(buildDir / "compile_commands.json");
  std::set<std::string> files;
  const std::string key = "\"file\": \"";
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(key);
    if (at == std::string::npos) continue;
    const size_t start = at + key.size();
    const size_t end = line.find('"', start);
    if (end != std::string::npos) files.insert(fs::path(line.substr(start, end - start)).lexically_normal().string());
  }
  return files;
}

TEST(SourceLists, EveryCppFileIsCompiledByTheBuildItBelongsTo) {
  const fs::path source = ROVURUVA_SOURCE_DIR;
  const std::set<std::string> compiled = CompiledFiles(ROVURUVA_BUILD_DIR);
  ASSERT_GT(compiled.size(), 100u) << "no compile_commands.json in " << ROVURUVA_BUILD_DIR;
  // The benchmarks are left out of some builds (ROVURUVA_BENCH), so not looked for here.
  const std::vector<std::string> folders = {"app",   "assets", "control", "effects", "formats",
                                            "fuzz",  "host",   "intro",   "music",   "pc",
                                            "tests", "tools",  "video"};
  size_t looked = 0;
  std::vector<std::string> missing;
  for (const std::string& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
      const std::string relative = fs::relative(entry.path(), source).generic_string();
      if (!BuiltOnlyBy(relative).empty()) continue;
      ++looked;
      if (compiled.count(entry.path().lexically_normal().string()) == 0) missing.push_back(relative);
    }
  }
  std::sort(missing.begin(), missing.end());
  EXPECT_GT(looked, 150u);  // the walk found the folders
  std::string list;
  for (const std::string& path : missing) list += "\n  " + path;
  EXPECT_TRUE(missing.empty()) << "in no source list of this build (a CMakeLists.txt names each file):" << list;
}

// Whether `word` stands in `text` on its own (not inside a longer name).
bool HasWord(const std::string& text, const std::string& word) {
  const auto namePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !namePart(text[at - 1]);
    const bool after = at + word.size() == text.size() || !namePart(text[at + word.size()]);
    if (before && after) return true;
  }
  return false;
}

TEST(SourceLists, AWordIsFoundOnlyOnItsOwn) {
  EXPECT_TRUE(HasWord("foreach(fragment font logo)", "logo"));
  EXPECT_TRUE(HasWord("font logo", "font"));
  EXPECT_FALSE(HasWord("sdl_host sdl_faults", "host"));
  EXPECT_FALSE(HasWord("window_crt", "window"));
  EXPECT_FALSE(HasWord("", "font"));
}

TEST(SourceLists, EveryFragmentIsNamedInItsFoldersList) {
  const fs::path source = ROVURUVA_SOURCE_DIR;
  size_t looked = 0;
  for (const std::string folder : {"assets", "tests"}) {
    std::ifstream in(source / folder / "CMakeLists.txt");
    const std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(list.empty()) << folder;
    for (const auto& entry : fs::directory_iterator(source / folder)) {
      if (entry.path().extension() != ".cmake") continue;
      ++looked;
      EXPECT_TRUE(HasWord(list, entry.path().stem().string()))
          << folder << "/" << entry.path().filename().string() << " is not in " << folder
          << "/CMakeLists.txt's list of fragments";
    }
  }
  EXPECT_GT(looked, 20u);  // the walk found the fragments
}

}  // namespace
