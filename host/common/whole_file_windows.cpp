/*
 * Renames a file only where the new name is free, and answers 0 or an errno value.
 */
#include "host/common/whole_file.h"

#include <windows.h>

#include <cerrno>

#include "pc/wide_text.h"

int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
  if (MoveFileExW(pc::WideFromUtf8(from).c_str(), pc::WideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  switch (GetLastError()) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED: return EACCES;
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    // A move to another volume also ends here, as MOVEFILE_COPY_ALLOWED is not given.
    default: return EIO;
  }
}
