/*
 * Turns the --from and --to texts into moments, moments into machine frames, and cuts subtitle
 * cues to the stretch between two frames. A time becomes a frame by arithmetic alone, while a
 * retrace has to be looked up among those a run has reached. So ClipInOrder refuses before a run
 * only what the options alone can settle. Stretches are half open: the end frame is the first one
 * left out.
 */
#include "host/headless/clip_range.h"

#include <cstdio>

#include "host/common/watching/frame_clock.h"
#include "host/common/watching/time_text.h"
#include "host/headless/capture_options.h"

bool ParseClipMoment(const std::string& text, ClipMoment& moment) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    if (!ParseUint32(text, moment.Retrace)) return false;
    moment.IsRetrace = true;
  } else {
    // Up to 10000 minutes.
    uint64_t centiseconds = 0;
    // The bound is 60006000 hundredths, so 10000:59.99 still passes and 10001:00 does not.
    if (!ParseTimeText(text, TimeForm::Clock, centiseconds) || centiseconds >= 10001 * 6000) return false;
    moment.IsRetrace = false;
    moment.Centiseconds = centiseconds;
  }
  // Set last, so a refused text does not mark the moment as given.
  moment.Given = true;
  return true;
}

bool FrameOfMoment(const ClipMoment& moment, const std::map<uint32_t, uint64_t>& retraceAt, uint64_t& frame) {
  if (!moment.IsRetrace) {
    // Multiplying before dividing rounds down once, to the frame on screen at that time: 1:02.50
    // is 6250 hundredths, and at about 70.086 frames a second falls in frame 4380.
    frame = moment.Centiseconds * VideoRateNumerator / (100 * VideoRateDenominator);
    return true;
  }
  const auto at = retraceAt.find(moment.Retrace);
  if (at == retraceAt.end()) return false;
  frame = FrameOfRetrace(moment.Retrace, at->second);
  return true;
}

bool ClipInOrder(const ClipMoment& from, const ClipMoment& to, std::string& reason) {
  // A retrace and a time cannot be compared until both are frames, so a mixed pair passes here.
  if (!from.Given || !to.Given || from.IsRetrace != to.IsRetrace) return true;
  const bool before = from.IsRetrace ? from.Retrace < to.Retrace : from.Centiseconds < to.Centiseconds;
  if (!before) {
    reason = "--from must come before --to";
    return false;
  }
  // Two times fall in their frames whatever the run does; two retraces only once it has run.
  uint64_t first = 0, last = 0;
  // The empty map will do, since times never look into it.
  if (!from.IsRetrace && FrameOfMoment(from, {}, first) && FrameOfMoment(to, {}, last) && first == last) {
    reason = OneFrameRefusal(from, to, first);
    return false;
  }
  return true;
}

std::string MomentText(const ClipMoment& moment) {
  if (moment.IsRetrace) return std::to_string(moment.Retrace);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu.%02llu", static_cast<unsigned long long>(moment.Centiseconds / 6000),
                static_cast<unsigned long long>(moment.Centiseconds / 100 % 60),
                static_cast<unsigned long long>(moment.Centiseconds % 100));
  return text;
}

std::string OneFrameRefusal(const ClipMoment& from, const ClipMoment& to, uint64_t frame) {
  return "--from " + MomentText(from) + " and --to " + MomentText(to) + " both fall in frame " + std::to_string(frame) +
         ": the stretch is shorter than one frame (1/70.086 s)";
}

std::vector<SubtitleCue> ClipCues(const std::vector<SubtitleCue>& cues, uint64_t from, uint64_t to) {
  std::vector<SubtitleCue> out;
  for (const SubtitleCue& cue : cues) {
    const uint64_t first = cue.FirstFrame > from ? cue.FirstFrame : from;
    const uint64_t end = cue.EndFrame < to ? cue.EndFrame : to;
    // With a stretch of 150 to 180, a cue of 100 to 200 becomes 0 to 30; one ending at 150 has
    // nothing left and is dropped.
    if (first < end) out.push_back({first - from, end - from, cue.Text});
  }
  return out;
}
