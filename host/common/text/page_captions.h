// The 30 pages as a reader would write them (UTF-8, lines separated by '\n', an empty line
// kept as an empty line), made from the same page source as the intro's own tables. What the
// subtitles and the web page's live region say.
#pragma once

inline constexpr int PageCaptionCount = 30;
extern const char* const PageCaptions[PageCaptionCount];  // page n at [n - 1]
