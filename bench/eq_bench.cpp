// EQ engine timings: one curve per designer, a full graph recompute and the one-band redraw that
// runs on every 20 ms edit tick while a marker is dragged.
// Build and run: cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON &&
//                cmake --build build-rel --target eq_bench && build-rel/bench/eq_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>

#include "eq/band_response.h"
#include "eq/eq_graph.h"
#include "model/model.h"

namespace qv {
namespace {

// The cost of n logarithms per grid point of one curve (log10 as the magnitude formula writes it,
// and the natural logarithm the curves use).
template <double (*Log)(double)>
void LogarithmsOfOneCurve(benchmark::State& state) {
  const int perPoint = static_cast<int>(state.range(0));
  double x = 1.0001;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < perPoint * GraphPoints; ++i) {
      benchmark::DoNotOptimize(x);
      sum += Log(x + i);
    }
    benchmark::DoNotOptimize(sum);
  }
}
double Log10(double x) { return std::log10(x); }
double Ln(double x) { return std::log(x); }
BENCHMARK(LogarithmsOfOneCurve<Log10>)->Name("LogarithmsOfOneCurve/log10")->Arg(1)->Arg(2);
BENCHMARK(LogarithmsOfOneCurve<Ln>)->Name("LogarithmsOfOneCurve/ln")->Arg(1)->Arg(2);

void Curves(benchmark::State& state, int type, float q, float gain, int frequency = 1000) {
  Curve c;
  for (auto _ : state) {
    BandResponse(c, frequency, type, q, gain);
    benchmark::DoNotOptimize(c.data());
  }
}
BENCHMARK_CAPTURE(Curves, peaking, 0, 4.0f, 6.0f);
// At 490 Hz the prototype's whole range lands on the grid: every point is evaluated.
BENCHMARK_CAPTURE(Curves, peaking_490Hz, 0, 4.0f, 6.0f, 490);
BENCHMARK_CAPTURE(Curves, low_shelf, 1, 1.0f, 6.0f);
BENCHMARK_CAPTURE(Curves, high_shelf, 2, 1.0f, -6.0f);
BENCHMARK_CAPTURE(Curves, high_pass_12dB_butterworth, 102, 1.0f, 0.0f);
BENCHMARK_CAPTURE(Curves, low_pass_12dB_butterworth, 202, 1.0f, 0.0f);
BENCHMARK_CAPTURE(Curves, low_pass_24dB_butterworth, 206, 1.0f, 0.0f);
BENCHMARK_CAPTURE(Curves, high_pass_type9, 109, 1.0f, 0.0f);

class NoControls : public GraphControls {
 public:
  bool RefreshInProgress() const override { return false; }
  std::optional<std::string> EditText(ParamCode) const override { return std::nullopt; }
};
class NoDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string&) override {}
  BoxAnswer MessageBox(const std::string&, const std::string&, BoxButtons) override {
    return BoxAnswer::Ok;
  }
};
class Metrics : public LabelMetrics {
 public:
  LabelSize InfoLabelSize(const std::string& text) const override {
    return {static_cast<int>(text.size()) * 6, 39};
  }
};

// A music channel with twelve active bands and 24 dB filters: 14 curves.
struct Bench {
  Model model;
  NoControls controls;
  NoDialogs dialogs;
  Metrics metrics;
  EqGraph graph{model, controls, dialogs, metrics};
  Bench() {
    auto& row = model.ChannelValues[ChMusic];
    row[16] = 6;  // 24dB Butterworth high-pass at 40 Hz
    row[17] = 40;
    row[19] = 7;  // 24dB Link Riley low-pass at 16 kHz
    row[20] = 16000;
    for (int b = 0; b < 12; ++b) {
      const int s = 24 + 5 * b;
      row[s] = b % 3;
      row[s + 1] = 30 + 1500 * b;
      row[s + 2] = 110 + 8 * b;
      row[s + 3] = 40 + 5 * b;
      row[s + 4] = 20;
    }
    graph.DrawGrid(false);
    graph.DrawEq(DrawAllCurves, ChMusic);
  }
};

void FullRecompute(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.graph.DrawEq(DrawAllCurves, ChMusic);
    benchmark::DoNotOptimize(b.graph.Scene().curve.data());
  }
}
BENCHMARK(FullRecompute)->Unit(benchmark::kMicrosecond);

// A marker drag: the band's frequency moves every tick and only its curve is recomputed.
void OneBandRedraw(benchmark::State& state) {
  Bench b;
  int f = 500;
  for (auto _ : state) {
    f = f >= 5000 ? 500 : f + 37;
    b.model.ChannelValues[ChMusic][24 + 5 * 4 + 1] = f;
    b.graph.DrawEq(4, ChMusic);
    benchmark::DoNotOptimize(b.graph.Scene().curve.data());
  }
}
BENCHMARK(OneBandRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
