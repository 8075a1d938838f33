/*
 * Builds and performs the host registration of the add-in's worksheet functions and commands.
 * BuildFunctionRegistrations adds, for each family of WsFamilies, the kinds it exports and its
 * distribution supports, then the generic Dist functions and DistFit; BuildCommandRegistrations
 * adds the menu commands. xlRegister turns one row into an xlfRegister call from temporary
 * operands and frees them after each call. registerFunctions records the host version in isExcel12
 * before registering anything.
 */
#include "addin32/Registration.h"

#include <array>

#include "addin32/Addin.h"
#include "addin32/FamilyTable.h"
#include "addin32/WorksheetFunctions.h"
#include "fitting/Dist.h"
#include "hosted/DistSpec.h"
#include "hosted/ExcelCall.h"
#include "platform/xll/XlFramework.h"
#include "services/LangDef.h"
#include "services/TextUtils.h"

namespace {

constexpr const char* AddinShortName = "QuorvaneXL";
constexpr const char* ExampleDist = "\"Exp(1.5)\"";
// The host's own category of user-defined functions.
constexpr double UserDefinedCategory = 14;

struct TCategories {
    std::string Functions;
    std::string Statistics;
    std::string Random;
};

TCategories Categories()
{
    const std::string head = std::string(AddinShortName) + " (";
    return {head + LangText("Common", "FUNCTIONS") + ")", head + LangText("Stats", "STATS") + ")",
            head + LangText("Stats", "RAND_NUMS") + ")"};
}

// The rows of one family: Pdf, Cdf, Haz, Inv, Rand, Mean, Var, Stdev as far as it offers them.
void AddFamily(std::vector<TRegistration>& rows, const TWsFamily& family, const std::string& module,
               const std::string& helpFile, const std::string& safe, bool english, const TCategories& categories)
{
    // A distribution with default parameters supplies the names, short name, parameter names and
    // kinds of the family.
    TDist dist(family.Id);
    dist.SetDefaults();
    const TDistBase& base = dist.Distribution();
    const int n = dist.GetParamCount();
    const std::string name = dist.GetName();
    const std::string code = dist.GetShortName();

    std::string names;
    std::vector<std::string> kinds;
    for (int i = 0; i < n; ++i) {
        names += (i > 0 ? ", " : "") + dist.GetParamName(i);
        kinds.push_back(dist.GetParamKindText(i));
    }
    // Only the last parameter's help changes: in English a lower-bounded family marks it optional,
    // lowercased, and it always gets two trailing spaces.
    if (n > 0) {
        if (english && base.Support == dsLowerBounded)
            kinds.back() = "Optional " + LowerAscii(kinds.back());
        kinds.back() += "  ";
    }
    const std::string described = english ? name + " distribution" : FormatPattern(LangText("Common", "X_DIST"), name) + " - ";
    // The type text: an XLOPER result and one double per parameter. Example: two parameters give
    // "RBB"; a point kind adds "B" for x or P, giving "RBBB", and version 12 adds "$", giving
    // "RBBB$".
    const std::string plain = "R" + std::string(static_cast<std::size_t>(n), 'B');
    // Example: family id 5 gets the help topic "!1005" of the help file.
    const std::string topic = helpFile + "!" + std::to_string(family.Id + 1000);

    // Only these eight kinds are registered for each family; survival and cumulative hazard are
    // not among them.
    static constexpr TWsKind registered[] = {wkPdf, wkCdf, wkHaz, wkInv, wkRand, wkMean, wkVar, wkStdev};
    for (const TWsKind kind : registered) {
        // A kind is skipped when the family does not export it or its distribution does not
        // support it.
        if (!WsFamilyExports(family, kind) || !SupportsFunction(base, WsKindCode(kind)))
            continue;
        const TFunctionKind& facts = *FindFunctionKind(WsKindCode(kind));
        TRegistration row;
        row.Module = module;
        row.MacroType = "1";
        row.FunctionText = code + WsKindSuffix(kind);
        row.Procedure = row.FunctionText;
        row.HelpTopic = topic;
        // English help puts the kind's description before the family text; other languages put the
        // localised family text first.
        row.FunctionHelp = english ? std::string(facts.Description) + described
                                   : described + LangText("Stats", facts.StatsKey);
        // Point kinds take x, or P for the inverse, before the parameters and go in the functions
        // category.
        if (WsKindHasPoint(kind)) {
            const bool inverse = kind == wkInv;
            row.TypeText = plain + "B" + safe;
            row.ArgumentText = (inverse ? "P, " : "x, ") + names;
            row.ArgumentHelps.push_back(inverse ? LangText("Stats", "PROB") : "x");
            row.Category = categories.Functions;
        } else {
            // Random numbers get "!", marking them volatile, and their own category; means and
            // variances go in the statistics category.
            row.TypeText = plain + safe + (kind == wkRand ? "!" : "");
            row.ArgumentText = names;
            row.Category = kind == wkRand ? categories.Random : categories.Statistics;
        }
        row.ArgumentHelps.insert(row.ArgumentHelps.end(), kinds.begin(), kinds.end());
        // The argument count is the number of helps: the point argument, if any, and one per
        // parameter.
        row.ArgumentCount = static_cast<int>(row.ArgumentHelps.size());
        rows.push_back(std::move(row));
    }
}

void AddGenericFunctions(std::vector<TRegistration>& rows, const std::string& module, const std::string& helpFile,
                         const std::string& safe, bool version12, bool english, const TCategories& categories)
{
    const std::string example = LangText("Common", "EXAMPLE") + ": ";
    const std::string dist = LangText("Common", "DIST");
    const std::string topic = helpFile + "!10002";
    // Every generic function gets the same help topic and macro type 1.
    auto row = [&](const std::string& function, const std::string& type, const std::string& arguments,
                   const std::string& category, const std::string& help, std::vector<std::string> helps) {
        TRegistration r;
        r.Module = module;
        r.MacroType = "1";
        r.FunctionText = function;
        r.Procedure = function;
        r.TypeText = type;
        r.ArgumentText = arguments;
        r.Category = category;
        r.HelpTopic = topic;
        r.FunctionHelp = help;
        // One help more than the arguments: the host is told to read an empty one behind them.
        helps.emplace_back();
        r.ArgumentCount = static_cast<int>(helps.size());
        r.ArgumentHelps = std::move(helps);
        rows.push_back(std::move(r));
    };

    // The type text depends on the version; from version 12 the sheet name DistFit calls the
    // procedure DistFit12.
    row("DistFit", version12 ? "1FQR" : "1FPR",
        dist + ", " + LangText("Common", "DATA") + ", " + LangText("Common", "OPTIONS"), categories.Functions,
        LangText("Common", "DIST_FITTING") + ". " + example + "DistFit(\"Weibull\"; A1:A50; \"gamma=0\")",
        {example + "\"Weibull\"", LangText("fInputData", "CAPTION") + ". " + example + "A1:A50",
         LangText("fFitOpt", "CAPTION") + ". " + example + "\"gamma=0\"  "});
    rows.back().Procedure = version12 ? "DistFit12" : "DistFit";

    // Dist plus each suffix, taking the distribution text and x, or P for the inverse.
    for (const int code : {fkPdf, fkCdf, fkSurv, fkHaz, fkCumHaz, fkInv}) {
        const TFunctionKind& kind = *FindFunctionKind(code);
        const std::string function = "Dist" + std::string(kind.Suffix);
        const bool inverse = code == fkInv;
        row(function, "RFB" + safe, dist + (inverse ? ", P" : ", x"), categories.Functions,
            LangText("Stats", kind.StatsKey) + ". " + example + function + "(" + ExampleDist + "; 0.7)",
            {example + ExampleDist, (inverse ? LangText("Stats", "PROB") : std::string("x")) + "  "});
    }
    // The statistics take only the distribution text; English help starts with the word for
    // distribution.
    for (const int code : {scMode, scMean, scVar, scStdev, scSkew, scKurt}) {
        const TFunctionKind& kind = *FindFunctionKind(code);
        const std::string function = "Dist" + std::string(kind.Suffix);
        row(function, "RF" + safe, dist, categories.Statistics,
            (english ? dist + " " : std::string()) + LangText("Stats", kind.StatsKey) + ". " + example + function +
                "(" + ExampleDist + ")",
            {example + ExampleDist});
    }
    // DistRand is volatile through "!".
    row("DistRand", "RF" + safe + "!", dist, categories.Random,
        LangText("Stats", "RAND_NUMS") + ". " + example + "DistRand(" + ExampleDist + ")", {example + ExampleDist});
}

}  // namespace

std::vector<TRegistration> BuildFunctionRegistrations(const std::string& module, const std::string& helpFile,
                                                      int version)
{
    const bool english = LangDef.GetLanguageCode() == "en";
    const bool version12 = version >= 12;
    // "$" marks the functions thread-safe from version 12 on.
    const std::string safe = version12 ? "$" : "";
    const TCategories categories = Categories();
    std::vector<TRegistration> rows;
    // Family rows come first, then the generic ones.
    for (const TWsFamily& family : WsFamilies)
        AddFamily(rows, family, module, helpFile, safe, english, categories);
    AddGenericFunctions(rows, module, helpFile, safe, version12, english, categories);
    return rows;
}

std::vector<TRegistration> BuildCommandRegistrations(const std::string& module)
{
    static constexpr const char* commands[] = {
        "qvCmdFit", "qvCmdAssist", "qvCmdRand", "qvCmdOptionsFitting", "qvCmdOptionsGeneral",
        "qvCmdHelpContents", "qvCmdHelpSupport", "qvCmdHelpVisitSite", "qvCmdHelpAbout",
    };
    std::vector<TRegistration> rows;
    for (const char* command : commands) {
        // Command rows carry no type text or helps; xlRegister gives commands the type "J".
        TRegistration row;
        row.Module = module;
        row.MacroType = "2";
        row.FunctionText = command;
        row.Procedure = command;
        row.Category = AddinShortName;
        rows.push_back(std::move(row));
    }
    return rows;
}

void xlRegister(const TRegistration& row)
{
    // An empty procedure name takes the function's own name.
    const std::string& procedure = row.Procedure.empty() ? row.FunctionText : row.Procedure;
    if (row.MacroType == "1") {
        // Ten fixed operands, the eighth an empty shortcut text, then one slot for each possible
        // help.
        std::array<XLOPER*, 10 + MaxArgumentHelps> operands{
            TempStr(row.Module),   TempStr(procedure),   TempStr(row.TypeText),     TempStr(row.FunctionText),
            TempStr(row.ArgumentText), TempStr(row.MacroType), TempStr(row.Category), TempStr(""),
            TempStr(row.HelpTopic), TempStr(row.FunctionHelp)};
        for (int i = 0; i < MaxArgumentHelps; ++i)
            operands[10 + i] = TempStr(i < static_cast<int>(row.ArgumentHelps.size()) ? row.ArgumentHelps[i] : "");
        // Helps beyond MaxArgumentHelps are not passed. Example: a two-parameter Pdf has three
        // helps, so 13 operands are passed.
        const int count = 10 + std::min(row.ArgumentCount, MaxArgumentHelps);
        HostExcel4v(xlfRegister, nullptr, count, operands.data());
    } else {
        // Commands take eight operands with the type "J".
        XLOPER* operands[] = {TempStr(row.Module),       TempStr(procedure),      TempStr("J"),
                              TempStr(row.FunctionText), TempStr(row.ArgumentText), TempStr(row.MacroType),
                              TempStr(row.Category),     TempStr("")};
        HostExcel4v(xlfRegister, nullptr, 8, operands);
    }
    // Temporary operands are freed after each row, so they do not pile up over many registrations.
    FreeAllTempMemory();
}

void registerFunctions(const std::string& module, const std::string& helpFile)
{
    const int version = excelVersion();
    // extractData picks its chunk size from this flag, so it must be set before a fit reads any
    // ranges.
    isExcel12 = version > 11;
    for (const TRegistration& row : BuildFunctionRegistrations(module, helpFile, version))
        xlRegister(row);
}

void registerGetValue(const std::string& module)
{
    // The type "1F" has the host pass a byte buffer that qvGetValue changes in place; the category
    // is given by number.
    Excel(xlfRegister, nullptr, 11, TempStr(module), TempStr("qvGetValue"), TempStr("1F"), TempStr("qvGetValue"),
          TempStr("id"), TempStr("1"), TempNum(UserDefinedCategory), TempStr(""), TempStr(""), TempStr(""),
          TempStr(""));
}

void registerCommands(const std::string& module)
{
    for (const TRegistration& row : BuildCommandRegistrations(module))
        xlRegister(row);
}
