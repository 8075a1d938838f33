// The pipeline of a fit: the distributions of the options, the sample, fitting, the results of
// every fitted distribution, ranking and the distribution list.
#include "results/FitState.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "fitting/CancelLatch.h"
#include "fitting/FitDriver.h"
#include "fitting/GoodnessOfFit.h"
#include "numerics/NumError.h"
#include "results/FitPages.h"

namespace {

// One side of a family as a bound mode sets it: free unless fixed, and then at the value.
void ApplyBoundMode(int& state, double& bound, int mode, double value)
{
    state = mode == bmFixed ? bsFixed : bsFree;
    if (mode == bmFixed)
        bound = value;
}

// Puts a step's progress object in place of the distribution's own, and its own back afterwards.
class TProgressScope {
public:
    TProgressScope(TDist& dist, TProgress* progress) : sink(dist.Progress()), kept(sink) { sink = progress; }
    ~TProgressScope() { sink = kept; }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    TProgress*& sink;
    TProgress* kept;
};

}  // namespace

TDist* AddedDistMarkerValue()
{
    return reinterpret_cast<TDist*>(std::numeric_limits<std::uintptr_t>::max());
}

TFitState::TFitState() = default;

TFitState::~TFitState()
{
    // The distributions' series leave the chart with them; the chart must outlive them.
    Dists.Clear();
}

// ---------------------------------------------------------------- distributions

void TFitState::ApplyBoundOptions(TDist& dist, const TBoundOptions& bounds)
{
    // A family added later takes the options on the sides its support has, whatever the mode,
    // but a lower-bounded family keeps its location as the user chose it with the family in the
    // gallery. A new fit, where nobody chose, follows CreateFitDistributions instead.
    TDistBase& base = dist.Distribution();
    const int support = base.Support;
    if (support == dsBounded || support == dsLowerUnclipped)
        ApplyBoundMode(base.LowerState, base.Lower, bounds.LowerMode, bounds.LowerValue);
    if (support == dsBounded)
        ApplyBoundMode(base.UpperState, base.Upper, bounds.UpperMode, bounds.UpperValue);
}

void TFitState::CreateFitDistributions(const std::vector<std::string>& names, const TBoundOptions& bounds)
{
    // A known mode sets that side of every continuous family whatever its support, and an unknown
    // lower bound fits a lower-bounded family twice, with and without location. A family added
    // later follows ApplyBoundOptions instead, which keeps the location chosen in the gallery;
    // the saved form keeps the states either rule sets, so neither takes the other's families.
    Dists.Clear();
    for (const std::string& name : names) {
        auto dist = std::make_unique<TDist>(name);
        if (dist->GetDistType() == dtContinuous) {
            TDistBase* base = &dist->Distribution();
            const int support = base->Support;
            if (bounds.LowerMode != bmUnknown) {
                // Only a fixed bound has a value: an estimated one starts where the family does.
                ApplyBoundMode(base->LowerState, base->Lower, bounds.LowerMode, bounds.LowerValue);
            } else if (support == dsLowerBounded) {
                base->LowerState = bsFixed;
                base->Lower = 0.0;
                Dists.Add(dist.release());
                dist = std::make_unique<TDist>(name);
                base = &dist->Distribution();
                base->LowerState = bsFree;
            } else if (support == dsBounded || support == dsLowerUnclipped) {
                base->LowerState = bsFree;
            }
            if (bounds.UpperMode != bmUnknown)
                ApplyBoundMode(base->UpperState, base->Upper, bounds.UpperMode, bounds.UpperValue);
            else
                base->UpperState = bsFree;
        }
        Dists.Add(dist.release());
    }
    RebuildSortedLists();
}

void TFitState::SetData(std::unique_ptr<TData> data)
{
    Data = std::move(data);
    Data->CalcStats();
}

void TFitState::FitAllDistributions(TPtrVect<TDist>* list, TProgress* progress)
{
    if (list == nullptr)
        list = &Dists;
    TPtrVect<TDistProxy> proxies(false);
    for (TDist* dist : *list) {
        dist->AttachToChart(Graph.Chart);
        dist->Progress() = progress;
        proxies.Add(dist);
    }
    FitDistributions(proxies, *Data);
    if (progress)
        progress->Finish();
}

void TFitState::SetGoodnessOptions(const TTestOptions& options)
{
    Tests.Enabled[gofKS] = options.Enabled[gofKS];
    Tests.Enabled[gofAD] = options.Enabled[gofAD];
    Tests.Enabled[gofCS] =
        options.Enabled[gofCS] && Data && Data->DataType == dtContinuous && Data->Weighting == wtPlain;
    Tests.CsEqualProb = options.CsEqualProb;
    Tests.Count = static_cast<int>(std::count(Tests.Enabled.begin(), Tests.Enabled.end(), true));
}

void TFitState::ComputeGoodnessOfFit(TProgress* progress, TGoodnessMemo* memo)
{
    const std::size_t sample = memo ? memo->SampleNumber(*Data) : 0;
    const std::optional<TMemoUse> memoUse = memo ? std::optional<TMemoUse>(TMemoUse{memo, sample}) : std::nullopt;
    std::optional<TCancelLatch> latch;
    if (progress)
        latch.emplace(*progress);
    for (TDist* dist : Dists)
        if (dist->Fitted())
            ComputeDistResults(*dist, latch ? &*latch : nullptr, memoUse);
    if (progress)
        progress->Finish();
    RankDistributions();
    SetOrderBy(FirstEnabledOrder());
}

void TFitState::ComputeDistResults(TDist& dist, TCancelLatch* progress, std::optional<TMemoUse> memo)
{
    // A cancel ends the step's tests: the distributions after the one it stopped are not tested
    // and show no progress, but keep their fit and get their curves, which are the user's work.
    if (progress && progress->Seen()) {
        dist.ClearStatistics();
        BuildDistSeries(dist, memo);
        return;
    }
    const TProgressScope scope(dist, progress);
    if (progress) {
        const std::string name = ProgressName(Dists, dist, false);
        progress->Start(0, FitPageTexts.Gof.c_str(), name.c_str());
    }
    TGoodnessMemo* const kept = memo ? memo->Memo : nullptr;
    try {
        if (!kept || !kept->RecallGoodness(memo->Sample, Tests.Enabled, Tests.CsEqualProb, dist)) {
            ComputeDistGoodness(dist);
            // Unfinished results are not shared with other fits of the sample.
            if (kept && !(progress && progress->IsCanceled()))
                kept->RememberGoodness(memo->Sample, Tests.Enabled, Tests.CsEqualProb, dist);
        }
    } catch (TNumError) {
        dist.Fitted() = false;
        return;
    }
    BuildDistSeries(dist, memo);
    // The curves are built without polls: a cancel pressed meanwhile is read now, while this
    // distribution is still the one shown, and not at the start of the next one. Whenever it
    // came, the distribution shown loses all its statistics, not just those not yet computed.
    if (progress && progress->Pulse())
        dist.ClearStatistics();
}

void TFitState::BuildDistSeries(TDist& dist, std::optional<TMemoUse> memo)
{
    try {
        TGoodnessMemo* const kept = memo ? memo->Memo : nullptr;
        if (!kept) {
            ComputeGraphSeries(dist);
            return;
        }
        PrepareGraphSeries(dist);
        dist.ClearSeries();
        dist.ApplyLineStyle();
        if (!kept->RecallSeries(memo->Sample, dist)) {
            dist.BuildSeries(*Data);
            kept->RememberSeries(memo->Sample, dist);
        }
    } catch (TNumError) {
        dist.Fitted() = false;
    }
}

int TFitState::FirstEnabledOrder() const
{
    for (int t = 0; t < GofTestCount; ++t)
        if (Tests.Enabled[t])
            return t;
    return OrderByNameValue;
}

void TFitState::ComputeDistGoodness(TDist& dist)
{
    dist.CalcGoodnessOfFit(*Data, Tests.Enabled, Tests.CsEqualProb);
}

void TFitState::RankDistributions()
{
    // Stable sorts from the name order: two fits alike in name and statistic keep the order
    // they have in the list of distributions, which is the order they are saved and read in.
    std::stable_sort(Dists.begin(), Dists.end(), DistLessByName);
    RebuildSortedLists();
    auto& sorted = Ranking.SortedByTest;
    std::stable_sort(sorted[gofKS].begin(), sorted[gofKS].end(), DistLessByKS);
    std::stable_sort(sorted[gofAD].begin(), sorted[gofAD].end(), DistLessByAD);
    std::stable_sort(sorted[gofCS].begin(), sorted[gofCS].end(), DistLessByCS);
    for (std::size_t i = 0; i < Dists.Size(); ++i) {
        Dists[i]->RankByName = static_cast<int>(i) + 1;
        for (int t = 0; t < GofTestCount; ++t)
            sorted[t][i]->Rank[t] = static_cast<int>(i) + 1;
    }
}

void TFitState::RebuildSortedLists()
{
    for (TPtrVect<TDist>& list : Ranking.SortedByTest) {
        list.Clear();
        for (TDist* dist : Dists)
            list.Add(dist);
    }
}

void TFitState::SetOrderBy(int order)
{
    if (order == Ranking.OrderBy)
        return;
    Ranking.OrderBy = order;
    Ranking.PreviousOrder = Ranking.CurrentOrder;
    if (order >= 0 && order < GofTestCount)
        Ranking.CurrentOrder = &Ranking.SortedByTest[order];
    else if (order == OrderByNameValue)
        Ranking.CurrentOrder = &Dists;
    RefreshDistList(nullptr);
}

void TFitState::RefreshDistList(TDist* select)
{
    std::vector<TDist*> carried;
    if (select == nullptr && Ranking.PreviousOrder != nullptr)
        for (std::size_t i = 0; i < List.Items.size() && i < List.Selected.size(); ++i)
            if (List.Selected[i])
                carried.push_back(List.Items[i]);
    List.Items.clear();
    List.Selected.clear();
    List.FittedCount = 0;
    if (Ranking.CurrentOrder == nullptr)
        return;
    for (TDist* dist : *Ranking.CurrentOrder) {
        if (dist->Fitted())
            ++List.FittedCount;
        List.Items.push_back(dist);
        List.Selected.push_back(dist == select || std::find(carried.begin(), carried.end(), dist) != carried.end());
    }
}

void TFitState::ReplaceDist(TDist* newDist, TDist* oldDist, TProgress* progress)
{
    if (oldDist != nullptr) {
        newDist->SetPdfScale(Graph.PdfScale);
        newDist->AttachToChart(Graph.Chart);
        Dists.Add(newDist);
        if (oldDist != AddedDistMarkerValue()) {
            const auto found = std::find(Dists.begin(), Dists.end(), oldDist);
            if (found != Dists.end())
                Dists.Erase(found);
        }
        RebuildSortedLists();
    }
    if (newDist->Fitted()) {
        std::optional<TCancelLatch> latch;
        if (progress)
            latch.emplace(*progress);
        ComputeDistResults(*newDist, latch ? &*latch : nullptr);
        if (progress)
            progress->Finish();
    }
    if (!(oldDist == nullptr && newDist->Fitted()))
        GoodnessPage.DetailsId = 0;
    RankDistributions();
    RefreshDistList(newDist);
}

void TFitState::DeleteSelected()
{
    std::vector<TDist*> doomed;
    for (std::size_t i = 0; i < List.Items.size(); ++i)
        if (List.Selected[i])
            doomed.push_back(List.Items[i]);
    for (TDist* dist : doomed) {
        const auto found = std::find(Dists.begin(), Dists.end(), dist);
        if (found != Dists.end())
            Dists.Erase(found);
    }
    List.Items.clear();
    List.Selected.clear();
    GoodnessPage.DetailsId = 0;
    Ranking.PreviousOrder = nullptr;
    RebuildSortedLists();
    RankDistributions();
    RefreshDistList(nullptr);
}

int TDistList::SelectedCount() const
{
    return static_cast<int>(std::count(Selected.begin(), Selected.end(), true));
}

int TDistList::CountSelectedFitted() const
{
    int count = 0;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Selected[i] && Items[i]->Fitted())
            ++count;
    return count;
}

TDist* TDistList::SingleSelected() const
{
    if (SelectedCount() != 1)
        return nullptr;
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Selected[i])
            return Items[i];
    return nullptr;
}
