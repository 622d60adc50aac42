// The drag frame of the EQ graph: each tick moves one band's frequency, recomputes its curve and
// the scene (grid, labels, curve, markers, info label) and paints the panel into an image, once
// painting everything and once over the cached grid and labels. The Image1 variants paint what
// the window's graph surface paints (grid and curve; the markers and labels are widgets there).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <optional>
#include <string>

#include "eq/eq_graph.h"
#include "model/model.h"
#include "native/eq_painter.h"

namespace qv {
namespace {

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

// A music channel with twelve active bands and 24 dB filters, as the curve benchmarks use.
struct Drag {
  Model model;
  NoControls controls;
  NoDialogs dialogs;
  QtLabelMetrics metrics;
  EqGraph graph{model, controls, dialogs, metrics};
  int frequency = 500;
  Drag() {
    auto& row = model.ChannelValues[ChMusic];
    row[16] = 6;
    row[17] = 40;
    row[19] = 7;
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
  // One edit tick of a drag of band 5.
  void Tick() {
    frequency = frequency >= 5000 ? 500 : frequency + 37;
    model.ChannelValues[ChMusic][24 + 5 * 4 + 1] = frequency;
    graph.DrawEq(4, ChMusic);
  }
};

enum class Target { Panel, Image1 };

void DragFrame(benchmark::State& state, Target target, bool cached) {
  Drag d;
  const GraphScene& scene = d.graph.Scene();
  const QSize size = target == Target::Panel ? QSize(scene.advPanel.width, scene.advPanel.height)
                                             : QSize(scene.ImageWidth(), scene.ImageHeight());
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  GraphPainter painter;
  for (auto _ : state) {
    d.Tick();
    QPainter p(&out);
    if (cached) {
      if (target == Target::Panel) {
        painter.PaintGraph(p, scene);
      } else {
        painter.PaintImage(p, scene);
      }
    } else {
      if (target == Target::Panel) {
        PaintGraph(p, scene);
      } else {
        PaintImage(p, scene);
      }
    }
    p.end();
    benchmark::DoNotOptimize(out.constBits());
  }
  if (cached) state.counters["layer_paints"] = painter.LayerPaints();
}
BENCHMARK_CAPTURE(DragFrame, panel_painted_whole, Target::Panel, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DragFrame, panel_over_cached_grid, Target::Panel, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DragFrame, image1_painted_whole, Target::Image1, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DragFrame, image1_over_cached_grid, Target::Image1, true)
    ->Unit(benchmark::kMicrosecond);

// The curve's stroke alone, the part no cache can take.
void CurveStroke(benchmark::State& state) {
  Drag d;
  const GraphScene& scene = d.graph.Scene();
  QImage out(scene.ImageWidth(), scene.ImageHeight(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::black);
  for (auto _ : state) {
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(255, 102, 0), CurvePenWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(CurvePath(scene));
    p.end();
    benchmark::DoNotOptimize(out.constBits());
  }
}
BENCHMARK(CurveStroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
