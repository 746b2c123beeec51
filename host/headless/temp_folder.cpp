/*
 * Deletes the folder with its contents, ignoring errors; an empty path means there is nothing to
 * remove.
 */
#include "host/headless/temp_folder.h"

#include <filesystem>

void TempFolder::Remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
}
