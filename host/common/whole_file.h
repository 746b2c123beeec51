// A file made by a writer that opens it by name (a PNG), written under a temporary name in
// its own folder and renamed into place only when complete: a full disk or a failed write
// leaves no empty or partial file under the name asked for.
#pragma once

#include <functional>
#include <string>

// Calls `write` with the temporary name, then renames it to `path`; on any failure the
// temporary file is removed and `reason` says why (the writer's own reason when it failed).
bool WriteWholeFile(const std::string& path, const std::function<bool(const std::string& working)>& write,
                    std::string& reason);
