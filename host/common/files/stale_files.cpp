/*
 * Builds the names that mark temporary entries with their process's number, and reads the same
 * pattern back to clear out those left behind. A folder that cannot be opened is left as it is.
 */
#include "host/common/files/stale_files.h"

#include <filesystem>
#include <system_error>

std::string MarkedPrefix(const std::string& prefix) { return prefix + std::to_string(ThisProcessId()) + "-"; }

void RemoveStaleEntries(const std::string& folder, const std::string& prefix, bool (*ours)(const std::string&)) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(folder.empty() ? "." : folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // With the prefix "p-", the name "p-123-ab" has its digits end at 5, giving process 123. No
    // digits, more than ten, or no '-' after them means the entry is not ours.
    const size_t digits = name.find_first_not_of("0123456789", prefix.size());
    if (digits == prefix.size() || digits == std::string::npos || name[digits] != '-' || digits - prefix.size() > 10)
      continue;
    const unsigned long pid = std::stoul(name.substr(prefix.size(), digits - prefix.size()));
    // If the system has given an ended process's number to a new one, the entry stays until a
    // later run.
    if (pid == 0 || pid == ThisProcessId() || ProcessIsRunning(pid) || !ours(entry.path().string())) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);
  }
}
