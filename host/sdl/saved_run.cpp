#include "host/sdl/saved_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "host/common/files/input_file.h"
#include "host/common/files/run_file.h"
#include "host/sdl/whole_file.h"

namespace fs = std::filesystem;

bool RunFileTargetAllowed(const std::string& path, const fs::path& introFile, std::string& reason) {
  // What is there is told by its first line: the rest of a file that is not a run file is
  // never read, however large.
  const InputFile head = ReadInputFirstLine(path);
  switch (head.Result) {
    case InputFile::Outcome::Missing: return true;  // a new file (a missing folder shows on writing)
    case InputFile::Outcome::Special: return true;  // a device or a pipe: written as it is
    case InputFile::Outcome::Folder: reason = path + " is a folder, not a file"; return false;
    case InputFile::Outcome::Refused: reason = path + ": " + head.Reason + "; it is left as it is"; return false;
    case InputFile::Outcome::Read: break;
  }
  std::error_code error;
  if (fs::equivalent(path, introFile, error) && !error) {
    reason = path + " is the intro's own file; it is left as it is";
    return false;
  }
  // A run file is replaced only when it reads whole: a damaged one is somebody's to mend.
  RunRecord record;
  std::string why;
  if (IsRunFileHead(head.Text)) {
    const InputFile whole = ReadInputFile(path);
    if (whole.Read() && ReadRunFile(whole.Text, record, why)) return true;
  }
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
