// The user asking the window program to stop from outside the window: Ctrl+C, a kill, the
// console being closed. The request is kept and seen at the machine's next safe point.
#pragma once

// Takes the requests over. Until HoldStopRequests a request ends the process at once (there
// is nothing of ours to put back yet), with the exit code it would have had.
void CatchStopRequests();
// From here a request is only recorded, for PendingStopExitCode.
void HoldStopRequests();
// Gives the requests back to the system's defaults.
void ReleaseStopRequests();
// 130 after an interrupt (Ctrl+C), 143 after a request to terminate, 129 after a hang-up (the
// terminal or the console closed); 0 when none arrived.
int PendingStopExitCode();
