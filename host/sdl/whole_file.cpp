/*
 * Hands a caller's writer a temporary name in the target's folder and gives the file its real name
 * only once the writer returns true. WriteWholeFile renames over the target; WriteNewWholeFile
 * tries numbered names through PlaceWithoutReplacing until one is free. Both remove the temporary
 * file when they fail, and `reason` is set here only for failures of naming, so a writer has to
 * fill it in for its own.
 */
#include "host/sdl/whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "host/common/files/stale_files.h"

namespace {

// ".NAME.part-PID-N": the temporary name beside a file called `name`, this process's own, so
// that two writing at once never share one.
std::string WorkingName(const std::string& name) {
  std::random_device entropy;
  std::string working = ".";  // built in place: GCC's optimiser sees a false overlap in a + b + c
  working += name;
  working += ".part-";
  working = MarkedPrefix(working);
  working += std::to_string(entropy() % 1000000);
  return working;
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& working)>& write,
                    std::string& reason) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path working = target.parent_path() / WorkingName(target.filename().string());
  std::error_code error;
  if (!write(working.string())) {
    fs::remove(working, error);
    return false;
  }
  // A file already at `path` is replaced by this rename, unlike in WriteNewWholeFile.
  fs::rename(working, target, error);
  if (error) {
    // The message is taken before the removal, which overwrites `error`.
    reason = "cannot rename the finished file into place: " + error.message();
    fs::remove(working, error);
    return false;
  }
  return true;
}

bool WriteNewWholeFile(const std::string& folder, const std::string& stem, const std::string& ending,
                       const std::function<bool(const std::string& working)>& write, std::string& chosen,
                       std::string& reason) {
  constexpr int LastCounter = 9999;
  const std::string working = folder + WorkingName(stem + ending);
  if (!write(working)) {
    std::remove(working.c_str());
    return false;
  }
  // With the stem "shot" the names tried are shot, shot-2, shot-3; the data is written once and
  // only the placing is repeated.
  for (int counter = 1; counter <= LastCounter; ++counter) {
    chosen = counter == 1 ? stem : stem + "-" + std::to_string(counter);
    const int error = PlaceWithoutReplacing(working, folder + chosen + ending);
    if (error == 0) return true;
    // Only a taken name is worth another counter; a different error ends the search at once.
    if (error != EEXIST) {
      reason = "cannot put the finished file in place as " + folder + chosen + ending + ": " + std::strerror(error);
      std::remove(working.c_str());
      return false;
    }
  }
  reason = "every name from " + folder + stem + ending + " to " + stem + "-" + std::to_string(LastCounter) + ending +
           " is taken";
  std::remove(working.c_str());
  return false;
}
