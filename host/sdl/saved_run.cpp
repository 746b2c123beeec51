/*
 * Guards and writes saved runs: the target is judged by what is already there before any output is
 * opened, so a refusal leaves it untouched.
 */
#include "host/sdl/saved_run.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "host/common/output_file.h"
#include "host/common/run_file.h"

namespace fs = std::filesystem;

bool RunFileTargetAllowed(const std::string& path, const fs::path& introFile, std::string& reason) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return true;  // a new file (a missing folder shows on writing)
  if (fs::is_directory(status)) {
    reason = path + " is a folder, not a file";
    return false;
  }
  if (!fs::is_regular_file(status)) return true;  // a device or a pipe: written as it is
  // Compares the files themselves, not the spelling of the paths, so a link to the intro's file is
  // caught too. An introFile that does not exist matches nothing.
  if (fs::equivalent(path, introFile, error) && !error) {
    reason = path + " is the intro's own file; it is left as it is";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RunRecord record;
  std::string why;
  if (!in.bad() && ReadRunFile(text, record, why)) return true;
  reason = path + " is there and is not a run file; it is left as it is";
  return false;
}

bool SaveRunFile(const std::string& path, const std::string& text, const fs::path& introFile, std::string& reason) {
  if (!RunFileTargetAllowed(path, introFile, reason)) return false;
  OutputFile file;
  // Stops at the first step that fails, with that step's reason; Commit is reached only once the
  // whole text has been written.
  return file.Open(path, reason) && file.Write(text.data(), text.size(), reason) && file.Commit(reason);
}
