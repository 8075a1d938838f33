// The pipeline of a fit: the distributions of the options, the sample, fitting, the results of
// every fitted distribution, ranking and the distribution list.
#include "results/FitState.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "fitting/FitDriver.h"
#include "fitting/GoodnessOfFit.h"
#include "numerics/NumError.h"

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

TFitState::TFitState()
{
    for (TLineSeries* series : {&gDensity, &gCumulVert, &gCumul, &gPP, &gDif, &gSurv, &gSurvVert, &gDensityDisc, &gQQ}) {
        series->SeriesColor = UnstyledSampleColor;
        series->LinePen.Color = UnstyledSampleColor;
        series->Active = false;
        Chart.AddSeries(*series);
    }
    ShowStyle();
}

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
    DataMin = Data->Min();
    DataMax = Data->Max();
    TPtrVect<TDistProxy> proxies(false);
    for (TDist* dist : *list) {
        dist->AttachToChart(Chart);
        dist->Progress() = progress;
        proxies.Add(dist);
    }
    FitDistributions(proxies, *Data);
    if (progress)
        progress->Finish();
}

void TFitState::SetGoodnessOptions(const TTestOptions& options)
{
    TestEnabled[gofKS] = options.Enabled[gofKS];
    TestEnabled[gofAD] = options.Enabled[gofAD];
    TestEnabled[gofCS] = options.Enabled[gofCS] && Data && Data->DataType == dtContinuous && Data->Weighting == wtPlain;
    CsEqualProb = options.CsEqualProb;
    TestCount = static_cast<int>(std::count(TestEnabled.begin(), TestEnabled.end(), true));
}

void TFitState::ComputeGoodnessOfFit(TProgress* progress, TGoodnessMemo* memo)
{
    const std::size_t sample = memo ? memo->SampleNumber(*Data) : 0;
    for (TDist* dist : Dists)
        if (dist->Fitted()) {
            ComputeDistResults(*dist, progress,
                               memo ? std::optional<TMemoUse>(TMemoUse{memo, sample}) : std::nullopt);
        }
    if (progress)
        progress->Finish();
    RankDistributions();
    SetOrderBy(FirstEnabledOrder());
}

void TFitState::ComputeDistResults(TDist& dist, TProgress* progress, std::optional<TMemoUse> memo)
{
    const TProgressScope scope(dist, progress);
    if (progress) {
        const std::string name = dist.GetName();
        progress->Start(0, FitPageTexts.Gof.c_str(), name.c_str());
    }
    try {
        TGoodnessMemo* const kept = memo ? memo->Memo : nullptr;
        if (!kept || !kept->RecallGoodness(memo->Sample, TestEnabled, CsEqualProb, dist)) {
            ComputeDistGoodness(dist);
            // A cancel leaves the distribution as a cancel of its fit does: not fitted.
            if (progress && progress->IsCanceled()) {
                dist.Fitted() = false;
                return;
            }
            if (kept)
                kept->RememberGoodness(memo->Sample, TestEnabled, CsEqualProb, dist);
        }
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
        if (TestEnabled[t])
            return t;
    return OrderByNameValue;
}

void TFitState::ComputeDistGoodness(TDist& dist)
{
    dist.CalcGoodnessOfFit(*Data, TestEnabled, CsEqualProb);
}

void TFitState::RankDistributions()
{
    std::sort(Dists.begin(), Dists.end(), DistLessByName);
    std::sort(SortedByTest[gofKS].begin(), SortedByTest[gofKS].end(), DistLessByKS);
    std::sort(SortedByTest[gofAD].begin(), SortedByTest[gofAD].end(), DistLessByAD);
    std::sort(SortedByTest[gofCS].begin(), SortedByTest[gofCS].end(), DistLessByCS);
    for (std::size_t i = 0; i < Dists.Size(); ++i) {
        Dists[i]->RankByName = static_cast<int>(i) + 1;
        for (int t = 0; t < GofTestCount; ++t)
            SortedByTest[t][i]->Rank[t] = static_cast<int>(i) + 1;
    }
}

void TFitState::RebuildSortedLists()
{
    for (TPtrVect<TDist>& list : SortedByTest) {
        list.Clear();
        for (TDist* dist : Dists)
            list.Add(dist);
    }
}

void TFitState::SetOrderBy(int order)
{
    if (order == OrderBy)
        return;
    OrderBy = order;
    PreviousOrder = CurrentOrder;
    if (order >= 0 && order < GofTestCount)
        CurrentOrder = &SortedByTest[order];
    else if (order == OrderByNameValue)
        CurrentOrder = &Dists;
    RefreshDistList(nullptr);
}

void TFitState::RefreshDistList(TDist* select)
{
    std::vector<TDist*> carried;
    if (select == nullptr && PreviousOrder != nullptr)
        for (std::size_t i = 0; i < ListItems.size() && i < Selected.size(); ++i)
            if (Selected[i])
                carried.push_back(ListItems[i]);
    ListItems.clear();
    Selected.clear();
    FittedCount = 0;
    if (CurrentOrder == nullptr)
        return;
    for (TDist* dist : *CurrentOrder) {
        if (dist->Fitted())
            ++FittedCount;
        ListItems.push_back(dist);
        Selected.push_back(dist == select || std::find(carried.begin(), carried.end(), dist) != carried.end());
    }
}

void TFitState::ReplaceDist(TDist* newDist, TDist* oldDist, TProgress* progress)
{
    if (oldDist != nullptr) {
        newDist->SetPdfScale(PdfScale);
        newDist->AttachToChart(Chart);
        Dists.Add(newDist);
        if (oldDist != AddedDistMarkerValue()) {
            const auto found = std::find(Dists.begin(), Dists.end(), oldDist);
            if (found != Dists.end())
                Dists.Erase(found);
        }
        RebuildSortedLists();
    }
    if (newDist->Fitted()) {
        ComputeDistResults(*newDist, progress);
        if (progress)
            progress->Finish();
    }
    if (!(oldDist == nullptr && newDist->Fitted()))
        DetailsId = 0;
    RankDistributions();
    RefreshDistList(newDist);
}

void TFitState::DeleteSelected()
{
    std::vector<TDist*> doomed;
    for (std::size_t i = 0; i < ListItems.size(); ++i)
        if (Selected[i])
            doomed.push_back(ListItems[i]);
    for (TDist* dist : doomed) {
        const auto found = std::find(Dists.begin(), Dists.end(), dist);
        if (found != Dists.end())
            Dists.Erase(found);
    }
    ListItems.clear();
    Selected.clear();
    DetailsId = 0;
    PreviousOrder = nullptr;
    RebuildSortedLists();
    RankDistributions();
    RefreshDistList(nullptr);
}

int TFitState::SelectedCount() const
{
    return static_cast<int>(std::count(Selected.begin(), Selected.end(), true));
}

int TFitState::CountSelectedFitted() const
{
    int count = 0;
    for (std::size_t i = 0; i < ListItems.size(); ++i)
        if (Selected[i] && ListItems[i]->Fitted())
            ++count;
    return count;
}

TDist* TFitState::SingleSelected() const
{
    if (SelectedCount() != 1)
        return nullptr;
    for (std::size_t i = 0; i < ListItems.size(); ++i)
        if (Selected[i])
            return ListItems[i];
    return nullptr;
}
