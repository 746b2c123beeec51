// The scalers' cost for a whole frame (every row changed, as on a fade) at the window's and
// the video's sizes: the sharp scaler against the monitor's look, with and without the
// aperture grille, for the 320x200 picture and the 720x400 text raster. After the table each
// other scaler's time is printed as a ratio against the sharp scaler's for the same picture
// and size in the same run (medians when run with repetitions).
//   ninja -C build scaler_bench && build/bench/scaler_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/common/pictures/picture_scaler.h"

namespace {

// Two pictures of mid tones and bright marks that differ in every row, so that each frame
// is scaled whole.
struct Pictures {
  std::vector<uint8_t> Frames[2];
  uint32_t Colours[256];
  Pictures(int width, int height) {
    for (int i = 0; i < 256; ++i)
      Colours[i] = 0xFF000000u | uint32_t((i * 7) & 0xFF) << 16 | uint32_t((i * 13) & 0xFF) << 8 | uint32_t(i);
    uint32_t seed = 1;
    for (auto& frame : Frames) {
      frame.resize(static_cast<size_t>(width) * height);
      for (uint8_t& p : frame) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<uint8_t>(seed >> 24);
      }
    }
  }
};

void ScaleWholeFrames(benchmark::State& state, Scaling scaling, int sourceWidth, int sourceHeight) {
  const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
  const Pictures pictures(sourceWidth, sourceHeight);
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  PictureScaler scaler;
  scaler.Configure(scaling, sourceWidth, sourceHeight, width, height);
  int n = 0;
  for (auto _ : state) {
    scaler.Scale(pictures.Frames[n++ & 1].data(), pictures.Colours, out.data(), width);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

}  // namespace

BENCHMARK_CAPTURE(ScaleWholeFrames, sharp_320x200, Scaling::Sharp, 320, 200)->Arg(1280)->Arg(1600)->Arg(2560)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaleWholeFrames, crt_320x200, Scaling::Crt, 320, 200)->Arg(1280)->Arg(1600)->Arg(2560)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaleWholeFrames, crt_mask_320x200, Scaling::CrtMask, 320, 200)->Arg(1600)->Arg(2560)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaleWholeFrames, sharp_720x400, Scaling::Sharp, 720, 400)->Arg(1280)->Arg(2560)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScaleWholeFrames, crt_720x400, Scaling::Crt, 720, 400)->Arg(1280)->Arg(2560)
    ->Unit(benchmark::kMillisecond);

namespace {

// The console's table as usual, each run's time kept by its name: "crt_320x200/1280".
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")) continue;
      std::string name = run.run_name.str();
      name = name.substr(name.find('/') + 1);  // past "ScaleWholeFrames/"
      const size_t cut = name.find("/repeats");
      if (cut != std::string::npos) name.resize(cut);
      if (run.run_type == Run::RT_Aggregate || !seconds_.count(name)) seconds_[name] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    for (const auto& [name, time] : seconds_) {
      if (name.rfind("sharp_", 0) == 0) continue;
      const std::string sharp = "sharp_" + name.substr(name.rfind('_', name.find('/')) + 1);
      const auto reference = seconds_.find(sharp);
      if (reference == seconds_.end() || reference->second <= 0) continue;
      std::printf("%-28s %.2fx %s\n", name.c_str(), time / reference->second, sharp.c_str());
    }
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios();
  return 0;
}
