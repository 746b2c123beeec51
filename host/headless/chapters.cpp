#include "host/headless/chapters.h"

#include <cstdio>

#include "host/common/watching/frame_clock.h"
#include "host/common/text/page_captions.h"
#include "host/common/watching/replay_session.h"

namespace {

// The credits' fade takes its first step at once, so the frame of the next retrace shows it; the
// closing draws the logo's first step off the screen and shows it after that retrace, in the
// frame of the one after.
constexpr uint32_t CreditsSeenAfter = 1;
constexpr uint32_t ClosingSeenAfter = 2;

// A chapter's time in whole seconds, from its first frame.
uint64_t Seconds(uint64_t frame, const FrameRate& rate) { return frame * rate.Denominator / rate.Numerator; }

std::string ClockText(uint64_t seconds) {
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
  else
    std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                  static_cast<unsigned long long>(seconds % 60));
  return text;
}

// A title as the metadata file takes it: '=', ';', '#', '\' and line ends behind a backslash.
std::string MetadataText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string PageChapterTitle(int page) {
  std::string title = "Page " + std::to_string(page);
  if (page < 1 || page > PageCaptionCount) return title;
  const std::string caption = PageCaptions[page - 1];
  return title + ": " + caption.substr(0, caption.find('\n'));
}

void ChapterLog::Event(const pc::TraceEvent& event) {
  if (event.Kind == "Page") page_ = event.Field("page").value_or(0);
  else if (event.Kind == "FadeInPage") waiting_.push_back({PageStartRetrace(event.Retrace), PageChapterTitle(page_)});
  else if (event.Kind == "SlideLogoOut") waiting_.push_back({event.Retrace + ClosingSeenAfter, "Closing"});
  else if (event.Kind == "TextFadeIn") waiting_.push_back({event.Retrace + CreditsSeenAfter, CreditsTitle});
}

void ChapterLog::Retrace(uint32_t count, uint64_t now) {
  for (size_t i = 0; i < waiting_.size();) {
    if (waiting_[i].Retrace != count) {
      ++i;
      continue;
    }
    marks_.push_back({FrameOfRetrace(count, now), std::move(waiting_[i].Title)});
    waiting_.erase(waiting_.begin() + static_cast<long>(i));
  }
}

std::vector<VideoChapter> VideoChapters(const std::vector<ChapterMark>& marks, uint64_t clipFrom, uint64_t clipTo,
                                        const FrameRate& rate) {
  std::vector<VideoChapter> chapters;
  if (clipTo <= clipFrom) return chapters;
  const uint64_t end = VideoFramesOf(clipTo - clipFrom, rate);
  for (const ChapterMark& mark : marks) {
    if (mark.Frame >= clipTo) break;
    const uint64_t start = mark.Frame <= clipFrom ? 0 : VideoFramesOf(mark.Frame - clipFrom, rate);
    // A chapter that no frame shows before the next begins is left out.
    while (!chapters.empty() && chapters.back().Start >= start) chapters.pop_back();
    if (start >= end) break;
    chapters.push_back({start, end, mark.Title});
  }
  for (size_t i = 0; i + 1 < chapters.size(); ++i) chapters[i].End = chapters[i + 1].Start;
  return chapters;
}

std::string ChapterMetadata(const std::vector<VideoChapter>& chapters, const FrameRate& rate) {
  std::string text = ";FFMETADATA1\n";
  const std::string timebase = std::to_string(rate.Denominator) + "/" + std::to_string(rate.Numerator);
  for (const VideoChapter& chapter : chapters)
    text += "[CHAPTER]\nTIMEBASE=" + timebase + "\nSTART=" + std::to_string(chapter.Start) +
            "\nEND=" + std::to_string(chapter.End) + "\ntitle=" + MetadataText(chapter.Title) + "\n";
  return text;
}

std::string ChapterList(const std::vector<VideoChapter>& chapters, const FrameRate& rate, uint64_t shortest) {
  struct Run {
    size_t First, Last;  // chapters First..Last
  };
  const uint64_t shortestFrames = (shortest * rate.Numerator + rate.Denominator - 1) / rate.Denominator;
  std::vector<Run> runs;
  for (size_t i = 0; i < chapters.size();) {
    size_t last = i;
    while (last + 1 < chapters.size() && chapters[last].End - chapters[i].Start < shortestFrames) ++last;
    runs.push_back({i, last});
    i = last + 1;
  }
  if (runs.size() > 1 && chapters[runs.back().Last].End - chapters[runs.back().First].Start < shortestFrames) {
    runs[runs.size() - 2].Last = runs.back().Last;
    runs.pop_back();
  }
  std::string text;
  for (const Run& run : runs) {
    std::string title = chapters[run.First].Title;
    bool credits = false;
    for (size_t i = run.First; i <= run.Last; ++i) credits = credits || chapters[i].Title == CreditsTitle;
    // A run that ends with the closing and the credits is named for them; one that began with a
    // page says both.
    if (credits && title != CreditsTitle)
      title = title == "Closing" ? std::string(CreditsTitle) : title + ", then the credits";
    text += ClockText(Seconds(chapters[run.First].Start, rate)) + " " + title + "\n";
  }
  return text;
}
