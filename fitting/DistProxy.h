// The handle through which the engine and the windows use one distribution object, and the
// vector of pointers that keeps lists of handles and fitted distributions.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "distributions/Data.h"
#include "distributions/DistBase.h"
#include "numerics/Progress.h"

// The lower and upper end of a distribution's support; infinite where it has none.
struct TSupportEnds {
    double Lower = 0.0;
    double Upper = 0.0;
};

// The sample that a fitted distribution's texts must describe: the values it was fitted to, or
// for a larger sample the values that may carry a loss alone (both ends of the sample, where a
// location or end next to them and the outliers lie), each with its weight, and LikelihoodCheckNodes + 1 of
// the others at equally spaced ranks, each weighted by the share of them that it stands for (half
// a share at the ends), so that a mean over them all is the mean over the sample by the
// trapezoid rule.
struct TFittedSample {
    std::vector<double> Values;
    std::vector<double> Weights;
};

// How much lower, in nats, the mean log-likelihood per value that a fitted distribution's texts
// give its sample may be than the distribution's own.
constexpr double LikelihoodLossPerValue = 1e-3;

// Beyond this many values plus one, a sample is kept thinned: the texts of each fitted
// distribution are checked against it, so its size sets their cost.
constexpr std::size_t LikelihoodCheckNodes = 4096;
// Values kept whole at each end of a thinned sample: a location or an end just beyond the sample,
// rounded, moves the log-density of the values next to it most, and the outliers, whose
// log-densities move most with the parameters, are among them. (Choosing outliers by their fitted
// log-density would cost a pass of densities over the whole sample for every fitted family.)
constexpr std::size_t LikelihoodCheckTail = 256;

// The kept form of a sorted sample with matching weights; empty for any other sample.
std::shared_ptr<const TFittedSample> KeptFittedSample(const TData& sample);

// Owns one distribution object, forwards its functions and builds the texts that describe it.
// Failures of the forwarded functions (TNumError codes) pass through unchanged.
class TDistProxy {
public:
    // The factory's object of catalogue id 1..DistCount; throws neError for any other id and for a
    // family whose class does not exist.
    explicit TDistProxy(int id);
    // The factory's object of a display name; throws neError for a name the catalogue lacks.
    explicit TDistProxy(std::string_view displayName);
    // Adopts an object made elsewhere; throws neError for null.
    explicit TDistProxy(std::unique_ptr<TDistBase> dist);
    // Virtual, so that a handle of any kind is deleted whole through a handle pointer.
    virtual ~TDistProxy();
    TDistProxy(const TDistProxy&) = delete;
    TDistProxy& operator=(const TDistProxy&) = delete;

    // The owned object, never null.
    TDistBase& Distribution() { return *dist; }
    const TDistBase& Distribution() const { return *dist; }

    bool& Fitted() { return dist->FitOk; }
    int GetDistType() const { return dist->DistType; }
    std::string GetName() const { return dist->Name.Data(); }
    int& Id() { return dist->Id; }
    int Id() const { return dist->Id; }
    TDistSupport GetSupport() const { return dist->Support; }
    TProgress*& Progress() { return dist->Progress; }
    int GetParamCount() const { return dist->ParamCount; }
    // The parameter count less the location when a lower-bounded family's location is 0 and
    // either fitted or fixed: texts then read like those of the family without a location.
    int GetShownParamCount() const;
    // The family's name, followed by " (nP)" where a lower-bounded family shows its location:
    // the form with an estimated location reads apart from the one with the location at 0.
    // Before its fit, whether a form will show its location follows from the location's state.
    std::string GetFormName(bool beforeFit = false) const;
    double& LowerBound() { return dist->Lower; }
    double& UpperBound() { return dist->Upper; }
    // Value of parameter i; an index outside the parameters throws std::out_of_range.
    double GetParam(int i) const;
    bool InDomain(double x) const { return dist->InDomain(x); }
    // The evaluations below throw neError while the parameters fail the family's check (an
    // unfitted distribution has its free parameters at 0), so that no kernel ever sees them; a
    // result that is not a number throws neNotAvailable.
    void GetGraphRange(double& lo, double& hi) const { Checked().GetGraphRange(lo, hi); }
    double Cdf(double x) const { return Answer(Checked().Cdf(x)); }
    double Pdf(double x) const { return Answer(Checked().Pdf(x)); }
    double Surv(double x) const { return Answer(Checked().Surv(x)); }
    double Inv(double p) const { return Answer(Checked().Inv(p)); }
    double Haz(double x) const { return Answer(Checked().Haz(x)); }
    double CumHaz(double x) const { return Answer(Checked().CumHaz(x)); }
    double CalcHaz(double x, double pdf, double surv) const { return Answer(Checked().CalcHaz(x, pdf, surv)); }
    double CalcCumHaz(double x, double surv) const { return Answer(Checked().CalcCumHaz(x, surv)); }
    double GetStat(int code) const { return Answer(Checked().GetStat(code)); }
    double Rand();
    virtual void Fit(TData& sample);
    // The sample that the parameter texts must give a log-likelihood close to the distribution's;
    // null where there is none (a distribution not fitted, or set by hand in the viewer).
    void KeepFittedSample(std::shared_ptr<const TFittedSample> sample) { FittedSample = std::move(sample); }

    // Texts. Parameter operations other than GetParamNameHtml throw std::out_of_range for an
    // index outside the parameters.

    // Catalogue short code; empty for an id outside the catalogue.
    std::string GetShortName() const;
    // Value of parameter i at precision significant digits, rounded to nearest, except that a
    // parameter placing an end of the support rounds outwards (a lower end down, an upper end up,
    // a width up from the lower end as written): a distribution read back from its texts holds
    // every value that this one holds, also where the end is made by several parameters. Where
    // precision cannot give such texts, the shown parameters take as many more digits as needed.
    // With a kept fitted sample, the shown parameters also take more digits until the texts read
    // back give it a mean log-likelihood within LikelihoodLossPerValue of this distribution's.
    // A whole parameter is written as its whole number, at any size.
    std::string GetParamValueText(int i, int precision) const;
    // The shown parameter values at OutputPrecision, as GetParamValueText writes them, joined by
    // separator.
    std::string GetParamValuesText(std::string_view separator) const;
    // Short code and shown values, as in Gamma(2.5; 1.3).
    std::string GetDistText() const;
    // "No fit", followed by the bound that the sample violated when a bound check failed.
    std::string GetNoFitText() const;
    // Index suffix of parameter i's symbol; empty when it has none.
    std::string GetParamSubscript(int i) const;
    void GetParamSymbol(int i, std::string& symbol, bool& greek) const;
    // The symbol, spelt as its Greek letter's name when it stands for one, and its subscript.
    std::string GetParamName(int i) const;
    // The symbol as HTML: a Greek letter as an entity (entity set) or in the Symbol face, then
    // the subscript; empty for an index outside the parameters.
    std::string GetParamNameHtml(int i, bool entity) const;
    // Names of the first n parameters joined by ", ".
    std::string GetParamNamesText(int n) const;
    // Display name followed by the names of the first n parameters in parentheses.
    std::string GetNameWithParamNames(int n) const;
    // Role of parameter i (location, shape, scale ...) in the current language; empty when the
    // parameter has no role text.
    std::string GetParamKindText(int i) const;
    // Spreadsheet formula of a statistic or function (TStatCode) with arguments separated by
    // separator; empty for kinds that have no formula.
    std::string GetFormula(int kind, std::string_view separator) const;

private:
    // Every result leaves the engine through this handle, so that no family, present or future,
    // can hand a NaN to the windows or the add-ins.
    static double Answer(double value);

    std::unique_ptr<TDistBase> dist;
    std::shared_ptr<const TFittedSample> FittedSample;

    // The texts written last and what they were written from: pages ask for one parameter at a
    // time, and with a kept sample every answer costs log-likelihoods over it.
    struct TTextsSource {
        int Precision = 0;
        std::vector<double> Values;
        std::vector<bool> Fixed;
        int Shown = 0;
        std::shared_ptr<const TFittedSample> Sample;
        bool operator==(const TTextsSource& other) const = default;
    };
    struct TTextsMemo {
        TTextsSource Source;
        std::vector<std::string> Texts;
    };
    // Texts are asked for from worksheet functions on several threads.
    mutable std::mutex MemoGuard;
    mutable std::optional<TTextsMemo> Memo;

    const TDistBase& Checked() const;
    // Texts below take digits at or below the output precision as its report format, more as
    // significant digits (DigitsText).

    // How far below the lower end its text reads back at digits; 0 without a lower end among the
    // parameters.
    double LowerEndLoss(int digits, int precision) const;
    // Parameter i at digits, an end among the parameters rounded outwards.
    std::string EndRoundedText(int i, int digits, int precision) const;
    // LikelihoodHoldingTexts, answered again from the memo while nothing that they are written
    // from has changed.
    std::vector<std::string> ParamValueTexts(int precision) const;
    // The shown parameters' texts at precision, holding the whole support and the kept sample's
    // log-likelihood, with more digits where precision cannot hold them.
    std::vector<std::string> LikelihoodHoldingTexts(int precision) const;
    // The shown parameters' texts at digits, holding the whole support, with more digits where
    // digits cannot hold it.
    std::vector<std::string> SupportHoldingTexts(int digits, int precision) const;
    // The shown parameters' texts, those that place an end at endDigits and the others at
    // otherDigits, the fewest of the others moved to their other neighbour so that the texts hold
    // ends; none when no such choice holds them.
    std::optional<std::vector<std::string>> TextsHoldingSupport(const TSupportEnds& ends, int endDigits,
                                                                int otherDigits, int precision) const;
    // The shown parameters as the values themselves, each in the fewest digits that read back as
    // it (a whole parameter as its whole number).
    std::vector<std::string> RoundTripTexts(int precision) const;
    // Whether the distribution with the shown parameters read from texts holds ends.
    bool HoldsSupport(const std::vector<std::string>& texts, const TSupportEnds& ends) const;
    // The distribution with the shown parameters read from texts, the others as they are; null
    // when the family refuses them.
    std::unique_ptr<TDistBase> ReadBack(const std::vector<std::string>& texts) const;
    // More parameters than this that make an end are left at their nearest texts: the subsets
    // tried grow as two to their number.
    static constexpr std::size_t MaxMovableParams = 6;
    // The most significant digits a text takes: those of a double that read back as itself.
    static constexpr int RoundTripDigits = std::numeric_limits<double>::max_digits10;
};

// Vector of pointers that deletes its elements only when it owns them. Null elements are allowed.
template <class T>
class TPtrVect {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    explicit TPtrVect(bool owns) : Owns(owns) {}
    virtual ~TPtrVect() { Clear(); }
    TPtrVect(const TPtrVect&) = delete;
    TPtrVect& operator=(const TPtrVect&) = delete;

    // Deletes the elements when owning, then empties the vector.
    virtual void Clear()
    {
        if (Owns)
            for (T* item : Items)
                delete item;
        Items.clear();
    }

    // Takes the element at position out, deleting it when owning; answers the position of the
    // element after it. The end position is answered unchanged.
    virtual iterator Erase(iterator position)
    {
        if (position == Items.end())
            return position;
        if (Owns)
            delete *position;
        return Items.erase(position);
    }

    // As Erase, never deleting.
    virtual iterator Remove(iterator position)
    {
        if (position == Items.end())
            return position;
        return Items.erase(position);
    }

    bool OwnsItems() const { return Owns; }
    void Add(T* item) { Items.push_back(item); }
    std::size_t Size() const { return Items.size(); }
    bool Empty() const { return Items.empty(); }
    T*& operator[](std::size_t i) { return Items[i]; }
    T* operator[](std::size_t i) const { return Items[i]; }
    iterator begin() { return Items.begin(); }
    iterator end() { return Items.end(); }
    const_iterator begin() const { return Items.begin(); }
    const_iterator end() const { return Items.end(); }

private:
    std::vector<T*> Items;
    bool Owns;
};
