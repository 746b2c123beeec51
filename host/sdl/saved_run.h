// Where the window's saved runs go: a run file written whole under a temporary name and
// renamed into place, never over the intro's own file, a folder, or a file that is not a run
// file already (an older saved run may be replaced; anything else is somebody's input).
#pragma once

#include <filesystem>
#include <string>

// Whether `path` may take a saved run; false with the reason (naming the file) when not.
// `introFile` is the ROVURUVA.EXE the window runs (it need not exist).
bool RunFileTargetAllowed(const std::string& path, const std::filesystem::path& introFile, std::string& reason);

// Writes `text` to `path` as above; false with the reason (naming the file).
bool SaveRunFile(const std::string& path, const std::string& text, const std::filesystem::path& introFile,
                 std::string& reason);
