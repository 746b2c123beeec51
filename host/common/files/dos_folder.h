// Which host folder the machine presents as DOS's current directory, where the intro looks
// for ROVURUVA.EXE. The first of these that holds the file:
//   ROVURUVA_DIR, when set (and then only it, whether it holds the file or not);
//   the process's current folder;
//   the installed data folder, <prefix>/share/rovuruva beside the program's <prefix>/bin, so
//   an installed tree works from wherever it has been moved to (in the Windows zip: data
//   beside the programs, where the DOS program stays out of the way of a double click);
//   the program's own folder (a build tree, an unpacked archive without the share/ part).
// When none does, the current folder is presented, the intro ends in its run-time error 2
// as it did on DOS, and the host adds MissingProgramHint after the report.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* DosProgramName = "ROVURUVA.EXE";
inline constexpr const char* DosFolderVariable = "ROVURUVA_DIR";

struct DosFolderPlaces {
  std::optional<std::filesystem::path> Chosen;  // ROVURUVA_DIR's value
  std::filesystem::path Current;                 // the process's current folder
  std::filesystem::path ProgramFolder;           // the running program's folder; empty if unknown
};

struct DosFolder {
  std::filesystem::path Folder;                  // presented as the current directory
  bool Found = false;                            // it holds ROVURUVA.EXE
  bool FromVariable = false;                     // ROVURUVA_DIR chose it
  std::vector<std::filesystem::path> Searched;   // in the order looked at
};

// The rule itself, on given places.
DosFolder ChooseDosFolder(const DosFolderPlaces& places);

// The places of this process: ROVURUVA_DIR (an empty value counts as unset), the current
// folder and the folder of the running executable.
DosFolderPlaces ThisProcessPlaces();

// The running executable's own path, empty when the system will not say.
std::filesystem::path RunningProgramPath();

// The one line for standard error after a run that ended in error 2 without the file, or ""
// when the file was found (a later error 2 is the intro's own business).
std::string MissingProgramHint(const std::string& tool, const DosFolder& folder);

// The one line for standard error after a run that ended in error 5 (access denied): the
// file and why it cannot be read ("cannot read FILE: Permission denied", "FILE: it is a
// folder, not a file", a FIFO, a device), or "" when it can be read now (the error was about
// something else).
std::string UnreadableProgramHint(const std::string& tool, const DosFolder& folder);

// After a run that ended with `exitCode`: the hint on standard error when one is due (after
// whatever standard output holds, the intro's own report among it), its words as ShownText.
void ReportMissingProgram(const std::string& tool, const DosFolder& folder, int exitCode);
