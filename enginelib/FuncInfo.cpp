/*
 * Builds the texts with which a host registers one worksheet function. BuildDistFuncInfo clears
 * the record, takes the language from the current language code, and sends a catalogue index to
 * BuildFamily and any other index to BuildGeneric. Both builders fill the name, then the
 * arguments, then the description, and set each Has flag as its part is done. When the code is not
 * offered they return -1, and the flags set so far show how far they got.
 */
#include "enginelib/FuncInfo.h"

#include "distributions/DistCatalogue.h"
#include "distributions/FunctionKindNames.h"
#include "distributions/SupportKinds.h"
#include "fitting/Dist.h"
#include "hosted/DistSpec.h"
#include "numerics/NumError.h"
#include "services/LangDef.h"
#include "services/TextUtils.h"

namespace {

// The kind of a code that a registration describes; nullptr for the others.
const TFunctionKind* FindKind(int code)
{
    const TFunctionKind* kind = FindFunctionKind(code);
    // A kind whose Description is empty counts as not described, so callers refuse it just as they
    // refuse an unknown code.
    return kind != nullptr && !kind->Description.empty() ? kind : nullptr;
}

std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

int BuildFamily(int id, int code, bool english, TDistFuncInfo& info)
{
    // SetDefaults runs before any query, so the parameter count, names and support read below
    // belong to the default distribution of this id.
    TDist dist(id);
    dist.SetDefaults();
    // Refusing here, before any text is made, leaves every Has flag false and ArgCount at the
    // value preset by BuildDistFuncInfo.
    if (!SupportsFunction(dist.Distribution(), code))
        return -1;
    const int n = dist.GetParamCount();
    info.Name = dist.GetShortName() + FunctionKindSuffix(code);
    info.HasName = true;
    // For example, three parameters and a kind that takes a point give 4 arguments; a kind without
    // a point gives 3.
    info.ArgCount = n + (KindTakesPoint(code) ? 1 : 0);
    if (KindTakesPoint(code)) {
        const bool inverse = code == fkInv;
        info.ArgNames.push_back(inverse ? "P" : "x");
        info.ArgHelps.push_back(inverse ? LangText("Stats", "PROB") : "x");
    }
    for (int i = 0; i < n; ++i) {
        info.ArgNames.push_back(dist.GetParamName(i));
        std::string help = dist.GetParamKindText(i);
        // Only in English, and only for a lower-bounded family, the last parameter's help is
        // lowercased and prefixed with "Optional ".
        if (english && i == n - 1 && dist.GetSupport() == dsLowerBounded)
            help = "Optional " + LowerAscii(help);
        info.ArgHelps.push_back(help);
    }
    info.HasArgs = true;
    const TFunctionKind* kind = FindKind(code);
    // This refusal comes after the name and arguments are made, so the host receives HasName and
    // HasArgs set with no description.
    if (kind == nullptr)
        return -1;
    const std::string name = dist.GetName();
    const std::string phrase = english ? name + " distribution" : FormatPattern(LangText("Common", "X_DIST"), name) + " - ";
    info.Description = english ? std::string(kind->Description) + phrase : phrase + LangText("Stats", kind->StatsKey);
    info.HasDescription = true;
    // Help ids follow the catalogue id, e.g. distIndex 2 gives id 3 and help id 1003.
    info.HelpId = id + 1000;
    return 0;
}

int BuildGeneric(int code, bool english, TDistFuncInfo& info)
{
    const std::string example = LangText("Common", "EXAMPLE") + ": ";
    const std::string function = std::string("Dist") + FunctionKindSuffix(code);
    info.Name = function;
    info.HasName = true;
    // The fit function takes distribution, data and options; every other generic function takes
    // the distribution text plus, for point kinds, the point or probability.
    if (code == fkFit) {
        info.ArgCount = 3;
        info.ArgNames = {LangText("Common", "DIST"), LangText("Common", "DATA"), LangText("Common", "OPTIONS")};
        info.ArgHelps = {example + Quoted("Weibull"), LangText("fInputData", "CAPTION") + ". " + example + "A1:A50",
                         LangText("fFitOpt", "CAPTION") + ". " + example + Quoted("gamma=0")};
    } else {
        info.ArgCount = KindTakesPoint(code) ? 2 : 1;
        info.ArgNames = {LangText("Common", "DIST")};
        info.ArgHelps = {example + Quoted("Exp(1.5)")};
        if (KindTakesPoint(code)) {
            const bool inverse = code == fkInv;
            info.ArgNames.push_back(inverse ? "P" : "x");
            info.ArgHelps.push_back(inverse ? LangText("Stats", "PROB") : "x");
        }
    }
    info.HasArgs = true;
    const TFunctionKind* kind = FindKind(code);
    const std::string exampleCall = example + function + "(";
    // The fit text is built without a described kind; the other codes need one and refuse after
    // the name and arguments are set.
    if (code == fkFit) {
        info.Description = LangText("Common", "DIST_FITTING") + ". " + exampleCall + Quoted("Weibull") + "; A1:A50; " +
                           Quoted("gamma=0") + ")";
    } else if (kind == nullptr) {
        return -1;
    } else if (KindTakesPoint(code)) {
        info.Description = LangText("Stats", kind->StatsKey) + ". " + exampleCall + Quoted("Exp(1.5)") + "; 0.7)";
    } else {
        // English descriptions of statistics get the localized DIST word in front; random numbers
        // do not.
        const bool statistic = code != fkRand;
        info.Description = (english && statistic ? LangText("Common", "DIST") + " " : std::string()) +
                           LangText("Stats", kind->StatsKey) + ". " + exampleCall + Quoted("Exp(1.5)") + ")";
    }
    info.HasDescription = true;
    info.HelpId = 10002;
    return 0;
}

}  // namespace

int BuildDistFuncInfo(int distIndex, int code, TDistFuncInfo& info)
{
    // Resetting first keeps texts and flags from an earlier call out of a refused one.
    info = TDistFuncInfo{};
    const bool english = LangDef.GetLanguageCode() == "en";
    info.ArgCount = KindTakesPoint(code) ? 1 : 0;
    // Valid indexes run from 0 to DistCount - 1 and map to catalogue ids 1 to DistCount.
    if (distIndex >= 0 && distIndex < DistCount)
        return BuildFamily(distIndex + 1, code, english, info);
    return BuildGeneric(code, english, info);
}
