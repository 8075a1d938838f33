// Redraw time of each graph type of the fit results window for a 100,000-value sample, offscreen:
// the sample series are built once, then each type is shown and drawn into an image, with the
// graph options' default point limit and with every point.
#include <QApplication>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchArguments.h"
#include "results/Frfit.h"
#include "tests/common/WindowEnvironment.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // Qt has taken its own options out of the arguments; this program takes no other.
    if (QApplication::arguments().size() > 1)
        RefuseArgument(QApplication::arguments().at(1).toStdString(), "usage: qv_bench_results\n");
    const TWindowEnvironment environment;

    constexpr int n = 100000;
    std::vector<double> values;
    values.reserve(n);
    unsigned state = 2024;
    const auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) + 0.5) / 16777216.0;
    };
    for (int i = 0; i < n; ++i)
        values.push_back(5.0 - 3.0 * std::log(uniform()) - 3.0 * std::log(uniform()));
    auto data = std::make_unique<TData>();
    data->SetData(dtContinuous, wtPlain, n, values.data(), nullptr);
    data->SortAndGroup();

    TfrmFit frame(nullptr);
    frame.resize(1200, 800);
    frame.CreateFitDistributions({"Normal", "Gamma", "Weibull", "Lognormal", "Gen. Extreme Value"});
    frame.SetData(std::move(data));
    frame.FitAllDistributions(nullptr);
    frame.SetGoodnessOptions();
    frame.State.Graph.Type = gtPDF;
    for (const int maxPoints : {500, 0}) {
        TGraphStyle style = frame.State.GraphStyle();
        style.Series.MaxPoints = maxPoints;
        frame.State.SetGraphStyle(style);
        frame.ComputeGoodnessOfFit();
        for (std::size_t i = 0; i < frame.State.List.Selected.size(); ++i)
            frame.State.List.Selected[i] = true;
        std::printf("max points %s\n", maxPoints ? "500" : "all");
        for (int type = 0; type < GraphTypeCount; ++type) {
            frame.State.Graph.Type = type;
            frame.State.Graph.Zoomed = false;
            const auto start = std::chrono::steady_clock::now();
            const QImage image = frame.RenderGraph(1000, 700);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("  graph type %d: %8.1f ms (%dx%d)\n", type, ms, image.width(), image.height());
        }
    }
    return 0;
}
