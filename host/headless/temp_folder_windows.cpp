/*
 * Makes a folder with a random six-character ending under the system's temporary folder, trying
 * further names while the one drawn is taken.
 */
#include "host/headless/temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <random>
#include <system_error>

bool TempFolder::Make(const std::string& prefix, std::string& reason) {
  Remove();
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) {
    reason = "cannot find the temporary folder: " + error.message();
    return false;
  }
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = prefix + "-";
    // The array's size counts its closing NUL, hence the minus one: 62 letters and digits to draw
    // from.
    for (int i = 0; i < 6; ++i) name += letters[entropy() % (sizeof letters - 1)];
    const std::filesystem::path folder = base / name;
    // Creating is itself the test for a free name, so no other process can take it in between.
    if (CreateDirectoryW(folder.c_str(), nullptr)) {
      path_ = folder.string();
      return true;
    }
    // Another name helps only against a clash; other errors would come back each time.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  reason = "cannot make a temporary folder like " + (base / (prefix + "-XXXXXX")).string() +
           ": error " + std::to_string(GetLastError());
  return false;
}
