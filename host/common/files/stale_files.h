// The temporary files and folders of runs that were killed (SIGKILL, a power cut) before
// they could remove them: each name carries its process's number after a prefix of the
// tool's own ("rovuruva-capture-<pid>-", ".<name>.part-<pid>-"), and a later run removes
// those whose process has ended and that belong to the user running it (another user's are
// theirs to remove, root's run included). Nothing without that mark is ever touched.
#pragma once

#include <string>

// This process's number, as the names carry it.
unsigned long ThisProcessId();
// Whether process `pid` is still running (or cannot be told: then it counts as running).
bool ProcessIsRunning(unsigned long pid);

// "<prefix><pid>-": the start of a temporary name of this process.
std::string MarkedPrefix(const std::string& prefix);
// Whether the entry `path` itself (a link, not what it leads to) belongs to the user this
// process runs as.
bool OwnedByThisUser(const std::string& path);

// Removes (with all they hold) the entries of `folder` named "<prefix><pid>-..." whose
// process has ended and that `ours` (the owner check, OwnedByThisUser unless a test gives
// its own) says belong to this user.
void RemoveStaleEntries(const std::string& folder, const std::string& prefix,
                        bool (*ours)(const std::string& path) = OwnedByThisUser);
