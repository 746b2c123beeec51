// The user asking a program to stop from outside it: Ctrl+C, a kill, the terminal or the
// console going away. A request is kept and seen at the program's next safe point, where it
// stops and cleans up (partial outputs, temporary files, the sound device and the window).
// On POSIX these are SIGINT, SIGTERM and SIGHUP, caught without restarting the calls they
// interrupt (a blocked write returns, and its caller looks for a request). On Windows the
// console's Ctrl+C and Ctrl+Break interrupt, its closing hangs up, logging off and shutting
// down terminate; after the last three the system ends the process as soon as the handler
// returns, so the handler gives the program up to 4 seconds, until ReleaseStopRequests.
#pragma once

// How a request that comes before HoldStopRequests is met.
enum class EarlyStop {
  EndAtOnce,  // the process ends at once, with its exit code (nothing of ours to put back yet)
  Hold,       // recorded from the start
};

// Takes the requests over.
void CatchStopRequests(EarlyStop early);
// From here a request is only recorded, for PendingStopExitCode.
void HoldStopRequests();
// Gives the requests back to the system's defaults (on Windows: lets a closing console end the
// process now).
void ReleaseStopRequests();
// 130 after an interrupt (Ctrl+C), 143 after a request to terminate, 129 after a hang-up (the
// terminal or the console closed): what a shell reports for a program the signal ended. 0 when
// none arrived; the first request counts.
int PendingStopExitCode();

// A broken pipe, and a file grown past the size limit (SIGXFSZ), are errors to report where
// they happen (a failed write), not signals that end the program with its partial files.
// Nothing to do on Windows, which has neither.
void TreatWriteSignalsAsErrors();
