/*
 * Measures a sound's loudness by running ffmpeg with a filter that writes its values to a file,
 * then reading that file back. MeasureLoudness ties the steps together: LoudnessArguments builds
 * the command, and ReadLoudnessFindings parses the text once ffmpeg has ended. GainFor and
 * LoudnessText work on the resulting Loudness, and both treat a level below -70 or not finite as
 * silence. ParseLoudnessTarget checks a target given as text.
 */
#include "host/headless/loudness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "host/common/files/input_file.h"
#include "host/headless/ffmpeg_pipe.h"

namespace {

// A value as a filter's option in a filter chain takes it: escaped for the option ('\', '\'',
// ':'), then the whole for the chain ('\', '\'', '[', ']', ',', ';').
std::string Escaped(const std::string& text, const char* special) {
  // For the file name a colon becomes "\:" in the option's pass and "\\:" in the chain's, which
  // escapes the backslash but not the colon.
  std::string out;
  for (char c : text) {
    if (std::strchr(special, c)) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> LoudnessArguments(const std::string& wav, const std::vector<std::string>& cut,
                                           double lastSeconds, const std::string& findings) {
  std::vector<std::string> a = {"-hide_banner", "-loglevel", "error", "-nostdin", "-nostats"};
  // The cut goes in before "-i", because ffmpeg applies input options to the next input named.
  a.insert(a.end(), cut.begin(), cut.end());
  char from[32];
  // A track of 10.5 s keeps values from 8.500 on; one of 2 s or less keeps them all.
  std::snprintf(from, sizeof from, "%.3f", lastSeconds > 2 ? lastSeconds - 2 : 0.0);
  // The filter's values go with every tenth of a second it passes on; those of the last two
  // seconds are kept (the last of them is the whole track's).
  const std::string filter = std::string("ebur128=peak=true:metadata=1,aselect=gte(t\\,") + from +
                             "),ametadata=" + Escaped("mode=print:file=" + Escaped(FfmpegFileName(findings), "\\':"), "\\'[],;");
  // The input may be a video, so "-vn" leaves its picture out; the null output discards the sound,
  // as the findings file is all that is wanted.
  a.insert(a.end(), {"-i", FfmpegFileName(wav), "-vn", "-af", filter, "-f", "null", "-"});
  return a;
}

bool ReadLoudnessFindings(const std::string& text, Loudness& loudness) {
  std::istringstream lines(text);
  std::string line;
  bool integrated = false, range = false, peak = false;
  while (std::getline(lines, line)) {
    const size_t equals = line.find('=');
    // Lines without "=" carry no value and are passed over.
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const char* value = line.c_str() + equals + 1;
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    // strtod also takes "nan" and "-inf", which get through here; the functions using the values
    // test for them.
    if (end == value) continue;
    if (key == "lavfi.r128.I") loudness.Integrated = number, integrated = true;
    else if (key == "lavfi.r128.LRA") loudness.Range = number, range = true;
    else if (key == "lavfi.r128.true_peak") {
      // A linear peak; silence has none.
      loudness.TruePeak = number > 0 ? 20 * std::log10(number) : -HUGE_VAL;
      peak = true;
    }
  }
  // Later lines replace earlier ones, so the last values stand. All three must have turned up; on
  // false, loudness may already be partly filled.
  return integrated && range && peak;
}

std::string LoudnessText(const Loudness& l) {
  char text[128];
  if (!std::isfinite(l.Integrated) || l.Integrated < -70)
    return "silent (below -70 LUFS)";
  std::snprintf(text, sizeof text, "%.1f LUFS integrated, range %.1f LU, true peak %.1f dBTP", l.Integrated, l.Range,
                l.TruePeak);
  return text;
}

LoudnessGain GainFor(const Loudness& measured, double target, double ceiling) {
  LoudnessGain gain;
  if (!std::isfinite(measured.Integrated) || measured.Integrated < -70) return gain;  // nothing to bring up
  gain.Decibels = target - measured.Integrated;
  // With -20 LUFS, a peak of -3 and a target of -14, the gain of 6 would lift the peak to 3. Under
  // a ceiling of -1 it becomes 2. A peak already above the ceiling makes the gain negative, even
  // when the target asks for more.
  if (std::isfinite(measured.TruePeak) && measured.TruePeak + gain.Decibels > ceiling) {
    gain.Decibels = ceiling - measured.TruePeak;
    gain.Limited = true;
  }
  return gain;
}

bool ParseLoudnessTarget(const std::string& text, double& target) {
  if (text.empty() || text.size() > 8) return false;
  size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  size_t digits = 0, decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) point = true;
    else if (c >= '0' && c <= '9') (point ? decimals : digits) += 1;
    else return false;
  }
  // One or two digits, then at most one decimal: "-23.5" passes, while ".5", "5." and "-14.25" do
  // not. The target is left untouched on refusal.
  if (digits == 0 || digits > 2 || decimals > 1 || (point && decimals == 0)) return false;
  const double value = std::strtod(text.c_str(), nullptr);
  if (value < -70 || value > 0) return false;
  target = value;
  return true;
}

bool MeasureLoudness(const std::string& ffmpeg, const std::string& input, const std::vector<std::string>& cut,
                     double seconds, const std::string& findings, Loudness& loudness, std::string& reason) {
  FfmpegPipe pipe;
  // Nothing is written to the pipe, since ffmpeg opens the input itself. Finish must come before
  // the findings are read, so that the file is complete.
  if (!pipe.Start(ffmpeg, LoudnessArguments(input, cut, seconds, findings), reason) || !pipe.Finish(reason))
    return false;
  const InputFile file = ReadInputFile(findings);
  if (!file.Read()) return (reason = "the loudness filter's findings: " + file.Reason, false);
  if (!ReadLoudnessFindings(file.Text, loudness)) return (reason = "ffmpeg's loudness filter gave no findings", false);
  return true;
}
