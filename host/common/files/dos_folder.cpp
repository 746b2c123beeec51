/*
 * Picks the folder presented as DOS's current directory and words the hints for a program file
 * that is absent or unreadable. ThisProcessPlaces gathers the places of the running process, and
 * ChooseDosFolder applies the search to whatever places it is given, touching the disk only to
 * look for the file. The DosFolder it returns keeps the list of folders searched, which
 * MissingProgramHint later spells out. ReportMissingProgram picks the hint by exit code and prints
 * it.
 */
#include "host/common/files/dos_folder.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "host/common/files/input_file.h"
#include "host/common/options/option_text.h"
#include "pc/pc.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

// The installed data folder as seen from the installed program folder, set by the build
// from its install layout ("../share/rovuruva" with the usual one; "data" in the Windows
// zip).
#ifndef ROVURUVA_DATA_FROM_BIN
#define ROVURUVA_DATA_FROM_BIN "../share/rovuruva"
#endif

// An empty folder is turned down first, since joining it with the name would give a bare relative
// name, looked up in the current folder. The error_code form makes a folder that cannot be reached
// count as not holding the file instead of throwing.
bool Holds(const fs::path& folder) {
  std::error_code error;
  return !folder.empty() && fs::is_regular_file(folder / DosProgramName, error);
}

std::string Quoted(const fs::path& folder) {
  return folder.empty() ? std::string("(unknown)") : folder.string();
}

}  // namespace

DosFolder ChooseDosFolder(const DosFolderPlaces& places) {
  DosFolder result;
  if (places.Chosen) {
    result.Folder = *places.Chosen;
    result.FromVariable = true;
    result.Searched = {result.Folder};
    result.Found = Holds(result.Folder);
    return result;
  }
  std::vector<fs::path> candidates = {places.Current};
  if (!places.ProgramFolder.empty()) {
    const fs::path dataFromBin = ROVURUVA_DATA_FROM_BIN;
    // With the program in /opt/x/bin, "../share/rovuruva" becomes /opt/x/share/rovuruva. The ".."
    // is folded in the text alone, without following links, and an absolute setting replaces the
    // program's folder altogether.
    if (!dataFromBin.empty()) candidates.push_back((places.ProgramFolder / dataFromBin).lexically_normal());
    candidates.push_back(places.ProgramFolder);
  }
  for (const fs::path& candidate : candidates) {
    if (candidate.empty()) continue;
    bool seen = false;
    // Paths are compared in normal form, so a program started from its own folder has that folder
    // looked at, and named in the hint, once. The spelling met first is the one kept.
    for (const fs::path& earlier : result.Searched)
      seen = seen || earlier.lexically_normal() == candidate.lexically_normal();
    if (seen) continue;
    result.Searched.push_back(candidate);
    if (Holds(candidate)) {
      result.Folder = candidate;
      result.Found = true;
      return result;
    }
  }
  // Found stays false here, and "." keeps Folder from being empty.
  result.Folder = places.Current.empty() ? fs::path(".") : places.Current;
  return result;
}

fs::path RunningProgramPath() {
  std::error_code error;
#ifdef _WIN32
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A path that does not fit is cut and the buffer's full size returned, so only a smaller
    // length is a whole path. Otherwise the buffer doubles, from 260 to 520 characters and on.
    if (length < buffer.size()) {
      buffer.resize(length);
      return fs::path(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self;
#endif
}

DosFolderPlaces ThisProcessPlaces() {
  DosFolderPlaces places;
#ifdef _WIN32
  const wchar_t* chosen = _wgetenv(L"ROVURUVA_DIR");
#else
  const char* chosen = std::getenv(DosFolderVariable);
#endif
  if (chosen && *chosen) places.Chosen = fs::path(chosen);
  std::error_code error;
  places.Current = fs::current_path(error);
  if (error) places.Current = ".";
  // When the program's path is unknown, the parent of the empty path is empty too, and
  // ChooseDosFolder then leaves out both folders derived from it.
  places.ProgramFolder = RunningProgramPath().parent_path();
  return places;
}

std::string MissingProgramHint(const std::string& tool, const DosFolder& folder) {
  if (folder.Found) return "";
  std::string line = tool + ": " + DosProgramName + " is not in ";
  if (folder.FromVariable) {
    line += Quoted(folder.Folder) + " (" + DosFolderVariable + "); point " + DosFolderVariable +
            " at the folder that holds it";
    return line;
  }
  for (size_t i = 0; i < folder.Searched.size(); ++i) {
    // Three folders read "A, B or C": the second is preceded by a comma, the last by "or".
    if (i > 0) line += i + 1 == folder.Searched.size() ? " or " : ", ";
    line += Quoted(folder.Searched[i]);
  }
  line += std::string("; set ") + DosFolderVariable + " to the folder that holds it";
  return line;
}

std::string UnreadableProgramHint(const std::string& tool, const DosFolder& folder) {
  // Looked at as every input is, without waiting: a folder, a FIFO, a device or a loop of
  // links in the file's place is named as well as a file without the right to read it.
  const InputFile file = ReadInputFirstLine((folder.Folder / DosProgramName).string());
  if (file.Read() || file.Result == InputFile::Outcome::Missing) return "";
  const std::string name = (folder.Folder / DosProgramName).string(), unread = "cannot read it";
  // "cannot read it: Permission denied" loses its first 14 characters, so the file's name can take
  // the place of "it". Other reasons follow the name unchanged.
  if (file.Reason.rfind(unread, 0) == 0) return tool + ": cannot read " + name + file.Reason.substr(unread.size());
  return tool + ": " + name + ": " + file.Reason;
}

void ReportMissingProgram(const std::string& tool, const DosFolder& folder, int exitCode) {
  const std::string hint = exitCode == pc::DosFileNotFound ? MissingProgramHint(tool, folder)
                           : exitCode == pc::DosAccessDenied ? UnreadableProgramHint(tool, folder)
                                                             : "";
  if (hint.empty()) return;
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", ShownText(hint).c_str());
}
