// The outputs of a capture checked before it runs: none may be a file the run reads (the
// intro's own ROVURUVA.EXE, the tool itself) or the file of another output, however it is
// named (relative, through a symbolic link, a second hard link, /dev/stdout for "-"). Files
// that exist are compared by identity (device and inode; on Windows the file's index), names
// of files still to be made by their normalised absolute path, a symbolic link's by the path
// its chain of links ends at (a dangling link names the file it will make). An output whose
// links go round in a loop names no file at all and is refused.
#pragma once

#include <string>
#include <vector>

struct NamedOutput {
  std::string Option;  // "--trace", "--shot 25:", ... (one ending in ':' is followed by the path directly)
  std::string Path;
};

// "" when every output names a file of its own; else the one line that refuses them.
std::string CheckOutputsApart(const std::vector<NamedOutput>& outputs, const std::vector<std::string>& inputs);

// The path a chain of symbolic links starting at `path` ends at, each link's target taken
// relative to the link's own folder (`path` itself when it is no link); the end need not
// exist. False when the chain goes round in a loop (or is longer than the system follows).
bool FollowLinks(const std::string& path, std::string& end);

// Whether `path` is this process's standard output: "-", or a name of the very file or
// device it is (/dev/stdout, /proc/self/fd/1, the file the shell redirected it to).
bool IsStandardOutput(const std::string& path);
// Whether `path` is the null device (which any number of outputs may share).
bool IsNullDevice(const std::string& path);
