#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/distributions/TestFamilies.h"
#include "fitting/Dist.h"
#include "distributions/families/DistPhasedBiWeib.h"
#include "tests/fitting/FitTestSupport.h"
#include "numerics/NumError.h"
#include "services/ReportHtml.h"

namespace {

std::unique_ptr<TDist> Weibull(double shape, double scale, double location)
{
    return std::make_unique<TDist>(std::make_unique<TTestWeibull>(shape, scale, location));
}

TTestWeibull& Family(TDist& dist)
{
    return static_cast<TTestWeibull&>(dist.Distribution());
}

std::string SeriesTitle(const TDist& dist, TGraphType type)
{
    return dist.Series[type]->Title;
}

}  // namespace

TEST(Dist, NewDistributionIsResetHiddenAndInItsFamilysColour)
{
    const auto dist = Weibull(2.0, 1.0, 0.0);
    for (int t = 0; t < GraphTypeCount; ++t) {
        const TLineSeries& series = *dist->Series[t];
        EXPECT_FALSE(series.Active);
        EXPECT_EQ(series.SeriesColor, TTestWeibull::DefaultColor);
        EXPECT_EQ(series.Pointer.PenColor, TTestWeibull::DefaultColor);
        EXPECT_EQ(series.LinePen.Width, 2);
        EXPECT_TRUE(dist->ClipEnds[t]);
    }
    EXPECT_EQ(dist->Color, TTestWeibull::DefaultColor);
    EXPECT_EQ(dist->StatValid, (std::array<bool, GofTestCount>{}));
    EXPECT_TRUE(dist->Fitted());
    EXPECT_TRUE(dist->Series[gtPP]->Pointer.Visible);
    EXPECT_EQ(dist->Series[gtPP]->Pointer.Style, psCircle);
    EXPECT_FALSE(dist->Series[gtPP]->LinePen.Visible);
    EXPECT_EQ(dist->Chart, nullptr);
}

TEST(Dist, ConstructionByCatalogueIdOutsideTheCatalogueFails)
{
    for (const int id : {0, -1, DistCount + 1})
        EXPECT_THROW(TDist{id}, TNumError) << id;
}

TEST(Dist, SetColorAppliesOnlyAChange)
{
    const auto dist = Weibull(2.0, 1.0, 0.0);
    dist->Series[gtCDF]->SeriesColor = 7;
    dist->SetColor(TTestWeibull::DefaultColor);
    EXPECT_EQ(dist->Series[gtCDF]->SeriesColor, 7);
    dist->SetColor(0x123456);
    for (const auto& series : dist->Series) {
        EXPECT_EQ(series->SeriesColor, 0x123456);
        EXPECT_EQ(series->Pointer.PenColor, 0x123456);
    }
}

TEST(Dist, DisplayNameShowsTitleValuesOrTheCountOfAShownLocation)
{
    const auto dist = Weibull(2.5, 1.3, 1.5);
    EXPECT_EQ(dist->GetDisplayName(false), "Weibull (3P)");
    EXPECT_EQ(dist->GetDisplayName(true), "Weibull  (2.5; 1.3; 1.5)");
    dist->LowerBound() = 0.0;
    EXPECT_EQ(dist->GetDisplayName(false), "Weibull");
    dist->LowerBound() = 1.5;
    dist->SetTitle("Batch A");
    EXPECT_EQ(dist->GetDisplayName(false), "Batch A");
    EXPECT_EQ(SeriesTitle(*dist, gtQQ), "Batch A");
    EXPECT_EQ(dist->GetDisplayName(true), "Batch A  (2.5; 1.3; 1.5)");
}

TEST(Dist, ParameterChangesRefreshTitlesThatShowValues)
{
    auto exponential = std::make_unique<TTestExp>(1.0, 0.0);
    exponential->Name = TStr("Exponential");
    exponential->LowerState = bsFixed;
    TDist dist(std::move(exponential));
    dist.ShowParams = true;
    dist.UpdateSeriesTitles();
    EXPECT_EQ(SeriesTitle(dist, gtPDF), "Exponential  (1)");

    // The location stays fixed at 0, so the titles show the rate alone.
    const TData sample = PreparedSample({1.0, 2.0, 3.0, 4.0, 6.0});
    TData copy = sample;
    copy.CalcStats();
    dist.Fit(copy);
    ASSERT_TRUE(dist.Fitted());
    EXPECT_EQ(SeriesTitle(dist, gtCHaz), "Exponential  (0.3125)");

    const double refused[] = {-1.0, 0.0};
    EXPECT_FALSE(dist.SetParams(refused));
    EXPECT_EQ(SeriesTitle(dist, gtCHaz), "Exponential  (0.3125)");
    const double accepted[] = {2.0, 0.5};
    EXPECT_TRUE(dist.SetParams(accepted));
    EXPECT_EQ(SeriesTitle(dist, gtDif), "Exponential  (2; 0.5)");
    dist.SetDefaults();
    EXPECT_EQ(SeriesTitle(dist, gtPP), "Exponential  (1)");
}

TEST(Dist, CopyParamsTakesValuesOfTheSameFamilyOnly)
{
    const auto target = Weibull(2.0, 1.0, 0.0);
    target->ShowParams = true;
    const auto source = Weibull(3.0, 4.0, 5.0);
    TDist other(std::make_unique<TTestExp>(7.0, 8.0));

    target->CopyParams(other);
    EXPECT_EQ(target->GetParam(0), 2.0);
    EXPECT_EQ(Family(*target).ParamsChangedCalls, 0);

    target->CopyParams(*source);
    EXPECT_EQ(target->GetParam(0), 3.0);
    EXPECT_EQ(target->GetParam(1), 4.0);
    EXPECT_EQ(target->GetParam(2), 5.0);
    EXPECT_EQ(Family(*target).ParamsChangedCalls, 1);
    EXPECT_EQ(SeriesTitle(*target, gtPDF), "Weibull  (3; 4; 5)");
}

TEST(Dist, CopyParamValuesFloorsIntegersAndZeroesUnknownTypes)
{
    TTestBinomial dest;
    TTestBinomial source;
    source.Trials = 12.9;
    source.Prob = 0.25;
    CopyParamValues(dest.Params, source.Params);
    EXPECT_EQ(dest.Trials, 12.0);
    EXPECT_EQ(dest.Prob, 0.25);

    constexpr TDistParamDef unknownType{"u", -1, false, false, -1, 0, 0};
    dest.Params[1].Def = &unknownType;
    CopyParamValues(dest.Params, source.Params);
    EXPECT_EQ(dest.Prob, 0.0);
}

TEST(Dist, ResetResultsClearsResultsAndFitFlags)
{
    const auto dist = Weibull(2.0, 1.0, 0.0);
    dist->Stat = {0.1, 0.2, 0.3};
    dist->StatValid = {true, true, true};
    dist->Rank = {1, 2, 3};
    dist->RankByName = 4;
    dist->CsDof = 5.0;
    dist->YMin.fill(-1.0);
    dist->YMax.fill(1.0);
    dist->HasData.fill(true);
    dist->Fitted() = false;
    dist->Distribution().LowerOk = false;
    dist->Distribution().UpperOk = false;

    dist->ResetResults();
    EXPECT_EQ(dist->Stat, (std::array<double, GofTestCount>{}));
    EXPECT_EQ(dist->StatValid, (std::array<bool, GofTestCount>{}));
    EXPECT_EQ(dist->Rank, (std::array<int, GofTestCount>{}));
    EXPECT_EQ(dist->RankByName, 0);
    EXPECT_EQ(dist->CsDof, 0.0);
    EXPECT_EQ(dist->YMin, (std::array<double, GraphTypeCount>{}));
    EXPECT_EQ(dist->YMax, (std::array<double, GraphTypeCount>{}));
    EXPECT_EQ(dist->HasData, (std::array<bool, GraphTypeCount>{}));
    EXPECT_TRUE(dist->Fitted());
    EXPECT_TRUE(dist->Distribution().LowerOk);
    EXPECT_TRUE(dist->Distribution().UpperOk);
}

TEST(Dist, LineStyleDrawsSampleSeriesAsPointersOrAsALine)
{
    const auto dist = Weibull(2.0, 1.0, 0.0);
    dist->SeriesStyle.LineWidth = 3;
    dist->SeriesStyle.PointStyle = psDiamond;
    dist->SeriesStyle.PointSize = 0;
    dist->ApplyLineStyle();
    for (const TGraphType type : {gtPP, gtQQ, gtDif}) {
        const TLineSeries& series = *dist->Series[type];
        EXPECT_FALSE(series.Pointer.Visible);
        EXPECT_TRUE(series.LinePen.Visible);
        EXPECT_EQ(series.Pointer.Style, psDiamond);
        EXPECT_EQ(series.Pointer.HorizSize, 1);
    }
    EXPECT_EQ(dist->Series[gtHaz]->LinePen.Width, 3);

    // A discrete distribution styles only its P-P series.
    auto binomial = std::make_unique<TTestBinomial>();
    binomial->Prepare();
    TDist discrete(std::move(binomial));
    discrete.SeriesStyle.PointSize = 3;
    discrete.ApplyLineStyle();
    EXPECT_TRUE(discrete.Series[gtPP]->Pointer.Visible);
    EXPECT_EQ(discrete.Series[gtPP]->Pointer.VertSize, 3);
    EXPECT_FALSE(discrete.Series[gtQQ]->Pointer.Visible);
    EXPECT_FALSE(discrete.Series[gtDif]->Pointer.Visible);
}

TEST(Dist, SeriesJoinAChartAndLeaveItWithTheDistribution)
{
    TChart chart;
    {
        const auto dist = Weibull(2.0, 1.0, 0.0);
        dist->ShowParams = true;
        dist->AttachToChart(chart);
        EXPECT_EQ(dist->Chart, &chart);
        ASSERT_EQ(chart.SeriesCount(), GraphTypeCount);
        EXPECT_EQ(&chart.Series(gtQQ), dist->Series[gtQQ].get());
        EXPECT_EQ(chart.Series(0).Title, "Weibull  (2; 1)");

        dist->HideSeries();
        dist->ShowSeries(gtCDF);
        for (int t = 0; t < GraphTypeCount; ++t)
            EXPECT_EQ(dist->Series[t]->Active, t == gtCDF);
    }
    EXPECT_EQ(chart.SeriesCount(), 0);
}

TEST(Dist, ParameterEditorArrayShowsTheValuesInForce)
{
    // The phased bi-Weibull's second scale is derived; the editor's array must show that one.
    TDist biweib(7);
    double edited[] = {2.0, 1.5, 0.5, 0.8, 99.0, 2.0};
    ASSERT_TRUE(biweib.SetParams(edited));
    EXPECT_DOUBLE_EQ(edited[4], JoiningScale(1.5, 2.0, 1.5, 0.8));
    EXPECT_EQ(edited[4], *biweib.Distribution().Params[4].Value);
    EXPECT_EQ(edited[5], 2.0);
}

TEST(Dist, OptionalParametersFollowTheirDescriptors)
{
    const auto dist = Weibull(2.0, 1.0, 0.0);
    EXPECT_FALSE(dist->IsParamOptional(1));
    dist->Distribution().Params[1].Def = &DistParamDefs[5];
    EXPECT_TRUE(dist->IsParamOptional(1));
    EXPECT_THROW(dist->IsParamOptional(3), std::out_of_range);
}
