// Shows the results window on a real fit for screenshots: one view per run, chosen by the
// argument ("summary", "goodness", "details", "graph0" ... "graph7", "fitopt", "graphopt").
#include <QApplication>
#include <QListWidget>
#include <QTextBrowser>
#include <QTabWidget>
#include <QTimer>
#include <cmath>
#include <string>

#include "results/Fmfitopt.h"
#include "results/Fmgraphopt.h"
#include "results/Frfit.h"
#include "tests/common/WindowEnvironment.h"

// The view argument picks which window is shown: the two option views show only their options
// window and run no fit, while every other view fits the sample, selects distributions and then
// switches to a page or a graph type.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const std::string view = argc > 1 ? argv[1] : "graph0";
    const TWindowEnvironment environment;
    TfFitOpt fitOpt;
    TfGraphOpt graphOpt;

    // 400 values of a skewed sample: a gamma-like sum of exponentials from a fixed sequence.
    std::vector<double> values;
    // Each step multiplies and adds modulo 2^32. The top 24 bits plus one half, divided by 2^24,
    // give a value strictly inside (0, 1), so the logarithm never sees zero: 0 maps to
    // 0.5/16777216 and 16777215 to just under 1.
    unsigned state = 12345;
    const auto uniform = [&state] {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) + 0.5) / 16777216.0;
    };
    for (int i = 0; i < 400; ++i)
        values.push_back(10.0 - 2.0 * std::log(uniform()) - 2.0 * std::log(uniform()));
    auto data = std::make_unique<TData>();
    data->SetData(dtContinuous, wtPlain, static_cast<int>(values.size()), values.data(), nullptr);
    data->SortAndGroup();

    TfrmFit frame(nullptr);
    // The fit window is given both option models before it fits or is shown.
    frame.SetOptionModels(&fitOpt.Model, &graphOpt.Model);
    frame.setWindowTitle("Fit");
    frame.resize(1280, 800);
    frame.move(0, 0);
    if (view == "fitopt") {
        fitOpt.show();
        fitOpt.move(20, 20);
    } else if (view == "graphopt") {
        graphOpt.show();
        graphOpt.move(20, 20);
    } else {
        frame.FitSample(std::move(data));
        frame.show();
        frame.SelectFirstDist();
        // Selects up to the first three fitted distributions; fewer are selected when the list is
        // shorter.
        for (int i = 0; i < 3 && i < frame.listDist->count(); ++i)
            frame.listDist->item(i)->setSelected(true);
        if (view == "summary") {
            frame.PageControl->setCurrentWidget(frame.pageSummary);
        } else if (view == "goodness" || view == "details") {
            frame.PageControl->setCurrentWidget(frame.pageGoodness);
            if (view == "details")
                QTimer::singleShot(1000, &frame, [&frame] { frame.GoodnessViewer->anchorClicked(QUrl("#detailsId=3|")); });
        } else if (view.rfind("graph", 0) == 0) {
            // The text after "graph" is the graph type, so "graph5" selects type 5.
            frame.SetGraphType(std::stoi(view.substr(5)));
        }
    }
    // The application quits after two minutes, so a screenshot run never stays open.
    QTimer::singleShot(120000, &application, &QApplication::quit);
    return application.exec();
}
