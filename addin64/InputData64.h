// The fit command's request for data: ranges proposed from the selection, the companion
// workbook's input-data form, and the reading of the chosen ranges into arrays for the server.
#pragma once

#include <string>

#include "addin64/QuorvaneCom.h"

namespace QuorvaneXL64 {

// Contact named when the input-data form cannot be shown.
inline constexpr const char* MacroFailedText =
    "Error displaying the Input Data dialog box. Please contact support@halcyra.com.";

// True with the arrays (the caller destroys them) when the data were read; false when the user
// cancelled or the form failed.
bool requestData(int& weightKind, int& dataLayout, SAFEARRAY*& values, SAFEARRAY*& weights);
// Reads the ranges into new arrays; false, after a message unless a range text could not be
// converted, when they cannot be used.
bool extractData(const std::string& range1, const std::string& range2, int weightKind, int dataLayout,
                 SAFEARRAY*& values, SAFEARRAY*& weights);

}  // namespace QuorvaneXL64
