// The English names of the function kinds, from which function names are built.
#pragma once

#include "numerics/StatCodes.h"

// English suffix that function names are built from ("Mean", "Pdf", ...); the empty text for
// codes that name no function (range, standard error, median, sample size) and for unknown codes.
const char* FunctionKindSuffix(int code);
