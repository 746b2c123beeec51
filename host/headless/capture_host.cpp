#include "host/headless/capture_host.h"

#include "host/common/dac_colours.h"
#include "host/common/text_raster.h"
#include "host/common/trace_json.h"
#include "host/headless/stop_signals.h"
#include "tools/common/indexed_png.h"

bool WriteShot(const std::string& path, uint32_t retrace, std::string& reason) {
  const pc::DisplayView view = pc::Display();
  toolkit::IndexedImage image;
  if (view.Mode == pc::GraphicsMode) {
    image.Width = 320;
    image.Height = 200;
    image.Pixels.assign(view.Graphics, view.Graphics + pc::GraphicsBytes);
  } else {
    image.Width = TextRasterWidth;
    image.Height = TextRasterHeight;
    image.Pixels.resize(static_cast<size_t>(TextRasterWidth) * TextRasterHeight);
    RasterizeText(view, (retrace / 16) % 2 == 0, image.Pixels.data());
  }
  image.Palette.resize(256 * 3);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) image.Palette[3 * i + c] = WidenDacComponent(view.Dac[i][c]);
  return toolkit::WriteIndexedPng(path, image, reason);
}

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
    if (WriteShot(shot->second, count, reason)) ShotsTaken[count] = true;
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
  if (const int signal = CaughtSignal()) pc::RequestStop(SignalExitCode(signal));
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
