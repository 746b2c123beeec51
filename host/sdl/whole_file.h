// A file made by a writer that opens it by name (a PNG), written under a temporary name in
// its own folder and renamed into place only when complete: a full disk or a failed write
// leaves no empty or partial file under the name asked for. The window's pictures and runs,
// named by the frame they show, go under a name nobody has yet (WriteNewWholeFile).
#pragma once

#include <functional>
#include <string>

// Calls `write` with the temporary name, then renames it to `path`; on any failure the
// temporary file is removed and `reason` says why (the writer's own reason when it failed).
bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& working)>& write,
                    std::string& reason);

// As WriteWholeFile, under a name no file has yet: `stem` + `ending` in `folder` (a path
// ending in '/' or empty for the current folder) when that is free, else `stem`-2 + `ending`,
// -3 and so on up to -9999. The finished file is put in place without replacing anything
// (PlaceWithoutReplacing), so a name that is there, a link or whatever else, is passed over
// and two writers never land on one name. `chosen` is the stem used.
bool WriteNewWholeFile(const std::string& folder, const std::string& stem, const std::string& ending,
                       const std::function<bool(const std::string& working)>& write, std::string& chosen,
                       std::string& reason);

// Gives the finished file `from` the name `to` unless something has that name already, in one
// step no other process can come between: 0, EEXIST when the name is taken, else the error.
int PlaceWithoutReplacing(const std::string& from, const std::string& to);
