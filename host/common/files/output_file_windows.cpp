/*
 * Chooses what an output is written to on Windows and supplies the system calls that finish it.
 * Open sends "-" and device names straight to a stream, while any other path gets a new temporary
 * file in the target's own folder, from where MoveIntoPlace can rename it over the target.
 * MoveIntoPlace and SyncToDisk return 0 or an errno value, so Windows' own codes pass through
 * ErrnoFromWindowsError first.
 */
#include "host/common/files/output_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cctype>
#include <random>

#include "host/common/files/stale_files.h"
#include "host/common/files/system_errors.h"
#include "pc/wide_text.h"

namespace {

// NUL, CON and the like, in any folder and case, and \\.\ names: written directly.
bool IsDevice(const std::string& path) {
  if (path.rfind("\\\\.\\", 0) == 0) return true;
  // The colon counts as a separator too, so "C:nul" gives "nul"; the cut at the first dot then
  // makes "nul.txt" the device as well.
  const size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"NUL", "CON", "PRN", "AUX", "CONOUT$"})
    if (name == device) return true;
  return false;
}

}  // namespace

bool OutputFile::Open(const std::string& path, std::string& reason) {
  path_ = path;
  committed_ = false;
  seekable_ = true;
  direct_ = IsDevice(path) || path == "-";
  if (path == "-") {
    // Standard output, through a copy of its descriptor, in binary.
    const int copy = _dup(_fileno(stdout));
    // In text mode the C runtime would write each "\n" as "\r\n" and so change binary data.
    if (copy >= 0) _setmode(copy, _O_BINARY);
    stream_ = copy < 0 ? nullptr : _fdopen(copy, "wb");
    if (!stream_) {
      if (copy >= 0) _close(copy);
      reason = Failure("write", errno);
      return false;
    }
    seekable_ = false;
    working_ = path;
    return true;
  }
  if (direct_) {
    seekable_ = false;
    stream_ = _wfopen(pc::WideFromUtf8(path).c_str(), L"wb");
    if (!stream_) {
      reason = Failure("write", errno);
      return false;
    }
    working_ = path;
    return true;
  }
  const size_t slash = path.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device entropy;
  // Starting from ERROR_FILE_EXISTS lets the loop in; after that only a name already taken earns
  // another try, and any other error ends the loop and is reported below.
  DWORD error = ERROR_FILE_EXISTS;
  const std::string prefix = TemporaryPrefix(name);
  RemoveStaleEntries(folder, prefix);
  for (int attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
    std::string candidate = folder + MarkedPrefix(prefix);
    // The minus one leaves out the array's closing NUL, so the pick is among the 62 letters and
    // digits.
    for (int i = 0; i < 6; ++i) candidate += letters[entropy() % (sizeof letters - 1)];
    // CREATE_NEW fails on a name that exists, so another file is never taken over. Sharing for
    // reading only keeps others from writing or deleting the file while it is open.
    HANDLE file = CreateFileW(pc::WideFromUtf8(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      continue;
    }
    working_ = candidate;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR | _O_BINARY);
    stream_ = fd < 0 ? nullptr : _fdopen(fd, "w+b");
    if (!stream_) {
      // Once _open_osfhandle succeeds the descriptor owns the handle, so exactly one of the two is
      // closed. This comes before Discard because an open file that is not shared for deletion
      // cannot be removed.
      if (fd < 0) CloseHandle(file); else _close(fd);
      Discard();
      reason = Failure("write", EIO);
      return false;
    }
    return true;
  }
  reason = Failure("write", ErrnoFromWindowsError(error));
  return false;
}

int OutputFile::MoveIntoPlace(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING a target that exists would make the move fail.
  if (MoveFileExW(pc::WideFromUtf8(from).c_str(), pc::WideFromUtf8(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  return ErrnoFromWindowsError(GetLastError());
}

// _commit works on the descriptor, so whatever the stream still buffers must be flushed before
// this call.
int OutputFile::SyncToDisk(std::FILE* stream) { return _commit(_fileno(stream)) == 0 ? 0 : errno; }

// MoveFileEx's MOVEFILE_WRITE_THROUGH has the rename on the disk before it returns.
void OutputFile::SyncFolderOf(const std::string&) {}
