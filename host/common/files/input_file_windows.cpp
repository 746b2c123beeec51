/*
 * Opens a path through Win32, sorts what was opened into the outcomes of InputFile, and passes a
 * plain disk file to ReadOpenedFile with a lambda around ReadFile. Windows errors are turned into
 * errno values first, so the shared wording fits them. Once the open succeeds, every branch runs
 * on to the one CloseHandle at the end.
 */
#include "host/common/files/input_file.h"

#include <windows.h>

#include <cerrno>

#include "host/common/files/system_errors.h"
#include "pc/wide_text.h"

InputFile ReadPlainFile(const std::string& path, size_t limit, bool firstLine) {
  InputFile file;
  // Others may go on reading and writing it. A folder opens only with backup semantics, so
  // asking without them fails on one; it is told apart by its attributes.
  HANDLE handle = CreateFileW(pc::WideFromUtf8(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    // Fetched before the attributes are asked for, because that call can replace the last error.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(pc::WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      file.Result = InputFile::Outcome::Folder;
      file.Reason = "it is a folder, not a file";
    } else {
      const int code = ErrnoFromWindowsError(error);
      file.Result = code == ENOENT ? InputFile::Outcome::Missing : InputFile::Outcome::Refused;
      file.Reason = CannotReadWords(code);
    }
    return file;
  }
  BY_HANDLE_FILE_INFORMATION info;
  LARGE_INTEGER size;
  // The type comes first, so a console or a pipe is turned away before anything is read from it,
  // which could wait for input.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    file.Result = InputFile::Outcome::Special;
    file.Reason = "it is a device or a pipe, not a file";
  } else if (!GetFileInformationByHandle(handle, &info) || !GetFileSizeEx(handle, &size)) {
    file.Result = InputFile::Outcome::Refused;
    file.Reason = CannotReadWords(ErrnoFromWindowsError(GetLastError()));
  } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    file.Result = InputFile::Outcome::Folder;
    file.Reason = "it is a folder, not a file";
  } else if (!firstLine && static_cast<unsigned long long>(size.QuadPart) > limit) {
    // A file too large is refused before any of it is read. A first line skips this test, since
    // its reading stops early whatever the size.
    file.Result = InputFile::Outcome::Refused;
    file.Reason = TooLargeWords(static_cast<unsigned long long>(size.QuadPart), limit);
  } else {
    file.ReadOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    ReadOpenedFile(file, limit, firstLine, [handle](char* to, size_t n, int& error) -> long long {
      DWORD got = 0;
      // At the end of the file ReadFile succeeds with `got` at 0, which ReadOpenedFile takes as
      // the end. It asks for at most 16384 bytes a time, so the cast loses nothing.
      if (ReadFile(handle, to, static_cast<DWORD>(n), &got, nullptr)) return got;
      error = ErrnoFromWindowsError(GetLastError());
      return -1;
    });
  }
  CloseHandle(handle);
  return file;
}
