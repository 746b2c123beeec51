// Windows' error codes as the errno values the programs' lines are worded from (Windows only:
// system_errors_windows.cpp), so that a file that cannot be read or written is refused in the
// same words on every system.
#pragma once

// ENOENT for a name that is not there, EACCES for no right to it (or one another program
// holds), EMFILE, ENOSPC, EEXIST; EIO for any other.
int ErrnoFromWindowsError(unsigned long error);
