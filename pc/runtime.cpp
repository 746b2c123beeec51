// The run-time library the intro was linked with: delays, the random generator, the heap,
// the failure exit and Halt, and the trace handed to the host.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc/machine_state.h"
#include "pc/sound_engine.h"

namespace pc {

namespace {

uint32_t RandSeed = 0;
uint32_t HeapInUse = 0;
std::vector<void*> LiveBlocks;  // what the program holds, given back at its end
uint32_t HeapCeiling = HeapLimit;
bool FixedSeed = false;
uint32_t GivenSeed = 0;

}  // namespace

void ResetRuntime(const MachineSettings& settings) {
  RandSeed = 0;
  HeapInUse = 0;
  HeapCeiling = settings.HeapLimit;
  FixedSeed = settings.Seeded;
  GivenSeed = settings.Seed;
}

void ReleaseHeap() {
  for (void* block : LiveBlocks) std::free(block);
  LiveBlocks.clear();
  HeapInUse = 0;
}

void Delay(uint16_t milliseconds) {
  AdvanceClock(static_cast<uint64_t>(milliseconds) * DotsPerMillisecond);
}

void Randomize() {
  if (FixedSeed) {
    RandSeed = GivenSeed;
    return;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  RandSeed = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// A 32-bit linear congruential generator; the result is the high part of seed * range.
uint16_t Random(uint16_t range) {
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<uint16_t>((static_cast<uint64_t>(RandSeed) * range) >> 32);
}

void* HeapAllocate(uint16_t bytes) {
  if (HeapInUse + bytes > HeapCeiling) return nullptr;
  // A real-mode block lives in a 64 KiB segment, so offsets that wrap stay inside it.
  void* block = std::calloc(1, GraphicsSegmentBytes);
  if (!block) return nullptr;
  HeapInUse += bytes;
  LiveBlocks.push_back(block);
  return block;
}

void HeapFree(void* block, uint16_t bytes) {
  auto held = std::find(LiveBlocks.begin(), LiveBlocks.end(), block);
  if (held == LiveBlocks.end() || bytes > HeapInUse) RunError(InvalidPointer, CodePosition{0, 0});
  LiveBlocks.erase(held);
  std::free(block);
  HeapInUse -= bytes;
}

void RunError(uint16_t code, CodePosition where) {
  // The safe course: the machine is handed back before the report is printed.
  RestoreKeyboardVector();
  ShutDownSound();
  CloseAllFiles();
  SetVideoMode(TextMode);
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.", code, where.Segment,
                where.Offset);
  WriteConsoleLine(report);
  throw ProgramEnd{code};
}

void Halt(uint8_t exitCode) { throw ProgramEnd{exitCode}; }

namespace {

// Hands the event, stamped with the retrace waits returned so far, to the attached host.
void Emit(TraceEvent& event) {
  Host* host = CurrentHost();
  if (!host) return;
  event.Retrace = RetraceCount();
  host->Traced(event);
}

}  // namespace

void Trace(const char* event) {
  TraceEvent traced;
  traced.Kind = event;
  Emit(traced);
}

void Trace(const char* event, const char* field, int32_t value) {
  TraceEvent traced;
  traced.Kind = event;
  traced.Fields[0] = {field, value};
  traced.FieldCount = 1;
  Emit(traced);
}

void Trace(const char* event, const char* field1, int32_t value1, const char* field2, int32_t value2) {
  TraceEvent traced;
  traced.Kind = event;
  traced.Fields[0] = {field1, value1};
  traced.Fields[1] = {field2, value2};
  traced.FieldCount = 2;
  Emit(traced);
}

}  // namespace pc
