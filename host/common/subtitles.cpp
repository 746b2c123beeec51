#include "host/common/subtitles.h"

#include <cstdio>

#include "formats/cp437.h"
#include "host/common/frame_clock.h"
#include "host/common/page_captions.h"
#include "pc/pc.h"

namespace {

// The value of a string field of one of our trace lines, or "".
std::string StringField(const std::string& line, const char* name) {
  const std::string key = std::string("\"") + name + "\": \"";
  const size_t at = line.find(key);
  if (at == std::string::npos) return "";
  const size_t from = at + key.size();
  const size_t to = line.find('"', from);
  return to == std::string::npos ? "" : line.substr(from, to - from);
}

// The value of a whole-number field, or -1.
int IntField(const std::string& line, const char* name) {
  const std::string key = std::string("\"") + name + "\": ";
  const size_t at = line.find(key);
  if (at == std::string::npos) return -1;
  int value = 0;
  bool any = false;
  for (size_t i = at + key.size(); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    any = true;
  }
  return any ? value : -1;
}

// The page is on the screen, unchanged, through the frame in which its fade starts; the first
// faded step shows after the next retrace.
uint64_t FadeEndFrame(uint64_t dots) { return FrameOfDots(dots) + 1; }

}  // namespace

const SubtitleCue* SubtitleTimeline::Open(uint64_t firstFrame, std::string text) {
  cues_.push_back({firstFrame, UINT64_MAX, std::move(text)});  // until its fade is seen
  open_ = true;
  return &cues_.back();
}

void SubtitleTimeline::Close(uint64_t endFrame) {
  if (!open_) return;
  open_ = false;
  inSwarm_ = false;
  SubtitleCue& cue = cues_.back();
  cue.EndFrame = endFrame > cue.FirstFrame ? endFrame : cue.FirstFrame + 1;
}

const SubtitleCue* SubtitleTimeline::Event(const std::string& traceLine, uint64_t dots) {
  const std::string event = StringField(traceLine, "event");
  if (event == "Page") {
    page_ = IntField(traceLine, "page");
  } else if (event == "FadeInPage") {
    fadingIn_ = true;
  } else if (event == "HoldPage" || event == "RunSwarm") {
    // The fade-in has ended: its last pass found nothing left to change, so the page's colours
    // were final a frame before this.
    if (!fadingIn_ || page_ < 1 || page_ > PageCaptionCount) return nullptr;
    fadingIn_ = false;
    const SubtitleCue* cue = Open(FrameOfDots(dots) - 1, PageCaptions[page_ - 1]);
    inSwarm_ = event == "RunSwarm";
    // A swarm page that begins with Esc already seen fades from its first frames.
    if (inSwarm_ && escDelivered_) Close(FadeEndFrame(dots));
    return cue;
  } else if (event == "FadeOutPage" || event == "FadeOutAll" || event == "SlideLogoOut") {
    Close(FadeEndFrame(dots));
  } else if (event == "TextFadeIn") {
    // The credits screen is in text memory and fades in from black.
    Close(FadeEndFrame(dots));
    creditsShown_ = true;
    creditsFrom_ = dots;
  }
  return nullptr;
}

void SubtitleTimeline::EscDelivered(uint64_t dots) {
  escDelivered_ = true;
  if (inSwarm_) Close(FadeEndFrame(dots));
}

const SubtitleCue* SubtitleTimeline::Finish(uint64_t dots, const uint8_t* textMemory) {
  Close(VideoFramesOfRun(dots));
  if (!creditsShown_ || textMemory == nullptr) return nullptr;
  const std::string text = TextScreenLines(textMemory);
  if (text.empty()) return nullptr;
  creditsShown_ = false;  // one cue, however often Finish is called
  cues_.push_back({FrameOfDots(creditsFrom_), VideoFramesOfRun(dots), text});
  return &cues_.back();
}

const SubtitleCue* SubtitleTimeline::CueAt(uint64_t frame) const {
  for (const SubtitleCue& cue : cues_)
    if (frame >= cue.FirstFrame && frame < cue.EndFrame) return &cue;
  return nullptr;
}

namespace {

// Splits milliseconds into hours, minutes, seconds and the rest: 3723045 ms with a comma gives
// 01:02:03,045.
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

// SubRip numbers its cues from 1 and puts a comma before the milliseconds; WebVTT has a header
// line instead and uses a point.
std::string FormatCues(const std::vector<SubtitleCue>& cues, bool vtt) {
  std::string out = vtt ? "WEBVTT\n\n" : "";
  int number = 1;
  for (const SubtitleCue& cue : cues) {
    if (!vtt) out += std::to_string(number) + "\n";
    ++number;
    const char separator = vtt ? '.' : ',';
    out += Timestamp(cue.FirstFrame, separator) + " --> " + Timestamp(cue.EndFrame, separator) + "\n";
    // CueBody already ends its last line, so this second newline makes the empty line that ends
    // the cue.
    out += CueBody(cue.Text) + "\n";
  }
  return out;
}

}  // namespace

std::string FormatSrt(const std::vector<SubtitleCue>& cues) { return FormatCues(cues, false); }
std::string FormatVtt(const std::vector<SubtitleCue>& cues) { return FormatCues(cues, true); }

std::string TextScreenLines(const uint8_t* textMemory) {
  std::vector<std::string> rows;
  for (int row = 0; row < pc::TextRows; ++row) {
    const uint8_t* cells = textMemory + row * pc::TextColumns * 2;
    int length = 0;
    for (int column = 0; column < pc::TextColumns; ++column) {
      const uint8_t code = cells[column * 2];
      // The length runs to the last written cell, so blanks between words stay.
      if (code != 0x00 && code != 0x20 && code != 0xFF) length = column + 1;
    }
    std::string line;
    for (int column = 0; column < length; ++column) {
      char utf8[4];
      line.append(utf8, formats::EncodeUtf8(formats::Cp437ToUnicode[cells[column * 2]], utf8));
    }
    rows.push_back(line);
  }
  // Only the outer blank rows go; those in between remain as empty lines, and a blank screen gives
  // an empty string.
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
