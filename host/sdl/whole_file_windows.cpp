#include "host/sdl/whole_file.h"

#include <windows.h>

#include "host/common/files/system_errors.h"
#include "pc/wide_text.h"

int PlaceWithoutReplacing(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
  if (MoveFileExW(pc::WideFromUtf8(from).c_str(), pc::WideFromUtf8(to).c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return ErrnoFromWindowsError(GetLastError());
}
