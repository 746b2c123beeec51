/*
 * Lets the writer fill a dot-named sibling of the target and then renames it; sharing a folder
 * keeps both names on one filesystem, which the rename needs.
 */
#include "host/common/whole_file.h"

#include <filesystem>
#include <random>
#include <system_error>

bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& working)>& write,
                    std::string& reason) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::random_device entropy;
  std::string name = ".";  // built in place: GCC's optimiser sees a false overlap in a + b + c
  name += target.filename().string();
  name += ".part-";
  name += std::to_string(entropy() % 1000000);
  const fs::path working = target.parent_path() / name;
  std::error_code error;
  if (!write(working.string())) {
    // A failed removal is not reported, so `reason` keeps what the writer said.
    fs::remove(working, error);
    return false;
  }
  fs::rename(working, target, error);
  if (error) {
    reason = "cannot rename the finished file into place: " + error.message();
    fs::remove(working, error);
    return false;
  }
  return true;
}
