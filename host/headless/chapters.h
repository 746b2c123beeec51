// A recording's chapters: the opening, each page's start (the first frame of its fade-in, the
// viewer's page start), the closing and the credits, heard from the trace of the run; their
// places in a video at its rate, its stretch and its held end; ffmpeg's metadata file that
// puts them into MP4, Matroska and WebM; and the list a video site's description takes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/watching/frame_rate.h"
#include "pc/host.h"

struct ChapterMark {
  uint64_t Frame;     // the first machine frame that shows it (counted from 0)
  std::string Title;  // UTF-8: "Opening", "Page 4: HELLO, YOU SCENERS!", "Closing", "Credits"
};

// Hears a run's trace and the moments of its retraces; the marks in order, the opening first.
class ChapterLog {
 public:
  void Event(const pc::TraceEvent& event);
  // Retrace wait `count` returned at machine time `now`.
  void Retrace(uint32_t count, uint64_t now);
  const std::vector<ChapterMark>& Marks() const { return marks_; }

 private:
  struct Waiting {
    uint32_t Retrace;  // the retrace whose frame first shows it
    std::string Title;
  };
  std::vector<ChapterMark> marks_ = {{0, "Opening"}};
  std::vector<Waiting> waiting_;
  int page_ = 0;  // the page the last Page event named
};

// "Page 4: HELLO, YOU SCENERS!": the page's number and its first line as the subtitles read it.
std::string PageChapterTitle(int page);
constexpr const char* CreditsTitle = "Credits";

struct VideoChapter {
  uint64_t Start, End;  // in the video's own frames, from its first
  std::string Title;
};

// The marks as a video shows them: the machine frames from `clipFrom` up to `clipTo` recorded
// (the held end counted among them), at `rate`. Each chapter begins with the first video frame
// that shows its mark; the one under way at the stretch's start begins the video, those after
// its end are left out, and each ends where the next begins, the last with the video.
std::vector<VideoChapter> VideoChapters(const std::vector<ChapterMark>& marks, uint64_t clipFrom, uint64_t clipTo,
                                        const FrameRate& rate);

// ffmpeg's metadata file (;FFMETADATA1) holding the chapters, timed in the video's frames.
std::string ChapterMetadata(const std::vector<VideoChapter>& chapters, const FrameRate& rate);

// The chapters as a video site's description lists them: one "m:ss Title" a line, the first at
// 0:00, each lasting at least `shortest` seconds (chapters too short merged into runs, each
// titled by its first; a short last run joins the one before), the run holding the credits
// titled as the credits.
constexpr uint64_t ShortestListedChapter = 10;
std::string ChapterList(const std::vector<VideoChapter>& chapters, const FrameRate& rate,
                        uint64_t shortest = ShortestListedChapter);
