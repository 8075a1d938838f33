#include "results/Frfit.h"

#include <QAction>
#include <QListWidget>
#include <QVBoxLayout>

#include "distributions/Str.h"
#include "fitting/Dist.h"

namespace {

// Entry 103 holds a fitted distribution: its catalogue id where other entries have a length
// word, then the distribution's own block.
constexpr std::int32_t TagFitDist = 103;

int FitEntryEnd(std::int32_t id, std::string_view buffer, int position)
{
    if (id != TagFitDist) {
        SkipTagValue(buffer, position);
        return position;
    }
    std::int32_t catalogueId = 0;
    ReadInt(buffer, position, catalogueId, false);
    TDist dist(catalogueId);
    dist.ReadTags(buffer, position);
    return position;
}

}  // namespace

TfrmFit::TfrmFit(QWidget* owner)
    : TItemFrame(owner), listDist(new QListWidget(this)), DistDetails(new QAction(this))
{
    DistDetails->setCheckable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listDist);
}

void TfrmFit::WriteTags(TTags& tags) const
{
    Kept.Write(tags);
}

void TfrmFit::ReadTags(std::string_view buffer, int& position)
{
    Kept.Read(*Item, buffer, position, FitEntryEnd);
}

QMdiSubWindow* TfrmFit::CreateWindow()
{
    return new TfFit(this);
}

void TfFit::showEvent(QShowEvent* event)
{
    TItemWindow::showEvent(event);
    static_cast<TfrmFit*>(Frame)->SelectFirstDist();
}
