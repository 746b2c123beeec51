// Where the window's saved runs go. --save-run FILE: a run file written whole under a
// temporary name and renamed into place, never over the intro's own file, a folder, or a file
// that is not a run file already (an older saved run may be replaced; anything else is
// somebody's input). F2's runs, named by the frame: under a name nobody has yet.
#pragma once

#include <filesystem>
#include <string>

// Whether `path` may take a saved run; false with the reason (naming the file) when not.
// `introFile` is the ROVURUVA.EXE the window runs (it need not exist).
bool RunFileTargetAllowed(const std::string& path, const std::filesystem::path& introFile, std::string& reason);

// Writes `text` as a new file `stem`.txt in `folder` (a path ending in '/'), or when that
// name is taken `stem`-2.txt and so on (WriteNewWholeFile); `chosen` the stem used. False
// with the reason (naming the file).
bool SaveNewRunFile(const std::string& folder, const std::string& stem, const std::string& text, std::string& chosen,
                    std::string& reason);
