// The pages as timed text. A page is readable from the frame its fade-in has finished to the
// frame its fade-out (or the closing fade) begins; the credits screen from the moment it is
// put up to the end of the run. The timeline hears what every host already sees: the trace's
// events, an Esc the host delivered, and the text screen the run leaves behind; it never looks
// into the intro.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SubtitleCue {
  uint64_t FirstFrame;  // the first machine frame that shows it (frames counted from 0)
  uint64_t EndFrame;    // the first frame that no longer does (UINT64_MAX while it shows)
  std::string Text;     // UTF-8, lines separated by '\n'
};

class SubtitleTimeline {
 public:
  // A trace line ({"retrace": R, "event": "NAME", ...}) emitted at machine time `dots`. Returns
  // the cue that became readable with it, if one did.
  const SubtitleCue* Event(const std::string& traceLine, uint64_t dots);
  // The host handed the program an Esc at `dots`: a swarm page starts fading with it.
  void EscDelivered(uint64_t dots);
  // The run ended at `dots` with this 80x25 text screen (nullptr when it left none to read).
  // Returns the credits' cue, if the credits were put up.
  const SubtitleCue* Finish(uint64_t dots, const uint8_t* textMemory);

  const std::vector<SubtitleCue>& Cues() const { return cues_; }
  // The cue shown in `frame`, or nullptr.
  const SubtitleCue* CueAt(uint64_t frame) const;

 private:
  const SubtitleCue* Open(uint64_t firstFrame, std::string text);
  void Close(uint64_t endFrame);

  std::vector<SubtitleCue> cues_;
  bool open_ = false;
  int page_ = 0;              // the page the last Page event named
  bool fadingIn_ = false;     // a page fade-in began and has not yet handed over
  bool inSwarm_ = false;      // the open cue's page runs the swarm
  bool escDelivered_ = false;
  bool creditsShown_ = false;
  uint64_t creditsFrom_ = 0;  // the machine time the credits began to fade in
};

// The cues as SubRip (.srt) or WebVTT (.vtt). An empty text line becomes a line holding a
// no-break space, since an empty line would end the cue.
std::string FormatSrt(const std::vector<SubtitleCue>& cues);
std::string FormatVtt(const std::vector<SubtitleCue>& cues);

// The readable text of an 80x25 screen: each row's characters (code page 437 to UTF-8), trailing
// blanks dropped, the blank rows before the first and after the last written row left out.
std::string TextScreenLines(const uint8_t* textMemory);
