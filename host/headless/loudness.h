// A recording's loudness as EBU R128 has it, measured by ffmpeg's ebur128 filter on the sound
// track as the video takes it: the integrated loudness (LUFS), the loudness range (LU) and the
// true peak (dBTP); and the one gain that brings it to a loudness asked for, no more than the
// true peak allows.
#pragma once

#include <string>
#include <vector>

struct Loudness {
  double Integrated = 0;  // LUFS
  double Range = 0;       // LU
  double TruePeak = 0;    // dBTP
};

// ffmpeg's arguments measuring the WAV at `wav` (`cut`: the input options choosing its stretch,
// as the video's), the filter's findings for its last `lastSeconds` written to `findings`.
std::vector<std::string> LoudnessArguments(const std::string& wav, const std::vector<std::string>& cut,
                                           double lastSeconds, const std::string& findings);
// Reads those findings: the values the filter gave last. False when they hold none.
bool ReadLoudnessFindings(const std::string& text, Loudness& loudness);

// The shortest sound the integrated loudness is measured over: one block of 400 ms.
constexpr double ShortestMeasured = 0.4;

// "-15.0 LUFS integrated, range 5.8 LU, true peak -2.6 dBTP"
std::string LoudnessText(const Loudness& loudness);

struct LoudnessGain {
  double Decibels = 0;
  bool Limited = false;  // the true peak allowed less than the target asked
};
// The gain that makes `measured` read `target` LUFS, lowered when the true peak would pass
// `ceiling` dBTP.
constexpr double TruePeakCeiling = -1.0;
LoudnessGain GainFor(const Loudness& measured, double target, double ceiling = TruePeakCeiling);

// "-14" or "-23.5": a target from -70 to 0 LUFS; false for anything else.
bool ParseLoudnessTarget(const std::string& text, double& target);

// Measures the sound of `input` (a WAV or a video; `cut` as above) through `ffmpeg`, its
// findings kept in the file `findings` (a working file of ours); `seconds` is how long the
// sound lasts. False with a reason.
bool MeasureLoudness(const std::string& ffmpeg, const std::string& input, const std::vector<std::string>& cut,
                     double seconds, const std::string& findings, Loudness& loudness, std::string& reason);
