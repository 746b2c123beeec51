// text/: the run's pages as text a person reads: captions, subtitles, the credits' words.
// The pages as timed text. A page's cue spans the frames in which its text is legible (see
// legibility.h): from the first frame of its fade-in at which the text stands out enough from
// the panel to the last frame of its fade-out (or the closing fade) at which it still does;
// the credits' cue from the first legible frame of their fade-in to the end of the run, with
// the screen's readable lines (readable_lines.h). The timeline hears what every host already
// sees: the trace's events, the frames the clock crosses with the screen they show, and the
// text screen the run leaves behind; it never looks into the intro.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host.h"

struct SubtitleCue {
  uint64_t FirstFrame;  // the first machine frame that shows it (frames counted from 0)
  uint64_t EndFrame;    // the first frame that no longer does (UINT64_MAX while it shows)
  std::string Text;     // UTF-8, lines separated by '\n'
};

class SubtitleTimeline {
 public:
  // A trace event emitted at machine time `dots`. Returns the cue that became readable with
  // it, if one did.
  const SubtitleCue* Event(const pc::TraceEvent& event, uint64_t dots);
  // The machine's clock has moved to `now`: the frames whose boundaries it crossed since the
  // last call show the screen as it stands (pc::Display()). Call it from ClockAdvanced.
  void Watch(uint64_t now);
  // The run ended at `dots` with this 80x25 text screen (nullptr when it left none to read);
  // the closing frame shows pc::Display(), and the last cue lasts `heldFrames` more (the
  // frames a recording keeps the final screen). Returns the credits' cue, if the credits were
  // put up and have anything to read.
  const SubtitleCue* Finish(uint64_t dots, const uint8_t* textMemory, uint64_t heldFrames = 0);

  const std::vector<SubtitleCue>& Cues() const { return cues_; }
  // The cue shown in `frame`, or nullptr.
  const SubtitleCue* CueAt(uint64_t frame) const;

 private:
  const SubtitleCue* Open(uint64_t firstFrame, std::string text);
  void Close(uint64_t endFrame);
  // The frames up to (not including) `boundary` show the screen as it stands.
  void See(uint64_t boundary);

  std::vector<SubtitleCue> cues_;
  bool open_ = false;
  int page_ = 0;               // the page the last Page event named
  int wanted_ = 0;             // the page whose fade-in began and whose cue is not yet open
  uint64_t seen_ = 0;          // the frames watched so far
  bool creditsShown_ = false;  // the credits began to fade in
  bool creditsLegible_ = false;
  uint64_t creditsFrom_ = 0;   // their first legible frame
  // The last screen judged, so that frames without a DAC change cost nothing.
  uint32_t judgedVersion_ = 0;
  bool judged_ = false, legible_ = false;
};

// The cues as SubRip (.srt) or WebVTT (.vtt). An empty text line becomes a line holding a
// no-break space, since an empty line would end the cue.
std::string FormatSrt(const std::vector<SubtitleCue>& cues);
std::string FormatVtt(const std::vector<SubtitleCue>& cues);

// The cues as a viewer's screen shows them: each cue's lines cut into cues of at most
// MaxCueLines (at its empty lines first, then into nearly equal parts), the cue's time shared
// among them by their length; each then lasts at least a second (MinCueFrames) unless the
// next one starts sooner, and none past `endFrame`.
constexpr int MaxCueLines = 3;
constexpr uint64_t MinCueFrames = 71;  // the frames of a second at 70.086 a second, rounded up
std::vector<SubtitleCue> ScreenCues(const std::vector<SubtitleCue>& cues, uint64_t endFrame);

// The readable text of an 80x25 screen: each row's characters (code page 437 to UTF-8), trailing
// blanks dropped, the blank rows before the first and after the last written row left out.
std::string TextScreenLines(const uint8_t* textMemory);
