#include "host/sdl/saved_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "host/common/run_file.h"
#include "host/common/whole_file.h"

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

bool SaveNewRunFile(const std::string& folder, const std::string& stem, const std::string& text, std::string& chosen,
                    std::string& reason) {
  auto write = [&](const std::string& working) {
    std::FILE* file = std::fopen(working.c_str(), "wb");
    errno = 0;
    bool written = file && std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const int error = errno ? errno : EIO;
    if (file && std::fclose(file) != 0) written = false;
    if (!written) reason = "cannot write " + folder + stem + ".txt: " + std::strerror(error);
    return written;
  };
  return WriteNewWholeFile(folder, stem, ".txt", write, chosen, reason);
}
