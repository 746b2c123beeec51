/*
 * Makes the folder with mkdtemp, which picks the name and creates it in one step, open to its
 * owner alone.
 */
#include "host/headless/temp_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

bool TempFolder::Make(const std::string& prefix, std::string& reason) {
  // One object owns one folder: an earlier one goes first.
  Remove();
  const char* tmp = std::getenv("TMPDIR");
  const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkdtemp writes the name into this buffer, which must end in a NUL.
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    reason = "cannot make a temporary folder like " + pattern + ": " + std::strerror(errno);
    return false;
  }
  path_ = name.data();
  return true;
}
