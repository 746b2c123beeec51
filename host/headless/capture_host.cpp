#include "host/headless/capture_host.h"

#include "host/common/watching/frame_clock.h"
#include "host/common/pictures/screen_shot.h"
#include "host/common/stop_requests.h"
#include "host/headless/trace_json.h"

void CaptureHost::Traced(const pc::TraceEvent& event) {
  Watch.See(event);
  if (Subtitles) Subtitles->Event(event, pc::Now());
  if (TraceLog) TraceLog->push_back(event);
  if (TraceFile && TraceFailure.empty()) {
    const std::string line = TraceJson(event) + "\n";
    if (!TraceFile->Write(line.data(), line.size(), TraceFailure)) pc::RequestStop(1);
  }
}

void CaptureHost::AtRetrace(uint32_t count) {
  for (uint32_t noted : NoteRetraces)
    if (noted == count) RetraceAt[count] = pc::Now();
  auto shot = Shots.find(count);
  if (shot != Shots.end()) {
    std::string reason;
    if (WriteShot(shot->second, FrameOfRetrace(count, pc::Now()), reason)) ShotsTaken[count] = true;
    else ShotFailures[count] = reason;
  }
  // The first retrace after the swarm's arrival, as a viewer who waited for it would press.
  if (EscWhenResting && !escGiven_ && Watch.RestsForGood() && count > Watch.RestedAt()) {
    escGiven_ = true;
    Keys.Add(ScriptedKey{EscMakeCode, count});
  }
  for (uint8_t code : Keys.CodesDueAt(count)) pc::QueueScanCode(code);
  while (nextReplayed_ < Replayed.size() && Replayed[nextReplayed_].Retrace <= count)
    pc::QueueScanCode(Replayed[nextReplayed_++].Code);
  if (StopAfter != 0 && count >= StopAfter) pc::RequestStop(0);
  if (Progress) Progress->Update(count, ProgressTotal, static_cast<double>(pc::DotsPerSecond) / pc::DotsPerFrame);
}

// The first time the clock moves is the program's first safe point: what is due "before the
// first retrace" happens there.
void CaptureHost::ClockAdvanced(uint64_t now) {
  HeadlessHost::ClockAdvanced(now);
  if (const int stopCode = PendingStopExitCode()) pc::RequestStop(stopCode);
  if (RecordSound) Sound.Advance(now);
  if (Video) Video->Advance(now);
  if (Subtitles) Subtitles->Watch(now);
  if (!startHandled_) {
    startHandled_ = true;
    AtRetrace(0);
  }
}

// A retrace wait always moves the clock first, so what is due at 0 has happened by now.
void CaptureHost::RetraceReturned(uint32_t count) { AtRetrace(count); }

// With nobody listening the output is not taken, and the engine runs silent as without a
// device; a recording pulls it in step with the clock instead.
bool CaptureHost::SoundOutputStarted(const pc::SoundFormat& format) {
  if (!RecordSound) return false;
  Sound.Start(format, pc::Now());
  return true;
}

void CaptureHost::SoundOutputStopped() {
  if (RecordSound) Sound.Stop(pc::Now());
}
