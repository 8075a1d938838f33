// Writes the help page of every catalogue family, and the list of families, from the catalogue and
// the families' own objects: names, groups, parameters with their symbols, roles, value types and
// default values come from the code; the formulas and how each family is estimated are written
// below, beside the estimators they describe.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "distributions/DistCatalogue.h"
#include "distributions/SupportKinds.h"
#include "fitting/DistProxy.h"
#include "fitting/FitTexts.h"

namespace {

// What the code cannot say of a family: its support, its functions and its estimator. Roles name
// the parameters whose descriptor carries no meaning, in parameter order ("" keeps the
// descriptor's).
struct TFamilyText {
    // Must match a family's HelpKey in the catalogue exactly, case included: main looks each
    // family's text up by this key and stops with "no text for" when none matches. FamilyPage also
    // compares it with the fixed key lists of the shared paragraphs (free ends, plot line, mode
    // search, two basins), so a key spelled differently from the catalogue's loses both the page
    // and those paragraphs.
    const char* Key;
    // HTML placed unchanged in the Support section of the page; entities such as &ge; are written
    // as they stand, so text here must already be valid markup.
    const char* Support;
    // HTML for the section on the density or probability function and the distribution function.
    // Notation scans only this text for the special functions it names, so a symbol that appears
    // only in Support or Estimation gets no note.
    const char* Functions;
    // HTML that opens the Estimation section. The shared paragraphs chosen in FamilyPage are
    // appended after it, and AfterSearch after some of them, so this text has to describe what
    // happens first: the start or the whole fit.
    const char* Estimation;
    // Either empty, so that every meaning comes from the parameter descriptors, or exactly one
    // entry per parameter: FamilyPage throws on any other length. A family that renames only some
    // parameters therefore fills the rest with empty strings, as the Wakeby entry does with its
    // fifth.
    std::vector<const char*> Roles = {};
    // The estimation text says itself how the location is found when it is free.
    bool OwnFreeLocation = false;
    // What the estimator does after the search that the shared paragraphs describe.
    const char* AfterSearch = "";
};

// The estimate of the lower-bounded families with a location, as the shared base class runs it.
constexpr char FreeLocation[] =
    "<p>With the location &gamma; fixed, the estimate above is the fit. With &gamma; free, the sample "
    "is first moved so that its smallest value m lies at 0.1&middot;|m|; the estimate above gives "
    "the start, and a Nelder&ndash;Mead search of the log-likelihood then adjusts every parameter, "
    "&gamma; among them. Moved back, &gamma; always lies below the smallest value of the sample.</p>";

// The last step of those estimates where every parameter is a real number.
constexpr char HeldLocation[] =
    "<p>With &gamma; free, a location that ends within a rounding error of the smallest value is put on "
    "the number just below it where that scores better, and the other parameters are searched again "
    "with it held.</p>";

// The bounded families whose ends the user may fix.
constexpr char FreeEnds[] =
    "<p>An end that is not fixed starts just outside the sample (a little below its minimum, a "
    "little above its maximum). A Nelder&ndash;Mead search of the log-likelihood then adjusts the "
    "other free parameters and the free ends together; ends that would cut off sample values are "
    "penalised, so the fitted support holds the whole sample. An end that the search brings within a "
    "rounding error of the sample is put on the number just beyond the sample&rsquo;s smallest or largest "
    "value where that scores better, and the other parameters are searched again with it held.</p>";

// The triangular and Pert families, after the search of the mode and the free ends.
constexpr char ModeSearch[] =
    "<p>The search can stop at a local maximum of the mode. Before it, modes across the sample are "
    "screened: the start, the smallest and the largest value and the quantiles at 1/16, 3/16, "
    "&hellip;, 15/16, each held while the free ends are searched for it (on 150 evenly spaced order "
    "statistics of a larger sample without weights). After the search, the best mode for the ends it "
    "found takes the searched mode&rsquo;s place where that scores better, and the search runs again "
    "from there while that gains (three searches at most); the free ends are then searched again for the "
    "mode as it moved. Where the best screened mode scores better on the whole sample than this fit, the search "
    "runs again from it, and the better fit is kept. Where the fit&rsquo;s mode ends on the smallest or "
    "largest value with the end beside it, the best screened mode inside the sample starts one more "
    "search, kept where it scores better: such an edge can be a local maximum only.</p>"
    "<p>A mode that ends below the second smallest sample value is put exactly on the smallest value, "
    "and a free lower end with it; a free upper end is then found again for them by a one-dimensional "
    "search. The same holds at the largest value. The result is kept unless it scores worse.</p>";

// The probability-plot families (Weibull, log-logistic, Frechet) with the location held.
constexpr char NarrowPlot[] =
    "<p>With &gamma; fixed, a narrow sample, whose ln(x&minus;&gamma;) has a standard deviation below "
    "0.01 (values within about 1% of their distance from &gamma;, shapes above about 100), has its line "
    "taken on to the likelihood&rsquo;s maximum with &gamma; held: Newton steps on ln(x&minus;&gamma;), "
    "from the line&rsquo;s &alpha; and &beta;. The line alone can stand far from that maximum there. "
    "Neither the rule nor the fit depends on the data&rsquo;s units: a copy of the sample multiplied by "
    "any constant has the same &alpha; and &beta; multiplied by that constant.</p>";

// The Burr and Dagum families, whose estimation texts name the ridge and its limit family.
constexpr char OtherBasin[] =
    "<p>A search ends in one of the two basins, or on the ridge short of the limit; the other is "
    "tried as well, and the higher is kept: the limit distribution&rsquo;s own fit, with the location fixed "
    "or free as here, placed far out on the ridge (k = 10<sup>9</sup>), and a search started from the "
    "log-logistic fit (k = 1) with the same location. That search runs where the first ran out along "
    "the ridge (k above 1,000), where it stopped short of that but the limit&rsquo;s fit placed on the "
    "ridge already scores better than where it stopped (it was on its way out), where a free location "
    "ran more than 10 sample ranges below the smallest value (then from the log-logistic with the "
    "location at the limit&rsquo;s fitted one), and with a fixed location on every sample of 300 values "
    "or fewer and on every weighted sample. On a sample of more than 300 values without weights, each of these is first tried on "
    "300 evenly spaced order statistics (and above 40,000 values on 10,000) and made on the whole "
    "sample only where it wins there. This runs only where k, &alpha; and &beta; are free and no value "
    "lies on a fixed location.</p>";

// Entries are aggregates filled by position. A family with an AfterSearch text has to spell out
// Roles and OwnFreeLocation before it, as {} and false, and the two that set OwnFreeLocation end
// with {}, true. The order of the entries has no effect on the output, because main looks each
// family up by key and writes the pages in catalogue order. An entry whose key the catalogue lacks
// is never written, and of two entries with the same key only the later one is used.
const std::vector<TFamilyText> FamilyTexts = {
    {"exponential", "x &ge; &gamma;",
     "<p>f(x) = &lambda; e<sup>&minus;&lambda;(x&minus;&gamma;)</sup></p>"
     "<p>F(x) = 1 &minus; e<sup>&minus;&lambda;(x&minus;&gamma;)</sup></p>",
     "<p>With &gamma; fixed, &lambda; = 1/(mean &minus; &gamma;). With &gamma; free, &gamma; is placed just "
     "below the smallest value of the sample and &lambda; = 1/(mean &minus; &gamma;): both are the "
     "maximum-likelihood estimates.</p>"},
    {"gamma", "x &gt; &gamma;",
     "<p>f(x) = (x&minus;&gamma;)<sup>&alpha;&minus;1</sup> e<sup>&minus;(x&minus;&gamma;)/&beta;</sup> / "
     "(&beta;<sup>&alpha;</sup> &Gamma;(&alpha;))</p>"
     "<p>F(x) = P(&alpha;, (x&minus;&gamma;)/&beta;)</p>",
     "<p>Method of moments: &alpha; = mean&sup2;/variance, &beta; = variance/mean (about &gamma;).</p>",
     {}, false,
     "<p>On a sample skewed to the left (skewness 0 or below) the likelihood can rise towards the "
     "normal limit of the family, &alpha; growing without bound as &gamma; falls, while the search from "
     "the moment estimate stops at a lower maximum with &gamma; next to the smallest value. With &gamma;, "
     "&alpha; and &beta; free, a second search therefore starts out on that ridge, at &alpha; = 10,000 "
     "with the sample&rsquo;s mean and variance, and the better of the two is kept. The searches keep "
     "&alpha; at or below 10<sup>16</sup>, where the likelihood lies within about 10<sup>&minus;9</sup> "
     "of its normal limit.</p>"},
    {"lognormal", "x &gt; &gamma;",
     "<p>ln(x&minus;&gamma;) is normal with mean &mu; and standard deviation &sigma;.</p>"
     "<p>f(x) = exp(&minus;(ln(x&minus;&gamma;)&minus;&mu;)&sup2;/(2&sigma;&sup2;)) / ((x&minus;&gamma;) &sigma; "
     "&radic;(2&pi;))</p><p>F(x) = &Phi;((ln(x&minus;&gamma;)&minus;&mu;)/&sigma;)</p>",
     "<p>&mu; and &sigma; are the mean and the standard deviation of the logarithms of the values above "
     "&gamma; (the maximum-likelihood estimates; weights count where the sample has them).</p>"},
    {"normal", "all real x",
     "<p>f(x) = exp(&minus;(x&minus;&mu;)&sup2;/(2&sigma;&sup2;)) / (&sigma; &radic;(2&pi;))</p>"
     "<p>F(x) = &Phi;((x&minus;&mu;)/&sigma;)</p>",
     "<p>&mu; is the sample mean and &sigma; the sample standard deviation.</p>"},
    {"weibull", "x &ge; &gamma;",
     "<p>f(x) = (&alpha;/&beta;) z<sup>&alpha;&minus;1</sup> exp(&minus;z<sup>&alpha;</sup>), "
     "z = (x&minus;&gamma;)/&beta;</p><p>F(x) = 1 &minus; exp(&minus;z<sup>&alpha;</sup>)</p>",
     "<p>A least-squares line through the Weibull plot of the sample (ln x against "
     "ln(&minus;ln(1&minus;F)) at the empirical probabilities) gives &alpha; as its slope and &beta; from "
     "its intercept. For a weighted sample, "
     "a Nelder&ndash;Mead search of the log-likelihood, started from these values, gives the fit.</p>"},
    {"phased_bi-exp", "x &ge; &gamma;<sub>1</sub>",
     "<p>Two exponential phases: rate &lambda;<sub>1</sub> from &gamma;<sub>1</sub> up to the break point "
     "&gamma;<sub>2</sub>, rate &lambda;<sub>2</sub> beyond it. With &tau; = &gamma;<sub>2</sub> &minus; "
     "&gamma;<sub>1</sub>:</p>"
     "<p>F(x) = 1 &minus; e<sup>&minus;&lambda;<sub>1</sub>(x&minus;&gamma;<sub>1</sub>)</sup> for x &le; "
     "&gamma;<sub>2</sub></p>"
     "<p>F(x) = 1 &minus; e<sup>&minus;&lambda;<sub>1</sub>&tau; &minus; &lambda;<sub>2</sub>(x&minus;&gamma;<sub>2</sub>)</sup> "
     "for x &gt; &gamma;<sub>2</sub>; the density is the rate times the survival function of the phase.</p>",
     "<p>The program tries every sample value from the fourth on as the break point. For each it fits "
     "both phases at once by least squares on the exponential plot of the sample (x against "
     "&minus;ln(1&minus;F) at the empirical probabilities). It keeps the break point whose distribution "
     "function lies closest to the sample: the one with the smallest largest distance to the empirical "
     "probabilities. The search reports its progress and can be cancelled.</p>"
     "<p>An estimated location &gamma;<sub>1</sub> is the smallest value of the sample rounded down to a "
     "whole number, and the search runs on the sample measured from it.</p>"},
    {"phased_bi-weib", "x &ge; &gamma;<sub>1</sub>",
     "<p>Two Weibull phases, both measured from &gamma;<sub>1</sub>: shape &alpha;<sub>1</sub> and scale "
     "&beta;<sub>1</sub> up to the break point &gamma;<sub>2</sub>, shape &alpha;<sub>2</sub> and scale "
     "&beta;<sub>2</sub> beyond it. With z = (x&minus;&gamma;<sub>1</sub>)/&beta;:</p>"
     "<p>F(x) = 1 &minus; exp(&minus;z<sup>&alpha;</sup>) with the phase's &alpha; and &beta;</p>"
     "<p>The second scale follows from the other parameters, so that F is continuous at the break "
     "point; it may be left empty when the parameters are typed.</p>",
     "<p>The program tries every sample value from the fourth on as the break point. For each it fits a "
     "least-squares line to each phase of the Weibull plot (ln x against ln(&minus;ln(1&minus;F))), and "
     "it keeps the break point whose distribution function lies closest to the sample: the one with the "
     "smallest largest distance to the empirical probabilities. The search reports its progress and can "
     "be cancelled.</p>"
     "<p>An estimated location &gamma;<sub>1</sub> is the largest whole number below the smallest value "
     "of the sample (134 for a smallest value of 135 or of 134.6), and the search runs on the sample "
     "measured from it. It lies below every value because the first phase&rsquo;s density at "
     "&gamma;<sub>1</sub> is 0 or infinite unless &alpha;<sub>1</sub> = 1.</p>"},
    {"beta", "a &le; x &le; b",
     "<p>f(x) = (x&minus;a)<sup>&alpha;<sub>1</sub>&minus;1</sup> (b&minus;x)<sup>&alpha;<sub>2</sub>&minus;1</sup> "
     "/ (B(&alpha;<sub>1</sub>, &alpha;<sub>2</sub>) (b&minus;a)<sup>&alpha;<sub>1</sub>+&alpha;<sub>2</sub>&minus;1</sup>)</p>"
     "<p>F(x) = I<sub>z</sub>(&alpha;<sub>1</sub>, &alpha;<sub>2</sub>), z = (x&minus;a)/(b&minus;a)</p>",
     "<p>The method of moments on the sample scaled to [a, b] gives the starting shapes: with m the "
     "scaled mean and v the scaled variance, c = m(1&minus;m)/v &minus; 1, &alpha;<sub>1</sub> = m c, "
     "&alpha;<sub>2</sub> = (1&minus;m) c.</p>",
     {}, false,
     "<p>As b and &alpha;<sub>2</sub> grow together with (b&minus;a)/&alpha;<sub>2</sub> held, the beta "
     "distribution tends to the gamma distribution with shape &alpha;<sub>1</sub>, that scale and location "
     "a; mirrored, as a falls away and &alpha;<sub>1</sub> grows with it, to a gamma distribution of "
     "&minus;x. A search that runs out along such a ridge (the far end&rsquo;s shape above 1,000, the "
     "other not) crawls there: the gamma distribution&rsquo;s own fit, with its location free or fixed at "
     "the near end where that end is fixed, is placed on the ridge with the far shape at 10<sup>9</sup> "
     "and kept where it scores better. This runs only where both shapes and the far "
     "end are free. A shape next to a free end stays at or below 10<sup>9</sup>, where the beta "
     "distribution matches its gamma limit to every digit the likelihood carries.</p>"},
    {"uniform", "a &le; x &le; b",
     "<p>f(x) = 1/(b&minus;a)</p><p>F(x) = (x&minus;a)/(b&minus;a)</p>",
     "<p>Method of moments: the ends lie &radic;3 standard deviations either side of the mean. An end "
     "that falls inside the sample moves out to the sample's minimum or maximum, so that every value "
     "lies in the support.</p>"},
    {"chi-squared", "x &ge; &gamma;",
     "<p>f(x) = y<sup>&nu;/2&minus;1</sup> e<sup>&minus;y/2</sup> / (2<sup>&nu;/2</sup> &Gamma;(&nu;/2)), "
     "y = x&minus;&gamma;</p><p>F(x) = P(&nu;/2, y/2)</p>",
     "<p>With &gamma; fixed, &nu; is the whole part of the mean (about &gamma;). A mean below 1 leaves no "
     "whole &nu; by the mean; the likelihood&rsquo;s best whole &nu; is then 1 or 2, and the one with the "
     "higher log-likelihood is the fit (1 where neither can be scored). With &gamma; free, that estimate "
     "starts the search below, which treats &nu; as a real number, and the fit keeps its whole part.</p>"},
    {"rayleigh", "x &ge; &gamma;",
     "<p>f(x) = (y/&sigma;&sup2;) e<sup>&minus;y&sup2;/(2&sigma;&sup2;)</sup>, y = x&minus;&gamma;</p>"
     "<p>F(x) = 1 &minus; e<sup>&minus;y&sup2;/(2&sigma;&sup2;)</sup></p>",
     "<p>&sigma; = &radic;(2/&pi;) &middot; mean (about &gamma;).</p>"},
    {"student", "all real x",
     "<p>f(x) = (1 + x&sup2;/&nu;)<sup>&minus;(&nu;+1)/2</sup> / (&radic;&nu; B(&nu;/2, 1/2))</p>"
     "<p>The distribution is centred at 0 with no scale; F is computed from the incomplete beta "
     "function.</p>",
     "<p>The variance of the distribution is &nu;/(&nu;&minus;2); solved for &nu; with the sample "
     "variance v, &nu; is the whole part of 2v/(v&minus;1). A sample variance of 1 or less has no "
     "solution, and the fit fails.</p>"},
    {"gumbel_max", "all real x",
     "<p>f(x) = (1/&sigma;) exp(&minus;z &minus; e<sup>&minus;z</sup>), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>F(x) = exp(&minus;e<sup>&minus;z</sup>)</p>",
     "<p>Method of moments: &sigma; = &radic;(6&middot;variance)/&pi;, &mu; = mean &minus; 0.5772&hellip;&middot;&sigma; "
     "(Euler&rsquo;s constant).</p>"},
    {"gumbel_min", "all real x",
     "<p>f(x) = (1/&sigma;) exp(z &minus; e<sup>z</sup>), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>F(x) = 1 &minus; exp(&minus;e<sup>z</sup>)</p>",
     "<p>Method of moments: &sigma; = &radic;(6&middot;variance)/&pi;, &mu; = mean + 0.5772&hellip;&middot;&sigma; "
     "(Euler&rsquo;s constant).</p>"},
    {"laplace", "all real x",
     "<p>f(x) = (&lambda;/2) e<sup>&minus;&lambda;|x&minus;&mu;|</sup></p>"
     "<p>F(x) = &frac12; e<sup>&lambda;(x&minus;&mu;)</sup> for x &le; &mu;, 1 &minus; &frac12; "
     "e<sup>&minus;&lambda;(x&minus;&mu;)</sup> above</p>",
     "<p>Method of moments: &mu; is the sample mean, &lambda; = &radic;2 / standard deviation.</p>"},
    {"wakeby", "x &ge; &xi;; bounded above when &delta; &lt; 0",
     "<p>The Wakeby distribution is defined by its quantile function:</p>"
     "<p>x(F) = &xi; + (&alpha;/&beta;)(1 &minus; (1&minus;F)<sup>&beta;</sup>) &minus; (&gamma;/&delta;)(1 &minus; "
     "(1&minus;F)<sup>&minus;&delta;</sup>)</p>"
     "<p>F and f are found from it numerically. Special cases reduce to the exponential and the "
     "generalised Pareto distributions.</p>",
     "<p>The five parameters are fitted to the first five sample L-moments. When no Wakeby distribution "
     "matches them, the fit fails.</p>",
     {"Scale of the first term", "Shape of the first term", "Scale of the second term",
      "Shape of the second term (tail)", ""}},
    {"logistic", "all real x",
     "<p>f(x) = e<sup>&minus;z</sup> / (&sigma;(1+e<sup>&minus;z</sup>)&sup2;), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>F(x) = 1/(1+e<sup>&minus;z</sup>)</p>",
     "<p>Method of moments: &mu; is the sample mean, &sigma; = &radic;(3&middot;variance)/&pi;.</p>"},
    {"erlang", "x &ge; &gamma;",
     "<p>The gamma distribution with a whole shape m:</p>"
     "<p>f(x) = y<sup>m&minus;1</sup> e<sup>&minus;y/&beta;</sup> / (&beta;<sup>m</sup> (m&minus;1)!), "
     "y = x&minus;&gamma;</p><p>F(x) = P(m, y/&beta;)</p>",
     "<p>Method of moments: m = mean&sup2;/variance (kept whole), &beta; = variance/mean (about &gamma;). "
     "A coefficient of variation above 1 puts that m below 1, which no Erlang has; the fit is then the "
     "nearest member, the exponential (m = 1), with &beta; the mean (about &gamma;), its scale by "
     "likelihood and by the mean alike.</p>",
     {}, false,
     "<p>With &gamma; free, the search treats m as a real number. The whole part of its result and the "
     "whole numbers on either side of it (from 1 up; a whole part of 1 competes with 2 and 3) are then "
     "tried with &beta; and &gamma; as the search left them, and the one with the highest "
     "log-likelihood is the fit. Where that is m = 1, the exponential&rsquo;s likelihood rises with "
     "&gamma; up to the sample minimum, so &gamma; is put on the minimum and &beta; is the mean&rsquo;s "
     "distance from it.</p>"},
    {"inv_gaussian", "x &gt; &gamma;",
     "<p>f(x) = &radic;(&lambda;/(2&pi;y&sup3;)) exp(&minus;&lambda;(y&minus;&mu;)&sup2;/(2&mu;&sup2;y)), "
     "y = x&minus;&gamma;</p>"
     "<p>F(x) = &Phi;(&radic;(&lambda;/y)(y/&mu;&minus;1)) + e<sup>2&lambda;/&mu;</sup> "
     "&Phi;(&minus;&radic;(&lambda;/y)(y/&mu;+1))</p>",
     "<p>Method of moments: &mu; is the mean (about &gamma;), &lambda; = &mu;&sup3;/variance.</p>",
     {"Shape parameter", "Mean (about the location)", ""}},
    {"pareto", "x &ge; &beta;",
     "<p>f(x) = &alpha;&beta;<sup>&alpha;</sup>/x<sup>&alpha;+1</sup></p>"
     "<p>F(x) = 1 &minus; (&beta;/x)<sup>&alpha;</sup></p>",
     "<p>Maximum likelihood: &beta; is the smallest sample value, and &alpha; = n / &Sigma; ln(x<sub>i</sub>/&beta;) "
     "(with weights, the weighted mean of ln(x/&beta;) in the denominator instead).</p>"},
    {"triangular", "a &le; x &le; b",
     "<p>f(x) = 2(x&minus;a)/((b&minus;a)(m&minus;a)) for x &le; m, 2(b&minus;x)/((b&minus;a)(b&minus;m)) above</p>"
     "<p>F(x) = (x&minus;a)&sup2;/((b&minus;a)(m&minus;a)) for x &le; m, 1 &minus; (b&minus;x)&sup2;/((b&minus;a)(b&minus;m)) "
     "above</p>",
     "<p>The mode starts at 3&middot;mean &minus; a &minus; b (the mean of the distribution is "
     "(a+m+b)/3); where that lies outside the ends, at the best mode for the ends as they start. For "
     "given ends the likelihood is highest with the mode at a sample value (it has a local maximum at "
     "each), and the best of them is the best mode for those ends.</p>"},
    {"gen_pareto", "x &ge; &mu;; for k &lt; 0 also x &le; &mu; &minus; &sigma;/k",
     "<p>F(x) = 1 &minus; (1 + k(x&minus;&mu;)/&sigma;)<sup>&minus;1/k</sup></p>"
     "<p>f(x) = (1/&sigma;)(1 + k(x&minus;&mu;)/&sigma;)<sup>&minus;1/k&minus;1</sup></p>"
     "<p>k = 0 gives the exponential distribution with rate 1/&sigma;.</p>",
     "<p>The parameters are fitted to the first three sample L-moments. Where that fit leaves sample "
     "values outside its support, the maximum-likelihood fit takes its place. With &mu; at the sample "
     "minimum m, the best k and &sigma; for a ratio &theta; = k/&sigma; are k = mean ln(1 + &theta;(x&minus;m)) and "
     "&sigma; = k/&theta;, so the log-likelihood is a function of &theta; alone: a scan over &theta; places its "
     "maximum, and Newton steps on its slopes (Brent's search where they fail) finish it. Where that "
     "function has no maximum, a Nelder&ndash;Mead search of the log-likelihood starts from the L-moment "
     "fit with its ends moved just beyond the sample. For k &lt; &minus;1 the likelihood grows without bound "
     "as the upper end closes in on the sample maximum: the fit then puts the end on the number just above "
     "the maximum in the data&rsquo;s own digits, &mu; at the sample minimum and k at its best for that end "
     "(the mean of ln((end&minus;x)/(end&minus;m))), the last point the data resolve, unless the "
     "search ended higher.</p>"
     "<p>When the L-moments admit no fit, the location starts just below the sample minimum and the "
     "shape and scale come from the moments; a Nelder&ndash;Mead search of the log-likelihood then gives "
     "the fit.</p>"},
    {"gen_extreme", "1 + k(x&minus;&mu;)/&sigma; &gt; 0",
     "<p>F(x) = exp(&minus;(1 + k z)<sup>&minus;1/k</sup>), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>f(x) = (1/&sigma;)(1 + k z)<sup>&minus;1/k&minus;1</sup> exp(&minus;(1 + k z)<sup>&minus;1/k</sup>)</p>"
     "<p>k = 0 gives the Gumbel Max distribution; k &gt; 0 bounds the support below, k &lt; 0 above.</p>",
     "<p>The parameters are fitted to the first three sample L-moments. That fit does not look at the "
     "support and can leave sample values beyond its end (below it for k &gt; 0, above it for k &lt; 0). "
     "Where it does, the likelihood&rsquo;s maximum lies inside: &sigma; is widened so that the end lies "
     "just beyond the sample (by 1% of the sample&rsquo;s range), and a Nelder&ndash;Mead search of the "
     "log-likelihood over k, &sigma; and &mu;, started there, gives the fit; an end that would cut off "
     "sample values is penalised, so the fitted support holds the whole sample.</p>"},
    {"pert", "a &le; x &le; b",
     "<p>A beta distribution on [a, b] whose shapes follow from the mode m:</p>"
     "<p>&alpha;<sub>1</sub> = 1 + 4(m&minus;a)/(b&minus;a), &alpha;<sub>2</sub> = 1 + 4(b&minus;m)/(b&minus;a)</p>"
     "<p>f and F are those of the beta distribution with these shapes.</p>",
     "<p>The mode starts at (6&middot;mean &minus; a &minus; b)/4 (the mean of the distribution is "
     "(a+4m+b)/6); where that lies outside the ends, at the best mode for the ends as they start. For "
     "given ends the likelihood has one maximum in the mode, which a golden-section search finds: the "
     "best mode for those ends.</p>"},
    {"gen_logistic", "1 + k(x&minus;&mu;)/&sigma; &gt; 0",
     "<p>F(x) = 1/(1 + (1 + k z)<sup>&minus;1/k</sup>), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>k = 0 gives the logistic distribution.</p>",
     "<p>The parameters are fitted to the first three sample L-moments; a sample with almost no "
     "L-skewness gets the logistic distribution (k = 0).</p>"},
    {"err_function", "all real x",
     "<p>f(x) = (h/&radic;&pi;) e<sup>&minus;h&sup2;x&sup2;</sup></p><p>F(x) = &Phi;(&radic;2 h x)</p>"
     "<p>A normal distribution centred at 0 with standard deviation 1/(h&radic;2).</p>",
     "<p>h = 1/(&radic;2 &middot; standard deviation).</p>"},
    {"cauchy", "all real x",
     "<p>f(x) = 1/(&pi;&sigma;(1 + z&sup2;)), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>F(x) = &frac12; + arctan(z)/&pi;</p>",
     "<p>&mu; starts at the sample median and &sigma; at half the interquartile range; "
     "a Nelder&ndash;Mead search of the log-likelihood, started from these values, gives the fit.</p>"},
    {"power_func", "a &le; x &le; b",
     "<p>f(x) = &alpha;(x&minus;a)<sup>&alpha;&minus;1</sup>/(b&minus;a)<sup>&alpha;</sup></p>"
     "<p>F(x) = ((x&minus;a)/(b&minus;a))<sup>&alpha;</sup></p>",
     "<p>The mean of the distribution, a + (b&minus;a)&alpha;/(&alpha;+1), solved for &alpha; gives the start.</p>",
     {}, false,
     "<p>For the ends that the search found, the best &alpha; has a closed form, &alpha; = n / &Sigma; "
     "ln((b&minus;a)/(x<sub>i</sub>&minus;a)) (with weights, the total weight over the weighted sum); it "
     "takes the searched &alpha;&rsquo;s place where it scores better, as a search of &alpha; next to an "
     "end held against the sample stops within its accuracy. This runs only where &alpha; is free.</p>"},
    {"log-logistic", "x &ge; &gamma;",
     "<p>F(x) = 1/(1 + (&beta;/(x&minus;&gamma;))<sup>&alpha;</sup>)</p>"
     "<p>f(x) = (&alpha;/&beta;) z<sup>&alpha;&minus;1</sup>/(1 + z<sup>&alpha;</sup>)&sup2;, z = (x&minus;&gamma;)/&beta;</p>",
     "<p>A least-squares line through the log-logistic plot of the sample (ln x against the logit of the "
     "empirical probability) gives &alpha; as its slope and &beta; from its intercept.</p>"},
    {"johnson_sb", "&xi; &lt; x &lt; &xi; + &lambda;",
     "<p>&gamma; + &delta; ln((x&minus;&xi;)/(&xi;+&lambda;&minus;x)) is standard normal:</p>"
     "<p>F(x) = &Phi;(&gamma; + &delta; ln((x&minus;&xi;)/(&xi;+&lambda;&minus;x)))</p>",
     "<p>Method of moments: when the sample&rsquo;s skewness and kurtosis lie in the region of the SB "
     "family, Newton steps find &gamma; and &delta; whose distribution has the sample&rsquo;s skewness and "
     "kurtosis; &lambda; and &xi; then give it the sample&rsquo;s standard deviation and mean. "
     "Elsewhere the fit fails.</p>",
     {"Shape parameter (asymmetry)", "Shape parameter (tail weight)", "Width of the support", ""}},
    {"johnson_su", "all real x",
     "<p>&gamma; + &delta; asinh((x&minus;&xi;)/&lambda;) is standard normal:</p>"
     "<p>F(x) = &Phi;(&gamma; + &delta; asinh((x&minus;&xi;)/&lambda;))</p>",
     "<p>Method of moments: when the sample&rsquo;s skewness and kurtosis lie in the region of the SU "
     "family, an iteration finds &gamma; and &delta; with the sample&rsquo;s skewness and kurtosis; "
     "&lambda; and &xi; then give the distribution the sample&rsquo;s standard deviation and mean. "
     "Elsewhere the family is left not fitted.</p>",
     {"Shape parameter (asymmetry)", "Shape parameter (tail weight)", "", ""}},
    {"frechet", "x &gt; &gamma;",
     "<p>F(x) = exp(&minus;(&beta;/(x&minus;&gamma;))<sup>&alpha;</sup>)</p>"
     "<p>f(x) = (&alpha;/&beta;) (&beta;/(x&minus;&gamma;))<sup>&alpha;+1</sup> F(x)</p>",
     "<p>A least-squares line through the plot of ln x against ln(&minus;ln F) at the empirical "
     "probabilities gives &alpha; from its slope and &beta; from its intercept. With &gamma; free the "
     "search starts it 0.05 of the sample&rsquo;s range below the minimum. As &alpha; runs off with "
     "&beta;/&alpha; and &gamma; + &beta; held, the Frechet distribution tends to the Gumbel (largest "
     "values) distribution; where the search has run out along that ridge (&alpha; above 1,000), and "
     "on samples of at most 300 values wherever it ended, the Gumbel distribution&rsquo;s own "
     "maximum-likelihood fit is placed on the ridge at &alpha; = 10<sup>10</sup> and kept where it "
     "scores better.</p>"},
    {"poisson", "k = 0, 1, 2, &hellip;",
     "<p>P(X = k) = &lambda;<sup>k</sup> e<sup>&minus;&lambda;</sup>/k!</p>",
     "<p>&lambda; is the sample mean (the maximum-likelihood estimate). The sample must hold whole numbers "
     "from 0 up.</p>"},
    {"geometric", "k = 0, 1, 2, &hellip;",
     "<p>P(X = k) = p(1&minus;p)<sup>k</sup>, the number of failures before the first success</p>"
     "<p>F(k) = 1 &minus; (1&minus;p)<sup>k+1</sup></p>",
     "<p>p = 1/(mean + 1) (the maximum-likelihood estimate).</p>"},
    {"neg_binomial", "k = 0, 1, 2, &hellip;",
     "<p>P(X = k) = C(n+k&minus;1, k) p<sup>n</sup> (1&minus;p)<sup>k</sup>, the number of failures before "
     "the n-th success</p>",
     "<p>Method of moments: p = mean/variance and n = mean&middot;p/(1&minus;p), cut to a whole number. "
     "With n fixed, p = n/(mean + n).</p>"
     "<p>Where the variance exceeds the mean plus its square (counts of parasites or claims), the moments "
     "put n below 1, which no member has. The fit is then the best whole n from 1 up, each with its "
     "maximum-likelihood p = n/(n + mean): the highest log-likelihood over n (it rises to a single "
     "maximum there). A variance at or below the mean leaves no fit: the likelihood grows without end "
     "towards the Poisson distribution.</p>"},
    {"binomial", "k = 0, 1, &hellip;, n",
     "<p>P(X = k) = C(n, k) p<sup>k</sup> (1&minus;p)<sup>n&minus;k</sup></p>",
     "<p>Method of moments: p = 1 &minus; variance/mean and n = mean/p, cut to a whole number. With n fixed, "
     "p = mean/n. The fit fails when a sample value lies above n.</p>"
     "<p>With n free, the sampling variance often puts that n below the largest value, which no member "
     "with that n can give. The fit is then the best whole n from the largest value up, each with its "
     "maximum-likelihood p = mean/n: the highest log-likelihood over n (it rises to a single maximum "
     "there). Where the values&rsquo; mean square deviation (their variance with the number of values, "
     "not one less, as divisor; the variance itself for weighted counts) is at or above the mean, "
     "there is no fit: the likelihood grows without end towards the Poisson distribution.</p>"},
    {"d_uniform", "k = a, a+1, &hellip;, b",
     "<p>P(X = k) = 1/(b&minus;a+1)</p><p>F(k) = (k&minus;a+1)/(b&minus;a+1)</p>",
     "<p>Method of moments: with h = (&radic;(12&middot;variance + 1) &minus; 1)/2, a and b are mean &minus; h and "
     "mean + h rounded to whole numbers. Where the sample leaves [a, b] (a sample&rsquo;s variance often "
     "falls short of its ends&rsquo;), a and b are the smallest and largest values: the narrowest ends "
     "that hold the sample, which have the highest likelihood.</p>"},
    {"hypergeom", "max(0, n+m&minus;N) &le; k &le; min(n, m)",
     "<p>P(X = k) = C(m, k) C(N&minus;m, n&minus;k) / C(N, n): the number of tagged items in a sample of n "
     "drawn without replacement from N items of which m are tagged.</p>",
     "<p>The sample size n must be fixed, and one of m and N as well; the other follows from the mean: "
     "m = &lfloor;mean&middot;(N+1)/n&rfloor;, or N = &lfloor;(m+1)(n+1)/(mean+1)&rfloor; &minus; 1.</p>"},
    {"logarithmic", "k = 1, 2, 3, &hellip;",
     "<p>P(X = k) = &minus;&theta;<sup>k</sup> / (k ln(1&minus;&theta;))</p>",
     "<p>&theta; solves the equation of the mean, mean = &minus;&theta;/((1&minus;&theta;) ln(1&minus;&theta;)), by "
     "bisection.</p>"},
    {"bernoulli", "k = 0 or 1",
     "<p>P(X = 1) = p, P(X = 0) = 1&minus;p</p>",
     "<p>p is the sample mean; every value must be 0 or 1.</p>"},
    {"fatigue_life", "x &gt; &gamma;",
     "<p>F(x) = &Phi;((&radic;z &minus; 1/&radic;z)/&alpha;), z = (x&minus;&gamma;)/&beta;</p>"
     "<p>f(x) = (&radic;z + 1/&radic;z) &phi;((&radic;z &minus; 1/&radic;z)/&alpha;) / (2&alpha;(x&minus;&gamma;))</p>",
     "<p>With &gamma; fixed and y = x&minus;&gamma;, the best &alpha; for a scale &beta; is "
     "&alpha;&sup2; = mean(y)/&beta; + &beta;&middot;mean(1/y) &minus; 2, so the log-likelihood is a function of "
     "&beta; alone, with one maximum between the harmonic and the arithmetic mean of y: Brent's search in "
     "ln &beta; finds it, and that is the maximum-likelihood fit. (Where it fails, a Nelder&ndash;Mead "
     "search from the start below gives the fit.)</p>"
     "<p>The start of a search is taken from the positive values x of the sample as the search receives "
     "it: with &gamma; fixed the sample is measured from &gamma; first, with &gamma; free it is the sample "
     "moved so that the location&rsquo;s start lies at 0. &beta; is the ratio of the mean of "
     "&radic;x to the mean of 1/&radic;x, and &alpha; the root mean square of &radic;(x/&beta;) &minus; "
     "&radic;(&beta;/x).</p>"},
    {"f-dist", "x &ge; 0",
     "<p>f(x) = (&nu;<sub>1</sub>x)<sup>&nu;<sub>1</sub>/2</sup> &nu;<sub>2</sub><sup>&nu;<sub>2</sub>/2</sup> / "
     "(x (&nu;<sub>1</sub>x + &nu;<sub>2</sub>)<sup>(&nu;<sub>1</sub>+&nu;<sub>2</sub>)/2</sup> "
     "B(&nu;<sub>1</sub>/2, &nu;<sub>2</sub>/2))</p>"
     "<p>F is computed from the incomplete beta function.</p>",
     "<p>The F distribution has no estimator: it is never fitted to a sample, but it can be shown in the "
     "viewer and used for random numbers.</p>"},
    {"burr", "x &gt; &gamma;",
     "<p>F(x) = 1 &minus; (1 + z<sup>&alpha;</sup>)<sup>&minus;k</sup>, z = (x&minus;&gamma;)/&beta;</p>"
     "<p>f(x) = &alpha;k z<sup>&alpha;&minus;1</sup> / (&beta;(1 + z<sup>&alpha;</sup>)<sup>k+1</sup>)</p>",
     "<p>A Nelder&ndash;Mead search of the log-likelihood gives the fit. With &gamma; fixed it starts "
     "at the log-logistic (k = 1) matched to the mean m and variance v of ln(x&minus;&gamma;): "
     "&alpha; = &pi;/&radic;(3v), &beta; = e<sup>m</sup>. When values lie on a fixed location, k, &alpha; "
     "and &beta; start at 1, &alpha; stays at 1 and the search runs over k and &beta;. With &gamma; free, "
     "the search starts at k = &alpha; = &beta; = 1 with &gamma; at 0 on the sample moved down by 0.9 "
     "of its smallest value (1.1 where that is 0 or below); which basin it ends in can turn with the "
     "data&rsquo;s units. It is also made from the log-logistic matched so with &gamma; 0.01, 0.1 and "
     "100 sample ranges below the smallest value, and 10<sup>&minus;4</sup> ranges below it where that "
     "first search ran off towards k = 0 (k below 10<sup>&minus;3</sup>), held there first and then "
     "free (on more than 100 "
     "values without weights each first on 100 evenly spaced order statistics, and on the whole "
     "sample only where it beats the first search made there by more than 10<sup>&minus;6</sup>); "
     "of these the best fit by the log-likelihood with the distances from &gamma; taken exactly is "
     "kept. On a right-skewed sample (the median within 0.1 of the range from the smallest value) the "
     "location&rsquo;s profile is searched too: with &gamma; held 10<sup>&minus;6</sup>, "
     "10<sup>&minus;5.5</sup>, &hellip;, 1 ranges below the smallest value, k, &alpha; and &beta; are "
     "searched from the log-logistic (on 100 order statistics of a larger sample), and all four from "
     "the profile&rsquo;s two best peaks (on the whole sample once for peaks whose searches on the "
     "order statistics end at the same figure). Above 40,000 values each of these starts is "
     "searched on the whole sample only where its search of 10,000 evenly spaced order statistics "
     "ends better there than the best fit&rsquo;s own. Those starts move with the "
     "data, so the same maximum is found in any units.</p>"
     "<p>Besides a maximum inside, the likelihood can rise along a ridge on which k grows without bound "
     "with &beta;&middot;k<sup>&minus;1/&alpha;</sup> held, towards the Weibull distribution with shape "
     "&alpha;, that scale and the same location. With &gamma; free, &alpha; and &beta; can also grow "
     "together without bound while &gamma; falls, towards the distribution whose survival function is "
     "(1 + e<sup>(x&minus;m)/s</sup>)<sup>&minus;k</sup>.</p>"
     "<p>As k falls towards 0 with &alpha;k = c held and &beta; just below the smallest distance "
     "x&minus;&gamma; = d, the family tends to the Pareto distribution with shape c above d. With "
     "&gamma; fixed and k, &alpha; and &beta; free, the Pareto&rsquo;s own maximum-likelihood fit, "
     "c = n / &sum; ln((x&minus;&gamma;)/d) (with weights, the total weight over the weighted sum), is "
     "placed far out on that ridge (k = 10<sup>&minus;12</sup>) and kept where it scores better.</p>"},
    {"dagum", "x &gt; &gamma;",
     "<p>F(x) = (1 + z<sup>&minus;&alpha;</sup>)<sup>&minus;k</sup>, z = (x&minus;&gamma;)/&beta;</p>"
     "<p>f(x) = &alpha;k z<sup>&alpha;k&minus;1</sup> / (&beta;(1 + z<sup>&alpha;</sup>)<sup>k+1</sup>)</p>",
     "<p>k and &alpha; start at 1 and &beta; at the sample&rsquo;s median above &gamma;, the median of "
     "that start; a Nelder&ndash;Mead search of the log-likelihood gives the fit. "
     "When values lie on a fixed location, k follows &alpha; (&alpha;k = 1) and the search runs over "
     "&alpha; and &beta;.</p>"
     "<p>Besides a maximum inside, the likelihood can rise along a ridge on which k grows without bound "
     "with &beta;&middot;k<sup>1/&alpha;</sup> held, towards the Frechet distribution with shape "
     "&alpha;, that scale and the same location. With &gamma; free, &alpha; and &beta; can also grow "
     "together without bound while &gamma; falls, towards a generalized logistic with shape k. A "
     "search that ran out along either ridge (k or &alpha; above 1,000) is made again from its start "
     "with the location held first, and the better fit is kept.</p>"
     "<p>As k falls towards 0 with &alpha;k held and &beta; just above the largest value, the family "
     "tends to the power function on (&gamma;, &gamma; + &beta;]. Where k, &alpha; and &beta; are free, "
     "the power function&rsquo;s own maximum-likelihood fit (its upper end on the largest value) is "
     "placed far out on that ridge (k = 10<sup>&minus;12</sup>) and kept where it scores better. With "
     "the location free as well, the power function&rsquo;s best location is found too (its exponent "
     "has a closed form for each location); where that fit, with an exponent above 1, scores better "
     "than the search&rsquo;s, it is placed on the ridge, and a search from a point moved into the "
     "basin beside it (k = 0.3 with &alpha;k held) is kept where it scores better still.</p>"
     "<p>As &gamma; falls further with &alpha;k/&beta; held, the power function tends to the exponential "
     "mirrored at the largest value m, f(x) = e<sup>&minus;(m&minus;x)/&theta;</sup>/&theta;, the end of "
     "the ridge on which &alpha; and &beta; grow. Where a search with &gamma; free ran out along that ridge "
     "(&alpha; above 1,000, &gamma; more than 100 sample ranges below the smallest value), the power "
     "function is fitted at locations farther out, each with its upper end on the nearest number above "
     "the largest value, and the best of them is placed on the ridge and kept where its log-likelihood "
     "is higher. With &alpha; above 1,000 the log-likelihood takes the distances from &gamma; "
     "exactly.</p>"},
    {"error", "all real x",
     "<p>f(x) = k c exp(&minus;(c|z|)<sup>k</sup>) / (2&Gamma;(1/k)&sigma;), z = (x&minus;&mu;)/&sigma;, "
     "c = &radic;(&Gamma;(3/k)/&Gamma;(1/k))</p>"
     "<p>&sigma; is the standard deviation; k = 2 gives the normal distribution, k = 1 the Laplace "
     "distribution.</p>",
     "<p>&mu; is the sample mean and &sigma; the sample standard deviation; k is found by bisection so "
     "that the distribution&rsquo;s kurtosis equals the sample&rsquo;s.</p>"},
    {"gen_gamma", "x &gt; &gamma;",
     "<p>z<sup>k</sup> follows a gamma distribution with shape &alpha;, z = (x&minus;&gamma;)/&beta;:</p>"
     "<p>f(x) = |k| z<sup>k&alpha;&minus;1</sup> exp(&minus;z<sup>k</sup>) / (&beta; &Gamma;(&alpha;))</p>"
     "<p>F(x) = P(&alpha;, z<sup>k</sup>)</p>",
     "<p>With &gamma; fixed, k starts at 1 and &alpha; and &beta; at their gamma moment estimates, and a "
     "Nelder&ndash;Mead search of the log-likelihood over k and &alpha; gives the fit, with &beta; kept at its "
     "moment estimate. When values lie on the fixed location, &alpha; follows k (k&alpha; = 1) and the "
     "search runs over k.</p>"
     "<p>With &gamma; free, the search runs in coordinates that pass smoothly through the lognormal limit "
     "(k &rarr; 0, &alpha; &rarr; &infin;), where the family's own parameters would crawl: the mean and "
     "spread of ln(x&minus;&gamma;), a power q = 1/&radic;&alpha; and &gamma;. Nelder&ndash;Mead searches of the "
     "log-likelihood start from the gamma moment estimate (k = 1) and from a Weibull (&alpha; = 1) matched to "
     "the moments of ln(x&minus;&gamma;); where one ends with &gamma; against the sample minimum, a third "
     "holds &gamma; just below it. The highest end is the fit. Above 40,000 values the searches run on "
     "10,000 evenly spaced order statistics and finish on the whole sample.</p>",
     {}, true},
    {"hypersecant", "all real x",
     "<p>f(x) = sech(&pi;z/2) / (2&sigma;), z = (x&minus;&mu;)/&sigma;</p>"
     "<p>F(x) = (2/&pi;) arctan(e<sup>&pi;z/2</sup>)</p>",
     "<p>&mu; is the sample mean and &sigma; the sample standard deviation.</p>"},
    {"kumaraswamy", "a &le; x &le; b",
     "<p>F(x) = 1 &minus; (1 &minus; z<sup>&alpha;<sub>1</sub></sup>)<sup>&alpha;<sub>2</sub></sup>, "
     "z = (x&minus;a)/(b&minus;a)</p>"
     "<p>f(x) = &alpha;<sub>1</sub>&alpha;<sub>2</sub> z<sup>&alpha;<sub>1</sub>&minus;1</sup> (1 &minus; "
     "z<sup>&alpha;<sub>1</sub></sup>)<sup>&alpha;<sub>2</sub>&minus;1</sup> / (b&minus;a)</p>",
     "<p>Both shapes start at 1. The search runs from free ends 10<sup>&minus;13</sup> of the sample&rsquo;s "
     "range outside it (at a sample extreme of exactly 0, 10<sup>&minus;14</sup>). Where it ends with "
     "&alpha;<sub>1</sub> above 100, having run out along the ridge on which &alpha;<sub>1</sub> grows as a "
     "runs off below the sample, it runs again from free ends 10<sup>&minus;2</sup> of the range outside it, "
     "and the better of the two is the fit. A large sample is searched in two passes (below).</p>",
     {}, false,
     "<p>As b and &alpha;<sub>2</sub> grow together with "
     "(b&minus;a)&middot;&alpha;<sub>2</sub><sup>&minus;1/&alpha;<sub>1</sub></sup> held, the Kumaraswamy "
     "distribution tends to the Weibull distribution with shape &alpha;<sub>1</sub>, "
     "that scale and location a. Where the search has run out along that ridge (&alpha;<sub>2</sub> above "
     "1,000), the Weibull distribution&rsquo;s own fit, with its location free or fixed at a where a is "
     "fixed, is placed far out on the ridge (&alpha;<sub>2</sub> between 10<sup>9</sup> and 10<sup>16</sup>, "
     "as far as it takes to fall short of the Weibull&rsquo;s log-likelihood by less than 10<sup>&minus;15</sup> "
     "per value) and kept where it "
     "scores better. On a sample of 5,000 values or more without weights, the search first runs on "
     "1,000 evenly spaced order statistics from free ends 10<sup>&minus;13</sup> of the range outside them, "
     "and where it does not run out along the ridge there (&alpha;<sub>2</sub> up to 1,000), from free ends "
     "10<sup>&minus;2</sup> of the range outside them too, the better of the two being kept. "
     "Where that search has run out along the ridge and every finite &alpha;<sub>2</sub> near the limit "
     "scores lower, that point of the ridge is the fit where it scores better than the end of that search, "
     "without a search of the whole sample. Otherwise the search of the whole sample starts where the "
     "search on the order statistics ended, or, where that one ran out along the ridge, from the ends as "
     "on a smaller sample. This runs only where both shapes and b are free.</p>"
     "<p>As &alpha;<sub>1</sub> grows and a runs off below the sample with s = (b&minus;a)/&alpha;<sub>1</sub> "
     "held, z<sup>&alpha;<sub>1</sub></sup> tends to e<sup>&minus;(b&minus;x)/s</sup>: b&minus;x has the "
     "distribution function (1 &minus; e<sup>&minus;w/s</sup>)<sup>&alpha;<sub>2</sub></sup> in the limit. "
     "Where the search has run out along that ridge (&alpha;<sub>1</sub> above 100), the limit&rsquo;s own fit "
     "(&alpha;<sub>2</sub> in closed form for each b and s; s searched for each b, and b beside the sample "
     "maximum or above it, or fixed; above 40,000 values b is chosen on 10,000 evenly spaced order "
     "statistics) is placed far out on the ridge (&alpha;<sub>1</sub> between 10<sup>9</sup> "
     "and 10<sup>16</sup>, as far as it takes to fall short of the limit&rsquo;s log-likelihood by less than "
     "10<sup>&minus;15</sup> per value, a = b &minus; &alpha;<sub>1</sub>s) and kept where it scores better. "
     "This runs only where both shapes and a are free.</p>"},
    {"levy", "x &gt; &gamma;",
     "<p>f(x) = &radic;(&sigma;/(2&pi;)) e<sup>&minus;&sigma;/(2y)</sup> / y<sup>3/2</sup>, y = x&minus;&gamma;</p>"
     "<p>F(x) = 2(1 &minus; &Phi;(&radic;(&sigma;/y)))</p>",
     "<p>With &gamma; fixed, &sigma; = n / &Sigma; 1/(x&minus;&gamma;), the maximum-likelihood estimate.</p>"
     "<p>With &gamma; free, the best &sigma; for each &gamma; is that estimate, so the log-likelihood is a "
     "function of &gamma; alone, which falls both as &gamma; closes in on the sample minimum and as it runs "
     "off: a scan over ln(m &minus; &gamma;) (m the sample minimum) and Brent's search find its maximum. Where "
     "that fails, a Nelder&ndash;Mead search of the log-likelihood from &sigma; = 1 gives the fit.</p>",
     {}, true},
    {"log-gamma", "x &ge; 1",
     "<p>ln x follows a gamma distribution with shape &alpha; and scale &beta;:</p>"
     "<p>f(x) = (ln x)<sup>&alpha;&minus;1</sup> x<sup>&minus;1&minus;1/&beta;</sup> / (&beta;<sup>&alpha;</sup>&Gamma;(&alpha;))</p>"
     "<p>F(x) = P(&alpha;, ln(x)/&beta;)</p>",
     "<p>Method of moments on the logarithms of the values: &alpha; = mean&sup2;/variance, &beta; = "
     "variance/mean. A value at 1 has a positive density only for &alpha; up to 1 (for &alpha; above 1 "
     "the density there is 0): where the sample holds a 1 and the moments give &alpha; above 1, the fit "
     "is &alpha; = 1 (ln x exponential) with &beta; the mean of ln x. Values below 1 lie outside every "
     "member, and the fit fails.</p>",
     {"Shape parameter", "Scale parameter"}},
    {"log-pearson3", "x &gt; e<sup>&gamma;</sup> when &beta; &gt; 0, 0 &lt; x &lt; e<sup>&gamma;</sup> when &beta; &lt; 0",
     "<p>(ln x &minus; &gamma;)/&beta; follows a gamma distribution with shape &alpha; (a Pearson type III "
     "distribution of the logarithms).</p>"
     "<p>f(x) = |(ln x &minus; &gamma;)/&beta;|<sup>&alpha;&minus;1</sup> e<sup>&minus;(ln x &minus; &gamma;)/&beta;</sup> / "
     "(x |&beta;| &Gamma;(&alpha;))</p>",
     "<p>Method of moments on the logarithms of the values, with m, s&sup2; and g their mean, variance "
     "and skewness: &alpha; = 4/g&sup2;, &beta; = s/&radic;&alpha; with the sign of g, &gamma; = m &minus; "
     "&alpha;&beta;. A sample with a value of 0 or less, or with no skewness in its logarithms, cannot "
     "be fitted.</p>",
     {"Shape parameter", "Scale parameter (its sign gives the direction of the tail)",
      "Location parameter (of the logarithms)"}},
    {"nakagami", "x &ge; 0",
     "<p>f(x) = 2 m<sup>m</sup> x<sup>2m&minus;1</sup> e<sup>&minus;m x&sup2;/&Omega;</sup> / (&Gamma;(m) &Omega;<sup>m</sup>)</p>"
     "<p>F(x) = P(m, m x&sup2;/&Omega;); x&sup2; follows a gamma distribution with shape m and mean &Omega;.</p>",
     "<p>Method of moments on the squares of the values: &Omega; is their mean and m = &Omega;&sup2;/their "
     "variance. Where that m falls below 1/2, the smallest shape (squares more spread than a "
     "half-normal&rsquo;s: heavy right tails), or a value lies at 0, where only m = 1/2 has a positive "
     "density, m is 1/2 (the half-normal distribution) with the same &Omega;. Negative values cannot be "
     "fitted.</p>",
     {"Shape parameter", "Spread (the mean of x&sup2;)"}},
    {"pareto2", "x &ge; 0",
     "<p>F(x) = 1 &minus; (1 + x/&beta;)<sup>&minus;&alpha;</sup></p>"
     "<p>f(x) = (&alpha;/&beta;)(1 + x/&beta;)<sup>&minus;&alpha;&minus;1</sup></p>",
     "<p>With r = variance/mean&sup2; above 1 the start is &alpha; = 2r/(r&minus;1), &beta; = (&alpha;&minus;1)&middot;mean "
     "(the method of moments), otherwise &alpha; = &beta; = 1; "
     "a Nelder&ndash;Mead search of the log-likelihood, started from these values, gives the fit.</p>"},
    {"pearson5", "x &gt; &gamma;",
     "<p>1/(x&minus;&gamma;) follows a gamma distribution (an inverse gamma distribution):</p>"
     "<p>f(x) = &beta;<sup>&alpha;</sup> y<sup>&minus;&alpha;&minus;1</sup> e<sup>&minus;&beta;/y</sup> / &Gamma;(&alpha;), y = x&minus;&gamma;</p>"
     "<p>F(x) = Q(&alpha;, &beta;/y), the regularised upper incomplete gamma function</p>",
     "<p>With &gamma; fixed and y = x&minus;&gamma;, 1/y is fitted as a gamma sample: the best &beta; for a "
     "shape &alpha; is &alpha;/mean(1/y), and the best &alpha; is the root of ln &alpha; &minus; &psi;(&alpha;) = "
     "ln mean(1/y) + mean(ln y) (&psi; the digamma function), found by a scan and a search in ln &alpha; and "
     "finished with secant steps: the maximum-likelihood fit.</p>"
     "<p>The start of a search comes from the moments, &alpha; = mean&sup2;/variance + 2 and "
     "&beta; = mean&middot;(&alpha;&minus;1).</p>"},
    {"pearson6", "x &gt; &gamma;",
     "<p>f(x) = z<sup>&alpha;<sub>1</sub>&minus;1</sup> / (&beta; B(&alpha;<sub>1</sub>, &alpha;<sub>2</sub>) "
     "(1+z)<sup>&alpha;<sub>1</sub>+&alpha;<sub>2</sub></sup>), z = (x&minus;&gamma;)/&beta;</p>"
     "<p>F(x) = I<sub>z/(1+z)</sub>(&alpha;<sub>1</sub>, &alpha;<sub>2</sub>)</p>",
     "<p>&alpha;<sub>1</sub> and &alpha;<sub>2</sub> start at 1, where the median lies at the scale: with the "
     "location fixed, &beta; starts at the median&rsquo;s distance from the location; with it free, at 1 "
     "brought within a factor of 8 of that distance, so that a copy of the sample in other units starts "
     "on its own scale. A Nelder&ndash;Mead search of the log-likelihood gives the fit.</p>"
     "<p>With the location fixed, three searches can run. The first searches &alpha;<sub>1</sub>, "
     "&alpha;<sub>2</sub> and &beta; together, by their logarithms; where one of them ends more than a "
     "millionfold from its start, a search by their values from the same start checks it, and the better "
     "end is kept. With one shape at 100 or below where the first search ended, that check gets a quarter "
     "of its iterations first and the rest only where it already ends higher. Where the first search ends "
     "with both shapes above 100, where the "
     "likelihood is nearly flat along the ridge on which they grow together, a second one starts afresh "
     "from where it stopped. The third is the gamma limit below, tried after every such fit. When values "
     "lie on the fixed location, only the first runs, over &alpha;<sub>2</sub> and &beta; with "
     "&alpha;<sub>1</sub> held at 1. With the location free, the search of all four parameters is "
     "followed by the gamma limit where the search did not reach it (below).</p>"
     "<p>As &alpha;<sub>2</sub> and &beta; grow together with &beta;/&alpha;<sub>2</sub> held, the family tends "
     "to the gamma distribution with shape &alpha;<sub>1</sub>, that scale and the same location, and a search "
     "along that ridge crawls. With the other parameters free, the gamma&rsquo;s own maximum-likelihood fit "
     "(with the location where it is fixed) is therefore placed far out on the ridge (&alpha;<sub>2</sub> = "
     "10<sup>9</sup> times the larger of 1 and the gamma&rsquo;s shape) and kept where it scores better. "
     "With a free location this runs wherever the search did not reach the gamma&rsquo;s neighbourhood "
     "itself (&alpha;<sub>2</sub> at least 10<sup>6</sup> &alpha;<sub>1</sub> with &alpha;<sub>1</sub> at "
     "least 1), and only with a gamma shape of at least 1; where the search ended with &alpha;<sub>1</sub> "
     "below 1 (against the sample minimum, where the likelihood has no bound but a represented point can "
     "score below the gamma), the gamma is kept only where it gains more than 10<sup>&minus;6</sup> of the "
     "value.</p>"},
    {"reciprocal", "0 &lt; a &le; x &le; b",
     "<p>f(x) = 1/(x ln(b/a))</p><p>F(x) = ln(x/a)/ln(b/a)</p>",
     "<p>A free lower end starts just below the sample minimum (never at or below 0), a free upper end "
     "just above the maximum.</p>"},
    {"rice", "x &ge; 0",
     "<p>f(x) = (x/&sigma;&sup2;) exp(&minus;(x&sup2;+&nu;&sup2;)/(2&sigma;&sup2;)) I<sub>0</sub>(x&nu;/&sigma;&sup2;), "
     "with I<sub>0</sub> the modified Bessel function of order 0: the distance from the origin of a point "
     "whose two coordinates are normal with standard deviation &sigma;, centred at distance &nu;.</p>",
     "<p>&nu; starts at the sample mean and &sigma; at &radic;(2/&pi;)&middot;&nu;; "
     "a Nelder&ndash;Mead search of the log-likelihood, started from these values, gives the fit.</p>",
     {"Distance of the centre from the origin", "Scale parameter"}},
};

// Heading of a catalogue group, used both for the section titles of the index and for the "listed
// under" note on each family page. A group number outside the six cases gives an empty string,
// which leaves that note without a group name instead of stopping the build.
const char* GroupName(int group)
{
    // The cases only map group numbers to names; the order in which the groups appear on the index
    // is set by the list in FamilyIndex, not here.
    switch (group) {
    case dgBounded: return "Continuous, bounded";
    case dgUnbounded: return "Continuous, unbounded";
    case dgNonNegative: return "Continuous, bounded below";
    case dgAdvanced: return "Continuous, advanced";
    case dgDiscreteBounded: return "Discrete, bounded";
    case dgDiscreteLowerBounded: return "Discrete, bounded below";
    default: return "";
    }
}

// Formats a default value with at most six significant digits. printf's %g picks the shorter of
// the fixed and exponent forms and drops trailing zeros: 2.5 gives "2.5", 100 gives "100",
// 0.5772156649 gives "0.577216" and 1e9 gives "1e+09".
std::string Number(double value)
{
    // Thirty-two bytes hold any %.6g form of a double. Its longest, such as "-1.23457e+308", takes
    // 13 characters plus the terminator.
    char text[32];
    // snprintf never writes past the buffer and always terminates it, so the conversion to
    // std::string on return reads a complete C string.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Opening of every generated page up to the start of the body. The title goes into the title
// element, and style is the stylesheet link relative to the page. Both are pasted in unescaped, so
// they must already be valid HTML text.
std::string Head(const std::string& title, const std::string& style)
{
    // FamilyPage and FamilyIndex both pass "../../style.css", which resolves two folders above the
    // folder the pages are written to. The links they write further on use the same relative
    // layout.
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
           "</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"" + style + "\">\n</head>\n<body>\n";
}

// Names the special functions that the formulas use.
std::string Notation(const std::string& functions)
{
    // Names are listed in the order of the checks below, not in the order the formulas use them.
    std::vector<std::string> names;
    // find is case-sensitive, so "&Phi;" and "&phi;" are told apart: the standard normal
    // distribution function and its density each get their own entry. Fatigue life, for example,
    // uses both.
    if (functions.find("&Phi;") != std::string::npos)
        names.push_back("&Phi; the standard normal distribution function");
    if (functions.find("&phi;") != std::string::npos)
        names.push_back("&phi; the standard normal density");
    // The gamma and beta functions are matched together with their opening parenthesis, so a
    // &Gamma; or a B that is not followed by "(" does not count as a use of them.
    if (functions.find("&Gamma;(") != std::string::npos)
        names.push_back("&Gamma; the gamma function");
    if (functions.find("B(") != std::string::npos)
        names.push_back("B the beta function");
    // The leading "= " limits this check to the regularised gamma written as the value of F, as in
    // "F(x) = P(&alpha;, ...)". Without it, the "P(X = k)" that opens the discrete families'
    // probability functions would add the incomplete gamma function to those pages.
    if (functions.find("= P(") != std::string::npos)
        names.push_back("P the regularised lower incomplete gamma function");
    if (functions.find("I<sub>") != std::string::npos)
        names.push_back("I the regularised incomplete beta function");
    // A family whose formulas use none of these functions gets no note at all, rather than an
    // empty "Notation:" paragraph.
    if (names.empty())
        return {};
    // The note uses the "note" class, the same one as the kind-and-group line under each page
    // heading.
    std::string note = "<p class=\"note\">Notation: ";
    // Joins the names as an English list. The first name stands alone, the last is preceded by "
    // and ", and any others by ", ". For the gamma family both "&Gamma;(" and "= P(" match, so the
    // note reads "Notation: &Gamma; the gamma function and P the regularised lower incomplete
    // gamma function."
    for (std::size_t i = 0; i < names.size(); ++i)
        note += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return note + ".</p>\n";
}

// Selects the families that take the shared FreeLocation and HeldLocation paragraphs: those in the
// bounded-below continuous group whose support is lower-bounded. The exponential family is left
// out by its help key, because its own estimation text already says how its location is placed
// with &gamma; free.
bool IsLowerBoundedWithLocation(const TDistProxy& dist, int id)
{
    // DistInfoTable is indexed by id directly, so id has to be a catalogue id; FamilyPage only
    // ever receives the ids 1 through DistCount that main loops over. The group is checked first,
    // so the support is only asked of families in that group.
    return DistInfoTable[id].Group == dgNonNegative && dist.GetSupport() == dsLowerBounded &&
           std::string(DistInfoTable[id].HelpKey) != "exponential";
}

// Compares the key exactly, case included, with each listed name in turn. A name misspelled in one
// of the lists below never matches, and that family's page then lacks the paragraph without any
// error.
bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys)
{
    // std::string's comparison with a C string compares the characters themselves, not pointers,
    // so the listed literals need not be the same objects as the keys in FamilyTexts.
    for (const char* listed : keys)
        if (key == listed)
            return true;
    return false;
}

// Families whose page gets the FreeEnds paragraph on the search of unfixed ends. Only the key
// decides this, not the catalogue's support kind, so a new bounded family takes the paragraph only
// once its key is added here.
bool HasFreeEnds(const std::string& key)
{
    return IsOneOf(key, {"beta", "kumaraswamy", "power_func", "reciprocal", "triangular", "pert"});
}

// Families whose estimation starts from a least-squares line on a probability plot. They get the
// NarrowPlot paragraph, which is written straight after their Estimation text and before any
// paragraph on the location.
bool FitsAPlotLine(const std::string& key)
{
    return IsOneOf(key, {"weibull", "log-logistic", "frechet"});
}

// The two families fitted by a mode between two ends. Both keys are also in HasFreeEnds, so their
// ModeSearch paragraph always follows FreeEnds, to whose search of the ends it refers.
bool FitsModeAndEnds(const std::string& key)
{
    return IsOneOf(key, {"triangular", "pert"});
}

// Families whose description of the search is continued by OtherBasin. It comes after the family's
// own AfterSearch text and relies on their Estimation texts having named the ridge and its limit
// family.
bool HasTwoBasins(const std::string& key)
{
    return IsOneOf(key, {"burr", "dagum"});
}

// Decides whether HeldLocation applies. It returns false at the first parameter whose descriptor
// has any value type other than pvReal, so a single whole-number parameter keeps the paragraph off
// the whole family's page.
bool AllParamsReal(const TDistProxy& dist)
{
    // Walks the proxy's own parameter list, so the count and the descriptors are those of the
    // family whose page is being built.
    for (int i = 0; i < dist.GetParamCount(); ++i)
        if (dist.Distribution().Params[i].Def->ValueType != pvReal)
            return false;
    return true;
}

// Builds one family's page in a fixed order: heading, parameter table, support, functions with
// their notation, estimation with its shared paragraphs, what can be fixed, and links. It throws
// std::runtime_error when the roles disagree with the parameter count or a parameter has no
// meaning. The page is built whole before main opens its file, so such a throw leaves no partial
// file.
std::string FamilyPage(int id, const TFamilyText& text)
{
    // The proxy stands for catalogue entry id; every parameter symbol, value type and default
    // shown below is read through it.
    TDistProxy dist(id);
    // The Default column reads GetParam for each parameter, so the defaults have to be in place
    // before the table is written.
    dist.Distribution().SetDefaults();
    // The display name is used in the title, the heading and every error message thrown here, so a
    // failure names its family.
    const std::string name = DistInfoTable[id].DisplayName;
    // Picks the words that differ between discrete and continuous families: the kind in the note
    // under the heading, and the title of the functions section.
    const bool discrete = dist.GetDistType() == dtDiscrete;
    std::ostringstream page;
    // The title adds " distribution" to the display name, as the h1 below does.
    page << Head(name + " distribution", "../../style.css");
    page << "<p class=\"nav\"><a href=\"../../index.html\">Contents</a> &middot; <a href=\"index.html\">All "
            "distributions</a></p>\n";
    page << "<h1>" << name << " distribution</h1>\n";
    // The note names the group the family is listed under on the index and the short code used in
    // formulas and distribution texts. A group unknown to GroupName leaves its name blank here.
    page << "<p class=\"note\">" << (discrete ? "Discrete" : "Continuous") << " &middot; listed under "
         << GroupName(DistInfoTable[id].Group) << " &middot; short name in formulas and distribution texts: <code>"
         << DistInfoTable[id].ShortCode << "</code></p>\n";

    // The header fixes four columns, and each row written below has exactly four cells in the same
    // order: symbol, meaning, value type, default.
    page << "<h2>Parameters</h2>\n<table>\n<tr><th>Symbol</th><th>Meaning</th><th>Value</th><th>Default</th></tr>\n";
    // Roles are checked against the parameter count before any row is written. The inverse
    // Gaussian text, for example, gives three roles, so its family must have exactly three
    // parameters; if the catalogue gave it a fourth, the build would stop here instead of showing
    // a wrong meaning in a row.
    if (!text.Roles.empty() && static_cast<int>(text.Roles.size()) != dist.GetParamCount())
        throw std::runtime_error("the roles of " + name + " do not match its parameters");
    for (int i = 0; i < dist.GetParamCount(); ++i) {
        // The descriptor supplies the value type and, wherever Roles gives no text, the meaning.
        const TDistParamDef& def = *dist.Distribution().Params[i].Def;
        // With Roles empty the index check yields an empty role for every parameter, so each
        // meaning comes from ParamKindText of its descriptor. An empty entry inside Roles does the
        // same for its own parameter only.
        std::string role = i < static_cast<int>(text.Roles.size()) ? text.Roles[i] : "";
        if (role.empty())
            role = ParamKindText(def.Meaning);
        // Neither source may leave a meaning blank: a parameter with no role and an empty
        // descriptor text stops the build, with its index and the family's name in the message.
        if (role.empty())
            throw std::runtime_error("parameter " + std::to_string(i) + " of " + name + " has no meaning");
        // Only pvInteger reads as "whole number"; every other value type is shown as "real
        // number". Defaults go through Number, so 10 appears as "10" and 1e9 as "1e+09".
        page << "<tr><td>" << dist.GetParamNameHtml(i, true) << "</td><td>" << role << "</td><td>"
             << (def.ValueType == pvInteger ? "whole number" : "real number") << "</td><td>"
             << Number(dist.GetParam(i)) << "</td></tr>\n";
    }
    page << "</table>\n";

    // Support is written as given in the family's text, inside its own paragraph.
    page << "<h2>Support</h2>\n<p>" << text.Support << "</p>\n";
    // Discrete families get "Probability and distribution function" as this section's title;
    // continuous ones get "Density and distribution function".
    page << "<h2>" << (discrete ? "Probability and distribution function" : "Density and distribution function")
         << "</h2>\n"
         << text.Functions << "\n";
    // The notation note sits directly below the formulas it explains. An empty return adds nothing
    // to the page.
    page << Notation(text.Functions);

    page << "<h2>Estimation</h2>\n" << text.Estimation << "\n";
    // The key is copied once for the fixed lists below. located is worked out once because both
    // FreeLocation and HeldLocation depend on it.
    const std::string key = text.Key;
    const bool located = IsLowerBoundedWithLocation(dist, id);
    // The shared paragraphs follow in a fixed order: NarrowPlot, FreeLocation, FreeEnds,
    // ModeSearch, the family's AfterSearch, OtherBasin, HeldLocation. For the triangular family
    // FreeEnds precedes ModeSearch, and for the beta family FreeEnds precedes its own text on the
    // gamma ridge. Moving a condition changes which earlier paragraph a later text can refer to.
    if (FitsAPlotLine(key))
        page << NarrowPlot << "\n";
    // A family whose Estimation text covers the free location itself (OwnFreeLocation, set in the
    // gen_gamma and levy entries) skips FreeLocation. It can still get HeldLocation below.
    if (located && !text.OwnFreeLocation)
        page << FreeLocation << "\n";
    if (HasFreeEnds(key))
        page << FreeEnds << "\n";
    // ModeSearch is written for the triangular and Pert families only, after the FreeEnds
    // paragraph both of them have.
    if (FitsModeAndEnds(key))
        page << ModeSearch << "\n";
    // AfterSearch defaults to an empty literal, never null, so checking its first character is
    // enough; an entry that leaves it empty adds nothing here.
    if (*text.AfterSearch != '\0')
        page << text.AfterSearch << "\n";
    // For Burr and Dagum, OtherBasin follows whatever precedes it and so closes their account of
    // the search, before any HeldLocation.
    if (HasTwoBasins(key))
        page << OtherBasin << "\n";
    // HeldLocation is written only where located holds and AllParamsReal finds no whole-number
    // parameter. A located family with a whole-number parameter therefore gets FreeLocation
    // without this paragraph.
    if (located && AllParamsReal(dist))
        page << HeldLocation << "\n";
    // The paragraphs on fixing parameters and on ranking are written only for families that
    // IsDistFittable accepts. For any other family the Estimation section ends with the texts
    // above.
    if (IsDistFittable(id)) {
        // Collects the symbols of the parameters that CanFixParam allows the user to fix, in
        // parameter order, from the distribution as set to its defaults.
        std::vector<std::string> fixable;
        for (int i = 0; i < dist.GetParamCount(); ++i)
            if (dist.Distribution().CanFixParam(i))
                fixable.push_back(dist.GetParamNameHtml(i, true));
        // A fittable family none of whose parameters can be fixed says so in words, rather than
        // writing a sentence with an empty list.
        if (fixable.empty()) {
            page << "<p>Every parameter is estimated; none can be fixed.</p>\n";
        } else {
            page << "<p>In the <a href=\"../fitting/dist_prop.html\">distribution details</a> you can fix ";
            // Same joining rule as the notation note: one symbol stands alone, two are joined by "
            // and ", and three or more read "a, b and c".
            for (std::size_t i = 0; i < fixable.size(); ++i)
                page << (i == 0 ? "" : i + 1 == fixable.size() ? " and " : ", ") << fixable[i];
            page << ": a fixed parameter keeps the value you give it, and the others are estimated with it.</p>\n";
        }
        // Every fittable family ends its estimation with this link to the fit results page,
        // whichever paragraphs came before.
        page << "<p>Every fitted distribution is tested and ranked as described under <a "
                "href=\"../fitting/results.html\">fit results</a>.</p>\n";
    }
    // The footer's relative links assume the same layout as the stylesheet path: contents and
    // tools two folders up, and the page list in the same folder as the page.
    page << "<p class=\"nav\"><a href=\"index.html\">All distributions</a> &middot; <a href=\"../../tools/assist.html\">"
            "Distribution viewer</a> &middot; <a href=\"../../index.html\">Contents</a></p>\n</body>\n</html>\n";
    return page.str();
}

// Builds the index page: one section per group in a fixed order, each listing that group's
// families in catalogue order, linked to the pages main writes under the same help keys. Each of
// the six groups gets its heading and list even when no family belongs to it. A family whose group
// is not among the six still has its page written by main but is never linked here.
std::string FamilyIndex()
{
    std::ostringstream page;
    // Uses the same stylesheet path as the family pages, since the index is written into the same
    // folder.
    page << Head("Distributions", "../../style.css");
    page << "<p class=\"nav\"><a href=\"../../index.html\">Contents</a></p>\n<h1>Distributions</h1>\n"
            "<p>The program knows the following 57 families. Each page gives the parameters, the support, the "
            "functions and how the program estimates the family from a sample.</p>\n";
    // Continuous groups come first (unbounded, bounded below, bounded, advanced), then discrete
    // ones with the bounded-below group before the bounded. This order is independent of the order
    // of the cases in GroupName.
    for (int group : {dgUnbounded, dgNonNegative, dgBounded, dgAdvanced, dgDiscreteLowerBounded, dgDiscreteBounded}) {
        page << "<h2>" << GroupName(group) << "</h2>\n<ul class=\"columns\">\n";
        // Each group scans the whole catalogue from id 1 through DistCount, so the list within a
        // group follows catalogue order, not the alphabet.
        for (int id = 1; id <= DistCount; ++id)
            if (DistInfoTable[id].Group == group)
                page << "<li><a href=\"" << DistInfoTable[id].HelpKey << ".html\">" << DistInfoTable[id].DisplayName
                     << "</a></li>\n";
        // Every list opened for a group is closed here, even when it stayed empty.
        page << "</ul>\n";
    }
    page << "</body>\n</html>\n";
    return page.str();
}

// Writes text to file, replacing any earlier content. Binary mode keeps every "\n" as a single
// byte, so the pages come out the same on every platform.
void Write(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    // The stream's state is checked after the text has gone in. This catches a file that could not
    // be opened as well as a write that had already failed, and turns either into an exception
    // that main reports.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

// Takes exactly one argument, the folder to write into. Any other count prints the usage line and
// exits with 2; a failure while writing exits with 1 after printing the error; success exits with
// 0.
int main(int argc, char** argv)
{
    if (argc != 2) {
        // argv[0] is printed as given, so the usage line names the program the way it was started.
        std::cerr << "usage: " << argv[0] << " <folder of the family pages>\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // create_directories also makes any missing parent folders and does nothing when the
        // folder already exists. Pages already in the folder are overwritten one by one.
        std::filesystem::create_directories(folder);
        // Indexes the texts by key so that each catalogue family can find its own. The map holds
        // pointers into FamilyTexts, which lives for the whole run, so they stay valid.
        std::map<std::string, const TFamilyText*> byKey;
        // A key seen a second time replaces the earlier pointer, so only the last entry with that
        // key is ever used.
        for (const TFamilyText& text : FamilyTexts)
            byKey[text.Key] = &text;
        // Every family from id 1 through DistCount must have a text. The first one without a text
        // stops the run, with the pages of lower ids already on disk and no index written; texts
        // whose key matches no family are ignored.
        for (int id = 1; id <= DistCount; ++id) {
            // HelpKey is a C string and is converted to std::string for the lookup, so the match
            // is exact, character for character.
            const auto text = byKey.find(DistInfoTable[id].HelpKey);
            if (text == byKey.end())
                throw std::runtime_error(std::string("no text for ") + DistInfoTable[id].HelpKey);
            // The file is named after the catalogue's help key, the same name FamilyIndex links
            // to. FamilyPage runs to completion before Write opens the file, so a page that throws
            // leaves no file behind.
            Write(folder / (std::string(DistInfoTable[id].HelpKey) + ".html"), FamilyPage(id, *text->second));
        }
        // The index is written last, and only after every family page has been written.
        Write(folder / "index.html", FamilyIndex());
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
