// A stretch of a run to record: from one moment to another, each a retrace (the frame that
// shows the screen as that retrace wait returns) or a time (mm:ss.cc, the frame on the screen
// then). Retraces become frames only once a run has shown where they fall.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/common/text/subtitles.h"

struct ClipMoment {
  bool Given = false;
  bool IsRetrace = false;
  uint32_t Retrace = 0;
  uint64_t Centiseconds = 0;
};

// "1234" (a retrace) or "m:ss", "m:ss.c", "m:ss.cc" (minutes, seconds below 60, hundredths).
bool ParseClipMoment(const std::string& text, ClipMoment& moment);

// The machine frame (from 0) a moment names, given where the run's retraces returned
// (retrace -> machine time); false when the run never reached that retrace.
bool FrameOfMoment(const ClipMoment& moment, const std::map<uint32_t, uint64_t>& retraceAt, uint64_t& frame);

// "--from T --to T" as far as it can be judged before a run: false with a reason when both are
// of one kind and --from is not before --to, or both are times in the same frame.
bool ClipInOrder(const ClipMoment& from, const ClipMoment& to, std::string& reason);

// A moment as the command line gives it: "600", "1:02.50".
std::string MomentText(const ClipMoment& moment);
// The line refusing a --from and --to that both fall in `frame`: a stretch of no frames.
std::string OneFrameRefusal(const ClipMoment& from, const ClipMoment& to, uint64_t frame);

// The cues as a stretch from frame `from` up to `to` shows them: cut to it, counted from its
// start; those outside it left out.
std::vector<SubtitleCue> ClipCues(const std::vector<SubtitleCue>& cues, uint64_t from, uint64_t to);
