// The companion workbook's form that both spreadsheet add-ins show to ask for a sample's ranges.
#pragma once

// The companion workbook's form, called as a user-defined function.
inline constexpr const char* InputDataMacro = "QuorvaneXL.xlam!Module.qvInputDataShow";
// Separator of the fields of the form's answer.
inline constexpr const char* MacroFieldSeparator = "<*/>";
