// The sample of a fit asked for in the spreadsheet: presets from the selection, the host's
// dialog box before version 15 or the companion workbook's form from 15 on, and the reading of
// the ranges named there.
#pragma once

#include <string>

#include "distributions/Data.h"
#include "hosted/CompanionForm.h"

// What the user asked for: data domain 1 continuous or 2 discrete, weighted or not, and the
// range texts of the values and of the weights.
struct TDataRequest {
    int Domain = 1;
    bool Weighted = false;
    std::string Range1;
    std::string Range2;
};

// The data domain of the last request, kept while the add-in is loaded.
extern int dataDomain;

// Asks for the sample until it is read and valid (true) or the user cancels (false).
bool requestData(TData& sample);
// Reads the ranges of the request into the sample, showing its own messages; true on success.
bool extractData(const TDataRequest& request, TData& sample);
// The fields of the form's answer: OK flag, domain, weighting and the two range texts. False for
// an answer that is malformed or out of range, which counts as a cancel.
bool ParseMacroAnswer(const std::string& answer, bool& ok, TDataRequest& request);
