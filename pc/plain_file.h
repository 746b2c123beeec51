// Opening a file for DOS the way the system at hand allows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pc {

// Opens `path` for reading when it is a plain file; otherwise nullptr with the DOS error
// (DosFileNotFound, DosTooManyOpenFiles, DosAccessDenied) in `error`. Never waits: a pipe or
// a device put in a file's place is refused, not opened.
FILE* OpenPlainFile(const std::string& path, uint16_t& error);

}  // namespace pc
