// The temporary files and folders of runs that were killed (SIGKILL, a power cut) before
// they could remove them: each name carries its process's number after a prefix of the
// tool's own ("rovuruva-capture-<pid>-", ".<name>.part-<pid>-"), and a later run removes
// those whose process has ended. Nothing without that mark is ever touched.
#pragma once

#include <string>

// This process's number, as the names carry it.
unsigned long ThisProcessId();
// Whether process `pid` is still running (or cannot be told: then it counts as running).
bool ProcessIsRunning(unsigned long pid);

// "<prefix><pid>-": the start of a temporary name of this process.
std::string MarkedPrefix(const std::string& prefix);
// Removes (with all they hold) the entries of `folder` named "<prefix><pid>-..." whose
// process has ended.
void RemoveStaleEntries(const std::string& folder, const std::string& prefix);
