// SIGINT, SIGTERM and SIGHUP during a capture: noted, not acted on at once, so that the run
// can stop at its next safe point and clean up (partial outputs, temporary files, ffmpeg).
// A broken pipe is an error to report where it happens, not a signal that kills the tool;
// the same for a file grown past the size limit (SIGXFSZ, which Windows does not have).
// On Windows the console's Ctrl+C and Ctrl+Break count as SIGINT, its closing as SIGHUP,
// logging off and shutting down as SIGTERM.
#pragma once

// Installs the handlers (without restarting interrupted calls), ignores SIGPIPE and SIGXFSZ.
void CatchStopSignals();
// The number of the first stop signal caught, or 0.
int CaughtSignal();
// 128 + the signal's number, as a shell reports a program ended by it.
inline int SignalExitCode(int signal) { return 128 + signal; }
