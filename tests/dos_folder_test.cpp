// Which folder the machine presents as DOS's current directory: the rule on real folders, the
// hint after a run that found no file, and the capture tool started from folders with and
// without ROVURUVA.EXE.
#include "host/common/files/dos_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/music_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace music_fixtures;

// A temporary tree, removed with everything in it.
class Tree {
 public:
  fs::path Folder(const std::string& name) const {
    const fs::path folder = root_ / name;
    fs::create_directories(folder);
    return folder;
  }
  const fs::path& Root() const { return root_; }

 private:
  ScratchFolder scratch_;
  fs::path root_ = scratch_.Path();
};

void PutProgram(const fs::path& folder, const std::vector<uint8_t>& bytes = {'M', 'Z'}) {
  WriteBytes((folder / DosProgramName).string(), bytes);
}

// The installed layout: prefix/bin holds the programs, prefix/share/rovuruva the data.
TEST(DosFolderRule, TheFirstPlaceThatHoldsTheFileIsPresented) {
  enum Place { Chosen, Current, Data, Program, None };
  struct Case {
    const char* name;
    bool chosenSet;
    std::vector<Place> holding;  // the places given a ROVURUVA.EXE
    Place presented;
    bool found;
    std::vector<Place> searched;
  };
  const std::vector<Case> cases = {
      {"only the current folder", false, {Current}, Current, true, {Current}},
      {"current folder before the installed one", false, {Current, Data, Program}, Current, true, {Current}},
      {"installed data folder", false, {Data, Program}, Data, true, {Current, Data}},
      {"program's own folder", false, {Program}, Program, true, {Current, Data, Program}},
      {"nowhere: the current folder, error 2 to come", false, {}, Current, false, {Current, Data, Program}},
      {"the variable wins over a current folder with the file", true, {Chosen, Current}, Chosen, true, {Chosen}},
      {"the variable's folder is the only one, even without the file", true, {Current, Data}, Chosen, false,
       {Chosen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    const fs::path places[] = {tree.Folder("chosen"), tree.Folder("work"),
                               tree.Folder("prefix/share/rovuruva"), tree.Folder("prefix/bin")};
    for (Place p : c.holding) PutProgram(places[p]);
    DosFolderPlaces given;
    if (c.chosenSet) given.Chosen = places[Chosen];
    given.Current = places[Current];
    given.ProgramFolder = places[Program];
    const DosFolder folder = ChooseDosFolder(given);
    EXPECT_EQ(folder.Folder, places[c.presented]);
    EXPECT_EQ(folder.Found, c.found);
    EXPECT_EQ(folder.FromVariable, c.chosenSet);
    std::vector<fs::path> searched;
    for (Place p : c.searched) searched.push_back(places[p]);
    EXPECT_EQ(folder.Searched, searched);
  }
}

// What "holds the file" means: a plain file, or a link to one, named exactly so.
TEST(DosFolderRule, OnlyAReadablePlainFileByThatNameCounts) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& folder);
    bool counts;
  };
  const std::vector<Case> cases = {
      {"plain file", [](const fs::path& f) { PutProgram(f); }, true},
      {"link to a plain file",
       [](const fs::path& f) {
         WriteBytes((f / "real.exe").string(), {'M', 'Z'});
         fs::create_symlink("real.exe", f / DosProgramName);
       },
       true},
      {"link to nothing", [](const fs::path& f) { fs::create_symlink("nowhere", f / DosProgramName); }, false},
      {"a folder by that name", [](const fs::path& f) { fs::create_directory(f / DosProgramName); }, false},
      {"another name", [](const fs::path& f) { WriteBytes((f / "ROVURUVA.COM").string(), {'M', 'Z'}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    const fs::path work = tree.Folder("work"), program = tree.Folder("prefix/bin");
    PutProgram(program);
    c.make(work);
    const DosFolder folder = ChooseDosFolder({std::nullopt, work, program});
    EXPECT_EQ(folder.Folder, c.counts ? work : program);
  }
}

// A program folder that is the current folder, or no program folder at all, is not listed
// twice or as an empty name.
TEST(DosFolderRule, EachFolderIsSearchedOnce) {
  Tree tree;
  const fs::path bin = tree.Folder("prefix/bin");
  EXPECT_EQ(ChooseDosFolder({std::nullopt, bin, bin}).Searched,
            (std::vector<fs::path>{bin, tree.Root() / "prefix/share/rovuruva"}));
  EXPECT_EQ(ChooseDosFolder({std::nullopt, bin, fs::path()}).Searched, (std::vector<fs::path>{bin}));
}

TEST(DosFolderHint, NamesEveryFolderLookedInAndTheVariable) {
  Tree tree;
  const fs::path work = tree.Folder("work"), bin = tree.Folder("prefix/bin");
  const fs::path data = tree.Root() / "prefix/share/rovuruva";
  const std::string searched = MissingProgramHint("rovuruva", ChooseDosFolder({std::nullopt, work, bin}));
  EXPECT_EQ(searched, "rovuruva: ROVURUVA.EXE is not in " + work.string() + ", " + data.string() + " or " +
                          bin.string() + "; set ROVURUVA_DIR to the folder that holds it");
  const std::string chosen = MissingProgramHint("rovuruva-capture", ChooseDosFolder({work, bin, bin}));
  EXPECT_EQ(chosen, "rovuruva-capture: ROVURUVA.EXE is not in " + work.string() +
                        " (ROVURUVA_DIR); point ROVURUVA_DIR at the folder that holds it");
  PutProgram(bin);
  EXPECT_EQ(MissingProgramHint("rovuruva", ChooseDosFolder({std::nullopt, work, bin})), "");
}

TEST(DosFolderRule, TheRunningProgramKnowsItsOwnPath) {
  const fs::path self = RunningProgramPath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(fs::equivalent(self, "/proc/self/exe"));
  EXPECT_EQ(ThisProcessPlaces().ProgramFolder, self.parent_path());
}

// ROVURUVA_DIR counts only with a value: set but empty, it is as if unset (a shell's
// `ROVURUVA_DIR= rovuruva` clears it), and the other places are looked in.
TEST(DosFolderRule, AnEmptyVariableCountsAsUnset) {
  const char* before = std::getenv("ROVURUVA_DIR");
  const std::string saved = before ? before : "";
  struct Case {
    const char* value;  // nullptr: unset
    bool chosen;
  } cases[] = {{nullptr, false}, {"", false}, {"/some/folder", true}, {".", true}};
  for (const Case& c : cases) {
    if (c.value) setenv("ROVURUVA_DIR", c.value, 1);
    else unsetenv("ROVURUVA_DIR");
    const DosFolderPlaces places = ThisProcessPlaces();
    EXPECT_EQ(places.Chosen.has_value(), c.chosen) << "ROVURUVA_DIR='" << (c.value ? c.value : "(unset)") << "'";
    if (c.chosen && places.Chosen) {
      EXPECT_EQ(places.Chosen->string(), c.value);
    }
    if (!c.chosen) {
      EXPECT_FALSE(ChooseDosFolder(places).FromVariable);
    }
  }
  if (before) setenv("ROVURUVA_DIR", saved.c_str(), 1);
  else unsetenv("ROVURUVA_DIR");
}

// ---- The capture tool, started from a folder of its own -------------------------------------

struct ToolRun {
  int ExitCode = -1;
  std::string Output;  // standard output and error, in the order written
  std::string Trace;
};

ToolRun RunCaptureIn(const fs::path& work, const char* chosen) {
  const std::string tool = std::string(ROVURUVA_RUN_DIR) + "/rovuruva-capture";
  const std::string trace = (work / "trace.jsonl").string(), out = (work / "out.txt").string();
  std::vector<std::string> args = {tool, "--press", "esc@0", "--trace", trace};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    unsetenv("ULTRASND");
    unsetenv("BLASTER");
    if (chosen) setenv("ROVURUVA_DIR", chosen, 1);
    else unsetenv("ROVURUVA_DIR");
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || chdir(work.c_str()) != 0) _exit(126);
    dup2(fd, 1);
    dup2(fd, 2);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  ToolRun run;
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return run;
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<uint8_t> output = ReadBytes(out), traced = ReadBytes(trace);
  run.Output.assign(output.begin(), output.end());
  run.Trace.assign(traced.begin(), traced.end());
  return run;
}

TEST(DosFolderCapture, FindsTheFileFromAnyFolderOrEndsWithTheReportAndTheHint) {
  const std::string ended = "\"event\": \"Exit\", \"code\": 0";
  const std::string notice = "KALMO presents ROVURUVA 1994\n";
  struct Case {
    const char* name;
    bool chosenHolds;   // ROVURUVA_DIR set, to a folder holding the built file (else empty)
    bool setChosen;
    bool damagedInWork;  // the current folder holds a five-byte ROVURUVA.EXE
    std::string output;  // what the run wrote, "" for the whole run's notice only
    int exitCode;
  };
  const std::vector<Case> cases = {
      // The build's own folder beside the tool holds the file.
      {"from an empty folder", false, false, false, notice, 0},
      {"the variable names a folder with the file", true, true, false, notice, 0},
      // The current folder comes first: its file is the one read, and refused.
      {"a damaged file in the current folder", false, false, true, "", 100},
      {"the variable names an empty folder", false, true, false, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    const fs::path work = tree.Folder("work"), chosen = tree.Folder("chosen");
    if (c.chosenHolds) PutProgram(chosen, ReadBytes(BuiltExe()));
    if (c.damagedInWork) PutProgram(work, {'M', 'Z', 0x10, 0, 1});
    const ToolRun run = RunCaptureIn(work, c.setChosen ? chosen.c_str() : nullptr);
    EXPECT_EQ(run.ExitCode, c.exitCode) << run.Output;
    if (c.exitCode == 0) {
      EXPECT_EQ(run.Output, c.output);
      EXPECT_NE(run.Trace.find(ended), std::string::npos);
    } else {
      char report[40];
      std::snprintf(report, sizeof report, "Runtime error %03d at 1C4E:", c.exitCode);
      const size_t at = run.Output.find(report);
      ASSERT_NE(at, std::string::npos) << run.Output;
      const size_t lineEnd = run.Output.find('\n', at);
      ASSERT_NE(lineEnd, std::string::npos);
      // After the report: the hint as the one last line when the file was missing, else nothing.
      const std::string after = run.Output.substr(lineEnd + 1);
      if (c.exitCode == 2)
        EXPECT_EQ(after, "rovuruva-capture: ROVURUVA.EXE is not in " + chosen.string() +
                             " (ROVURUVA_DIR); point ROVURUVA_DIR at the folder that holds it\n");
      else
        EXPECT_EQ(after, "");
    }
  }
}

}  // namespace
