// The worksheet functions that read or write a distribution text: the generic Dist* functions,
// DistFit and DistObject.
#pragma once

#include <string>

// Frees the calling thread's DistFit sample buffer.
void FreeDistFitBuffer();
// Number text of DistObject: general format, 15 significant digits, the add-in's decimal
// separator.
std::string FloatToStr(double value);
