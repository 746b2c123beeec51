#include "pc/plain_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "pc/pc.h"
#include "pc/wide_text.h"

namespace pc {

namespace {

uint16_t DosErrorFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH: return DosFileNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return DosTooManyOpenFiles;
    default: return DosAccessDenied;
  }
}

}  // namespace

FILE* OpenPlainFile(const std::string& path, uint16_t& error) {
  // Others may go on reading and writing it, as under DOS with SHARE not loaded. A folder
  // opens only with backup semantics, so asking without them refuses it; a device or a pipe
  // is refused by its type.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = DosErrorFrom(GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    error = DosAccessDenied;
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    error = DosTooManyOpenFiles;
    return nullptr;
  }
  FILE* file = _fdopen(fd, "rb");
  if (!file) {
    _close(fd);
    error = DosTooManyOpenFiles;
  }
  return file;
}

}  // namespace pc
