// DOS: files by name in the current directory with DOS error numbers, the environment and
// console output.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc/machine_state.h"
#include "pc/plain_file.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace pc {

namespace {

// DOS hands out handles 5 and up; FILES=20 leaves fifteen for a program.
constexpr int FirstHandle = 5;
constexpr int HandleCount = 15;
FILE* OpenFiles[HandleCount];

FILE* FileOf(uint16_t handle) {
  if (handle < FirstHandle || handle >= FirstHandle + HandleCount) return nullptr;
  return OpenFiles[handle - FirstHandle];
}

}  // namespace

void ResetDos() {
  CloseAllFiles();
}

void CloseAllFiles() {
  for (FILE*& file : OpenFiles) {
    if (file) std::fclose(file);
    file = nullptr;
  }
}

uint16_t DosOpen(const char* name, uint16_t& handle) {
  // A name with a directory in it is not what the program asks for; the current directory
  // is the run's folder.
  if (std::strchr(name, '/') || std::strchr(name, '\\')) return DosFileNotFound;
  int slot = 0;
  while (slot < HandleCount && OpenFiles[slot]) ++slot;
  if (slot == HandleCount) return DosTooManyOpenFiles;
  const std::string path = Settings().Directory + "/" + name;
  uint16_t error = 0;
  FILE* file = OpenPlainFile(path, error);
  if (!file) return error;
  OpenFiles[slot] = file;
  handle = static_cast<uint16_t>(FirstHandle + slot);
  return 0;
}

uint16_t DosSeek(uint16_t handle, uint32_t offset) {
  FILE* file = FileOf(handle);
  if (!file) return DosInvalidHandle;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return DosAccessDenied;
  return 0;
}

uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytesRead) {
  bytesRead = 0;
  FILE* file = FileOf(handle);
  if (!file) return DosInvalidHandle;
  const size_t got = std::fread(buffer, 1, count, file);
  if (got < count && std::ferror(file)) {
    std::clearerr(file);
    return DosAccessDenied;
  }
  std::clearerr(file);
  bytesRead = static_cast<uint16_t>(got);
  return 0;
}

uint16_t DosClose(uint16_t handle) {
  FILE* file = FileOf(handle);
  if (!file) return DosInvalidHandle;
  std::fclose(file);
  OpenFiles[handle - FirstHandle] = nullptr;
  return 0;
}

#ifndef _WIN32
namespace {

bool SameNameInUpperCase(const char* a, const char* b, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if ((x >= 'a' && x <= 'z' ? x - 32 : x) != (y >= 'a' && y <= 'z' ? y - 32 : y)) return false;
  }
  return true;
}

}  // namespace
#endif

// DOS's SET stores every name in upper case, so "set ultrasnd=..." made ULTRASND, and a
// program asking for a name found it in whatever case it was typed. The host's environment
// is read the same way: a variable of exactly the name asked for first, else the first whose
// name matches it letter for letter in upper case. (Windows compares names so itself.)
const char* GetEnvironment(const char* name) {
  if (const char* exact = std::getenv(name)) return exact;
#ifndef _WIN32
  const size_t length = std::strlen(name);
  for (char** entry = environ; entry && *entry; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    if (equals && static_cast<size_t>(equals - *entry) == length &&
        SameNameInUpperCase(*entry, name, length))
      return equals + 1;
  }
#endif
  return nullptr;
}

void WriteConsoleLine(const char* text) {
  PutConsoleText(text);
  PutConsoleText("\r\n");
  if (Host* host = CurrentHost()) host->ConsoleLine(text);
}

}  // namespace pc
