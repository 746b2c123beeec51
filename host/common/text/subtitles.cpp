/*
 * Builds timed cues from a run and turns them into text. Trace events note which page or credits
 * are awaited; each advance of the clock goes through See, which judges the displayed contrast and
 * opens or closes cues; Finish judges the closing frame, ends the open cue and adds the credits.
 * The cue list can then be cut up by ScreenCues and written by FormatSrt or FormatVtt. Watch must
 * follow the clock closely, since the frames crossed between two calls are all judged by one
 * screen.
 */
#include "host/common/text/subtitles.h"

#include <cstdio>

#include "formats/cp437.h"
#include "host/common/watching/frame_clock.h"
#include "host/common/text/legibility.h"
#include "host/common/text/page_captions.h"
#include "host/common/text/readable_lines.h"
#include "pc/pc.h"

// The returned pointer refers into cues_, so it holds only until another cue is added.
const SubtitleCue* SubtitleTimeline::Open(uint64_t firstFrame, std::string text) {
  cues_.push_back({firstFrame, UINT64_MAX, std::move(text)});  // until it is no longer legible
  open_ = true;
  return &cues_.back();
}

// Does nothing when no cue is open. A cue keeps at least one frame: opened at frame 100 and closed
// at 100, it ends at 101.
void SubtitleTimeline::Close(uint64_t endFrame) {
  if (!open_) return;
  open_ = false;
  SubtitleCue& cue = cues_.back();
  cue.EndFrame = endFrame > cue.FirstFrame ? endFrame : cue.FirstFrame + 1;
}

const SubtitleCue* SubtitleTimeline::Event(const pc::TraceEvent& event, uint64_t dots) {
  // Frames already crossed are judged before the event changes what is awaited.
  Watch(dots);
  if (event.Kind == "Page") {
    // An event without a page number gives -1, which fails the range check when the fade-in
    // begins.
    page_ = event.Field("page").value_or(-1);
  } else if (event.Kind == "FadeInPage") {
    Close(seen_);
    if (page_ >= 1 && page_ <= PageCaptionCount) wanted_ = page_;
  } else if (event.Kind == "TextFadeIn") {
    // The credits screen is in text memory and fades in from black.
    Close(seen_);
    // A page still waiting to become legible is given up and gets no cue.
    wanted_ = 0;
    creditsShown_ = true;
  }
  return nullptr;
}

void SubtitleTimeline::Watch(uint64_t now) { See(FrameOfDots(now)); }

void SubtitleTimeline::See(uint64_t boundary) {
  // Further calls within the same frame stop here, so each frame is judged once.
  if (boundary <= seen_) return;
  const uint64_t frame = seen_;  // the first of the frames that show the screen as it stands
  seen_ = boundary;
  // With no cue open and nothing awaited, the display is not even fetched.
  const bool watching = open_ || wanted_ != 0 || (creditsShown_ && !creditsLegible_);
  if (!watching) return;
  const pc::DisplayView view = pc::Display();
  if (!judged_ || view.DacVersion != judgedVersion_) {
    legible_ = ScreenTextContrast(view) >= LegibleContrast;
    judgedVersion_ = view.DacVersion;
    judged_ = true;
  }
  const bool graphics = view.Mode == pc::GraphicsMode;
  // The mode counts as well as the contrast: a switch to the text screen ends a page's cue even if
  // that screen is legible.
  if (open_ && !(legible_ && graphics)) Close(frame);
  if (wanted_ != 0 && legible_ && graphics) {
    Open(frame, PageCaptions[wanted_ - 1]);
    wanted_ = 0;
  }
  if (creditsShown_ && !creditsLegible_ && legible_ && !graphics) {
    creditsLegible_ = true;
    creditsFrom_ = frame;
  }
}

const SubtitleCue* SubtitleTimeline::Finish(uint64_t dots, const uint8_t* textMemory, uint64_t heldFrames) {
  // One frame more than the boundaries crossed: a run of 2.5 frames' dots gives 3, so See still
  // judges frame 2, the closing one.
  const uint64_t end = VideoFramesOfRun(dots);
  See(end);  // the closing frame
  if (open_) Close(end + heldFrames);
  if (!creditsLegible_ || textMemory == nullptr) return nullptr;
  const std::string text = ReadableLines(textMemory);
  creditsLegible_ = false;  // one cue, however often Finish is called
  creditsShown_ = false;
  if (text.empty()) return nullptr;
  // Added directly, without Open, because its end is already known.
  cues_.push_back({creditsFrom_, end + heldFrames, text});
  return &cues_.back();
}

// A cue still open ends at UINT64_MAX, so it is found for every frame from its first on.
const SubtitleCue* SubtitleTimeline::CueAt(uint64_t frame) const {
  for (const SubtitleCue& cue : cues_)
    if (frame >= cue.FirstFrame && frame < cue.EndFrame) return &cue;
  return nullptr;
}

namespace {

// Frame 71 starts at 71 * 1796 * 1000 / 125875 = 1013 ms, written "00:00:01,013" with a comma.
// Hours are not wrapped.
std::string Timestamp(uint64_t frame, char fractionSeparator) {
  const uint64_t ms = FrameMilliseconds(frame);
  char text[32];
  std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu%c%03llu",
                static_cast<unsigned long long>(ms / 3600000), static_cast<unsigned long long>(ms / 60000 % 60),
                static_cast<unsigned long long>(ms / 1000 % 60), fractionSeparator,
                static_cast<unsigned long long>(ms % 1000));
  return text;
}

// An empty line would end the cue in both formats: it becomes a no-break space.
std::string CueBody(const std::string& text) {
  std::string body;
  size_t from = 0;
  for (;;) {
    const size_t to = text.find('\n', from);
    const std::string line = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    body += line.empty() ? "\xC2\xA0" : line;
    body += '\n';
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return body;
}

std::string FormatCues(const std::vector<SubtitleCue>& cues, bool vtt) {
  std::string out = vtt ? "WEBVTT\n\n" : "";
  int number = 1;
  for (const SubtitleCue& cue : cues) {
    if (!vtt) out += std::to_string(number) + "\n";
    ++number;
    const char separator = vtt ? '.' : ',';
    out += Timestamp(cue.FirstFrame, separator) + " --> " + Timestamp(cue.EndFrame, separator) + "\n";
    // CueBody already ends its last line, so this newline makes the empty line that closes the
    // cue.
    out += CueBody(cue.Text) + "\n";
  }
  return out;
}

}  // namespace

namespace {

// Keeps empty lines: n newlines give n + 1 lines, and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    const size_t to = text.find('\n', from);
    lines.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
    if (to == std::string::npos) return lines;
    from = to + 1;
  }
}

// A cue's lines in parts of at most MaxCueLines: its paragraphs (empty lines dropped), each
// cut into as few nearly equal parts as hold it.
std::vector<std::string> ScreenParts(const std::string& text) {
  std::vector<std::vector<std::string>> paragraphs(1);
  for (const std::string& line : Lines(text)) {
    if (line.empty()) {
      // Several empty lines in a row start only one paragraph; one left empty at the end is
      // skipped below.
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else {
      paragraphs.back().push_back(line);
    }
  }
  std::vector<std::string> parts;
  for (const std::vector<std::string>& paragraph : paragraphs) {
    const size_t n = paragraph.size();
    if (n == 0) continue;
    // Rounded up, with the remainder going to the first parts: 7 lines make 3 parts of 3, 2 and 2
    // lines, not 3, 3 and 1.
    const size_t count = (n + MaxCueLines - 1) / MaxCueLines;
    size_t line = 0;
    for (size_t part = 0; part < count; ++part) {
      const size_t size = n / count + (part < n % count ? 1 : 0);
      std::string joined;
      for (size_t i = 0; i < size; ++i) joined += (i ? "\n" : "") + paragraph[line++];
      parts.push_back(joined);
    }
  }
  return parts;
}

}  // namespace

std::vector<SubtitleCue> ScreenCues(const std::vector<SubtitleCue>& cues, uint64_t endFrame) {
  std::vector<SubtitleCue> out;
  for (const SubtitleCue& cue : cues) {
    const std::vector<std::string> parts = ScreenParts(cue.Text);
    if (parts.empty()) continue;
    // The cue's time shared by the parts' lengths.
    uint64_t total = 0;
    // The total cannot be 0, as every part holds at least one non-empty line.
    for (const std::string& part : parts) total += part.size();
    const uint64_t span = cue.EndFrame - cue.FirstFrame;
    uint64_t done = 0, from = cue.FirstFrame;
    for (size_t i = 0; i < parts.size(); ++i) {
      done += parts[i].size();
      // Measured from the cue's start by the running length, so rounding does not add up. Parts of
      // 20 and 40 bytes in a cue from 1000 to 1300 meet at 1000 + 300 * 20 / 60 = 1100; the last
      // part takes the exact end.
      uint64_t to = i + 1 == parts.size() ? cue.EndFrame : cue.FirstFrame + span * done / total;
      // Keeps a frame for each part even when the cue has fewer frames than parts.
      if (to <= from) to = from + 1;
      out.push_back({from, to, parts[i]});
      from = to;
    }
  }
  // At least a second each, unless the next starts sooner or the run ends.
  for (size_t i = 0; i < out.size(); ++i) {
    // The limits cap only the lengthening. A cue from 100 to 120 would reach 171, but stops at 150
    // if the next starts there; one that already lasts longer is left alone.
    uint64_t longest = out[i].FirstFrame + MinCueFrames;
    if (i + 1 < out.size() && out[i + 1].FirstFrame < longest) longest = out[i + 1].FirstFrame;
    if (endFrame < longest) longest = endFrame;
    if (out[i].EndFrame < longest) out[i].EndFrame = longest;
  }
  return out;
}

std::string FormatSrt(const std::vector<SubtitleCue>& cues) { return FormatCues(cues, false); }
std::string FormatVtt(const std::vector<SubtitleCue>& cues) { return FormatCues(cues, true); }

std::string TextScreenLines(const uint8_t* textMemory) {
  std::vector<std::string> rows;
  for (int row = 0; row < pc::TextRows; ++row) {
    const uint8_t* cells = textMemory + row * pc::TextColumns * 2;
    int length = 0;
    for (int column = 0; column < pc::TextColumns; ++column) {
      const uint8_t code = cells[column * 2];
      // Codes 0x00, 0x20 and 0xFF count as blank. The length ends just past the last other
      // character, so blanks inside a row are kept.
      if (code != 0x00 && code != 0x20 && code != 0xFF) length = column + 1;
    }
    std::string line;
    for (int column = 0; column < length; ++column) {
      char utf8[4];
      line.append(utf8, formats::EncodeUtf8(formats::Cp437ToUnicode[cells[column * 2]], utf8));
    }
    rows.push_back(line);
  }
  // Only the outer blank rows go; those between written rows stay as empty lines. An all-blank
  // screen gives an empty string.
  size_t first = 0, last = rows.size();
  while (first < last && rows[first].empty()) ++first;
  while (last > first && rows[last - 1].empty()) --last;
  std::string text;
  for (size_t i = first; i < last; ++i) {
    if (i > first) text += '\n';
    text += rows[i];
  }
  return text;
}
