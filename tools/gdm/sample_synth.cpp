/*
 * Turns the text of the instrument definitions into 8-bit sample data. ReadSamples splits each
 * line into words and their columns and fills one Definition between 'sample' and 'end'. Keywords
 * may come in any order, so Check tests how the values fit together only at 'end'. Once the whole
 * text is accepted, Synthesize renders each definition in floating point and scales it to its peak
 * in a second pass. Errors go through toolkit::Fail, and the code behind such a call relies on it
 * not returning.
 */
#include "tools/gdm/sample_synth.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "tools/common/diagnostics.h"

namespace gdm {
namespace {

constexpr double Pi = 3.14159265358979323846;

enum class Wave { Sine, Square, Pulse, Saw, Triangle, Additive, Noise };

// What one instrument definition says; every number is in frames, Hz or percent.
struct Definition {
  int Line = 0;
  int Number = 0;
  std::string Name;
  Wave Shape = Wave::Sine;
  int Length = 0;
  // Sweep and filter frequencies are worked out against this rate, and it is stored as the
  // sample's C4Rate, so they hold in Hz when the sample plays at that rate.
  int Rate = 8363;
  int Volume = 64;
  int Peak = 100;
  int Period = 0;           // frames per cycle of the tone
  int Duty = 50;
  std::vector<double> Harmonics;
  // A SweepStart above 0 turns the sweep on, and the tone is then a sine whatever Shape says.
  // SweepFrames is a time constant: after that many frames about 37 percent of the distance to
  // SweepEnd is left.
  double SweepStart = 0, SweepEnd = 0, SweepFrames = 0;  // a falling pitch instead of Period
  int Attack = 0, Decay = 0, Sustain = 100, Release = 0;
  // With NoiseDecay at 0 the noise follows the same envelope as the tone.
  int Tone = 100, Noise = 0, NoiseDecay = 0;
  // A LowpassEnd of 0 keeps the cutoff fixed at LowpassStart.
  double LowpassStart = 0, LowpassEnd = 0, LowpassFrames = 0;
  double Highpass = 0;
  // Negative means no loop, since 0 is a valid loop start.
  int Loop = -1;
  uint32_t Seed = 1;
};

// Expects a phase from 0 up to but not including 1. Additive sums may go beyond -1 to 1; the peak
// scaling in Synthesize brings them back into range.
double Oscillator(const Definition& d, double phase) {
  switch (d.Shape) {
    case Wave::Sine: return std::sin(2 * Pi * phase);
    case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Pulse: return phase < d.Duty / 100.0 ? 1.0 : -1.0;
    case Wave::Saw: return 1.0 - 2.0 * phase;
    case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case Wave::Additive: {
      double sum = 0;
      // Entry h is the strength of harmonic h + 1 in percent, so "100 0 33" gives the fundamental
      // and a third harmonic at a third of its strength. A negative entry flips that harmonic.
      for (size_t h = 0; h < d.Harmonics.size(); ++h)
        sum += d.Harmonics[h] / 100.0 * std::sin(2 * Pi * phase * static_cast<double>(h + 1));
      return sum;
    }
    case Wave::Noise: return 0;
  }
  return 0;
}

// Attack rises in a straight line; the decay falls along an exponential that lands exactly on
// the sustain level, so a loop placed after it holds a steady level.
double Envelope(const Definition& d, int t) {
  // An attack of 4 gives 0, 0.25, 0.5 and 0.75, and frame 4 goes on to the code below. With no
  // attack the test fails for t = 0, so nothing is divided by zero.
  if (t < d.Attack) return static_cast<double>(t) / d.Attack;
  double sustain = d.Sustain / 100.0;
  // Without a decay the level goes straight from the attack to the sustain, and the division by
  // Decay is skipped.
  if (d.Decay == 0) return sustain;
  double x = std::min(1.0, static_cast<double>(t - d.Attack) / d.Decay);
  // Taking off exp(-5) and dividing by the rest makes this exactly 1 at x = 0 and 0 at x = 1. With
  // a sustain of 50, halfway through the decay the fall is about 0.076 and the level about 0.54.
  double fall = (std::exp(-5 * x) - std::exp(-5.0)) / (1 - std::exp(-5.0));
  return sustain + (1 - sustain) * fall;
}

std::vector<uint8_t> Synthesize(const Definition& d) {
  std::vector<double> signal(static_cast<size_t>(d.Length));
  // The noise depends on the seed alone, so the same definition gives the same bytes on every run.
  uint32_t noise = d.Seed;
  double phase = 0;
  double low = 0, highState = 0;
  double highCoefficient = d.Highpass > 0 ? 1 - std::exp(-2 * Pi * d.Highpass / d.Rate) : 0;
  for (int t = 0; t < d.Length; ++t) {
    double tone;
    if (d.SweepStart > 0) {
      double frequency =
          d.SweepEnd + (d.SweepStart - d.SweepEnd) * std::exp(-t / std::max(1.0, d.SweepFrames));
      // The sweep adds up its phase frame by frame because the frequency keeps changing; computing
      // it from t and the current frequency would bend the pitch. The value is taken before the
      // step, so the tone starts at phase 0.
      tone = std::sin(2 * Pi * phase);
      phase += frequency / d.Rate;
      phase -= std::floor(phase);
    } else {
      // The phase comes from the frame number, so every cycle holds the same values and no
      // rounding error builds up before a loop. A period of 32 at a rate of 8363 sounds at about
      // 261 Hz.
      tone = d.Period > 0 ? Oscillator(d, static_cast<double>(t % d.Period) / d.Period) : 0;
    }
    noise = noise * 1664525u + 1013904223u;
    // The shift drops the low bits, which repeat soonest in this kind of generator. The 24 bits
    // left, divided by 2 to the 23rd, run from 0 to just under 2, so white lies from -1 to just
    // under 1.
    double white = static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
    double noiseLevel = d.NoiseDecay > 0 ? std::exp(-static_cast<double>(t) / d.NoiseDecay)
                                         : Envelope(d, t);
    double x = d.Tone / 100.0 * tone * Envelope(d, t) + d.Noise / 100.0 * white * noiseLevel;
    if (d.LowpassStart > 0) {
      double cutoff = d.LowpassEnd > 0
                          ? d.LowpassEnd + (d.LowpassStart - d.LowpassEnd) *
                                               std::exp(-t / std::max(1.0, d.LowpassFrames))
                          : d.LowpassStart;
      // A one-pole filter: low moves part of the way towards x on each frame. The exponential
      // keeps that part between 0 and 1 however high the cutoff is; 1000 Hz at a rate of 8363
      // gives about 0.53.
      low += (1 - std::exp(-2 * Pi * cutoff / d.Rate)) * (x - low);
      x = low;
    }
    if (highCoefficient > 0) {
      // The highpass tracks the slow part of the signal with a second one-pole filter and
      // subtracts it. It works on what the lowpass has left.
      highState += highCoefficient * (x - highState);
      x -= highState;
    }
    // A looped sample gets no release, as the fade would be heard again on each pass of the loop.
    // A release of 4 scales the last four frames by 1, 0.75, 0.5 and 0.25.
    if (d.Loop < 0 && d.Release > 0 && t >= d.Length - d.Release)
      x *= static_cast<double>(d.Length - t) / d.Release;
    signal[static_cast<size_t>(t)] = x;
  }
  double peak = 0;
  for (double v : signal) peak = std::max(peak, std::fabs(v));
  // The peak is known only after the whole signal has been built, hence the second pass. A Peak of
  // 100 makes the loudest frame 127 steps from the middle; a silent signal gets scale 0 instead of
  // a division by zero.
  double scale = peak > 0 ? d.Peak / 100.0 * 127.0 / peak : 0;
  std::vector<uint8_t> data;
  data.reserve(signal.size());
  for (double v : signal) {
    long value = std::lround(v * scale);
    // Adding 128 makes the data unsigned: -127 becomes 1, silence 128 and 127 becomes 255.
    data.push_back(static_cast<uint8_t>(std::clamp(value, -128L, 127L) + 128));
  }
  return data;
}

struct Reader {
  // Only a reference, so the path must outlive the reader.
  const std::string& Path;
  int LineNumber = 0;
  std::string Text;

  [[noreturn]] void Fail(size_t column, const std::string& message) const {
    toolkit::Fail(Path, LineNumber, static_cast<int>(column) + 1, message);
  }
};

double Number(const Reader& r, size_t at, const std::string& word, double low, double high) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(word, &used);
  } catch (...) {
    used = 0;
  }
  // The whole word has to be used up: for "12x" stod stops after two characters, and the word is
  // rejected. Words that make stod throw end up here too, with used at 0.
  if (used != word.size() || word.empty()) r.Fail(at, "expected a number, found '" + word + "'");
  if (value < low || value > high) {
    std::ostringstream range;
    range << "must be " << low << " to " << high;
    r.Fail(at, range.str());
  }
  return value;
}

void Check(const Reader& r, const Definition& d) {
  // These faults concern the definition as a whole, so they are reported at its 'sample' line and
  // not at the 'end' being read.
  auto fail = [&](const std::string& message) {
    toolkit::Fail(r.Path, d.Line, 1, "sample " + std::to_string(d.Number) + ": " + message);
  };
  if (d.Length == 0) fail("needs a length");
  // A sweep brings its own pitch, and the noise wave or a tone level of 0 needs none, so only the
  // remaining cases require a period.
  bool tonal = d.Tone > 0 && d.SweepStart == 0 && d.Shape != Wave::Noise;
  if (tonal && d.Period == 0) fail("a tone needs a period or a sweep");
  if (d.Shape == Wave::Additive && d.Harmonics.empty()) fail("additive wave needs harmonics");
  if (d.Attack + d.Decay > d.Length) fail("attack and decay run past the end");
  if (d.Loop >= 0) {
    if (d.Loop >= d.Length) fail("loop starts past the end");
    if (d.Loop < d.Attack + d.Decay) fail("loop starts before the envelope has settled");
    if (d.Noise > 0 || d.SweepStart > 0) fail("only a steady tone can loop");
    // Whole cycles in the loop, or it clicks and detunes.
    if ((d.Length - d.Loop) % d.Period != 0) fail("loop must hold whole cycles of the period");
  }
}

}  // namespace

std::vector<Sample> ReadSamples(const std::string& path, const std::string& text) {
  std::vector<Definition> definitions;
  // Null between samples. It points into definitions, which may move its elements as it grows;
  // that is harmless because a new entry is added only while this is null, and the pointer is then
  // set afresh.
  Definition* current = nullptr;
  Reader r{path, 0, {}};
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++r.LineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    r.Text = raw;
    size_t hash = raw.find('#');
    std::string content = raw.substr(0, hash);
    std::istringstream words(content);
    std::vector<std::pair<std::string, size_t>> list;
    std::string word;
    size_t at = 0;
    while (words >> word) {
      // Searching on from the end of the previous word gives repeated words their own columns: in
      // "sweep 100 100 5" the second 100 is found at 10, not again at 6.
      at = content.find(word, at);
      list.emplace_back(word, at);
      at += word.size();
    }
    if (list.empty()) continue;
    const std::string& key = list[0].first;
    auto need = [&](size_t count) {
      if (list.size() != count + 1)
        r.Fail(list[0].second, "'" + key + "' takes " + std::to_string(count) + " value(s)");
    };
    auto value = [&](size_t i, double low, double high) {
      return Number(r, list[i].second, list[i].first, low, high);
    };
    if (key == "sample") {
      if (current != nullptr) r.Fail(list[0].second, "previous sample lacks its 'end'");
      if (list.size() < 3) r.Fail(list[0].second, "write: sample N \"name\"");
      int number = static_cast<int>(value(1, 1, 255));
      // Numbers without gaps make sample N the element N - 1 of the result, which is how the
      // song's cells refer to it.
      if (number != static_cast<int>(definitions.size()) + 1)
        r.Fail(list[1].second, "samples are numbered in order: expected " +
                                   std::to_string(definitions.size() + 1));
      size_t open = raw.find('"'), close = raw.rfind('"');
      if (open == std::string::npos || close == open) r.Fail(list[2].second, "name must be quoted");
      definitions.emplace_back();
      current = &definitions.back();
      current->Line = r.LineNumber;
      current->Number = number;
      // The name is cut from the raw line, not from the split words, so blanks and a '#' inside
      // the quotes stay part of it.
      current->Name = raw.substr(open + 1, close - open - 1);
      // Multiplying by an odd constant modulo 2 to the 32nd gives each sample number a different
      // seed, so no two samples start from the same noise state.
      current->Seed = static_cast<uint32_t>(number) * 2654435761u;
      if (current->Name.size() > 31) r.Fail(open, "name of at most 31 characters");
      continue;
    }
    if (current == nullptr) r.Fail(list[0].second, "'" + key + "' outside a sample");
    Definition& d = *current;
    if (key == "end") {
      need(0);
      Check(r, d);
      current = nullptr;
    } else if (key == "wave") {
      need(1);
      static const std::map<std::string, Wave> waves = {
          {"sine", Wave::Sine},         {"square", Wave::Square}, {"pulse", Wave::Pulse},
          {"saw", Wave::Saw},           {"triangle", Wave::Triangle},
          {"additive", Wave::Additive}, {"noise", Wave::Noise}};
      auto found = waves.find(list[1].first);
      if (found == waves.end()) r.Fail(list[1].second, "unknown wave '" + list[1].first + "'");
      d.Shape = found->second;
    } else if (key == "length") {
      need(1);
      d.Length = static_cast<int>(value(1, 1, 65535));
    } else if (key == "rate") {
      need(1);
      d.Rate = static_cast<int>(value(1, 1000, 65535));
    } else if (key == "volume") {
      need(1);
      d.Volume = static_cast<int>(value(1, 0, 64));
    } else if (key == "peak") {
      need(1);
      d.Peak = static_cast<int>(value(1, 1, 100));
    } else if (key == "period") {
      need(1);
      d.Period = static_cast<int>(value(1, 2, 4096));
    } else if (key == "duty") {
      need(1);
      d.Duty = static_cast<int>(value(1, 1, 99));
    } else if (key == "harmonics") {
      if (list.size() < 2) r.Fail(list[0].second, "'harmonics' takes at least one value");
      d.Harmonics.clear();
      for (size_t i = 1; i < list.size(); ++i) d.Harmonics.push_back(value(i, -100, 100));
    } else if (key == "sweep") {
      need(3);
      d.SweepStart = value(1, 1, 20000);
      d.SweepEnd = value(2, 1, 20000);
      d.SweepFrames = value(3, 1, 65535);
    } else if (key == "attack") {
      need(1);
      d.Attack = static_cast<int>(value(1, 0, 65535));
    } else if (key == "decay") {
      need(1);
      d.Decay = static_cast<int>(value(1, 0, 65535));
    } else if (key == "sustain") {
      need(1);
      d.Sustain = static_cast<int>(value(1, 0, 100));
    } else if (key == "release") {
      need(1);
      d.Release = static_cast<int>(value(1, 0, 65535));
    } else if (key == "tone") {
      need(1);
      d.Tone = static_cast<int>(value(1, 0, 100));
    } else if (key == "noise") {
      need(1);
      d.Noise = static_cast<int>(value(1, 0, 100));
    } else if (key == "noisedecay") {
      need(1);
      d.NoiseDecay = static_cast<int>(value(1, 0, 65535));
    } else if (key == "lowpass") {
      if (list.size() != 2 && list.size() != 4)
        r.Fail(list[0].second, "'lowpass' takes a cutoff, or start, end and sweep frames");
      d.LowpassStart = value(1, 1, 30000);
      if (list.size() == 4) {
        d.LowpassEnd = value(2, 1, 30000);
        d.LowpassFrames = value(3, 1, 65535);
      }
    } else if (key == "highpass") {
      need(1);
      d.Highpass = value(1, 1, 30000);
    } else if (key == "loop") {
      need(1);
      d.Loop = static_cast<int>(value(1, 0, 65535));
    } else {
      r.Fail(list[0].second, "unknown keyword '" + key + "'");
    }
  }
  if (current != nullptr) toolkit::Fail(path, current->Line, 1, "sample lacks its 'end'");
  if (definitions.empty()) toolkit::Fail(path, "no sample defined");

  std::vector<Sample> samples;
  for (const Definition& d : definitions) {
    Sample s;
    s.Name = d.Name;
    s.Data = Synthesize(d);
    s.Looped = d.Loop >= 0;
    s.LoopBegin = d.Loop >= 0 ? static_cast<uint32_t>(d.Loop) : 0;
    // The ranges enforced while reading, at most 65535 for the rate and 64 for the volume, make
    // these narrowing casts lossless.
    s.C4Rate = static_cast<uint16_t>(d.Rate);
    s.Volume = static_cast<uint8_t>(d.Volume);
    samples.push_back(std::move(s));
  }
  return samples;
}

}  // namespace gdm
